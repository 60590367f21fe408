/*
 * Runs the main-city HUD: it builds the function buttons from FunctionManager's records, follows
 * server events that add, change or remove them, and places, hides and animates them. Views are
 * indexed twice, by type in funcDict_ and by function id in funcs_, and a change to one usually
 * needs the other. Help buttons have fields of their own as well, because they move between the
 * HUD and the world map's city component. _OnAwake builds the buttons, _OnStart starts the
 * repeating checks and timed requests, and _OnDestroy takes back the registrations.
 */
#include "shell/mainui/QXMainUI.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <string>

#include "app/AppSeams.h"
#include "data/ConstDict.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameCache.h"
#include "network/GameEventConst.h"
#include "requests/RequestFactory.h"
#include "shell/mainui/MainUIChat.h"
#include "shell/tutorial/GuideManager.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Layout.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::shell::mainui {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using functions::FunctionManager;
using X = QXRefDataExtension;

namespace {

// DissociateButtonCheck dereferences HelpField's result for these ids without a test, so an id
// added here needs a case in HelpField too.
constexpr int32_t kHelpFunctions[] = {QXMainUI::AIDBUILDBUTTONID, QXMainUI::DESTROYDISASTERBUTTONID,
                                      QXMainUI::EXTERMINATEBUTTON, QXMainUI::BARBCUE};

bool IsHelpFunction(int32_t id) {
    return std::find(std::begin(kHelpFunctions), std::end(kHelpFunctions), id) !=
           std::end(kHelpFunctions);
}

bool Live(const Ref<QXMainMenuItem>& b) { return static_cast<bool>(b); }

// The button of a child: on the child itself, else below it.
Ref<QXMainMenuItem> ItemOf(const Transform& t) {
    if (auto own = t.gameObject().GetComponent<QXMainMenuItem>()) return own;
    return t.gameObject().GetComponentInChildren<QXMainMenuItem>(true);
}

// A null input yields T's default (0, false or a null pointer), so the event handlers need no test
// of their own for it.
template <class T>
T Param(const InputPtr& input, size_t index) {
    return input ? input->GetParam<T>(index) : T{};
}

// The element table of the new-tag badge of a button (none without one).
Ref<IQXRefData> BadgeTable(const Transform& button) {
    auto trigger = button.gameObject().GetComponentInChildren<QXUIEventTrigger>(true);
    auto tag = trigger ? trigger->GetQXNewTagView() : nullptr;
    return tag ? tag->RefData() : nullptr;
}

void ShowBadgeEffect(const Transform& button, bool show) {
    if (auto table = BadgeTable(button)) X::SetVisiable(*table, QXNewTagView::kDelayed, show);
}

void ResetLocal(Transform& t) {
    t.set_localPosition(Vector3::zero());
    t.set_localRotation(engine::Quaternion::identity());
    t.set_localScale(Vector3::one());
}

// Active buttons below a transform, in hierarchy order.
std::vector<Ref<QXMainMenuItem>> ActiveItemsBelow(const Transform& root) {
    std::vector<Ref<QXMainMenuItem>> out;
    for (auto& item : root.gameObject().GetComponentsInChildren<QXMainMenuItem>(false))
        if (item && item->gameObject().activeInHierarchy()) out.push_back(item);
    return out;
}

}  // namespace

// ---- creation and tear-down

GameEventHandler QXMainUI::Handler(OutPtr (QXMainUI::*member)(const InputPtr&)) {
    return GameEventHandler(
        Token(), [this, member](const InputPtr& in) { return (this->*member)(in); },
        static_cast<const void*>(this));
}

void QXMainUI::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // ButtonsAdjust looks these up by type, and a type without an entry is left alone. They are
    // set before Init, so they are in place when the first layout runs.
    callBackDict_[kTopRight] = [this](int8_t t, ButtonList& l) { RightTopButtons(t, l); };
    callBackDict_[kTopRightSecond] = [this](int8_t t, ButtonList& l) { RightTopButtons(t, l); };
    tutorial::GuideManager::Instance().RegistCtrl(this);
    if (auto table = RefData()) {
        auto hook = [&](int element, std::function<void()> run) {
            if (auto t = table->GetEngineElement<widgets::Table>(element))
                t->onReposition.Add(std::move(run));
        };
        hook(kButtonBase + kTopRight, [this] { ButtonsAdjust(kTopRight); });
        hook(kButtonBase + kTopRightSecond, [this] { ButtonsAdjust(kTopRightSecond); });
        hook(kMoreTable, [this] { OnMoreTableRepositioned(); });
    }
    // Comes after the table hooks, because CreateButton lays its table out at once and that first
    // layout should already reach them.
    Init();
    auto& events = GameEventManager::Instance();
    events.Register(GameEventConst::MAINUI_CUSTOM_ANIMATION, Handler(&QXMainUI::OnCustomAnimation));
    events.Register(GameEventConst::ON_OFF_TRACE_PANEL, Handler(&QXMainUI::OnTracePanel));
    if (auto chat = app::Seam<IMainUIChat>("The main-city chat")) chat->InitChannelData();
}

void QXMainUI::Init() {
    CreateButtons();
    // Until a map screen names its kind, the return button goes where the default kind's goes:
    // its bare row opens nothing.
    if (auto button = GetFunc(kReturnFunction)) button->UpdateData(ReturnFunction(mapType_));
    // Starts FinalCheck's waiting time afresh; until runTime_ has reached dealyTime_ the more
    // button is not placed.
    canCheck_ = false;
    runTime_ = 0;
    // Keeps a second Init from starting a second repeating timer beside the first.
    if (!helpRowTimer_) {
        helpRowTimer_ = QXTickHelper::Repeat(
            QXTickHelper::Action(Token(), [this] { HelpButtonAdjustPosition(); }), kHelpRowDelay,
            kHelpRowInterval, this);
    }
}

void QXMainUI::_OnStart() {
    QXRefBehaviour::_OnStart();
    checkTimer_ = QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                                            [this] {
                                                                // Missing buttons are added before FinalCheck, so
                                                                // the duplicate checks of the same tick already see
                                                                // them.
                                                                CreateCompleteVerify();
                                                                FinalCheck();
                                                            }),
                                       0.0f, kCheckInterval, this);
    for (int counter : kEffectCounters) ListenUpperLimit(counter, kCounterAnchor);
    StartMiniChat();
    StartStateRequests();
    ShowWelfare();
}

