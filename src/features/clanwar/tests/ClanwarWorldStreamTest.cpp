// The dev world's pushes on its clock, as the client takes them: a point battle opens with its
// first actions, streams the rest in batches a step apart and then the point falls; leaving the
// battle stops the stream; the base's garrison, a mate taking a vacant office and a mate joining
// the captain's room come a second after what starts them.
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/controller/ClanFightGarrisonCtrl.h"
#include "features/clanwar/tests/CaptainClan.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/ClanPointOfficialPosition.h"
#include "protocol/QX8_ClanFightCopyRequest.h"
#include "protocol/QX8_ClanFightCopyResponse.h"
#include "protocol/QX8_ClanPointOfficialRequest.h"
#include "protocol/QX8_ClanPointOfficialResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using devserver::ClanwarWorld;
using devserver::LoginRoad;
using devserver::WorldRecords;
using namespace std::chrono_literals;

constexpr int32_t kBattlePoint = ClanwarWorld::kFirstPoint + 3;
constexpr int32_t kBase = ClanwarWorld::kFirstPoint + ClanwarWorld::kCaptainClan - 1;

class ClanwarWorldStreamTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        BeCaptainInClan();
        world.UseClock([this] { return now; });
        // The captain's connection: what the world pushes is kept until the test routes it.
        world.OnEntered(LoginRoad::kCaptainRole, [this](const WorldRecords& r) {
            pushed.insert(pushed.end(), r.begin(), r.end());
        });
        pushed.clear();
        C().OnEnter();
        ClanFightGarrisonCtrl::Instance().OnEnterClanMap();
        Serve(world, LoginRoad::kCaptainRole);
    }
    void TearDown() override {
        ClanFightGarrisonCtrl::Instance().OnExitClanMap();
        C().OnExit();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    static ClanFightCtrl& C() { return ClanFightCtrl::Instance(); }

    // The world's clock moved on; what it pushed by then, taken.
    WorldRecords Advance(std::chrono::milliseconds by) {
        now += by;
        world.Pump();
        return std::exchange(pushed, {});
    }
    static std::vector<int8_t> MapKinds(const WorldRecords& records) {
        std::vector<int8_t> out;
        for (const auto& [type, bytes] : records)
            if (type == ClanwarWorld::kMapResponse) {
                msg::QX8_ClanFightMapResponse r;
                thrift::Deserialize(r, bytes.data(), bytes.size());
                out.push_back(r.get_RespType());
            }
        return out;
    }
    template <class Request>
    WorldRecords Ask(int16_t type, const Request& request) {
        WorldRecords got;
        EXPECT_TRUE(devserver::AskWorld(world, LoginRoad::kCaptainRole, type, request, got));
        return got;
    }

    ClanwarWorld world;
    std::chrono::steady_clock::time_point now{};
    WorldRecords pushed;
};

TEST_F(ClanwarWorldStreamTest, APointBattleStreamsItsActionsOnTheClockThenThePointFalls) {
    (void)Advance(ClanwarWorld::kPushDelay);  // the garrison's push of the map's entry
    C().OnEnterBattle(kBattlePoint, 2);
    Serve(world, LoginRoad::kCaptainRole);
    ASSERT_TRUE(C().IsBattleOpen(kBattlePoint, 0));
    EXPECT_EQ(C().GetActionSize(), ClanwarWorld::kActionsPerBatch) << "the first batch comes along";
    EXPECT_EQ(world.Pending(LoginRoad::kCaptainRole), 3u);
    // Nothing before its time; then one batch a step, each queued behind the last.
    struct Step {
        std::chrono::milliseconds after;
        std::vector<int8_t> kinds;
        size_t queued;
    };
    const auto step = ClanwarWorld::kBattleStep;
    for (const Step& s : {Step{step / 2, {}, 2}, Step{step / 2, {ClanwarWorld::kActions}, 4},
                          Step{step, {ClanwarWorld::kActions}, 6}}) {
        const auto got = Advance(s.after);
        EXPECT_EQ(MapKinds(got), s.kinds);
        RouteBodies(got);
        EXPECT_EQ(C().GetActionSize(), s.queued);
    }
    auto point = C().GetPoint(kBattlePoint);
    ASSERT_TRUE(point);
    EXPECT_GT(point->get_Npc_num(), 0) << "the guards hold until the last batch has played";
    // The fall.
    const auto fall = Advance(step);
    EXPECT_EQ(MapKinds(fall), (std::vector<int8_t>{ClanwarWorld::kActions}));
    RouteBodies(fall);
    point = C().GetPoint(kBattlePoint);
    EXPECT_EQ(point->get_Npc_num(), 0);
    EXPECT_EQ(point->get_Defend_troops(), 0);
    EXPECT_EQ(world.Pending(LoginRoad::kCaptainRole), 0u);
    EXPECT_TRUE(Advance(10 * step).empty());
}

