/*
 * Keeps cost cells in step with the bag and the player's attributes. A single cell classifies its
 * resource when its record is bound, registers for the item ids or the attribute it depends on,
 * and then rewrites its number on each matching update. The set variant pairs resources with cells
 * by position and reports one yes or no for the whole set after binding and after each update that
 * hits one of its cells. Both split resources the same way: a nonzero item id means the bag,
 * otherwise a nonzero currency attribute means the player. Both unregister when destroyed.
 */
#include "ui/toolkit/ConsumableItem.h"

#include <algorithm>

#include "engine/ComponentTypes.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/QXUtils.h"
#include "ui/toolkit/item/ItemCellSeams.h"

namespace qx {

// ---- one cost cell

void ConsumableItem::Watch(int32_t itemId) {
    // An id is registered once even if it is asked for twice, as when the bound item is itself one
    // of the substitutes. Release can then undo each entry with one Unregist.
    if (std::find(bagIds_.begin(), bagIds_.end(), itemId) != bagIds_.end()) return;
    bagIds_.push_back(itemId);
    if (auto bag = ui::state::Bag()) bag->Regist(this, itemId, false);
}

// Undoes what Watch and _OnInit registered. It needs attribute as it was at registration, so it
// must run before that field is reset.
void ConsumableItem::Release() {
    if (auto bag = ui::state::Bag())
        for (int32_t id : bagIds_) bag->Unregist(this, id);
    bagIds_.clear();
    if (playerRegistered_)
        if (auto player = ui::state::Player()) player->Unregist(this, attribute);
    playerRegistered_ = false;
}

// Adds the substitutes to the item's own count: a token with 3 in the bag and 5 of TokenSubstitute
// gives 8. For a general's soul the general's potential decides which substitutes count.
int64_t ConsumableItem::Total() const {
    const auto& data = QXThriftData();
    int64_t total = data ? ui::state::BagCount(consumable::ItemIdOf(*data)) : 0;
    if (isToken) total += ui::state::BagCount(consumable::TokenSubstitute);
    if (isGeneralSoul) total += consumable::BagSum(consumable::SoulSubstitutesFor(generalTrait));
    return total;
}

void ConsumableItem::_OnInit() {
    const auto& data = QXThriftData();
    if (!data) return;
    // A record bound again releases what the earlier one followed.
    Release();
    auto table = RefData();
    _item =
        table ? table->GetEngineElement<ItemData6>(CellElement, false) : engine::Ref<ItemData6>{};
    // Written into the shared record itself, before the cell receives it, so other holders of the
    // record see the value too.
    data->set_Extra_num(data->get_Num());
    if (_item) _item->SetResponse(data);
    isToken = isGeneralSoul = false;
    generalTrait = 0;
    attribute = 0;
    // Id 0 stands for "not a bag item" and leads to the currency branch. A resource that is
    // neither gets no number and no registration.
    if (const int32_t itemId = consumable::ItemIdOf(*data); itemId != 0) {
        const int8_t kind = consumable::GoodsTypeOf(*data);
        isToken = kind == consumable::TokenKind;
        if (isToken) Watch(consumable::TokenSubstitute);
        if (kind == consumable::GeneralSoulKind) {
            auto generals = ui::state::Generals();
            const int32_t generalId = itemId + consumable::SoulOffset;
            // The substitutes count only if the id plus the offset is a known general; otherwise
            // the soul is treated as a plain item.
            isGeneralSoul = generals && generals->IsGeneral(generalId);
            if (isGeneralSoul) {
                generalTrait = generals->GetAttributeI32(generalId, consumable::PotentialAttribute);
                // All substitutes are watched, though Total may count fewer of them; an update for
                // an uncounted one just recomputes the same sum.
                for (int32_t id : consumable::SoulSubstitutes) Watch(id);
            }
        }
        if (_item) _item->SetItemNum(Total());
        Watch(itemId);
    } else if (const int32_t v = CurrencyAttribute(data->get_Type()); v != 0) {
        if (_item) _item->SetItemNum(ui::state::PlayerI64(v));
        attribute = v;
        if (auto player = ui::state::Player()) {
            player->Regist(this, attribute, false);
            playerRegistered_ = true;
        }
    }
    // Runs for each bound record, also when there is no cell, so the callback must cope with a
    // null one.
    QXUtils::DoCallback(NumberChangeCallBack, _item);
}

void ConsumableItem::UpdatePackageNum(int64_t itemNum, int32_t itemId) {
    const auto& data = QXThriftData();
    // With substitutes, itemNum is the count of one id and not the sum. If 3 own and 5 substitutes
    // become 3 and 4, the update says 4 while the cell must show 7, so the sum is taken afresh.
    if (isToken || isGeneralSoul) {
        if (_item) _item->SetItemNum(Total());
    } else if (attribute == 0 && _item && data && itemId == consumable::ItemIdOf(*data)) {
        _item->SetItemNum(itemNum);
    }
    QXUtils::DoCallback(NumberChangeCallBack, _item);
}

void ConsumableItem::UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                                           AttributeValueType) {
    // Attribute 0 means the cell follows no currency, so it is ruled out before the types are
    // compared.
    if (!_item || attribute == 0 || type != attribute) return;
    _item->SetItemNum(AttributeNumber(value));
    QXUtils::DoCallback(NumberChangeCallBack, _item);
}

