#pragma once
// A record along the whole way in: framed, decoded and run through its response row as the
// client's drain runs it.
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

}  // namespace qx::feed
