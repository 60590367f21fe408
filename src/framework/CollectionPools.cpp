#include "framework/CollectionPools.h"

#include "framework/XLogger.h"

namespace qx {

namespace detail {
void LogPoolReleaseError(const std::string& objectText) {
    XLogger::LogFormat("ObjectPool Release Error [{0}]", objectText);
}
}  // namespace detail

}  // namespace qx
