/*
 * Draws gem sockets and the list from which a gem is chosen for one. GemIndexItem reports a click
 * together with Replace or Inlay; EquipGemSelectView binds bag stacks to GemSelectItem rows, can
 * put the socket's gem in front through AddUseGem, and passes the clicked row to its CallBack
 * before it hides. BindData compares levels at the moment of binding, so AddUseGem or
 * CurrentUseItem has to come before Init for the recommendation marks to fit the socket. While
 * enabled, the list follows bag events by instance id.
 */
#include "features/gear/equipment/EquipGemSelectView.h"

#include <algorithm>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/PopTweens.h"
#include "framework/QXRefDataBaseExtension.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

// Builds "[colour]text"; a trait without a colour entry leaves the brackets empty.
std::string Coloured(int32_t trait, const std::string& text) {
    const auto* colour = ConstDict::Instance().GetStringDictValue(kQualityNames, trait);
    return "[" + (colour ? *colour : std::string()) + "]" + text;
}

// Writes every slot, with blanks after the last line, so text from an earlier gem cannot remain.
// One line with first 100 and two slots fills element 100 and empties 101.
void WriteLines(IQXRefData& table, int32_t first, const std::vector<std::string>& lines,
                int32_t slots) {
    for (int32_t i = 0; i < slots; ++i)
        Ext::SetText(table, first + i,
                     static_cast<size_t>(i) < lines.size() ? lines[static_cast<size_t>(i)] : "");
}

// Null stands for missing input, no parameters or a first parameter of another type, and the bag
// handlers then leave the list alone.
EquipBagEntry StackOf(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    try {
        return input->GetParam<EquipBagEntry>(0);
    } catch (const std::bad_any_cast&) {
        return nullptr;
    }
}

// No gem counts as level 0, so the comparisons in BindData need no null checks of their own.
int32_t LevelOf(const msg::QX8_WuQiDetailResponse* d) { return d ? d->get_Level() : 0; }
}  // namespace

// A missing gem or attribute map gives an empty list, which WriteLines turns into blank elements.
std::vector<std::string> GemLines(const msg::QX8_WuQiDetailResponse* gem, size_t slots) {
    if (!gem || !gem->get_AttributeMap1()) return {};
    auto lines = AttributeCtrl::AttributeDictToList(*gem->get_AttributeMap1());
    // Lines past the widget's own elements have nowhere to go.
    if (lines.size() > slots) lines.resize(slots);
    return lines;
}

// ---- GemIndexItem

bool GemIndexItem::Filled() const { return gem && gem->get_Id() != 0; }

void GemIndexItem::Init(int32_t part, int32_t gemIndex, const GemRecord& record) {
    // The part, index and record are kept even without a table, because OnFunction and the owner's
    // callback depend on them and not on what is drawn.
    PartId = part;
    GemIndex = gemIndex;
    gem = record;
    auto table = RefData();
    if (!table) return;
    const bool real = Filled();
    Ext::SetVisiable(*table, kIcon, real);
    Ext::SetSpriteName(*table, kIcon, real ? gem->get_IconID() : -1);
    // Hidden before the question is dispatched, so that an answer given during the dispatch is not
    // overwritten.
    Ext::SetVisiable(*table, kCanInlay, false);
    // Only an empty socket asks whether the bag has a gem for this part; the mark appears on a
    // true answer and stays hidden on false, on no answer or on one of another type.
    if (!real) {
        // std::any keeps the exact type, so the int8_t constant is widened to int32_t; stored as
        // it is, it could not be read back as an int32_t.
        auto in = std::make_shared<InputEventParam>(
            std::vector<std::any>{part, static_cast<int32_t>(kGemType)});
        Ref<GemIndexItem> self(this);
        GameEventManager::Instance().Dispatch(GameEventConst::HAVE_PART_EQUIP, in,
                                              [self, table](const OutPtr& out) {
                                                  if (!self || !out || out->param.empty()) return;
                                                  try {
                                                      if (out->GetParam<bool>(0))
                                                          Ext::SetVisiable(*table, kCanInlay, true);
                                                  } catch (const std::bad_any_cast&) {
                                                  }
                                              });
    }
    Ext::SetSpriteName(
        *table, kFrame,
        ConstDict::Instance().GetI32DictValue(kQualityFrames, real ? gem->get_Trait() : 0, 0));
    Ext::SetText(*table, kName,
                 real ? Coloured(gem->get_Trait(), gem->get_Name().value_or("")) : "");
    WriteLines(*table, kFirstLine, GemLines(real ? gem.get() : nullptr, kLines), kLines);
}

