#pragma once
// What the multi-step row tests share: records decoded along the client's real response path and
// routed through the parser's table, and the requests the rows queue, read back from the frames
// the network manager builds.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ResponseFeed.h"
#include "dispatch/Routes.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "thrift/Protocol.h"

namespace qx::dispatch::steptest {

namespace msg = com::tolvo::messages;

// The requests queued since the last call, in order.
inline std::vector<ParsedRequest> Sent() {
    std::vector<ParsedRequest> out;
    while (auto frame = NetMgr::Instance().encode()) {
        ParsedRequestFrame parsed;
        std::string error;
        EXPECT_TRUE(ParseRequestFrame(frame->data(), frame->size(), parsed, &error)) << error;
        for (auto& m : parsed.messages) out.push_back(m);
    }
    return out;
}

// A queued request's body as its record.
template <class T>
T Body(const ParsedRequest& request) {
    T record;
    thrift::Deserialize(record, request.body.data(), request.body.size());
    return record;
}

// The row of `type`, run on the envelope as the drain hands it over.
inline void RouteEnvelope(const ResponseWrapper& rw) { AllRoutes().at(rw.responseType)(rw); }

// The record framed, decoded and routed; the decoded record is returned.
template <class T>
std::shared_ptr<T> Route(int16_t type, const T& record) {
    const auto decoded = feed::Frame({{type, &record}});
    EXPECT_EQ(decoded.size(), 1u) << "type " << type << " did not decode";
    if (decoded.size() != 1) return nullptr;
    RouteEnvelope(*decoded.front());
    return decoded.front()->template As<T>();
}

// A response of `type` that carries no record.
inline void RouteNone(int16_t type) {
    ResponseWrapper rw;
    rw.responseType = type;
    RouteEnvelope(rw);
}

class StepFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        feed::UseContentResponseTypes();
        Sent();
    }
};

}  // namespace qx::dispatch::steptest
