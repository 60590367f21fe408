// Any text as a condition list: it reads or is refused; what reads partitions generals of
// chosen values without reading past a list, and the failed positions stay in bounds and in
// order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "features/army/formation/EmbattleRules.h"
#include "state/embattle/EmbattleCondition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    using namespace qx::features::army;
    (void)SplitIntList(text);
    (void)SafeFormat(text, {"1", "2"});
    std::shared_ptr<com::tolvo::messages::EmbattleConditionItemList> list;
    try {
        list = qx::EmbattleCondition::FromJson(text);
    } catch (const std::exception&) {
        return 0;
    }
    if (!list) return 0;
    const size_t count = list->get_Items() ? list->get_Items()->size() : 0;
    for (int32_t x : {INT32_MIN, -1, 0, 1, 7, 100, INT32_MAX}) {
        const auto failed = FailedConditions(*list, [x](int32_t key) { return key ^ x; });
        for (size_t i = 0; i < failed.size(); ++i)
            if (failed[i] >= count || (i > 0 && failed[i] <= failed[i - 1])) __builtin_trap();
    }
    qx::OrderedMap<int32_t, int32_t> page;
    page.insert_or_assign(0, 7);
    if (list->get_Generals()) {
        const auto missing = MissingGenerals(*list->get_Generals(), &page);
        if (missing.size() > list->get_Generals()->size()) __builtin_trap();
    }
    return 0;
}