void QXMainUI::CreateTracePanel() {
    auto table = RefData();
    auto parent = table ? table->GetEngineElementTransform(kTraceParent) : nullptr;
    if (!parent) return;
    Ref<QXMainUI> self(this);
    try {
        // The panel is handed over in a callback, so the HUD and the parent are tested again
        // there. A panel that arrives when either is gone is destroyed, since nothing would own
        // it.
        QXLoader::Load<GameObject>(
            kTracePanelTemplate, QXLResType::TemplateUIComponent, Vector3::zero(),
            engine::Quaternion::identity(), parent.Get(),
            QXLoader::OnLoaded<GameObject>(Token(),
                                           [self, parent](Ref<GameObject> go, bool error) {
                                               if (!go || error) return;
                                               if (!self || !parent) {
                                                   engine::Destroy(go);
                                                   return;
                                               }
                                               go->transform().SetParent(parent.Get(), false);
                                               ResetLocal(go->transform());
                                           }),
            {}, QXLoader::DefaultPrority);
    } catch (const std::exception& e) {
        // A load that throws is logged and the HUD carries on without the trace panel.
        XLogger::LogException(e);
    }
}

void QXMainUI::_OnDestroy() {
    tutorial::GuideManager::Instance().UnregistCtrl(this);
    auto& events = GameEventManager::Instance();
    events.UnAllRegister(GameEventConst::MAINUI_CUSTOM_ANIMATION);
    events.UnAllRegister(GameEventConst::ON_OFF_TRACE_PANEL);
    callBackDict_.clear();
    if (auto chat = app::Seam<IMainUIChat>("The main-city chat")) chat->ClearMiniChat();
    QXRefBehaviour::_OnDestroy();
}

void QXMainUI::StartMiniChat() {
    auto table = RefData();
    auto host = table ? table->GetEngineElementTransform(kMiniChat) : nullptr;
    // The chat box is the host's first child, so a host without children cannot carry the mini
    // chat.
    if (!host || host->childCount() < 1) return;
    if (auto chat = app::Seam<IMainUIChat>("The main-city chat"))
        chat->CreateMiniChat(host, host->GetChild(0));
}

// ---- attribute change effects

void QXMainUI::ListenUpperLimit(int counter, int anchor) {
    auto table = RefData();
    if (!table) return;
    auto item = table->GetEngineElement<QXPlayerAttributeItem>(counter, true);
    if (!item) return;
    Ref<QXMainUI> self(this);
    // Set before the effect is looked for. If no effect can be cloned below, a change still calls
    // ValueChange, which finds nothing in mapping_ and returns.
    item->OnChange = [self, counter](QXPlayerAttributeItem&) {
        if (self) self->ValueChange(counter);
    };
    auto effect = table->GetEngineElement<nTweenGroup>(kChangeEffect, true);
    auto counterTable = item->RefData();
    auto parent = counterTable ? counterTable->GetEngineElementTransform(anchor) : nullptr;
    // A group on the HUD's own object would clone the whole HUD.
    if (!effect || !parent || &effect->gameObject() == &gameObject()) return;
    // The counter gets its own copy under its anchor, so two counters that change together do not
    // restart one shared animation.
    auto clone = SceneObjectExtension::InstantiateChild(Ref<GameObject>(&parent->gameObject()),
                                                        Ref<GameObject>(&effect->gameObject()));
    if (!clone) return;
    // Creates an empty slot on first use. On a repeated call the earlier clone is destroyed first,
    // so a counter never piles up effects. The slot stays null if the clone has no nTweenGroup,
    // which ValueChange tests for.
    auto& slot = mapping_[counter];
    if (slot) engine::DestroyImmediate(Ref<engine::Object>(&slot->gameObject()));
    slot = clone->GetComponent<nTweenGroup>();
}

void QXMainUI::ValueChange(int counter) {
    auto it = mapping_.find(counter);
    if (it == mapping_.end() || !it->second) return;
    nTweenGroup::StartAnimation(it->second, false, true, nullptr);
}

Ref<nTweenGroup> QXMainUI::ChangeEffect(int counter) const {
    auto it = mapping_.find(counter);
    return it == mapping_.end() ? Ref<nTweenGroup>() : it->second;
}

// ---- table buttons

void QXMainUI::CreateButtons() {
    auto& functions = FunctionManager::Instance();
    for (int8_t type : {99, 98, 20, 21, 22, 23, 24})
        CreateButton(type, functions.getFunctions(type));
}

// Builds or refills one group of buttons. The parent element and the template come from the first
// record and serve the whole list, so records passed together must belong together. An empty list
// or a null first record changes nothing, which means an empty list does not clear a group.
void QXMainUI::CreateButton(int8_t type, const std::vector<FunctionItemPtr>& given) {
    if (given.empty() || !given[0]) return;
    auto table = RefData();
    if (!table) return;
    // Sorting below works on a copy, because the caller's list is const and keeps its own order.
    std::vector<FunctionItemPtr> items = given;
    const int parent = items[0]->get_Type() + kButtonBase;
    if (auto layout = table->GetEngineElement<widgets::Table>(parent)) {
        if (parent == kMoreTable) {
            // The more table gets its order from the list itself, lowest priority first. The sort
            // is stable, so records of equal priority stay in the order given.
            std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
                return a->get_Priority() < b->get_Priority();
            });
        } else {
            // The other tables sort their children themselves, comparing function ids with the
            // greater one first. The ids are read from the buttons at layout time, so a button
            // whose record was swapped is sorted by the new one.
            layout->sorting = widgets::LayoutSorting::Custom;
            layout->onCustomSort = [](const Transform& a, const Transform& b) {
                auto x = ItemOf(a);
                auto y = ItemOf(b);
                if (!x || !y || !x->QXThriftData() || !y->QXThriftData()) return false;
                return x->QXThriftData()->get_Id() > y->QXThriftData()->get_Id();
            };
        }
    }
    const int32_t templ =
        items[0]->get_TemplateId() != 0 ? items[0]->get_TemplateId() : kDefaultTemplate;
    auto& views = funcDict_[type];
    QXRefList::SetMethod<QXMainMenuItem, FunctionItemPtr> bind =
        [this](Ref<QXMainMenuItem> view, const FunctionItemPtr& record) { BindView(view, record); };
    QXRefList::UpdateListRef<QXMainMenuItem, FunctionItemPtr>(*table, parent, templ, views, items,
                                                              bind);
    RepositionNow(parent);
}

void QXMainUI::BindView(Ref<QXMainMenuItem> view, const FunctionItemPtr& record) {
    if (!view || !record) return;
    // Named after the function, so a path or the screen dump finds it.
    view->gameObject().set_name("Function" + std::to_string(record->get_Id()));
    view->SetQXThriftData(record);
    if (view == multipleBuildHintButton_) MultipleBuildHintButton();
    const int32_t id = record->get_Id();
    // Help buttons also go into their own field, so ButtonAdjust can move them as a set. The field
    // takes the view bound last, and the badge is set again because the view may be new.
    if (auto* field = HelpField(id)) {
        *field = view;
        if (auto trigger = view->Trigger())
            trigger->OnTagNew(1, NewTagInfo{kHelpBadge, {}, {}, {}});
    }
    // Does nothing when the id is already there, so GetFunc goes on returning the first view until
    // RemoveFunctionButton or DissociateButtonCheck erases the entry.
    funcs_.try_emplace(id, view);
}

