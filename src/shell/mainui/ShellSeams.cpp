/*
 * Implements three service interfaces of the UI by forwarding their calls to the request factory,
 * the game manager, the scene manager and the function manager. RegisterShellSeams puts one shared
 * object of each into QXServices, where the UI looks them up by interface. The one value kept here
 * is the ward dungeon's id, written through a static setter and read through the interface.
 */
#include "shell/mainui/ShellSeams.h"

#include "app/GameMgr.h"
#include "base/StaticReset.h"
#include "framework/QXServices.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/RequestFactory.h"
#include "shell/functions/FunctionManager.h"
#include "shell/mainui/ShareGeneral.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/SceneMgr.h"

namespace qx::shell::mainui {
namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised;
// the reset below returns it to 0.
int32_t& wardDungeon() {
    static int32_t id = 0;
    return id;
}
StaticResetRegistration resetWard([] { wardDungeon() = 0; });

}  // namespace

void ConfirmDialogActions::SendConfirmmationRequest(int8_t reqType, bool ticked,
                                                    int32_t messageId) {
    RequestFactory::sendConfirmmationRequest(reqType, ticked, messageId);
}

void ConfirmDialogActions::SendFightReplayRequest(int32_t fightId, int32_t wave) {
    // The request carries the wave in 8 bits, so it must lie within -128 to 127 to arrive
    // unchanged.
    RequestFactory::SendFightReplayRequest(fightId, static_cast<int8_t>(wave));
}

void ConfirmDialogActions::Relogin(bool force) {
    // Without a game manager the call does nothing.
    if (GameMgr::HasInstance()) GameMgr::Instance()->Relogin(force);
}

void ConfirmDialogActions::ExitGame() {
    if (GameMgr::HasInstance()) GameMgr::Instance()->ExitGame();
}

void GeneralRecruitRequests::SendNewGeneral(int32_t generalId) {
    RequestFactory::SendNewGeneralRequest(1, 0, generalId, std::nullopt, 0);
}

void GeneralRecruitRequests::SendVisit(int32_t dungeonId) {
    RequestFactory::Send_Visit_Request(0, dungeonId, 0, 0, false);
}

void GeneralRecruitRequests::SendGeneralAward(int32_t generalId) {
    RequestFactory::SendQX8_GenralAwardRequset(99, generalId, 0);
}

int32_t GeneralRecruitRequests::WardDungeonId() { return wardDungeon(); }

void GeneralRecruitRequests::SetWardDungeonId(int32_t dungeonId) { wardDungeon() = dungeonId; }

void GeneralRecruitRequests::ShowShareGeneral(
    std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> g) {
    // Loading is asynchronous, so the callback holds the record until the view exists.
    SceneMgr::Instance().LoadAsync<ShareGeneralView>(
        ShareGeneralView::SceneId, [g = std::move(g)](engine::Ref<ShareGeneralView> view) {
            if (view) view->SetTBase(g);
        });
}

void VirtualMoneyShortcut::OnAddVirtualMoney(int32_t attribute) {
    functions::FunctionManager::OnAddVirtualMoney(attribute);
}

void RegisterShellSeams() {
    auto& services = QXServices::Instance();
    services.Regist<IConfirmDialogActions>(std::make_shared<ConfirmDialogActions>());
    services.Regist<IGeneralRecruitRequests>(std::make_shared<GeneralRecruitRequests>());
    services.Regist<IVirtualMoneyShortcut>(std::make_shared<VirtualMoneyShortcut>());
}

}  // namespace qx::shell::mainui
