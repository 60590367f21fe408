#pragma once
// Views that show an item in a cell write its name label themselves; the cell only keeps and
// colours it.
#include <string>

#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::items {

inline constexpr int CellNameLabel = 1;

inline void WriteCellName(ItemData6& cell, const std::string& name) {
    cell.SetItemName(name);
    if (auto table = cell.RefData()) QXRefDataExtension::SetText(*table, CellNameLabel, name);
}

}  // namespace qx::items
