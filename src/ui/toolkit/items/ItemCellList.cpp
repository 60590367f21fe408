/*
 * Fills a row of item cells from an array of records and passes taps on to the parent screen.
 * SetData first has MakeCell fetch the cells that are absent, runs again after the last of them
 * arrives, and then hands the records to Bind, which refills a cell only when it has to. AddData
 * puts a single record into a free slot instead. The asynchronous arrivals, the binding and the
 * tap handler share the per-slot state in mDatas, arriving_ and refill_.
 */
#include "ui/toolkit/items/ItemCellList.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "data/ConstDict.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"

namespace qx {

namespace {
namespace msg = com::tolvo::messages;

// Accepts an empty reference and leaves a cell alone that already has the wanted state, so callers
// need neither check.
void SetShown(const engine::Ref<ItemData6>& cell, bool shown) {
    if (cell && cell->gameObject().activeSelf() != shown) cell->gameObject().SetActive(shown);
}
}  // namespace

bool packageviewer::CheckCombineMap(
    const std::shared_ptr<msg::QX8_BagResponse>& entry,
    const std::vector<std::shared_ptr<msg::QX8_BagResponse>>& items) {
    // An empty map has to be turned away here, since the loop below would let it pass as fully
    // met.
    if (!entry || !entry->get_CombineMap() || entry->get_CombineMap()->empty()) return false;
    for (const auto& [itemId, count] : *entry->get_CombineMap()) {
        auto it = std::find_if(items.begin(), items.end(),
                               [id = itemId](const auto& e) { return e && e->get_ItemId() == id; });
        if (it == items.end() || (*it)->get_Nums() < count) return false;
    }
    return true;
}

std::optional<bool> ItemCellList::BagCanUse(const msg::QX8_BagResponse& entry) {
    const auto& detail = entry.get_ItemDetail();
    if (!detail) return false;
    const int32_t synthesis = entry.get_Synthesis_num();
    // A synthesis number below 1 must not count, or any stack would pass. With 10 needed, 12
    // pieces give true, while 9 give true only if the item can be used directly.
    return detail->get_IsCanUse() || (synthesis >= 1 && entry.get_Nums() >= synthesis);
}

bool ItemCellList::ArmsCanUse(const msg::QX8_WuQiBagResponse& entry) {
    auto types = ConstDict::Instance().GetI32List(CombinableArmsList);
    const auto& detail = entry.get_Detail();
    if (!types || !detail) return false;
    if (std::find(types->begin(), types->end(), detail->get_Type()) == types->end()) return false;
    return entry.get_Num() >= detail->get_Synthesis_num();
}

void ItemCellList::RegisterWithParent(const engine::Ref<ItemData6>& cell) {
    if (!MParent || !cell) return;
    // The parent is known only as an IPackageViewer, so the pool-holding interface is looked up at
    // run time.
    if (auto* host = dynamic_cast<IQXRefDataBehaviour*>(MParent.Get()))
        host->AddPoolUnits(engine::Ref<IPoolUnit>(cell.Get()));
}

void ItemCellList::MakeCell(int index, std::shared_ptr<thrift::Record> record,
                            std::function<void()> onArrived) {
    auto table = RefData();
    if (!table) return;
    // Set before the request goes out, so that neither SetData nor AddData asks for a second cell
    // for this slot in the meantime.
    arriving_[index] = true;
    engine::Ref<ItemCellList> self(this);
    QXRefDataBaseExtension::InstantiatePoolUnit<ItemData6>(
        *table, index + 1, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<ItemData6>)>(
            Token(), [self, index, record, onArrived](engine::Ref<ItemData6> cell) {
                if (!self || !cell) return;
                self->arriving_[index] = false;
                self->mDatas[index] = cell;
                cell->SetMode(ItemData6::Mode::Package);
                cell->AddInvisiable(false, {LevelPart});
                cell->SetScale(CellScale);
                cell->SetClickEvent(ItemData6::OnClick(self.Token(), [self](ItemData6* c) {
                    if (self) self->OnSelection(c);
                }));
                self->RegisterWithParent(cell);
                if (record) {
                    cell->SetResponse(record);
                    if (auto bag = std::dynamic_pointer_cast<msg::QX8_BagResponse>(record)) {
                        if (auto mark = BagCanUse(*bag)) cell->SetIsCanUse(*mark);
                    } else if (std::dynamic_pointer_cast<msg::QX8_WuQiDetailResponse>(record)) {
                        cell->SetIsCanUse(false);
                    }
                } else {
                    // A cell fetched without a record has nothing to show; Bind or AddData
                    // switches it on later.
                    SetShown(cell, false);
                }
                // Runs after the slot is stored, because SetData's callback goes on to bind from
                // mDatas.
                if (onArrived) onArrived();
            }));
}