// Returns the address of the field rather than its button, so callers can read it and also put
// another button in. Null means the id is no help function.
Ref<QXMainMenuItem>* QXMainUI::HelpField(int32_t functionId) {
    switch (functionId) {
        case AIDBUILDBUTTONID:
            return &aidBuildButton_;
        case DESTROYDISASTERBUTTONID:
            return &destroyDisasterButton_;
        case EXTERMINATEBUTTON:
            return &_exterminateButton;
        case BARBCUE:
            return &barbecue_;
        default:
            return nullptr;
    }
}

Ref<QXMainMenuItem> QXMainUI::HelpButton(int32_t functionId) const {
    // The casts let this const getter share HelpField's switch; nothing is written through them.
    return const_cast<QXMainUI*>(this)->HelpField(functionId)
               ? *const_cast<QXMainUI*>(this)->HelpField(functionId)
               : Ref<QXMainMenuItem>();
}

Ref<QXMainMenuItem> QXMainUI::GetFunc(int32_t id) const {
    auto it = funcs_.find(id);
    return it == funcs_.end() ? Ref<QXMainMenuItem>() : it->second;
}

// ---- server operation buttons

OutPtr QXMainUI::UpdateOperations(const InputPtr& input) {
    auto groups = Param<std::shared_ptr<functions::OprationGroups>>(input, 0);
    if (groups) UpdateOperations(*groups);
    return nullptr;
}

void QXMainUI::UpdateOperations(const functions::OprationGroups& groups) {
    for (const auto& [type, list] : groups) CreateButton(type, list);
}

OutPtr QXMainUI::AddFunctionButton(const InputPtr& input) {
    AddFunctionButton(Param<FunctionItemPtr>(input, 0));
    return nullptr;
}

// Returns true when an existing help button took the new record, which tells AddFunctionButton not
// to create a second view. Another type, an unknown id or a field whose button is gone gives
// false.
bool QXMainUI::HelpButtonDataOverride(const FunctionItemPtr& record) {
    if (record->get_Type() != kHelp) return false;
    auto* field = HelpField(record->get_Id());
    if (!field || !Live(*field)) return false;
    (*field)->SetQXThriftData(record);
    return true;
}

// Adds one button without rebuilding its group. A help button that still exists just takes the
// record. Otherwise a new view is created, entered in both indexes, put in order and marked for
// layout; the help and per-type adjustments come last because they look the view up in those
// places.
void QXMainUI::AddFunctionButton(const FunctionItemPtr& record) {
    if (!record) return;
    const int8_t type = record->get_Type();
    auto& list = funcDict_[type];
    if (HelpButtonDataOverride(record)) return;
    auto table = RefData();
    if (!table) return;
    const int parent = type + kButtonBase;
    const int32_t templ =
        record->get_TemplateId() != 0 ? record->get_TemplateId() : kDefaultTemplate;
    auto view = X::Instantiate<QXMainMenuItem>(*table, parent, templ);
    if (!view) return;
    view->gameObject().SetActive(true);
    view->gameObject().set_name("Function" + std::to_string(record->get_Id()));
    view->SetQXThriftData(record);
    list.push_back(view);
    // The hint button is told by its type and template, not by its id. It is remembered so that a
    // change of map kind can show or hide it.
    if (type == kMultiBuild && record->get_TemplateId() == kHintTemplate) {
        multipleBuildHintButton_ = view;
        MultipleBuildHintButton();
        if (auto trigger = view->Trigger())
            trigger->OnTagNew(1, NewTagInfo{kHintBadge, {}, {}, {}});
    }
    funcs_.try_emplace(record->get_Id(), view);
    if (type != kMoreGroup) {
        // Dead references have to leave before the sort, because the comparison dereferences the
        // views.
        std::erase_if(list, [](const auto& v) { return !v; });
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return a->QXThriftData()->get_Id() < b->QXThriftData()->get_Id();
        });
        // Makes the hierarchy follow the sorted list: buttons with ids 12, 15 and 18 get sibling
        // indexes 0, 1 and 2.
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->transform().SetSiblingIndex(static_cast<int>(i));
    } else if (X::GetVisiable(*table, kMoreButton) && MoreButtonClose()) {
        // While the more group is folded, a new button starts transparent so that it does not show
        // up in a closed group. CheckMoreButton also takes an alpha of 0 as the end of the visible
        // buttons.
        if (auto widget = view->gameObject().GetComponent<widgets::Widget>()) widget->set_alpha(0);
    }
    MarkReposition(parent);
    if (type == kHelp) {
        if (auto* field = HelpField(record->get_Id())) {
            *field = view;
            if (auto trigger = view->Trigger())
                trigger->OnTagNew(1, NewTagInfo{kHelpBadge, {}, {}, {}});
        }
        // The new view was created under the HUD's own element. This moves the help buttons to
        // where the current map kind keeps them, which on the world map is the city component.
        ButtonAdjust(0);
    }
    ButtonsAdjust(type);
}

OutPtr QXMainUI::RemoveFunctionButton(const InputPtr& input) {
    RemoveFunctionButton(Param<FunctionItemPtr>(input, 0));
    return nullptr;
}

void QXMainUI::RemoveFunctionButton(const FunctionItemPtr& record) {
    if (!record) return;
    // Erased before the typed list is searched, so GetFunc stops returning the id even when no
    // matching view is found there.
    funcs_.erase(record->get_Id());
    auto found = funcDict_.find(record->get_Type());
    if (found == funcDict_.end()) return;
    auto& list = found->second;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& v) {
        return v && v->QXThriftData() && v->QXThriftData()->get_Id() == record->get_Id();
    });
    if (it == list.end()) return;
    // Keeps hold of the view after it leaves the list, because its record's type is still read and
    // its object destroyed below.
    auto view = *it;
    list.erase(it);
    int8_t t = view->QXThriftData()->get_Type();
    // For a help button the multi-build group is laid out and adjusted in place of its own type.
    if (t == kHelp) t = kMultiBuild;
    engine::DestroyImmediate(Ref<engine::Object>(&view->gameObject()));
    MarkReposition(t + kButtonBase);
    ButtonsAdjust(t);
    // Mode 1 also shows the barbecue button again, which DissociateButtonCheck hides when the help
    // column is full; a removal may have made room for it.
    ButtonAdjust(1);
}

OutPtr QXMainUI::UpdateFunctionButton(const InputPtr& input) {
    UpdateFunctionButton(Param<FunctionItemPtr>(input, 0));
    return nullptr;
}

