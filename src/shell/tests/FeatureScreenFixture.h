#pragma once
// A feature's screens as the client runs them: the built content and its templates, the
// feature's services, answers framed and decoded along the real response path and handed to the
// response parser (the screen host's feature step), requests taken as they leave, and a dev
// world answering them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/tests/ContentScreenFixture.h"
#include "testing/devserver/WorldCalls.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "testing/screenhost/FeatureHost.h"

namespace qx::shell::test {

class FeatureScreenFixture : public ContentScreenFixture {
  protected:
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterFeature();
        scenetest::StartFeature(*this, Templates());
    }
    void TearDown() override { scenetest::StopFeature(*this); }
    // The feature's RegisterAll and the test's own components.
    virtual void RegisterFeature() = 0;
    // The built templates its screens load.
    virtual std::vector<int32_t> Templates() const { return {}; }

    // One answer as the server sends it, then `frames` frames for what it opens.
    static void Route(int16_t type, const thrift::Record& record, int frames = 5) {
        ASSERT_TRUE(scenetest::RouteRecord(type, record, frames))
            << "type " << type << " did not decode";
    }
    // Answers already serialised (a dev world's), in one frame.
    static void RouteBodies(const devserver::WorldRecords& bodies, int frames = 5) {
        scenetest::RouteBodies(bodies, frames);
    }
    // The screen `id` loaded through the stack.
    template <class View>
    engine::Ref<View> Open(int32_t id) {
        return OpenScreen<View>(id);
    }

    // What the client sent, each answered by `world` for `role` and taken as the client takes
    // it; what the answers send goes too, for up to `rounds` rounds. Every request sent, in
    // order (those of types the world does not serve go unanswered); the world's refusals
    // (warnings) are counted.
    std::vector<RequestWrapperPtr> Serve(devserver::FeatureWorld& world, const std::string& role,
                                         int rounds = 8) {
        const auto types = world.RequestTypes();
        std::vector<RequestWrapperPtr> served;
        for (int round = 0; round < rounds; ++round) {
            auto sent = feed::TakeRequests();
            if (sent.empty()) break;
            for (const auto& rw : sent) {
                served.push_back(rw);
                if (std::find(types.begin(), types.end(), rw->requestType) == types.end()) continue;
                devserver::WorldRecords got;
                EXPECT_TRUE(devserver::AskWorld(world, role, rw->requestType, *rw->request, got))
                    << "request " << rw->requestType << " did not read";
                for (const auto& [type, bytes] : got)
                    if (type == kWarningType) ++refusals;
                RouteBodies(got);
            }
        }
        return served;
    }
    static constexpr int16_t kWarningType = 27;
    int refusals = 0;
};

}  // namespace qx::shell::test
