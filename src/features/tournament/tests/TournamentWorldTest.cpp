/*
 * Tests the development server's tournament world, first by asking it directly and then by passing
 * a real screen's requests through it. Ask and AskTop send one request in the name of kRole and
 * return the answer as pairs of message type and bytes, from which FindRecord picks the wanted
 * message. The world remembers registration, worships and stage for a role between requests, so
 * the order of the cases within a test matters. Each test therefore starts with a world of its
 * own.
 */
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "features/tournament/contest/LegendOfEmpireView1.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "protocol/PlayerRegister.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "protocol/ThisServerTopPlayer.h"
#include "protocol/TopPlayerResponse.h"
#include "protocol/TopRequest.h"
#include "protocol/TopResponse.h"
#include "protocol/TopTypeResponse.h"
#include "protocol/TopWorshipResponse.h"
#include "protocol/WarningResponse.h"
#include "requests/RequestFactory.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"
#include "testing/devserver/WorldCalls.h"
#include "thrift/Protocol.h"
#include "widgets/Events.h"

namespace qx::features::tournament::test {
namespace {

using devserver::FindRecord;
using devserver::TournamentWorld;
using engine::Ref;
using Records = devserver::WorldRecords;
// The world files its state under this name, so the checks on Registered, Worshipped and
// WorshippedTypes must use the same one.
constexpr const char* kRole = "Captain";

// A request the world does not take marks the test as failed but still returns, so callers check
// the number of records before reading them.
Records Ask(TournamentWorld& world, int8_t reqType, int32_t userId = 0) {
    msg::QX8_CrossServiceFightRequest r(reqType);
    r.set_UserId(userId);
    Records got;
    EXPECT_TRUE(devserver::AskWorld(world, kRole, TournamentWorld::kContestRequest, r, got));
    return got;
}

TEST(TournamentWorldTest, TheRegistrationStageAnswersRegistersOnceAndWorshipsEachPlayerOnce) {
    TournamentWorld world;
    const int32_t rival = TournamentWorld::TopPlayers()[1].userId;
    struct Case {
        int8_t reqType;
        int32_t userId;
        int answered;  // the answer's kind, -1 a warning
    };
    // The cases form a sequence. Registering (1) works the first time and earns a warning the
    // second time; worshipping the rival (7) likewise. The id 12345 is turned down, as is
    // sub-operation 4.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{1, 0, -1}, Case{7, rival, 0},
                          Case{7, rival, -1}, Case{7, 12345, -1}, Case{4, 0, -1}}) {
        auto got = Ask(world, c.reqType, c.userId);
        ASSERT_EQ(got.size(), 1u) << int(c.reqType);
        if (c.answered < 0) {
            // 27 is the message type of a warning, which comes in place of a contest answer and
            // not beside it.
            EXPECT_EQ(got[0].first, 27) << int(c.reqType);
            continue;
        }
        auto a =
            FindRecord<msg::QX8_CrossServiceFightResponse>(got, TournamentWorld::kContestResponse);
        ASSERT_TRUE(a && a->get_PlayerRegister()) << int(c.reqType);
        EXPECT_EQ(a->get_RespType(), c.answered);
        // Registering and worshipping leave the role at the registration stage.
        EXPECT_EQ(a->get_ShowType(), TournamentWorld::kRegistrationStage);
    }
    EXPECT_TRUE(world.Registered(kRole));
    // The refused worship of 12345 must leave no trace, and the repeated one no second entry.
    EXPECT_EQ(world.Worshipped(kRole), std::set<int32_t>{rival});
    // The stage as it stands now: registered, the rival's card worshipped.
    auto stage = FindRecord<msg::QX8_CrossServiceFightResponse>(Ask(world, 0),
                                                                TournamentWorld::kContestResponse);
    ASSERT_TRUE(stage);
    const auto& reg = stage->get_PlayerRegister();
    EXPECT_EQ(reg->get_RegisterState(), 1);
    ASSERT_EQ(reg->get_ThisServerTopPlayerList()->size(), 3u);
    for (const auto& p : *reg->get_ThisServerTopPlayerList())
        EXPECT_EQ(p->get_IsWorship(), p->get_UserId() == rival ? 1 : 0) << p->get_UserId();
}

