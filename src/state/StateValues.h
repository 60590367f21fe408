#pragma once
// The vocabulary the mirrors and their readers share: the kinds of attribute values, a value as a
// listener receives it, and the listener interfaces of the player and the general mirrors.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/BaseUpdateManger.h"
#include "protocol/UpdatePlayerAttributeResponse.h"

namespace qx {

// The kind of a value handed to listeners.
enum class AttributeValueType : uint8_t {
    None = 0,
    I32 = 1,
    I64 = 2,
    I16 = 3,
    I8 = 4,
    String = 10,
    ListI32 = 20,
    ListString = 21,
    MapI32I32 = 30,
    MapI32String = 31,
    Object = 40,
};

// A value as a listener receives it; the alternative follows the value type.
using AttributeValue =
    std::variant<int32_t, int64_t, std::string, std::vector<int32_t>, std::map<int32_t, int32_t>>;

// The value as a 64-bit number: numbers as they are, anything else 0.
inline int64_t AttributeNumber(const AttributeValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) return *i;
    if (const auto* l = std::get_if<int64_t>(&value)) return *l;
    return 0;
}

// A listener of player attributes. The player mirror tells only UpdatePlayerAttribute; the store
// notices it inherits are there for the store's common list and do nothing unless overridden.
class IPlayerUpdateListener
    : public IUpdateListener<std::shared_ptr<com::tolvo::messages::UpdatePlayerAttributeResponse>,
                             int32_t> {
  public:
    using Record = std::shared_ptr<com::tolvo::messages::UpdatePlayerAttributeResponse>;
    virtual void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                                       AttributeValueType valueType) = 0;
    void UpdateItem(const Record&, const int32_t&, EUpdateType) override {}
    void UpdateItemList(OrderedMap<int32_t, Record>&) override {}
};

class IGeneralUpdateListener {
  public:
    virtual ~IGeneralUpdateListener() = default;
    virtual void UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue& oldValue,
                                        int32_t generalId, int32_t attribute,
                                        AttributeValueType valueType) = 0;
    // A listener that only cares about one general names it, so a push for another general
    // passes it by; none hears every general. Tell GeneralMgr::Rekey when the answer changes.
    virtual std::optional<int32_t> ListenedGeneralId() const { return std::nullopt; }
};

}  // namespace qx
