/*
 * Builds a one-line description of an envelope from its address, type number and the record's own
 * text, left empty without a record.
 */
#include "framework/ResponseWrapper.h"

#include <cstdio>

namespace qx {

std::string ResponseWrapper::ToString() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return std::string("qx.ResponseWrapper@") + address +
           " responseType:" + std::to_string(responseType) + " " +
           (response ? response->ToString() : std::string());
}

}  // namespace qx
