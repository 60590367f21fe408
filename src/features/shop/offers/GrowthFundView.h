/*
 * Declares the fund screen, its selector buttons and its quest rows. The screen owns the flow:
 * buttons hold a fund and report presses and ticks through callbacks, rows hold a quest and send
 * their own claim. Funds and quests are shared pointers, so the screen, buttons and rows work on
 * the same objects instead of copies.
 */
#pragma once
// The growth fund: funds on offer as selector buttons, each counting down to its end; the
// selected fund's description, award summary, price and quest rows with their rewards. A fund is
// bought through the payment manager; a reached quest of a bought fund is claimed with 198.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/FundInfo.h"
#include "protocol/QX8_FundResponse.h"
#include "ui/framework/QXSceneViewerMulti.h"

namespace qx {
// A forward declaration is enough here because the row just stores a reference; the source file
// includes the full type.
class ResourceTemplateContrl;
}

namespace qx::features::shop {

using FundPtr = std::shared_ptr<com::tolvo::messages::FundInfo>;
using FundQuestPtr = std::shared_ptr<com::tolvo::messages::ActivityQuestMsgResponse>;

class GrowthFundButtonItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 2;
    // One constant for registering, starting and cancelling the tick, as all three must use the
    // same name.
    static constexpr const char* kTick = "TickTime";
    using Callback = std::function<void(GrowthFundButtonItem&)>;

    // Not a private copy: ticking lowers the end time in the object that fundMap also holds.
    FundPtr Response;
    Callback OnClick, OnTickTime;

    void Init(const FundPtr& fund, int32_t guideId);
    void TickTime();
    void OnSelect();
    void OnFunction();

  protected:
    void _OnAwake() override;
};

class GrowthFundItem : public QXRefBehaviour {
  public:
    enum Element : int32_t { kDesc = 1, kAwards = 2, kClaimable = 3, kNotYet = 4 };

    FundQuestPtr Response;
    // Empty until the reward grid has loaded, then kept for every later quest of this row.
    engine::Ref<ResourceTemplateContrl> contrl;

    void Init(const FundQuestPtr& quest);
    void OnFunction();

  private:
    void build();
    // True while a grid load is under way, which limits the row to one load at a time.
    bool loading_ = false;
};

class GrowthFundView
    : public QXSceneViewerDoubleResponse<com::tolvo::messages::QX8_FundResponse,
                                         com::tolvo::messages::ActivityQuestResponse> {
  public:
    static constexpr int32_t SceneId = 97119;
    enum Element : int32_t {
        kCountdown = 1,
        kDesc = 2,
        kAwardDesc = 3,
        kDesc2 = 4,
        kQuestPanel = 5,
        kButtonTemplate = 10,
        kButtons = 11,
        kRowTemplate = 20,
        kRows = 21,
        kBuy = 22,
    };
    static constexpr int32_t kGuideBase = 6023400;
    // kFunds and kStates are answer types, whereas kBought is a value of a fund's state; the two
    // sets are not interchangeable.
    static constexpr int8_t kFunds = 0, kStates = 2, kBought = 1;
    using FundMap = OrderedMap<int8_t, FundPtr>;

    std::vector<engine::Ref<GrowthFundButtonItem>> buttons;
    std::vector<engine::Ref<GrowthFundItem>> items;
    std::shared_ptr<FundMap> fundMap;
    // Remembers which count-dependent node is visible so it can be hidden for the next list; empty
    // until the first list arrives.
    std::optional<int32_t> _nodeId;
    // Set at the end of TypeButtonClick and emptied by Clear. Buying, countdown display and state
    // updates all act on this button.
    engine::Ref<GrowthFundButtonItem> current;

    void OnFunction();
    void TypeButtonClick(GrowthFundButtonItem& button);
    void OnTickTime(GrowthFundButtonItem& button);
    void Clear();

  protected:
    void _OnInit() override;
    void _OnInit2() override;

  private:
    void showCountdown(const com::tolvo::messages::FundInfo& fund);
};

void RegisterGrowthFund();

}  // namespace qx::features::shop
