/*
 * Turns a slot's refine record into text rows that set the present level against the next, and
 * draws them with two rows of stars and the cost. RefineEntries does the arithmetic and the naming
 * without touching the panel, and Init puts the result on screen. The item given to Init stays in
 * currentPitchOn, which both the top-level test and the refine button read, so neither has
 * anything to work on before Init has run. Pressing the button only sends a request; the record
 * itself is not changed here.
 */
#include "features/gear/equipment/EquipSlotRefinePanel.h"

#include <charconv>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipOperationView.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/EquipSlotPanel.h"
#include "features/gear/equipment/PopTweens.h"
#include "framework/QXRefDataBaseExtension.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiRefineResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
constexpr int8_t kRefineRequest = 8;
// Put before a refine attribute's own name.
constexpr int32_t kRefinePrefix = 6047;
}  // namespace

std::string ShortDecimal(float value) {
    char buffer[32];
    // Fixed unless the exponent form is shorter.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is built from the range it reports. A
    // failed conversion gives an empty string.
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string AttributeValueText(double value) {
    // The sign picks the format and is dropped from the text: -1250 reads 12.5%, while 1250 stays
    // 1250.
    if (value < 0) return ShortDecimal(static_cast<float>(-value / 100.0)) + "%";
    return ShortDecimal(static_cast<float>(value));
}

std::vector<AttributeEntity> RefineEntries(const msg::QX8_WuQiIndexResponse& slot, bool bare) {
    std::vector<AttributeEntity> out;
    const auto& refine = slot.get_WuqiRefine();
    if (!refine) return out;
    const int32_t now = refine->get_Add_attribute(), next = refine->get_Next_add_attribute();
    const auto& own = refine->get_AttributeMap();
    const auto& worn = slot.get_Wuqi();
    int32_t k = 0;
    auto addBase = [&](int8_t id, int32_t value) {
        AttributeEntity e(Utils::GetAttributeName(id), value);
        // The bonus is a percentage on top of the base: 200 with 10 now and 15 next gives 220 and
        // 230, shown as 10%(220) and 15%(230). A ratio keeps its negative sign through this, so
        // -1500 at 10 becomes -1650 and reads 10%(16.5%).
        const double c = value;
        e.AttributeValue = static_cast<float>(c + c * now / 100.0);
        e.NextAttributeValue = static_cast<float>(c + c * next / 100.0);
        e.AttributeValueText =
            std::to_string(now) + "%(" + AttributeValueText(e.AttributeValue) + ")";
        e.NextAttributeValueText =
            std::to_string(next) + "%(" + AttributeValueText(e.NextAttributeValue) + ")";
        // Base rows take the even places and refine rows the odd ones, each group counting from 0.
        // Three base rows and one refine row get 0, 2, 4 and 1, which sorts to base, refine, base,
        // base.
        e.Index = 2 * k++;
        out.push_back(std::move(e));
    };
    // A worn piece without detail or attributes gives no base rows. The rows at 0 are only for a
    // slot with nothing worn.
    if (worn) {
        if (worn->get_Detail())
            if (const auto& base = worn->get_Detail()->get_AttributeMap1())
                for (const auto& [id, value] : *base) addBase(id, value);
    } else if (own) {
        for (const auto& [id, value] : *own) addBase(id, 0);
    }
    // The base rows were added in ascending place, so they need no sort when there is nothing to
    // interleave.
    if (!own) return out;
    const auto& nextMap = refine->get_NextAttributeMap();
    const std::string prefix = bare ? std::string() : ConstDict::Instance().Get(kRefinePrefix);
    // The refine group counts from 0 again, so that its row k lands right after base row k.
    k = 0;
    for (const auto& [id, value] : *own) {
        AttributeEntity e(prefix + Utils::GetAttributeName(id), value);
        // An id the next level lacks shows its current value rather than a made-up one.
        int32_t then = value;
        if (nextMap)
            if (auto it = nextMap->find(id); it != nextMap->end()) then = it->second;
        e.NextAttributeValue = static_cast<float>(then);
        e.AttributeValueText = AttributeValueText(value);
        e.NextAttributeValueText = AttributeValueText(then);
        e.Index = 2 * k++ + 1;
        out.push_back(std::move(e));
    }
    AttributeEntity::Sort(out);
    return out;
}

void EquipSlotRefinePanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    // Each showing of the tab's panel plays its opening.
    if (auto table = RefData()) PlayOpening(*table, kPanelOpening, kPanelClosing);
}

void EquipSlotRefinePanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // The row is only the template that MakeAttributeRow copies, so it must not show as a row
    // itself.
    if (auto table = RefData()) Ext::SetVisiable(*table, kRow, false);
}

bool EquipSlotRefinePanel::IsFullLevel() const {
    if (!currentPitchOn || !currentPitchOn->wuQiIndexResponse) return false;
    // A record without a map of next attributes marks the top level. No refine record at all
    // answers false.
    const auto& refine = currentPitchOn->wuQiIndexResponse->get_WuqiRefine();
    return refine && !refine->get_NextAttributeMap();
}

Ref<AttributeItem> EquipSlotRefinePanel::MakeAttributeCtrl() {
    auto table = RefData();
    return table ? MakeAttributeRow(*table, kRows, kRow) : Ref<AttributeItem>{};
}

void EquipSlotRefinePanel::showStars(int32_t first, int32_t level) {
    auto table = RefData();
    if (!table) return;
    // The tiers are worked out before the sign is tested, so RefineStarTiers also receives the -1
    // that Init passes to blank a row.
    const auto tiers = RefineStarTiers(level);
    for (int32_t i = 0; i < 5; ++i) {
        if (level < 0) {
            Ext::SetSpriteName(*table, first + i, std::string());
            continue;
        }
        Ext::SetSpriteName(*table, first + i,
                           ConstDict::Instance().GetI32DictValue(kRefineStarSprites,
                                                                 tiers[static_cast<size_t>(i)], 0));
    }
}

void EquipSlotRefinePanel::Init(EquipSubItem& item) {
    auto table = RefData();
    if (!table) return;
    // IsFullLevel reads the slot through this member, so it has to be set before the stars are
    // drawn.
    currentPitchOn = Ref<EquipSubItem>(&item);
    const auto slot =
        ShowSlotHeading(*table, item, {kRows, kTitle, kSlotName, kPicture, kTitleText});
    if (!slot) return;
    const auto& refine = slot->get_WuqiRefine();
    if (!refine) {
        // Neither the stars nor the cost of the slot shown before stay.
        showStars(kStars, -1);
        showStars(kNextStars, -1);
        contrl.Show(table->GetEngineElementTransform(kCostMount), nullptr);
        return;
    }
    const int32_t level = refine->get_Refine_level();
    showStars(kStars, level);
    // At the top level both rows show the same stars; otherwise level 3 is set against 4. The
    // INT32_MAX test keeps level + 1 from overflowing.
    showStars(kNextStars, IsFullLevel() || level == INT32_MAX ? level : level + 1);
    // ShowSlotHeading has already cleared the old rows, so this part only adds, and a record
    // without refine attributes leaves the table empty.
    if (refine->get_AttributeMap()) {
        for (const auto& e : RefineEntries(*slot))
            if (auto row = MakeAttributeCtrl())
                row->InitTitle(e.AttributeName, e.AttributeValueText, e.NextAttributeValueText,
                               kUpgradeArrow);
        // Laid out once after the loop, when all the rows are in the table.
        QXRefLayout::Reposition(*table, kRows);
    }
    contrl.Show(table->GetEngineElementTransform(kCostMount), refine->get_ResourceList());
}

void EquipSlotRefinePanel::OnFunction(int32_t code) {
    if (code != kRefine || !currentPitchOn || !currentPitchOn->wuQiIndexResponse) return;
    // The slot index travels as the instance here; the answer decides on cost and top level.
    RequestFactory::Send_WuQi_Request(
        kRefineRequest, currentPitchOn->wuQiIndexResponse->get_Index(), 0, nullptr, 0, 0);
}

void RegisterEquipSlotRefinePanel() {
    engine::ComponentTypes::RegisterOnce<EquipSlotRefinePanel>("EquipSlotRefinePanel");
    QXTriggerDelegate::Register<EquipSlotRefinePanel>("OnFunction",
                                                      &EquipSlotRefinePanel::OnFunction);
}

}  // namespace qx::features::gear