void ConsumableItem::OnFunction(int32_t key) {
    // Key 1 is the one press handled here. Currencies go to the shortcut, everything else to the
    // obtain guide with the cell's required amount, or 0 without a cell.
    if (key != 1) return;
    if (attribute != 0) {
        consumable::AddVirtualMoney(attribute);
        return;
    }
    FindView::OpenFindView(QXThriftData(), _item ? static_cast<int32_t>(_item->ItemNumReq()) : 0);
}

void ConsumableItem::_OnDestroy() {
    // Registrations hold a pointer to this object, so they must go before it does.
    Release();
    QXRefThriftBehaviour::_OnDestroy();
}

// ---- a set of cost cells

void Consumables::SetData(const std::vector<std::shared_ptr<Resource>>& resources) {
    auto table = RefData();
    if (!table) return;
    const auto cells = table->GetElementList<ItemData6>();
    // Pairs by index and stops at the shorter list: 2 resources on 3 cells leave the third cell as
    // it was. A null on either side skips that pair.
    for (size_t i = 0; i < resources.size() && i < cells.size(); ++i) {
        const auto& cell = cells[i];
        const auto& res = resources[i];
        if (!cell || !res) continue;
        res->set_Extra_num(res->get_Num());
        cell->SetResponse(res);
        if (const int32_t itemId = consumable::ItemIdOf(*res); itemId != 0) {
            if (!items) items = std::make_unique<Cells>();
            // Filed under the item id, which is the key UpdatePackageNum uses to find the cell.
            items->insert_or_assign(itemId, cell);
            cell->SetItemNum(ui::state::BagCount(itemId));
            if (auto bag = ui::state::Bag()) bag->Regist(this, itemId, false);
        } else if (const int32_t v = CurrencyAttribute(res->get_Type()); v != 0) {
            if (!attris) attris = std::make_unique<Cells>();
            attris->insert_or_assign(v, cell);
            cell->SetItemNum(ui::state::PlayerI64(v));
            if (auto player = ui::state::Player()) player->Regist(this, v, false);
        }
    }
    // Checked once after the loop, so the owner gets a single answer based on all the numbers.
    checkNum();
}

void Consumables::callback(bool value) {
    if (onCallback) InvokeGuarded(onCallback, value);
}

// One cell that falls short decides the answer and ends the search. With nothing bound the answer
// is true.
void Consumables::checkNum() {
    for (const Cells* cells : {items.get(), attris.get()}) {
        if (!cells) continue;
        for (const auto& [key, cell] : *cells) {
            if (cell && cell->IsLess()) {
                callback(false);
                return;
            }
        }
    }
    callback(true);
}

void Consumables::UpdatePackageNum(int64_t itemNum, int32_t itemId) {
    if (!items) return;
    auto it = items->find(itemId);
    // An update for an id without a cell changes nothing, so the owner is not called either.
    if (it == items->end() || !it->second) return;
    it->second->SetItemNum(itemNum);
    checkNum();
}

void Consumables::UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                                        AttributeValueType) {
    if (!attris) return;
    auto it = attris->find(type);
    if (it == attris->end() || !it->second) return;
    it->second->SetItemNum(AttributeNumber(value));
    checkNum();
}

void Consumables::_OnDestroy() {
    QXRefBehaviour::_OnDestroy();
    // The map keys are the ids and attributes SetData registered, so walking them undoes the
    // registrations.
    if (items)
        if (auto bag = ui::state::Bag())
            for (const auto& [id, cell] : *items) bag->Unregist(this, id);
    if (attris)
        if (auto player = ui::state::Player())
            for (const auto& [id, cell] : *attris) player->Unregist(this, id);
}

void RegisterConsumableCellComponents() {
    engine::ComponentTypes::Register<ConsumableItem>("ConsumableItem");
    engine::ComponentTypes::Register<Consumables>("Consumables");
    // Makes the press handler available by name; the set of cells has no handler of its own.
    QXTriggerDelegate::Register<ConsumableItem>("OnFunction", &ConsumableItem::OnFunction);
}

}  // namespace qx
