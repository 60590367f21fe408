/*
 * Pairs the two halves of a general's attributes, the 32-bit value under an id and the 64-bit
 * value under its negation. One function folds a list of records in place and regroups it by
 * general; the other merges two maps of a single general and hands each result to a callback.
 * Neither keeps state between calls, and the order of the input decides which entry is found or
 * kept.
 */
#include "state/generals/GeneralAttributeMerge.h"

#include <algorithm>

#include "protocol/UpdateGeneralAttributeResponse.h"

namespace qx {

std::vector<GeneralAttributeRecord> FoldGeneralAttributes(
    const std::vector<GeneralAttributeRecord>& records) {
    OrderedMap<int32_t, std::vector<GeneralAttributeRecord>> byGeneral;
    for (const auto& r : records) {
        if (!r) continue;
        const int32_t g = r->get_General_id();
        auto it = byGeneral.find(g);
        if (it == byGeneral.end()) {
            // A general's first record has no earlier entry to fold into, so id -5 simply becomes
            // 5 and its value slots stay as they came.
            if (r->get_Attribute_id() < 0)
                r->set_Attribute_id(static_cast<int16_t>(-r->get_Attribute_id()));
            byGeneral.insert({g, {r}});
            continue;
        }
        auto& list = it->second;
        const int32_t id = r->get_Attribute_id();
        if (id < 0) {
            auto match = std::find_if(list.begin(), list.end(), [&](const auto& e) {
                return static_cast<int32_t>(e->get_Attribute_id()) == -id;
            });
            // The 32-bit flag is cleared after the slot is zeroed, as a setter may raise it; a
            // reader testing that flag first then goes on to the 64-bit value.
            if (match != list.end()) {
                (*match)->set_Attribute_value_long(r->get_Attribute_value_long());
                (*match)->set_Attribute_value(0);
                (*match)->__isset.attribute_value = false;
            }
            continue;
        }
        const bool repeated = std::any_of(list.begin(), list.end(), [&](const auto& e) {
            return e->get_Attribute_id() == r->get_Attribute_id();
        });
        // Of several records with the same positive id the first one wins.
        if (!repeated) list.push_back(r);
    }
    std::vector<GeneralAttributeRecord> out;
    out.reserve(records.size());
    for (auto& [g, list] : byGeneral) out.insert(out.end(), list.begin(), list.end());
    return out;
}

void FoldGeneralAttributeMaps(int32_t generalId, const OrderedMap<int8_t, int32_t>* oldDict,
                              const OrderedMap<int8_t, int64_t>* newDict,
                              const std::function<void(const GeneralAttributeRecord&)>& onCall) {
    // Ids held as 32-bit wide so that the negation of -128 stays exact.
    OrderedMap<int32_t, int64_t> combine;
    std::vector<int32_t> wide, dropped;
    if (oldDict)
        for (const auto& [k, v] : *oldDict) combine.insert_or_assign(k, v);
    if (newDict) {
        for (const auto& [k8, v] : *newDict) {
            const int32_t k = k8;
            if (k < 0) dropped.push_back(k);
            const int32_t p = k < 0 ? -k : k;
            // With 5 -> 7 in the 32-bit map and -5 -> 3000000000 here, p is 5: one update of id 5
            // goes out, with 3000000000 in the 64-bit slot.
            if (combine.contains(p)) {
                wide.push_back(p);
                combine.insert_or_assign(p, v);
            } else {
                combine.insert_or_assign(k, v);
            }
        }
        // A negative key without a partner was stored under itself above and must not go out as an
        // update.
        for (int32_t k : dropped) combine.erase(k);
    }
    for (const auto& [id, value] : combine) {
        auto record = std::make_shared<com::tolvo::messages::UpdateGeneralAttributeResponse>();
        record->set_Attribute_id(static_cast<int16_t>(id));
        record->set_General_id(generalId);
        if (std::find(wide.begin(), wide.end(), id) != wide.end())
            record->set_Attribute_value_long(value);
        else
            record->set_Attribute_value(static_cast<int32_t>(value));
        if (onCall) onCall(record);
    }
}

}  // namespace qx
