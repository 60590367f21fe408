/*
 * Keeps a grid of gem stacks in step with the bag and turns the selected stack into combine
 * requests. Init binds stacks to GemItem rows; a click on a row reaches ItemClick, which sets
 * currentSelect and fills the input, result and cost elements, and OnFunction then sends a request
 * for that selection, at once or after a confirmation. The handlers for added, updated and removed
 * stacks edit gemItems and finish with Clear, so a selection does not outlive a bag event.
 * CombineAll is plain arithmetic and touches no screen state.
 */
#include "features/gear/equipment/EquipGemCombineView.h"

#include <algorithm>
#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipRules.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "requests/ItemRequests.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
constexpr int8_t kCombineOne = 4, kCombineAll = 11, kOtherRequest = 16;
constexpr int32_t kLineText = 1011;
constexpr int8_t kGem = 2;

// Puts the quality's colour string in square brackets before the name: colour "ff0000" and name
// "Ruby" give "[ff0000]Ruby". A trait without an entry gives "[]Ruby".
std::string Coloured(int32_t trait, const std::string& name) {
    const auto* colour = ConstDict::Instance().GetStringDictValue(kQualityNames, trait);
    return "[" + (colour ? *colour : std::string()) + "]" + name;
}

void Lines(IQXRefData& table, const OrderedMap<int8_t, int32_t>* map) {
    // Both line elements are blanked first, because cells are filled again for other gems: a gem
    // with one attribute would otherwise keep the second line of the gem shown before it. A null
    // map leaves both blank.
    Ext::SetText(table, GemItem::kFirstLine, "");
    Ext::SetText(table, GemItem::kFirstLine + 1, "");
    if (!map) return;
    int32_t i = 0;
    // Lines run on past the two line elements (a third takes element 5, the count's).
    for (const auto& [id, value] : *map) {
        const int32_t line = GemItem::kFirstLine + i++;
        if (!table.Exist(line)) continue;
        Ext::SetText(
            table, line,
            TryFormat(ConstDict::Instance().Get(kLineText), Utils::GetAttributeName(id), value));
    }
}

// Yields the stack an event carries as its first parameter, or null when there is no input, no
// parameter or one of another type. The handlers below treat null as nothing to change in the
// list.
EquipBagEntry StackOf(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    try {
        return input->GetParam<EquipBagEntry>(0);
    } catch (const std::bad_any_cast&) {
        return nullptr;
    }
}
}  // namespace

// ---- GemItem

void GemItem::Init(const EquipBagEntry& stack) {
    // Stored before the table check, so clicks and bag events can identify the row by its stack
    // even if nothing can be drawn. A null stack clears GemData but leaves the elements as they
    // were.
    GemData = stack;
    auto table = RefData();
    if (!table || !stack) return;
    const auto* d = stack->get_Detail().get();
    Ext::SetSpriteName(*table, kIcon, d ? d->get_IconID() : -1);
    Ext::SetText(*table, kName, d ? Coloured(d->get_Trait(), d->get_Name().value_or("")) : "");
    Ext::SetText(*table, kCount, std::to_string(stack->get_Num()));
    Lines(*table, d && d->get_AttributeMap1() ? d->get_AttributeMap1().get() : nullptr);
    Ext::SetSpriteName(
        *table, kFrame,
        ConstDict::Instance().GetI32DictValue(kQualityFrames, d ? d->get_Trait() : 0, 0));
}

// Draws from the record's Next_ fields only. GemData and the count element are left alone, so this
// cell does not stand for a stack the player owns.
void GemItem::Init(const msg::QX8_WuQiDetailResponse& gem) {
    auto table = RefData();
    if (!table) return;
    Ext::SetSpriteName(*table, kIcon, gem.get_Next_iconID());
    Ext::SetText(*table, kName, Coloured(gem.get_Next_trait(), gem.get_Next_name().value_or("")));
    Lines(*table, gem.get_NextAttributeMap().get());
    Ext::SetSpriteName(
        *table, kFrame,
        ConstDict::Instance().GetI32DictValue(kQualityFrames, gem.get_Next_trait(), 0));
}

void GemItem::OnFunction() {
    if (Callbak) InvokeGuarded(Callbak, *this);
}

// ---- the rule

