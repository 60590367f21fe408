/*
 * Runs duels of one general against another over three screens that talk to the server through a
 * single request, told apart by its first argument. The duel list asks for its rows on start; a
 * tapped row loads the stage screen and asks for that duel's stages. The stage screen shows one
 * stage at a time and keeps the strategies picked for it by type. The strategy list hands a pick
 * back through its select callback, and the fight request then carries the picked ids. Screens and
 * rows redraw in _OnInit from the data they hold, so callbacks have to be in place before that
 * data is set.
 */
#include "features/campaign/challenges/OneVsOne.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/ConsumableSeams.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/QXLayout.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/QXCurves.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Scroll.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// The first argument of Send_GeneralOneVsOneRequest. The same positions after it carry different
// ids by kind: kAskStages sends the player's general and the map, while kAskFight and kAskOther
// send the target general and the parent general.
constexpr int8_t kAskList = 0, kAskFight = 1, kAskRefresh = 2, kAskOther = 3, kAskStrategies = 4;
constexpr int8_t kAskStages = 6;
constexpr int32_t kValidTexts = 21202;

void HalfImage(IQXRefData& t, int32_t id, int32_t image, bool grey) {
    Ext::SetTexture(t, id, image, QXLResType::TextureRoleHalfImage, nullptr, 50);
    if (grey) Ext::SetTextureGray(t, id, true);
}

// A null resource counts as none owned, so callers can pass an optional cost straight in.
int32_t Owned(const std::shared_ptr<msg::QX8_ResourceResponse>& r) {
    return r ? static_cast<int32_t>(PlayerBagMgr::Instance().GetItemNumByK2(r->get_Resource_id()))
             : 0;
}
}  // namespace

// ---- a duel row

void GeneralOneVsItem::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    auto table = RefData();
    const auto& duel = QXThriftData();
    if (!table || !duel) return;
    auto g = GeneralMgr::Instance().GetGeneralResponse(duel->get_General_id());
    // Usable only if the player has the general and its state is 0. The result is kept because
    // OnFunction decides by it between opening the stages and opening the search for the general.
    isValid = g && g->get_State() == 0;
    const bool grey = !isValid;
    Ext::SetText(*table, 10, g ? g->get_Name().value_or(std::string()) : std::string());
    Ext::SetLabelGray(*table, 10, grey);
    if (g) {
        HalfImage(*table, 11, g->get_Icon(), grey);
        HalfImage(*table, 7, QX9UtilityConst::HalfImageId(g->get_Icon()), false);
    }
    Ext::SetText(*table, 20, duel->get_Target_general_name().value_or(std::string()));
    // Grey follows the player's general, not the target: without a usable general of one's own the
    // opponent's picture is dulled too.
    HalfImage(*table, 21, duel->get_Target_general_icon(), grey);
    if (auto target = GeneralMgr::Instance().GetGeneralResponse(duel->get_Target_general_id()))
        HalfImage(*table, 8, QX9UtilityConst::HalfImageId(target->get_Icon()), false);
    Ext::SetText(*table, 2, isValid ? std::to_string(duel->get_Fighting_long()) : "0");
    // Entry 0 of the text list is for a usable general, entry 1 for one that is not; a missing
    // entry gives an empty label.
    const auto* text = ConstDict::Instance().GetStringListValue(kValidTexts, isValid ? 0 : 1);
    Ext::SetText(*table, 3, text ? *text : std::string());
    Ext::SetLabelGray(*table, 3, grey);
    // State 0 is a duel that can still be entered. It shows element 1 and hides element 4, any
    // other state does the reverse, and OnFunction ignores taps by the same test.
    const bool open = duel->get_State() == 0;
    Ext::SetVisiable(*table, 1, open);
    Ext::SetVisiable(*table, 4, !open);
    if (open) {
        Ext::SetSpriteGray(*table, 1, grey);
        Ext::SetTextureGray(*table, 5, grey);
    }
}

