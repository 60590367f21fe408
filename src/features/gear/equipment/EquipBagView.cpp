/*
 * Shows the equipment bag on one screen and keeps the rows of its tabs in step with it. A tab's
 * toggle runs OnChip, OnProduct or OnDecompose, which switches the panels and asks for that tab's
 * list by event; the answer returns through OpenEquipBag, which hands the list to the panel's
 * Init. From then on fragment and product rows change singly through the add, update and remove
 * handlers, which match a row by the instance id of the entry it holds. Red dots travel apart from
 * the lists, so a map that comes before the first fragment row waits for Init.
 */
#include "features/gear/equipment/EquipBagView.h"

#include <algorithm>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipDecomposeView.h"
#include "features/gear/equipment/EquipListPanels.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/PopTweens.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ItemDetail.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
constexpr int32_t kGradeText = 6050;
constexpr int8_t kWholePiece = 0, kFragment = 1;

// Null stands both for an event without parameters and for a first parameter of another type,
// where the cast throws. The row look-ups below take null as no match.
EquipBagEntry EntryOf(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    try {
        return input->GetParam<EquipBagEntry>(0);
    } catch (const std::bad_any_cast&) {
        return nullptr;
    }
}

EquipRedDots DotsOf(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    try {
        return input->GetParam<EquipRedDots>(0);
    } catch (const std::bad_any_cast&) {
        return nullptr;
    }
}

// An entry without detail yields -1, which equals neither kWholePiece nor kFragment, so no tab
// makes a row for it.
int8_t KindOf(const EquipBagEntry& e) {
    return e && e->get_Detail() ? e->get_Detail()->get_Type() : int8_t{-1};
}

// A row's id for presses and the dump.
void NameWidget(engine::GameObject& go, const char* prefix, const EquipBagEntry& e) {
    if (!e) return;
    if (auto w = go.GetComponent<widgets::Widget>())
        w->set_elementId(std::string(prefix) + std::to_string(e->get_Instance_id()));
}

// Takes the row of `entry`'s instance out of `rows` and destroys it; whether one was there.
template <class Row>
bool DropRow(std::vector<Ref<Row>>& rows, const EquipBagEntry& entry) {
    if (!entry) return false;
    // Matched by instance id and not by pointer, because an event may carry a new entry object for
    // the same piece.
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Ref<Row>& r) {
        return r && r->_WuQiBagResponse &&
               r->_WuQiBagResponse->get_Instance_id() == entry->get_Instance_id();
    });
    if (it == rows.end()) return false;
    // The reference is copied out first, since erase invalidates the iterator. The row leaves the
    // vector before its object is destroyed, so the list does not hold a row whose object is gone.
    auto row = *it;
    rows.erase(it);
    if (row) engine::DestroyImmediate(Ref<engine::Object>(&row->gameObject()));
    return true;
}

template <class Row>
Ref<Row> RowOf(const std::vector<Ref<Row>>& rows, const EquipBagEntry& entry) {
    if (!entry) return {};
    for (const auto& r : rows)
        if (r && r->_WuQiBagResponse &&
            r->_WuQiBagResponse->get_Instance_id() == entry->get_Instance_id())
            return r;
    return {};
}

void Relayout(IQXRefData& table, int32_t list, int32_t scroll) {
    QXRefLayout::Reposition(table, list, false);
    QXRefLayout::RepositionUIPanel(table, scroll);
}
}  // namespace

// An entry without detail gives an empty string; a trait the map lacks leaves the brackets empty.
// With "Blue" for trait 3, a piece named Sword reads "[Blue]Sword".
std::string EquipQualityName(const EquipBagEntry& entry) {
    const auto* d = entry ? entry->get_Detail().get() : nullptr;
    if (!d) return "";
    const auto* q = ConstDict::Instance().GetStringDictValue(kQualityNames, d->get_Trait());
    return "[" + (q ? *q : std::string()) + "]" + d->get_Name().value_or("");
}

std::string EquipGradeLine(const EquipBagEntry& entry) {
    const auto* d = entry ? entry->get_Detail().get() : nullptr;
    if (!d) return "";
    const auto* q = ConstDict::Instance().GetStringDictValue(kQualityNames, d->get_Trait());
    return "[" + (q ? *q : std::string()) + "]" + ConstDict::Instance().Get(kGradeText) +
           std::to_string(d->get_Trait());
}

