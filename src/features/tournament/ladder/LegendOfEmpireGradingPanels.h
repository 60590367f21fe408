/*
 * Declares two panels and the row item each one repeats. The k constants are element ids in the
 * layout tables or keys of constant texts and maps, so they must agree with the templates and
 * data. A panel is filled through SetTitle and Init, with SetTime in addition for the ranking, and
 * its rows keep the message they show for their button handlers.
 */
#pragma once
// The ladder screen's ranking panel (69065: the ranks with their awards, a countdown and the
// claim button) and fight record panel (69066: the player's fights, the opponent's message, a
// replay and a revenge button per fight).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace com::tolvo::messages {
class FightRecord;
class LadderRanking;
}  // namespace com::tolvo::messages

namespace qx {
class ResourceTemplateContrl;
}

namespace qx::features::tournament {

class LegendOfEmpireGradingRankItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kScore = 2, kAwards = 4, kRank = 5, kBadge = 6,
                             kBadges = 100030;
    // The entry shown now. It may be replaced while the awards grid is still loading, and the grid
    // then uses the newer one.
    std::shared_ptr<com::tolvo::messages::LadderRanking> Resp;
    // The row's awards grid, null until its load has landed; kept and rebuilt for later entries.
    engine::Ref<ResourceTemplateContrl> contrl;
    // True while the grid is being loaded, which keeps a second Init from requesting another.
    bool _contrlLaoding = false;

    void Init(const std::shared_ptr<com::tolvo::messages::LadderRanking>& entry);
    void OnFunction();
};

class LegendOfEmpireGradingRankPanel : public SupportWindowBackButtonView {
  public:
    using Entry = std::shared_ptr<com::tolvo::messages::LadderRanking>;
    static constexpr int32_t TemplateId = 69065;
    // Rows take the ids from kFirstRow on, 100 to 109 with ten rows, so other elements of this
    // table must stay out of that range.
    static constexpr int32_t kOwn = 1, kList = 2, kClaim = 3, kCountdown = 4, kTitle = 5,
                             kTabName = 7, kFirstRow = 100, kRows = 10, kRowTemplate = 10,
                             kScroll = 200, kOpen = 1000, kClose = 1001;
    static constexpr int32_t kClaimText = 6009, kClaimedText = 6010;
    static constexpr const char* kTick = "TickTime";
    static constexpr int kSettleFrames = 5;
    static constexpr float kSecondReset = 0.18f;
    std::vector<engine::Ref<LegendOfEmpireGradingRankItem>> rankItems;
    // The layout's title text, read on awake and written back by SetTitle.
    std::string _str;
    // Seconds left to show. It goes down to -1, and that value, not 0, ends the countdown.
    int32_t time = 0;

    void SetTitle(const std::string& text);
    // Call it with the seconds until the claim opens and the award state; the button is enabled by
    // state 1 or by the countdown's end.
    void SetTime(int32_t seconds, int32_t awardState);
    void Init(const std::shared_ptr<std::vector<Entry>>& list);
    void OnFunction(int32_t code);
    void OnClose();
    void TickTime();

  protected:
    void _OnAwake() override;
    void _OnEable() override;

  private:
    // The scroll view above the list back to its start (with its object and clip); false
    // without one.
    bool ResetScroll(bool toStart);
    // The panel's own copy of the list, shared with the row binding.
    std::shared_ptr<const std::vector<Entry>> entries_;
};

class LegendOfEmpireGradingRecordItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kOutcome = 1, kOpponent = 2, kBadge = 3, kMessage = 6, kTime = 7,
                             kDesc = 8, kBubble = 50, kSprite = 99, kBubbleTween = 4;
    static constexpr int32_t kWonText = 7080, kLostText = 7081, kLevelText = 7052, kAgoText = 7020;
    std::shared_ptr<com::tolvo::messages::FightRecord> Resp;

    void Init(const std::shared_ptr<com::tolvo::messages::FightRecord>& record);
    // Puts the message bubble away without touching the record shown.
    void Clear();
    void OnFunction(int32_t code);
};

class LegendOfEmpireGradingRecordPanel : public SupportWindowBackButtonView {
  public:
    using Record = std::shared_ptr<com::tolvo::messages::FightRecord>;
    static constexpr int32_t TemplateId = 69066;
    static constexpr int32_t kGrid = 1, kTitle = 5, kItem = 10, kOpen = 1000, kClose = 1001;
    // The items made so far, reused and refilled by each Init.
    std::vector<engine::Ref<LegendOfEmpireGradingRecordItem>> recordItems;
    std::string _str;

    void SetTitle(const std::string& text);
    void Init(const std::shared_ptr<std::vector<Record>>& list);
    void OnClose();

  protected:
    void _OnAwake() override;
    void _OnEable() override;
};

void RegisterLegendOfEmpireGradingPanels();

}  // namespace qx::features::tournament
