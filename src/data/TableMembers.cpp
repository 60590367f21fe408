/*
 * Holds the two error paths shared by the table look-up templates, which check a property's
 * presence and type before casting its slot.
 */
#include "data/TableMembers.h"

namespace qx::data {

const thrift::FieldInfo& RequireProperty(const thrift::RecordInfo& info,
                                         std::string_view property) {
    const auto* field = info.FindProperty(property);
    if (!field)
        throw InvalidOperationException("The record type " + std::string(info.name) +
                                        " has no property " + std::string(property) + ".");
    return *field;
}

// Called on a type mismatch before any slot is cast, so no field is read as the wrong type.
void ThrowInvalidCast(const thrift::RecordInfo& info, std::string_view property) {
    throw InvalidOperationException("Specified cast is not valid: " + std::string(info.name) + "." +
                                    std::string(property) + " has another type.");
}

}  // namespace qx::data
