#pragma once
// Rules that the general cache and the general pages apply to the general and heir records;
// kept beside the records so that every reader applies them alike.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"

namespace com::tolvo::messages {
class QX8_GeneralResponse;
class UpdateGeneralAttributeResponse;
class UpdateGeneralPropertyResponse;
}  // namespace com::tolvo::messages

namespace qx::protocol {

namespace msg = ::com::tolvo::messages;

using AttributeList = std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>;

// Folds the 64-bit values of a general's attribute list into the entries they belong to. The
// 64-bit value of attribute k travels as an entry with id -k after entry k: entry k takes it
// (its 32-bit value and flag are cleared) and the -k entry goes. A -k entry that opens the list
// becomes entry k itself; one without an earlier entry k is dropped; of two entries with the same
// id only the first counts. Entries are changed in place; the result holds the ones kept, in order.
AttributeList FoldLongAttributes(const AttributeList& list);

// A general's attribute as a 64-bit value: the first entry of the id in its attribute list, its
// 64-bit field when set, else its 32-bit one; 0 without such an entry.
int64_t GeneralAttributeValue(const msg::QX8_GeneralResponse& general, int32_t id);

// The attribute changes of a property push, in the order they apply: the 32-bit map's entries,
// where a 64-bit entry under -k (or k) replaces the value of k and marks it 64-bit; a 64-bit
// entry whose attribute is not in the 32-bit map changes nothing. Each change is an attribute
// record of the push's general with attribute_value_long for 64-bit values, else attribute_value.
// Experience and the experience needed are left to the caller.
AttributeList PropertyPushAttributes(const msg::UpdateGeneralPropertyResponse& push);

// Parts per line of the four description texts of a general record.
inline constexpr std::size_t kSoulTextParts = 4;      // generalSoulText
inline constexpr std::size_t kOfficialTextParts = 3;  // generalOfficialText
inline constexpr std::size_t kMedalTextParts = 3;     // generalmedalText
inline constexpr std::size_t kAwakenTextParts = 2;    // generalAwakenText

// Lines of such a text (split at line feeds), each split at "#"; lines with another number of
// parts are skipped. Empty for a null text.
std::vector<std::vector<std::string>> GeneralTextLines(const std::optional<std::string>& text,
                                                       std::size_t parts);

// A learnt skill of a child travels as slot x 1 000 000 + skill id.
inline constexpr int32_t kSkillSlotFactor = 1000000;
inline int32_t SkillIdOfEntry(int32_t entry) { return entry % kSkillSlotFactor; }
inline int32_t SkillEntry(int32_t slot, int32_t skillId) {
    // Wraps like the server's 32-bit arithmetic instead of overflowing.
    return static_cast<int32_t>(int64_t{slot} * kSkillSlotFactor + skillId);
}

// Awakening attribute maps: "level" holds the awakening level, "talent" the closing text, every
// other entry a display line "title+amount".
using AwakenMap = ::qx::OrderedMap<std::string, std::string>;
inline constexpr int32_t kAwakenStageLevels = 5;
// The "level" entry as a decimal number; 0 for a null map, a missing entry or a text that is not
// a number.
int32_t AwakenLevel(const std::shared_ptr<AwakenMap>& map);
// Stage of a level: the level divided by 5, rounded up.
int32_t AwakenStage(int32_t level);
// Marks lit within the stage: level modulo 5, all five at a stage's last level; none before the
// first level.
int32_t AwakenMarks(int32_t level);
// The panel's text of a level: every display line in map order, then the talent text.
std::string AwakenLevelText(const std::shared_ptr<AwakenMap>& map);
// A display line split at its first "+" into title and amount, line feeds trimmed off the amount.
std::pair<std::string, std::string> SplitAwakenLine(const std::string& line);

}  // namespace qx::protocol
