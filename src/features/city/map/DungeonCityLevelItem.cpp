/*
 * Shows one road element of the city map from its server record and answers the taps on it; a
 * second, simpler item runs a goto command from the layout. _OnInit turns the record's state into
 * visible elements and remembers it in _state, so that the next record can tell a change from a
 * repeat. Menu keys arrive in OnFunction, which sends a request, opens the formation panel or
 * leaves for the conquest map, depending on the same state. Between records, the player's level
 * listener keeps the required level label current. RegisterLevelItems must run before triggers can
 * reach either handler by name.
 */
#include "features/city/map/DungeonCityLevelItem.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/city/map/DungeonCityView.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "requests/RequestFactory.h"
#include "shell/functions/FunctionManager.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/ConquestSeams.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
constexpr int8_t kReqFight = 2, kReqPass = 17;
constexpr int32_t kPveEmbattle = 1;
}  // namespace

void DungeonCityLevelItem::_OnAwake() {
    DungeonCityMapItem::_OnAwake();
    // Set together with the registration and cleared in _OnDestroy, so Unregist is called only for
    // an item that did register.
    listening_ = true;
    PlayerMgr::Instance().Regist(this, kPlayerLevel, true);
}

void DungeonCityLevelItem::_OnDestroy() {
    if (listening_) PlayerMgr::Instance().Unregist(this, kPlayerLevel);
    listening_ = false;
    // Drops the pending hide of the focus marker, so the timer does not outlive the item.
    if (focusHide_) focusHide_->Dispose();
    DungeonCityMapItem::_OnDestroy();
}

// Runs on a record and redraws the whole road from it. The switch sets the pictures that depend on
// state alone; the lines after it set the title, the required level and the fight cue. Without a
// record or an element table nothing changes, _state included.
void DungeonCityLevelItem::_OnInit() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("road-" + std::to_string(BuildPosId));
    auto& consts = ConstDict::Instance();
    const auto* region = consts.GetStringDictValue(kRegionNames, r->get_Skip_dungeon_id());
    const auto* title = consts.GetStringDictValue(kTitles, r->get_State());
    // A region without a name entry still gets its title, formatted with an empty name.
    const std::string name = region ? *region : std::string();
    const int8_t s = r->get_State();
    auto marks = [&](bool m1, bool m2, bool m3) {
        Ext::SetVisiable(*table, kMark1, m1);
        Ext::SetVisiable(*table, kMark2, m2);
        Ext::SetVisiable(*table, kMark3, m3);
    };
    auto guards = [&](bool g1, bool g2, bool g3) {
        Ext::SetVisiable(*table, kGuard1, g1);
        Ext::SetVisiable(*table, kGuard2, g2);
        Ext::SetVisiable(*table, kGuard3, g3);
    };
    switch (s) {
        case kLevelGated:
        case kGuarded:
            Ext::SetVisiable(*table, kRoad, false);
            Ext::SetVisiable(*table, kPortrait, true);
            if (auto portrait = table->GetEngineElement<widgets::Sprite>(kPortrait, true))
                QXGeneralIconLoader::Load(portrait, r->get_Icon());
            guards(true, true, true);
            marks(true, false, true);
            break;
        case kOpen:
            Ext::SetVisiable(*table, kPortrait, false);
            Ext::SetVisiable(*table, kRoad, false);
            guards(false, false, true);
            Ext::SetVisiable(*table, kFightCue, false);
            // _state still holds the previous record's state here, as it is written only at the
            // end. Going from 1 to 2 plays the opening animation, and so does a first record that
            // is already open (255 to 2), while a repeated 2 leaves it alone.
            if (static_cast<uint8_t>(s) != _state) {
                ++openedAnimations;
                Ext::SetVisiable(*table, kOpenedAnim, true);
                engine::Ref<DungeonCityLevelItem> self(this);
                Ext::StartAnimation(*table, kOpenedAnim, true, true, [self] {
                    // The item or its table may be gone by the time the animation ends, so both
                    // are tested again instead of using the captured-by-reference table.
                    if (self)
                        if (auto t = self->RefData()) Ext::SetVisiable(*t, kOpenedAnim, false);
                });
            }
            marks(true, true, false);
            break;
        case kConquest:
            Ext::SetVisiable(*table, kPortrait, false);
            guards(false, false, false);
            Ext::SetVisiable(*table, kFightCue, false);
            showRoad();
            marks(false, false, false);
            break;
        default:
            break;
    }
    // The range test matches the four road states 0 to 3. Any other state, or one without a title
    // text, clears the label so that no title from an earlier record stays.
    Ext::SetText(*table, kTitle, s >= 0 && s <= 3 && title ? Format(*title, name) : std::string());
    const int32_t required = r->get_RequiredPlayerLevel();
    // A gated road below the required level stops here with its label shown. With a requirement of
    // 30, level 29 takes this branch and level 30 goes on to hide the label and show the fight
    // cue.
    if (s == kLevelGated && PlayerMgr::Instance().GetAttributeI32(kPlayerLevel) < required) {
        ShowRequiredLevel(PlayerMgr::Instance().GetAttributeI32(kPlayerLevel));
        // This exit has to store the state too, or the next record would be compared with an
        // outdated one.
        _state = static_cast<uint8_t>(s);
        return;
    }
    Ext::SetVisiable(*table, kRequiredLevel, false);
    Ext::SetVisiable(*table, kFightCue, s == kLevelGated || s == kGuarded);
    _state = static_cast<uint8_t>(s);
}

