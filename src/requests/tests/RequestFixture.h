#pragma once
// The SDK information every row's computed fields come from, and the request taken back from the
// network manager's queue.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "RequestRows.h"
#include "app/sdk/SDKInfo.h"
#include "engine/Application.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "protocol/ProtocolRegistry.h"
#include "thrift/Protocol.h"

namespace qx::requests::testing {

class RequestFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without a base configuration the client version is the application's.
        engine::Application::SetVersion("9.8.7");
        auto& sdk = SDKInfo::Instance();
        sdk.SetPublisher(77);
        sdk.SetClientType(12);
        sdk.SetPackageName("pkg.test");
        sdk.SetOpenUserId("open-user-5");
    }

    // The one request a call queued; null (and a failure) when it queued none or several.
    RequestWrapperPtr TakeOnly() {
        auto rw = NetMgr::Instance().TakeRequest();
        EXPECT_TRUE(rw) << "nothing was queued";
        EXPECT_EQ(NetMgr::Instance().QueuedRequests(), 0u) << "more than one request was queued";
        while (NetMgr::Instance().TakeRequest()) {
        }
        return rw;
    }

    // The one queued request as it travels: framed by the network manager, cut by the peer's
    // frame reader, read into a record of its class; the fields that arrived.
    std::map<std::string, std::string> WireFields(const char* recordClass,
                                                  int16_t* type = nullptr) {
        auto frame = NetMgr::Instance().encode();
        if (!frame) {
            ADD_FAILURE() << "nothing was queued";
            return {};
        }
        ParsedRequestFrame parsed;
        std::string error;
        if (!ParseRequestFrame(frame->data(), frame->size(), parsed, &error) ||
            parsed.messages.size() != 1) {
            ADD_FAILURE() << "not one message: " << error;
            return {};
        }
        if (type) *type = parsed.messages[0].type;
        auto record = com::tolvo::messages::ProtocolRegistry().Create(
            std::string("com.tolvo.messages.") + recordClass);
        const auto& body = parsed.messages[0].body;
        thrift::Deserialize(*record, body.data(), body.size());
        return SetFields(*record);
    }
};

}  // namespace qx::requests::testing