// `i` advances only when a label was found, and the first missing label ends the loop. With first
// = 5 and three lines, labels 5 and 6 are filled and the third line is dropped unless the table
// also has a label 7.
void FillEquipAttributeLines(IQXRefData& table, int32_t first, const EquipBagEntry& entry) {
    const auto* d = entry ? entry->get_Detail().get() : nullptr;
    if (!d || !d->get_AttributeMap1()) return;
    // A refilled row may go from two lines to one; without the clearing the old second line would
    // stay below the new first one.
    Ext::SetText(table, first, "");
    Ext::SetText(table, first + 1, "");
    int32_t i = 0;
    for (const auto& line : EquipAttributeLines(*d->get_AttributeMap1()))
        if (table.ProbeEngineElement<widgets::Widget>(first + i))
            Ext::SetText(table, first + i++, line);
        else
            break;
}

// ---- tabs that follow the bag

template <class Row>
void EquipBagRowsView<Row>::_OnDestroy() {
    // The ears stop before the base class tears down, so bag events no longer reach a view that is
    // being taken apart.
    bagEars_.Stop();
    QXRefBehaviour::_OnDestroy();
}

template <class Row>
void EquipBagRowsView<Row>::_OnEable() {
    // Listening lasts from here to _OnDisable. Bag changes in between are not applied to a hidden
    // tab; the list asked for when it is next opened brings its rows up to date.
    QXRefBehaviour::_OnEable();
    bagEars_.Listen(*this);
}

template <class Row>
void EquipBagRowsView<Row>::_OnDisable() {
    bagEars_.Stop();
    QXRefBehaviour::_OnDisable();
}

// Needed when the number of rows changes. UpdateEquip goes without it, since a refilled row keeps
// its place.
template <class Row>
void EquipBagRowsView<Row>::relayout() {
    if (auto table = RefData()) Relayout(*table, kList, kScroll);
}

template <class Row>
OutPtr EquipBagRowsView<Row>::AddEquip(const InputPtr& input) {
    auto entry = EntryOf(input);
    if (entry && RefData() && AddRow(entry)) relayout();
    return nullptr;
}

template <class Row>
OutPtr EquipBagRowsView<Row>::UpdateEquip(const InputPtr& input) {
    // The row is refilled where it stands, although the bag itself moves a changed entry to its
    // end; the two orders agree again after the next Init. An entry without a row here is ignored.
    auto entry = EntryOf(input);
    if (auto row = RowOf(Rows(), entry)) row->Init(entry);
    return nullptr;
}

template <class Row>
OutPtr EquipBagRowsView<Row>::RemoveEquip(const InputPtr& input) {
    DropRow(Rows(), EntryOf(input));
    relayout();
    return nullptr;
}

// The template's member bodies live in this source file, so other files can link only against the
// row types instantiated here. A tab with a new row type needs its own line.
template class EquipBagRowsView<EquipChipItem>;
template class EquipBagRowsView<EquipProductItem>;

// ---- fragment tab

void EquipChipItem::Init(const EquipBagEntry& entry) {
    // Stored before the early return, so look-ups by instance id and presses work even when there
    // is no table or detail to draw from.
    _WuQiBagResponse = entry;
    auto table = RefData();
    const auto* d = entry ? entry->get_Detail().get() : nullptr;
    if (!table || !d) return;
    Ext::SetSpriteName(*table, kIcon, d->get_IconID());
    Ext::SetSpriteName(*table, kFrame,
                       ConstDict::Instance().GetI32DictValue(kQualityFrames, d->get_Trait(), 0));
    Ext::SetText(*table, kCount, std::to_string(entry->get_Num()));
}

void EquipChipItem::OnFunction() {
    if (_WuQiBagResponse) ResDetailBagItemHelper::Display(_WuQiBagResponse);
}

void EquipChipItem::RedDot(bool on) {
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->OnTagNew(on ? 1 : 0, NewTagInfo{kBadge, {}, {}, {}});
}

