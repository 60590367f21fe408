#pragma once
// The tournament screens as the client runs them: the built content's templates, tables and
// constants, the real screen stack, answers taken through the response parser, and the requests
// as they leave.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "dispatch/ResponseParser.h"
#include "features/tournament/TournamentAreas.h"
#include "network/ResponseParseHelper.h"
#include "protocol/KingsFightRequest.h"
#include "protocol/QX8_CrossServiceFightRequest.h"
#include "protocol/QX8_GeneralRankingRequest.h"
#include "protocol/TopRequest.h"
#include "shell/tests/ContentScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::tournament::test {

namespace msg = com::tolvo::messages;

// A request as it left: its type, sub-operation and the player it names (a worship: the
// leaderboard type; a race ranking: the race).
struct Sent {
    int16_t type = 0;
    int32_t reqType = -1, userId = 0;
    bool operator==(const Sent&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Sent& s) {
    return o << "{" << s.type << " req " << s.reqType << " user " << s.userId << "}";
}

class TournamentFixture : public shell::test::ContentScreenFixture {
  protected:
    static constexpr int32_t kOwnId = 90001;

    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        feed::UseContentResponseTypes();
        ResponseParseHelper::Instance();
        dispatch::ResponseParser::Create();
        for (int32_t id :
             {68094, 60203, 6020301, 60204, 6020401, 60205, 68117, 9999998, ItemData6::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
        QXUserInfo::GameUserId() = kOwnId;
    }
    void TearDown() override {
        Stack().ClearAll();
        Frames();
        feed::DropRequests();
        SceneFixture::TearDown();
    }

    // The answer as the client takes it, then a few frames for the screens it opens.
    static void Route(int16_t type, const thrift::Record& record) {
        auto decoded = feed::Frame({{type, &record}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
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
    // The screen `id` once it is open and `ready` holds for it; none when that never comes.
    template <class View, class Ready>
    static engine::Ref<View> WaitFor(int32_t id, Ready ready, int frames = 60) {
        engine::Ref<View> got;
        ::qx::testing::StepUntil(
            [&] {
                auto& stack = SceneMgr::Instance();
                got = stack.Contain(id) ? stack.Get<View>(id) : engine::Ref<View>();
                return got && ready(*got);
            },
            frames, scenetest::kFrame);
        return got && ready(*got) ? got : engine::Ref<View>();
    }
    static std::vector<Sent> Requests() { return Described(feed::TakeRequests()); }
    static std::vector<Sent> Described(const std::vector<RequestWrapperPtr>& sent) {
        std::vector<Sent> out;
        for (const auto& rw : sent) {
            Sent s;
            s.type = rw->requestType;
            if (auto r =
                    std::dynamic_pointer_cast<msg::QX8_CrossServiceFightRequest>(rw->request)) {
                s.reqType = r->get_ReqType();
                s.userId = r->get_UserId();
            } else if (auto t = std::dynamic_pointer_cast<msg::TopRequest>(rw->request)) {
                s.reqType = t->get_ReqType();
                s.userId = t->get_Worship_type();
            } else if (auto g =
                           std::dynamic_pointer_cast<msg::QX8_GeneralRankingRequest>(rw->request)) {
                s.reqType = g->get_ReqType();
                s.userId = g->get_Race_type();
            } else if (auto k = std::dynamic_pointer_cast<msg::KingsFightRequest>(rw->request)) {
                s.reqType = k->get_ReqType();
                s.userId = k->get_Bet_user_id();
            }
            out.push_back(s);
        }
        return out;
    }
    // What the client sent, answered by the dev world for the captain and taken as the client
    // takes it, until nothing more goes out. The requests served, in order; the world's
    // refusals are counted.
    std::vector<Sent> Serve(devserver::TournamentWorld& world) {
        std::vector<Sent> served;
        for (int round = 0; round < 8; ++round) {
            auto sent = feed::TakeRequests();
            if (sent.empty()) break;
            for (const auto& rw : sent) {
                served.push_back(Described({rw}).front());
                ParsedRequest parsed;
                parsed.type = rw->requestType;
                parsed.body = thrift::Serialize(*rw->request);
                std::vector<std::pair<int16_t, std::string>> got;
                EXPECT_TRUE(world.OnRequest(
                    devserver::LoginRoad::kCaptainRole, parsed,
                    [&](const auto& recs) { got.insert(got.end(), recs.begin(), recs.end()); }))
                    << rw->requestType;
                for (const auto& [type, bytes] : got)
                    if (type == kWarningType) ++refusals;
                for (const auto& decoded : feed::FrameBodies(got))
                    dispatch::ResponseParser::Instance().parse(*decoded);
                Frames(5);
            }
        }
        return served;
    }
    static constexpr int16_t kWarningType = 27;
    int refusals = 0;
};

}  // namespace qx::features::tournament::test