// Swaps the record in the first view with the same id and leaves position and order alone. An
// unknown type or id is ignored, and no button is created for it.
void QXMainUI::UpdateFunctionButton(const FunctionItemPtr& record) {
    if (!record) return;
    auto found = funcDict_.find(record->get_Type());
    if (found == funcDict_.end()) return;
    for (auto& view : found->second)
        if (view && view->QXThriftData() && view->QXThriftData()->get_Id() == record->get_Id()) {
            view->SetQXThriftData(record);
            return;
        }
}

void QXMainUI::CreateCompleteVerify() {
    auto missing = FunctionManager::Instance().GetMissingData();
    if (!missing) return;
    // Drops the entries whose id and type are both on the HUD already. Null entries go as well,
    // which lets the loop below dereference what is left.
    std::erase_if(*missing, [this](const auto& entry) {
        if (!entry) return true;
        for (const auto& [type, list] : funcDict_)
            for (const auto& view : list)
                if (view && view->QXThriftData() &&
                    view->QXThriftData()->get_Id() == entry->get_Id() &&
                    view->QXThriftData()->get_Type() == entry->get_Type())
                    return true;
        return false;
    });
    for (const auto& entry : *missing) AddFunctionButton(FunctionManager::translate(*entry));
}

// ---- help buttons

void QXMainUI::MultipleBuildHintButton() {
    if (multipleBuildHintButton_)
        multipleBuildHintButton_->gameObject().SetActive(mapType_ == QXMapType::Single);
}

bool QXMainUI::CityComponentActive() const {
    return _multipleCityComponent2 && _multipleCityComponent2->gameObject().activeInHierarchy();
}

void QXMainUI::HelpButtonAdjust(Ref<QXMainMenuItem> button) {
    if (!button || !button->QXThriftData()) return;
    // On the world map the button moves under the city component. While that component is missing
    // or inactive the button stays where it is, and HelpButtonAdjustPosition collects it on a
    // later run of its timer.
    if (mapType_ == QXMapType::World) {
        // The world map's city component holds them.
        if (!CityComponentActive()) return;
        auto city = _multipleCityComponent2->RefData();
        auto parent = city ? city->GetEngineElementTransform(kCityHelpParent) : nullptr;
        if (!parent) return;
        button->transform().SetParent(parent.Get(), false);
        ResetLocal(button->transform());
        return;
    }
    auto table = RefData();
    if (!table) return;
    auto parent =
        table->GetEngineElementTransform(button->QXThriftData()->get_Type() + kButtonBase);
    if (!parent) return;
    auto layout = parent->gameObject().GetComponentInChildren<widgets::Table>(true);
    if (!layout) return;
    auto& t = button->transform();
    t.SetParent(&layout->transform(), false);
    ResetLocal(t);
    // Going first each time reverses the order of the calls: ButtonAdjust moves aid, disaster,
    // exterminate and barbecue in turn, so barbecue ends up at the head of the table and aid
    // behind the other three.
    t.SetAsFirstSibling();
    layout->Reposition();
}

void QXMainUI::HelpButtonAdjustPosition() {
    auto table = RefData();
    if (!table || !table->Exist(kWorldHelpMarker) || !CityComponentActive()) return;
    auto city = _multipleCityComponent2->RefData();
    auto anchor = city ? city->GetEngineElementTransform(kCityHelpAnchor) : nullptr;
    if (!anchor) return;
    auto row = anchor->parent();
    for (auto* b : {&aidBuildButton_, &destroyDisasterButton_, &_exterminateButton, &barbecue_}) {
        // A button that is already in the row is left alone, so the timer does not reset its local
        // values on each run.
        if (!*b || (*b)->transform().parent() == row) continue;
        (*b)->transform().SetParent(row.Get(), false);
        ResetLocal((*b)->transform());
    }
    const Vector3 at = anchor->localPosition();
    // An active anchor takes the first place itself. With the anchor at x 0 and active, the
    // buttons lie 1, 2 and 3 spacings to the left; with it inactive they start at 0.
    const float first = anchor->gameObject().activeSelf() ? 1.f : 0.f;
    float i = 0;
    for (auto& item :
         _multipleCityComponent2->gameObject().GetComponentsInChildren<QXMainMenuItem>(true)) {
        item->transform().set_localPosition(
            {at.x - (first + i) * static_cast<float>(kWorldHelpSpacing), at.y, 0});
        ++i;
    }
}

void QXMainUI::ButtonAdjust(int mode) {
    for (auto* b : {&aidBuildButton_, &destroyDisasterButton_, &_exterminateButton, &barbecue_})
        HelpButtonAdjust(*b);
    if (mode == 1 && barbecue_) {
        barbecue_->gameObject().SetActive(true);
        RepositionNow(kButtonBase + kMultiBuild);
    }
}

// ---- return button and top-right offsets

OutPtr QXMainUI::ChangeReturnIcon(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    const auto& p = input->param[0];
    // The event may carry the enum or a plain int32_t. The pointer form of any_cast returns null
    // for a wrong type instead of throwing, so both can be tried and anything else is ignored.
    if (const auto* t = std::any_cast<QXMapType>(&p))
        ChangeReturnIcon(*t);
    else if (const auto* i = std::any_cast<int32_t>(&p))
        ChangeReturnIcon(static_cast<QXMapType>(*i));
    return nullptr;
}

int32_t QXMainUI::ReturnFunction(QXMapType type) {
    switch (type) {
        case QXMapType::Multiple:
            return FunctionManager::NoReturn;
        case QXMapType::Single:
            return FunctionManager::DungeonCity;
        case QXMapType::World:
            return FunctionManager::ConquestMap;
        default:
            // 0 marks a map kind without a return function; ChangeReturnIcon tests for it and then
            // leaves the button as it was.
            return 0;
    }
}

void QXMainUI::ChangeReturnIcon(QXMapType type) {
    // Stored first, because MultipleBuildHintButton and ButtonAdjust read mapType_ and would
    // otherwise place things for the previous map.
    mapType_ = type;
    const int32_t back = ReturnFunction(type);
    MultipleBuildHintButton();
    ButtonAdjust(0);
    // Other map kinds have no return function: the button keeps what it opens.
    if (auto button = GetFunc(kReturnFunction); button && back != 0) {
        // Remembered once, so that FinalCheck can clear this button's badge while the single map
        // is up.
        if (!bigButtonRedDot_) bigButtonRedDot_ = Ref<Transform>(&button->transform());
        button->UpdateData(back);
    }
    for (int e : {kButtonBase + kTopRight, kMoreTable, kButtonBase + 27, kButtonBase + kMultiBuild,
                  kButtonBase + kTopRightSecond})
        RepositionNow(e);
}

void QXMainUI::ButtonsAdjust(int8_t type) {
    auto list = funcDict_.find(type);
    if (list == funcDict_.end() || list->second.empty()) return;
    auto hook = callBackDict_.find(type);
    if (hook != callBackDict_.end() && hook->second) hook->second(type, list->second);
}

