/*
 * Asks the service container for the table loader on each call; nothing is cached here.
 */
#include "data/ThriftDataManager.h"

namespace qx::data {

IThriftDataLoad& RequireTableLoader() {
    auto loader = QXServices::Instance().GetService<IThriftDataLoad>();
    if (!loader) throw InvalidOperationException("No table loader is registered.");
    return *loader;
}

}  // namespace qx::data
