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

// The drawing both nobility forms share: the current rank beside the next one, the bonuses,
// experience and cost of the current one, the salary button. The screen form shows the badge
// picture, plain salary cells, the badge text and a gray salary button.
class NobilityColumns {
  public:
    static constexpr int32_t kCurrent = 2, kNext = 5, kSalaryGrid = 80, kSalaryCell = 82;
    static constexpr int32_t kBonus = 50, kBadgeText = 51, kBar = 52, kExp = 53, kSuppress = 54;
    static constexpr int32_t kCostMount = 100, kSalaryButton = 200, kSalaryDot = 3;
    static constexpr int32_t kCountText = 1005, kAttributeText = 7048;
    static constexpr int8_t kInfo = 0, kUpgrade = 1, kSalary = 2;
    static constexpr float kBarSeconds = 0.2f;

    int32_t nobilityId = -1;
    std::vector<engine::Ref<ItemData6>> currentSalarys, nextSalarys;
    std::shared_ptr<std::vector<ItemData6::ResourcePtr>> consumeList;
    CostBar contrl;

    // Column v: 0 the current rank (nobilityList[0]), 1 the next; nothing without that entry.
    void FillNobilityData(const RankList& nobilityList, size_t v);
    void FillConsumeData(const std::shared_ptr<std::vector<ItemData6::ResourcePtr>>& consumes);
    // 0 claimable (red dot), 1 claimed (disabled), anything else a live button without dot.
    void SalaryState(int32_t state);
    // The upgrade when every cost is held; the first lacking one's hint otherwise.
    void Upgrade();

  protected:
    explicit NobilityColumns(bool screenForm) : screenForm_(screenForm) {}
    virtual ~NobilityColumns() = default;
    virtual engine::Ref<IQXRefData> ColumnsTable() = 0;
    virtual std::weak_ptr<const void> ColumnsToken() const = 0;
    // The rank pictures wait hidden for a rank naming them: no empty slot before the answer, and
    // no next rank past the last one.
    static void HidePictures(IQXRefData& table);

  private:
    bool screenForm_;
};

class NobilityView1 : public QXRefThriftBehaviour<com::tolvo::messages::QX8_NobilityAllResponse>,
                      public NobilityColumns {
  public:
    static constexpr int16_t kResponse = 330;
    static constexpr int32_t kUnused = 1;
    static constexpr int32_t kNamesTip = 6803002;
    static constexpr int8_t kNames = 6;

    NobilityView1();

    std::shared_ptr<com::tolvo::messages::QX8_NobilityAllResponse> resp;

    void ComponentLoadFinish(const std::string& param);
    void ComponentCachePush(const std::string& param);
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
    engine::Ref<IQXRefData> ColumnsTable() override { return RefData(); }
    std::weak_ptr<const void> ColumnsToken() const override { return Token(); }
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