void QXMainUI::RightTopButtons(int8_t type, ButtonList& list) {
    auto table = RefData();
    if (!table) return;
    auto parent = table->GetEngineElementTransform(type + kButtonBase);
    if (!parent) return;
    // One child with kOffsetFunction changes the whole group: the buttons of the list then get -1,
    // otherwise 1. It is worked out again on each call, since that child can come and go.
    bool hasOffsetButton = false;
    for (int i = 0; i < parent->childCount(); ++i) {
        auto item = parent->GetChild(i)->gameObject().GetComponent<QXMainMenuItem>();
        if (item && item->QXThriftData() && item->QXThriftData()->get_Id() == kOffsetFunction)
            hasOffsetButton = true;
    }
    for (auto& button : list)
        if (button) button->IgonreItemOffsetPoint(hasOffsetButton ? -1 : 1);
}

// ---- periodic checks

void QXMainUI::FinalCheck() {
    if (mapType_ == QXMapType::Single && bigButtonRedDot_)
        if (auto trigger =
                bigButtonRedDot_->gameObject().GetComponentInChildren<QXUIEventTrigger>())
            trigger->OnTagNew(0);
    // The more button collects the badges of the buttons folded behind it, so it is refreshed
    // while the group is not open. ToggleMoreGroup clears the badge when the group is opened or
    // folded.
    if (!MoreButtonIsOpen()) CheckMoreButtonRedDot();
    if (!canCheck_) {
        runTime_ += engine::Time::deltaTime();
        if (dealyTime_ <= runTime_) {
            canCheck_ = true;
        } else {
            // The duplicate checks already run during the wait; just the placing of the more
            // button is held back.
            ButtonUniquenessCheck();
            DissociateButtonCheck();
            return;
        }
    }
    CheckMoreButton(kMoreGroup);
    ButtonUniquenessCheck();
    DissociateButtonCheck();
}

void QXMainUI::ButtonUniquenessCheck() {
    auto elements = ConstDict::Instance().GetI32List(kUniqueElements);
    auto table = RefData();
    if (!elements || elements->empty() || !table) return;
    for (int32_t e : *elements) {
        auto root = table->GetEngineElementTransform(e);
        if (!root) continue;
        auto views = ActiveItemsBelow(*root);
        const size_t n = views.size();
        if (n < 2) continue;
        // Turns the element id back into the button type, the reverse of the sum CreateButton uses
        // for the parent element.
        const auto type = static_cast<int8_t>(e - kButtonBase);
        auto typed = funcDict_.find(type);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 1; j < n; ++j) {
                auto a = views[i]->QXThriftData();
                auto b = views[j]->QXThriftData();
                if (!a || !b || a->get_Id() != b->get_Id() || a->get_Type() != b->get_Type())
                    continue;
                if (typed == funcDict_.end()) continue;
                // Gathers this type's views of the same function. Of three such views the first
                // two are hidden and the last stays. They are hidden, not destroyed, so they
                // remain in funcDict_.
                std::vector<Ref<QXMainMenuItem>> same;
                for (auto& v : typed->second)
                    if (v && v->QXThriftData() && v->QXThriftData()->get_Id() == a->get_Id() &&
                        v->QXThriftData()->get_Type() == a->get_Type())
                        same.push_back(v);
                if (same.empty())
                    views[i]->gameObject().SetActive(false);
                else if (same.size() >= 2)
                    for (size_t k = 0; k + 1 < same.size(); ++k)
                        same[k]->gameObject().SetActive(false);
            }
        RepositionNow(e);
    }
}

void QXMainUI::DissociateButtonCheck() {
    auto table = RefData();
    if (!table) return;
    auto column = table->GetEngineElementTransform(kHelpTable);
    if (!column) return;
    auto views = ActiveItemsBelow(*column);
    const size_t limit = mapType_ == QXMapType::World ? 3 : 4;
    // Barbecue gives way when the help column is full: from 3 active buttons on the world map and
    // from 4 elsewhere. ButtonAdjust with mode 1 brings it back.
    if (barbecue_ && views.size() >= limit) barbecue_->gameObject().SetActive(false);
    std::map<int32_t, std::vector<Ref<QXMainMenuItem>>> byFunction;
    for (auto& v : views)
        if (v->QXThriftData() && IsHelpFunction(v->QXThriftData()->get_Id()))
            byFunction[v->QXThriftData()->get_Id()].push_back(v);
    for (int32_t id : kHelpFunctions) {
        auto* field = HelpField(id);
        auto& list = byFunction[id];
        // A field whose button is gone takes over an active view found in the column, so that
        // HelpButtonAdjust can move it again.
        if (!Live(*field) && !list.empty()) *field = list.front();
    }
    for (int32_t id : {DESTROYDISASTERBUTTONID, AIDBUILDBUTTONID, EXTERMINATEBUTTON, BARBCUE}) {
        auto& list = byFunction[id];
        // Of several active views for one function the last is kept and becomes the field's
        // button: of A, B and C, C stays while A and B are destroyed.
        if (list.size() < 2) continue;
        // The destroyed views leave the lists too, so nothing later touches them.
        for (size_t k = 0; k + 1 < list.size(); ++k) {
            auto gone = list[k];
            for (auto& [type, typed] : funcDict_) std::erase(typed, gone);
            // erase returns the iterator behind the removed entry, so the walk goes on without
            // using an invalid one.
            for (auto it = funcs_.begin(); it != funcs_.end();)
                it = it->second == gone ? funcs_.erase(it) : std::next(it);
            engine::DestroyImmediate(Ref<engine::Object>(&gone->gameObject()));
        }
        *HelpField(id) = list.back();
    }
}

void QXMainUI::RepositionNow(int element) {
    if (auto table = RefData())
        if (auto layout = table->GetEngineElement<widgets::Table>(element)) layout->Reposition();
}

// Asks for a layout through the table's flags, whereas RepositionNow runs it within the call. Code
// that reads positions straight afterwards needs RepositionNow.
void QXMainUI::MarkReposition(int element) {
    if (auto table = RefData())
        if (auto layout = table->GetEngineElement<widgets::Table>(element)) {
            layout->forceUpdate = true;
            layout->repositionNow = true;
        }
}

// ---- operation-state requests

void QXMainUI::ButtonsDataRequest() {
    // Timers still waiting are disposed before the new round starts, otherwise their requests
    // would be sent in addition to the new ones.
    for (auto& t : requestTimers_)
        if (t) t->Dispose();
    requestTimers_.clear();
    StartStateRequests();
}

