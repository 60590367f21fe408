/*
 * Runs a filter of toggle buttons whose marks are the selection state. SelectFilterView::Init
 * binds the choices to buttons and wires each button's callback to OperationAction, then brings
 * the marks in line with the wanted selection by clicking. Closing is animated, and closing_ is
 * shared by Init, _OnEable and Hide to decide whether the end of that animation may still
 * deactivate the view.
 */
#include "features/gear/dragonsoul/SelectFilterView.h"

#include <algorithm>

#include "engine/ComponentTypes.h"
#include "features/gear/equipment/PopTweens.h"
#include "protocol/QX8_LoongSoulTraitResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
}  // namespace

void FilterItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    if (auto table = RefData()) Ext::SetVisiable(*table, kMark, false);
}

// The choice is stored even when null, and the callback set by the view tests for that before
// reporting. A choice with trait 7 gives its widget the id "filter-7".
void FilterItem::Init(const TraitPtr& trait) {
    SoulTraitResponse = trait;
    auto table = RefData();
    if (!trait || !table) return;
    Ext::SetSpriteName(*table, kSprite, trait->get_Desc().value_or(""));
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("filter-" + std::to_string(trait->get_Trait()));
}

bool FilterItem::IsVisiable() {
    auto table = RefData();
    return table && Ext::GetVisiable(*table, kMark);
}

// Flips the mark first and then reports the new state, so a callback that asks IsVisiable gets the
// same answer as its argument.
void FilterItem::OnFunction() {
    auto table = RefData();
    if (!table) return;
    const bool shown = !Ext::GetVisiable(*table, kMark);
    Ext::SetVisiable(*table, kMark, shown);
    if (Callbak) Callbak(*this, shown);
}

void SelectFilterView::Init(const std::vector<TraitPtr>& choices,
                            const std::vector<int32_t>& selected) {
    auto table = RefData();
    if (!table) return;
    if (closing_) {
        // Opened again before the closing ended: the opening plays instead.
        closing_ = false;
        PlayOpening(*table, kPanelOpening, kPanelClosing, true);
    }
    std::vector<TraitPtr> list;
    for (const auto& c : choices)
        if (c) list.push_back(c);
    Ref<SelectFilterView> self(this);
    QXRefList::UpdateListRef<FilterItem, TraitPtr>(
        *table, kButtons, kButton, filterItems, list,
        QXRefList::SetMethod<FilterItem, TraitPtr>(
            [self](const Ref<FilterItem>& item, const TraitPtr& trait) {
                // The callback is replaced on each binding and reads the trait from the button at
                // click time, so a reused button reports its present choice.
                if (!item) return;
                item->Init(trait);
                item->Callbak = [self](FilterItem& button, bool shown) {
                    if (!self || !self->OperationAction || !button.SoulTraitResponse) return;
                    self->OperationAction(shown ? kAdd : kRemove,
                                          button.SoulTraitResponse->get_Trait());
                };
            }));
    QXRefLayout::Reposition(*table, kButtons, false);
    for (auto& item : filterItems) {
        if (!item || !item->gameObject().activeSelf() || !item->SoulTraitResponse) continue;
        const bool wanted = std::find(selected.begin(), selected.end(),
                                      item->SoulTraitResponse->get_Trait()) != selected.end();
        // Going through OnFunction also tells the owner. With selected {3}, an unmarked button 3
        // reports kAdd and a marked button 5 reports kRemove; buttons that already agree report
        // nothing.
        if (wanted != item->IsVisiable()) item->OnFunction();
    }
}

// The owner is told as the closing starts, while the view is still active.
void SelectFilterView::OnFunction() {
    if (OnClose) OnClose();
    Hide();
}

void SelectFilterView::_OnEable() {
    QXRefBehaviour::_OnEable();
    closing_ = false;
    if (auto table = RefData()) PlayOpening(*table, kPanelOpening, kPanelClosing, true);
}

void SelectFilterView::Hide() {
    closing_ = true;
    PlayClosing(
        *this, kPanelClosing,
        [](SelectFilterView& v) {
            // Init and _OnEable clear the flag when the view opens again, so a closing that ends
            // late does not hide it.
            if (!v.closing_) return;
            v.closing_ = false;
            v.gameObject().SetActive(false);
        },
        true);
}

void RegisterSelectFilterView() {
    engine::ComponentTypes::RegisterOnce<FilterItem>("FilterItem");
    engine::ComponentTypes::RegisterOnce<SelectFilterView>("SelectFilterView");
    QXTriggerDelegate::Register<FilterItem>("OnFunction", &FilterItem::OnFunction);
    QXTriggerDelegate::Register<SelectFilterView>("OnFunction", &SelectFilterView::OnFunction);
}

}  // namespace qx::features::gear
