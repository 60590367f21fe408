#pragma once
// The 32/64-bit folding of general attributes: the server sends a value beyond 32 bits as an extra
// entry under the negated id, and the mirror keeps one entry per id with the 64-bit slot filled.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/OrderedMap.h"

namespace com::tolvo::messages {
class UpdateGeneralAttributeResponse;
}

namespace qx {

using GeneralAttributeRecord =
    std::shared_ptr<com::tolvo::messages::UpdateGeneralAttributeResponse>;

// One list per general, in the order the generals first appear: a negated id folds into the entry
// of its positive id (64-bit slot set, 32-bit flag cleared), a repeated id is dropped. Changes the
// records passed in.
std::vector<GeneralAttributeRecord> FoldGeneralAttributes(
    const std::vector<GeneralAttributeRecord>& records);

// The 32-bit and 64-bit maps of a property push as single updates of that general, in map order:
// a negative key of the 64-bit map overrides its positive id's 32-bit value as a 64-bit value (and
// is dropped without one); a non-negative key replaces the value, 64-bit when the 32-bit map had
// it.
void FoldGeneralAttributeMaps(int32_t generalId, const OrderedMap<int8_t, int32_t>* oldDict,
                              const OrderedMap<int8_t, int64_t>* newDict,
                              const std::function<void(const GeneralAttributeRecord&)>& onCall);

}  // namespace qx