TEST_F(ClanwarWorldStreamTest, LeavingTheBattleStopsItsStream) {
    (void)Advance(ClanwarWorld::kPushDelay);
    C().OnEnterBattle(kBattlePoint, 2);
    Serve(world, LoginRoad::kCaptainRole);
    (void)Advance(ClanwarWorld::kBattleStep);
    C().OnExitPoint(kBattlePoint, 0);
    Serve(world, LoginRoad::kCaptainRole);
    EXPECT_EQ(world.Pending(LoginRoad::kCaptainRole), 0u);
    EXPECT_TRUE(Advance(10 * ClanwarWorld::kBattleStep).empty());
    // A new battle streams again from its start.
    C().OnEnterBattle(kBattlePoint, 2);
    Serve(world, LoginRoad::kCaptainRole);
    EXPECT_EQ(world.Pending(LoginRoad::kCaptainRole), 3u);
}

TEST_F(ClanwarWorldStreamTest, TheGarrisonAnOfficeAndARoomChangeASecondAfterTheyAreShown) {
    // The map's entry: a second later the base's garrison is told, unasked.
    std::vector<int32_t> told;
    auto listening = std::make_shared<int>(0);
    GameEventManager::Instance().Register(
        GameEventConst::ClanFight_Garrison_Init_Player,
        GameEventHandler(listening, [&told](const InputPtr& in) {
            if (in && !in->param.empty())
                if (const auto* id = std::any_cast<int32_t>(&in->param[0])) told.push_back(*id);
            return OutPtr();
        }));
    EXPECT_TRUE(Advance(ClanwarWorld::kPushDelay / 2).empty());
    auto garrison = Advance(ClanwarWorld::kPushDelay / 2);
    ASSERT_EQ(devserver::RecordTypes(garrison),
              (std::vector<int16_t>{ClanwarWorld::kGarrisonResponse}));
    RouteBodies(garrison);
    EXPECT_EQ(told, (std::vector<int32_t>{kBase}));
    listening.reset();

    // The base's offices shown: a clan-mate takes a vacant one, once.
    msg::QX8_ClanPointOfficialRequest offices;
    offices.set_ReqType(ClanwarWorld::kPointOffices);
    offices.set_Point_id(kBase);
    (void)Ask(ClanwarWorld::kOfficialRequest, offices);
    auto office = devserver::FindRecord<msg::QX8_ClanPointOfficialResponse>(
        Advance(ClanwarWorld::kPushDelay), ClanwarWorld::kOfficialResponse);
    ASSERT_TRUE(office && office->get_ClanPointOfficialPositionList());
    EXPECT_EQ(office->get_RespType(), ClanwarWorld::kFightVacant);
    ASSERT_EQ(office->get_ClanPointOfficialPositionList()->size(), 1u);
    const auto& taken = office->get_ClanPointOfficialPositionList()->front();
    const int32_t index = taken->get_Index();
    EXPECT_EQ(world.CourtOf(LoginRoad::kCaptainRole).offices.at({kBase, index}),
              ClanwarWorld::kMateUser);

    // The captain's own room entered: a mate joins it and the room is told with him named.
    msg::QX8_ClanFightCopyRequest enter;
    enter.set_ReqType(ClanwarWorld::kCopyEnter);
    enter.set_InstanceId(ClanwarWorld::kLedRoom);
    (void)Ask(ClanwarWorld::kCopyRequest, enter);
    auto joined = devserver::FindRecord<msg::QX8_ClanFightCopyResponse>(
        Advance(ClanwarWorld::kPushDelay), ClanwarWorld::kCopyResponse);
    ASSERT_TRUE(joined && joined->get_ClanFightCopyInstance());
    EXPECT_EQ(joined->get_User_id(), ClanwarWorld::kJoiningMate);
    EXPECT_EQ(joined->get_ClanFightCopyInstance()->get_Num(), 3);
    // Nothing more comes: the mate is in, the room asks for nobody else.
    EXPECT_TRUE(Advance(10 * ClanwarWorld::kPushDelay).empty());
    // A room another leads gets nobody pushed.
    enter.set_InstanceId(ClanwarWorld::kOtherRoom);
    (void)Ask(ClanwarWorld::kCopyRequest, enter);
    EXPECT_TRUE(Advance(ClanwarWorld::kPushDelay).empty());
}

}  // namespace
}  // namespace qx::features::clanwar::test
