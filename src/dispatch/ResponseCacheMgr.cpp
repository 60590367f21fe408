/*
 * Appends responses per id and forgets them all on a singleton reset.
 */
#include "dispatch/ResponseCacheMgr.h"

namespace qx::dispatch {

void ResponseCacheMgr::Cache(int32_t id, TBasePtr data) { caches_[id].push_back(std::move(data)); }

size_t ResponseCacheMgr::Count(int32_t id) const {
    // Uses find, not [], so counting never leaves an empty queue, whose front TryGet would read
    // unchecked.
    auto it = caches_.find(id);
    return it == caches_.end() ? 0 : it->second.size();
}

void ResponseCacheMgr::OnSingletonReset() {
    QXSingleton<ResponseCacheMgr>::OnSingletonReset();
    caches_.clear();
}

}  // namespace qx::dispatch
