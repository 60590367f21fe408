#pragma once
// The empty site a player taps before choosing a general, as the formation panel and the teams
// editor show it: the site lit alone on the grid, and under the grid a hint that the next general
// goes there or, with the grid full, that there is no room left.
#include <cstdint>
#include <functional>

#include "framework/IQXRefData.h"
#include "framework/QXRefDataBaseExtension.h"

namespace qx::features::army {

// Lights `picked` alone of the `count` sites through `light` (-1 lights none); while a site is
// picked, shows the pick hint, or the full hint instead when `full`.
inline void ShowSitePick(IQXRefData* table, int32_t picked, int32_t count, bool full,
                         int32_t pickHint, int32_t fullHint,
                         const std::function<void(int32_t site, bool lit)>& light) {
    for (int32_t s = 0; s < count; ++s) light(s, s == picked);
    if (!table) return;
    QXRefDataBaseExtension::SetVisiable(*table, pickHint, picked >= 0 && !full);
    QXRefDataBaseExtension::SetVisiable(*table, fullHint, picked >= 0 && full);
}

// The pick after a tap on an empty site: that site, or none when it was the one picked.
inline int32_t PickAfterTap(int32_t picked, int32_t site) { return picked == site ? -1 : site; }

}  // namespace qx::features::army
