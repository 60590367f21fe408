/*
 * Formats a pool's release error for the log and turns a type_info into a readable type name.
 */
#include "framework/CollectionPools.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "framework/XLogger.h"

namespace qx {

namespace detail {
void LogPoolReleaseError(const std::string& objectText) {
    XLogger::LogFormat("ObjectPool Release Error [{0}]", objectText);
}

std::string PoolTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be freed with free, not delete.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace detail

}  // namespace qx
