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
#include "features/tournament/TournamentAreas.h"
#include "protocol/KingsFightRequest.h"
#include "protocol/QX8_CrossServiceFightRequest.h"
#include "protocol/QX8_CrossServiceLadderRequest.h"
#include "protocol/QX8_GeneralRankingRequest.h"
#include "protocol/TopRequest.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"
#include "ui/framework/SceneMgr.h"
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

class TournamentFixture : public shell::test::FeatureScreenFixture {
  protected:
    static constexpr int32_t kOwnId = 90001;

    void SetUp() override {
        FeatureScreenFixture::SetUp();
        QXUserInfo::GameUserId() = kOwnId;
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {
            68094, 60203,   6020301, 60204, 6020401, 60205, 68117, 9999998, ItemData6::TemplateId,
            60208, 6906301, 69065,   69066, 69064,   60207, 60209};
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
            } else if (auto l = std::dynamic_pointer_cast<msg::QX8_CrossServiceLadderRequest>(
                           rw->request)) {
                s.reqType = l->get_ReqType();
                s.userId = l->get_User_id();
            } else if (auto k = std::dynamic_pointer_cast<msg::KingsFightRequest>(rw->request)) {
                s.reqType = k->get_ReqType();
                s.userId = k->get_Bet_user_id();
            }
            out.push_back(s);
        }
        return out;
    }
    // What the client sent, answered by the dev world for the captain and taken as the client
    // takes it, until nothing more goes out.
    std::vector<Sent> Serve(devserver::TournamentWorld& world) {
        return Described(FeatureScreenFixture::Serve(world, devserver::LoginRoad::kCaptainRole));
    }
};

}  // namespace qx::features::tournament::test
