/*
 * Draws one point of the war map and handles its taps and menu keys. Each record set on the item
 * passes through _OnInit, which updates the name, flag and colours and then shows or hides the
 * markers, copied from the map screen's templates when first needed. Two of those markers are
 * countdowns run by ClanFightMapItemTips; while one is showing, it restricts what keys may do.
 * Taps enter through OnFunction, which checks the player's level, and then _OnFunction sends them
 * to the controller, a dialog or the parent's menu.
 */
#include "features/clanwar/map/ClanFightMapItem.h"

#include "app/SecondUpdater.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/map/ClanFightFFAwardView.h"
#include "features/clanwar/map/ClanFightHelpTag.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "features/clanwar/map/ClanFightPointMenu.h"
#include "framework/SceneExtensions.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

int32_t Attribute(int32_t id) { return PlayerMgr::Instance().GetAttributeI32(id); }

// A tween group of the table, or the finish at once when the template has none.
void Play(IQXRefData& table, int32_t id, QXRefDataExtension::OnFinish done) {
    // Without the tween group the finish runs before Play returns, so callers must have their
    // state set before calling.
    if (!table.ProbeEngineElement<nTweenGroup>(id)) {
        if (done) done();
        return;
    }
    Ext::StartAnimation(table, id, true, true, std::move(done));
}

// Replaces each {0} with the point id and continues behind the inserted digits, so the replaced
// text is not scanned again.
std::string Replaced(std::string text, int32_t pointId) {
    const std::string id = std::to_string(pointId);
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at))
        text.replace(at, 3, id), at += id.size();
    return text;
}

constexpr int32_t kMessageComponent = 50002002, kMessagePriority = 60;
}  // namespace

// ---- countdown

void ClanFightMapItemTips::Tick(bool on) {
    // ticking_ keeps registration paired: a repeated start or stop does nothing, so SetData may be
    // called again during a running countdown without the seconds being counted twice.
    const auto action = SecondUpdater::Action::Bind<&ClanFightMapItemTips::OnUpdate>(this, Token());
    if (on && !ticking_) SecondUpdater::Regist(action);
    if (!on && ticking_) SecondUpdater::Unregist(action);
    ticking_ = on;
}

void ClanFightMapItemTips::WriteText() {
    if (auto table = RefData())
        Ext::SetText(*table, kText,
                     Format(mFormat, Utils::GetTimeHHMMSS(mSeconds, false, 1, false)));
}

// Starts or restarts the countdown. Fewer than one second means there is nothing to wait for and
// goes straight to Timeout.
void ClanFightMapItemTips::SetData(const std::string& format, int32_t seconds) {
    if (seconds < 1) {
        Timeout();
        return;
    }
    mFormat = format;
    mSeconds = seconds;
    gameObject().SetActive(true);
    WriteText();
    auto table = RefData();
    if (!table) return;
    // The tick starts when the show animation ends, so on a fresh start the full time stays on
    // display until then. The reference is checked because the node may be gone by that moment.
    Ref<ClanFightMapItemTips> self(this);
    Play(*table, kShowAnim, [self] {
        if (self) self->Tick(true);
    });
}

// From 2 the text goes to 1 and then 0, and Timeout runs on that last step; later ticks would stop
// at the first check.
void ClanFightMapItemTips::OnUpdate() {
    if (mSeconds < 1) return;
    --mSeconds;
    WriteText();
    if (mSeconds == 0) Timeout();
}

// Stops the tick first, then hides the node and calls onHidden. The callback comes after the
// deactivation because ClanFightMapItem uses it to check whether the countdown is still showing.
void ClanFightMapItemTips::Timeout() {
    Tick(false);
    auto table = RefData();
    Ref<ClanFightMapItemTips> self(this);
    const auto hide = [self] {
        if (!self) return;
        self->gameObject().SetActive(false);
        if (auto done = self->onHidden) done();
    };
    // A node that is already inactive, or has no table, has nothing to animate and finishes at
    // once.
    if (!table || !gameObject().activeSelf()) {
        hide();
        return;
    }
    Play(*table, kHideAnim, hide);
}

