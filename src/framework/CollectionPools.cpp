#include "framework/CollectionPools.h"

#include "framework/XLogger.h"

namespace qx {

namespace detail {
void LogPoolReleaseError(const std::string& objectText) {
    XLogger::LogFormat("ObjectPool Release Error [{0}]", objectText);
}
}  // namespace detail

utility::StringBuilderPool::Pool& utility::StringBuilderPool::pool() {
    return detail::staticPool<Pool>([](std::string& s) { s.clear(); });
}

QXPoolAnything::StringBuilderPool& QXPoolAnything::stringBuilders() {
    return detail::staticPool<StringBuilderPool>([](std::string& s) { s.clear(); });
}

}  // namespace qx
