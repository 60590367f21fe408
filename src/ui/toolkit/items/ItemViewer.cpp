/*
 * Shows one item, shop entry or piece of arms in a popup and runs its count selector and its two
 * buttons. SetResponse picks a SetData overload by the record's type; the bag and shop overloads
 * build on the detail and resource ones, and these fill the cell through BindCell.
 * GeneralEquipMaterial then looks up the generals that need the item and has ShowGenerals load
 * their cards asynchronously. Selector, typed input and fills all meet in _num, which OnFunction
 * hands to the button actions.
 */
#include "ui/toolkit/items/ItemViewer.h"

#include <any>
#include <charconv>
#include <exception>
#include <string>
#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "ui/toolkit/items/CellName.h"
#include "ui/toolkit/items/ItemViewerSeams.h"
#include "update/ResourceDescManager.h"
#include "widgets/WrapList.h"

namespace qx {

namespace {
using X = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// A text that cannot be looked up or formatted is logged and comes back empty, so a bad table
// entry does not break off the fill that asked for it.
template <class... A>
std::string TextOf(int32_t textId, const A&... args) {
    try {
        return Format(ConstDict::Instance().Get(textId), args...);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return {};
    }
}

std::shared_ptr<IItemViewerGenerals> Generals() {
    return QXServices::Instance().GetService<IItemViewerGenerals>();
}

// Asks for the arms entry by event instead of calling its owner. The callback writes to a local by
// reference and the result is read right after Dispatch, so an answer has to come during the
// dispatch. The first non-null entry wins, and without an answer the result is null.
std::shared_ptr<msg::QX8_WuQiBagResponse> EquipmentEntry(int8_t type, int32_t id) {
    std::shared_ptr<msg::QX8_WuQiBagResponse> entry;
    // A std::any gives its value back only as the exact type stored, so the parameters keep int8_t
    // and int32_t.
    auto input =
        std::make_shared<InputEventParam>(std::vector<std::any>{std::any(type), std::any(id)});
    GameEventManager::Instance().Dispatch(
        GameEventConst::GET_EQUIP_ITEM_NUMBER, input, [&entry](const OutPtr& out) {
            if (out && !entry) entry = out->GetParam<std::shared_ptr<msg::QX8_WuQiBagResponse>>(0);
        });
    return entry;
}

// A lookup that throws is logged and treated like a missing row, which makes ShowDescriptionOf use
// its fallback text.
std::shared_ptr<msg::ResourseDes> DescriptionRow(int32_t icon) {
    try {
        return ResourseDesManager::Instance().GetItemByIconId(icon);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return nullptr;
    }
}

// Arms pieces of these types show the arms panel instead of the item panel.
bool ArmsPanelType(int8_t type, std::initializer_list<int8_t> types) {
    for (int8_t t : types)
        if (t == type) return true;
    return false;
}
}  // namespace

// Part 4 is also CellLevel: it is hidden by default, and the arms fills show it again for type 5.
const std::vector<int32_t> ItemViewer::CellHiddenParts = {4, 7, 8, 9, 16};

engine::Ref<ItemData6> ItemViewer::Cell() {
    auto table = RefData();
    return table ? table->GetEngineElement<ItemData6>(CellElement, false)
                 : engine::Ref<ItemData6>{};
}

// The parts are hidden and the record is set before fill runs, so what fill writes or shows again
// comes last. Without a cell, fill is not called at all.
void ItemViewer::BindCell(const std::shared_ptr<thrift::Record>& record,
                          const std::function<void(ItemData6&)>& fill) {
    auto cell = Cell();
    if (!cell) return;
    cell->AddInvisiable(CellHiddenParts);
    cell->SetResponse(record);
    if (fill) fill(*cell);
}

// ---- buttons and count

void ItemViewer::SetButton(int id, const std::string& text, int32_t spriteId,
                           QXUITriggerState state) {
    if (auto table = RefData()) X::SetEventTrigger(*table, id, state, text, spriteId);
}

void ItemViewer::SetButtonState(int id, QXUITriggerState state) {
    if (auto table = RefData()) X::SetButtonState(*table, id, state);
}

// The action is stored even when the popup has no table to draw the button on; OnFunction calls it
// with the current count.
void ItemViewer::SetLeftButton(OnItemAction action, const std::string& text, int32_t spriteId,
                               QXUITriggerState state) {
    leftAction = std::move(action);
    SetButton(LeftButton, text, spriteId, state);
}

void ItemViewer::SetRightButton(OnItemAction action, const std::string& text, int32_t spriteId,
                                QXUITriggerState state) {
    rightAction = std::move(action);
    SetButton(RightButton, text, spriteId, state);
}

// Turns the key codes of the popup's buttons into actions. The step keys stop at the ends of the
// range: with a maximum of 5, OneMore takes 4 to 5 and leaves 5 as it is. Unknown codes do
// nothing.
void ItemViewer::OnFunction(int32_t keyCode) {
    switch (keyCode) {
        case RightKey:
            if (rightAction) rightAction(Num());
            break;
        case LeftKey:
            if (leftAction) leftAction(Num());
            break;
        case OneMore:
            SetNum(_num >= _maxNum ? _maxNum : _num + 1);
            break;
        case OneLess:
            SetNum(_num <= _minNum ? _minNum : _num - 1);
            break;
        case All:
            SetNum(_maxNum);
            break;
        default:
            break;
    }
}

// Sets the count and the input field together and does not check the range, so callers pass a
// value that already fits.
void ItemViewer::SetNum(int32_t value) {
    _num = value;
    if (auto table = RefData()) X::SetInputValue(*table, CountInput, std::to_string(value));
}

void ItemViewer::SetInputNum(int32_t num, int32_t min, int32_t max) {
    auto table = RefData();
    if (num < 1) {
        if (table) X::SetVisiable(*table, CountGroup, false);
        return;
    }
    if (table) X::SetVisiable(*table, CountGroup, true);
    _minNum = min;
    _maxNum = max;
    SetNum(num);
}

// Takes over the typed count. With a range of 1 to 20, typing 50 gives 20 and typing 0 gives 1,
// and SetNum writes the corrected number back into the field.
void ItemViewer::InputNum() {
    auto table = RefData();
    if (!table) return;
    const std::string text = X::GetInputValue(*table, CountInput);
    int32_t value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parser must have used up the whole text: "12a" stops at the letter and is refused, as is
    // a number too large for 32 bits.
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return;
    if (value < _minNum) value = _minNum;
    if (value > _maxNum) value = _maxNum;
    SetNum(value);
}

// ---- fills

void ItemViewer::SetResponse(std::shared_ptr<thrift::Record> record) {
    response_ = std::move(record);
    if (!response_) return;
    // The mark is raised only by the shop overload of GeneralEquipMaterial, so it is cleared here
    // before another record is shown.
    if (auto table = RefData()) X::SetVisiable(*table, LackMark, false);
    if (auto bag = std::dynamic_pointer_cast<msg::QX8_BagResponse>(response_)) {
        SetData(bag);
    } else if (auto shop = std::dynamic_pointer_cast<msg::QX8_ShopInfoResponse>(response_)) {
        SetData(shop);
    } else if (auto arms = std::dynamic_pointer_cast<msg::QX8_WuQiBagResponse>(response_)) {
        SetData(arms);
    }
}

void ItemViewer::SetData(const DetailPtr& detail) {
    if (!detail) return;
    BindCell(detail, [&](ItemData6& cell) {
        items::WriteCellName(cell, detail->get_GoodsName().value_or(""));
        // Items without a required level get an empty line rather than a level of 0. A resource
        // fill later replaces this line when there is an owned amount to show.
        cell.SetItemDesc(detail->get_RequiredLevel() >= 1
                             ? TextOf(LevelText, detail->get_RequiredLevel())
                             : std::string());
        // A tap matters only for a general's soul. The general's id is the item id plus
        // SoulGeneralOffset, so item 12 leads to general 90012; if no such general is found,
        // nothing opens.
        cell.SetClickEvent(ItemData6::OnClick(Token(), [](ItemData6* c) {
            if (!c || !c->IsGeneralSoul()) return;
            auto generals = Generals();
            if (!generals) return;
            if (auto general = generals->GetGeneralResponse(c->ItemId() + SoulGeneralOffset))
                generals->OpenGeneralView(general);
        }));
    });
    if (auto table = RefData())
        X::SetText(*table, DescLabel, detail->get_Description().value_or(""));
}

void ItemViewer::SetData(const BagPtr& entry) {
    if (!entry) return;
    const auto& detail = entry->get_ItemDetail();
    SetData(detail);
    // The cell was bound to the detail alone, so the stack's count is added after that fill.
    if (auto cell = Cell()) cell->SetItemNum(entry->get_Nums());
    const bool canSell = detail && detail->get_IsCanSellNpc();
    const bool canUse = detail && detail->get_IsCanUse();
    // A stack of 5 that can be sold or used gets the range 1 to 5, starting at 1. For a single
    // piece there is nothing to choose.
    if ((canSell || canUse) && entry->get_Nums() >= 2) SetInputNum(1, 1, entry->get_Nums());
    SetButtonState(LeftButton,
                   canSell ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    SetButtonState(RightButton, canUse || entry->get_Nums() >= entry->get_Synthesis_num()
                                    ? QXUITriggerState::Normal
                                    : QXUITriggerState::ShowButDisable);
}

// Fills from the entry's resource first, then adds the count and the sold-out state on top.
void ItemViewer::SetData(const ShopPtr& entry) {
    if (!entry) return;
    const auto& resource = entry->get_Resource();
    SetData(resource);
    const int32_t num = resource ? resource->get_Num() : 0;
    if (auto cell = Cell()) cell->SetItemNum(num);
    if (entry->get_State() == SoldOut) {
        SetButtonState(RightButton, QXUITriggerState::ShowButDisable);
    } else if (num >= 2) {
        SetInputNum(1, 1, num);
    }
    // Shop entries are bought one at a time.
    if (auto table = RefData()) X::SetVisiable(*table, CountGroup, false);
}

// A description row found by icon fills only the first label; the fallback goes into both.
void ItemViewer::ShowDescriptionOf(int32_t icon, const std::string& fallback) {
    auto table = RefData();
    if (!table) return;
    if (auto row = DescriptionRow(icon)) {
        X::SetText(*table, DescLabel, row->get_Description().value_or(""));
    } else {
        X::SetText(*table, DescLabel, fallback);
        X::SetText(*table, SecondDescLabel, fallback);
    }
}

void ItemViewer::SetData(const ArmsPtr& entry) {
    if (!entry) return;
    auto table = RefData();
    if (!table) return;
    X::SetVisiable(*table, GeneralPanel, false);
    std::string d;
    const auto& detail = entry->get_Detail();
    if (detail) {
        if (ArmsPanelType(detail->get_Type(), {0, 5, 6})) {
            X::SetVisiable(*table, ItemPanel, false);
            X::SetVisiable(*table, ArmsPanel, true);
        }
        d = detail->get_Description().value_or("");
        X::SetVisiable(*table, CountGroup, false);
    }
    // The cell is bound to the whole entry, and the name comes from the detail. Without a detail
    // the name is empty and the level stays hidden.
    BindCell(entry, [&](ItemData6& cell) {
        items::WriteCellName(cell, detail ? detail->get_Name().value_or("") : std::string());
        auto cellTable = cell.RefData();
        if (!cellTable) return;
        X::SetText(*cellTable, CellDesc, "");
        if (detail && detail->get_Type() == 5) {
            X::SetVisiable(*cellTable, CellLevel, true);
            X::SetText(
                *cellTable, CellLevel,
                Format("{0}:{1}", ConstDict::Instance().Get(ArmsLevelText), detail->get_Level()));
        }
    });
    // Without a detail, icon 0 and an empty fallback are passed on.
    ShowDescriptionOf(detail ? detail->get_IconID() : 0, d);
    SetButtonState(LeftButton, QXUITriggerState::ShowButDisable);
    SetButtonState(RightButton, QXUITriggerState::ShowButDisable);
}

// Tries the sources in a fixed order: arms, then item id, then currency type. The first that
// applies decides, so a resource with both an item id and a type is counted in the bag. Arms
// nobody answers for count as 0, which is still shown, unlike the empty result.
std::optional<int64_t> ItemViewer::OwnedAmount(const msg::QX8_ResourceResponse& r) {
    if (const auto& arms = r.get_WuqiDetail()) {
        auto entry = EquipmentEntry(arms->get_Type(), arms->get_Id());
        return entry ? entry->get_Num() : 0;
    }
    if (r.get_Resource_id() >= 1) return ui::state::BagCount(r.get_Resource_id());
    if (r.get_Type() >= 1) {
        const int32_t attribute = CurrencyAttribute(r.get_Type());
        if (attribute == 0) return std::nullopt;
        // The 64-bit value is asked for first. A 0 there may mean that the attribute is kept as a
        // 32-bit value, so that one is read next.
        const int64_t wide = ui::state::PlayerI64(attribute);
        return wide != 0 ? wide : ui::state::PlayerI32(attribute);
    }
    return std::nullopt;
}

// Leaves the item fill to the detail overload and handles arms and plain resources itself. Both
// ways end in the owned amount below.
void ItemViewer::SetData(const ResourcePtr& resource) {
    if (!resource) return;
    auto table = RefData();
    if (!table) return;
    if (const auto& detail = resource->get_ItemDetail()) {
        SetData(detail);
    } else {
        X::SetVisiable(*table, GeneralPanel, false);
        std::string d;
        const auto& arms = resource->get_WuqiDetail();
        if (arms) {
            if (ArmsPanelType(arms->get_Type(), {4, 5})) {
                X::SetVisiable(*table, ItemPanel, false);
                X::SetVisiable(*table, ArmsPanel, true);
            }
            d = arms->get_Description().value_or("");
            X::SetVisiable(*table, CountGroup, false);
        }
        BindCell(resource, [&](ItemData6& cell) {
            items::WriteCellName(cell, resource->get_Resource().value_or(""));
            if (!arms || arms->get_Type() != 5) return;
            if (auto cellTable = cell.RefData()) {
                X::SetVisiable(*cellTable, CellLevel, true);
                X::SetText(
                    *cellTable, CellLevel,
                    Format("{0}:{1}", ConstDict::Instance().Get(ArmsLevelText), arms->get_Level()));
            }
        });
        ShowDescriptionOf(resource->get_Icon(), d);
    }
    auto cell = Cell();
    if (!cell) return;
    // Has to follow the fill, because the detail overload writes the required level into the same
    // line.
    if (auto owned = OwnedAmount(*resource)) cell->SetItemDesc(TextOf(OwnedText, *owned));
}

// ---- generals that need the item

std::vector<ItemViewer::WeaponCostItem> ItemViewer::GetRelevanceData(int32_t itemId) {
    std::vector<WeaponCostItem> out;
    // A cell that is no item (gold, grain, a resource) is needed by no general's weapon.
    if (itemId <= 0) return out;
    auto generals = Generals();
    if (!generals) return out;
    for (const auto& general : generals->GetGenerals()) {
        if (!general) continue;
        auto slots = generals->WeaponSlots(general->get_General_id());
        if (!slots || slots->empty()) continue;
        // Stops at the first slot that needs the item, which keeps a general from appearing twice.
        // With 3 in the bag and 5 needed, the entry holds 3 and 5.
        for (const auto& detail : *slots) {
            if (!detail || detail->get_ItemId() != itemId) continue;
            out.push_back({general, static_cast<int32_t>(ui::state::BagCount(itemId)),
                           detail->get_ItemNum()});
            break;
        }
    }
    return out;
}

// Expects the popup to have been filled from the same entry, since it reads the _num that fill
// left behind. The generals and the count selector exclude each other: the selector appears only
// when no general needs the item and there is more than one piece.
void ItemViewer::GeneralEquipMaterial(const BagPtr& entry) {
    if (!entry) return;
    auto table = RefData();
    if (!table) return;
    auto list =
        std::make_shared<std::vector<WeaponCostItem>>(GetRelevanceData(entry->get_ItemId()));
    X::SetVisiable(*table, GeneralPanel, !list->empty());
    const bool selector = list->empty() && entry->get_Nums() > 1;
    X::SetVisiable(*table, CountGroup, selector);
    // A stack the fill gave no range (neither sold nor used, e.g. one combined) would show an
    // empty field and hand its buttons a count of 0.
    if (selector && _num < 1) SetInputNum(1, 1, entry->get_Nums());
    if (!QXRefDataBaseExtension::GetVisiable(*table, GeneralPanel, true)) return;
    ShowGenerals(list);
    // With generals shown the selector is hidden, so the count becomes the whole stack: for 7
    // pieces the buttons are handed 7.
    SetNum(entry->get_Nums());
}

void ItemViewer::GeneralEquipMaterial(const ShopPtr& entry) {
    if (!entry || !entry->get_Resource() || !entry->get_Resource()->get_ItemDetail()) return;
    auto table = RefData();
    if (!table) return;
    auto list = std::make_shared<std::vector<WeaponCostItem>>(
        GetRelevanceData(entry->get_Resource()->get_ItemDetail()->get_ItemId()));
    bool lacking = false;
    // One general short of the item is enough: holding 3 where 5 are needed raises the mark, even
    // if the others have what they need.
    for (const auto& e : *list) lacking = lacking || e.HaveNumber < e.Number;
    X::SetVisiable(*table, LackMark, lacking);
    X::SetVisiable(*table, GeneralPanel, !list->empty());
    if (QXRefDataBaseExtension::GetVisiable(*table, GeneralPanel, true)) ShowGenerals(list);
}

// Loads the six cards one after the other, then shows as many as there are generals and connects
// the wrap list. The callbacks share ownership of the list, so it outlives this call, and they
// check that the popup still exists.
void ItemViewer::ShowGenerals(std::shared_ptr<std::vector<WeaponCostItem>> list) {
    const std::string blank = TextOf(CountText, "", "");
    engine::Ref<ItemViewer> self(this);
    InstantiatePoolObject<QXGeneralCard>(
        GeneralSlots,
        [self, blank](engine::Ref<QXGeneralCard> icon, int i) {
            if (!self || !icon) return;
            auto& go = icon->gameObject();
            // The index is the number of copies still to come, so the first card is stored as
            // element 105 and the last as 100.
            if (auto own = self->RefData())
                own->SetElement(FirstGeneral + i, engine::Ref<engine::GameObject>(&go));
            // The returned labels are kept because _OnDestroy has to destroy them.
            if (auto label = PrepareWeaponCostCard(go, IconPart, IconCountHolder, IconLabel, blank))
                self->labels.push_back(label);
        },
        [self, list] {
            if (!self) return;
            auto own = self->RefData();
            if (!own) return;
            const int n = static_cast<int>(list->size());
            auto wrap = own->GetEngineElement<widgets::WrapList>(GeneralWrap, false);
            if (wrap) {
                wrap->minIndex = 0;
                wrap->maxIndex = n - 1;
            }
            // Cards arrive in descending order, so their sibling positions are set anew. With 4
            // generals, cards 0 to 3 are shown and 4 and 5 hidden; with more than six, all cards
            // are shown.
            for (int i = 0; i < GeneralSlots; ++i) {
                auto icon = own->GetEngineElementSceneObject(FirstGeneral + i);
                if (!icon) continue;
                icon->transform().SetSiblingIndex(i);
                icon->SetActive(i < n);
            }
            if (!wrap) return;
            // Assigned before the sort below is queued, so the fill callback is in place when the
            // sort runs.
            wrap->onInitializeItem = [view = self, list](engine::GameObject& item, int,
                                                         int realIndex) {
                if (view) view->FillIcon(item, realIndex, list);
            };
            QXTickHelper::Waitfor(QXTickHelper::Action(self->Token(),
                                                       [wrap] {
                                                           if (wrap)
                                                               wrap->SortBasedOnScrollMovement();
                                                       }),
                                  3, FramePoint::EndOfFrame, self.Get());
        });
}

void ItemViewer::FillIcon(engine::GameObject& icon, int realIndex,
                          const std::shared_ptr<std::vector<WeaponCostItem>>& list) {
    // Negative indexes are mirrored, so -2 fills from entry 2. The 64-bit type keeps the negation
    // of the smallest int from overflowing. Indexes past the list leave the card as it is.
    const int64_t index = realIndex < 0 ? -static_cast<int64_t>(realIndex) : realIndex;
    if (!list || index >= static_cast<int64_t>(list->size())) return;
    const auto& entry = (*list)[static_cast<size_t>(index)];
    FillWeaponCostCard(icon, entry, IconCountHolder,
                       TextOf(CountText, entry.HaveNumber, entry.Number));
}

// Destroys the collected labels before the base class cleans up. The list is moved out first, so
// labels is already empty while they go, and references that are no longer set are skipped.
void ItemViewer::_OnDestroy() {
    auto made = std::move(labels);
    labels.clear();
    for (auto& label : made)
        if (label) engine::DestroyImmediate(engine::Ref<engine::Object>(&label->gameObject()));
    QXSceneViewerNoneResponse::_OnDestroy();
}

}  // namespace qx
