#pragma once
// The ladder's fight result (69064): won or lost with its stars, the other player, the player's
// generals with the HP they kept, the output before and after, and one message to the other
// player per won fight.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/presentation/results/LegendOfEmpireGradingGeneralItem.h"
#include "framework/QXBaseBehaviour.h"

namespace com::tolvo::messages {
class PlayerLadderInfo;
class QX8_GeneralResponse;
}  // namespace com::tolvo::messages

namespace qx::features::tournament {

// A ladder opponent's "<before>#<after>" name: the text before the first "#" and the rest after
// it (empty without one).
std::pair<std::string, std::string> SplitLadderName(const std::string& name);

class LegendOfEmpireGradingResultPanel : public QXRefBehaviour {
  public:
    using Card = battle::presentation::results::LegendOfEmpireGradingGeneralItem;
    using GeneralPtr = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;
    static constexpr int32_t TemplateId = 69064;
    static constexpr int32_t kWon = 1, kLost = 2, kBanner = 3, kWonCards = 150, kLostCards = 250,
                             kCardTemplate = 50, kFirstStar = 300, kOpen = 1000, kClose = 1001,
                             kWonTween = 2000, kLostTween = 2001, kOldRate = 103, kNewRate = 104;
    // Message labels 11-19, their buttons 111-119; a button's own element 3 marks the one sent
    // and its sprite 4 greys.
    static constexpr int32_t kFirstMessage = 11, kLastMessage = 19, kChosen = 3, kButtonSprite = 4;
    static constexpr int32_t kGradeTexts = 10806, kBanners = 10016;
    static constexpr float kStarDelay = 0.6f;

    std::shared_ptr<com::tolvo::messages::PlayerLadderInfo> Resp;
    int64_t fightId = 0;
    std::vector<engine::Ref<Card>> gradingGeneralItems;
    bool isSend = false;

    void Init(int8_t state, const std::shared_ptr<com::tolvo::messages::PlayerLadderInfo>& player,
              int64_t fight, const std::shared_ptr<std::vector<GeneralPtr>>& generals);
    void ShowTip(int8_t state, const std::string& oldText, const std::string& newText);
    void StarAnimation(int32_t count);
    void OnClose();
    void OnMessageClick(int32_t code);
    void OnFunction(int32_t code);

  protected:
    void _OnEable() override;

  private:
    void ResetMessages();
};

void RegisterLegendOfEmpireGradingResultPanel();

}  // namespace qx::features::tournament