void EquipChipBagView::_OnAwake() {
    EquipBagRowsView::_OnAwake();
    // Registered from awake to destroy, unlike the bag ears, so red dots also reach the tab while
    // it is disabled. The handler is a member because UnRegister has to be given the same one.
    redDotHandler_ = GameEventHandler(
        Token(), [this](const InputPtr& in) { return EquipRedDot(in); }, &redDotHandler_);
    GameEventManager::Instance().Register(GameEventConst::GET_EQUIP_REDDOT, redDotHandler_);
    // This element is the pattern the rows are copied from and must not show as a row itself.
    if (auto table = RefData()) Ext::SetVisiable(*table, kRow, false);
}

void EquipChipBagView::_OnDestroy() {
    // The event manager may be gone before the view when the program ends, so its existence is
    // tested first.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::GET_EQUIP_REDDOT, redDotHandler_);
    EquipBagRowsView::_OnDestroy();
}

// Replaces the whole content of the tab; a null list counts as an empty one.
void EquipChipBagView::Init(const EquipBagList& entries) {
    std::vector<EquipBagEntry> list;
    if (entries) list.assign(entries->begin(), entries->end());
    QXRefList::UpdateListRef<EquipChipItem, EquipBagEntry>(
        *this, kList, kRow, equipChips, list,
        QXRefList::SetMethod<EquipChipItem, EquipBagEntry>(
            [](Ref<EquipChipItem> row, const EquipBagEntry& e) {
                if (!row) return;
                row->Init(e);
                NameWidget(row->gameObject(), "chip-", e);
            }));
    // Goes by the length of the new list: with ten rows and seven entries, three rows are
    // destroyed from the back. It comes before relayout so that the layout counts only the rows
    // that remain.
    TrimRows(equipChips, list.size());
    // The waiting map can be painted now that the rows exist. It is then dropped, or a later Init
    // would paint outdated dots over newer ones.
    if (initRedDotDict) {
        RedDot(initRedDotDict);
        initRedDotDict = nullptr;
    }
    relayout();
}

// A row whose id is not in the map keeps its dot: false switches off, absence changes nothing.
// With {12: true, 15: false}, row 12 gets the dot, row 15 loses it and row 20 stays as it was.
void EquipChipBagView::RedDot(const EquipRedDots& dots) {
    if (!dots) return;
    for (auto& row : equipChips) {
        if (!row || !row->_WuQiBagResponse) continue;
        auto it = dots->find(row->_WuQiBagResponse->get_Instance_id());
        if (it != dots->end()) row->RedDot(it->second);
    }
}

OutPtr EquipChipBagView::EquipRedDot(const InputPtr& input) {
    auto dots = DotsOf(input);
    // Without rows there is nothing to paint, so the map is kept for Init; a second one arriving
    // before then replaces the first.
    if (equipChips.empty())
        initRedDotDict = dots;
    else
        RedDot(dots);
    return nullptr;
}

bool EquipChipBagView::AddRow(const EquipBagEntry& entry) {
    auto table = RefData();
    if (!table) return false;
    // This tab has no row for a whole piece and only passes the news on. The false tells AddEquip
    // that the list needs no new layout.
    if (KindOf(entry) == kWholePiece) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::REFRESH_EQUIP_UI,
            std::make_shared<InputEventParam>(
                std::vector<std::any>{entry, CharacterEquipOperation::Add}));
        return false;
    }
    if (KindOf(entry) != kFragment) return false;
    if (auto row = QXRefDataBaseExtension::Instantiate<EquipChipItem>(*table, kList, kRow)) {
        // The pattern row is hidden, so its copy has to be switched on explicitly.
        row->gameObject().SetActive(true);
        row->Init(entry);
        NameWidget(row->gameObject(), "chip-", entry);
        equipChips.push_back(row);
    }
    return true;
}

// ---- product tab

void EquipAttributeDialogView::_OnStart() {
    QXRefBehaviour::_OnStart();
    gameObject().SetActive(false);
}

void EquipAttributeDialogView::Display(const EquipBagEntry& entry) {
    auto table = RefData();
    const auto* d = entry ? entry->get_Detail().get() : nullptr;
    if (!table || !d) return;
    Ext::SetSpriteName(*table, kIcon, d->get_IconID());
    Ext::SetSpriteName(*table, kFrame,
                       ConstDict::Instance().GetI32DictValue(kQualityFrames, d->get_Trait(), 0));
    Ext::SetText(*table, kName, EquipQualityName(entry));
    // The buffer is a member and still holds the lines of the piece shown before. Two lines A and
    // B become "A\nB\n" in a single label; a piece without an attribute map leaves that label
    // empty.
    sb.clear();
    if (d->get_AttributeMap1())
        for (const auto& line : EquipAttributeLines(*d->get_AttributeMap1())) sb += line + "\n";
    Ext::SetText(*table, kLines, sb);
}

