/*
 * Declares the screen and its stage button. The button keeps its stage's record and reports a
 * press through OnClickButton; the screen makes that button _current and asks the server for the
 * stage. Answers update the public state, which later presses and the formation editor read.
 */
#pragma once
// The kings' fight: a knockout the server runs in seven stages. One button per stage, the chosen
// stage's panel, a notice with an optional countdown, the formation-state buttons, and from there
// the match details, the stage awards, support for a player and the formations of stages 2 to 6.
// The server decides everything; the screen shows each kings' fight answer that reaches it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/OrderedMap.h"
#include "features/tournament/kingsfight/BattleKingPanels.h"
#include "features/tournament/kingsfight/StagePanelHost.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventListen.h"
#include "ui/framework/QXSceneViewer.h"

namespace com::tolvo::messages {
class AdvanceGroup;
class KingsFightResponse;
}  // namespace com::tolvo::messages

namespace qx {
class IMultiEmbattleEditor;
class IMultiEmbattleTeam;
}  // namespace qx

namespace qx::features::tournament {

using Formations = OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>;

// Set up in the order Init, OnClickButton, SetClickState, since the last compares against the id
// that Init stored.
class BattleKingButtonItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 2, kGuideBase = 69078009;
    std::function<void(BattleKingButtonItem&)> OnClickButton;
    std::shared_ptr<com::tolvo::messages::AdvanceGroup> Response;
    // True while the fight has not reached this stage; IsClose() turns it into the look and the
    // collider.
    bool isClose = false;

    void Init(const std::shared_ptr<com::tolvo::messages::AdvanceGroup>& group);
    void OnFunction();
    void OnSelection();
    void IsClose();
    void SetClickState(int32_t groupPropress);
    int32_t GroupId() const;
};

class BattleKingView : public QXSceneViewer<com::tolvo::messages::KingsFightResponse> {
  public:
    static constexpr int32_t SceneId = 69078;
    // Keys into the screen's own reference table. kName is looked up in a button's table, so its 2
    // does not clash with kButtonTemplate.
    static constexpr int32_t kButtons = 1, kButtonTemplate = 2, kFirstState = 24, kSecondState = 25,
                             kStateOpen = 26, kPrevious = 100, kNext = 101;
    static constexpr int32_t kCountdownNotice = StagePanelHost::kCountdownNotice,
                             kCountdown = StagePanelHost::kCountdown,
                             kNotice = StagePanelHost::kNotice;
    static constexpr int32_t kPanelTemplates = 24104, kTitles = 24106,
                             kOverText = StagePanelHost::kOverText,
                             kLeftText = StagePanelHost::kLeftText, kHelpHint = 6140;
    static constexpr int32_t kLastStage = 7;
    // Codes that OnFunction receives from the screen's triggers.
    enum Code : int32_t {
        Awards = 100,
        Formation = 101,
        State = 102,
        Help = 103,
        Previous = 200,
        Next = 201
    };
    // Sent as a request's op and matched against an answer's type, so the values must stay as the
    // server knows them.
    enum Op : int8_t {
        SetUp = 0,
        ChooseStage = 1,
        Details = 2,
        Support = 3,
        PickMatch = 4,
        StageAwards = 5,
        SaveFormation = 6,
        FormationState = 7
    };

    StagePanelHost host{" "};
    std::vector<engine::Ref<BattleKingButtonItem>> buttons;
    // Stage to site to general id, with 0 for an empty site. The editor is handed these same cell
    // maps, so its edits show here.
    Formations generalFormation;
    // Stage reached according to the last set-up. At -1, before any, Next finds no stage to go to.
    int32_t schedulePropress = -1;
    bool isInit = false;
    // Empty until a stage button has been pressed or selected.
    engine::Ref<BattleKingButtonItem> _current;

    BattleKingView();
    void OnFunction(int32_t code);
    void TickTime();
    void SelectStage(BattleKingButtonItem& button);

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;

  private:
    void OnSetUp(const com::tolvo::messages::KingsFightResponse& r);
    void OnStage(const com::tolvo::messages::KingsFightResponse& r);
    void ShowFormationState(int8_t state);
    void Select(int32_t groupId);
    void OpenEditor();
    std::vector<std::shared_ptr<com::tolvo::messages::AdvanceGroup>> OfferedStages() const;
    // Static, so that a callback can send without holding the screen, as the match picker in
    // _OnInit does.
    static void Send(int8_t op, int32_t groupId = 0, int32_t againstId = 0, int32_t betUser = 0,
                     const std::shared_ptr<Formations>& formation = nullptr);

    GameEventListen details_, support_;
};

void RegisterBattleKingView();

}  // namespace qx::features::tournament