// Removes the tick if it is still registered, before the base class tears down.
void ClanFightMapItemTips::_OnDestroy() {
    Tick(false);
    QXRefBehaviour::_OnDestroy();
}

// ---- the point

Ref<IQXRefData> ClanFightMapItem::RefData() {
    // A node given through ChangeCRefNode takes the place of the item's own table, so the drawing
    // code works on either one.
    return node_ ? node_ : QXRefThriftBehaviour<Record>::RefData();
}

// Lets the item draw into another node and take over its button. Passing null returns the item to
// its own table.
void ClanFightMapItem::ChangeCRefNode(Ref<IQXRefData> refData) {
    node_ = std::move(refData);
    if (!node_) return;
    auto button = node_->GetEngineElementSceneObject(kButton);
    if (!button) return;
    Ref<ClanFightMapItem> self(this);
    if (auto trigger = button->GetComponent<QXUIEventTrigger>())
        for (auto& entry : trigger->triggers)
            if (entry.type == QXUIEventTrigger::EventType::OnClick) {
                // The click entry's delegates are replaced, not extended, so a press on the node's
                // button reaches this item alone. Only the first click entry is changed.
                entry.delegates = {QXTriggerDelegate([self](const TriggerCallArgs&) {
                    if (self) self->OnFunction();
                })};
                break;
            }
}

// The menu is anchored to the button; the result is empty when there is no table.
Ref<engine::Transform> ClanFightMapItem::GetMenuRoot() {
    auto table = RefData();
    return table ? table->GetEngineElementTransform(kButton) : Ref<engine::Transform>{};
}

void ClanFightMapItem::SetFunctionId(int32_t functionId) {
    if (auto table = RefData(); table && table->Exist(kButton))
        Ext::SetButtonFunction(*table, kButton, functionId);
}

// Name, flag and clan colours are drawn for any template. One without a button stops there, with
// no markers or countdowns. ShowLocked comes last because it depends on whether the countdown set
// up just before it is showing.
void ClanFightMapItem::_OnInit() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    if (auto o = table->GetEngineElementSceneObject(kFlag)) o->SetActive(true);
    if (auto o = table->GetEngineElementSceneObject(kName)) o->SetActive(true);
    Ext::SetAlpha(*table, kName, 1);
    if (r->__isset.pointIcon && table->Exist(kButton))
        Ext::SetButtonSprite(*table, kButton, r->get_PointIcon());
    SetClan(r->get_Clan_id());
    if (!table->Exist(kButton)) return;
    Ext::SetText(*table, kName, r->get_PointName().value_or(""));
    UpdateFireState(r->get_FireEffect());
    UpdateMassState(r->get_Mass());
    UpdateEventNpcState(r->get_IsMaskEventNpc());
    UpdateFirstFightAward();
    UpdateHelpTag(r->get_ShowHelpCDTime() > 0);
    auto& consts = ConstDict::Instance();
    // A missing format falls back to {0}, which shows the bare time.
    const auto format = [&](int32_t key) {
        const auto* text = consts.GetStringDictValue(kTipFormats, key);
        return text ? *text : std::string("{0}");
    };
    // Both times are used only when the record carries the field. A carried value of 0 still goes
    // through, and that is what clears a countdown left by an earlier record.
    if (r->get_State() == 2 && r->__isset.time) UpdatePointTips(format(2), r->get_Time());
    if (r->__isset.cdTime) UpdateCDTime(format(10), r->get_CdTime());
    checkFightTag();
    ShowLocked();
}

