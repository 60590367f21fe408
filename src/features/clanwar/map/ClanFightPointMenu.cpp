/*
 * Shows the menu of one war point on top of that point's map item. SetParent moves the menu to the
 * item, hands it the point's record, picks and lays out the buttons and plays the open animation,
 * while _OnInit draws the labels from the record and listens for point updates. OnUpdatePoint
 * feeds newer records of the same point back in. Two flags steer the flow: isAniPlaying blocks
 * keys and a change of point during the opening, and requesting_ marks a wait for fresh data that
 * ends with a record, a timeout or the menu being hidden.
 */
#include "features/clanwar/map/ClanFightPointMenu.h"

#include <string>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/map/ClanFightMapItem.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventConst.h"
#include "protocol/ClanFightPointLeader.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

// Elements without a layout are skipped, so callers needn't know whether the template has one.
void Regrid(IQXRefData& t, int32_t id) {
    if (t.ProbeEngineElement<widgets::LayoutBase>(id)) QXRefLayout::Reposition(t, id, true, true);
}
}  // namespace

// Register and UnRegister both build their handler here, so the two name the same method, object
// and token.
GameEventHandler ClanFightPointMenu::UpdateHandler() {
    return GameEventHandler::Bind<&ClanFightPointMenu::OnUpdatePoint>(this, Token());
}

// Each call drops the running timeout first; otherwise the wait of an earlier request could end a
// newer one too soon. With no answer the flag falls by itself after kAnswerTimeout.
void ClanFightPointMenu::SetRequesting(bool on) {
    requesting_ = on;
    if (timeout_) timeout_->Dispose();
    timeout_ = nullptr;
    if (!on) return;
    Ref<ClanFightPointMenu> self(this);
    timeout_ = QXTickHelper::Waitfor(QXTickHelper::Action([self] {
                                         if (self) self->requesting_ = false;
                                     }),
                                     kAnswerTimeout, this);
}

// Opens the menu at an item, or moves an open one there. Nothing happens for an item without a
// record, while the open animation runs, or when the menu already shows this point; a hidden menu
// opens again even for the same point.
void ClanFightPointMenu::SetParent(const Ref<ClanFightMapItem>& item) {
    if (!item || !item->QXThriftData()) return;
    const bool shown = gameObject().activeSelf();
    if (shown && isAniPlaying) return;
    const auto record = item->QXThriftData();
    if (shown && pointId == record->get_Point_id()) return;
    gameObject().SetActive(true);
    parent_ = item;
    isAniPlaying = true;
    pointId = record->get_Point_id();
    auto self = Ref<engine::Transform>(&transform());
    TransformExtension::Default(self, Ref<engine::Transform>(&item->transform()), true);
    // A point without a menu root leaves the menu where Default put it.
    if (auto root = item->GetMenuRoot()) transform().set_localPosition(root->localPosition());
    // The open animation grows the menu from its first scale step's start.
    if (auto table = RefData())
        if (auto anim = table->ProbeEngineElement<nTweenGroup>(kOpenAnim))
            for (const auto& step : anim->tweens)
                if (step.nStyle == nTweenStyle::Scale) {
                    const auto& from = step.tweener.from;
                    anim->transform().set_localScale({from.x, from.y, from.z});
                    break;
                }
    SetQXThriftData(record);
    ClanFightCtrl::Instance().OnOpenPointMenu(pointId);
    // Raised after the record is set, since _OnInit ends by clearing the flag. The guided war
    // doesn't wait for an answer.
    if (!ClanFightCtrl::Instance().IsGuidWar()) SetRequesting(true);
    auto table = RefData();
    if (!table) return;
    const int32_t clan = PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::PlayerClan);
    // Only a point held by the player's own clan offers this button.
    SetShown(*table, kButton14, record->get_Clan_id() == clan);
    // Points of type 1 lose these four elements; at others kButton13 still depends on the record,
    // and the text of kButton12 is picked from the kMassTexts list by the record's mass value,
    // empty if the list has no such entry.
    if (record->get_PointType() == 1) {
        for (int32_t id : {kNotBase16, kButton13, kButton12, kNotBase15})
            SetShown(*table, id, false);
    } else {
        for (int32_t id : {kNotBase16, kButton12, kNotBase15}) SetShown(*table, id, true);
        SetShown(*table, kButton13, record->get_IsShowFirstFightAwardMenu());
        const auto* label =
            ConstDict::Instance().GetStringListValue(kMassTexts, record->get_Mass());
        Ext::SetEventTrigger(*table, kButton12, QXUITriggerState::Normal, label ? *label : "");
    }
    Regrid(*table, kButtonTable);
    // Comes after the buttons were shown or hidden, because the layout counts the active ones.
    LayoutButtons();
    Ref<ClanFightPointMenu> menu(this);
    const auto opened = [menu] {
        if (menu) menu->isAniPlaying = false;
    };
    // Without an open animation the flag has to be cleared at once, or the menu would ignore its
    // keys.
    if (table->ProbeEngineElement<nTweenGroup>(kOpenAnim))
        Ext::StartAnimation(*table, kOpenAnim, true, true, opened);
    else
        opened();
}