TEST(TournamentWorldTest, AStageAskedByItsGroupMovesTheRoleOnToThatStage) {
    TournamentWorld world;
    // Asks for the stage while naming a group; 0 is the plain ask that names none.
    auto stage = [&](int32_t group) {
        msg::QX8_CrossServiceFightRequest r(TournamentWorld::kStage);
        r.set_GroupId(group);
        Records got;
        EXPECT_TRUE(devserver::AskWorld(world, kRole, TournamentWorld::kContestRequest, r, got));
        return FindRecord<msg::QX8_CrossServiceFightResponse>(got,
                                                              TournamentWorld::kContestResponse);
    };
    // (group asked, the stage shown): a plain ask keeps the stage the role stands at, and no
    // stage goes back.
    const std::pair<int32_t, int8_t> cases[] = {
        {0, TournamentWorld::kRegistrationStage},
        {TournamentWorld::kPreliminariesStage, TournamentWorld::kPreliminariesStage},
        {0, TournamentWorld::kPreliminariesStage},
        {TournamentWorld::kFinalsStage, TournamentWorld::kFinalsStage},
        {TournamentWorld::kPreliminariesStage, TournamentWorld::kFinalsStage},
        {0, TournamentWorld::kFinalsStage}};
    // All cases run against one world, so each starts where the one before left the role. Once the
    // finals are reached, asking for the preliminaries again still shows the finals.
    for (const auto& [group, shown] : cases) {
        auto a = stage(group);
        ASSERT_TRUE(a) << group;
        EXPECT_EQ(a->get_RespType(), 0) << group;
        EXPECT_EQ(a->get_ShowType(), shown) << group;
        // Each later stage brings its own part of the answer: the round only in the preliminaries,
        // the finals info only in the finals. At registration both are absent.
        EXPECT_EQ(static_cast<bool>(a->get_PreliminaryRound()),
                  shown == TournamentWorld::kPreliminariesStage)
            << group;
        EXPECT_EQ(static_cast<bool>(a->get_FinalsInfo()), shown == TournamentWorld::kFinalsStage)
            << group;
    }
}

// The worship type names the leaderboard whose leader is honoured and is given only with
// sub-operation 100; the other asks leave it at 0.
Records AskTop(TournamentWorld& world, int8_t reqType, int8_t worshipType = 0) {
    msg::TopRequest r(reqType);
    r.set_Worship_type(worshipType);
    Records got;
    EXPECT_TRUE(devserver::AskWorld(world, kRole, TournamentWorld::kTopRequest, r, got));
    return got;
}

TEST(TournamentWorldTest, TheLeaderboardsAnswerTheirTypesEachTypeAndAWorshipOncePerType) {
    TournamentWorld world;
    // Kept for the whole test, since the leaders' names in it are compared with the notice further
    // down.
    auto types = FindRecord<msg::TopResponse>(AskTop(world, 0), TournamentWorld::kTopResponse);
    ASSERT_TRUE(types && types->get_Top() && types->get_TopWorshipList());
    EXPECT_EQ(types->get_RespType(), 0);
    ASSERT_EQ(types->get_Top()->size(), 3u);
    // Only the first type comes with its players; the captain is among them.
    const auto& first = types->get_Top()->front()->get_Top();
    ASSERT_TRUE(first);
    EXPECT_GT(first->size(), 7u);
    EXPECT_TRUE(std::any_of(first->begin(), first->end(), [](const auto& p) {
        return p->get_User_id() == devserver::LoginRoad::kUserId;
    }));
    // The second type comes without a list, so a client has to ask for it by its id.
    EXPECT_FALSE((*types->get_Top())[1]->get_Top());
    struct Case {
        int8_t reqType, worshipType;
        int players;  // -1 a refusal, -2 the floating notice that the worship was done
    };
    // Type 2 answers with eight players, type 3 with a list that is present but empty, and 9 is
    // refused. A worship of type 1 succeeds once and is refused when repeated; types 2 and 7 are
    // refused at the first attempt.
    for (const Case& c : {Case{2, 0, 8}, Case{3, 0, 0}, Case{9, 0, -1}, Case{100, 1, -2},
                          Case{100, 1, -1}, Case{100, 2, -1}, Case{100, 7, -1}}) {
        auto got = AskTop(world, c.reqType, c.worshipType);
        const std::string what = std::to_string(c.reqType) + "/" + std::to_string(c.worshipType);
        ASSERT_EQ(got.size(), 1u) << what;
        if (c.players < 0) {
            // A refusal is a dialog's warning; a done worship is answered, so a client waiting
            // for the server hears back, with a notice naming whom it honoured.
            auto warning = FindRecord<msg::WarningResponse>(got, 27);
            ASSERT_TRUE(warning) << what;
            // Both outcomes use the same message, so only its type separates them: 100 for a
            // worship that was done, 0 for a refusal.
            EXPECT_EQ(warning->get_Type(), c.players == -2 ? 100 : 0) << what;
            if (c.players == -2) {
                // Worship types count from 1 and the list from 0, so type 1 is found at index 0.
                const auto& honoured = (*types->get_TopWorshipList())[c.worshipType - 1];
                // The fallback for a missing name is "?" because searching for an empty string
                // succeeds in any text and would let the check pass.
                EXPECT_NE(warning->get_WarningContent().value_or("").find(
                              honoured->get_Name().value_or("?")),
                          std::string::npos)
                    << what;
            }
            continue;
        }
        auto a = FindRecord<msg::TopResponse>(got, TournamentWorld::kTopResponse);
        ASSERT_TRUE(a && a->get_TopTypeResponse()) << what;
        EXPECT_EQ(a->get_RespType(), 1);
        EXPECT_EQ(a->get_TopTypeResponse()->get_Resp(), c.reqType);
        EXPECT_EQ(static_cast<int>(a->get_TopTypeResponse()->get_Top()->size()), c.players) << what;
    }
    // Type 2 is in the set although its ask was refused, while the refused type 7 must not be.
    EXPECT_EQ(world.WorshippedTypes(kRole), (std::set<int8_t>{1, 2}));
}