void GemIndexItem::OnFunction() {
    // The operation is decided at the click from the current record, so it follows the latest
    // Init.
    if (CallBack)
        InvokeGuarded(CallBack, *this, Filled() ? GemOperation::Replace : GemOperation::Inlay);
}

// ---- GemSelectItem

void GemSelectItem::SetOperation(GemOperation op) {
    gemOperation_ = op;
    auto table = RefData();
    if (!table) return;
    auto& constants = ConstDict::Instance();
    switch (op) {
        case GemOperation::Inlay:
            Ext::SetText(*table, kAction, constants.Get(kInlayText));
            break;
        case GemOperation::Replace:
            Ext::SetText(*table, kAction, constants.Get(kReplaceText));
            break;
        case GemOperation::Compose:
            Ext::SetText(*table, kAction, constants.Get(kComposeText));
            break;
        case GemOperation::None:
            Ext::SetText(*table, kAction, "");
            break;
    }
    Ext::SetSpriteName(*table, kActionSprite,
                       op == GemOperation::Compose ? kComposeIcon : kActionIcon);
}

// Shared drawing for the socket's gem and for bag stacks. Without a detail the name is blank, the
// icon is -1, and trait and level are 0.
void GemSelectItem::show(const msg::QX8_WuQiDetailResponse* d) {
    auto table = RefData();
    if (!table) return;
    const int32_t trait = d ? d->get_Trait() : 0;
    Ext::SetText(*table, kName, d ? Coloured(trait, d->get_Name().value_or("")) : "");
    Ext::SetText(*table, kLevel,
                 Coloured(trait, ConstDict::Instance().Get(kLevelText) +
                                     std::to_string(d ? d->get_Level() : 0)));
    Ext::SetSpriteName(*table, kIcon, d ? d->get_IconID() : -1);
    Ext::SetSpriteName(*table, kFrame,
                       ConstDict::Instance().GetI32DictValue(kQualityFrames, trait, 0));
    // Blanked here because a socket's gem has no stack; Init for a bag stack writes its number
    // after this call, and the reverse order would erase it.
    Ext::SetText(*table, kCount, "");
    WriteLines(*table, kFirstLine, GemLines(d, kLines), kLines);
}

void GemSelectItem::Init(const GemRecord& record) {
    DGem = record;
    show(record.get());
    // The socket's own gem is what the other rows are measured against, so it carries no mark
    // itself.
    if (auto table = RefData()) Ext::SetVisiable(*table, kRecommend, false);
}

// Leaves the recommendation mark and the operation as they are, which lets UpdateEquip redraw a
// row without binding it again.
void GemSelectItem::Init(const EquipBagEntry& stack) {
    Gem = stack;
    show(stack ? stack->get_Detail().get() : nullptr);
    if (auto table = RefData(); table && stack)
        Ext::SetText(*table, kCount, std::to_string(stack->get_Num()));
}

void GemSelectItem::Recommend(bool flag) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kRecommend, flag);
}

void GemSelectItem::OnFunction() {
    if (CallBack) InvokeGuarded(CallBack, *this);
}

// ---- EquipGemSelectView

void EquipGemSelectView::_OnAwake() {
    SupportWindowBackButtonView::_OnAwake();
    if (auto table = RefData()) Ext::SetVisiable(*table, kRow, false);
}