// Puts the buttons at their home places, gives the visible ones their function keys and shifts the
// outer ones. With all four visible, kButton13 and kButton11 move by the offset; with kButton13
// hidden, three remain and only kButton12, now the first, moves; with two or fewer none does.
void ClanFightPointMenu::LayoutButtons() {
    auto table = RefData();
    if (!table) return;
    struct Entry {
        int32_t id, function;
    };
    std::vector<Ref<engine::GameObject>> visible;
    for (const Entry& e : {Entry{kButton13, 680704013}, Entry{kButton12, 680704012},
                           Entry{kButton14, 680704014}, Entry{kButton11, 680704011}}) {
        auto button = table->GetEngineElementSceneObject(e.id);
        if (!button) continue;
        // The home place is stored the first time a button is met and restored on later calls,
        // before the hidden ones are skipped. Without this the offset would add up: a home of 100
        // and an offset of 20 must give 120 at each opening, not 140 at the second.
        auto [home, first] = _buttonDict.try_emplace(e.id, button->transform().localPosition());
        if (!first) button->transform().set_localPosition(home->second);
        if (!button->activeSelf()) continue;
        Ext::SetButtonFunction(*table, e.id, e.function);
        visible.push_back(button);
    }
    const float offset = table->IsThat<int32_t>(kOuterOffset)
                             ? static_cast<float>(table->GetElement<int32_t>(kOuterOffset))
                             : 0.f;
    const auto shift = [offset](const Ref<engine::GameObject>& b) {
        auto p = b->transform().localPosition();
        p.x += offset;
        b->transform().set_localPosition(p);
    };
    if (visible.size() >= 3) shift(visible[0]);
    if (visible.size() == 4) shift(visible[3]);
}