// Takes the level as an argument because _OnInit reads it from PlayerMgr while the listener passes
// the value it was just notified of. The comparison is strict: reaching the required level hides
// the label.
void DungeonCityLevelItem::ShowRequiredLevel(int32_t playerLevel) {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    const int32_t required = r->get_RequiredPlayerLevel();
    const bool gated = playerLevel < required;
    Ext::SetVisiable(*table, kRequiredLevel, gated);
    if (gated)
        Ext::SetText(*table, kRequiredLevel,
                     Format(ConstDict::Instance().Get(kLevelText), required));
}

void DungeonCityLevelItem::UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                                                 AttributeValueType) {
    const auto& r = QXThriftData();
    // Other attributes and other road states are ignored; without the state test a level change
    // could put the label on a road that is already guarded or open.
    if (type != kPlayerLevel || !r || r->get_State() != kLevelGated) return;
    ShowRequiredLevel(static_cast<int32_t>(AttributeNumber(value)));
}

void DungeonCityLevelItem::showRoad() {
    if (auto table = RefData()) Ext::SetVisiable(*table, kRoad, true);
}

bool DungeonCityLevelItem::FocusMarkerShown() {
    auto table = RefData();
    auto go = table ? table->GetEngineElementSceneObject(kFocusMarker)
                    : engine::Ref<engine::GameObject>{};
    return go && go->activeSelf();
}

void DungeonCityLevelItem::OnFocusAnim() {
    auto table = RefData();
    auto marker =
        table ? table->GetEngineElementTransform(kFocusMarker) : engine::Ref<engine::Transform>{};
    if (!marker) return;
    const auto& r = QXThriftData();
    auto parent = engine::Ref<engine::Transform>(&transform());
    // Only an open road uses the guard mark as parent; if that element is missing, the marker
    // falls back to the item's own transform.
    if (r && r->get_State() == kOpen)
        if (auto guard = table->GetEngineElementTransform(kGuard3)) parent = guard;
    marker->gameObject().SetActive(true);
    TransformExtension::Default(marker, parent, true);
    // Restarts the time on a repeated focus. With kFocusTime 2, calls at 0 and 1.5 hide the marker
    // at 3.5; the first timer, left running, would hide it at 2.
    if (focusHide_) focusHide_->Dispose();
    engine::Ref<engine::GameObject> go(&marker->gameObject());
    focusHide_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                            [go] {
                                                                if (go) go->SetActive(false);
                                                            }),
                                       kFocusTime, this);
}

void DungeonCityLevelItem::gotoConquer(bool) {
    // The conquest map takes the road record; the city map goes to the cache.
    std::shared_ptr<const void> path = QXThriftData();
    SceneMgr::Instance().Remove(DungeonCityView::SceneId, true, true);
    SceneMgr::Instance().LoadAsync(
        IConquerCapture::ScreenId,
        [path](SceneMgr::Viewer viewer) {
            if (auto* conquer = viewer ? dynamic_cast<IConquerCapture*>(viewer.Get()) : nullptr)
                conquer->CaptureDungeonLevel(path);
        },
        false, false);
}