void ItemCellList::SetData(RecordsPtr datas) {
    if (isLoading) return;
    std::vector<int> missing;
    for (int i = 0; i < CellCount; ++i)
        if (!mDatas[i] && !arriving_[i]) missing.push_back(i);
    if (!missing.empty()) {
        isLoading = true;
        // The full count is fixed before the first request, so a callback that runs at once cannot
        // reach zero early. With three cells missing, only the third arrival binds.
        auto pending = std::make_shared<int>(static_cast<int>(missing.size()));
        engine::Ref<ItemCellList> self(this);
        for (int i : missing)
            MakeCell(i, nullptr, [self, pending, datas] {
                if (--*pending != 0 || !self) return;
                self->isLoading = false;
                self->SetData(datas);
            });
        return;
    }
    // Compares the array pointers, not the contents. caches is written only once the cells exist;
    // written before the fetch, it would make the repeated call from the last arrival stop here
    // with nothing bound.
    if (datas == caches) return;
    caches = datas;
    if (!datas) return;
    // Cells past the array hide; the others are bound in place (no hiding first, which would
    // switch every shown cell off and on again).
    const size_t n = std::min<size_t>(datas->size(), CellCount);
    // With three records, cells 0 to 2 are bound and 3 to 7 hidden. A null record hides its cell
    // too.
    for (size_t i = 0; i < CellCount; ++i) {
        auto& cell = mDatas[i];
        if (!cell) continue;
        if (i < n && (*datas)[i]) {
            Bind(*cell, (*datas)[i], refill_[i]);
            refill_[i] = false;
        } else {
            SetShown(cell, false);
        }
    }
}

void ItemCellList::Bind(ItemData6& cell, const std::shared_ptr<thrift::Record>& record,
                        bool changed) {
    const thrift::Record& held = *record;
    const auto* bag = typeid(held) == typeid(msg::QX8_BagResponse)
                          ? static_cast<const msg::QX8_BagResponse*>(&held)
                          : dynamic_cast<const msg::QX8_BagResponse*>(&held);
    // Has to be worked out before SetResponse and SetShown change what it reads. Arms entries
    // never count as the same and are refilled on each bind.
    const bool same =
        bag && !changed && cell.Response() == record && cell.gameObject().activeSelf();
    // A combination depends on the counts of other items, so the mark can change while the entry
    // does not. A kept cell is therefore checked too, but written only when the value differs.
    const auto mark = [&cell, same](bool value) {
        if (!same || cell.IsCanUse() != value) cell.SetIsCanUse(value);
    };
    if (!same) cell.SetResponse(record);
    if (bag) {
        if (bag->get_CombineMap()) {
            mark(MParent &&
                 MParent->CheckCombineMap(std::static_pointer_cast<msg::QX8_BagResponse>(record)));
        } else if (auto canUse = BagCanUse(*bag)) {
            mark(*canUse);
        }
    } else if (auto arms = std::dynamic_pointer_cast<msg::QX8_WuQiBagResponse>(record)) {
        cell.SetIsCanUse(ArmsCanUse(*arms));
    }
    SetShown(engine::Ref<ItemData6>(&cell), true);
}

bool ItemCellList::AddData(std::shared_ptr<thrift::Record> record) {
    for (int i = 0; i < CellCount; ++i) {
        auto& cell = mDatas[i];
        if (cell) {
            // A hidden cell counts as free and is reused before a later slot is looked at.
            if (cell->gameObject().activeSelf()) continue;
            cell->SetResponse(record);
            if (auto bag = std::dynamic_pointer_cast<msg::QX8_BagResponse>(record)) {
                if (auto mark = BagCanUse(*bag)) cell->SetIsCanUse(*mark);
            } else if (std::dynamic_pointer_cast<msg::QX8_WuQiDetailResponse>(record)) {
                cell->SetIsCanUse(false);
            }
            SetShown(cell, true);
            return true;
        }
        // A cell still on its way holds its slot.
        if (arriving_[i]) continue;
        MakeCell(i, std::move(record), nullptr);
        return true;
    }
    return false;
}

void ItemCellList::Hide() {
    for (auto& cell : mDatas) SetShown(cell, false);
}

void ItemCellList::HideCell(int32_t index) {
    if (index >= 0 && index < CellCount) SetShown(mDatas[index], false);
}

void ItemCellList::OnSelection(ItemData6* cell) {
    if (!cell) return;
    // Clearing the flag changes the shared record in place, so Bind would find the same pointer
    // and keep the old fill. refill_ forces a full fill for that slot.
    if (auto bag = cell->GetResponse<msg::QX8_BagResponse>()) {
        bag->set_IsNew(0);
        for (int i = 0; i < CellCount; ++i)
            if (mDatas[i].Get() == cell) refill_[i] = true;
    }
    if (MParent) MParent->OnSelection(cell->Response());
}

}  // namespace qx
