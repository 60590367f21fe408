#pragma once
// A record along the whole way in: framed, decoded and run through its response row as the
// client's drain runs it. And the client's queued requests, taken off as the connection would.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ResponseFeed.h"
#include "dispatch/Routes.h"
#include "network/NetMgr.h"

namespace qx::feed {

inline void Route(int16_t type, const thrift::Record& record) {
    const auto decoded = Frame({{type, &record}});
    ASSERT_EQ(decoded.size(), 1u) << "type " << type << " did not decode";
    const auto& routes = dispatch::AllRoutes();
    const auto row = routes.find(decoded.front()->responseType);
    ASSERT_NE(row, routes.end()) << "no row routes type " << decoded.front()->responseType;
    row->second(*decoded.front());
}

// Every request queued since the last call.
inline std::vector<RequestWrapperPtr> TakeRequests() {
    std::vector<RequestWrapperPtr> out;
    while (auto rw = NetMgr::Instance().TakeRequest()) out.push_back(std::move(rw));
    return out;
}

inline void DropRequests() { (void)TakeRequests(); }

}  // namespace qx::feed
