#pragma once
// The pre-fight panel's rules as plain functions over plain data: the condition comparisons, the
// site a general goes to, the change test of a formation page and the required generals. The
// panel and the fuzz target call them; they touch no screen.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "staterecords/EmbattleConditionItemList.h"

namespace qx::features::army {

// Whether value x passes a comparison of kind opType over values. A comparison that reads more
// values than the list holds fails (one value for -2, -1, 1, 2; two for 4, 5); an unknown kind
// passes.
bool PassesComparison(int32_t opType, const std::vector<int32_t>& values, int32_t x);

// The positions in `list`'s items of the conditions a general fails, in list order; valueOf
// gives the general's value for a condition's key. A list without items fails nothing.
std::vector<size_t> FailedConditions(const com::tolvo::messages::EmbattleConditionItemList& list,
                                     const std::function<int32_t(int32_t key)>& valueOf);

// One site of the grid as the placing rule sees it.
struct SiteState {
    int32_t index = 0;
    bool locked = false;
    bool occupied = false;
};

// The grid row of a soldier type: 1-3 the front row 0, 4-6 row 1; 0 (and below) row 0.
int32_t SoldierRow(int32_t soldierType);

// Where a general goes: the first open empty site (in the order given) in its soldier type's row
// or, with siteIndex set (not -1), whose index is siteIndex; else the first open empty site.
// -1 when there is none. The result is a position in `sites`.
int32_t PickSite(const std::vector<SiteState>& sites, int32_t soldierType, int32_t siteIndex);

// Whether a new formation page differs from the stored one as the totals count it: no stored
// page, other counts, or a general of the new page on no site of the stored one.
bool PageChanged(const OrderedMap<int32_t, int32_t>* stored,
                 const OrderedMap<int32_t, int32_t>& now);

// The required generals missing from a page, in the required list's order.
std::vector<int32_t> MissingGenerals(const std::vector<int32_t>& required,
                                     const OrderedMap<int32_t, int32_t>* page);

// The ids of a ";" list of integers; empty parts and parts that are no number are skipped.
std::vector<int32_t> SplitIntList(const std::string& text);

// The food shown for a food sum and a ratio in thousandths, as the single precision product
// truncated toward zero.
int32_t FoodCost(int32_t ratio, int64_t food);

// A format pattern with its arguments, or the pattern itself when they do not fit it.
std::string SafeFormat(const std::string& pattern, const std::vector<std::string>& args);

}  // namespace qx::features::army
