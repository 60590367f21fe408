/*
 * Loads the requested panel screen asynchronously, applies the caller's setup to it and remembers
 * the fight power read when the panel reports back. That power sits in a shared state block which
 * the callbacks hold too, so they can outlive the opener. FormationDrillView finds the opener
 * through QXServices, so RegisterOpener must have run first; otherwise the screen opens no panel.
 */
#include "features/army/formation/FormationPanelOpener.h"

#include <exception>

#include "data/IVersionManager.h"
#include "engine/ComponentTypes.h"
#include "features/army/formation/BattleArrayPanel.h"
#include "framework/XLogger.h"
#include "protocol/RpgFightResponse.h"
#include "requests/CityRequests.h"
#include "ui/framework/SceneMgr.h"

namespace qx::features::army {

void FormationPanelOpener::Open(FormationPanelSetup setup) {
    // Read before setup is moved into the callback, because the order in which call arguments are
    // evaluated is not fixed.
    const int32_t screen = setup.screenId;
    auto state = state_;
    SceneMgr::Instance().LoadAsync(
        screen,
        [setup = std::move(setup), state](SceneMgr::Viewer viewer) mutable {
            auto* panel = dynamic_cast<QX8BattleArrayPanel1*>(viewer.Get());
            if (!panel) return;
            engine::Ref<QX8BattleArrayPanel1> held(panel);
            auto onBack = setup.onBack;
            // Wraps the caller's onBack and stores the power first, so a caller that asks for
            // LastFightPower inside its own onBack gets the new value.
            setup.onBack = [held, state, onBack](bool isSend, bool isChange) {
                if (held) state->power = held->embattleFightOp;
                if (onBack) onBack(isSend, isChange);
            };
            panel->Apply(setup);
        },
        false, false);
}

void FormationDrillView::SendDrillFight() {
    std::shared_ptr<com::tolvo::messages::RpgFightResponse> fight;
    try {
        fight =
            IVersionManager::Instance().GetResVersionData<com::tolvo::messages::RpgFightResponse>(
                "FirstRpgFight", false);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    // When the recorded fight is absent or its lookup throws, the request still goes out, with
    // point 0.
    const int32_t point = fight ? fight->get_General_id() : 0;
    RequestFactory::Send_QX8_DungeonRequest(kFightAtPoint, 0, 0, point, 0, 0, 0, 0, 0);
}

void FormationDrillView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) return;
    FormationPanelSetup setup;
    setup.embattleType = EmbattleType::PVE;
    setup.onSend = [] { SendDrillFight(); };
    // The panel takes this screen's level: opening it closes this one, so one back leaves both.
    opener->Open(std::move(setup));
}

void RegisterOpener() {
    engine::ComponentTypes::RegisterOnce<FormationDrillView>("FormationDrillView");
    // An opener already registered is kept, so a repeated call does not replace it and lose its
    // stored power.
    if (!QXServices::Instance().GetService<IFormationPanelOpener>())
        QXServices::Instance().Regist<IFormationPanelOpener>(
            std::make_shared<FormationPanelOpener>());
}

}  // namespace qx::features::army
