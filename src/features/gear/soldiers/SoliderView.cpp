/*
 * Runs the soldier training page: a button for each type, a training panel for the chosen type and
 * a panel with attribute totals. SoliderView1 receives the answers and routes them by response
 * type to the type buttons or to a panel, if that panel is loaded. Clicking a type hands its level
 * to the training panel and then calls Init, which selects the reached level and so requests its
 * items. A quick training answer is replayed one item at a time by quikStep, while isQuiking
 * blocks further clicks in the panel. Both panels load on first use and are destroyed when the
 * page is cached.
 */
#include "features/gear/soldiers/SoliderView.h"

#include <algorithm>
#include <exception>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/gear/equipment/PopTweens.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainAllResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainAttResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainTypeResponse.h"
#include "requests/ItemRequests.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/QXNavigationView.h"
#include "ui/toolkit/utils/PageDialog.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
using engine::Transform;
using GeneralPtr = std::shared_ptr<msg::QX8_GeneralResponse>;

// Does nothing when the service is not there. The training panel sets the shown type's id in Init
// and puts 0 back in Hide.
void SetExtraId(int32_t id) {
    if (auto tags = QXServices::Instance().GetService<INewTagExtraId>()) tags->SetExtraId(id);
}

// A missing element, object or component all give an empty reference, so callers need a single
// test.
template <class T>
Ref<T> ComponentAt(IQXRefData& table, int32_t id) {
    if (!table.Exist(id)) return {};
    auto go = table.GetEngineElementSceneObject(id);
    return go ? go->GetComponent<T>() : Ref<T>{};
}

// Gives the object's widget a readable id such as "soldier-level-3"; an object without a widget is
// left as it is.
void Name(engine::Component& c, const std::string& id) {
    if (auto w = c.gameObject().GetComponent<widgets::Widget>()) w->set_elementId(id);
}
}  // namespace

// The type id is narrowed to int8_t, so it has to lie between -128 and 127. Requests that have no
// use for a level pass 0.
void SendSoldierTrain(int8_t kind, int32_t soldierType, int32_t level) {
    RequestFactory::Send_SoliderTrain_Request(kind, static_cast<int8_t>(soldierType), level);
}

// ---- a training item

void SoldierItem::Init(const TrainItemPtr& item) {
    // Stored even when null: UpdateData then returns early, and the panel's searches skip this
    // item.
    response = item;
    UpdateData();
}

void SoldierItem::UpdateData() {
    auto table = RefData();
    if (!response || !table) return;
    // State 1 is trained and 0 is still open; any other state shows neither the mark, the lock nor
    // the title.
    const bool trained = response->get_State() == 1, open = response->get_State() == 0;
    Ext::SetVisiable(*table, kTrained, trained);
    // Every open item gets its lock here. The panel takes it off the first open one afterwards, so
    // UndoLock has to come after Init.
    Ext::SetVisiable(*table, kLock, open);
    Ext::SetVisiable(*table, kTitle, open);
    // An empty description leaves the texts already shown.
    const std::string desc = response->get_Desc().value_or("");
    if (!desc.empty()) {
        const size_t bar = desc.find('|');
        if (bar == std::string::npos) {
            Ext::SetText(*table, kDesc, desc);
        } else {
            // For "a|b|c" the bars are at 1 and 3, so the first text is "a", the second is "b"
            // (one character from 2), and "c" is dropped. For "a|b" there is no second bar and the
            // rest, "b", is taken whole.
            const size_t next = desc.find('|', bar + 1);
            Ext::SetText(*table, kDesc, desc.substr(0, bar));
            Ext::SetText(*table, kDesc2,
                         desc.substr(bar + 1, next == std::string::npos ? std::string::npos
                                                                        : next - bar - 1));
        }
    }
    Ext::SetVisiable(*table, kHidden, false);
}

// True shows the lock and false takes it off.
void SoldierItem::UndoLock(bool undo) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kLock, undo);
}

void SoldierItem::SetTitle(const std::string& name) {
    if (auto table = RefData()) Ext::SetText(*table, kTitle, name);
}

// ---- a level button

