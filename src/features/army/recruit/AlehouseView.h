#pragma once
// The tavern page of the recruitment host: two draw pools side by side, each with a free draw
// on a count-down and paid single and ten-times draws (the right pool with draws left, a VIP
// price for ten and its discount). A press on a pool opens its panel, which asks for the draws;
// drawn generals come back as a list and each queues the recruit notice.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_GeneralLotteryAllResponse.h"
#include "protocol/QX8_GeneralLotteryResponse.h"
#include "ui/toolkit/CostBar.h"

namespace qx {
class IQXRefData;
}  // namespace qx

namespace qx::features::army {

using Pool = std::shared_ptr<com::tolvo::messages::QX8_GeneralLotteryResponse>;

// The timer text of a pool on a label: free now, or the count-down, each with its gradient.
void DrawTimer(IQXRefData& table, int32_t label, const Pool& pool);
// The discount figure: every "x" of the pattern replaced by the discount, evaluated and cut
// towards zero; none for a pattern that does not evaluate to a finite number in range.
std::optional<int32_t> DiscountValue(const std::string& pattern, int32_t discount);

class LotteryPanelBase : public QXRefBehaviour {
  public:
    static constexpr int32_t kTimer = 1, kOneCostMount = 2, kOpenAnimation = 1000,
                             kCloseAnimation = 1001;
    static constexpr int32_t OneDraw = 100, TenDraws = 101;

    void OnFunction(int32_t code);
    // Plays the close animation and hides the panel at its end.
    void Hide();
    const Pool& PoolShown() const { return pool_; }
    void RedrawTimer();

  protected:
    void _OnEable() override;
    void showCost(int32_t mount,
                  const std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>& cost,
                  CostBar& bar, bool hideParts);
    Pool pool_;
    CostBar contrl;
};

class LotteryLeftPanel final : public LotteryPanelBase {
  public:
    static constexpr int32_t kFixedText = 3;
    void Init(const Pool& left);
};

class LotteryRightPanel final : public LotteryPanelBase {
  public:
    static constexpr int32_t kTenCostMount = 3, kUndiscounted = 4, kLeft = 5, kFixedText = 6,
                             kDiscount = 7, kHidden = 8, kPriceRow = 9;
    void Init(const Pool& right);

  private:
    CostBar contrl1;
};

class AlehouseView1 final
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GeneralLotteryAllResponse> {
  public:
    static constexpr int32_t TemplateId = 6803300;
    static constexpr int16_t kLotteryResponse = 334;
    static constexpr int32_t kLeftTimer = 1, kLeftCost = 2, kText = 3, kVipTips = 4, kRightLeft = 5,
                             kLeftImage = 6, kRightImage = 7, kRightTimer = 10, kRightCost = 11,
                             kLeftPanel = 100, kRightPanel = 101;
    static constexpr int32_t HelpCode = 102;
    static constexpr int8_t kPools = 0, kDrawn = 100;
    static constexpr int32_t FreeText = 6117, ToFreeText = 6061, PanelText = 6063,
                             CountDownText = 7022, DiscountText = 7091, NoDiscountText = 7092,
                             DiscountFormula = 70911;
    static constexpr int32_t RecruitNotice = 79989;

    static const engine::Color TopColor, NomalColor;
    static int32_t& DungeonId();

    std::string message;
    Pool left, right;

    void ComponentLoadFinish(int32_t dungeonId);
    void OnFunction(int32_t code);
    // One second of the count-downs.
    void UpdateTime();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    CostBar contrl, contrl1;
    rx::DisposablePtr tick_;
};

void RegisterTavern();

}  // namespace qx::features::army