// Disables the button while the point countdown is showing. The other countdown, cdObj, does not
// lock it.
void ClanFightMapItem::ShowLocked() {
    auto table = RefData();
    auto button = table ? table->GetEngineElementSceneObject(kButton) : Ref<engine::GameObject>{};
    auto trigger = button ? button->GetComponent<QXUIEventTrigger>() : Ref<QXUIEventTrigger>{};
    if (!trigger) return;
    const bool locked = Shown(tipObj);
    // locked_ remembers that this method disabled the button. If it did not, the trigger is left
    // alone and keeps any state set elsewhere.
    if (!locked && !locked_) return;
    // The button's own table names its sprite: disabled, the trigger draws it grey.
    trigger->SetState(locked ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    locked_ = locked;
}

void ClanFightMapItem::SetClan(int32_t clanId) {
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kTint))
        Ext::SetColor(*table, kTint, ColorDict::GetColor(kClanColours, clanId));
    // The tint above applies to templates with or without a button; the flag and name colour need
    // one.
    if (!table->Exist(kButton)) return;
    // The sprite key is the clan id plus 10, so clan 2 reads entry 12; a missing entry gives
    // sprite 0.
    Ext::SetSpriteName(*table, kFlag,
                       ConstDict::Instance().GetI32DictValue(kClanSprites, clanId + 10, 0));
    Ext::SetColor(*table, kName,
                  ColorDict::GetColor(kRelationColours, ClanFightCtrl::GetClanType(clanId)));
}

// Recolours the name alone: the relation to the holder can change while the holder stays the same.
void ClanFightMapItem::UpdateAlliance() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r || !table->Exist(kName)) return;
    Ext::SetColor(
        *table, kName,
        ColorDict::GetColor(kRelationColours, ClanFightCtrl::GetClanType(r->get_Clan_id())));
}

// Returns the slot by reference so ShowMarker can fill it. Any id not listed shares the event NPC
// slot, so a new marker template needs its own case or the two would overwrite each other.
Ref<engine::GameObject>& ClanFightMapItem::Slot(int32_t templateId) {
    switch (templateId) {
        case kFireTemplate:
            return fireObj;
        case kMassTemplate:
            return massObj;
        case kTipTemplate:
            return tipNode_;
        case kFightTagTemplate:
            return fightTagObj;
        case kCdTemplate:
            return cdNode_;
        case kAwardTemplate:
            return ffaObj;
        case kHelpTemplate:
            return helpObj;
        default:
            return eventNpcObj;
    }
}

// The cast only gives access to Slot; the reference is returned as a copy and nothing is changed.
Ref<engine::GameObject> ClanFightMapItem::Marker(int32_t templateId) const {
    return const_cast<ClanFightMapItem*>(this)->Slot(templateId);
}

// Creates a marker the first time it has to be visible and afterwards only switches it on and off.
// Hiding one that was never made creates nothing and returns an empty reference, so callers must
// check the result.
Ref<engine::GameObject> ClanFightMapItem::ShowMarker(int32_t templateId, bool visible,
                                                     int32_t anchor) {
    auto& slot = Slot(templateId);
    if (!visible) {
        if (slot) slot->SetActive(false);
        return slot;
    }
    if (!slot) {
        // The marker templates are the map screen's; an item without its screen makes none.
        auto screen = Parent ? Parent->RefData() : Ref<IQXRefData>{};
        auto templ =
            screen ? screen->GetEngineElementSceneObject(templateId) : Ref<engine::GameObject>{};
        // On failure the slot stays empty, so the next call tries again.
        if (!templ) return {};
        slot = TransformExtension::InstantiateChild(Ref<engine::Transform>(&transform()), templ);
        if (!slot) return {};
        // The marker is placed once, when it is made; later calls do not move it.
        auto table = RefData();
        if (auto at = table ? table->GetEngineElementTransform(anchor) : Ref<engine::Transform>{})
            slot->transform().set_localPosition(at->localPosition());
    }
    slot->SetActive(true);
    return slot;
}

