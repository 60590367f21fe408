/*
 * Builds city answers in memory and runs city screens on them, so tests can check both what is
 * shown and what is sent. Build makes the building records, City gathers them under one owner, and
 * Answer keys the cities by index in the message a test hands to the view or to Route. CityFixture
 * opens a screen on a region and reads back the requests it caused. Those requests collect in one
 * shared feed, so a test drains it before the action it wants to measure.
 */
#pragma once
// The city screens as the client runs them: the built content's templates, tables and constants,
// the real screen stack, the player's user id, and the requests as they leave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "dispatch/ResponseParser.h"
#include "dispatch/Routes.h"
#include "features/city/CityAreas.h"
#include "features/city/map/DungeonCityCtrl.h"
#include "features/city/map/DungeonCityView.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "protocol/QX8_DungeonPathResponse.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_DungeonResponse.h"
#include "shell/tests/ContentScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/tests/ContentTemplates.h"

namespace qx::features::city::test {

namespace msg = com::tolvo::messages;
using BuildPtr = std::shared_ptr<msg::QX8_DungeonBuildResponse>;
using CityPtr = std::shared_ptr<msg::QX8_DungeonResponse>;

inline constexpr int32_t kPlayer = 7001, kAlly = 7002, kRegion = 3, kLayout = 3001;

struct BuildShape {
    int32_t owner;
    int32_t buildId;
    int32_t type = 1;
    int32_t level = 1;
    int32_t cd = -1;  // unset when negative
    int32_t maxCd = 0;
    int32_t guard = 0;
};

inline BuildPtr Build(const BuildShape& s) {
    auto b = std::make_shared<msg::QX8_DungeonBuildResponse>();
    // Id repeats the owner, so buildings of one owner share it and only Build_id tells them apart.
    b->set_Id(s.owner);
    b->set_User_id(s.owner);
    b->set_Dungeon_id(kRegion);
    b->set_Build_id(s.buildId);
    b->set_Build_type(s.type);
    b->set_Level(s.level);
    b->set_User_name(s.owner == kPlayer ? std::string("Captain") : std::string("Ally"));
    // A negative cd leaves both time fields unset and maxCd is then ignored, while 0 is written as
    // a real value. Build({kPlayer, 2, 1, 2}) gives building 2 of type 1 at level 2 with neither
    // field set.
    if (s.cd >= 0) {
        b->set_Cd_time(s.cd);
        b->set_Max_cd_time(s.maxCd);
    }
    b->set_Dungeon_general_id(s.guard);
    return b;
}

inline CityPtr City(int32_t owner, std::vector<BuildPtr> buildings, int32_t region = kRegion) {
    auto c = std::make_shared<msg::QX8_DungeonResponse>();
    c->set_Dungeon_id(region);
    c->set_Dungeon_name(std::string("Three Rivers"));
    c->set_User_id(owner);
    // The layout stays the same whatever region is passed.
    c->set_Image(kLayout);
    c->set_Max_forces(1200);
    // With no buildings the list is still set, but empty rather than null.
    c->set_BuildList(std::make_shared<std::vector<BuildPtr>>(std::move(buildings)));
    return c;
}

inline std::shared_ptr<msg::QX8_DungeonAllResponse> Answer(
    int8_t kind, std::vector<std::pair<int32_t, CityPtr>> cities) {
    auto r = std::make_shared<msg::QX8_DungeonAllResponse>();
    r->set_RespType(kind);
    auto map = std::make_shared<OrderedMap<int32_t, CityPtr>>();
    // A repeated index keeps the last city given for it.
    for (auto& [index, city] : cities) (*map)[index] = city;
    r->set_DungeonMapResponse(map);
    return r;
}

class CityFixture : public shell::test::ContentScreenFixture {
  protected:
    using View = DungeonCityView;

    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        feed::UseContentResponseTypes();
        ResponseParseHelper::Instance();
        dispatch::ResponseParser::Create();
        for (int32_t id : {68010, 6801100, 6801102, 6801103, 6801104})
            loader->Add(id, uitest::ContentTemplate(id));
        // Makes records built with kPlayer as owner the player's own; those of kAlly belong to
        // someone else.
        QXUserInfo::GameUserId() = kPlayer;
    }
    void TearDown() override {
        Stack().ClearAll();
        // Frames run after the stack is cleared and before the drain, so requests sent while
        // screens close are dropped too.
        Frames();
        Drain();
        if (DungeonCityCtrl::HasInstance()) DungeonCityCtrl::Instance().Destroy();
        SceneFixture::TearDown();
    }

    // Returns an empty reference if the screen does not arrive within the wait or is not a View,
    // so callers assert on the result.
    engine::Ref<View> Open(int32_t region = kRegion, int32_t screen = View::SceneId) {
        engine::Ref<View> got;
        Stack().LoadAsync(
            screen,
            [&got, region](SceneMgr::Viewer viewer) {
                got = engine::Ref<View>(dynamic_cast<View*>(viewer.Get()));
                // The region is set as soon as the screen arrives, before the further frames below
                // run.
                if (got) got->SetDungeonId(region);
            },
            false, false);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(3);
        return got;
    }
    // The path of names from the root to the object, as the simulated touches take it.
    static std::string PathOf(const engine::Ref<engine::GameObject>& go) {
        std::string path;
        // Climbs from the object to the root, putting each name in front: "Key", then "Panel/Key",
        // then "Root/Panel/Key". A null object gives an empty path.
        for (engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent().Get())
            path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
        return path;
    }
    // The answer as the response parser routes it.
    static void Route(int16_t type, const thrift::Record& record) { feed::Route(type, record); }
    static void Drain() { feed::DropRequests(); }
    // The requests sent since the last call: (type, the dungeon request's kind or -1).
    static std::vector<std::pair<int16_t, int32_t>> Sent() {
        std::vector<std::pair<int16_t, int32_t>> out;
        for (const auto& rw : feed::TakeRequests()) {
            // A request of another class fails the cast and is listed with -1, so its type can
            // still be checked.
            auto d = std::dynamic_pointer_cast<msg::QX8_DungeonRequest>(rw->request);
            out.emplace_back(rw->requestType, d ? d->get_ReqType() : -1);
        }
        return out;
    }
};

}  // namespace qx::features::city::test
