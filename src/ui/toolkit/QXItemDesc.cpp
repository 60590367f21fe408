/*
 * Fills an item panel either from a cell already on screen or from a bare record. Both ways
 * request an item cell for the panel, set the name and description, fall back to the resource
 * description table when the description is empty, and show an owned count for resource records.
 * The derived panel adds a strip of general cards that a wrap list rebinds to entries by index.
 * Cells and cards are delivered to callbacks, which hold engine references and test them, since
 * the panel may be gone by then.
 */
#include "ui/toolkit/QXItemDesc.h"

#include <exception>
#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "update/ResourceDescManager.h"
#include "widgets/WrapList.h"

namespace qx {

namespace {
using X = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// A failure while the text is looked up or formatted is logged and gives an empty string, so one
// bad text does not stop the panel from being filled.
template <class... A>
std::string FormatOrEmpty(int32_t textId, const A&... args) {
    try {
        return Format(ConstDict::Instance().Get(textId), args...);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return {};
    }
}

int64_t EquipmentCount(const msg::QX8_WuQiDetailResponse& detail) {
    int64_t num = 0;
    auto input = std::make_shared<InputEventParam>(
        std::vector<std::any>{std::any(detail.get_Type()), std::any(detail.get_Id())});
    // The count is asked for by event, with type and id as input. The handler writes to a local by
    // reference, so the answer has to arrive before Dispatch returns; without an answer, or with a
    // null bag, the count stays 0.
    GameEventManager::Instance().Dispatch(
        GameEventConst::GET_EQUIP_ITEM_NUMBER, input, [&num](const OutPtr& out) {
            if (!out) return;
            auto bag = out->GetParam<std::shared_ptr<msg::QX8_WuQiBagResponse>>(0);
            if (bag) num = bag->get_Num();
        });
    return num;
}

// An attribute of 0 means that the type has no player attribute to read, and counts as owning
// nothing.
int64_t CurrencyCount(int8_t type) {
    const int32_t attribute = CurrencyAttribute(type);
    return attribute == 0 ? 0 : ui::state::PlayerI64(attribute);
}
}  // namespace

// The order decides when several fields are set: equipment detail wins over the resource id, and
// the id over the type. With id 12 and type 3 the bag count of item 12 is returned and the type is
// ignored.
int64_t ItemDescription::OwnedCount(const msg::QX8_ResourceResponse& resp) {
    if (const auto& detail = resp.get_WuqiDetail()) return EquipmentCount(*detail);
    if (resp.get_Resource_id() > 0) return ui::state::BagCount(resp.get_Resource_id());
    if (resp.get_Type() > 0) return CurrencyCount(resp.get_Type());
    return 0;
}

void ItemDescription::ShowCountTip(const ResourcePtr& resp) {
    if (!resp) return;
    std::string text;
    const int64_t owned = OwnedCount(*resp);
    if (owned > 0) {
        try {
            text = Format(ConstDict::Instance().Get(CountTextId),
                          Utils::GetValString(owned, CountShortFrom));
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    }
    // Written even when empty, so that a count of 0 or a failed format clears what an earlier item
    // left in the element.
    if (auto table = RefData()) X::SetText(*table, kCount, text);
}

// Shared by both Init overloads, so the cell looks the same whichever way the panel was filled.
void ItemDescription::setUpCell(ItemData6& cell, const std::shared_ptr<thrift::Record>& message) {
    cell.SetMode(ItemData6::Mode::Simple);
    cell.SetResponse(message);
    cell.SetScale(1);
    cell.ShowExpandStrTag(false);
}

void ItemDescription::fallbackTexts(int32_t icon) {
    auto table = RefData();
    // An existing description stops the fallback, so this must run after the panel's own texts are
    // set. When it does apply it replaces the name as well, and a row without a name or
    // description writes an empty text.
    if (!table || !X::GetText(*table, kDesc).empty()) return;
    std::shared_ptr<msg::ResourseDes> row;
    try {
        row = ResourseDesManager::Instance().GetItemByIconId(icon);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    if (!row) return;
    X::SetText(*table, kName, row->get_IdName().value_or(""));
    X::SetText(*table, kDesc, row->get_Description().value_or(""));
}

// Takes the texts, record and icon from the source cell at once; the callback uses the captured
// copies and never touches o, which may be gone by then.
void ItemDescription::Init(ItemData6& o) {
    auto table = RefData();
    if (table) X::SetText(*table, kName, o.ItemName());
    auto message = o.Response();
    const int32_t icon = o.ItemIcon();
    engine::Ref<ItemDescription> self(this);
    X::InstantiatePoolUnitRef<ItemData6, std::shared_ptr<thrift::Record>>(
        *this, kCellParent, ItemData6::TemplateId, QXLResType::TemplateUIComponent, message,
        Callback<void(engine::Ref<ItemData6>, std::shared_ptr<thrift::Record>)>(
            Token(), [self, icon](engine::Ref<ItemData6> cell, std::shared_ptr<thrift::Record> m) {
                if (!self || !cell) return;
                self->setUpCell(*cell, m);
                // Without a record the new cell has nothing to derive its icon from, so it gets
                // the source cell's icon.
                if (!m) cell->SetItemIcon(icon);
                // The cast gives null for a null record or one of another type; the count text is
                // then left as it was.
                if (auto resource = std::dynamic_pointer_cast<msg::QX8_ResourceResponse>(m))
                    self->ShowCountTip(resource);
            }));
    if (table) X::SetText(*table, kDesc, o.ItemDesc());
    fallbackTexts(icon);
}

// There is no source cell to read here, so the texts wait for the new cell: once setUpCell has
// given it the record, its name and description are copied into the panel.
void ItemDescription::Init(std::shared_ptr<thrift::Record> response) {
    engine::Ref<ItemDescription> self(this);
    X::InstantiatePoolUnitRef<ItemData6, std::shared_ptr<thrift::Record>>(
        *this, kCellParent, ItemData6::TemplateId, QXLResType::TemplateUIComponent, response,
        Callback<void(engine::Ref<ItemData6>, std::shared_ptr<thrift::Record>)>(
            Token(), [self](engine::Ref<ItemData6> cell, std::shared_ptr<thrift::Record> m) {
                if (!self || !cell) return;
                self->setUpCell(*cell, m);
                if (auto table = self->RefData()) {
                    X::SetText(*table, kName, cell->ItemName());
                    X::SetText(*table, kDesc, cell->ItemDesc());
                }
                self->fallbackTexts(cell->ItemIcon());
                if (auto resource = std::dynamic_pointer_cast<msg::QX8_ResourceResponse>(m))
                    self->ShowCountTip(resource);
            }));
}

void ItemDescription::Close() {
    engine::Ref<ItemDescription> self(this);
    auto finish = [self] {
        if (!self) return;
        // Copied out first because destroying the object takes the member with it. The callback
        // runs last and finds the panel already gone.
        auto onClose = self->OnClose;
        engine::DestroyImmediate(engine::Ref<engine::Object>(&self->gameObject()));
        if (onClose) InvokeGuarded(onClose);
    };
    auto table = RefData();
    // Without its closing animation the panel closes at once instead of staying open.
    if (!table || !table->GetEngineElement<nTweenGroup>(kCloseAnim, false)) {
        finish();
        return;
    }
    X::StartAnimation(*table, kCloseAnim, true, false,
                      QXRefDataExtension::OnFinish(Token(), finish), 1);
}

void ItemDescription::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (auto table = RefData()) X::StartAnimation(*table, kOpenAnim, true, false, nullptr, 1);
}

void ItemGeneralDescription::ShowGenerals(
    const std::shared_ptr<std::vector<WeaponCostItem>>& useItemGenerals) {
    if (!useItemGenerals) return;
    auto table = RefData();
    if (!table) return;
    // The count format with both numbers left empty; a label shows it until its card is bound to
    // an entry.
    const std::string blank = FormatOrEmpty(CountFormatId, "", "");
    engine::Ref<ItemGeneralDescription> self(this);
    InstantiatePoolObject<QXGeneralCard>(
        kCardCount,
        [self, blank](engine::Ref<QXGeneralCard> card, int i) {
            if (!self || !card) return;
            auto& go = card->gameObject();
            // Cards are kept in elements 100 to 105, where the finishing step below looks them up
            // by the same index.
            if (auto own = self->RefData())
                own->SetElement(kFirstCard + i, engine::Ref<engine::GameObject>(&go));
            if (auto label =
                    PrepareWeaponCostCard(go, kCardPart, kCardCountHolder, kCardLabel, blank))
                self->labels.push_back(label);
        },
        [self, useItemGenerals] {
            if (!self) return;
            auto own = self->RefData();
            if (!own) return;
            auto wrap = own->GetEngineElement<widgets::WrapList>(kWrap, false);
            std::vector<engine::Ref<engine::GameObject>> cards;
            for (int i = 0; i < kCardCount; ++i)
                if (auto card = own->GetEngineElementSceneObject(kFirstCard + i))
                    cards.push_back(card);
            // The strip is bound only if the wrap list and all six cards are in place when this
            // step runs; otherwise it is left alone.
            if (!wrap || cards.size() != static_cast<size_t>(kCardCount)) return;
            const int n = static_cast<int>(useItemGenerals->size());
            wrap->minIndex = 0;
            // With 4 entries the range is 0 to 3 and the last two cards are hidden; with 9 it is 0
            // to 8 and the six cards are all shown. An empty list gives -1 and hides them all.
            wrap->maxIndex = n - 1;
            for (int i = 0; i < kCardCount; ++i) {
                // The cards were requested from index 5 down to 0, so their order under the parent
                // has to be set explicitly to match their index.
                cards[i]->transform().SetSiblingIndex(i);
                cards[i]->SetActive(i < n);
            }
            // Capturing the shared list keeps the entries alive for as long as the wrap list may
            // ask for them.
            wrap->onInitializeItem = [panel = self, useItemGenerals](engine::GameObject& item, int,
                                                                     int realIndex) {
                if (panel) panel->fillCard(item, realIndex, useItemGenerals);
            };
            // The sort runs later, so it carries the panel's token and tests the wrap list again
            // before using it.
            QXTickHelper::Waitfor(QXTickHelper::Action(self->Token(),
                                                       [wrap] {
                                                           if (wrap)
                                                               wrap->SortBasedOnScrollMovement();
                                                       }),
                                  3, FramePoint::EndOfFrame, self.Get());
        });
}

void ItemGeneralDescription::fillCard(engine::GameObject& card, int realIndex,
                                      const std::shared_ptr<std::vector<WeaponCostItem>>& list) {
    // The sign is dropped, as a wrap list can count downwards: -3 selects entry 3. Widening to 64
    // bits first lets the lowest int be negated without overflow. An index past the end leaves the
    // card unchanged.
    const size_t index =
        static_cast<size_t>(realIndex < 0 ? -static_cast<int64_t>(realIndex) : realIndex);
    if (!list || index >= list->size()) return;
    const auto& entry = (*list)[index];
    FillWeaponCostCard(card, entry, kCardCountHolder,
                       FormatOrEmpty(CountFormatId, entry.HaveNumber, entry.Number));
}

engine::Ref<widgets::Label> PrepareWeaponCostCard(engine::GameObject& card, int32_t part,
                                                  int32_t holder, int32_t labelTemplate,
                                                  const std::string& blank) {
    auto table = card.GetComponent<QXRefData>();
    if (!table) return {};
    // Comes before the holder check, so the part is shown even on a card that cannot take a label.
    X::SetVisiableX(*table, part, true);
    if (!table->GetEngineElementTransform(holder)) return {};
    auto label = X::Instantiate<widgets::Label>(*table, holder, labelTemplate);
    if (!label) return {};
    label->set_color(engine::Color::white());
    label->set_text(blank);
    return label;
}

void FillWeaponCostCard(engine::GameObject& card, const WeaponCostItem& entry, int32_t holder,
                        const std::string& count) {
    // The general and the count are independent: a card without the general component still gets
    // its count. A record of another type is passed on as null by the cast.
    if (auto general = card.GetComponent<QXGeneralCard>())
        general->SetGeneral(std::dynamic_pointer_cast<msg::QX8_GeneralResponse>(entry.general),
                            false);
    auto table = card.GetComponent<QXRefData>();
    auto at = table ? table->GetEngineElementTransform(holder) : engine::Ref<engine::Transform>{};
    if (!at) return;
    // Finds the label by searching below the holder, inactive objects included, so it relies on
    // PrepareWeaponCostCard having put the label there.
    if (auto label = at->gameObject().GetComponentInChildren<widgets::Label>(true))
        label->set_text(count);
}

void ItemGeneralDescription::_OnDestroy() {
    // The list is emptied before anything is destroyed, so the member no longer refers to labels
    // that are going away. Labels already gone are skipped, and the base class is torn down last.
    auto made = std::move(labels);
    labels.clear();
    for (auto& label : made)
        if (label) engine::DestroyImmediate(engine::Ref<engine::Object>(&label->gameObject()));
    ItemDescription::_OnDestroy();
}

void RegisterItemDescriptionComponents() {
    engine::ComponentTypes::Register<ItemDescription>("ItemDescription");
    QXTriggerDelegate::Register<ItemDescription>("Close", &ItemDescription::Close);
    engine::ComponentTypes::Register<ItemGeneralDescription>("ItemGeneralDescription");
}

}  // namespace qx