void GeneralOneVsItem::OnFunction() {
    const auto duel = QXThriftData();
    if (!duel || duel->get_State() != 0) return;
    if (!isValid) {
        FindView::OpenFindGeneral(duel->get_General_id());
        return;
    }
    // Taken out as plain numbers because the callback runs after the screen has loaded, when this
    // row may already hold another duel.
    const int32_t general = duel->get_General_id(), map = duel->get_Dungeon_map_id();
    SceneMgr::Instance().LoadAsync(
        GeneralOneVsChildView::SceneId,
        [general, map](const SceneMgr::Viewer&) {
            // Sent from the load callback, so the stage screen exists before its stages are asked
            // for.
            RequestFactory::Send_GeneralOneVsOneRequest(kAskStages, general, map, nullptr, 0, 0);
        },
        false, false);
}

// ---- the duel list

void GeneralOneVsView::_OnStart() {
    QXSceneViewerAutoBind::_OnStart();
    RequestFactory::Send_GeneralOneVsOneRequest(kAskList, 0, 0, nullptr, 0, 0);
}

void GeneralOneVsView::_OnInit() {
    QXSceneViewerAutoBind::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // The answer may carry only some of its parts. Each block checks its own set flag, so a part
    // that is absent leaves what the screen already shows.
    if (r->__isset.refesh_times) {
        Ext::SetText(*table, kTimes,
                     TryFormat(ConstDict::Instance().Get(kTimesFormat), r->get_Refesh_times(),
                               r->get_Max_refesh_times()));
        // With no refreshes left the refresh elements go away and the price is not looked at; the
        // price is written only while at least one refresh remains and the answer names a cost.
        if (r->get_Refesh_times() < 1) {
            for (int32_t id : {2, 4, 5, 7}) Ext::SetVisiable(*table, id, false);
        } else if (r->__isset.need_gold) {
            Ext::SetVisiable(*table, kPrice, true);
            Ext::SetText(*table, kPrice, std::to_string(r->get_Need_gold()));
        }
    }
    if (r->__isset.fightAgainstList && r->get_FightAgainstList()) {
        // Has to be read before the update below, which fills items; afterwards the first fill
        // could not be told from a later one.
        const bool first = items.empty();
        QXRefList::UpdateListRef<GeneralOneVsItem, DuelPtr>(
            *table, kList, kTemplate, items, *r->get_FightAgainstList(),
            [](const Ref<GeneralOneVsItem>& item, const DuelPtr& d) { item->SetQXThriftData(d); });
        if (first) {
            // Laid out now, not next frame: the staircase and the entry slide start from the
            // places the layout gives.
            QXRefLayout::Reposition(*table, kList, false, true);
            const auto step = table->IsThat<engine::Vector3>(kStep)
                                  ? table->GetElement<engine::Vector3>(kStep)
                                  : engine::Vector3::zero();
            // Pushes each visible row one step further than the row before. With a step of (10,
            // -20, 0) the first three rows move by (0, 0, 0), (10, -20, 0) and (20, -40, 0).
            // Inactive rows are skipped without using up a step. The shift adds to the present
            // position, so it belongs to the first fill only, right after the layout; a second
            // pass without a new layout would double it.
            float i = 0;
            for (const auto& item : items) {
                if (!item || !item->gameObject().activeSelf()) continue;
                auto p = item->transform().localPosition();
                item->transform().set_localPosition(
                    {p.x + step.x * i, p.y + step.y * i, p.z + step.z * i});
                i += 1;
            }
        }
        // Stays empty when the template holds no start vector, and the tween is then called
        // without one.
        std::optional<engine::Vector3> from;
        if (table->IsThat<engine::Vector3>(kFrom)) from = table->GetElement<engine::Vector3>(kFrom);
        Ext::TweenChildren(*table, kList, nTweenStyle::Position, 0.2f, 0.1f, from);
    }
}

void GeneralOneVsView::OnFunction(int32_t keyCode) {
    if (keyCode == 1) {
        RequestFactory::Send_GeneralOneVsOneRequest(kAskRefresh, 0, 0, nullptr, 0, 0);
    } else if (keyCode == 2) {
        // The shortcut is looked up as a service and may not be registered; the tap then does
        // nothing.
        if (auto money = QXServices::Instance().GetService<IVirtualMoneyShortcut>())
            money->OnAddVirtualMoney(kGold);
    }
}

// ---- a stage tab

