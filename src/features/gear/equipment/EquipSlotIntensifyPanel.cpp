/*
 * Shows a slot's strengthening as rows of present and next values with the cost below, and sends
 * the request to strengthen. Init rebuilds everything from the item's record: the shared heading
 * helper clears the old rows, then a level row and one row for each attribute are copied from a
 * hidden template. OnFunction uses the item that Init remembered, so a press before the first Init
 * does nothing.
 */
#include "features/gear/equipment/EquipSlotIntensifyPanel.h"

#include <algorithm>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipOperationView.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/EquipSlotPanel.h"
#include "features/gear/equipment/PopTweens.h"
#include "framework/QXRefDataBaseExtension.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiIntensifyResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
using Ext = QXRefDataExtension;
constexpr int8_t kStrengthenRequest = 5;
}  // namespace

void EquipSlotIntensifyPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    // Each showing of the tab's panel plays its opening.
    if (auto table = RefData()) PlayOpening(*table, kPanelOpening, kPanelClosing);
}

void EquipSlotIntensifyPanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    if (auto table = RefData()) {
        // The template only serves as the source of copies, so it stays hidden; MakeAttributeRow
        // switches each copy on.
        Ext::SetVisiable(*table, kRow, false);
        if (auto w = table->ProbeEngineElement<widgets::Widget>(kStrengthen))
            w->set_elementId("slot-strengthen");
    }
}

Ref<AttributeItem> EquipSlotIntensifyPanel::MakeAttributeCtrl() {
    auto table = RefData();
    return table ? MakeAttributeRow(*table, kRows, kRow) : Ref<AttributeItem>{};
}

void EquipSlotIntensifyPanel::Init(EquipSubItem& item) {
    auto table = RefData();
    if (!table) return;
    currentPitchOn = Ref<EquipSubItem>(&item);
    // The braces fill SlotHeading by position: rows, title, slot name, picture, title text. All
    // five are plain integers, so swapped values would still compile. The call also removes the
    // rows of the previous slot, which keeps repeated Init calls from piling them up.
    const auto slot =
        ShowSlotHeading(*table, item, {kRows, kTitle, kSlotName, kPicture, kTitleText});
    if (!slot) return;
    const auto& record = slot->get_WuqiIntensify();
    if (!record) {
        // No other slot's cost stays on show.
        contrl.Show(table->GetEngineElementTransform(kCostMount), nullptr);
        return;
    }
    // A missing next map means there is no further level to show. At level 7 the row reads 7 and 8
    // with a next map, and 7 and 7 without one.
    const auto& next = record->get_NextAttributeMap();
    const int32_t level = record->get_Level();
    if (auto row = MakeAttributeCtrl())
        row->Init(std::to_string(level), std::to_string(next ? level + 1 : level), kUpgradeArrow);
    if (const auto& current = record->get_AttributeMap()) {
        Ref<EquipSlotIntensifyPanel> self(this);
        // Without a next map the current one is passed twice, so both columns show the same values
        // instead of the attributes vanishing.
        AttributeCtrl::MakeAttributeItem(
            *current, next ? *next : *current, "+", "+",
            Callback<void(const AttributeCtrl::Lines&, const AttributeCtrl::Lines&)>(
                Token(), [self](const AttributeCtrl::Lines& now, const AttributeCtrl::Lines& then) {
                    if (!self) return;
                    // Lines are paired by position and the two maps may differ in size, so the
                    // loop ends with the shorter list. With 3 lines now and 4 then, three rows are
                    // made.
                    for (size_t i = 0; i < std::min(now.size(), then.size()); ++i)
                        if (auto row = self->MakeAttributeCtrl())
                            row->Init(now[i], then[i], kUpgradeArrow);
                }));
    }
    // Stands outside the attribute branch, so a record without an attribute map still shows its
    // cost and has its level row laid out.
    contrl.Show(table->GetEngineElementTransform(kCostMount), record->get_ResourceList());
    QXRefLayout::Reposition(*table, kRows);
}

// Sends the slot's index with a zero instance id, because no worn piece is needed. The record is
// read at the press, so it is the one the widget holds at that moment.
void EquipSlotIntensifyPanel::OnFunction(int32_t code) {
    if (code != kStrengthen || !currentPitchOn || !currentPitchOn->wuQiIndexResponse) return;
    // The answer decides on cost and top level.
    RequestFactory::Send_WuQi_Request(
        kStrengthenRequest, 0, currentPitchOn->wuQiIndexResponse->get_Index(), nullptr, 0, 0);
}

void RegisterEquipSlotIntensifyPanel() {
    engine::ComponentTypes::RegisterOnce<EquipSlotIntensifyPanel>("EquipSlotIntensifyPanel");
    QXTriggerDelegate::Register<EquipSlotIntensifyPanel>("OnFunction",
                                                         &EquipSlotIntensifyPanel::OnFunction);
}

}  // namespace qx::features::gear
