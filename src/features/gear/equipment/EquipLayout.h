#pragma once
// Lays out again the grid or table at an element of a gear screen, at once; an element that is
// neither is left as it is.
#include <cstdint>

#include "framework/IQXRefData.h"
#include "widgets/Layout.h"

namespace qx::features::gear {

inline void Relayout(IQXRefData& table, int32_t id) {
    auto at = table.GetEngineElementTransform(id);
    if (!at) return;
    if (auto grid = at->gameObject().GetComponent<widgets::Grid>())
        grid->Reposition();
    else if (auto list = at->gameObject().GetComponent<widgets::Table>())
        list->Reposition();
}

}  // namespace qx::features::gear
