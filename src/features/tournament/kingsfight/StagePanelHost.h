#pragma once
// What the kings' fight and the contest finals share: their stage panels, loaded once and one
// after another under element 999 from a constant map of stage -> template, the one shown, the
// notice with its countdown, the frame's title, and the two small screens they open.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "engine/Behaviour.h"
#include "features/tournament/kingsfight/BattleKingDetails.h"
#include "features/tournament/kingsfight/BattleKingPanels.h"

namespace qx {
class IQXRefData;
class IQXUIBackground;
}  // namespace qx

namespace qx::features::tournament {

class StagePanelHost {
  public:
    // What stands between text 6137 and the time left: the kings' fight puts a blank there,
    // the contest finals nothing.
    explicit StagePanelHost(std::string leftGap) : leftGap_(std::move(leftGap)) {}

    static constexpr int32_t kCountdownNotice = 50, kCountdown = 51, kNotice = 52, kPanels = 999;
    static constexpr int32_t kOverText = 6136, kLeftText = 6137;
    static constexpr const char* kTick = "TickTime";

    std::map<int32_t, IBattleKingPanel*> panels;
    IBattleKingPanel* currentShow = nullptr;
    int32_t residueTime = 0;

    // Loads the panels of the int map `templates` under the table's element 999; onAllLoaded
    // once the last has (a failed load ends the chain, and nothing more comes). The owner is the
    // screen holding this host: a load that lands after it went is dropped.
    void Load(engine::Behaviour& owner, int32_t templates, std::function<void()> onAllLoaded);
    // Hides the panel shown and shows the stage's, none when it has no panel.
    IBattleKingPanel* Show(int32_t stage);
    // The notice: with a countdown above 0 element 50 shows the content and 51 counts down
    // (the owner's repeating "TickTime" restarted), else element 52 shows it.
    void StartNotice(engine::Behaviour& owner, IQXRefData& table, bool hasCountdown,
                     int32_t countdown, const std::string& content);
    // One second of the countdown on element 51; stops the tick at its end.
    void Tick(engine::Behaviour& owner, IQXRefData* table);
    // A support update for the panel shown and the open match details.
    void ForwardSupport(const KingsPlayer& update);

    // The title on the screen's frame, now and when the frame arrives later.
    void SetTitle(const engine::Ref<IQXUIBackground>& frame, const std::string& text);
    void OnFrame(const engine::Ref<IQXUIBackground>& frame);

    // The match details with the two players; onPick gets a match id from its report button.
    static void OpenDetails(const KingsPlayers& players, std::function<void(int32_t)> onPick);
    static void OpenAwards(const AdvanceAwards& awards, const std::string& content);

  private:
    void LoadNext(const engine::Ref<engine::Behaviour>& owner);
    std::deque<std::pair<int32_t, int32_t>> queue_;
    std::function<void()> onAllLoaded_;
    std::string title_;
    std::string leftGap_;
};

}  // namespace qx::features::tournament