void SoliderLevelItem::Init(int32_t level) {
    // Kept even without a table, since UpdateState and the panel's searches compare by it.
    Level = level;
    if (auto table = RefData())
        Ext::SetText(*table, kLabel, TryFormat(ConstDict::Instance().Get(kLevelText), level));
}

// With level 3 reached out of 5, buttons 1 and 2 carry the reached mark, 3 is live without it, and
// 4 and 5 are gray. With 3 out of 3, button 3 gets the mark too.
void SoliderLevelItem::UpdateState(int32_t currentLevel, int32_t maxLevel) {
    auto table = RefData();
    if (!table) return;
    auto trigger = ComponentAt<QXUIEventTrigger>(*table, kTrigger);
    if (!trigger) return;
    Ext::SetColor(*table, kLabel, ColorDict::GetColor("DBDBDB"));
    if (Level < currentLevel) {
        Ext::SetVisiable(*table, kReached, true);
        trigger->SetGray(false);
    } else if (Level == currentLevel) {
        Ext::SetVisiable(*table, kReached, currentLevel == maxLevel);
        trigger->SetGray(false);
    } else {
        Ext::SetVisiable(*table, kReached, false);
        trigger->SetGray(true);
    }
}

void SoliderLevelItem::OnFunction() {
    if (callback) InvokeGuarded(callback, *this);
}

// ---- the training panel

void ConcreteSoliderPanel::_OnAwake() {
    SupportWindowBackButtonView::_OnAwake();
    // Registered under the name that the quick training branch of OnFunction later passes to
    // Invoke.
    RegisterInvokable(kReset, [this] { LocalResetButtonState(); });
    if (auto table = RefData(); table && table->Exist(kLevelTemplate))
        Ext::SetVisiable(*table, kLevelTemplate, false);
}

void ConcreteSoliderPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    closing_ = false;
    if (auto table = RefData()) PlayOpening(*table, kPanelOpening, kPanelClosing, true);
    // A panel that was hidden during a quick run comes back with its lock released and the give-up
    // wait cancelled.
    QuikingState(false);
}

Ref<SoldierItem> ConcreteSoliderPanel::ItemAt(int32_t element) {
    auto table = RefData();
    return table ? ComponentAt<SoldierItem>(*table, element) : Ref<SoldierItem>{};
}

// CurrentSoliderLv must be set before this call: the ItemClick below refuses to work without it,
// and then no level would be selected and no items requested.
void ConcreteSoliderPanel::Init(const SoldierTypePtr& type) {
    auto table = RefData();
    if (!type || !table) return;
    button = type;
    if (closing_) {
        // Shown again before the closing ended: it stays.
        closing_ = false;
        PlayOpening(*table, kPanelOpening, kPanelClosing, true);
    }
    Ext::SetText(*table, kTitle,
                 type->get_Name().value_or("") + ConstDict::Instance().Get(kTitleText));
    std::vector<int32_t> levels;
    // Levels run from 1 to the smaller of the type's maximum and kMaxLevels; a maximum of 0 gives
    // no buttons.
    for (int32_t level = 1; level <= std::min(type->get_Max_level(), kMaxLevels); ++level)
        levels.push_back(level);
    Ref<ConcreteSoliderPanel> self(this);
    // Copied as numbers, so the row function does not depend on the type object.
    const int32_t reached = type->get_Level(), top = type->get_Max_level();
    QXRefList::UpdateListRef<SoliderLevelItem, int32_t>(
        *table, kLevels, kLevelTemplate, lvMapping, levels,
        QXRefList::SetMethod<SoliderLevelItem, int32_t>(
            Token(), [self, reached, top](const Ref<SoliderLevelItem>& item, const int32_t& level) {
                if (!self || !item) return;
                // Set on every update, because the rows in lvMapping are kept between calls.
                item->callback =
                    Callback<void(SoliderLevelItem&)>(self->Token(), [self](SoliderLevelItem& b) {
                        if (self) self->ItemClick(b);
                    });
                item->Init(level);
                item->UpdateState(reached, top);
                Name(*item, "soldier-level-" + std::to_string(level));
            }));
    // Clicks the reached level on the player's behalf, which also requests its items. Inactive
    // rows are passed over, since their Level may belong to an earlier type. A reached level of 0
    // matches no button.
    for (auto& item : lvMapping)
        if (item && item->gameObject().activeSelf() && item->Level == reached) {
            ItemClick(*item);
            break;
        }
    soldierId = type->get_Soldiers_id();
    SortSoldier(soldierId);
    // The rows need their final places before the strip below is scrolled to one of them.
    QXRefLayout::Reposition(*table, kLevels, false);
    // A strip that is no clipping list (every level fits) has nothing to scroll.
    for (auto& item : lvMapping)
        if (item && item->gameObject().activeSelf() && item->Level == reached &&
            table->ProbeEngineElement<widgets::Panel>(kLevelScroll)) {
            QXRefLayout::MovePanelTo(*table, kLevelScroll, Ref<Transform>(&item->transform()), true,
                                     nullptr, true, kStripSpring);
            break;
        }
    SetExtraId(soldierId);
}

