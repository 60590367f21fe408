/*
 * Draws the two clans that are not the player's own, side by side, and turns a press on either one
 * into a confirmed alliance request. UpdateAlliance works out the two clan ids and redraws from
 * the controller's partner and state, once at start and again on each alliance event. _OnFunction
 * reads the ids stored by that pass, so it depends on UpdateAlliance having run. Nothing is
 * changed locally after a request is sent; the screen moves on when the event arrives.
 */
#include "features/clanwar/map/ClanFightAllianceView.h"

#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "network/GameEventConst.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// A missing entry gives an empty string, so callers can pass the result straight to a label or to
// Format.
std::string MapText(int32_t map, int32_t key) {
    const std::string* text = ConstDict::Instance().GetStringDictValue(map, key);
    return text ? *text : std::string();
}

void Send(int8_t kind, int32_t clan) {
    RequestFactory::SendQX8_ClanFightRequest(kind, 0, 0, nullptr, nullptr, 0, clan, 0, 0);
}
}  // namespace

// Built afresh for both Register and UnRegister; the same method, object and token are what tie
// the two calls together.
GameEventHandler ClanFightAllianceView::handler() {
    return GameEventHandler::Bind<&ClanFightAllianceView::OnUpdateAlliance>(this, Token());
}

void ClanFightAllianceView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    UpdateAlliance();
    GameEventManager::Instance().Register(GameEventConst::ClanFight_Update_Alliance, handler());
}

void ClanFightAllianceView::_OnDestroy() {
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::ClanFight_Update_Alliance,
                                                handler());
    QXSceneViewerNoneResponse::_OnDestroy();
}

OutPtr ClanFightAllianceView::OnUpdateAlliance(const InputPtr&) {
    UpdateAlliance();
    return nullptr;
}

void ClanFightAllianceView::UpdateAlliance() {
    const int32_t self = PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::PlayerClan);
    size_t n = 0;
    // Ids run from 1 to 3 and the player's own is skipped: self 2 gives {1, 3}. Should self be
    // none of the three, the bound on n stops the loop at {1, 2} instead of writing past the
    // array.
    for (int32_t clan = 1; clan <= 3 && n < otherClanIds.size(); ++clan)
        if (clan != self) otherClanIds[n++] = clan;
    // The ids are filled before this exit, so presses have their clans even when there was nothing
    // to draw on.
    auto table = RefData();
    if (!table) return;
    const int32_t partner = ClanFightCtrl::AllianceClanId();
    const bool allied = ClanFightCtrl::AllianceState() == Allied;
    for (size_t i = 0; i < otherClanIds.size(); ++i) {
        const int32_t clan = otherClanIds[i];
        // The first clan uses elements 100 to 103, the second 200 to 203; _OnFunction relies on
        // the same step for its keys.
        const int32_t b = kEmblem + kStep * static_cast<int32_t>(i);
        Ext::SetSpriteName(*table, b, ConstDict::Instance().GetI32DictValue(kEmblems, clan, 0));
        Ext::SetText(*table, b + 3, MapText(kRealmNames, clan));
        // Partner 0 means no alliance, so it must not match a clan.
        const bool isPartner = partner != 0 && partner == clan;
        Ext::SetVisiable(*table, b + 1, isPartner);
        if (isPartner) {
            Ext::SetText(*table, b + 1, MapText(kTexts, allied ? 10 : 11));
            Ext::SetEventTrigger(*table, b + 2, QXUITriggerState::Normal,
                                 MapText(kTexts, allied ? 2 : 3),
                                 allied ? kAlliedSkin : kPlainSkin);
        } else {
            Ext::SetEventTrigger(*table, b + 2, QXUITriggerState::Normal, MapText(kTexts, 1),
                                 kPlainSkin);
        }
    }
}

void ClanFightAllianceView::_OnFunction(int key) {
    QXSceneViewerNoneResponse::_OnFunction(key);
    if (key != 100 && key != 200) return;
    const int32_t clan = otherClanIds[key == 100 ? 0 : 1];
    // The ids stay 0 until the first UpdateAlliance.
    if (clan == 0) return;
    const int32_t partner = ClanFightCtrl::AllianceClanId();
    const int8_t state = ClanFightCtrl::AllianceState();
    auto& dialogs = DialogMgr::Instance();
    // The inner callback copies kind and clan because the dialog may answer after this method's
    // locals are gone; declining sends nothing.
    const auto ask = [&](int32_t textKey, int8_t kind) {
        dialogs.OpenDialog(Format(MapText(kAsk, textKey), MapText(kRealmNames, clan)),
                           Callback<void(bool)>([kind, clan](bool confirmed) {
                               if (confirmed) Send(kind, clan);
                           }),
                           false, kDialogComponent, kPriority);
    };
    // With the pressed clan as partner, an Allied state offers to end the alliance and any other
    // state to answer it. A partner elsewhere only brings up a message naming that partner, and
    // without a partner the press asks for an alliance.
    if (partner != 0 && partner == clan) {
        ask(state == Allied ? 2 : 3, state == Allied ? EndAlliance : AnswerAlliance);
    } else if (partner != 0) {
        dialogs.OpenMessage(Format(MapText(kOtherAlliance, state), MapText(kRealmNames, partner)),
                            true, kMessageComponent, kPriority);
    } else {
        ask(1, AskAlliance);
    }
}

void RegisterAlliance() {
    engine::ComponentTypes::RegisterOnce<ClanFightAllianceView>("ClanFightAllianceView");
    QXTriggerDelegate::Register<ClanFightAllianceView>("OnFunction",
                                                       &ClanFightAllianceView::OnFunction);
    QXTriggerDelegate::Register<ClanFightAllianceView>("OnBack", &ClanFightAllianceView::OnBack);
}

}  // namespace qx::features::clanwar