void QXMainUI::StartStateRequests() {
    auto& consts = ConstDict::Instance();
    // Entry 1 is the wait before the first request and entry 2 a factor of half a unit between
    // requests. With a wait of 3, a factor of 2 and three ids, the requests go out at 3, 4 and 5.
    const float wait = static_cast<float>(consts.GetI32DictValue(kStateRequestTimes, 1, 0));
    float interval = 0.5f;
    const int32_t factor = consts.GetI32DictValue(kStateRequestTimes, 2, 0);
    // A factor of 0 or less leaves the interval at 0.5, so the requests are still spread out
    // instead of going out together.
    if (factor > 0) interval = factor * 0.5f;
    auto ids = consts.GetI32List(kStateRequestIds);
    if (!ids) return;
    float at = wait;
    for (int32_t id : *ids) {
        requestTimers_.push_back(QXTickHelper::Waitfor(
            QXTickHelper::Action(Token(),
                                 [id] { RequestFactory::SendOprationNotifyRequest(1, id, 0); }),
            at, this));
        at += interval;
    }
}

void QXMainUI::CheckFunctionOpen(int32_t guideId) {
    struct Pair {
        int32_t list;
        int first, second;
        int32_t dict;
        float y;
    };
    auto table = RefData();
    if (!table) return;
    auto& consts = ConstDict::Instance();
    for (const Pair& p : {Pair{355, 10002, 1024, 357, 38}, Pair{356, 10001, 1023, 358, 14}}) {
        auto list = consts.GetI32List(p.list);
        if (!list) continue;
        // Counts the list's entries that are not above guideId. With entries 10, 20, 30 and
        // guideId 20, k is 2, which picks the width 185 and the x position stored under key 2.
        const auto k = static_cast<int32_t>(
            std::count_if(list->begin(), list->end(), [&](int32_t v) { return v <= guideId; }));
        static constexpr int widths[] = {46, 84, 185, 281};
        // The width table has four entries, so from a count of 4 on the width is left as it was,
        // while the position below is still set.
        if (k >= 0 && k < 4) X::SetWidth(*table, p.first, widths[k]);
        if (auto t = table->GetEngineElementTransform(p.second))
            t->set_localPosition(
                Vector3(static_cast<float>(consts.GetI32DictValue(p.dict, k, 0)), p.y, 0));
    }
}

// ---- own keys

void QXMainUI::_OnFunction(int keyEvent) {
    switch (keyEvent) {
        case kMoreKey:
            ToggleMoreGroup();
            return;
        case kTraceKey:
            ToggleTracePanel();
            return;
        case kHomeKey: {
            const auto& cmd = ConstDict::Instance().Get(kHomeGoto);
            if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
            return;
        }
        default:
            // Keys other than the HUD's own three are taken as function ids and handed on.
            FunctionManager::OnFunction(keyEvent);
    }
}

// ---- showing and hiding

void QXMainUI::StandHomeScreen() {
    auto& stack = SceneMgr::Instance();
    // This runs from a scheduled action, after the stack may have changed again. The HUD may have
    // been hidden meanwhile or a screen opened or queued, and then no map is opened.
    if (!isShowUI_ || !stack.OpenScreens().empty() || !stack.PendingScreens().empty()) return;
    // Before the game proper (the road in, the first screen being opened) the stack is not
    // the player's to fill, and a waiting lesson step leads him on from the bare city itself.
    if (QXGameLifeCycle::Instance().LifeCycle() != GameLifeCycle::Game) return;
    auto guide = QXServices::Instance().GetService<ISceneGuideReport>();
    if (guide && guide->IsHasNextGuide()) return;
    FunctionManager::OnFunction(FunctionManager::ConquestMap);
}

void QXMainUI::StandGround() {
    // A lesson's screens draw over the HUD, and the conquest map may not open under them (it
    // would close them): while nothing but those stands, the HUD lies on a ground of its own.
    auto& stack = SceneMgr::Instance();
    // Stays true for an empty stack. One open screen that is not an ISceneGuideScreen is enough to
    // hide the ground, and so is an id for which Get returns null.
    bool bare = true;
    for (int32_t id : stack.OpenScreens())
        if (!dynamic_cast<ISceneGuideScreen*>(stack.Get(id).Get())) bare = false;
    if (auto table = RefData()) X::SetVisiable(*table, kGround, bare);
}

bool QXMainUI::StandsOnGround() {
    auto table = RefData();
    auto ground = table ? table->GetEngineElementSceneObject(kGround) : nullptr;
    return isShowUI_ && ground && ground->activeSelf();
}

void QXMainUI::Active(bool isActive) {
    // Shown over no screen at all: the last one closed (the map left by the back key, a lesson's
    // last step done). The city is never left bare: once the stack has settled, the conquest map
    // stands under the HUD again.
    if (isActive && SceneMgr::Instance().OpenScreens().empty())
        QXTickHelper::Shot(QXTickHelper::Action(Token(), [this] { StandHomeScreen(); }));
    if (isActive) StandGround();
    // The steps above run even when the flag does not change, so a repeated Active(true) still
    // brings the ground up to date. From here on an unchanged flag starts no animation.
    if (isShowUI_ == isActive) return;
    isShowUI_ = isActive;
    auto table = RefData();
    Ref<QXMainUI> self(this);
    if (isActive) {
        // The object has to be active before its show animation can play, since the end of the
        // hide animation switched it off.
        gameObject().SetActive(true);
        if (table)
            X::StartAnimation(*table, kShow, true, false, X::OnFinish([self] {
                if (!self) return;
                // The pointer at a function button stays above the HUD that just came back.
                auto& stack = SceneMgr::Instance();
                if (stack.Contain(kPointerGuide))
                    if (auto pointer = stack.Get(kPointerGuide))
                        if (auto ui = pointer->GetUICam())
                            if (auto camera = ui->gameObject().GetComponent<engine::Camera>())
                                camera->depth = kPointerGuideDepth;
                for (int e : {kButtonBase + kTopRight, kMoreTable, kButtonBase + 27,
                              kButtonBase + kMultiBuild, kButtonBase + kTopRightSecond})
                    self->RepositionNow(e);
            }));
    } else if (table) {
        // Without the close animation the HUD stays: it hides when that animation ends.
        X::StartAnimation(*table, kHide, true, false, X::OnFinish([self] {
            // Tested again when the animation ends: if Active(true) came in the meantime, the HUD
            // must stay visible.
            if (self && !self->isShowUI_) self->gameObject().SetActive(false);
        }));
    }
}

OutPtr QXMainUI::OnCustomAnimation(const InputPtr& input) {
    const int32_t element = Param<int32_t>(input, 0);
    if (auto table = RefData()) X::StartAnimation(*table, element, true, true, nullptr);
    return nullptr;
}

// ---- trace panel

