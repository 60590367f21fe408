#pragma once
// The activity screens as the client runs them: the built content, the real screen stack,
// answers from the dev world taken through the response parser, and the requests as they leave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dispatch/ResponseParser.h"
#include "features/activity/ActivityAreas.h"
#include "network/ResponseParseHelper.h"
#include "shell/tests/ContentScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/ActivityWorld.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "thrift/Protocol.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::activity::test {

class ActivityFixture : public shell::test::ContentScreenFixture {
  protected:
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        feed::UseContentResponseTypes();
        ResponseParseHelper::Instance();
        dispatch::ResponseParser::Create();
        for (int32_t id : Templates()) loader->Add(id, uitest::ContentTemplate(id));
    }
    void TearDown() override {
        Stack().ClearAll();
        Frames();
        feed::DropRequests();
        SceneFixture::TearDown();
    }
    virtual std::vector<int32_t> Templates() const {
        return {97201,     6701001, 97202,
                670100201, 97203,   670100501,
                300100,    300200,  ItemData6::TemplateId};
    }

    // One answer as the client takes it, then a few frames.
    static void Route(int16_t type, const std::string& bytes) {
        const auto frame = ResponseFrameBuilder::Build({{type, bytes}}, 0);
        auto& net = NetMgr::Instance();
        ASSERT_TRUE(net.AddInData(frame.data(), 0, frame.size()));
        auto decoded = net.Dequeue();
        ASSERT_TRUE(decoded);
        dispatch::ResponseParser::Instance().parse(*decoded);
        Frames(5);
    }
    template <class View>
    engine::Ref<View> Open(int32_t id) {
        engine::Ref<View> got;
        Stack().LoadAsync<View>(id, [&got](engine::Ref<View> v) { got = v; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(3);
        return got;
    }
    // What the client sent, as (type, request), each answered by the dev world; warnings are
    // kept in `warnings`.
    std::vector<std::pair<int16_t, std::shared_ptr<thrift::Record>>> Serve() {
        std::vector<std::pair<int16_t, std::shared_ptr<thrift::Record>>> sent;
        for (const auto& rw : feed::TakeRequests()) {
            sent.emplace_back(rw->requestType, rw->request);
            ParsedRequest parsed;
            parsed.type = rw->requestType;
            parsed.body = thrift::Serialize(*rw->request);
            std::vector<std::pair<int16_t, std::string>> got;
            const bool read = world.OnRequest("Captain", parsed, [&](const auto& records) {
                got.insert(got.end(), records.begin(), records.end());
            });
            if (!read) continue;
            for (const auto& [type, bytes] : got) {
                if (type == 27) {
                    ++warnings;
                    continue;
                }
                Route(type, bytes);
            }
        }
        return sent;
    }
    static bool Shown(IQXRefData& t, int32_t id) {
        auto tr = t.GetEngineElementTransform(id);
        return tr && tr->gameObject().activeInHierarchy();
    }

    devserver::ActivityWorld world;
    int warnings = 0;
};

}  // namespace qx::features::activity::test