void EquipGemSelectView::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    // Bag events are followed only between enabling and disabling. Changes made while the view is
    // inactive therefore need a new Init.
    bagEars_.Listen(*this);
    if (auto table = RefData()) PlayOpening(*table, kOpening, kClosing);
}

void EquipGemSelectView::_OnDisable() {
    bagEars_.Stop();
    SupportWindowBackButtonView::_OnDisable();
}

void EquipGemSelectView::relayout() {
    if (auto table = RefData()) QXRefLayout::Reposition(*table, kGrid);
}

void EquipGemSelectView::Init(GemOperation op, const EquipBagList& gems) {
    // Set before the rows are built, because BindData reads it for each row, including rows that
    // AddEquip adds later.
    operation = op;
    std::vector<EquipBagEntry> list;
    if (gems) list.assign(gems->begin(), gems->end());
    Ref<EquipGemSelectView> self(this);
    QXRefList::UpdateListRef<GemSelectItem, EquipBagEntry>(
        *this, kGrid, kRow, gemSelects, list,
        QXRefList::SetMethod<GemSelectItem, EquipBagEntry>(
            [self](Ref<GemSelectItem> row, const EquipBagEntry& gem) {
                if (self) self->BindData(row, gem);
            }));
    relayout();
    auto table = RefData();
    if (auto panel = table ? table->GetEngineElement<widgets::Panel>(kScroll, true) : nullptr) {
        // A spring still running from an earlier scroll would keep moving the content after the
        // reset below.
        if (auto spring = widgets::SpringPanel::Running(panel->gameObject()))
            spring->set_enabled(false);
        // Moves the content back by its own offset: at (0, 120) the move is (0, -120), which ends
        // at the origin. A list opened again thus starts from its beginning.
        const auto at = panel->transform().localPosition();
        panel->MoveContent(engine::Vector3(-at.x, -at.y, 0));
    }
}

// Connects a row to the click handler, the current operation, its stack and an element id such as
// "gem-select-42", then decides the mark. Only a strictly higher level is recommended: against a
// level 4 gem in the socket, level 5 is marked and level 4 is not.
void EquipGemSelectView::BindData(Ref<GemSelectItem> row, const EquipBagEntry& gem) {
    if (!row) return;
    Ref<EquipGemSelectView> self(this);
    row->CallBack = Callback<void(GemSelectItem&)>(Token(), [self](GemSelectItem& item) {
        if (self) self->ClickItem(item);
    });
    row->SetOperation(operation);
    row->Init(gem);
    if (gem)
        if (auto w = row->gameObject().GetComponent<widgets::Widget>())
            w->set_elementId("gem-select-" + std::to_string(gem->get_Instance_id()));
    const int32_t level = LevelOf(gem ? gem->get_Detail().get() : nullptr);
    // The first row's gem takes precedence over currentUseGem. With neither set, the mark is left
    // untouched.
    if (useItem)
        row->Recommend(level > LevelOf(useItem->DGem.get()));
    else if (currentUseGem)
        // An empty socket takes any gem: no row is better than another.
        row->Recommend(currentUseGem->Filled() && level > LevelOf(currentUseGem->gem.get()));
}