void QXMainUI::ToggleTracePanel() {
    if (isBtnAnimationing_) return;
    auto table = RefData();
    if (!table) return;
    Ref<QXMainUI> self(this);
    isBtnAnimationing_ = true;
    const int group = isMoreBtn_ ? kFold : kUnfold;
    isMoreBtn_ = !isMoreBtn_;
    // Without the group there is no animation to call back, so the lock is lifted here. Left on,
    // it would make the first test refuse each later toggle.
    if (!table->Exist(group)) {
        isBtnAnimationing_ = false;
        return;
    }
    X::StartAnimation(*table, group, true, true, X::OnFinish([self] {
        if (self) self->isBtnAnimationing_ = false;
    }));
}

OutPtr QXMainUI::OnTracePanel(const InputPtr& input) {
    const bool nothing = Param<bool>(input, 0);
    const bool added = Param<bool>(input, 1);
    // Folds an unfolded panel when the first flag is set, and unfolds a folded one when just the
    // second is. With both set the first one wins, so a folded panel stays folded.
    if ((nothing && isMoreBtn_) || (!isMoreBtn_ && added && !nothing)) ToggleTracePanel();
    return nullptr;
}

// ---- more group

int QXMainUI::GetMaxMoreButtonSize() {
    int size = ConstDict::Instance().GetI32(kMoreColumns, 0);
    // Screens up to 1.5 times as wide as high get one column fewer. At 1024 by 768 the ratio is
    // about 1.33, so 8 columns become 7; at 1920 by 1080 it is about 1.78 and 8 stay. The height
    // test avoids a division by zero.
    const float h = static_cast<float>(engine::Screen::height());
    if (h > 0 && static_cast<float>(engine::Screen::width()) / h <= 1.5f) --size;
    return size;
}

void QXMainUI::OnMoreTableRepositioned() {
    auto table = RefData();
    if (!table) return;
    auto layout = table->GetEngineElement<widgets::Table>(kMoreTable);
    if (!layout) return;
    auto children = layout->GetChildList();
    // A value of -1 makes the group grow the other way by negating x. It works on the positions
    // the layout has just written, so it must run once per layout; a second run would turn them
    // back.
    if (table->GetElement<int32_t>(kMirror) == -1)
        for (auto* c : children) {
            auto p = c->localPosition();
            c->set_localPosition(Vector3(-p.x, p.y, 0));
        }
    // Keeps the first row of children, which stays visible when the group folds. It is rebuilt
    // after a layout because the order may have changed. The clamp matters because
    // GetMaxMoreButtonSize can return -1, which as a size_t would become a huge count.
    firstCol_.clear();
    const size_t columns = static_cast<size_t>(std::max(layout->columns, 0));
    for (size_t i = 0; i < children.size() && i < columns; ++i) firstCol_.emplace_back(children[i]);
}

// Returns the children outside firstCol_, which are the ones that fade when the group opens or
// folds. The pointers are meant for immediate use; ToggleMoreGroup turns them into references
// before its animation.
std::vector<Transform*> QXMainUI::GetMoreButtons() {
    std::vector<Transform*> out;
    auto table = RefData();
    if (!table) return out;
    auto root = table->GetEngineElementTransform(kMoreTable);
    if (!root) return out;
    for (int i = 0; i < root->childCount(); ++i) {
        auto child = root->GetChild(i);
        const bool first = std::any_of(firstCol_.begin(), firstCol_.end(),
                                       [&](const auto& f) { return f.Get() == child.Get(); });
        if (!first) out.push_back(child.Get());
    }
    return out;
}

// The button's turn about y is the stored state: 0 is open and 180 closed, within half a degree.
// While the button is hidden, this and MoreButtonClose both return false, so "not open" does not
// mean closed.
bool QXMainUI::MoreButtonIsOpen() {
    auto table = RefData();
    auto t = table ? table->GetEngineElementTransform(kMoreButton) : nullptr;
    if (!t || !t->gameObject().activeSelf()) return false;
    return std::abs(t->localEulerAngles().y) < 0.5f;
}

bool QXMainUI::MoreButtonClose() {
    auto table = RefData();
    auto t = table ? table->GetEngineElementTransform(kMoreButton) : nullptr;
    if (!t || !t->gameObject().activeSelf()) return false;
    return std::abs(t->localEulerAngles().y - 180.0f) < 0.5f;
}

void QXMainUI::SetMoreButtonDirection(bool open) {
    auto table = RefData();
    if (!table) return;
    if (auto t = table->GetEngineElementTransform(kMoreButton)) {
        auto e = t->localEulerAngles();
        t->set_localEulerAngles(Vector3(e.x, open ? 0.0f : 180.0f, e.z));
    }
    X::SetText(*table, kMoreLabel, ConstDict::Instance().Get(open ? kOpenText : kClosedText));
}

void QXMainUI::MoreButtonRedDot(bool dot) {
    auto table = RefData();
    if (!table) return;
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kMoreButton))
        trigger->OnTagNew(dot ? 1 : 0);
}

void QXMainUI::CheckMoreButtonRedDot() {
    auto table = RefData();
    if (!table || !table->Exist(kMoreTable)) return;
    auto more = table->GetEngineElementTransform(kMoreButton);
    if (!more || !more->gameObject().activeSelf()) return;
    bool dot = false;
    // One active badge among the folding buttons is enough. The first row is left out, since its
    // badges can be seen without opening the group.
    for (auto* b : GetMoreButtons()) {
        auto trigger = b->gameObject().GetComponentInChildren<QXUIEventTrigger>(true);
        auto tag = trigger ? trigger->GetQXNewTagView() : nullptr;
        if (tag && tag->gameObject().activeInHierarchy()) dot = true;
    }
    MoreButtonRedDot(dot);
}