GemCombineAll CombineAll(int64_t stackCount, int64_t unit, int64_t money) {
    GemCombineAll out;
    out.combinations = std::max<int64_t>(stackCount, 0) / 3;
    unit = std::max<int64_t>(unit, 0);
    out.cost = unit * out.combinations;
    // The unit test protects the division below: with unit 0 the cost is 0, and a negative money
    // value would otherwise get there and divide by zero.
    if (money < out.cost && unit > 0) {
        // Negative money counts as none, so the shortfall is at most the full cost and every
        // combination is dropped.
        out.shortfall = out.cost - std::max<int64_t>(money, 0);
        // Adding unit - 1 rounds the division up, since a part of a unit missing still costs a
        // whole combination: (50 + 99) / 100 = 1. The min keeps the number from going below zero.
        out.combinations -= std::min(out.combinations, (out.shortfall + unit - 1) / unit);
        out.cost = unit * out.combinations;
    }
    out.count = 3 * out.combinations;
    return out;
}

// ---- EquipGemCombineView

void EquipGemCombineView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    // The name has to match the string that ItemClick passes to Invoke and CancelInvoke.
    RegisterInvokable("Invisible", [this] { Invisible(); });
    auto table = RefData();
    if (!table) return;
    // kRow is the template from which rows are instantiated, so it stays hidden itself; AddEquip
    // has to activate its copy for the same reason.
    Ext::SetVisiable(*table, kRow, false);
    if (auto grid = table->GetEngineElement<widgets::Grid>(kGrid, false)) {
        grid->sorting = widgets::LayoutSorting::Custom;
        grid->onCustomSort = [](const engine::Transform& a, const engine::Transform& b) {
            // A row without a component, stack or detail counts as level 0, which keeps the
            // comparison defined for every child of the grid.
            auto level = [](const engine::Transform& t) {
                auto row = t.gameObject().GetComponent<GemItem>();
                const auto& d = row && row->GemData ? row->GemData->get_Detail() : nullptr;
                return d ? d->get_Level() : 0;
            };
            // Strictly greater, so rows of equal level compare as equivalent, as a sort order
            // requires.
            return level(a) > level(b);
        };
    }
}

void EquipGemCombineView::_OnEable() {
    QXSceneViewerNoneResponse::_OnEable();
    // Lowered on each enabling, because Close raises it and then ignores further calls; a screen
    // shown again could not be closed otherwise.
    closing_ = false;
    if (auto table = RefData(); table && table->ProbeEngineElement<nTweenGroup>(kOpening))
        Ext::StartAnimation(*table, kOpening, true, true);
    Clear();
    // Listening and the request for the bag list happen once per enabling; _OnDisable lowers the
    // flag again.
    if (registered_) return;
    bagEars_.Listen(*this);
    registered_ = true;
    auto& bus = GameEventManager::Instance();
    // Opened without a list (a goto), the screen asks the bag itself, as its openers do.
    if (gemItems.empty())
        bus.Dispatch(GameEventConst::OPEN_COMPSE_GEM,
                     std::make_shared<InputEventParam>(std::vector<std::any>{}),
                     [self = Ref<EquipGemCombineView>(this)](const OutPtr& out) {
                         // The answer may come after the screen is gone, so the Ref is tested
                         // before use. An empty answer or one of another type leaves the list
                         // empty.
                         if (!self || !out || out->param.empty()) return;
                         try {
                             self->Init(out->GetParam<EquipBagList>(0));
                         } catch (const std::bad_any_cast&) {
                         }
                     });
}

void EquipGemCombineView::_OnDisable() {
    bagEars_.Stop();
    registered_ = false;
    QXSceneViewerNoneResponse::_OnDisable();
}

void EquipGemCombineView::relayout() {
    auto table = RefData();
    if (auto grid = table ? table->GetEngineElement<widgets::Grid>(kGrid, false) : nullptr)
        grid->Reposition();
}

// Replaces the list as a whole; a null list is treated as an empty one, so rows from an earlier
// call do not stand for stacks any more. The grid is laid out once, after all rows are bound.
void EquipGemCombineView::Init(const EquipBagList& gems) {
    std::vector<EquipBagEntry> list;
    if (gems) list.assign(gems->begin(), gems->end());
    Ref<EquipGemCombineView> self(this);
    QXRefList::UpdateListRef<GemItem, EquipBagEntry>(
        *this, kGrid, kRow, gemItems, list,
        QXRefList::SetMethod<GemItem, EquipBagEntry>(
            [self](Ref<GemItem> row, const EquipBagEntry& stack) {
                if (self) self->BindData(row, stack);
            }));
    relayout();
}