// Joins the real screens to a world, so that what a button sends changes the world and the world's
// answer changes the screen. Its Serve takes no argument and hides the fixture's Serve(world).
class TournamentWorldScreenTest : public TournamentFixture {
  protected:
    TournamentWorld world;
    // What the client sent, asked of the world, its answers taken as the client takes them.
    void Serve() {
        // Handles contest requests only; any other kind ends the pass with a failure. Only the
        // sub-operation and user id are handed on, so a group id in the request would be lost.
        for (const auto& rw : feed::TakeRequests()) {
            auto r = std::dynamic_pointer_cast<msg::QX8_CrossServiceFightRequest>(rw->request);
            ASSERT_TRUE(r);
            for (const auto& [type, bytes] : Ask(world, r->get_ReqType(), r->get_UserId())) {
                // Warnings are skipped, so a refusal does not reach the screen.
                if (type != TournamentWorld::kContestResponse) continue;
                msg::QX8_CrossServiceFightResponse a;
                thrift::Deserialize(a, bytes.data(), bytes.size());
                Route(type, a);
            }
        }
    }
};

TEST_F(TournamentWorldScreenTest, TheWorldsStageOpensTheScreenAndItsButtonsReachTheWorld) {
    // Nothing opens the screen here. The request is sent, and routing its answer is what puts the
    // view on the stack.
    RequestFactory::SendQX8_CrossServiceFightRequest(TournamentWorld::kStage, nullptr, 0, 0, 0, 0,
                                                     0, 0, 0);
    Serve();
    auto view = Stack().Get<LegendOfEmpireView1>(LegendOfEmpireView1::SceneId);
    ASSERT_TRUE(view);
    // The cast yields null if the view holds another kind of panel, which stops the test before
    // the cards are read.
    auto panel = Ref<UIGroupCtrl_Second>(dynamic_cast<UIGroupCtrl_Second*>(view->Panel()));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->items.size(), TournamentWorld::TopPlayers().size());

    // The click goes through simulated input, so a button covered by something else fails, and
    // blockedBy is printed with the failure. The worship below calls its card directly.
    auto touch = widgets::SimulatedInput::Click("RegisterSecond");
    ASSERT_TRUE(touch) << touch.blockedBy;
    panel->items[2]->OnFunction(LegendOfEmpireModelItem::kWorshipCode);
    // Both requests, the registration and the worship, have been waiting and are answered in this
    // one pass.
    Serve();
    EXPECT_TRUE(world.Registered(kRole));
    EXPECT_EQ(world.Worshipped(kRole), std::set<int32_t>{TournamentWorld::TopPlayers()[2].userId});
    // The last two checks read the screen and not the world: the answers must have updated the
    // shown stage and the third card.
    EXPECT_EQ(view->Shown()->get_RegisterState(), 1);
    EXPECT_EQ(panel->items[2]->Reponse->get_IsWorship(), 1);
}

}  // namespace
}  // namespace qx::features::tournament::test
