/*
 * Binds bag pieces and attribute sums to pooled rows in two pop-ups, and turns a press on a piece
 * into requests. A press runs from the row's OnFunction through CallBack to
 * EquipListView::ItemButtonClick, which reads the entry the row stored in Init, sends and then
 * closes the list. Both views open by activation, where _OnEable plays the opening, and go
 * inactive only when the closing has ended. RegisterEquipListPanels has to run before layouts can
 * reach these types and triggers by name.
 */
#include "features/gear/equipment/EquipListPanels.h"

#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/PopTweens.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
constexpr int32_t kPutOn = 1, kResonance = 13;

// A trait missing from the dictionary gives "[]", so the callers can put the result in front of a
// name without a check.
std::string QualityName(int8_t trait) {
    const auto* name = ConstDict::Instance().GetStringDictValue(kQualityNames, trait);
    return "[" + (name ? *name : std::string()) + "]";
}
}  // namespace

std::vector<std::string> EquipAttributeLines(const OrderedMap<int8_t, int32_t>& map) {
    return AttributeCtrl::AttributeDictToListSupportFloat(&map, AttributeCtrl::DefaultCode,
                                                          10000.0);
}

// ---- EquipSelectItem

void EquipSelectItem::Init(const EquipBagEntry& entry) {
    // Stored ahead of the checks, because ItemButtonClick reads it later. A null entry replaces
    // the old one too, so a reused row cannot send the ids of the piece it showed before.
    wuQiBagResponse = entry;
    auto table = RefData();
    if (!table || !entry) return;
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("equip-" + std::to_string(entry->get_Instance_id()));
    const auto& detail = entry->get_Detail();
    if (!detail) return;
    const std::string quality = QualityName(detail->get_Trait());
    Ext::SetText(*table, kName, quality + detail->get_Name().value_or(""));
    Ext::SetText(
        *table, kQuality,
        quality + ConstDict::Instance().Get(kQualityLabel) + std::to_string(detail->get_Trait()));
    Ext::SetColor(*table, kName, engine::Color(1, 1, 1, 1));
    Ext::SetColor(*table, kQuality, engine::Color(1, 1, 1, 1));
    Ext::SetSpriteName(*table, kIcon, detail->get_IconID());
    Ext::SetSpriteName(
        *table, kFrame,
        ConstDict::Instance().GetI32DictValue(kQualityFrames, detail->get_Trait(), 0));
    if (const auto& attributes = detail->get_AttributeMap1()) {
        // Both labels are emptied first, since a reused row may hold two lines while the new piece
        // has one.
        for (int32_t i = 0; i < kLines; ++i) Ext::SetText(*table, kFirstLine + i, "");
        const auto lines = EquipAttributeLines(*attributes);
        // With three lines the ids tried are 8, 9 and 10; the loop ends at the first id the row's
        // table lacks.
        for (size_t i = 0; i < lines.size(); ++i) {
            const int32_t id = kFirstLine + static_cast<int32_t>(i);
            // Lines beyond the row's labels are not shown.
            if (!table->Exist(id)) break;
            Ext::SetText(*table, id, lines[i]);
        }
    }
}

void EquipSelectItem::ShowRecommend(bool isShow) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kRecommend, isShow);
}

void EquipSelectItem::OnFunction() {
    if (CallBack) InvokeGuarded(CallBack, *this);
}

// ---- EquipListView

void EquipListView::Init(const EquipBagList& bagList, int32_t recommendCount) {
    std::vector<EquipBagEntry> entries;
    if (bagList) entries = *bagList;
    Ref<EquipListView> self(this);
    // The counter sits behind a shared pointer because the lambda captures by value and its body
    // may not change a captured int. With recommendCount 2, the first two rows handled see 0 and 1
    // and get the mark, and the third sees 2 and does not.
    auto index = std::make_shared<int32_t>(0);
    QXRefList::UpdateListRef<EquipSelectItem, EquipBagEntry>(
        *this, kList, kRow, selectItems, entries,
        QXRefList::SetMethod<EquipSelectItem, EquipBagEntry>(
            [self, index, recommendCount](Ref<EquipSelectItem> row, const EquipBagEntry& entry) {
                if (!row || !self) return;
                // Set again at each fill, so a reused row reports to this list.
                row->CallBack =
                    Callback<void(EquipSelectItem&)>(self->Token(), [self](EquipSelectItem& r) {
                        if (self) self->ItemButtonClick(r);
                    });
                row->Init(entry);
                row->ShowRecommend((*index)++ < recommendCount);
            }));
    auto table = RefData();
    if (!table) return;
    QXRefLayout::Reposition(*table, kList);
    // The panel's present offset is passed negated to undo earlier scrolling: an offset of (0,
    // 120) gives a move of (0, -120).
    if (auto panel = table->ProbeEngineElement<widgets::Panel>(kScroll)) {
        const auto at = panel->transform().localPosition();
        panel->MoveContent(engine::Vector3(-at.x, -at.y, 0));
    }
}

