/*
 * Reads typed values out of attribute lists and folds 64-bit carriers, stored under negated ids,
 * into the entries with the positive ids. Single lookups merge the carrier first and then read by
 * flag priority, while ConvertValue passes on whatever a record has flagged without merging. The
 * map merges share Combine, and the list merge works on the records themselves, so callers see
 * their own records change. No state is kept between calls.
 */
#include "state/player/PlayerData.h"

#include <algorithm>

#include "state/player/AttributeValues.h"
#include "state/player/PlayerAttribute.h"

namespace qx {

namespace {

// A 16-bit id whose negation is also a 16-bit id (0 and -32768 have no partner).
bool HasPartner(int32_t id) { return id != 0 && id > INT16_MIN && id < -INT16_MIN; }

// Null entries are skipped and the first match wins over later duplicates. The pointer is borrowed
// from the list and must not outlive the record.
template <class R>
R* FirstOf(const std::vector<std::shared_ptr<R>>& list, int32_t id) {
    for (const auto& r : list)
        if (r && r->get_Attribute_id() == id) return r.get();
    return nullptr;
}

template <class R>
void MoveLongInto(R& positive, const R& carrier) {
    // Readers test the 32-bit flag before the 64-bit one, so it has to be down for the moved value
    // to be seen. It is cleared after the setter, so nothing the setter does to it remains.
    positive.set_Attribute_value_long(carrier.get_Attribute_value_long());
    positive.set_Attribute_value(0);
    positive.__isset.attribute_value = false;
}

// With attributeId 8, a record -8 carrying 5000000000 makes record 8 read 5000000000. The carrier
// stays in the list, so merging again gives the same result. Without a record 8 nothing changes
// and the id still reads as absent.
template <class R>
void MergeCarrierOf(const std::vector<std::shared_ptr<R>>& list, int32_t attributeId) {
    if (!HasPartner(attributeId)) return;
    const R* carrier = FirstOf(list, -attributeId);
    if (!carrier) return;
    if (R* positive = FirstOf(list, attributeId)) MoveLongInto(*positive, *carrier);
}

}  // namespace

std::optional<AttributeValue> PlayerData::ConvertAttributeValue(const PlayerList& list,
                                                                int32_t attributeId) {
    const auto* r = FirstOf(list, attributeId);
    if (!r) return std::nullopt;
    auto v = ValueOf(*r);
    return v ? std::optional<AttributeValue>(std::move(v->first)) : std::nullopt;
}

std::optional<AttributeValue> PlayerData::ConvertAttributeValue(const GeneralList& list,
                                                                int32_t attributeId) {
    const auto* r = FirstOf(list, attributeId);
    if (!r) return std::nullopt;
    const auto& set = r->__isset;
    if (set.attribute_value) return r->get_Attribute_value();
    if (set.attribute_value_long) return r->get_Attribute_value_long();
    if (set.attribute_str) return r->get_Attribute_str().value_or(std::string());
    if (set.attribute_list) {
        const auto& l = r->get_Attribute_list();
        return l ? *l : std::vector<int32_t>();
    }
    return std::nullopt;
}

void PlayerData::MergeCarrier(PlayerList& list, int32_t attributeId) {
    MergeCarrierOf(list, attributeId);
}

void PlayerData::MergeCarrier(GeneralList& list, int32_t attributeId) {
    MergeCarrierOf(list, attributeId);
}

void PlayerData::GetAttributeValue(const PlayerList& list, const OnString& onString,
                                   const OnInt& onInt, const OnLong& onLong,
                                   const OnListInt& onListInt, const OnDictInt& onDictInt) {
    for (const auto& r : list)
        if (r) ConvertValue(*r, onString, onInt, onLong, onListInt, onDictInt);
}

// Flags are not exclusive here: a record with both widths set reaches onInt and onLong, where
// ConvertAttributeValue would pick one. A carrier's negated id is no player attribute, so its
// value arrives only if it was merged beforehand.
void PlayerData::ConvertValue(const com::tolvo::messages::UpdatePlayerAttributeResponse& record,
                              const OnString& onString, const OnInt& onInt, const OnLong& onLong,
                              const OnListInt& onListInt, const OnDictInt& onDictInt) {
    const int32_t id = record.get_Attribute_id();
    if (!IsPlayerAttribute(id)) return;
    const auto& set = record.__isset;
    // Callers may leave callbacks empty; calling an empty std::function would throw. The text,
    // list and map are passed as the record holds them, so a callback must cope with null.
    if (onString && set.attribute_str) onString(id, record.get_Attribute_str());
    if (onInt && set.attribute_value) onInt(id, record.get_Attribute_value());
    if (onLong && set.attribute_value_long) onLong(id, record.get_Attribute_value_long());
    if (onListInt && set.attribute_list) onListInt(id, record.get_Attribute_list());
    if (onDictInt && set.attribute_map) onDictInt(id, record.get_Attribute_map());
}

// Starts from the old values and lays the new ones over them. Old {8: 100} with new {-8:
// 5000000000} gives {8: 5000000000} and marks 8 in upTypes; a new 5 that has no entry yet is added
// unmarked. A carrier matches only an entry already present, from the old map or earlier in the
// new one.
void PlayerData::Combine(const I32Dict* oldDict, const I64Dict* newDict, I64Dict& combine,
                         std::vector<int32_t>* upTypes) {
    if (oldDict)
        for (const auto& [k, v] : *oldDict) combine.insert_or_assign(k, int64_t{v});
    if (!newDict) return;
    std::vector<int8_t> deletes;
    for (const auto& [k, v] : *newDict) {
        if (k < 0) deletes.push_back(k);
        // -128 has no 8-bit partner: it is looked up as 128, never found, and dropped below.
        const int32_t p = k < 0 ? -int32_t{k} : int32_t{k};
        if (p <= INT8_MAX && combine.contains(static_cast<int8_t>(p))) {
            if (upTypes) upTypes->push_back(p);
            combine.insert_or_assign(static_cast<int8_t>(p), v);
        } else {
            combine.insert_or_assign(k, v);
        }
    }
    // A carrier that found no partner was stored under its own negative id above; this removes it,
    // so a lone -9 leaves no trace.
    for (int8_t k : deletes) combine.erase(k);
}

void PlayerData::GeneralI32ToI64(int32_t generalId, const I32Dict* oldDict, const I64Dict* newDict,
                                 const OnGeneralRecord& onCall) {
    I64Dict combine;
    std::vector<int32_t> upTypes;
    Combine(oldDict, newDict, combine, &upTypes);
    for (const auto& [id, value] : combine) {
        auto r = std::make_shared<com::tolvo::messages::UpdateGeneralAttributeResponse>();
        r->set_General_id(generalId);
        r->set_Attribute_id(id);
        // The mark decides the width: the overridden 8 goes out as a 64-bit value, and the
        // unmarked 5 as a 32-bit one.
        if (std::find(upTypes.begin(), upTypes.end(), id) != upTypes.end())
            r->set_Attribute_value_long(value);
        else
            r->set_Attribute_value(static_cast<int32_t>(value));
        if (onCall) onCall(r);
    }
}

void PlayerData::GeneralI32ToI64(const I32Dict* oldDict, const I64Dict* newDict,
                                 std::shared_ptr<I64Dict>& combineDict) {
    // The caller's pointer gets a fresh map, so a map it held before is left untouched, and two
    // null inputs give an empty map rather than null.
    combineDict = std::make_shared<I64Dict>();
    Combine(oldDict, newDict, *combineDict, nullptr);
}

PlayerData::GeneralList PlayerData::GeneralI32ToI64(const GeneralList& records) {
    // The map iterates by general id, so first appearance is kept apart: records of generals 30,
    // 10, 30 come out as 30, 30, 10.
    std::vector<int32_t> order;
    std::map<int32_t, GeneralList> byGeneral;
    for (const auto& r : records) {
        if (!r) continue;
        const int32_t g = r->get_General_id();
        const int32_t id = r->get_Attribute_id();
        // -32768 has no 16-bit partner.
        if (id == INT16_MIN) continue;
        auto it = byGeneral.find(g);
        if (it == byGeneral.end()) {
            // The first record of a general has no group to merge into, so a carrier here takes
            // the positive id itself and keeps its value.
            if (id < 0) r->set_Attribute_id(static_cast<int16_t>(-id));
            order.push_back(g);
            byGeneral[g].push_back(r);
            continue;
        }
        auto& list = it->second;
        if (id < 0) {
            // Later carriers are never added to the group; they only hand their value to a
            // positive record that is already there.
            if (auto* positive = FirstOf(list, -id)) MoveLongInto(*positive, *r);
            continue;
        }
        // The first record of an id stays, so a later duplicate cannot overwrite a 64-bit value
        // already merged into it.
        if (!FirstOf(list, id)) list.push_back(r);
    }
    GeneralList out;
    out.reserve(records.size());
    for (int32_t g : order)
        for (const auto& r : byGeneral[g]) out.push_back(r);
    return out;
}

}  // namespace qx
