#pragma once
// The children's pure rules: the ability slot encoding, the list order, stepping through the
// children and the soul-text lines.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/QX8_GeneralResponse.h"

namespace qx::features::heirs {

using ChildRecord = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;

// An ability in slot k (from 1) travels as k x 1 000 000 + ability, a cleared slot as
// k x 1 000 000.
inline constexpr int32_t kSlotFactor = 1000000;
// None for a slot below 1, one past the encoding's reach, or an ability outside [0, factor).
std::optional<int32_t> EncodeSlot(int32_t slot, int32_t abilityId);
// The ability part of an encoded value (the slot dropped); negative values keep their sign.
int32_t AbilityOfSlotValue(int32_t value);
// The slot part of an encoded value.
int32_t SlotOfSlotValue(int32_t value);

// Highest fight power first; equal powers by general id, so the order is total.
bool ChildBefore(const ChildRecord& a, const ChildRecord& b);
void SortChildren(std::vector<ChildRecord>& children);

// The position reached from `at` by `step` (-1 or +1), wrapping; none when `at` is outside.
std::optional<size_t> StepIndex(size_t at, size_t count, int step);

// One row of a soul text or a skill list.
struct DescData {
    std::string IconId, DescText, TypeText, NameText;
};
// The lines of a soul text: line feeds split lines, "#" splits a line's parts; a line of
// exactly four parts (icon, type, name, description) makes a row, any other is skipped.
std::vector<DescData> ParseSoulText(const std::string& text);
// The decimal number a text holds, none for anything else (no sign but '-', no spaces).
std::optional<int32_t> ParseDecimal(const std::string& text);

}  // namespace qx::features::heirs
