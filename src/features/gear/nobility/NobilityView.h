#pragma once
// The nobility page of the character screen: the current rank beside the next one (picture,
// name, salary), the current rank's bonuses, experience and suppression text, the next step's
// cost, the upgrade and salary buttons; and the pop-up list of every rank's name.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/SubView.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "ui/toolkit/CostBar.h"
#include "ui/toolkit/item/ItemData6.h"

namespace com::tolvo::messages {
class QX8_NobilityAllResponse;
class QX8_NobilityResponse;
}  // namespace com::tolvo::messages

namespace qx::features::gear {

using RankPtr = std::shared_ptr<com::tolvo::messages::QX8_NobilityResponse>;
using RankList = std::vector<RankPtr>;

class NobilityView1 : public QXRefThriftBehaviour<com::tolvo::messages::QX8_NobilityAllResponse> {
  public:
    static constexpr int16_t kResponse = 330;
    static constexpr int32_t kUnused = 1, kCurrent = 2, kNext = 5, kSalaryGrid = 80;
    static constexpr int32_t kSalaryCell = 82, kBonus = 50, kBar = 52, kExp = 53;
    static constexpr int32_t kSuppress = 54, kCostMount = 100, kSalaryButton = 200, kSalaryDot = 3;
    static constexpr int32_t kCountText = 1005, kAttributeText = 7048;
    static constexpr int32_t kNamesTip = 6803002;
    static constexpr int8_t kInfo = 0, kUpgrade = 1, kSalary = 2, kNames = 6;
    static constexpr float kBarSeconds = 0.2f;

    std::shared_ptr<com::tolvo::messages::QX8_NobilityAllResponse> resp;
    int32_t nobilityId = -1;
    std::vector<engine::Ref<ItemData6>> currentSalarys, nextSalarys;
    std::shared_ptr<std::vector<ItemData6::ResourcePtr>> consumeList;
    CostBar contrl;

    void ComponentLoadFinish(const std::string& param);
    void ComponentCachePush(const std::string& param);
    // Column v: 0 the current rank (nobilityList[0]), 1 the next; nothing without that entry.
    void FillNobilityData(const RankList& nobilityList, size_t v);
    void FillConsumeData(const std::shared_ptr<std::vector<ItemData6::ResourcePtr>>& consumes);
    // 0 claimable (red dot), 1 claimed (disabled), anything else a live button without dot.
    void SalaryState(int32_t state);
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
};

// The names of every rank, one label each under element 2 (copies of element 1).
class NobilityAllTip : public SupportWindowBackButtonView, public ISubViewContainerData {
  public:
    static constexpr int32_t Template = NobilityView1::kNamesTip;
    static constexpr int32_t kLabel = 1, kLabels = 2;

    std::vector<engine::Ref<engine::GameObject>> labels;

    // datas[0]: a non-empty list of strings; anything else leaves the tip empty.
    void Init(const std::vector<std::any>& datas) override;
};

void RegisterNobilityView();

}  // namespace qx::features::gear