// Ties one row to one stack: the click handler, the drawn content and an element id built from the
// instance id, such as "gem-42" for instance 42. Used for the full list and for single rows from
// AddEquip, so both behave alike.
void EquipGemCombineView::BindData(Ref<GemItem> row, const EquipBagEntry& stack) {
    if (!row) return;
    Ref<EquipGemCombineView> self(this);
    row->Callbak = Callback<void(GemItem&)>(Token(), [self](GemItem& item) {
        if (self) self->ItemClick(item);
    });
    row->Init(stack);
    if (stack)
        if (auto w = row->gameObject().GetComponent<widgets::Widget>())
            w->set_elementId("gem-" + std::to_string(stack->get_Instance_id()));
}

// Returns the screen to the state without a selection: tip, marker, cells and cost hidden and the
// combine-all trigger disabled until ItemClick selects again. The rows themselves are not touched.
void EquipGemCombineView::Clear() {
    currentSelect = nullptr;
    auto table = RefData();
    if (!table) return;
    for (int32_t id : {kTooFew, kMarker, kInputs[0], kInputs[1], kInputs[2], kResult, kCostBlock})
        Ext::SetVisiable(*table, id, false);
    if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(kAllTrigger))
        trigger->SetState(QXUITriggerState::ShowButDisable);
}

void EquipGemCombineView::Invisible() {
    if (auto table = RefData()) Ext::SetVisiable(*table, kTooFew, false);
}

void EquipGemCombineView::ItemClick(GemItem& row) {
    auto table = RefData();
    if (!table || !row.GemData) return;
    // A combination takes three gems, so a stack of 2 shows the tip and a stack of 3 can be
    // selected. An earlier selection stays in place when the tip appears.
    if (row.GemData->get_Num() <= 2) {
        // Drops the timer of an earlier tip. With clicks at 0 s and 1 s the tip would otherwise
        // vanish at 1.5 s instead of 2.5 s.
        CancelInvoke("Invisible");
        Ext::SetVisiable(*table, kTooFew, true);
        Invoke("Invisible", kTipSeconds);
        return;
    }
    currentSelect = Ref<GemItem>(&row);
    // The marker becomes a child of the row so that it moves along when the grid is laid out. That
    // puts it at risk when the row is destroyed, which RemoveEquip has to allow for.
    if (auto marker = table->GetEngineElementTransform(kMarker)) {
        marker->SetParent(&row.transform(), false);
        marker->set_localPosition(engine::Vector3(0, 0, 0));
        marker->gameObject().SetActive(true);
    }
    // All three cells show the same stack, one for each gem that a single combination uses.
    for (int32_t id : kInputs) {
        Ext::SetVisiable(*table, id, true);
        if (auto cell = table->ProbeEngineElement<GemItem>(id)) cell->Init(row.GemData);
    }
    Ext::SetVisiable(*table, kResult, true);
    if (auto cell = table->ProbeEngineElement<GemItem>(kResult))
        if (const auto& d = row.GemData->get_Detail()) cell->Init(*d);
    Ext::SetVisiable(*table, kCostBlock, true);
    // The price shown is for one combination; the total for several is worked out only when
    // combine-all is pressed.
    const auto& d = row.GemData->get_Detail();
    Ext::SetText(*table, kCost, std::to_string(d ? d->get_Synthesis_money() : 0));
    if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(kAllTrigger))
        trigger->SetState(QXUITriggerState::Normal);
}

void EquipGemCombineView::OnFunction(int32_t code) {
    // Handled before the selection check because this request carries no stack and must work with
    // nothing selected.
    if (code == kOther) {
        RequestFactory::Send_WuQi_Request(kOtherRequest, 0, 0, nullptr, 0, 0);
        return;
    }
    if (!currentSelect || !currentSelect->GemData) return;
    const auto& stack = *currentSelect->GemData;
    // A single combination is sent without asking; only combine-all goes through the dialog.
    if (code == kOne) {
        RequestFactory::Send_WuQi_Request(kCombineOne, stack.get_Instance_id(), stack.get_Wuqi_id(),
                                          nullptr, 0, 0);
        return;
    }
    if (code != kAll) return;
    const auto& d = stack.get_Detail();
    // The result serves the confirmation text alone: in the example at CombineAll the player reads
    // 6 gems and cost 200. The request sent by Affirm carries no number of gems.
    const auto all = CombineAll(
        stack.get_Num(), d ? d->get_Synthesis_money() : 0,
        PlayerMgr::Instance().GetAttributeI64(static_cast<int32_t>(PlayerAttribute::money)));
    auto& constants = ConstDict::Instance();
    Ref<EquipGemCombineView> self(this);
    DialogMgr::Instance().OpenDialog(TryFormat(constants.Get(kConfirmText), all.count,
                                               d ? d->get_Name().value_or("") : "", all.cost),
                                     Callback<void(bool)>(Token(),
                                                          [self](bool ok) {
                                                              if (ok && self) self->Affirm();
                                                          }),
                                     false, kDialog, kDialogPriority);
}

