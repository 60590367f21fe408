/*
 * Runs a purchase dialog in which the server supplies the prices and the player sets the count.
 * InitData fills the item cell and sends a price query; the answer is handled in _OnInit, which
 * builds the price and owned rows or closes the dialog. Button codes enter through OnFunction,
 * which changes defaultCount and passes it on through Announce to the subscribed price rows and
 * through SetItemNumber to the cell. Both steps are needed to keep the cell's count at
 * itemOldCount plus defaultCount.
 */
#include "ui/toolkit/items/BuyItemView.h"

#include <string>
#include <utility>

#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "protocol/BuyRequest.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "ui/toolkit/items/CellName.h"

namespace qx {

namespace {
using X = QXRefDataExtension;
namespace msg = com::tolvo::messages;
constexpr engine::Color Red{1, 0, 0, 1};
constexpr engine::Color Green{0, 1, 0, 1};
}  // namespace

// ---- cost row

int32_t BuyViewCostItem::Owned(const msg::QX8_ResourceResponse& resource) {
    // An item detail decides before the type does: with one, the bag is asked by item id; without
    // one, the type is mapped to a player attribute, and attribute 0 counts as nothing owned.
    if (const auto& detail = resource.get_ItemDetail())
        return static_cast<int32_t>(ui::state::BagCount(detail->get_ItemId()));
    const int32_t attribute = CurrencyAttribute(resource.get_Type());
    return attribute == 0 ? 0 : ui::state::PlayerI32(attribute);
}

void BuyViewCostItem::Init(ResourcePtr resource, bool useFind) {
    Response = std::move(resource);
    auto table = RefData();
    if (!table || !Response) return;
    X::SetSpriteName(*table, IconSprite, Response->get_Icon());
    SetNumber(Response->get_Num());
    const auto& detail = Response->get_ItemDetail();
    X::SetText(*table, NameLabel,
               (detail ? detail->get_GoodsName() : Response->get_Resource()).value_or(""));
    X::SetVisiable(*table, FindButton, useFind);
}

void BuyViewCostItem::SetNumber(int32_t n) {
    auto table = RefData();
    if (!table || !Response) return;
    // Owning exactly n is not short: with 50 owned, 50 keeps the light colour and 51 turns red.
    const bool short_ = Owned(*Response) < n;
    X::SetText(*table, AmountLabel,
               (short_ ? "[FF0000FF]" : "[CCFCFFFF]") + std::to_string(n) + "[-]");
}

void BuyViewCostItem::NumberChange(int32_t count) {
    // Multiplies the unit amount kept in Response, not the number on the label, so repeated
    // changes do not build up: a unit amount of 50 shows 150 at count 3, then 100 at count 2.
    if (Response) SetNumber(count * Response->get_Num());
}

void BuyViewCostItem::OnFunction() {
    if (Response) FindView::OpenFindView(Response, 0);
}

// ---- dialog

const std::vector<int32_t> BuyItemView::CellHiddenParts = {4, 5, 9, 16, 23};

engine::Ref<ItemData6> BuyItemView::Cell() {
    auto table = RefData();
    return table ? table->GetEngineElement<ItemData6>(CellElement, false)
                 : engine::Ref<ItemData6>{};
}

void BuyItemView::SendBuy(int8_t kind, int32_t number, const ResourcePtr& resource) {
    auto request = std::make_shared<msg::BuyRequest>();
    request->set_ReqType(kind);
    request->set_Number(number);
    // Without a resource the request still goes out, with only its kind and number set.
    if (resource) {
        request->set_Resource_id(resource->get_Resource_id());
        request->set_Resource_type(resource->get_Type());
    }
    NetMgr::Instance().SendRequest(NetPoolHelper::CreateRequest(BuyRequestType, request));
}

void BuyItemView::InitData(engine::Ref<ItemData6> cell, ResourcePtr data) {
    buyItem = data;
    auto table = RefData();
    if (table && data) {
        engine::Ref<ItemData6> source = cell;
        if (auto shown = Cell()) {
            shown->AddInvisiable(CellHiddenParts);
            shown->SetResponse(data);
            items::WriteCellName(*shown, data->get_Resource().value_or(""));
            // Copied after the record is bound, so that the source cell's counts are the ones that
            // stay.
            if (source) {
                shown->SetItemNum(source->ItemNum());
                shown->SetItemNumReq(source->ItemNumReq());
            }
            if (auto cellTable = shown->RefData()) X::SetColor(*cellTable, CellNeededLabel, Green);
        }
        itemOldCount = source ? static_cast<int32_t>(source->ItemNum()) : 0;
        // The cell shows the stock as it would be after buying: with 3 owned and a count of 1 it
        // reads 4.
        SetItemNumber(static_cast<int64_t>(itemOldCount) + defaultCount);
        X::SetText(*table, CountLabel, std::to_string(defaultCount));
    }
    if (data) SendBuy(PriceQuery, 0, data);
}

void BuyItemView::_OnInit() {
    const auto& data = QXThriftData();
    if (!data) return;
    // Buying only sends a request; the dialog closes here, when an answer of this type comes in.
    if (data->get_RespType() == ClosingRespType) {
        OnBack();
        return;
    }
    auto table = RefData();
    if (!table) return;
    X::SetText(*table, TitleLabel, data->get_Title().value_or(""));
    const auto& list = data->get_ResourceResponseList();
    if (!list) return;
    engine::Ref<BuyItemView> self(this);
    X::UpdateListRef<BuyViewCostItem, ResourcePtr>(
        *this, PriceList, RowTemplate, priceItems, *list,
        X::SetMethod<BuyViewCostItem, ResourcePtr>(
            Token(),
            [self](engine::Ref<BuyViewCostItem> row, const ResourcePtr& resource) {
                if (!row || !self) return;
                row->Init(resource, false);
                // Only price rows follow the purchase count; until it first changes they show the
                // amount that Init took from the record.
                self->SubscribeNumberChange(row);
            }),
        X::OnFinish(Token(), [self] {
            if (auto t = self ? self->RefData() : nullptr) X::Reposition(*t, PriceList);
        }));
    X::UpdateListRef<BuyViewCostItem, ResourcePtr>(
        *this, OwnedList, RowTemplate, minItems, *list,
        X::SetMethod<BuyViewCostItem, ResourcePtr>(
            Token(),
            [](engine::Ref<BuyViewCostItem> row, const ResourcePtr& resource) {
                if (!row || !resource) return;
                row->Init(resource, true);
                // Replaces the price written by Init with the owned amount. That amount is
                // compared with itself and so is never short, which keeps these rows in the light
                // colour.
                row->SetNumber(BuyViewCostItem::Owned(*resource));
            }),
        X::OnFinish(Token(), [self] {
            if (auto t = self ? self->RefData() : nullptr) X::Reposition(*t, OwnedList);
        }));
}

void BuyItemView::SubscribeNumberChange(const engine::Ref<BuyViewCostItem>& row) {
    if (!row) return;
    // A row that is set up again stays listed once. OnFunction also reads an empty list as no
    // prices yet and then ignores the count buttons.
    for (const auto& r : numberChange_)
        if (r == row) return;
    numberChange_.push_back(row);
}

void BuyItemView::Announce() {
    // Walks a copy, so a change to the subscriber list during the calls cannot invalidate the
    // loop.
    auto rows = numberChange_;
    for (auto& row : rows)
        if (row) row->NumberChange(defaultCount);
    if (auto table = RefData()) X::SetText(*table, CountLabel, std::to_string(defaultCount));
}

void BuyItemView::SetItemNumber(int64_t num) {
    auto cell = Cell();
    if (!cell) return;
    cell->SetItemNum(num);
    if (auto t = cell->RefData())
        X::SetColor(*t, CellOwnedLabel, cell->ItemNum() < cell->ItemNumReq() ? Red : Green);
}

void BuyItemView::OnFunction(int32_t code) {
    const bool subscribed = !numberChange_.empty();
    auto cell = Cell();
    switch (code) {
        case Less:
            // The count never steps below 1: at 2 it still goes down, at 1 the button does
            // nothing.
            if (!subscribed || defaultCount < 2) return;
            --defaultCount;
            Announce();
            if (cell) SetItemNumber(cell->ItemNum() - 1);
            break;
        case More:
            if (!subscribed) return;
            ++defaultCount;
            Announce();
            if (cell) SetItemNumber(cell->ItemNum() + 1);
            break;
        case Missing:
            if (!subscribed || !cell || cell->ItemNum() >= cell->ItemNumReq()) return;
            // Raises the count to just what the need still lacks: with 3 owned at the start and 10
            // needed it becomes 7, and the cell then shows 10. The check above leaves a count that
            // already meets the need alone, so this step never lowers the player's choice.
            defaultCount = cell->ItemNumReq() - itemOldCount;
            Announce();
            SetItemNumber(static_cast<int64_t>(defaultCount) + itemOldCount);
            break;
        case Buy:
            // Sends the chosen count for the resource that InitData stored; unlike the count
            // buttons, this does not wait for a subscribed price row.
            SendBuy(Purchase, defaultCount, buyItem);
            break;
        default:
            break;
    }
}

}  // namespace qx