void EquipAttributeDialogView::_OnEable() {
    QXRefBehaviour::_OnEable();
    auto table = RefData();
    // Runs whenever the dialog becomes active. The probe lets a layout without an opening tween
    // group simply appear.
    if (table && table->ProbeEngineElement<nTweenGroup>(kOpening))
        Ext::StartAnimation(*table, kOpening, false, true);
}

void EquipAttributeDialogView::Hide() {
    auto table = RefData();
    // Without its closing animation it goes at once.
    if (!table || !table->ProbeEngineElement<nTweenGroup>(kClosing)) {
        gameObject().SetActive(false);
        return;
    }
    // The animation ends later, when the dialog may already be destroyed, so the callback keeps a
    // Ref and tests it. Deactivating at once would cut the animation off.
    Ref<EquipAttributeDialogView> self(this);
    Ext::StartAnimation(*table, kClosing, false, true, Ext::OnFinish([self] {
        if (self) self->gameObject().SetActive(false);
    }));
}

void EquipProductItem::Init(const EquipBagEntry& entry) {
    _WuQiBagResponse = entry;
    auto table = RefData();
    const auto* d = entry ? entry->get_Detail().get() : nullptr;
    if (!table || !d) return;
    Ext::SetText(*table, kName, EquipQualityName(entry));
    // Quality is told by the frame sprite and the bracketed text; the name and grade labels are
    // set to opaque white whatever colour they had.
    Ext::SetColor(*table, kName, engine::Color{1, 1, 1, 1});
    Ext::SetSpriteName(*table, kIcon, d->get_IconID());
    Ext::SetSpriteName(*table, kFrame,
                       ConstDict::Instance().GetI32DictValue(kQualityFrames, d->get_Trait(), 0));
    Ext::SetText(*table, kGrade, EquipGradeLine(entry));
    Ext::SetColor(*table, kGrade, engine::Color{1, 1, 1, 1});
    FillEquipAttributeLines(*table, kFirstLine, entry);
}

void EquipProductItem::OnFunction() {
    // The row passes itself, so the receiver reads the entry it holds at the press, including one
    // an update has put in since.
    if (CallBack) InvokeGuarded(CallBack, *this);
}

void EquipProductView::Init(const EquipBagList& entries) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kRow, false);
    std::vector<EquipBagEntry> list;
    if (entries) list.assign(entries->begin(), entries->end());
    Ref<EquipProductView> self(this);
    QXRefList::UpdateListRef<EquipProductItem, EquipBagEntry>(
        *this, kList, kRow, equipProduct, list,
        QXRefList::SetMethod<EquipProductItem, EquipBagEntry>(
            [self](Ref<EquipProductItem> row, const EquipBagEntry& e) {
                if (self) self->BindData(row, e);
            }));
    TrimRows(equipProduct, list.size());
    relayout();
}

// Init and AddRow both go through here, so a row built with the list and one added later get the
// same press callback and widget id. The callback tests its Ref, so a press after the view is gone
// does nothing.
void EquipProductView::BindData(Ref<EquipProductItem> row, const EquipBagEntry& entry) {
    if (!row) return;
    Ref<EquipProductView> self(this);
    row->CallBack = Callback<void(EquipProductItem&)>(Token(), [self](EquipProductItem& item) {
        if (self) self->ItemClick(item);
    });
    row->Init(entry);
    NameWidget(row->gameObject(), "product-", entry);
}

void EquipProductView::ItemClick(EquipProductItem& row) {
    auto table = RefData();
    if (!table) return;
    // Becoming active sets off the dialog's opening animation in its _OnEable; Display then fills
    // in the pressed row's entry.
    Ext::SetVisiable(*table, kDialog, true);
    if (auto dialog = table->ProbeEngineElement<EquipAttributeDialogView>(kDialog))
        dialog->Display(row._WuQiBagResponse);
}