// Redraws the labels from the current record and does nothing without a template or record.
// Buttons aren't touched here; SetParent chooses them.
void ClanFightPointMenu::_OnInit() {
    QXRefThriftBehaviour<Record>::_OnInit();
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    auto& consts = ConstDict::Instance();
    // Player names reach the labels as plain text.
    if (const auto& leader = r->get_DefendLeader()) {
        SetShown(*table, kLeaderIcon, true);
        QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kLeaderIcon, leader->get_HeadIcon(),
                                                       1);
        Ext::SetText(*table, kLeaderText,
                     Format(consts.Get(kLeaderFormat),
                            widgets::EscapeMarkup(leader->get_PlayerName().value_or(""))));
    } else {
        SetShown(*table, kLeaderIcon, false);
        Ext::SetText(*table, kLeaderText, consts.Get(kNoLeader));
    }
    Ext::SetText(*table, kOfficial, widgets::EscapeMarkup(r->get_OfficalName().value_or("")));
    Ext::SetText(*table, kEnemies,
                 Format(consts.Get(kPairFormat), r->get_Npc_num(), r->get_Npc_max_num()));
    // No maximum: an empty bar rather than a division by zero.
    Ext::SetSliderValue(*table, kEnemyBar, Ext::Ratio(r->get_Npc_num(), r->get_Npc_max_num()),
                        false, 0.25f);
    // The fixed pair 0 and 9999 appears only when both counts are zero; 0 attackers against 5
    // defenders are shown as they are.
    if (r->get_Attack_troops() != 0 || r->get_Defend_troops() != 0) {
        Ext::SetText(*table, kAttackers, std::to_string(r->get_Attack_troops()));
        Ext::SetText(*table, kDefenders, std::to_string(r->get_Defend_troops()));
    } else {
        Ext::SetText(*table, kAttackers, "0");
        Ext::SetText(*table, kDefenders, "9999");
    }
    Ext::SetText(*table, kGarrisonPlayers, std::to_string(r->get_Garrison_players()));
    Ext::SetText(*table, kGarrisonTroops, std::to_string(r->get_Garrison_troops()));
    Ext::SetText(*table, kOfficials,
                 Format(consts.Get(kPairFormat), r->get_Official_num(), r->get_Official_max()));
    Regrid(*table, kGrid);
    GameEventManager::Instance().Register(GameEventConst::ClanFight_Update_Point, UpdateHandler());
    // A drawn record counts as the answer to the request.
    SetRequesting(false);
}

// The event can carry any point, so records of other points are dropped, as is an empty input. An
// accepted record doesn't go through SetParent, so the menu neither moves nor plays its animation
// again.
OutPtr ClanFightPointMenu::OnUpdatePoint(const InputPtr& input) {
    auto record = input ? input->GetParam<PointPtr>(0) : nullptr;
    if (record && record->get_Point_id() == pointId) SetQXThriftData(record);
    return nullptr;
}

void ClanFightPointMenu::_OnFunction(int keyCode) {
    if (isAniPlaying) return;
    if (keyCode == kClose) {
        // Closing goes through the map where there is one, so that it handles the hiding; a menu
        // without item or map just switches itself off.
        if (parent_ && parent_->Parent)
            parent_->Parent->HideMenu();
        else
            gameObject().SetActive(false);
        return;
    }
    // The menu doesn't interpret its other keys; the item it stands on does.
    if (parent_) parent_->_OnFunction(keyCode);
}

void ClanFightPointMenu::_OnEable() {
    QXRefThriftBehaviour<Record>::_OnEable();
    auto table = RefData();
    if (!table) return;
    Regrid(*table, kGrid);
    // Once more after the layout settled; bound to the menu, so a closed map runs nothing.
    if (regrid_) regrid_->Dispose();
    Ref<ClanFightPointMenu> self(this);
    regrid_ = QXTickHelper::Waitfor(QXTickHelper::Action([self] {
                                        if (!self) return;
                                        if (auto t = self->RefData()) Regrid(*t, kGrid);
                                    }),
                                    kRegridDelay, this);
}

void ClanFightPointMenu::_OnDisable() {
    // Checks for the manager first, so that hiding the menu during shutdown doesn't call on one
    // that is already gone.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::ClanFight_Update_Point,
                                                UpdateHandler());
    // Hidden before the answer came: the map takes taps again.
    SetRequesting(false);
    // The menu may be hidden in the middle of its opening; a flag left standing would describe an
    // animation of a menu no longer shown.
    isAniPlaying = false;
    QXRefThriftBehaviour<Record>::_OnDisable();
}

// Registers the component under its name, and OnFunction as a trigger target so that templates can
// call it by name.
void RegisterPointMenu() {
    engine::ComponentTypes::RegisterOnce<ClanFightPointMenu>("ClanFightPointMenu");
    QXTriggerDelegate::Register<ClanFightPointMenu>("OnFunction", &ClanFightPointMenu::OnFunction);
}

}  // namespace qx::features::clanwar