void EquipGemCombineView::Affirm() {
    // Checked again because the dialog leaves time for a bag event, whose Clear drops the
    // selection; nothing is sent in that case.
    if (!currentSelect || !currentSelect->GemData) return;
    RequestFactory::Send_WuQi_Request(kCombineAll, currentSelect->GemData->get_Instance_id(),
                                      currentSelect->GemData->get_Wuqi_id(), nullptr, 0, 0);
}

void EquipGemCombineView::Close() {
    // A second press while the closing group plays is ignored, so OnClose is not reached twice.
    if (closing_) return;
    auto table = RefData();
    // Without a closing group there is no animation end to wait for, so the screen leaves at once.
    if (!table || !table->ProbeEngineElement<nTweenGroup>(kClosing)) {
        OnClose();
        return;
    }
    closing_ = true;
    Ref<EquipGemCombineView> self(this);
    Ext::StartAnimation(*table, kClosing, true, true, Ext::OnFinish([self] {
        if (!self) return;
        self->gameObject().SetActive(false);
        self->OnClose();
    }));
}

// Adds a row only when the stack has a detail of the gem type. The selection is cleared and the
// grid laid out for other input too. The null return means the event gets no answer.
OutPtr EquipGemCombineView::AddEquip(const InputPtr& input) {
    auto stack = StackOf(input);
    auto table = RefData();
    if (stack && table && stack->get_Detail() && stack->get_Detail()->get_Type() == kGem) {
        if (auto row = QXRefDataBaseExtension::Instantiate<GemItem>(*table, kGrid, kRow)) {
            row->gameObject().SetActive(true);
            gemItems.push_back(row);
            BindData(row, stack);
        }
    }
    Clear();
    relayout();
    return nullptr;
}

OutPtr EquipGemCombineView::UpdateEquip(const InputPtr& input) {
    if (auto stack = StackOf(input))
        for (auto& row : gemItems)
            if (row && row->GemData && row->GemData->get_Instance_id() == stack->get_Instance_id())
                row->Init(stack);
    // The selected stack's number may have changed, so the cells and cost drawn from it are
    // dropped and the player selects again.
    Clear();
    return nullptr;
}

OutPtr EquipGemCombineView::RemoveEquip(const InputPtr& input) {
    auto stack = StackOf(input);
    auto table = RefData();
    if (stack && table) {
        auto it = std::find_if(gemItems.begin(), gemItems.end(), [&](const Ref<GemItem>& row) {
            return row && row->GemData &&
                   row->GemData->get_Instance_id() == stack->get_Instance_id();
        });
        if (it != gemItems.end()) {
            // Copied before the erase, which invalidates the iterator; the row object is still
            // needed for its destruction below.
            auto row = *it;
            gemItems.erase(it);
            // The marker may sit under the row: back under the screen before the row goes.
            if (auto marker = table->GetEngineElementTransform(kMarker)) {
                marker->gameObject().SetActive(false);
                marker->SetParent(&transform(), false);
            }
            engine::DestroyImmediate(Ref<engine::Object>(&row->gameObject()));
        }
    }
    Clear();
    relayout();
    return nullptr;
}

// Makes the components and their handlers known by name. The strings are the keys for the lookup,
// so renaming a method here does not require a new string, but changing a string breaks whatever
// refers to it.
void RegisterEquipGemCombineView() {
    engine::ComponentTypes::RegisterOnce<GemItem>("GemItem");
    engine::ComponentTypes::RegisterOnce<EquipGemCombineView>("EquipGemCombineView");
    QXTriggerDelegate::Register<GemItem>("OnFunction", &GemItem::OnFunction);
    QXTriggerDelegate::Register<EquipGemCombineView>("OnFunction",
                                                     &EquipGemCombineView::OnFunction);
    QXTriggerDelegate::Register<EquipGemCombineView>("Close", &EquipGemCombineView::Close);
}

}  // namespace qx::features::gear
