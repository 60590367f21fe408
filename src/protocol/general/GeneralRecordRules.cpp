/*
 * Turns general records, property pushes and description texts into the values their readers need.
 * Attribute lists pass through FoldLongAttributes, which joins each 64-bit value to its own entry,
 * and GeneralAttributeValue then reads one value from such a list. The awakening functions share
 * one map: AwakenLevel parses its level, AwakenStage and AwakenMarks split that number into steps
 * of kAwakenStageLevels, and AwakenLevelText and SplitAwakenLine handle its display text. Nothing
 * is kept between calls, but FoldLongAttributes writes to the entries it is given.
 */
#include "protocol/general/GeneralRecordRules.h"

#include <unordered_map>
#include <unordered_set>

#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdateGeneralPropertyResponse.h"

namespace qx::protocol {

// Matches the id exactly, so in a list that was not folded a 64-bit value still under -k is not
// found by asking for k. A result of 0 can mean a stored zero as well as a missing entry.
int64_t GeneralAttributeValue(const msg::QX8_GeneralResponse& general, int32_t id) {
    const auto& list = general.get_AttributeList();
    if (!list) return 0;
    for (const auto& entry : *list) {
        if (!entry || entry->get_Attribute_id() != id) continue;
        if (entry->__isset.attribute_value_long) return entry->get_Attribute_value_long();
        return entry->get_Attribute_value();
    }
    return 0;
}

AttributeList FoldLongAttributes(const AttributeList& list) {
    AttributeList kept;
    std::unordered_map<int32_t, std::size_t> position;  // attribute id -> index in kept
    std::unordered_set<int32_t> folded;                 // ids whose 64-bit entry was taken
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        if (!entry) continue;
        const int32_t id = entry->get_Attribute_id();
        if (id >= 0) {
            // Emplace fails for an id already seen, which drops the later duplicate; kept.size()
            // is taken before the push, so it is the new entry's index.
            if (position.emplace(id, kept.size()).second) kept.push_back(entry);
            continue;
        }
        const int32_t k = -id;
        // Id -32768 would give 32768, which does not fit the 16-bit id written back below. The
        // insert marks k as used even if this entry ends up dropped, so in 5, -3, 3, -3 neither -3
        // entry reaches entry 3.
        if (k > INT16_MAX || !folded.insert(k).second) continue;
        if (auto it = position.find(k); it != position.end()) {
            auto& target = *kept[it->second];
            target.set_Attribute_value_long(entry->get_Attribute_value_long());
            target.set_Attribute_value(0);
            target.__isset.attribute_value = false;
        } else if (i == 0) {
            entry->set_Attribute_id(static_cast<int16_t>(k));
            entry->set_Attribute_value(0);
            entry->__isset.attribute_value = false;
            // Registering k here makes a later plain entry k a duplicate, so the 64-bit value
            // wins.
            position.emplace(k, kept.size());
            kept.push_back(entry);
        }
    }
    return kept;
}