void GeneralOneVsChildListItem::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    auto table = RefData();
    const auto& stage = QXThriftData();
    if (!table || !stage) return;
    Ext::SetText(*table, 20, stage->get_Dungeon_general_name().value_or(std::string()));
    // State 2 is a cleared stage and shows its mark, 0 and 1 hide it. State 1 is the stage to play
    // now: its tab switches itself on and reports to the screen with true, so the screen opens on
    // it without a tap. Any other state leaves the tab's mark as it was.
    switch (stage->get_State()) {
        case 0:
            Ext::SetVisiable(*table, 22, false);
            break;
        case 1:
            Ext::SetVisiable(*table, 22, false);
            Ext::SetToggleValue(*table, 1, true, false);
            if (select) InvokeGuarded(select, Ref<GeneralOneVsChildListItem>(this), true);
            break;
        case 2:
            Ext::SetVisiable(*table, 22, true);
            break;
        default:
            break;
    }
}

void GeneralOneVsChildListItem::OnFunction() {
    // False marks a choice by hand: the screen changes its details but neither moves current nor
    // scrolls to the tab.
    if (select) InvokeGuarded(select, Ref<GeneralOneVsChildListItem>(this), false);
}

// ---- a strategy row or slot

void GeneralOneVsStrategyItem::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    auto table = RefData();
    if (!table) return;
    const auto& s = QXThriftData();
    // Null data is a normal state here, not an error: it is how the stage screen empties a slot.
    // The icon goes and, where the template has one, the placeholder 200 comes up.
    if (!s) {
        Ext::SetVisiable(*table, 1, false);
        if (table->Exist(200)) Ext::SetVisiable(*table, 200, true);
        return;
    }
    Ext::SetVisiable(*table, 1, true);
    Ext::SetSpriteName(*table, 1, s->get_Icon());
    if (table->Exist(200)) Ext::SetVisiable(*table, 200, false);
    // One class serves both the full rows of the strategy list and the small slots of the stage
    // screen. Element 2 tells them apart: where it is absent, the name, description and cost cell
    // are not touched.
    if (table->Exist(2)) {
        Ext::SetText(*table, 2, s->get_Name().value_or(std::string()));
        Ext::SetText(*table, 3, s->get_Desc().value_or(std::string()));
        if (auto cell = table->ProbeEngineElement<ItemData6>(5))
            cell->SetResponse(s->get_NeedResource());
    }
}

void GeneralOneVsStrategyItem::OnFunction() {
    if (select) InvokeGuarded(select, Ref<GeneralOneVsStrategyItem>(this));
}

void GeneralOneVsStrategyItem::OnCancelSelection() {
    if (auto table = RefData()) Ext::SetToggleValue(*table, 4, false, false);
}

// ---- the stage screen

void GeneralOneVsChildView::_OnInit() {
    QXSceneViewerAutoBind::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table || !r->__isset.childFightAgainstList || !r->get_ChildFightAgainstList())
        return;
    Ref<GeneralOneVsChildView> self(this);
    QXRefList::UpdateListRef<GeneralOneVsChildListItem, StagePtr>(
        *table, kTabs, kTemplate, items, *r->get_ChildFightAgainstList(),
        [self](const Ref<GeneralOneVsChildListItem>& tab, const StagePtr& stage) {
            // Set before the data is handed over, because a tab in state 1 calls select from its
            // own _OnInit. In the other order that first selection would be lost on a new tab.
            tab->select = qx::Callback<void(Ref<GeneralOneVsChildListItem>, bool)>(
                [self](const Ref<GeneralOneVsChildListItem>& t, bool flag) {
                    if (self) self->OnSelectTab(t, flag);
                });
            tab->SetQXThriftData(stage);
        });
    // Covers the case in which no tab selects itself because every stage is cleared. States 2, 2,
    // 1 leave the choice to the third tab; 2, 2, 2 select the last one here. Inactive tabs are
    // passed over, since they may be left from a longer list, and with no active tab last stays
    // null and nothing is selected.
    bool allCleared = true;
    Ref<GeneralOneVsChildListItem> last;
    for (const auto& tab : items) {
        if (!tab || !tab->gameObject().activeSelf()) continue;
        last = tab;
        if (!tab->QXThriftData() || tab->QXThriftData()->get_State() != 2) allCleared = false;
    }
    if (allCleared && last) OnSelectTab(last, true);
    QXRefLayout::RepositionAll(*table, kTabs, true, false);
}