bool EquipProductView::AddRow(const EquipBagEntry& entry) {
    auto table = RefData();
    if (table && KindOf(entry) == kWholePiece)
        if (auto row = QXRefDataBaseExtension::Instantiate<EquipProductItem>(*table, kList, kRow)) {
            row->gameObject().SetActive(true);
            BindData(row, entry);
            equipProduct.push_back(row);
        }
    return true;
}

// ---- the screen

void EquipBagView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    // The same event serves two listeners: the fragment panel paints its rows, while the screen
    // paints the badge on the tab button and needs no rows for that.
    redDotHandler_ = GameEventHandler(
        Token(), [this](const InputPtr& in) { return EquipRedDot(in); }, &redDotHandler_);
    GameEventManager::Instance().Register(GameEventConst::GET_EQUIP_REDDOT, redDotHandler_);
}

void EquipBagView::_OnDestroy() {
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::GET_EQUIP_REDDOT, redDotHandler_);
    QXSceneViewerNoneResponse::_OnDestroy();
}

void EquipBagView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    // The tabs' triggers find their toggles once they are awake: the first opening waits for it.
    started_ = true;
    openDecompose();
}

void EquipBagView::_OnEable() {
    QXSceneViewerNoneResponse::_OnEable();
    // On the first enabling `started_` is still false and _OnStart does the opening; on later ones
    // _OnStart does not run again and this line does it.
    if (started_) openDecompose();
    if (auto table = RefData()) PlayOpening(*table, kOpening, kClosing);
}

void EquipBagView::openDecompose() {
    auto table = RefData();
    if (!table) return;
    if (auto tab = table->ProbeEngineElement<QXUIEventTrigger>(kDecomposeTab)) {
        // Already on, the toggle would not report again: the tab is opened by hand then.
        const bool wasOn = tab->ToggleValue();
        // The toggle's state has to be read before this call changes it. If it was off, its own
        // report runs OnDecompose and `wasOn` prevents a second run; if it was on, no report comes
        // and the direct call stands in. Either way the list is asked for once.
        tab->HandleTriggers(true, true);
        if (wasOn) OnDecompose();
    }
}

// A missing table or tab counts as off, so the callers hide the panel instead of opening it.
bool EquipBagView::tabOn(int32_t element) {
    auto table = RefData();
    auto tab = table ? table->ProbeEngineElement<QXUIEventTrigger>(element) : nullptr;
    return tab && tab->ToggleValue();
}

void EquipBagView::ask(EquipBagTab tab) {
    std::vector<std::any> in{tab};
    // Only the decomposition request carries a second parameter: {Decompose, 101} for kind 101,
    // but just {Chip} for the fragments.
    if (tab == EquipBagTab::Decompose) in.emplace_back(DecomposeType);
    // The callback holds a Ref and tests it, because the answer may come after the screen is gone.
    GameEventManager::Instance().Dispatch(GameEventConst::OPEN_EQUIP_BAG,
                                          std::make_shared<InputEventParam>(std::move(in)),
                                          [self = Ref<EquipBagView>(this)](const OutPtr& out) {
                                              if (self) self->OpenEquipBag(out);
                                          });
}

void EquipBagView::OnChip() { openSharedTab(kChipTab, kChip, kProduct, EquipBagTab::Chip); }

void EquipBagView::OnProduct() {
    openSharedTab(kProductTab, kProduct, kChip, EquipBagTab::Product);
}

void EquipBagView::openSharedTab(int32_t tab, int32_t panel, int32_t other, EquipBagTab kind) {
    auto table = RefData();
    if (!table) return;
    // A tab switched off hides just its own panel and leaves kShared alone, as the other tab may
    // be using it. Going from fragments to products therefore ends the same whichever toggle
    // reports first: fragment panel hidden, product panel shown.
    if (!tabOn(tab)) {
        Ext::SetVisiable(*table, panel, false);
        return;
    }
    Ext::SetVisiable(*table, kShared, true);
    Ext::SetVisiable(*table, other, false);
    Ext::SetVisiable(*table, panel, true);
    ask(kind);
}