AttributeList PropertyPushAttributes(const msg::UpdateGeneralPropertyResponse& push) {
    struct Value {
        int64_t value;
        bool is64;
    };
    qx::OrderedMap<int32_t, Value> merged;
    if (push.get_AttributeMap()) {
        for (const auto& [key, value] : *push.get_AttributeMap()) {
            merged.insert_or_assign(key, Value{value, false});
        }
    }
    if (const auto& longMap = push.get_AttributeMap_long()) {
        for (const auto& [key, value] : *longMap) {
            if (key == INT8_MIN) continue;  // -128 has no positive attribute
            const int32_t attribute = key < 0 ? -key : key;
            if (auto it = merged.find(attribute); it != merged.end()) {
                // For example, 7 under key 3 in the 32-bit map and 5000000000 under -3 in the long
                // map give one change: attribute 3 with the 64-bit value.
                it->second = Value{value, true};
            } else {
                merged.insert_or_assign(key, Value{value, false});
            }
        }
        for (const auto& entry : *longMap) {
            if (entry.first < 0) merged.erase(entry.first);
        }
    }
    AttributeList changes;
    for (const auto& [attribute, value] : merged) {
        auto change = std::make_shared<msg::UpdateGeneralAttributeResponse>();
        change->set_General_id(push.get_General_id());
        change->set_Attribute_id(static_cast<int16_t>(attribute));
        if (value.is64) {
            change->set_Attribute_value_long(value.value);
        } else {
            change->set_Attribute_value(static_cast<int32_t>(value.value));
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

std::vector<std::vector<std::string>> GeneralTextLines(const std::optional<std::string>& text,
                                                       std::size_t parts) {
    std::vector<std::vector<std::string>> lines;
    if (!text) return lines;
    std::size_t start = 0;
    // The bound includes size(), so the text after the last line feed is handled too, even when it
    // is empty. With two parts wanted, "a#b\nc" gives only the fields a and b, since the line "c"
    // has one field.
    while (start <= text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::vector<std::string> fields;
        std::size_t from = start;
        while (true) {
            std::size_t hash = text->find('#', from);
            // A "#" found beyond this line belongs to a later one, so the field is cut at the
            // line's end.
            if (hash == std::string::npos || hash > end) hash = end;
            fields.push_back(text->substr(from, hash - from));
            if (hash == end) break;
            from = hash + 1;
        }
        if (fields.size() == parts) lines.push_back(std::move(fields));
        start = end + 1;
    }
    return lines;
}

// Accepts spaces around the number and one sign: " +12 " gives 12, while "12 3" and "1a" give 0. A
// negative number is returned as such, and AwakenStage and AwakenMarks turn it into 0.
int32_t AwakenLevel(const std::shared_ptr<AwakenMap>& map) {
    if (!map) return 0;
    auto it = map->find("level");
    if (it == map->end()) return 0;
    const std::string& text = it->second;
    int64_t level = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (negative || (i < text.size() && text[i] == '+')) ++i;
    if (i == text.size()) return 0;
    for (; i < text.size() && text[i] != ' '; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        level = level * 10 + (text[i] - '0');
        // Checking after each digit keeps the 64-bit sum far from overflow however long the text
        // is.
        if (level > INT32_MAX) return 0;
    }
    for (; i < text.size(); ++i) {
        if (text[i] != ' ') return 0;
    }
    return static_cast<int32_t>(negative ? -level : level);
}

// Adding 4 before dividing by 5 rounds up: levels 1 to 5 give stage 1, level 6 gives (6 + 4) / 5 =
// 2.
int32_t AwakenStage(int32_t level) {
    if (level <= 0) return 0;
    return (level + kAwakenStageLevels - 1) / kAwakenStageLevels;
}

// Level 7 leaves remainder 2 and lights two marks; level 10 leaves 0, which stands for a full
// stage and lights five.
int32_t AwakenMarks(int32_t level) {
    if (level <= 0) return 0;
    const int32_t marks = level % kAwakenStageLevels;
    return marks == 0 ? kAwakenStageLevels : marks;
}

// Values are joined without a separator, so any line breaks must be in the values themselves.
std::string AwakenLevelText(const std::shared_ptr<AwakenMap>& map) {
    std::string text;
    if (!map) return text;
    for (const auto& [key, value] : *map) {
        if (key != "level" && key != "talent") text += value;
    }
    if (auto it = map->find("talent"); it != map->end()) text += it->second;
    return text;
}

// "Power+12\n" gives "Power" and "12". Later plus signs stay in the amount, and a line without one
// becomes the title with an empty amount.
std::pair<std::string, std::string> SplitAwakenLine(const std::string& line) {
    const std::size_t plus = line.find('+');
    if (plus == std::string::npos) return {line, ""};
    std::string amount = line.substr(plus + 1);
    std::size_t from = amount.find_first_not_of('\n');
    std::size_t to = amount.find_last_not_of('\n');
    amount = from == std::string::npos ? std::string() : amount.substr(from, to - from + 1);
    return {line.substr(0, plus), amount};
}

}  // namespace qx::protocol