// Shows the tab's stage in the details. With flag true, meaning the screen and not the player
// chose the tab, it also becomes current and is scrolled into view.
void GeneralOneVsChildView::OnSelectTab(const Ref<GeneralOneVsChildListItem>& tab, bool flag) {
    if (!tab) return;
    if (flag) {
        current = tab;
        Ref<GeneralOneVsChildView> self(this);
        // A tab may select itself while the list is still being filled, before the layout at the
        // end of _OnInit has placed it, so the scroll waits. The action reads current when it
        // runs: if another tab has been chosen automatically meanwhile, the scroll goes to that
        // one.
        QXTickHelper::Waitfor(
            QXTickHelper::Action(Token(),
                                 [self] {
                                     auto t = self ? self->RefData() : nullptr;
                                     if (!t || !self->current) return;
                                     if (auto sv =
                                             t->ProbeEngineElement<widgets::ScrollView>(kPanel))
                                         UIScrollViewExtend::ItemSpringMove(
                                             *sv, self->current->transform(), true, 6.0f);
                                 }),
            10, FramePoint::EndOfFrame, this);
    }
    UpdateData(tab->QXThriftData());
}

void GeneralOneVsChildView::UpdateData(const StagePtr& stage) {
    auto table = RefData();
    if (!table || !stage) return;
    currentData = stage;
    // Picks belong to the stage they were made for. The map and the three slots are emptied
    // together; clearing just one would let the slots show something other than what the fight
    // request sends. Showing the same stage again drops the picks as well.
    strategys.clear();
    for (int32_t slot : {200, 201, 202})
        if (auto s = table->ProbeEngineElement<GeneralOneVsStrategyItem>(slot))
            s->SetQXThriftData(nullptr);
    if (auto g = GeneralMgr::Instance().GetGeneralResponse(stage->get_General_id())) {
        Ext::SetText(*table, 10, g->get_Name().value_or(std::string()));
        Ext::SetText(*table, 11, std::to_string(g->get_Level()));
        Ext::SetSpriteName(
            *table, 12,
            ConstDict::Instance().GetI32DictValue(kSoldierSprites, g->get_Category_id(), 0));
        Ext::SetText(*table, 13, std::to_string(g->get_General_fighting_capacity_long()));
        HalfImage(*table, 14, g->get_Icon(), false);
    }
    Ext::SetText(*table, 20, stage->get_Target_general_name().value_or(std::string()));
    Ext::SetText(*table, 21, std::to_string(stage->get_Target_general_level()));
    Ext::SetSpriteName(*table, 22,
                       ConstDict::Instance().GetI32DictValue(kSoldierSprites,
                                                             stage->get_Target_soldiers_type(), 0));
    Ext::SetText(*table, 23, std::to_string(stage->get_Target_fighting()));
    HalfImage(*table, 24, stage->get_Target_general_icon(), false);
    const auto drops = stage->get_DropResource();
    // A stage without drops gives an empty list and not a skipped build, so the grid does not go
    // on showing the drops of the stage before.
    const ResourceTemplateContrl::ResourceList list =
        drops ? *drops : ResourceTemplateContrl::ResourceList{};
    // A stage shown while the grid still loads hands it its own drops (one load per mount).
    if (resourceTemplateContrl) {
        resourceTemplateContrl->Build(list);
    } else {
        if (auto mount = table->GetEngineElementTransform(kDrops)) {
            Ref<GeneralOneVsChildView> self(this);
            Utils::LoadAwards(mount, _isLoading,
                              [self, list](const Ref<ResourceTemplateContrl>& g) {
                                  if (!self || !g) return;
                                  self->resourceTemplateContrl = g;
                                  g->StyleItemScale(0.7f);
                                  g->StylePivot(4);
                                  g->Build(list);
                              });
        }
    }
    // At most one of elements 5 and 6 is visible: neither for state 0, 5 for the stage to play, 6
    // for a cleared one. An unlisted state changes nothing.
    switch (stage->get_State()) {
        case 0:
            Ext::SetVisiable(*table, 5, false);
            Ext::SetVisiable(*table, 6, false);
            break;
        case 1:
            Ext::SetVisiable(*table, 5, true);
            Ext::SetVisiable(*table, 6, false);
            break;
        case 2:
            Ext::SetVisiable(*table, 6, true);
            Ext::SetVisiable(*table, 5, false);
            break;
        default:
            break;
    }
}