void EquipBagView::OnDecompose() {
    auto table = RefData();
    if (!table) return;
    if (!tabOn(kDecomposeTab)) {
        Ext::SetVisiable(*table, kDecompose, false);
        return;
    }
    Ext::SetVisiable(*table, kShared, false);
    Ext::SetVisiable(*table, kDecompose, true);
    ask(EquipBagTab::Decompose);
    // The tab button shows only for a kind listed in `_buttonShowType`, which starts as 0, 101 and
    // 5. Kind 7 would hide the button, although the panel is open and its list has been asked for.
    const bool shown = std::find(_buttonShowType.begin(), _buttonShowType.end(), DecomposeType) !=
                       _buttonShowType.end();
    Ext::SetVisiable(*table, kDecomposeTab, shown);
    if (DecomposeType == 101)
        Ext::SetText(*table, kHeading, ConstDict::Instance().Get(kHeadingGodhead));
    else if (DecomposeType == 5)
        Ext::SetText(*table, kHeading, ConstDict::Instance().Get(kHeadingKind5));
}

// The answer names its tab, and the list goes to that tab's panel whichever one is showing, so a
// late answer to an earlier request cannot fill the wrong panel.
void EquipBagView::OpenEquipBag(const OutPtr& result) {
    auto table = RefData();
    if (!table || !result || result->param.size() < 2) return;
    EquipBagTab tab = EquipBagTab::None;
    EquipBagList list;
    // Both values are read before a panel is touched, so an answer with a wrong type changes
    // nothing.
    try {
        tab = result->GetParam<EquipBagTab>(0);
        list = result->GetParam<EquipBagList>(1);
    } catch (const std::bad_any_cast&) {
        return;
    }
    switch (tab) {
        case EquipBagTab::Decompose:
            if (auto v = table->ProbeEngineElement<EquipDecomposeView>(kDecompose))
                v->Init(list, DecomposeType);
            break;
        case EquipBagTab::Product:
            if (auto v = table->ProbeEngineElement<EquipProductView>(kProduct)) v->Init(list);
            break;
        case EquipBagTab::Chip:
            if (auto v = table->ProbeEngineElement<EquipChipBagView>(kChip)) v->Init(list);
            break;
        default:
            break;
    }
}

OutPtr EquipBagView::EquipRedDot(const InputPtr& input) {
    auto dots = DotsOf(input);
    if (!dots) return nullptr;
    // One combinable fragment is enough: {12: false, 15: true} switches the badge on, while an
    // empty map or one with only false values switches it off.
    bool any = false;
    for (const auto& [id, on] : *dots) any = any || on;
    if (auto table = RefData())
        if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(kChipTab))
            trigger->OnTagNew(any ? 1 : 0, NewTagInfo{kBadge, {}, {}, {}});
    return nullptr;
}

void EquipBagView::SetTip(const std::string& text) {
    if (auto table = RefData()) Ext::SetText(*table, kTip, text);
}

void EquipBagView::Close() {
    // OnClose is handed over instead of being called here, so that the closing animation still has
    // a screen to play on.
    PlayClosing(*this, kClosing, [](EquipBagView& v) { v.OnClose(); });
}

// The strings are the names under which types and press targets are looked up at run time, so a
// new press target has to be added here. OnFunction can appear twice because each registration is
// bound to its own type.
void RegisterEquipBagView() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<EquipChipItem>("EquipChipItem");
    ComponentTypes::RegisterOnce<EquipChipBagView>("EquipChipBagView");
    ComponentTypes::RegisterOnce<EquipAttributeDialogView>("EquipAttributeDialogView");
    ComponentTypes::RegisterOnce<EquipProductItem>("EquipProductItem");
    ComponentTypes::RegisterOnce<EquipProductView>("EquipProductView");
    ComponentTypes::RegisterOnce<EquipBagView>("EquipBagView");
    using D = QXTriggerDelegate;
    D::Register<EquipChipItem>("OnFunction", &EquipChipItem::OnFunction);
    D::Register<EquipProductItem>("OnFunction", &EquipProductItem::OnFunction);
    D::Register<EquipAttributeDialogView>("Hide", &EquipAttributeDialogView::Hide);
    D::Register<EquipBagView>("OnChip", &EquipBagView::OnChip);
    D::Register<EquipBagView>("OnProduct", &EquipBagView::OnProduct);
    D::Register<EquipBagView>("OnDecompose", &EquipBagView::OnDecompose);
    D::Register<EquipBagView>("Close", &EquipBagView::Close);
}

}  // namespace qx::features::gear
