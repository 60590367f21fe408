/*
 * Holds the calculations behind the children screens, free of any interface or stored state. Slot
 * values pack a slot and an ability into one int32, and the encoder refuses what the two decoders
 * could not take apart again. The other functions order child records, step through a list with
 * wrap-around, and parse text. Bad input gives an empty optional or a skipped row, not an
 * exception.
 */
#include "features/heirs/children/ChildRules.h"

#include <algorithm>
#include <charconv>

namespace qx::features::heirs {

std::optional<int32_t> EncodeSlot(int32_t slot, int32_t abilityId) {
    // INT32_MAX / 1000000 is 2147, but 2147 x 1000000 + 999999 would overflow. One less, 2146,
    // leaves room for every ability id: the largest value is 2146999999.
    constexpr int32_t kMaxSlot = INT32_MAX / kSlotFactor - 1;
    if (slot < 1 || slot > kMaxSlot || abilityId < 0 || abilityId >= kSlotFactor)
        return std::nullopt;
    return slot * kSlotFactor + abilityId;
}

// For example 3000045 gives ability 45 here and slot 3 below; the cleared slot 3000000 gives 0.
int32_t AbilityOfSlotValue(int32_t value) { return value % kSlotFactor; }

int32_t SlotOfSlotValue(int32_t value) { return value / kSlotFactor; }

bool ChildBefore(const ChildRecord& a, const ChildRecord& b) {
    // Null records go last, and two nulls compare as equal, which std::sort needs from a strict
    // order.
    if (!a || !b) return a && !b;
    const int64_t pa = a->get_General_fighting_capacity_long();
    const int64_t pb = b->get_General_fighting_capacity_long();
    if (pa != pb) return pa > pb;
    return a->get_General_id() < b->get_General_id();
}

void SortChildren(std::vector<ChildRecord>& children) {
    std::sort(children.begin(), children.end(), ChildBefore);
}

std::optional<size_t> StepIndex(size_t at, size_t count, int step) {
    // An empty list or a position past the end has no neighbour. With three children, -1 from 0
    // gives 2 and +1 from 2 gives 0.
    if (count == 0 || at >= count) return std::nullopt;
    if (step < 0) return at == 0 ? count - 1 : at - 1;
    return at + 1 == count ? 0 : at + 1;
}

std::vector<DescData> ParseSoulText(const std::string& text) {
    std::vector<DescData> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        // The last line needs no line feed: its end becomes the text size, and start then passes
        // it and ends the loop.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        std::vector<std::string> parts;
        size_t p = 0;
        while (true) {
            const size_t hash = line.find('#', p);
            parts.push_back(
                line.substr(p, hash == std::string::npos ? std::string::npos : hash - p));
            if (hash == std::string::npos) break;
            p = hash + 1;
        }
        // The description comes last in the text but second in the row: "7#a#b#c" gives icon 7,
        // description c, type a, name b.
        if (parts.size() == 4) out.push_back({parts[0], parts[3], parts[1], parts[2]});
        start = end + 1;
    }
    return out;
}

std::optional<int32_t> ParseDecimal(const std::string& text) {
    int32_t v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first == last) return std::nullopt;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // The whole text must be used up, so "12a" fails, as does a number too large for int32.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return v;
}

}  // namespace qx::features::heirs