// Returns null, not an empty list, when nothing is picked, the same value the other requests pass
// here. Only the ids are sent; the type each was picked for stays behind as the map's key.
std::shared_ptr<std::vector<int32_t>> GeneralOneVsChildView::GetStrategyList() const {
    if (strategys.empty()) return nullptr;
    auto list = std::make_shared<std::vector<int32_t>>();
    for (const auto& [type, s] : strategys)
        if (s) list->push_back(s->get_Strategy_id());
    return list;
}

void GeneralOneVsChildView::OnFunction(int32_t keyCode) {
    switch (keyCode) {
        case 10:
        case 11:
        case 12:
            // Codes 10, 11 and 12 are the three slots and become strategy types 1, 2 and 3: a tap
            // with 11 opens the list for type 2.
            OnBuyStartegy(keyCode - 9);
            return;
        case 1:
        case 2:
            // currentData is set by UpdateData, so until a stage has been shown there is nothing
            // to fight and the tap is dropped.
            if (!currentData) return;
            RequestFactory::Send_GeneralOneVsOneRequest(
                keyCode == 1 ? kAskFight : kAskOther, currentData->get_Target_general_id(),
                currentData->get_Parent_general_id(), GetStrategyList(), 0, 0);
            // Closes at once, without waiting for the answer to the request just sent.
            OnBack();
            return;
        default:
            return;
    }
}

void GeneralOneVsChildView::OnBuyStartegy(int32_t type) {
    Ref<GeneralOneVsChildView> self(this);
    SceneMgr::Instance().LoadAsync(
        kListScreen,
        [self, type](const SceneMgr::Viewer& v) {
            auto* list = dynamic_cast<GeneralOneVsStrategyListView*>(v.Get());
            if (!list || !self) return;
            list->Parent = self;
            // The type is stored on the list as well as sent, because the list passes it back
            // through select and OnSelectStrategy needs it to find the slot.
            list->strategyType = type;
            RequestFactory::Send_GeneralOneVsOneRequest(kAskStrategies, 0, 0, nullptr, 0,
                                                        static_cast<int8_t>(type));
            list->select = [self](const StrategyPtr& s, int32_t t) {
                if (self) self->OnSelectStrategy(s, t);
            };
        },
        false, false);
}

// Holds one pick per type: a new one replaces the old, and null removes it. The map and the
// visible slot change together, so GetStrategyList sends what the player sees.
void GeneralOneVsChildView::OnSelectStrategy(const StrategyPtr& strategy, int32_t type) {
    const auto key = static_cast<int8_t>(type);
    if (strategy)
        strategys[key] = strategy;
    else
        strategys.erase(key);
    if (auto table = RefData())
        if (auto slot = table->ProbeEngineElement<GeneralOneVsStrategyItem>(type + 199))
            slot->SetQXThriftData(strategy);
}

// ---- the strategy list

void GeneralOneVsStrategyListView::StrategyType(int32_t type) {
    strategyType = type;
    RequestFactory::Send_GeneralOneVsOneRequest(kAskStrategies, 0, 0, nullptr, 0,
                                                static_cast<int8_t>(type));
}