void EquipGemSelectView::AddUseGem(GemOperation op, GemIndexItem& socket) {
    auto table = RefData();
    if (!table) return;
    // Only one socket row may exist, so the one from an earlier call goes first.
    if (useItem) engine::DestroyImmediate(Ref<engine::Object>(&useItem->gameObject()));
    // Kept in useItem and not in gemSelects, so Init's list update and the bag handlers do not
    // treat it as a bag stack.
    useItem = QXRefDataBaseExtension::Instantiate<GemSelectItem>(*table, kGrid, kRow);
    if (!useItem) return;
    useItem->gameObject().SetActive(true);
    // Placed before the bag rows in the sibling order; this has to precede the relayout at the end
    // to show in the grid.
    useItem->transform().SetAsFirstSibling();
    useItem->SetOperation(op);
    Ref<EquipGemSelectView> self(this);
    useItem->CallBack = Callback<void(GemSelectItem&)>(Token(), [self](GemSelectItem& item) {
        if (self) self->ClickItem(item);
    });
    useItem->Init(socket.gem);
    if (auto w = useItem->gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("gem-select-socket");
    relayout();
}

void EquipGemSelectView::ClickItem(GemSelectItem& row) {
    // The callback runs before Hide because the clicked row may be useItem, which the end of the
    // closing destroys.
    if (CallBack) InvokeGuarded(CallBack, row);
    Hide();
}

void EquipGemSelectView::Show() {
    // Opened again while it closes: the opening plays again and the closing's end is called off.
    if (gameObject().activeSelf()) {
        if (auto table = RefData()) PlayOpening(*table, kOpening, kClosing);
        return;
    }
    // Activation leads to _OnEable, which plays the opening, so it is not started here as well.
    gameObject().SetActive(true);
}

void EquipGemSelectView::Hide() {
    // The work is left to the end of the closing group, so the socket's row stays visible while
    // the view fades and survives if the closing is called off.
    PlayClosing(*this, kClosing, [](EquipGemSelectView& v) {
        if (v.useItem) {
            engine::DestroyImmediate(Ref<engine::Object>(&v.useItem->gameObject()));
            v.useItem = nullptr;
            v.relayout();
        }
        v.gameObject().SetActive(false);
    });
}

OutPtr EquipGemSelectView::AddEquip(const InputPtr& input) {
    auto gem = StackOf(input);
    auto table = RefData();
    // Checks the detail before its type, and leaves other equipment out of the list.
    if (!gem || !table || !gem->get_Detail() ||
        gem->get_Detail()->get_Type() != GemIndexItem::kGemType)
        return nullptr;
    if (auto row = QXRefDataBaseExtension::Instantiate<GemSelectItem>(*table, kGrid, kRow)) {
        row->gameObject().SetActive(true);
        gemSelects.push_back(row);
        BindData(row, gem);
    }
    relayout();
    return nullptr;
}

// Redraws each row with the same instance id. The click handler, action and mark from BindData
// stay as they were, and no layout is needed because the number of rows does not change.
OutPtr EquipGemSelectView::UpdateEquip(const InputPtr& input) {
    if (auto gem = StackOf(input))
        for (auto& row : gemSelects)
            if (row && row->Gem && row->Gem->get_Instance_id() == gem->get_Instance_id())
                row->Init(gem);
    return nullptr;
}

OutPtr EquipGemSelectView::RemoveEquip(const InputPtr& input) {
    auto gem = StackOf(input);
    if (!gem) return nullptr;
    auto it = std::find_if(gemSelects.begin(), gemSelects.end(), [&](const Ref<GemSelectItem>& r) {
        return r && r->Gem && r->Gem->get_Instance_id() == gem->get_Instance_id();
    });
    if (it == gemSelects.end()) return nullptr;
    // Holds the row past the erase, after which the iterator can no longer be used.
    auto row = *it;
    gemSelects.erase(it);
    engine::DestroyImmediate(Ref<engine::Object>(&row->gameObject()));
    relayout();
    return nullptr;
}

// Has to run before the triggers look up these components and handlers by name. SetOperation and
// the bag handlers are absent because they are called directly from code, not from a trigger.
void RegisterEquipGemSelectView() {
    engine::ComponentTypes::RegisterOnce<GemIndexItem>("GemIndexItem");
    engine::ComponentTypes::RegisterOnce<GemSelectItem>("GemSelectItem");
    engine::ComponentTypes::RegisterOnce<EquipGemSelectView>("EquipGemSelectView");
    QXTriggerDelegate::Register<GemIndexItem>("OnFunction", &GemIndexItem::OnFunction);
    QXTriggerDelegate::Register<GemSelectItem>("OnFunction", &GemSelectItem::OnFunction);
    QXTriggerDelegate::Register<EquipGemSelectView>("Hide", &EquipGemSelectView::Hide);
}

}  // namespace qx::features::gear
