#include "features/city/map/DungeonCityLevelItem.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/city/map/DungeonCityView.h"
#include "framework/QXServices.h"
#include "requests/RequestFactory.h"
#include "shell/functions/FunctionManager.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Widget.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
constexpr int8_t kReqFight = 2, kReqPass = 17;
constexpr int32_t kPveEmbattle = 1;
}  // namespace

void DungeonCityLevelItem::_OnInit() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("road-" + std::to_string(BuildPosId));
    auto& consts = ConstDict::Instance();
    const auto* region = consts.GetStringDictValue(kRegionNames, r->get_Skip_dungeon_id());
    const auto* title = consts.GetStringDictValue(kTitles, r->get_State());
    const std::string name = region ? *region : std::string();
    const int8_t s = r->get_State();
    switch (s) {
        case kLevelGated:
        case kGuarded:
            Ext::SetVisiable(*table, kRoad, false);
            break;
        case kOpen:
            Ext::SetVisiable(*table, kRoad, false);
            Ext::SetVisiable(*table, kFightCue, false);
            if (static_cast<uint8_t>(s) != _state) ++openedAnimations;
            break;
        case kConquest:
            Ext::SetVisiable(*table, kFightCue, false);
            Ext::SetVisiable(*table, kRoad, true);
            break;
        default:
            break;
    }
    Ext::SetText(*table, kTitle, s >= 0 && s <= 3 && title ? Format(*title, name) : std::string());
    const int32_t required = r->get_RequiredPlayerLevel();
    if (s == kLevelGated && PlayerMgr::Instance().GetAttributeI32(kPlayerLevel) < required) {
        Ext::SetVisiable(*table, kRequiredLevel, true);
        Ext::SetText(*table, kRequiredLevel, Format(consts.Get(kLevelText), required));
        _state = static_cast<uint8_t>(s);
        return;
    }
    Ext::SetVisiable(*table, kRequiredLevel, false);
    Ext::SetVisiable(*table, kFightCue, s == kLevelGated || s == kGuarded);
    _state = static_cast<uint8_t>(s);
}

bool DungeonCityLevelItem::MenuVisible() {
    auto table = RefData();
    auto t = table ? table->GetEngineElementTransform(kMenu) : engine::Ref<engine::Transform>{};
    return t && t->gameObject().activeSelf();
}

void DungeonCityLevelItem::setMenuVisiable(bool visiable) {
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
                    const int32_t dungeon = r->get_Dungeon_id(), map = r->get_Dungeon_map_id();
                    const int32_t guard = r->get_Dungeon_general_id();
                    setup.onSend = [dungeon, map, guard] {
                        RequestFactory::Send_QX8_DungeonRequest(kReqFight, dungeon, map, guard, 0,
                                                                0, 0, 0, 0);
                    };
                    opener->Open(std::move(setup));
                }
            } else if (s == kConquest) {
                shell::functions::FunctionManager::OnFunctionSp(
                    shell::functions::FunctionManager::ConquestMap);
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
    if (!item || !item->get_GotoCmd() || item->get_GotoCmd()->empty()) return;
    GotoRunner::Goto(*item->get_GotoCmd(), GotoSource::Config, nullptr);
}

void RegisterLevelItems() {
    engine::ComponentTypes::RegisterOnce<DungeonCityLevelItem>("DungeonCityLevelItem");
    engine::ComponentTypes::RegisterOnce<DungeonCityFunctionItem>("DungeonCityFunctionItem");
    QXTriggerDelegate::Register<DungeonCityLevelItem>("OnFunction",
                                                      &DungeonCityLevelItem::OnFunction);
    QXTriggerDelegate::Register<DungeonCityFunctionItem>("OnFunction",
                                                         &DungeonCityFunctionItem::OnFunction);
}

}  // namespace qx::features::city