void GeneralOneVsStrategyListView::_OnInit() {
    QXSceneViewerAutoBind::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table || !r->__isset.strategyList || !r->get_StrategyList()) return;
    Ref<GeneralOneVsStrategyListView> self(this);
    QXRefList::UpdateListRef<GeneralOneVsStrategyItem, StrategyPtr>(
        *table, kList, kTemplate, items, *r->get_StrategyList(),
        [self](const Ref<GeneralOneVsStrategyItem>& row, const StrategyPtr& s) {
            // The callback is renewed on every update, along with the row's data, so reused rows
            // report to this screen too.
            row->select = qx::Callback<void(Ref<GeneralOneVsStrategyItem>)>(
                [self](const Ref<GeneralOneVsStrategyItem>& it) {
                    if (self) self->OnSelectStrategy(it);
                });
            row->SetQXThriftData(s);
        });
    QXRefLayout::RepositionAll(*table, kList, true, false);
    if (r->get_StrategyList()->empty() || !r->get_StrategyList()->front()) return;
    // The shared cost cell takes the first strategy's resource as a sample for the whole list;
    // whether a pick can be paid for is worked out per row in OnSelectStrategy.
    cost = r->get_StrategyList()->front()->get_NeedResource();
    if (auto cell = table->ProbeEngineElement<ItemData6>(kCost)) cell->SetResponse(cost);
}

void GeneralOneVsStrategyListView::OnSelectStrategy(const Ref<GeneralOneVsStrategyItem>& row) {
    auto table = RefData();
    if (!table || !row || !row->QXThriftData()) return;
    currentItem = row;
    // Owning exactly the needed number is enough: with a need of 5, holding 5 leaves the confirm
    // button normal, while holding 4 shows it disabled. A strategy without a cost is never short.
    const auto need = row->QXThriftData()->get_NeedResource();
    // The chosen strategy's own item: the cell shows the first one's, which may differ.
    const bool short_ = need && Owned(need) < need->get_Num();
    Ext::SetVisiable(*table, kConfirm, true);
    Ext::SetButtonState(*table, kConfirm,
                        short_ ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

void GeneralOneVsStrategyListView::OnFunction(int32_t keyCode) {
    // Code 2 sends null back, which empties the slot on the stage screen. Code 1 sends the chosen
    // row's strategy, or nothing if no row was chosen. The list closes after either one, and after
    // any other code.
    if (keyCode == 2) {
        if (select) select(nullptr, strategyType);
    } else if (keyCode == 1) {
        if (select && currentItem && currentItem->QXThriftData())
            select(currentItem->QXThriftData(), strategyType);
    }
    OnBack();
}

// Ties component and trigger names, given as strings, to the classes and methods here. The strings
// do not follow a rename in the code, so both sides must be changed together.
void RegisterOneVsOne() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<GeneralOneVsView>("GeneralOneVsView");
    ComponentTypes::RegisterOnce<GeneralOneVsItem>("GeneralOneVsItem");
    ComponentTypes::RegisterOnce<GeneralOneVsChildView>("GeneralOneVsChildView");
    ComponentTypes::RegisterOnce<GeneralOneVsChildListItem>("GeneralOneVsChildListItem");
    ComponentTypes::RegisterOnce<GeneralOneVsStrategyListView>("GeneralOneVsStrategyListView");
    ComponentTypes::RegisterOnce<GeneralOneVsStrategyItem>("GeneralOneVsStrategyItem");
    QXTriggerDelegate::Register<GeneralOneVsView>("OnFunction", &GeneralOneVsView::OnFunction);
    QXTriggerDelegate::Register<GeneralOneVsItem>("OnFunction", &GeneralOneVsItem::OnFunction);
    QXTriggerDelegate::Register<GeneralOneVsChildView>("OnFunction",
                                                       &GeneralOneVsChildView::OnFunction);
    QXTriggerDelegate::Register<GeneralOneVsChildListItem>("OnFunction",
                                                           &GeneralOneVsChildListItem::OnFunction);
    QXTriggerDelegate::Register<GeneralOneVsStrategyListView>(
        "OnFunction", &GeneralOneVsStrategyListView::OnFunction);
    QXTriggerDelegate::Register<GeneralOneVsStrategyItem>("OnFunction",
                                                          &GeneralOneVsStrategyItem::OnFunction);
    // The duel list and a duel's stages close by their own cross, not only by the back key.
    QXTriggerDelegate::Register<GeneralOneVsView>("OnBack", &GeneralOneVsView::OnBack);
    QXTriggerDelegate::Register<GeneralOneVsChildView>("OnBack", &GeneralOneVsChildView::OnBack);
}

}  // namespace qx::features::campaign
