#pragma once
// The activity screens' award and price cells: pooled item cells bound to their resources, a
// tap opening the item's tip.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::activity {

using CellResource = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

// The cells of `resources` under element `parent` in `mode`, scaled when a scale is given.
inline void BindItemCells(IQXRefDataBehaviour& owner, int32_t parent,
                          std::vector<engine::Ref<ItemData6>>& cells,
                          const std::vector<CellResource>& resources, ItemData6::Mode mode,
                          std::optional<float> scale = std::nullopt) {
    using Ext = QXRefDataExtension;
    Ext::UpdateListPoolUnitRef<ItemData6, CellResource>(
        owner, parent, ItemData6::TemplateId, QXLResType::TemplateUIComponent, cells, resources,
        Ext::SetMethod<ItemData6, CellResource>([mode, scale](const engine::Ref<ItemData6>& cell,
                                                              const CellResource& r) {
            if (!cell) return;
            if (scale) cell->SetScale(*scale);
            cell->SetMode(mode);
            cell->SetResponse(r);
            cell->SetClickEvent(ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
        }));
}

// The same with the cell's parts `hidden` (its mode left Normal).
inline void BindItemCellsHiding(IQXRefDataBehaviour& owner, int32_t parent,
                                std::vector<engine::Ref<ItemData6>>& cells,
                                const std::vector<CellResource>& resources,
                                std::vector<int32_t> hidden) {
    using Ext = QXRefDataExtension;
    Ext::UpdateListPoolUnitRef<ItemData6, CellResource>(
        owner, parent, ItemData6::TemplateId, QXLResType::TemplateUIComponent, cells, resources,
        Ext::SetMethod<ItemData6, CellResource>([hidden](const engine::Ref<ItemData6>& cell,
                                                         const CellResource& r) {
            if (!cell) return;
            cell->AddInvisiable(true, hidden);
            cell->SetResponse(r);
            cell->SetClickEvent(ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
        }));
}

}  // namespace qx::features::activity
