#pragma once
// Attribute records that arrive in lists rather than through the player mirror (another player's
// profile, rankings, fight results, the attribute lists and maps of generals): one typed value out
// of a list, a list dispatched to typed callbacks, and the merge of the 32-bit and 64-bit forms.
// The server sends a value beyond 32 bits as a second entry under the negated id carrying the
// 64-bit value; the merges move it into the entry with the positive id.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/OrderedMap.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/StateValues.h"

namespace qx {

class PlayerData {
  public:
    using PlayerRecord = std::shared_ptr<com::tolvo::messages::UpdatePlayerAttributeResponse>;
    using GeneralRecord = std::shared_ptr<com::tolvo::messages::UpdateGeneralAttributeResponse>;
    using PlayerList = std::vector<PlayerRecord>;
    using GeneralList = std::vector<GeneralRecord>;
    using I32Dict = OrderedMap<int8_t, int32_t>;
    using I64Dict = OrderedMap<int8_t, int64_t>;

    using OnString = std::function<void(int32_t, const std::optional<std::string>&)>;
    using OnInt = std::function<void(int32_t, int32_t)>;
    using OnLong = std::function<void(int32_t, int64_t)>;
    using OnListInt = std::function<void(int32_t, const std::shared_ptr<std::vector<int32_t>>&)>;
    using OnDictInt =
        std::function<void(int32_t, const std::shared_ptr<OrderedMap<int32_t, int32_t>>&)>;
    using OnGeneralRecord = std::function<void(const GeneralRecord&)>;

    // The first record of the id, its value by priority; none without such a record or value.
    static std::optional<AttributeValue> ConvertAttributeValue(const PlayerList& list,
                                                               int32_t attributeId);
    static std::optional<AttributeValue> ConvertAttributeValue(const GeneralList& list,
                                                               int32_t attributeId);

    // The value of the id after merging its 64-bit carrier into it (the list's records change
    // in place); the default of T when absent or of another kind. T is one of int32_t, int64_t,
    // std::optional<std::string> (none when absent), std::vector<int32_t> or
    // std::map<int32_t, int32_t>.
    template <class T>
    static T GetAttributeValue(PlayerList& list, int32_t attributeId) {
        MergeCarrier(list, attributeId);
        return As<T>(ConvertAttributeValue(list, attributeId));
    }
    template <class T>
    static T GetAttributeValue(GeneralList& list, int32_t attributeId) {
        MergeCarrier(list, attributeId);
        return As<T>(ConvertAttributeValue(list, attributeId));
    }

    // The number of the id after merging its 64-bit carrier, whichever width it came in; 0 when
    // absent or not a number. The list's records change in place.
    static int64_t GetAttributeNumber(PlayerList& list, int32_t attributeId) {
        MergeCarrier(list, attributeId);
        const auto value = ConvertAttributeValue(list, attributeId);
        return value ? AttributeNumber(*value) : 0;
    }

    // Each record in list order through ConvertValue.
    static void GetAttributeValue(const PlayerList& list, const OnString& onString,
                                  const OnInt& onInt, const OnLong& onLong,
                                  const OnListInt& onListInt, const OnDictInt& onDictInt);
    // Every flagged value of a record whose id is a player attribute, to its callback, in the
    // order text, 32-bit, 64-bit, list, map.
    static void ConvertValue(const com::tolvo::messages::UpdatePlayerAttributeResponse& record,
                             const OnString& onString, const OnInt& onInt, const OnLong& onLong,
                             const OnListInt& onListInt, const OnDictInt& onDictInt);

    // A general's attribute maps merged into one record per id (64-bit where the new map
    // overrode an old value or came as a negated id), each handed to onCall.
    static void GeneralI32ToI64(int32_t generalId, const I32Dict* oldDict, const I64Dict* newDict,
                                const OnGeneralRecord& onCall);
    // The same merge into a new map, without the 64-bit marking.
    static void GeneralI32ToI64(const I32Dict* oldDict, const I64Dict* newDict,
                                std::shared_ptr<I64Dict>& combineDict);
    // A list of general records grouped by general in order of first appearance, each negated
    // carrier merged into its positive record and later duplicates of an id dropped. The
    // records change in place.
    static GeneralList GeneralI32ToI64(const GeneralList& records);

  private:
    static void MergeCarrier(PlayerList& list, int32_t attributeId);
    static void MergeCarrier(GeneralList& list, int32_t attributeId);
    // Steps shared by the two map merges; fills upTypes when given.
    static void Combine(const I32Dict* oldDict, const I64Dict* newDict, I64Dict& combine,
                        std::vector<int32_t>* upTypes);

    template <class T>
    struct IsOptional : std::false_type {};
    template <class U>
    struct IsOptional<std::optional<U>> : std::true_type {};

    template <class T>
    static T As(const std::optional<AttributeValue>& v) {
        if constexpr (IsOptional<T>::value) {
            if (!v) return std::nullopt;
            if (const auto* p = std::get_if<typename T::value_type>(&*v)) return *p;
            return std::nullopt;
        } else {
            if (!v) return T{};
            if (const auto* p = std::get_if<T>(&*v)) return *p;
            return T{};
        }
    }
};

}  // namespace qx