// With level 3 reached, a click on 4 is ignored, 3 shows the training buttons and costs, and 2
// shows the lower-level element instead. While a quick run is on, no level can be chosen.
void ConcreteSoliderPanel::ItemClick(SoliderLevelItem& item) {
    auto table = RefData();
    if (!table || !button || isQuiking || !CurrentSoliderLv || item.Level > *CurrentSoliderLv)
        return;
    currentLv = Ref<SoliderLevelItem>(&item);
    // The mark is moved to the chosen button; Hide moves it back to its parking place.
    if (auto mark = table->GetEngineElementTransform(kMark))
        TransformExtension::Default(mark, Ref<Transform>(&item.transform()), true);
    // The items come back through the page's _OnInit, which hands them to Init(items).
    SendSoldierTrain(kLevelItems, button->get_Soldiers_id(), item.Level);
    // Training is offered at the current level only, so both buttons and the cost elements follow
    // this one flag.
    const bool current = item.Level == *CurrentSoliderLv;
    for (int32_t id : {kQuick, kTrain}) {
        Ext::SetButtonState(*table, id,
                            current ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
        Ext::SetVisiable(*table, id, current);
    }
    Ext::SetVisiable(*table, kCostArea, current);
    Ext::SetVisiable(*table, kCostMount, current);
    Ext::SetVisiable(*table, kLowerLevel, !current);
}

// Takes the first open item in element order, removes its lock and shows its cost. With none open,
// the cost bar is not touched.
void ConcreteSoliderPanel::showNext() {
    auto table = RefData();
    if (!table) return;
    for (int32_t e = 1; e <= kItems; ++e) {
        auto item = ItemAt(e);
        if (!item || !item->response || item->response->get_State() != 0) continue;
        item->UndoLock(false);
        contrl.Show(table->GetEngineElementTransform(kCostMount),
                    item->response->get_UpgradeConditionList());
        return;
    }
}

void ConcreteSoliderPanel::Init(const TrainItems& items) {
    auto table = RefData();
    if (!table) return;
    const std::string title = button ? button->get_Name().value_or("") : "";
    bool shown = false;
    // Entry i belongs to element i + 1, so entry 0 fills element 1. Entries beyond kItems are
    // dropped.
    for (size_t i = 0; i < items.size() && i < size_t{kItems}; ++i) {
        auto item = ItemAt(static_cast<int32_t>(i) + 1);
        if (!item) continue;
        item->SetTitle(title);
        item->Init(items[i]);
        // Only the first open item is unlocked and priced; the flag keeps later open ones locked.
        // This follows the item's Init, which puts the lock on.
        if (!shown && items[i] && items[i]->get_State() == 0) {
            shown = true;
            item->UndoLock(false);
            contrl.Show(table->GetEngineElementTransform(kCostMount),
                        items[i]->get_UpgradeConditionList());
        }
    }
}

void ConcreteSoliderPanel::UpdateData(const TrainItemPtr& changed) {
    if (!changed) return;
    for (int32_t e = 1; e <= kItems; ++e)
        if (auto item = ItemAt(e);
            item && item->response && item->response->get_Train_id() == changed->get_Train_id())
            item->Init(changed);
    // The changed item may have been the open one, so the next open item is searched afresh, and
    // the generals are ranked again by their present strength.
    showNext();
    SortSoldier(soldierId);
}

// The result is in element order and shares the response objects with the items; it does not copy
// them.
TrainItems ConcreteSoliderPanel::GetNotActive() {
    TrainItems out;
    for (int32_t e = 1; e <= kItems; ++e)
        if (auto item = ItemAt(e); item && item->response && item->response->get_State() == 0)
            out.push_back(item->response);
    return out;
}

void ConcreteSoliderPanel::SortSoldier(int32_t soldierType) {
    std::vector<GeneralPtr> leaders;
    for (const auto& g : GeneralMgr::Instance().GetGenerals())
        if (g && g->get_Soldiers_type() == soldierType) leaders.push_back(g);
    // Strongest first, and equals keep the order GeneralMgr gave: strengths 500, 900, 500 become
    // 900, the first 500, the second 500.
    std::stable_sort(leaders.begin(), leaders.end(), [](const GeneralPtr& a, const GeneralPtr& b) {
        return a->get_General_fighting_capacity_long() > b->get_General_fighting_capacity_long();
    });
    // Cut only after sorting, so the strongest remain.
    if (leaders.size() > size_t{kTopCount}) leaders.resize(kTopCount);
    Ref<ConcreteSoliderPanel> self(this);
    QXRefList::UpdateListPoolUnitRef<QXGeneralCard, GeneralPtr>(
        *this, kGenerals, kIconTemplate, QXLResType::TemplateUIComponent, topItem, leaders,
        QXRefList::SetMethod<QXGeneralCard, GeneralPtr>(
            Token(),
            [](const Ref<QXGeneralCard>& card, const GeneralPtr& g) {
                if (!card) return;
                if (auto t = card->RefData()) {
                    if (t->Exist(10)) Ext::SetVisiable(*t, 10, false);
                    if (t->Exist(9)) Ext::SetVisiable(*t, 9, true);
                }
                card->SetGeneral(g, true);
                card->transform().set_localScale({kIconScale, kIconScale, 1.f});
                Name(*card, "soldier-general-" + std::to_string(g->get_General_id()));
            }),
        Callback<void()>(Token(),
                         [self] {
                             // The layout waits for the list's own callback instead of running
                             // straight after the call, and fetches the table again in case the
                             // panel has gone.
                             if (auto t = self ? self->RefData() : Ref<QXRefData>{})
                                 QXRefLayout::Reposition(*t, kGenerals, false);
                         }),
        false);
}

void ConcreteSoliderPanel::QuikingState(bool on) {
    // Set before the table check, so the lock holds or lifts even when the buttons cannot be
    // drawn.
    isQuiking = on;
    // An answer ends the give-up wait, so it cannot free the buttons of a later request.
    if (!on) CancelInvoke(kReset);
    auto table = RefData();
    if (!table) return;
    for (int32_t id : {kQuick, kTrain})
        Ext::SetButtonState(*table, id,
                            on ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

// Runs when the give-up wait ends without an answer, so that the buttons do not stay blocked.
void ConcreteSoliderPanel::LocalResetButtonState() {
    if (isQuiking) QuikingState(false);
}

void ConcreteSoliderPanel::PointDir(int32_t i) {
    auto table = RefData();
    if (!table || !table->Exist(kPointer)) return;
    // Each step turns the pointer by 36 degrees: 3 gives 108, and 10 steps make a full turn.
    if (auto t = table->GetEngineElementTransform(kPointer))
        t->set_localEulerAngles({0.f, 0.f, static_cast<float>(i) * 36.f});
}

void ConcreteSoliderPanel::OnFunction(int32_t code) {
    switch (code) {
        case 100:
            // The page sets this callback with the first item list it passes on; until then the
            // button does nothing.
            if (ShowAttCallback) InvokeGuarded(ShowAttCallback, button);
            return;
        case 101:
            if (isQuiking || !currentLv) return;
            SendSoldierTrain(kQuickTrain, soldierId, currentLv->Level);
            QuikingState(true);
            // QuikingState(true) leaves a pending wait running, so an earlier one is cancelled
            // here before the new wait starts.
            CancelInvoke(kReset);
            Invoke(kReset, kGiveUpSeconds);
            return;
        case 102:
            if (isQuiking || !currentLv) return;
            // Unlike quick training, a single one sets no lock and starts no wait.
            SendSoldierTrain(kTrainOne, soldierId, currentLv->Level);
            return;
        default:
            return;
    }
}

void ConcreteSoliderPanel::Hide() {
    // Cleared at once, not when the animation ends.
    SetExtraId(0);
    closing_ = true;
    PlayClosing(*this, kPanelClosing, [](ConcreteSoliderPanel& panel) {
        // Init or _OnEable clears the flag when the panel is wanted again, and this late callback
        // must then leave it open.
        if (!panel.closing_) return;
        panel.closing_ = false;
        if (auto table = panel.RefData())
            if (auto mark = table->GetEngineElementTransform(kMark))
                TransformExtension::Default(mark, table->GetEngineElementTransform(kParking), true);
        panel.gameObject().SetActive(false);
    });
}

// ---- the attribute panel

void SoliderAttributePanel::Open(int32_t soldierType) {
    auto table = RefData();
    // The toggles use the soldier type as their element id, so a type without a toggle is ignored.
    if (!table || !table->Exist(soldierType)) return;
    stayOpen(*table);
    if (Ext::GetToggleValue(*table, soldierType)) {
        // Already on: no change event would ask again.
        toggled(soldierType);
        return;
    }
    // Here the toggle's change event does the asking; calling toggled as well would send the
    // request twice.
    Ext::SetToggleValue(*table, soldierType, true, true);
}

void SoliderAttributePanel::toggled(int32_t soldierType) {
    // Runs for a toggle going off as well as on: the old lines are cleared either way, but only
    // the one now on asks for totals.
    ClearPanel();
    auto table = RefData();
    if (table && Ext::GetToggleValue(*table, soldierType))
        SendSoldierTrain(kTotals, soldierType, 0);
}

void SoliderAttributePanel::ClearPanel() {
    // The row references are dropped first, so the next Init cannot reuse rows that are destroyed
    // below.
    labelItems.clear();
    alldescLabelItems.clear();
    auto table = RefData();
    if (!table) return;
    for (int32_t id : {kLines, kDescLines}) {
        auto parent = table->GetEngineElementTransform(id);
        if (!parent) continue;
        // Goes backwards because DestroyImmediate removes a child at once and shifts the later
        // ones down; counting up would skip every second child.
        for (int i = parent->childCount() - 1; i >= 0; --i)
            engine::DestroyImmediate(Ref<engine::Object>(&parent->GetChild(i)->gameObject()));
    }
}

void SoliderAttributePanel::Init(
    const std::shared_ptr<msg::QX8_PlayerSoldiersTrainAttResponse>& a) {
    auto table = RefData();
    if (!a || !table) return;
    stayOpen(*table);
    const std::string* name =
        ConstDict::Instance().GetStringDictValue(kNames, a->get_Soldiers_id());
    // An unknown type id blanks the name instead of leaving the previous one.
    Ext::SetText(*table, kName, name ? *name : "");
    alldescStrList.clear();
    const std::string desc = a->get_All_desc().value_or("");
    // Every line, the only one too.
    if (!desc.empty()) {
        size_t start = 0;
        // For "a\nb" the first pass takes "a" and moves start to 2, the second finds no further
        // break, takes "b" and ends. A trailing break gives one more, empty line.
        while (true) {
            const size_t end = desc.find('\n', start);
            alldescStrList.push_back(
                desc.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    Ref<SoliderAttributePanel> self(this);
    // Serves both lists. It is copied into the callback below, which may run later, so it captures
    // only self and checks it on each use.
    auto bind = [self](int32_t parent, std::vector<Ref<AttributeLabelItem>>& rows,
                       const std::vector<std::string>& texts) {
        auto t = self ? self->RefData() : Ref<QXRefData>{};
        if (!t) return;
        QXRefList::UpdateListRef<AttributeLabelItem, std::string>(
            *t, parent, kLine, rows, texts,
            QXRefList::SetMethod<AttributeLabelItem, std::string>(
                self->Token(), [](const Ref<AttributeLabelItem>& row, const std::string& text) {
                    if (row) row->Init(text, 1);
                }));
        QXRefLayout::Reposition(*t, parent, false);
    };
    // Missing totals are passed as an empty map, so the same path runs with or without them.
    AttributeCtrl::MakeAttributeItem(
        a->get_Total_property() ? *a->get_Total_property() : AttributeMap{},
        Callback<void(const AttributeCtrl::Lines&)>(
            Token(),
            [self, bind](const AttributeCtrl::Lines& lines) {
                if (self) bind(kLines, self->labelItems, lines);
            }),
        kFormat);
    bind(kDescLines, alldescLabelItems, alldescStrList);
}

void SoliderAttributePanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    closing_ = false;
    if (auto table = RefData()) PlayOpening(*table, kPanelOpening, kPanelClosing, true);
}

// Called from both Open and Init, as either can reach the panel while it is closing. Otherwise the
// closing callback would hide it with the new data on it.
void SoliderAttributePanel::stayOpen(IQXRefData& table) {
    if (!closing_) return;
    // Shown again before the closing ended: it stays.
    closing_ = false;
    PlayOpening(table, kPanelOpening, kPanelClosing, true);
}

void SoliderAttributePanel::Hide() {
    closing_ = true;
    PlayClosing(*this, kPanelClosing, [](SoliderAttributePanel& panel) {
        // The flag is gone if stayOpen or _OnEable ran in the meantime, and the panel then stays
        // active.
        if (!panel.closing_) return;
        panel.closing_ = false;
        panel.gameObject().SetActive(false);
    });
}

// ---- a type button

void SoliderIndexItem::Init(const SoldierTypePtr& type) {
    Response = type;
    if (auto table = RefData(); table && type)
        Ext::SetText(*table, kLevel, std::to_string(type->get_Level()));
}

void SoliderIndexItem::OnFunction() {
    // A button whose type has not arrived yet ignores clicks.
    if (Response && callback) InvokeGuarded(callback, *this);
}

// ---- the page

void SoliderView1::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    // quikStep schedules itself under this name, so it has to be registered before the first quick
    // answer.
    RegisterInvokable(kStep, [this] { quikStep(); });
    if (auto table = RefData())
        for (int32_t id : {kHidden1, kHidden2})
            if (table->Exist(id)) Ext::SetVisiable(*table, id, false);
}

void SoliderView1::_OnDisable() { QXRefThriftBehaviour::_OnDisable(); }

void SoliderView1::_OnDestroy() {
    // A step still waiting must not fire on a page that is being destroyed.
    CancelInvoke(kStep);
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

void SoliderView1::ComponentLoadFinish(const std::string&) { SendSoldierTrain(kTypes, 0, 0); }

void SoliderView1::ComponentCachePush(const std::string&) {
    // Both panels are destroyed with the cached page. Clearing the references afterwards makes the
    // next click load a new panel instead of using a dead one.
    for (auto* panel : {static_cast<engine::Component*>(csp.Get()),
                        static_cast<engine::Component*>(soliderAttribute.Get())})
        if (panel) engine::Destroy(Ref<engine::Object>(&panel->gameObject()));
    csp = {};
    soliderAttribute = {};
}

Ref<SoliderIndexItem> SoliderView1::TypeAt(int32_t soldiersId) {
    auto table = RefData();
    return table ? ComponentAt<SoliderIndexItem>(*table, soldiersId) : Ref<SoliderIndexItem>{};
}

// The callbacks are set only with the full type list; later answers just refresh the types. A type
// without a button on the page is skipped.
void SoliderView1::initTypes(bool setCallbacks) {
    const auto data = QXThriftData();
    if (!data || !data->get_TypeListResponse()) return;
    Ref<SoliderView1> self(this);
    for (const auto& type : *data->get_TypeListResponse()) {
        if (!type) continue;
        auto item = TypeAt(type->get_Soldiers_id());
        if (!item) continue;
        if (setCallbacks)
            item->callback =
                Callback<void(SoliderIndexItem&)>(Token(), [self](SoliderIndexItem& i) {
                    if (self) self->ItemClick(i);
                });
        item->Init(type);
        Name(*item, "soldier-type-" + std::to_string(type->get_Soldiers_id()));
    }
}

void SoliderView1::_OnInit() {
    // Held by value, so the response stays alive while the calls below run.
    const auto data = QXThriftData();
    if (!data) return;
    switch (data->get_RespType()) {
        case kTypes:
            initTypes(true);
            return;
        case kItems:
            // Items may arrive after the panel was destroyed; they are then dropped.
            if (!data->get_ListResponse() || !csp) return;
            csp->Init(*data->get_ListResponse());
            // Needed once for each panel. A panel loaded again after caching starts without it and
            // gets it here.
            if (!csp->ShowAttCallback) {
                Ref<SoliderView1> self(this);
                csp->ShowAttCallback =
                    Callback<void(const SoldierTypePtr&)>(Token(), [self](const SoldierTypePtr& t) {
                        if (self) self->ShowAttCallback(t);
                    });
            }
            return;
        case kTrained:
            if (data->get_TrainResponse() && csp) csp->UpdateData(data->get_TrainResponse());
            if (data->get_TypeListResponse()) {
                // The buttons take the new types first, because the repeated click reads its level
                // from the button's Response.
                initTypes(false);
                if (currentClick) ItemClick(*currentClick);
            }
            return;
        case kTotals:
            if (data->get_AttResponse() && soliderAttribute) {
                soliderAttribute->gameObject().SetActive(true);
                soliderAttribute->Init(data->get_AttResponse());
            }
            return;
        case kQuick: {
            initTypes(false);
            // No list means nothing to replay, so the panel's lock is released right away.
            if (!data->get_ListResponse()) {
                isQuik = false;
                if (csp) csp->QuikingState(false);
                return;
            }
            isQuik = true;
            if (!csp) return;
            // Open items are swapped for their answered versions, which move to the end. With 4, 5
            // and 6 open and an answer for 4 and 5, the list becomes 6, 4, 5, where 6 still has
            // its old data. Answered items that were not open are skipped.
            auto list = csp->GetNotActive();
            for (const auto& entry : *data->get_ListResponse()) {
                if (!entry) continue;
                auto it = std::find_if(list.begin(), list.end(), [&](const TrainItemPtr& p) {
                    return p && p->get_Train_id() == entry->get_Train_id();
                });
                if (it == list.end()) continue;
                list.erase(it);
                list.push_back(entry);
            }
            QuikSolider(std::move(list));
            return;
        }
        default:
            return;
    }
}

void SoliderView1::QuikSolider(TrainItems list) {
    // Drops a step left from an earlier run; otherwise two chains of steps would work through the
    // same list.
    CancelInvoke(kStep);
    quikList = std::move(list);
    quikNext = 0;
    quikStep();
}

void SoliderView1::endQuik() {
    isQuik = false;
    quikList.clear();
    quikNext = 0;
    // Opens the chosen type again, so the panel shows the level the training ended on.
    if (currentClick) ItemClick(*currentClick);
}

void SoliderView1::quikStep() {
    // Caching the screen destroys the panel between steps: every step looks again.
    if (!csp) {
        endQuik();
        return;
    }
    if (quikNext < quikList.size()) {
        // The index moves on with each step. Three items are drawn at 0, 1 and 2 intervals of
        // kStepSeconds, and the run ends at the third.
        csp->UpdateData(quikList[quikNext++]);
        Invoke(kStep, kStepSeconds);
        return;
    }
    // Must come before endQuik: its repeated click selects a level in the panel, which is refused
    // while isQuiking is set.
    csp->QuikingState(false);
    endQuik();
}

void SoliderView1::ItemClick(SoliderIndexItem& item) {
    Ref<SoliderIndexItem> clicked(&item);
    // Shared by the direct and the loaded path. It checks the button again because loading takes
    // time, and it sets the level before Init, which depends on it.
    auto open = [clicked](SoliderView1& page) {
        if (!page.csp || !clicked || !clicked->Response) return;
        page.csp->CurrentSoliderLv = clicked->Response->get_Level();
        page.csp->Init(clicked->Response);
        page.currentClick = clicked;
    };
    if (csp) {
        // Activated before Init, so the button reset in _OnEable comes first and does not
        // overwrite the states of the selected level.
        csp->gameObject().SetActive(true);
        open(*this);
        return;
    }
    Ref<SoliderView1> self(this);
    LoadPageDialog<ConcreteSoliderPanel>(*this, kPanelMount, ConcreteSoliderPanel::Template,
                                         panelLoading_,
                                         [self, open](const Ref<ConcreteSoliderPanel>& panel) {
                                             if (!self || !panel) return;
                                             // Stored first, since the opening step reads the
                                             // panel from the page.
                                             self->csp = panel;
                                             open(*self);
                                         });
}

void SoliderView1::ShowAttCallback(const SoldierTypePtr& type) {
    if (!type) return;
    const int32_t id = type->get_Soldiers_id();
    if (soliderAttribute) {
        // Activated before Open, which sets the toggle and thereby starts the request.
        soliderAttribute->gameObject().SetActive(true);
        soliderAttribute->Open(id);
        return;
    }
    // Only the id goes into the load callback, so the type object need not outlive the loading.
    Ref<SoliderView1> self(this);
    LoadPageDialog<SoliderAttributePanel>(*this, kAttMount, SoliderAttributePanel::Template,
                                          attLoading_,
                                          [self, id](const Ref<SoliderAttributePanel>& panel) {
                                              if (!self || !panel) return;
                                              self->soliderAttribute = panel;
                                              panel->Open(id);
                                          });
}

// Makes the components and their button handlers known by name. The component and trigger lines
// run on each call, while the messages at the end are bound once.
void RegisterSoliderView() {
    engine::ComponentTypes::RegisterOnce<SoldierItem>("SoldierItem");
    engine::ComponentTypes::RegisterOnce<SoliderLevelItem>("SoliderLevelItem");
    engine::ComponentTypes::RegisterOnce<ConcreteSoliderPanel>("ConcreteSoliderPanel");
    engine::ComponentTypes::RegisterOnce<SoliderAttributePanel>("SoliderAttributePanel");
    engine::ComponentTypes::RegisterOnce<SoliderIndexItem>("SoliderIndexItem");
    engine::ComponentTypes::RegisterOnce<SoliderView1>("SoliderView1");
    using D = QXTriggerDelegate;
    D::Register<SoliderLevelItem>("OnFunction", &SoliderLevelItem::OnFunction);
    D::Register<SoliderIndexItem>("OnFunction", &SoliderIndexItem::OnFunction);
    D::Register<ConcreteSoliderPanel>("OnFunction", &ConcreteSoliderPanel::OnFunction);
    D::Register<ConcreteSoliderPanel>("Hide", &ConcreteSoliderPanel::Hide);
    D::Register<SoliderAttributePanel>("Hide", &SoliderAttributePanel::Hide);
    D::Register<SoliderAttributePanel>("OnFootmanToggle", &SoliderAttributePanel::OnFootmanToggle);
    D::Register<SoliderAttributePanel>("OnGunmanToggle", &SoliderAttributePanel::OnGunmanToggle);
    D::Register<SoliderAttributePanel>("OnCavalryToggle", &SoliderAttributePanel::OnCavalryToggle);
    D::Register<SoliderAttributePanel>("OnArcherToggle", &SoliderAttributePanel::OnArcherToggle);
    D::Register<SoliderAttributePanel>("OnCrossbowManToggle",
                                       &SoliderAttributePanel::OnCrossbowManToggle);
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<SoliderView1, const std::string&>(
        "ComponentLoadFinish", &SoliderView1::ComponentLoadFinish);
    engine::Messages::Register<SoliderView1, const std::string&>("ComponentCachePush",
                                                                 &SoliderView1::ComponentCachePush);
}

}  // namespace qx::features::gear
