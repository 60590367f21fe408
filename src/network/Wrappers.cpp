/*
 * Lends request and response wrappers from two pools and takes them back. Creating one fills in
 * the type and the record; the pools' callbacks drop the record again, so a reused wrapper need
 * not keep an old one alive.
 */
#include "network/Wrappers.h"

#include <cstdio>
#include <exception>

#include "base/StaticReset.h"
#include "framework/ObjectPool.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

std::string ObjectText(const void* self, const char* name) {
    char address[32];
    std::snprintf(address, sizeof address, "%p", self);
    return std::string(name) + "@" + address;
}

struct Pools {
    core::ObjectPool<RequestWrapper> requests{nullptr,
                                              [](RequestWrapper& w) { w.request.reset(); }};
    core::ObjectPool<ResponseWrapper> responses{nullptr,
                                                [](ResponseWrapper& w) { w.response.reset(); }};
};

// The reset callback calls this function again, but only when a reset runs, after the holder has
// been initialised. A reset puts new pools in place, and the wrappers idle in the old ones are not
// carried over.
std::shared_ptr<Pools>& poolsHolder() {
    static std::shared_ptr<Pools> holder = [] {
        RegisterStaticReset([] { poolsHolder() = std::make_shared<Pools>(); });
        return std::make_shared<Pools>();
    }();
    return holder;
}

Pools& pools() { return *poolsHolder(); }

}  // namespace

std::string RequestWrapper::ToString() const {
    return ObjectText(this, "qx.RequestWrapper") + " requestType:" + std::to_string(requestType) +
           " " + (request ? request->ToString() : std::string());
}

RequestWrapperPtr NetPoolHelper::CreateRequest(int16_t requestType, TBasePtr request) {
    RequestWrapperPtr rw;
    try {
        rw = pools().requests.Get();
    } catch (...) {
        rw = std::make_shared<RequestWrapper>();
        // Marks a wrapper made outside the pool, so that ReleaseRequest leaves it alone.
        rw->cache = true;
    }
    rw->requestType = requestType;
    rw->request = std::move(request);
    return rw;
}

void NetPoolHelper::ReleaseRequest(const RequestWrapperPtr& rw) {
    if (!rw || rw->cache) return;
    pools().requests.Release(rw);
}

ResponseWrapperPtr NetPoolHelper::CreateResponse(int16_t responseType, TBasePtr response) {
    ResponseWrapperPtr rw;
    try {
        rw = pools().responses.Get();
    } catch (...) {
        rw = std::make_shared<ResponseWrapper>();
    }
    rw->responseType = responseType;
    rw->response = std::move(response);
    return rw;
}

void NetPoolHelper::ReleaseResponse(const ResponseWrapperPtr& rw) {
    if (!rw) return;
    // A failing return to the pool is logged and goes no further; ReleaseRequest has no such guard
    // and lets the exception through.
    try {
        pools().responses.Release(rw);
    } catch (...) {
        XLogger::LogError("NetPoolHelper Create Response Error [2]");
    }
}

size_t NetPoolHelper::PooledRequests() { return (size_t)pools().requests.countInactive(); }
size_t NetPoolHelper::PooledResponses() { return (size_t)pools().responses.countInactive(); }

}  // namespace qx