void QXMainUI::CheckMoreButton(std::optional<int8_t> type) {
    // Holds off while the buttons are fading, because the placing below reads their alphas and
    // would follow a half-finished state.
    if (isButtonAnimationing_ || !type || *type != kMoreGroup) return;
    auto table = RefData();
    if (!table) return;
    auto layout = table->GetEngineElement<widgets::Table>(kMoreTable);
    if (!layout) return;
    auto root = Ref<Transform>(&layout->transform());
    const int n = root->childCount();
    const int m = GetMaxMoreButtonSize();
    if (layout->columns != m) {
        layout->columns = m;
        layout->repositionNow = true;
    }
    // The more button is needed once there are more children than columns: 9 children in 8 columns
    // need it, 8 do not.
    const bool needed = m < n;
    X::SetVisiable(*table, kMoreButton, needed);
    X::SetAlpha(*table, kMoreLabel, needed ? 1.0f : 0.0f);
    SetMoreButtonDirection(needed ? isShowAllButton_ : false);
    if (!needed) return;
    auto more = table->GetEngineElementTransform(kMoreButton);
    auto holder = more ? more->parent() : nullptr;
    if (!holder) return;
    const int columns = layout->columns;
    const Vector3 tp = root->localPosition();
    Vector3 target;
    // With the group folded, the button takes the place of the first hidden child, index 8 with 8
    // columns. Adding tp carries the child's position over to the space of the table's parent.
    if (columns > 0 && n / columns >= 1 && MoreButtonClose()) {
        if (n <= columns) return;
        auto reference = root->GetChild(columns);
        for (int i = 10; i < n; ++i) ShowBadgeEffect(*root->GetChild(i), false);
        target = reference->localPosition() + tp;
        if (holder->localPosition().x == target.x && holder->localPosition().y == target.y) return;
    } else {
        if (n < 1) return;
        Ref<Transform> reference = root->GetChild(n - 1);
        // With the group open, the button goes behind the last visible child. The first child with
        // alpha 0 ends the search and the one before it becomes the reference; if none is
        // transparent, the last child serves.
        for (int i = 0; i < n; ++i) {
            auto child = root->GetChild(i);
            ShowBadgeEffect(*child, true);
            auto widget = child->gameObject().GetComponent<widgets::Widget>();
            if (widget && widget->alpha() <= 0) {
                reference = root->GetChild(std::max(i - 1, 0));
                break;
            }
        }
        const float rx = reference->localPosition().x;
        // The sign of rx tells which way the row grows, so the spacing is added outward: at rx
        // -200 the button goes further left, at 200 further right.
        target.x = tp.x + rx + (rx < 0 ? -kMoreSpacing : kMoreSpacing);
        if (holder->localPosition().x == target.x) return;
        target.y = reference->localPosition().y + tp.y;
    }
    holder->set_localPosition(Vector3(target.x, target.y, 0));
    // ToggleMoreGroup hides the holder while the buttons fade; here it returns once it has its new
    // place.
    if (!holder->gameObject().activeSelf()) holder->gameObject().SetActive(true);
}

void QXMainUI::ToggleMoreGroup() {
    // Read before SetMoreButtonDirection turns the button, because that turn is itself the state
    // being read.
    const bool open = MoreButtonIsOpen();
    isShowAllButton_ = !open;
    SetMoreButtonDirection(!open);
    auto table = RefData();
    if (!table || !table->Exist(kMoreTable)) return;
    // Shared, because the fades go on after this call has returned. Its references can be tested
    // for buttons that are destroyed in the meantime.
    auto buttons = std::make_shared<std::vector<Ref<Transform>>>();
    for (auto* b : GetMoreButtons()) buttons->emplace_back(b);
    // Folding runs from the far end inwards: buttons A, B, C fade as C, B, A.
    if (open) std::reverse(buttons->begin(), buttons->end());
    if (auto more = table->GetEngineElementTransform(kMoreButton))
        if (auto holder = more->parent()) holder->gameObject().SetActive(false);
    for (int k = 0; k < 6; ++k) {
        if (t_[k]) continue;
        const std::string* text = ConstDict::Instance().GetStringDictValue(kFadeNumbers, k);
        if (!text) continue;
        // A number is kept once it has been read. The whole text has to parse, so "0.5x" is
        // refused; its slot stays empty, is tried again at the next toggle, and ButtonAnimation
        // uses a default until then.
        float v = 0;
        auto [p, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
        if (ec == std::errc() && p == text->data() + text->size()) t_[k] = v;
    }
    ButtonAnimation(0, buttons, open);
    MoreButtonRedDot(false);
    if (!open) RepositionNow(kMoreTable);
}

void QXMainUI::ButtonAnimation(size_t i, std::shared_ptr<std::vector<Ref<Transform>>> list,
                               bool closing) {
    // The end of the chain, reached at once for an empty list. Lifting the flag lets
    // CheckMoreButton place the more button again.
    if (i >= list->size()) {
        isButtonAnimationing_ = false;
        return;
    }
    isButtonAnimationing_ = true;
    auto b = (*list)[i];
    // A button gone meanwhile ends the chain, and the layout step may run again.
    if (!b) {
        isButtonAnimationing_ = false;
        return;
    }
    // Slots 0 and 3 are the durations of the two fades, with 0 as default. Slots 1 and 4 are their
    // target alphas when folding, 2 and 5 when opening, with 1 as default.
    auto value = [this](int k) { return t_[k].value_or(k == 0 || k == 3 ? 0.0f : 1.0f); };
    const float firstTarget = closing ? value(1) : value(2);
    const float secondTarget = closing ? value(4) : value(5);
    Ref<QXMainUI> self(this);
    const int limit = GetMaxMoreButtonSize();
    auto fade = [](Ref<Transform> t, float duration, float to, std::function<void()> done) {
        auto tween = t->gameObject().GetOrAddComponent<widgets::TweenAlpha>();
        auto widget = t->gameObject().GetComponent<widgets::Widget>();
        // Starts from the alpha the button has now, so the second fade goes on from where the
        // first one ended without a jump.
        tween->from = widget ? widget->alpha() : 1.0f;
        tween->to = to;
        tween->duration = duration;
        tween->delay = 0;
        tween->style = widgets::TweenStyle::Once;
        tween->ResetToBeginning();
        tween->SetOnFinished(widgets::EventDelegate(std::move(done)));
        tween->PlayForward();
    };
    // When the first fade ends, the next button's fade starts and this button begins its second
    // one, so neighbours overlap. value holds a bare this, which is why self is tested before it
    // is used here.
    fade(b, value(0), firstTarget, [self, b, i, list, closing, limit, fade, secondTarget, value] {
        if (!self || !b) return;
        auto tagTable = BadgeTable(*b);
        auto particles =
            tagTable ? tagTable->ProbeEngineElement<engine::ParticleSystem>(QXNewTagView::kDelayed)
                     : nullptr;
        if (particles) {
            // Opening makes the badge's particles loop and shows them again, undoing what an
            // earlier folding or CheckMoreButton may have switched off.
            if (!closing) {
                particles->loop = true;
                X::SetVisiable(*tagTable, QXNewTagView::kDelayed, true);
            } else if (static_cast<int>(i) >= limit) {
                particles->loop = false;
                X::SetVisiable(*tagTable, QXNewTagView::kDelayed, false);
            }
        }
        self->ButtonAnimation(i + 1, list, closing);
        fade(b, value(3), secondTarget, [] {});
    });
}

// ---- welfare text

void QXMainUI::ShowWelfare() {
    auto table = RefData();
    if (!table) return;
    const std::string text = GameCache::TodayWelfare;
    // Without a text the whole box goes, not just the label's content. The text is read at this
    // call, so a later change of TodayWelfare needs another call to show.
    if (text.empty()) {
        X::SetVisiable(*table, kWelfareBox, false);
        return;
    }
    X::SetVisiable(*table, kWelfareBox, true);
    X::SetText(*table, kWelfareLabel, text);
}

}  // namespace qx::shell::mainui
