#pragma once
// The badge page of the character screen: one row per nobility badge (picture, name, text, cost,
// state), a locked badge's action and an owned badge worn; single badges redrawn in place.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "framework/QXRefThriftBehaviour.h"
#include "ui/toolkit/CostBar.h"

namespace com::tolvo::messages {
class QX8_NobilityAllResponse;
class QX8_NobilityBadgeResponse;
}  // namespace com::tolvo::messages

namespace qx::features::gear {

using BadgePtr = std::shared_ptr<com::tolvo::messages::QX8_NobilityBadgeResponse>;

// A badge row: 1 picture, 2 and 3 the name, 4 the text, 99 the cost mount; 100, 101 and 102 shown
// for state 2 (worn), 1 (owned, the wear button) and 0 (locked, the action button).
class SignetItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kPicture = 1, kName = 2, kName2 = 3, kText = 4, kCostMount = 99;
    static constexpr int32_t kWorn = 100, kOwned = 101, kLocked = 102, kGuideBase = 68030000;
    static constexpr int8_t kAction = 4, kWear = 5;

    BadgePtr NobilityBadgeResponse;
    Callback<void(SignetItem&)> CallBack;
    CostBar _ctrl;

    void Init(const BadgePtr& data);
    void ChanageState();
    void OnFunction(int32_t code);
    // The worn look at once, before the answer.
    void Equip();
};

class DesignationView : public QXRefThriftBehaviour<com::tolvo::messages::QX8_NobilityAllResponse> {
  public:
    static constexpr int16_t kResponse = 330;
    static constexpr int32_t kRows = 10, kRow = 11;
    static constexpr int8_t kList = 3, kChanged = 4, kWorn = 5;

    std::vector<engine::Ref<SignetItem>> signetItems;

    void ComponentLoadFinish(const std::string& param);
    void ComponentCachePush(const std::string& param);
    void BindData(engine::Ref<SignetItem> item, const BadgePtr& data);
    void UpdateData(const BadgePtr& badge);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
};

void RegisterDesignationView();

}  // namespace qx::features::gear