void ClanFightMapItem::UpdateFireState(bool visible) {
    ShowMarker(kFireTemplate, visible, kButton);
}
void ClanFightMapItem::UpdateMassState(bool visible) {
    ShowMarker(kMassTemplate, visible, kButton);
}
void ClanFightMapItem::UpdateFightTag(bool visible) {
    ShowMarker(kFightTagTemplate, visible, kButton);
}
void ClanFightMapItem::UpdateEventNpcState(bool visible) {
    ShowMarker(kEventNpcTemplate, visible, kButton);
}
// An icon of 0 means there is no award to show, and a missing record is treated the same.
void ClanFightMapItem::UpdateFirstFightAward() {
    const auto& r = QXThriftData();
    auto icon = ShowMarker(kAwardTemplate, r && r->get_FirstFightAwardIcon() != 0, kAwardAnchor);
    // Hiding also returns the existing marker, so activeSelf tells whether it was really shown
    // before the record is passed on.
    if (icon && icon->activeSelf())
        if (auto award = icon->GetComponent<ClanFightFFAwardIcon>()) award->SetQXThriftData(r);
}
// The marker is activated before it gets the record, because the tag only ever hides itself.
void ClanFightMapItem::UpdateHelpTag(bool visible) {
    auto tag = ShowMarker(kHelpTemplate, visible, kButton);
    // The tag counts the call for help down itself, from each record it is given.
    if (!visible || !tag) return;
    if (auto help = tag->GetComponent<ClanFightHelpTag>()) help->SetQXThriftData(QXThriftData());
}

// Switches the node on or off and returns its countdown. An existing countdown is returned even
// when just hidden, so SetData can still stop its tick.
Ref<ClanFightMapItemTips> ClanFightMapItem::ShowTips(int32_t templateId, int32_t seconds) {
    auto node = ShowMarker(templateId, seconds > 0, kButton);
    if (!node) return {};
    auto tips = node->GetComponent<ClanFightMapItemTips>();
    (templateId == kTipTemplate ? tipObj : cdObj) = tips;
    // Only this countdown locks the button, so only this one has to report when it is hidden.
    if (tips && templateId == kTipTemplate) {
        Ref<ClanFightMapItem> self(this);
        tips->onHidden = [self] {
            if (self) self->ShowLocked();
        };
    }
    return tips;
}

// With 0 seconds ShowTips hides the node first, so SetData ends without the hide animation; that
// animation plays when the count runs out on its own.
void ClanFightMapItem::UpdatePointTips(const std::string& format, int32_t seconds) {
    if (auto tips = ShowTips(kTipTemplate, seconds)) tips->SetData(format, seconds);
}

void ClanFightMapItem::UpdateCDTime(const std::string& format, int32_t seconds) {
    if (auto tips = ShowTips(kCdTemplate, seconds)) tips->SetData(format, seconds);
}

// Marks the player's own home point while another clan holds it. If the table maps point 5 to clan
// 2 and the player is in clan 2, point 5 gets the tag when clan 3 holds it and loses it when clan
// 2 does. Other points are left as they are.
void ClanFightMapItem::checkFightTag() {
    const auto& r = QXThriftData();
    if (!r) return;
    auto homes = ConstDict::Instance().GetI32Dict(kHomePoints);
    if (!homes) return;
    auto it = homes->find(r->get_Point_id());
    if (it == homes->end() || it->second != Attribute(ClanFightCtrl::PlayerClan)) return;
    UpdateFightTag(it->second != r->get_Clan_id());
}

bool ClanFightMapItem::Shown(const Ref<ClanFightMapItemTips>& tips) const {
    return tips && tips->gameObject().activeSelf();
}

// Entry for taps on the point. The level check is made here only, so keys passed straight to
// _OnFunction do not go through it.
void ClanFightMapItem::OnFunction() {
    if (Attribute(ClanFightCtrl::PlayerLevel) < ConstDict::Instance().GetI32(kMinLevel, 0)) {
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kLevelHint));
        return;
    }
    _OnFunction(kTap);
}