bool DungeonCityLevelItem::MenuVisible() {
    auto table = RefData();
    auto t = table ? table->GetEngineElementTransform(kMenu) : engine::Ref<engine::Transform>{};
    return t && t->gameObject().activeSelf();
}

// The menu and the title exclude each other, and on a guarded road the fight cue gives way to the
// menu as well.
void DungeonCityLevelItem::setMenuVisiable(bool visiable) {
    // Has the parent hide the menus before this one is shown; in the reverse order this item's own
    // menu could be closed again.
    if (visiable && ParentView) ParentView->HideMenus();
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kMenu, visiable);
    Ext::SetVisiable(*table, kTitle, !visiable);
    const auto& r = QXThriftData();
    if (r && r->get_State() == kGuarded) Ext::SetVisiable(*table, kFightCue, !visiable);
}

void DungeonCityLevelItem::OnFunction(int32_t keyCode) {
    const auto& r = QXThriftData();
    if (!r) return;
    switch (keyCode) {
        case kTap:
            // An open road needs no menu: the tap sends the pass request for the region it leads
            // to. The other states open the menu, whose keys come back through this method.
            if (r->get_State() == kOpen)
                RequestFactory::Send_QX8_DungeonRequest(kReqPass, r->get_Skip_dungeon_id(), 0, 0, 0,
                                                        0, 0, 0, 0);
            else
                setMenuVisiable(true);
            break;
        case kLocked:
            setMenuVisiable(false);
            DialogMgr::Instance().ShowNotOpenTip(kNotOpenText);
            break;
        case kAct: {
            const int8_t s = r->get_State();
            if (s == kLevelGated || s == kGuarded) {
                if (auto opener = QXServices::Instance().GetService<IFormationPanelOpener>()) {
                    FormationPanelSetup setup;
                    setup.embattleType = kPveEmbattle;
                    // The ids are copied out because onSend runs later, from the formation panel,
                    // when this item may already hold another record or be gone.
                    const int32_t dungeon = r->get_Dungeon_id(), map = r->get_Dungeon_map_id();
                    const int32_t guard = r->get_Dungeon_general_id();
                    setup.onSend = [dungeon, map, guard] {
                        RequestFactory::Send_QX8_DungeonRequest(kReqFight, dungeon, map, guard, 0,
                                                                0, 0, 0, 0);
                    };
                    opener->Open(std::move(setup));
                }
            } else if (s == kConquest) {
                gotoConquer(false);
            }
            setMenuVisiable(false);
            break;
        }
        case kClose:
            setMenuVisiable(false);
            break;
        default:
            break;
    }
}

void DungeonCityFunctionItem::VisitFields(engine::FieldVisitor& v) {
    DungeonCityMapItem<TBase>::VisitFields(v);
    v.Field("anim", anim);
}

void DungeonCityFunctionItem::OnFunction() {
    // Both routes end in RunGoto: directly without an animation, otherwise from the animation's
    // callback, where the item is tested again.
    if (!anim) {
        RunGoto();
        return;
    }
    engine::Ref<DungeonCityFunctionItem> self(this);
    nTweenGroup::StartAnimation(anim, true, true, [self] {
        if (self) self->RunGoto();
    });
}

// The layout is the game's own content, so its command runs as configuration.
void DungeonCityFunctionItem::RunGoto() {
    const auto& item = MapData();
    // An item without layout data or with an empty command does nothing when tapped.
    if (!item || !item->get_GotoCmd() || item->get_GotoCmd()->empty()) return;
    GotoRunner::Goto(*item->get_GotoCmd(), GotoSource::Config, nullptr);
}

void RegisterLevelItems() {
    engine::ComponentTypes::RegisterOnce<DungeonCityLevelItem>("DungeonCityLevelItem");
    engine::ComponentTypes::RegisterOnce<DungeonCityFunctionItem>("DungeonCityFunctionItem");
    // The same name is registered once per class, with different signatures: the road's handler
    // takes a key code, the function item's takes none.
    QXTriggerDelegate::Register<DungeonCityLevelItem>("OnFunction",
                                                      &DungeonCityLevelItem::OnFunction);
    QXTriggerDelegate::Register<DungeonCityFunctionItem>("OnFunction",
                                                         &DungeonCityFunctionItem::OnFunction);
}

}  // namespace qx::features::city
