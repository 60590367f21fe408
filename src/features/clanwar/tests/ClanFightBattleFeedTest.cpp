/*
 * Feeds hand-built map answers to the clan-war controller and checks what a battle makes of them:
 * roles, joined troops, actions in playing order and outgoing requests. Records go straight to the
 * controller's Handle, and the results are read back through its getters and the request feed. The
 * controller is a shared instance, so an open battle or a view pointer would outlast a test unless
 * it is cleared at the end. Most battle tests start from the same point, with attackers 1 and 2
 * and defender 3. A fake view takes the screen's place, because the queue asks it who occupies a
 * place and tells it to start over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/QXUserInfo.h"
#include "dispatch/StepTargets.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/tests/BattleRecords.h"
#include "framework/QXServices.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/TroopsAction.h"
#include "shell/tests/ContentScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/feed/RouteFeed.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using Ctrl = ClanFightCtrl;
using Type = battle::ClanFightActionType;

// Battles at a map point are opened by point id with instance 0; a dungeon is opened the other way
// round, with point 0 and its instance id.
constexpr int32_t kPoint = 105, kOther = 106, kInstance = 17;

// One number serves as instance id, troop id and place in the line, so troops with different
// numbers never share a place. Forces of 50 out of 100 differ on purpose from the maximum, so a
// role that mixed up hp and maxHp would be noticed.
TroopPtr Troop(int32_t instance, bool attacker, int8_t objectType = 0, int32_t added = 0) {
    auto t = std::make_shared<msg::ClanFightTroopsResponse>();
    t->set_InstanceId(instance);
    t->set_TroopsId(instance);
    t->set_User_id(1000 + instance);
    t->set_Attank(attacker);
    t->set_Fight_list(1);
    t->set_Fight_index(instance);
    t->set_Forces(50);
    t->set_Max_forces(100);
    t->set_ObjectType(objectType);
    t->set_AddTime(added);
    return t;
}

// The troop is named by its instance id alone. Line and index matter to a move, where they give
// the destination; other actions leave them at 0.
std::shared_ptr<msg::TroopsAction> Act(int32_t id, int32_t instance, Type type, int32_t line = 0,
                                       int32_t index = 0) {
    auto a = std::make_shared<msg::TroopsAction>();
    a->set_Action_id(id);
    a->set_InstanceId(instance);
    a->set_ActionType(static_cast<int8_t>(type));
    a->set_Fight_list(line);
    a->set_Fight_index(index);
    return a;
}

// A point of the battle with its attackers on line 1 and its defenders waiting.
PointPtr BattlePoint(int32_t id, std::vector<TroopPtr> attackers, std::vector<TroopPtr> defenders,
                     int32_t instance = 0) {
    auto p = std::make_shared<msg::ClanFightPointResponse>(id);
    p->set_PointName(std::string("Ford"));
    // The instance is set only for a dungeon, leaving a map point's field untouched.
    if (instance) p->set_InstanceId(instance);
    using Lines = OrderedMap<int8_t, std::shared_ptr<std::vector<TroopPtr>>>;
    auto attack = std::make_shared<Lines>();
    attack->insert_or_assign(1, std::make_shared<std::vector<TroopPtr>>(std::move(attackers)));
    auto defend = std::make_shared<Lines>();
    defend->insert_or_assign(0, std::make_shared<std::vector<TroopPtr>>(std::move(defenders)));
    p->set_AttackTroopsMap(attack);
    p->set_DefendTroopsMap(defend);
    return p;
}

MapRecord Actions(int32_t point, std::vector<std::shared_ptr<msg::TroopsAction>> list) {
    return ActionsRecord(point, std::move(list));
}

// Map answer 9: troops that join a point whose battle may already be open.
MapRecord Joined(int32_t point, std::vector<TroopPtr> troops) {
    MapRecord r;
    r.set_RespType(9);
    r.set_Point_id(point);
    r.set_UpdateTroopsList(std::make_shared<std::vector<TroopPtr>>(std::move(troops)));
    return r;
}

// Map answer 1: the full details of a point, from which an open battle takes its first roles.
MapRecord Details(const PointPtr& p) {
    MapRecord r;
    r.set_RespType(1);
    r.set_ClanFightPointResponse(p);
    return r;
}

// The battle screen as the feed sees it: who stands where, and whether it was told to start over.
struct FakeView : IClanFightBattleView {
    // Keyed by line and index. The lookup ignores the attacker flag, so a test places a troop once
    // and it is found for either side; an unlisted place is empty.
    std::map<std::pair<uint8_t, int32_t>, TroopPtr> places;
    int resets = 0;
    TroopPtr GetRoleInFightLine(bool, uint8_t line, int32_t index) override {
        auto it = places.find({line, index});
        return it == places.end() ? nullptr : it->second;
    }
    void ResetBattle() override { ++resets; }
};

// On the screen stack with the built content: a dungeon opens the battle screen.
class ClanFightBattleFeedTest : public shell::test::ContentScreenFixture {
  protected:
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
    }
    // The view pointer is cleared first because a FakeView is a local of the test body and is
    // already destroyed here. Requests are dropped after the stack is cleared and frames have run,
    // so that requests sent on leaving do not reach the next test.
    void TearDown() override {
        C().BattleView = nullptr;
        C().OnExitPoint(0, 0);
        Stack().ClearAll();
        Frames();
        feed::DropRequests();
        SceneFixture::TearDown();
    }
    static Ctrl& C() { return Ctrl::Instance(); }
    static std::vector<std::pair<int8_t, int32_t>> Sent() {
        std::vector<std::pair<int8_t, int32_t>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_Point_id());
        return out;
    }
    // Every action the queue gives now, by id.
    static std::vector<int32_t> Drain() {
        // Stops at the first null, which can mean an empty queue but also a head that has to wait
        // or was just dropped.
        std::vector<int32_t> out;
        while (auto a = C().TryGetAction()) out.push_back(a->actionId);
        return out;
    }
    // Entering comes before the details, since a point's troops become roles only in the battle
    // that is open for it. The final Sent discards the enter request, so a test begins with an
    // empty feed.
    void OpenBattle() {
        C().OnEnterBattle(kPoint, 2);
        C().Handle(
            Details(BattlePoint(kPoint, {Troop(1, true), Troop(2, true)}, {Troop(3, false)})));
        Sent();
    }
};

using Requests = std::vector<std::pair<int8_t, int32_t>>;

TEST_F(ClanFightBattleFeedTest, ABattleIsEnteredResetAndLeftWithItsRequests) {
    C().OnEnterBattle(kPoint, 2);
    EXPECT_EQ(Sent(), (Requests{{Ctrl::EnterBattle, kPoint}}));
    EXPECT_EQ(C().BattlePointClanId(), 2);
    // A reset leaves and enters the same point again, and the expected list fixes that order: exit
    // first, then enter.
    C().ResetPointBattle(kPoint, 0);
    EXPECT_EQ(Sent(), (Requests{{Ctrl::ExitBattle, kPoint}, {Ctrl::EnterBattle, kPoint}}));
    C().OnExitPoint(kPoint, 0);
    EXPECT_EQ(Sent(), (Requests{{Ctrl::ExitBattle, kPoint}}));
    EXPECT_FALSE(C().IsBattleOpen(kPoint, 0));
}

TEST_F(ClanFightBattleFeedTest, ThePointOfTheBattleGivesItsRolesAndOthersGiveNone) {
    OpenBattle();
    ASSERT_EQ(C().BattleRoleCount(), 3u);
    EXPECT_TRUE(C().GetBattleRole(1)->isAttacker);
    EXPECT_FALSE(C().GetBattleRole(3)->isAttacker);
    EXPECT_EQ(C().GetBattleRole(2)->hp, 50);
    EXPECT_EQ(C().GetBattleRole(2)->maxHp, 100);
    // Another point's troops and actions stay out of this battle.
    C().Handle(Details(BattlePoint(kOther, {Troop(8, true)}, {})));
    C().Handle(Joined(kOther, {Troop(9, true)}));
    C().Handle(Actions(kOther, {Act(1, 8, Type::Fight)}));
    EXPECT_EQ(C().BattleRoleCount(), 3u);
    EXPECT_TRUE(C().TryGetAddRoles().empty());
    EXPECT_EQ(C().GetActionSize(), 0u);
    // Joined troops are roles, handed to the screen once.
    C().Handle(Joined(kPoint, {Troop(4, false), Troop(5, true)}));
    auto joined = C().TryGetAddRoles();
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0]->instanceId, 4);
    EXPECT_FALSE(joined[0]->isAttacker);
    EXPECT_TRUE(C().TryGetAddRoles().empty());
    // Handing the joined troops over does not remove them from the battle: 3 roles at the start
    // plus 2 joined make 5.
    EXPECT_EQ(C().BattleRoleCount(), 5u);
}

// The batches arrive as 7, 5 and then 9, 6. The callback 9 overtakes all others despite its
// highest id, and the rest merge by id into 5, 6, 7, regardless of the batch they came in.
TEST_F(ClanFightBattleFeedTest, TheQueuePlaysCallbacksFirstThenByIdAcrossBatches) {
    OpenBattle();
    C().Handle(Actions(kPoint, {Act(7, 1, Type::Fight), Act(5, 2, Type::Move)}));
    C().Handle(Actions(kPoint, {Act(9, 3, Type::Callback), Act(6, 1, Type::Fight)}));
    EXPECT_EQ(C().GetActionSize(), 4u);
    EXPECT_EQ(Drain(), (std::vector<int32_t>{9, 5, 6, 7}));
}

TEST_F(ClanFightBattleFeedTest, TheHeadWaitsWhileItsRoleOrTheOccupantOfItsPlaceIsBusy) {
    OpenBattle();
    FakeView view;
    C().BattleView = &view;
    // Troop 3 stands on the place action 1 moves to, which makes it the occupant the queue has to
    // wait for.
    view.places[{2, 4}] = Troop(3, false);
    C().Handle(Actions(kPoint, {Act(1, 1, Type::Move, 2, 4), Act(2, 2, Type::Fight)}));
    struct Step {
        const char* what;
        bool moverBusy, occupantBusy;
        std::optional<int32_t> got;
    };
    // The steps share one queue, so their order counts. While role 1 or role 3 is busy nothing is
    // given, not even action 2, whose own role is free: a waiting head holds back what follows.
    // Once both are free, actions 1 and 2 come in turn.
    for (const Step& s :
         {Step{"the mover busy", true, false, std::nullopt},
          Step{"the occupant busy", false, true, std::nullopt}, Step{"both free", false, false, 1},
          Step{"the next", false, false, 2}, Step{"an empty queue", false, false, std::nullopt}}) {
        C().GetBattleRole(1)->set_isBusy(s.moverBusy);
        C().GetBattleRole(3)->set_isBusy(s.occupantBusy);
        auto a = C().TryGetAction();
        EXPECT_EQ(a ? std::optional<int32_t>(a->actionId) : std::nullopt, s.got) << s.what;
    }
}

// No role has instance 42, so the action cannot be played. With a view attached the controller
// asks for a reset and gives nothing.
TEST_F(ClanFightBattleFeedTest, AnActionOfAnUnknownTroopStartsTheBattleOver) {
    OpenBattle();
    FakeView view;
    C().BattleView = &view;
    C().Handle(Actions(kPoint, {Act(1, 42, Type::Fight)}));
    EXPECT_FALSE(C().TryGetAction());
    EXPECT_EQ(view.resets, 1);
    // Without a screen the lost action is dropped rather than blocking the queue.
    C().BattleView = nullptr;
    // The fake view merely counts the reset, so action 1 is still at the head when action 2 joins.
    // The next call drops action 1 and returns null, and Drain then finds 2.
    C().Handle(Actions(kPoint, {Act(2, 1, Type::Fight)}));
    EXPECT_FALSE(C().TryGetAction());
    EXPECT_EQ(Drain(), (std::vector<int32_t>{2}));
}

TEST_F(ClanFightBattleFeedTest, ADungeonKeepsItsCallbacksUntilItIsLeftAndAQuickExitLeaves353) {
    int joins = 0, recalls = 0;
    std::vector<int32_t> exits;
    C().OnEnterDungeon(
        BattlePoint(0, {Troop(1, true)}, {}, kInstance),
        [&](int32_t, std::shared_ptr<std::vector<int32_t>>) { ++joins; },
        [&](int32_t) { ++recalls; }, [&](int32_t instance) { exits.push_back(instance); });
    EXPECT_TRUE(C().IsBattleOpen(0, kInstance));
    EXPECT_EQ(C().BattleRoleCount(), 1u);
    C().OnDungeonJoin(kInstance, nullptr);
    C().OnDungeonRecall(kInstance);
    EXPECT_EQ(joins, 1);
    EXPECT_EQ(recalls, 1);
    Sent();
    C().OnExitPoint(0, kInstance);
    EXPECT_TRUE(Sent().empty()) << "no point: no request 14";
    EXPECT_EQ(exits, (std::vector<int32_t>{kInstance}));
    // The second exit and the late recall must reach no callback, so the counts stay at one each.
    C().OnExitPoint(0, kInstance);
    C().OnDungeonRecall(kInstance);
    EXPECT_EQ(exits.size(), 1u) << "the callbacks are forgotten";
    EXPECT_EQ(recalls, 1);
    // Left within its first second: the controller does not take 353 afterwards.
    ::qx::testing::StepSeconds(Ctrl::kDungeonRegisterDelay + 0.5, scenetest::kFrame);
    EXPECT_TRUE(ResponseParseHelper::Instance().Handlers(Ctrl::kMapResponse).empty());
    EXPECT_FALSE(C().Entered());
}

TEST_F(ClanFightBattleFeedTest, ADungeonStillOpenAfterASecondTakes353UntilTheMapIsLeft) {
    // The three callbacks may be null when a dungeon is entered.
    C().OnEnterDungeon(BattlePoint(0, {Troop(1, true)}, {}, kInstance), nullptr, nullptr, nullptr);
    ::qx::testing::StepSeconds(Ctrl::kDungeonRegisterDelay + 0.5, scenetest::kFrame);
    EXPECT_TRUE(C().Entered());
    // Leaving goes through the registered service rather than the controller itself, which also
    // shows that both are the same object: its Entered turns false.
    auto served = QXServices::Instance().GetService<dispatch::IClanFightCtrl>();
    ASSERT_TRUE(served);
    served->OnExit();
    EXPECT_FALSE(C().Entered());
    EXPECT_TRUE(ResponseParseHelper::Instance().Handlers(Ctrl::kMapResponse).empty());
}

TEST_F(ClanFightBattleFeedTest, TroopListsCompareRemoveAndCountByTheirOwners) {
    struct Case {
        int8_t typeA;
        int32_t addedA;
        int8_t typeB;
        int32_t addedB;
        int32_t order;
    };
    // A negative result puts the first troop ahead. Types 3 and 0 go before type 1 even when added
    // later: 3@50 precedes 1@10, and 0@50 precedes 1@10. Between types 1 and 2 the earlier time
    // wins, so 1@30 follows 2@20. Equal type and time give 0.
    for (const Case& c : {Case{3, 50, 1, 10, -1}, Case{1, 10, 0, 50, 1}, Case{0, 10, 3, 20, -1},
                          Case{1, 30, 2, 20, 1}, Case{0, 5, 0, 5, 0}})
        EXPECT_EQ(Ctrl::CompareTroopList(Troop(1, true, c.typeA, c.addedA),
                                         Troop(2, true, c.typeB, c.addedB)),
                  c.order)
            << int(c.typeA) << "@" << c.addedA << " vs " << int(c.typeB) << "@" << c.addedB;
    std::vector<TroopPtr> list{Troop(1, true), Troop(2, true, 2), Troop(1, true, 1),
                               Troop(3, true)};
    // Of the four troops the one with object type 2 is left out of the count; types 0 and 1 are
    // counted.
    EXPECT_EQ(Ctrl::GetTroopListNotNpcSize(list), 3);
    auto last = list[2];
    // The match goes by instance and ignores the side: a defender 1 removes an attacker 1. Two
    // entries have instance 1, at positions 0 and 2, and the type 0 left in front shows that
    // position 2 was removed.
    EXPECT_TRUE(Ctrl::Remove(list, Troop(1, false)));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->get_ObjectType(), 0) << "the last match goes, not the first";
    EXPECT_FALSE(Ctrl::Remove(list, Troop(9, true)));
}

}  // namespace
}  // namespace qx::features::clanwar::test