// Does nothing without a record or when the text is empty.
void ClanFightMapItem::RunGoto(int32_t textId) const {
    const auto& r = QXThriftData();
    const std::string& text = ConstDict::Instance().Get(textId);
    if (!r || text.empty()) return;
    GotoRunner::Goto(Replaced(text, r->get_Point_id()), GotoSource::Config, nullptr);
}

// The checks run in a fixed order: the point countdown, the other countdown, a missing record,
// then a menu still loading its data. The first that applies ends the call, so the switch sees
// only a point that is free to act.
void ClanFightMapItem::_OnFunction(int keyCode) {
    QXRefThriftBehaviour<Record>::_OnFunction(keyCode);
    // A point waiting out a countdown takes no key from its menu. The menu still opens from a
    // list's jump to the point: a key pressed there says what the point waits for.
    const auto waits = [keyCode](const Ref<ClanFightMapItemTips>& tips) {
        // A plain tap gets no hint; menu keys show the countdown's current text, remaining time
        // included.
        if (keyCode == kTap) return;
        if (auto table = tips->RefData())
            DialogMgr::Instance().AddHint(Ext::GetText(*table, ClanFightMapItemTips::kText));
    };
    if (Shown(tipObj)) {
        waits(tipObj);
        return;
    }
    const auto& r = QXThriftData();
    auto& ctrl = ClanFightCtrl::Instance();
    // During this countdown a tap still opens the first-capture award, while the other keys get
    // only the hint.
    if (Shown(cdObj)) {
        if (keyCode == kTap && r) ctrl.OnFirstFightAward(r->get_Point_id());
        waits(cdObj);
        return;
    }
    if (!r) return;
    auto menu = Parent ? Parent->GetMenu() : Ref<ClanFightPointMenu>{};
    // Keys are dropped while the menu waits for its data, so nothing acts on a half-filled menu.
    if (menu && menu->IsRequestingMenuData()) return;
    const int32_t point = r->get_Point_id();
    // The menu closes after a key unless its case clears this flag.
    bool hide = true;
    switch (keyCode) {
        case kTap:
            // This point type never opens the menu: the holder's clan goes to the dungeon and
            // others get a message.
            if (r->get_PointType() == 7) {
                if (r->get_Clan_id() == Attribute(ClanFightCtrl::PlayerClan))
                    ctrl.OpenClanDungeonView();
                else
                    DialogMgr::Instance().OpenMessage(kOtherDungeon, true, kMessageComponent,
                                                      kMessagePriority);
            } else if (r->get_FirstFightAwardIcon() != 0 && r->get_IsCanReceiveAward()) {
                // An award ready to be received takes precedence over opening the menu.
                ctrl.OnFirstFightAward(point);
                hide = false;
            } else {
                if (Parent) Parent->ShowMenu(Ref<ClanFightMapItem>(this));
                hide = false;
            }
            break;
        case kFight:
            // The menu closes even when the fight is refused.
            if (ctrl.IsCanFight(true)) ctrl.OnEnterPoint(point, r->get_Clan_id());
            break;
        case kMark:
            ctrl.OnMarkPoint(point);
            break;
        case kAward:
            ctrl.OnFirstFightAward(point);
            break;
        case kGoto104:
            RunGoto(kGotoText104);
            break;
        case kGoto200:
            RunGoto(kGotoText200);
            break;
        default:
            // 103 and unknown keys leave the menu as it is.
            hide = false;
            break;
    }
    if (hide && Parent) Parent->HideMenu();
}

void RegisterMapItem() {
    engine::ComponentTypes::RegisterOnce<ClanFightMapItem>("ClanFightMapItem");
    engine::ComponentTypes::RegisterOnce<ClanFightMapItemTips>("ClanFightMapItemTips");
    // The cast selects the OnFunction without arguments, so a trigger's press arrives as a tap and
    // passes the level check.
    QXTriggerDelegate::Register<ClanFightMapItem>(
        "OnFunction", static_cast<void (ClanFightMapItem::*)()>(&ClanFightMapItem::OnFunction));
}

}  // namespace qx::features::clanwar
