/*
 * Shows the piece worn in the selected slot with its base, strengthening and refine attributes,
 * and handles the change and take-off buttons. Init first blanks the texts that depend on optional
 * data and then fills in what the record has, so nothing of the previous slot remains. The free
 * functions at the top are also used by the other tab panels, so changing one of them changes
 * those panels too.
 */
#include "features/gear/equipment/EquipSlotPanel.h"

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipOperationView.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/EquipSlotRefinePanel.h"
#include "features/gear/equipment/PopTweens.h"
#include "framework/QXRefDataBaseExtension.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiIntensifyResponse.h"
#include "protocol/QX8_WuQiRefineResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
using Ext = QXRefDataExtension;
// For this request the third argument is the worn piece's Wuqi_id, whereas the strengthening
// request puts the slot index there.
constexpr int8_t kTakeOffRequest = 2;
}  // namespace

// An index that the name map lacks gives an empty string, so callers can join the result without a
// test.
std::string SlotNameOf(int32_t index) {
    const auto* name = ConstDict::Instance().GetStringDictValue(EquipSlotPanel::kSlotNames, index);
    return name ? *name : std::string();
}

// Old rows are destroyed before the record is tested, so an item without a record leaves no stale
// rows even though the texts stay. A null result tells the caller to stop; otherwise the returned
// pointer shares ownership and keeps the record alive while the caller fills its panel.
SlotRecord ShowSlotHeading(IQXRefData& table, const EquipSubItem& item, const SlotHeading& at) {
    QXRefDataBaseExtension::DestroyChild(table, at.rows);
    const auto& slot = item.wuQiIndexResponse;
    if (!slot) return nullptr;
    const std::string slotName = SlotNameOf(slot->get_Index());
    Ext::SetText(table, at.title, slotName + ConstDict::Instance().Get(at.titleText));
    Ext::SetText(table, at.slotName, slotName);
    Ext::SetSpriteName(table, at.picture,
                       ConstDict::Instance().GetI32DictValue(kSlotPictures, slot->get_Index(), 0));
    return slot;
}

engine::Ref<AttributeItem> MakeAttributeRow(IQXRefData& table, int32_t rows, int32_t row) {
    auto made = QXRefDataBaseExtension::Instantiate<AttributeItem>(table, rows, row);
    // The template may be hidden, as on the strengthen tab, and a copy would then be hidden too,
    // so it is switched on explicitly. The result can be empty and needs a test.
    if (made) made->gameObject().SetActive(true);
    return made;
}

// Joins the entries on one line in map order, each followed by a run of spaces, the last one
// included. Entries A and B with value texts 10 and 5 give A+10, a gap, B+5 and a gap; an empty
// map gives an empty string.
std::string EquipSlotAttributeLine(const OrderedMap<int8_t, int32_t>& map) {
    std::string line;
    for (const auto& [id, value] : map)
        line += Utils::GetAttributeName(id) + "+" + AttributeValueText(value) + "            ";
    return line;
}

void EquipSlotPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    // Each showing of the tab's panel plays its opening.
    if (auto table = RefData()) PlayOpening(*table, kPanelOpening, kPanelClosing);
}

void EquipSlotPanel::_OnAwake() {
    SupportWindowBackButtonView::_OnAwake();
    // Named for presses and the dump: the page and the view use the same element ids.
    if (auto table = RefData())
        for (auto [id, name] : {std::pair{kChange, "slot-change"}, {kTakeOff, "slot-takeoff"}})
            if (auto w = table->ProbeEngineElement<widgets::Widget>(id)) w->set_elementId(name);
}

void EquipSlotPanel::Init(EquipSubItem& item) {
    currentPitchOn = engine::Ref<EquipSubItem>(&item);
    auto table = RefData();
    const auto& slot = item.wuQiIndexResponse;
    if (!table || !slot) return;
    const std::string slotName = SlotNameOf(slot->get_Index());
    Ext::SetText(*table, kSlotName, slotName);
    Ext::SetText(*table, kSlotName2, slotName);
    // Cleared here because the name is set again only when a piece is worn.
    Ext::SetText(*table, kName, "");
    Ext::SetSpriteName(*table, kPicture,
                       ConstDict::Instance().GetI32DictValue(kSlotPictures, slot->get_Index(), 0));
    const auto& worn = slot->get_Wuqi();
    // A worn piece without a detail is treated like an empty slot, so the single pointer decides
    // on frame, icon, name and base attributes.
    const auto* detail = worn ? worn->get_Detail().get() : nullptr;
    Ext::SetVisiable(*table, kFrame, detail != nullptr);
    // An empty slot shows no piece: not the icon of the slot shown before.
    Ext::SetVisiable(*table, kIcon, detail != nullptr);
    // Each of these texts is written below only if its map exists. Without the clearing, a slot
    // lacking one would keep the line of the slot shown before.
    for (int32_t id : {kBase, kIntensify, kRefine}) Ext::SetText(*table, id, "");
    if (detail) {
        Ext::SetSpriteName(*table, kIcon, detail->get_IconID());
        Ext::SetSpriteName(
            *table, kFrame,
            ConstDict::Instance().GetI32DictValue(kQualityFrames, detail->get_Trait(), 0));
        const auto* colour =
            ConstDict::Instance().GetStringDictValue(kQualityNames, detail->get_Trait());
        // The name takes the form [quality]name. A trait missing from the quality map leaves the
        // brackets empty, and a missing name leaves just the bracketed part.
        Ext::SetText(
            *table, kName,
            "[" + (colour ? *colour : std::string()) + "]" + detail->get_Name().value_or(""));
        if (const auto& base = detail->get_AttributeMap1())
            Ext::SetText(*table, kBase, EquipSlotAttributeLine(*base));
    }
    // Strengthening and refine are read from the slot, outside the check for a worn piece, so
    // their lines appear for an empty slot as well.
    if (const auto& intensify = slot->get_WuqiIntensify())
        if (const auto& map = intensify->get_AttributeMap())
            Ext::SetText(*table, kIntensify, EquipSlotAttributeLine(*map));
    if (const auto& refine = slot->get_WuqiRefine())
        if (const auto& map = refine->get_AttributeMap())
            Ext::SetText(*table, kRefine, EquipSlotAttributeLine(*map));
}

// Changing is left to whoever set OnClickEquipButton and does nothing if nobody did. Taking off is
// sent from here and needs a remembered item, its record and a worn piece; if one is missing, no
// request goes out.
void EquipSlotPanel::OnFunction(int32_t code) {
    if (code == kChange) {
        if (OnClickEquipButton) OnClickEquipButton();
        return;
    }
    if (code != kTakeOff || !currentPitchOn || !currentPitchOn->wuQiIndexResponse) return;
    const auto& worn = currentPitchOn->wuQiIndexResponse->get_Wuqi();
    if (!worn) return;
    RequestFactory::Send_WuQi_Request(kTakeOffRequest, worn->get_Instance_id(), worn->get_Wuqi_id(),
                                      nullptr, 0, 0);
}

// Binds the name OnFunction to the handler for this type, so the string and the type name are part
// of the contract: renaming the method alone does not change what triggers look up.
void RegisterEquipSlotPanel() {
    engine::ComponentTypes::RegisterOnce<EquipSlotPanel>("EquipSlotPanel");
    QXTriggerDelegate::Register<EquipSlotPanel>("OnFunction", &EquipSlotPanel::OnFunction);
}

}  // namespace qx::features::gear
