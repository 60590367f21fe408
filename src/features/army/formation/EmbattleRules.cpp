/*
 * Works out the pre-fight rules purely from the values passed in. FailedConditions looks up a
 * value for each condition's key through valueOf and tests it with PassesComparison, while
 * PickSite uses SoldierRow to turn a soldier type into a grid row. The other functions stand alone
 * and can be called in any order.
 */
#include "features/army/formation/EmbattleRules.h"

#include <algorithm>
#include <charconv>

#include "base/Format.h"
#include "staterecords/EmbattleConditionItem.h"

namespace qx::features::army {

bool PassesComparison(int32_t opType, const std::vector<int32_t>& values, int32_t x) {
    // The cases that index into values check the length first, and && stops before a missing
    // element is read. The list tests 0 and 3 need no length: on an empty list 0 fails and 3
    // passes.
    const auto has = [&](size_t n) { return values.size() >= n; };
    const bool listed = std::find(values.begin(), values.end(), x) != values.end();
    switch (opType) {
        case -2:
            return has(1) && x <= values[0];
        case -1:
            return has(1) && x < values[0];
        case 0:
            return listed;
        case 1:
            return has(1) && x > values[0];
        case 2:
            return has(1) && x >= values[0];
        case 3:
            return !listed;
        case 4:
            return has(2) && values[0] <= x && x <= values[1];
        case 5:
            // The bounds themselves pass here and in case 4 too: with values 10 and 20, x = 10
            // passes both kinds, while x = 15 passes only case 4.
            return has(2) && (x <= values[0] || x >= values[1]);
        default:
            return true;
    }
}

std::vector<size_t> FailedConditions(const com::tolvo::messages::EmbattleConditionItemList& list,
                                     const std::function<int32_t(int32_t key)>& valueOf) {
    std::vector<size_t> failed;
    if (!list.get_Items()) return failed;
    static const std::vector<int32_t> none;
    const auto& items = *list.get_Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        // A null item is skipped but still counted by i, so the positions returned keep matching
        // the list.
        if (!item) continue;
        const int32_t x = valueOf ? valueOf(item->get_Key()) : 0;
        const auto& values = item->get_Values() ? *item->get_Values() : none;
        if (!PassesComparison(item->get_OpType(), values, x)) failed.push_back(i);
    }
    return failed;
}

int32_t SoldierRow(int32_t soldierType) { return soldierType > 0 ? (soldierType - 1) / 3 : 0; }

int32_t PickSite(const std::vector<SiteState>& sites, int32_t soldierType, int32_t siteIndex) {
    const int32_t row = SoldierRow(soldierType);
    for (size_t i = 0; i < sites.size(); ++i) {
        const auto& s = sites[i];
        if (s.locked || s.occupied) continue;
        // A row holds three site indexes: soldier type 5 gives row (5 - 1) / 3 = 1, which matches
        // indexes 3, 4 and 5.
        if (siteIndex == -1 ? s.index / 3 == row : s.index == siteIndex)
            return static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < sites.size(); ++i)
        if (!sites[i].locked && !sites[i].occupied) return static_cast<int32_t>(i);
    return -1;
}

bool PageChanged(const OrderedMap<int32_t, int32_t>* stored,
                 const OrderedMap<int32_t, int32_t>& now) {
    if (!stored || stored->size() != now.size()) return true;
    for (const auto& [site, general] : now) {
        bool found = false;
        // Only the generals are compared, not their sites: two generals who swap places leave the
        // page unchanged.
        for (const auto& [s, g] : *stored) found = found || g == general;
        if (!found) return true;
    }
    return false;
}

std::vector<int32_t> MissingGenerals(const std::vector<int32_t>& required,
                                     const OrderedMap<int32_t, int32_t>* page) {
    std::vector<int32_t> missing;
    for (int32_t id : required) {
        bool placed = false;
        if (page)
            for (const auto& [site, general] : *page) placed = placed || general == id;
        if (!placed) missing.push_back(id);
    }
    return missing;
}

std::vector<int32_t> SplitIntList(const std::string& text) {
    std::vector<int32_t> out;
    size_t start = 0;
    // With start equal to the size the last part is empty and gets skipped; start then moves past
    // the size and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        int32_t value = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        if (first != last) {
            auto [ptr, ec] = std::from_chars(first, last, value);
            // Demanding that the whole part was read rejects trailing characters: "5;7a;;9" gives
            // 5 and 9.
            if (ec == std::errc() && ptr == last) out.push_back(value);
        }
        start = end + 1;
    }
    return out;
}

int32_t FoodCost(int32_t ratio, int64_t food) {
    const float cost = static_cast<float>(ratio) / 1000.0f * static_cast<float>(food);
    if (!(cost == cost)) return 0;
    // As a float this limit rounds up to 2147483648, so >= stops every product too large for the
    // cast below, which would otherwise be undefined.
    if (cost >= 2147483647.0f) return 2147483647;
    if (cost <= -2147483648.0f) return -2147483647 - 1;
    // Ratio 1500 with food 333 gives 499.5, which becomes 499.
    return static_cast<int32_t>(cost);
}

std::string SafeFormat(const std::string& pattern, const std::vector<std::string>& args) {
    const std::vector<FormatArg> list(args.begin(), args.end());
    return TryFormatList(pattern, list);
}

}  // namespace qx::features::army