void EquipListView::ItemButtonClick(EquipSelectItem& row) {
    // Rows filled with a null entry stay pressable, and such a press ends here with the list still
    // open.
    const auto& entry = row.wuQiBagResponse;
    if (!entry) return;
    RequestFactory::Send_WuQi_Request(kPutOn, entry->get_Instance_id(), entry->get_Wuqi_id(),
                                      nullptr, 0, 0);
    // Sent after the put-on request and with zero ids, as it concerns no single piece.
    RequestFactory::Send_WuQi_Request(kResonance, 0, 0, nullptr, 0, 0);
    Hide();
}

void EquipListView::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    if (auto table = RefData()) PlayOpening(*table, kOpening, kClosing);
}

void EquipListView::Show() {
    // Shown again while it closes: the opening plays again and the closing's end is called off.
    if (!gameObject().activeSelf()) {
        // Activation runs _OnEable, which starts the opening; going on to the call below would
        // start it a second time.
        gameObject().SetActive(true);
        return;
    }
    if (auto table = RefData()) PlayOpening(*table, kOpening, kClosing);
}

// The object stays active while the closing plays, and the end callback turns it off. Doing that
// here at once would cut the animation short.
void EquipListView::Hide() {
    PlayClosing(*this, kClosing, [](EquipListView& v) { v.gameObject().SetActive(false); });
}

// ---- EquipAttributeInfoView

void EquipAttributeInfoView::bind(int32_t list, std::vector<Ref<AttributeLabelItem>>& rows,
                                  const OrderedMap<int8_t, int32_t>& map) {
    // The rows vector belongs to one list element, so filling one list leaves the other's rows
    // alone. The layout runs after the fill because the number of rows may have changed.
    QXRefList::UpdateListRef<AttributeLabelItem, std::string>(
        *this, list, kRow, rows, EquipAttributeLines(map),
        QXRefList::SetMethod<AttributeLabelItem, std::string>(
            [](Ref<AttributeLabelItem> row, const std::string& line) {
                if (row) row->Init(line, 0);
            }));
    if (auto table = RefData()) QXRefLayout::Reposition(*table, list);
}

void EquipAttributeInfoView::InitNomalAttribute(
    const OrderedMap<int8_t, int32_t>& totalAttributeMap) {
    bind(kNormal, lattributeList1, totalAttributeMap);
}

void EquipAttributeInfoView::InitSpecialAttribute(
    const OrderedMap<int8_t, int32_t>& specialAttributeMap) {
    bind(kSpecial, lattributeList2, specialAttributeMap);
}

void EquipAttributeInfoView::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    if (auto table = RefData()) PlayOpening(*table, kOpening, kClosing);
}

void EquipAttributeInfoView::Show() {
    // Shown again while it closes: the opening plays again and the closing's end is called off.
    if (!gameObject().activeSelf()) {
        gameObject().SetActive(true);
        return;
    }
    if (auto table = RefData()) PlayOpening(*table, kOpening, kClosing);
}

void EquipAttributeInfoView::Hide() {
    PlayClosing(*this, kClosing,
                [](EquipAttributeInfoView& v) { v.gameObject().SetActive(false); });
}

// ItemButtonClick has no trigger of its own, as it is reached through the row's CallBack. Hide is
// registered once for each view, under the same name but a different type.
void RegisterEquipListPanels() {
    engine::ComponentTypes::RegisterOnce<EquipSelectItem>("EquipSelectItem");
    engine::ComponentTypes::RegisterOnce<EquipListView>("EquipListView");
    engine::ComponentTypes::RegisterOnce<EquipAttributeInfoView>("EquipAttributeInfoView");
    QXTriggerDelegate::Register<EquipSelectItem>("OnFunction", &EquipSelectItem::OnFunction);
    QXTriggerDelegate::Register<EquipListView>("Hide", &EquipListView::Hide);
    QXTriggerDelegate::Register<EquipAttributeInfoView>("Hide", &EquipAttributeInfoView::Hide);
}

}  // namespace qx::features::gear
