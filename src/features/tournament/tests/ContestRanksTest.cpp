// The contest's ranking and battle reports: the lists by type, the own line, the tabs, likes
// until none is left, the countdown, and the report rows with their rounds; opened from the
// preliminaries through the dev world and from the finals.
#include <memory>
#include <string>
#include <vector>

#include "features/tournament/contest/LegendOfEmpireRanks.h"
#include "features/tournament/contest/LegendOfEmpireView2.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "protocol/PlayerBattleReport.h"
#include "protocol/PlayerBattleReportInfo.h"
#include "protocol/PlayerCrossServiceRanking.h"
#include "protocol/QX8_CrossServiceFightRequest.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "requests/RequestFactory.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using RankView = LegendOfEmpireRankView;
using Entry = RankView::Entry;
// The expected texts treat rows with this user id as the player's own, coloured green and copied
// to the own line. A list used to check the own line therefore needs an entry with this id.
constexpr int32_t kMe = 90001;

// Derives the visible numbers from the rank, so a test can tell by value which entry filled a
// line: rank 2 gives level 42, 102 points, 2 likes and the advance text "Last 16" (2 * 8). `type`
// decides which list the entry joins. The server id is fixed, which is why one server name recurs
// in the expected texts.
Entry Ranked(int8_t type, int32_t rank, int32_t user, const std::string& name, bool liked = false) {
    auto e = std::make_shared<msg::PlayerCrossServiceRanking>();
    e->set_Type(type);
    e->set_RankingId(rank);
    e->set_UserId(user);
    e->set_Name(name);
    e->set_Fighting(50000 + rank);
    e->set_ServerId(std::string("S9"));
    e->set_ClanId(2);
    e->set_RoundsNum(4);
    e->set_Integral(100 + rank);
    e->set_WarZone(3);
    e->set_LikeNum(rank);
    e->set_IsLike(liked);
    e->set_AdvanceStr(std::string("Last ") + std::to_string(rank * 8));
    e->set_Level(40 + rank);
    e->set_AwardIcon(41500060);
    return e;
}

// Feeds the ranking screen answers built by hand, except in the last test, where the dev world
// supplies them. The helpers read rows through their element tables, so the checks cover the
// displayed text as well as the view's own lists.
class ContestRanksTest : public TournamentFixture {
  protected:
    Ref<RankView> rank;
    void SetUp() override {
        // Has to run first, because `loader` below is inherited and the templates are added to it.
        TournamentFixture::SetUp();
        uitest::TestGeneralCard::Register();
        for (int32_t id :
             {RankView::kPreliminariesScreen, RankView::kFinalsScreen,
              LegendOfEmpireRecordView::SceneId, LegendOfEmpireView2::SceneId, 3001, 100020000})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    // Opens the preliminaries' ranking on a hand-made answer and returns once the view has taken
    // it in. The vector is copied but its entries are shared pointers, so the screen works on the
    // same records the test holds.
    Ref<RankView> OpenRank(const std::vector<Entry>& list, int32_t seconds, int32_t likes) {
        auto answer = std::make_shared<msg::QX8_CrossServiceFightResponse>(6);
        answer->set_PlayerCrossServiceRankingList(std::make_shared<std::vector<Entry>>(list));
        answer->set_WarZone(3);
        answer->set_Countdown(seconds);
        answer->set_SurplusLikeNum(likes);
        RankView::Open(RankView::kPreliminariesScreen, answer, "");
        // The zone id doubles as the sign that the answer was applied, so the 3 here must match
        // the war zone set on the answer above.
        auto view = WaitFor<RankView>(RankView::kPreliminariesScreen,
                                      [](RankView& v) { return v._zoneId == 3; });
        Frames(3);
        return view;
    }
    // Dereferences the table without a check, so tests assert that the view exists before calling
    // this.
    static IQXRefData& T(RankView& v) { return *v.RefData(); }
    // Chooses tab `code` as a tap does.
    void Tab(RankView& v, int32_t code) {
        // Setting the toggle and calling OnFunction are separate steps here, and both are needed
        // to stand for one tap. The frames afterwards give the rows time to be bound before a test
        // reads them.
        T(v).GetEngineElement<widgets::Toggle>(code)->Set(true);
        Frames(3);
        v.OnFunction(code);
        Frames(10);
    }
    // Collects one element's text from the rows in their order. Rows that are empty, inactive or
    // without a record are skipped, so the result can be shorter than `rows`.
    static std::vector<std::string> Column(const std::vector<Ref<LegendOfEmpireRankItem>>& rows,
                                           int32_t element) {
        std::vector<std::string> out;
        for (const auto& r : rows)
            if (r && r->gameObject().activeSelf() && r->Reponse)
                out.push_back(Ext::GetText(*r->RefData(), element));
        return out;
    }
    // A missing button object counts as not shown, the same as an inactive one.
    static bool LikeShown(LegendOfEmpireRankItem& r) {
        auto go = r.RefData()->GetEngineElementSceneObject(LegendOfEmpireRankItem::kLikeButton);
        return go && go->activeSelf();
    }
};

// Types 1 and 2 arrive mixed in one answer and must part into two lists of two. The own entry is
// of type 2 with rank 2, hence level 42 and 102 points on the own line.
TEST_F(ContestRanksTest, TheListsSplitByTypeTheOwnLineShowsAndEachTabBindsItsRows) {
    auto view = OpenRank({Ranked(1, 1, 7001, "Zone One"), Ranked(2, 1, 7002, "Server One"),
                          Ranked(1, 2, 7003, "[Zone] Two"), Ranked(2, 2, kMe, "Captain")},
                         100, 2);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->_warZoneRanking.size(), 2u);
    EXPECT_EQ(view->_localServerRanking.size(), 2u);
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kLikesLeft), "Likes left: 2");
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kOwnLevel), "42");
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kOwnName), "Crimson Realm.Captain");
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kOwnScore), "102");
    // The arguments are rank, round and points, in the order the standing text prints them.
    view->AdditionData(12, 3, 150);
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kStanding), "Rank 12, round 3, 150 points");
    // The ranking opens on the war zone's page with its rows; the own server's list waits for
    // its tab (the player is of type 2).
    EXPECT_TRUE(T(*view).GetEngineElement<widgets::Toggle>(RankView::kZoneTab)->value());
    EXPECT_TRUE(T(*view).GetEngineElementSceneObject(RankView::kZonePage)->activeSelf());
    EXPECT_FALSE(T(*view).GetEngineElementSceneObject(RankView::kServerPage)->activeSelf());
    EXPECT_EQ(view->title, "War zone 3 ranking");
    // Rows are bound page by page: the war zone's flag is set on opening, while the own server's
    // rows do not exist until its tab is chosen.
    EXPECT_TRUE(view->isInitWarRank);
    EXPECT_TRUE(view->_localServerItems.empty());
    // This page is already bound, so choosing its tab must still leave two rows rather than a
    // second set.
    Tab(*view, RankView::kZoneTab);
    // The opening bracket is doubled so that the markup shows it literally: "[Zone] Two" is stored
    // as "[[Zone] Two".
    EXPECT_EQ(Column(view->_warZoneItems, 2),
              (std::vector<std::string>{"Zone One", "[[Zone] Two"}));
    EXPECT_EQ(Column(view->_warZoneItems, 5),
              (std::vector<std::string>{"Crimson Realm", "Crimson Realm"}));
    EXPECT_EQ(Column(view->_warZoneItems, 7), (std::vector<std::string>{"101", "102"}));
    Tab(*view, RankView::kServerTab);
    EXPECT_EQ(Column(view->_localServerItems, 2),
              (std::vector<std::string>{"Server One", "[00FF00]Captain"}));
    // The points sit at element 4 in the own server's rows but at element 7 in the war zone's, so
    // an element id is not interchangeable between the two lists.
    EXPECT_EQ(Column(view->_localServerItems, 4), (std::vector<std::string>{"101", "102"}));
    EXPECT_EQ(view->title, "Own server ranking");
    EXPECT_TRUE(view->isInitLocalRank);
}

// Type 3 entries show their advance text in place of points on the own line: rank 2 gives "Last
// 16". The rows bound at opening carry the server name before the player's.
TEST_F(ContestRanksTest, AnAdvancedPlayerSeesTheServerListAtOnceAndTheTabBindsItAgainByPoints) {
    auto me = Ranked(3, 2, kMe, "Captain");
    auto view = OpenRank({Ranked(3, 1, 7002, "Ahead"), me}, 100, 1);
    ASSERT_TRUE(view);
    Frames(5);
    EXPECT_EQ(Column(view->_localServerItems, 2),
              (std::vector<std::string>{"Crimson Realm.Ahead", "[00FF00]Crimson Realm.Captain"}));
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kOwnScore), "Last 16");
    EXPECT_FALSE(view->isInitLocalRank) << "the binding at the start is not the tab's";
    // Its page is the one shown, with the tab marked chosen.
    EXPECT_TRUE(T(*view).GetEngineElement<widgets::Toggle>(RankView::kServerTab)->value());
    EXPECT_TRUE(T(*view).GetEngineElementSceneObject(RankView::kServerPage)->activeSelf());
    EXPECT_FALSE(T(*view).GetEngineElementSceneObject(RankView::kZonePage)->activeSelf());
    // The opening bind left the flag false, so this tap fills the list again. The visible change
    // is that the server name is gone from both rows.
    Tab(*view, RankView::kServerTab);
    EXPECT_EQ(Column(view->_localServerItems, 2),
              (std::vector<std::string>{"Ahead", "[00FF00]Captain"}));
}

// Two sources of text are treated differently: the advance text comes from the server and may
// carry colour and strike tags, while a player's name has its brackets escaped. The screen's own
// prefix, such as the green for the own row, stays live markup.
TEST_F(ContestRanksTest, TheServersAdvanceTextKeepsItsMarkupAndAPlayersNameShowsAsTyped) {
    auto me = Ranked(3, 2, kMe, "Captain");
    me->set_AdvanceStr(std::string("[s]Last 32[/s] [FFAA00]Last 16[-]"));
    auto view = OpenRank({Ranked(3, 1, 7002, "[b]Ahead"), me}, 100, 1);
    ASSERT_TRUE(view);
    Frames(5);
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kOwnScore), "[s]Last 32[/s] [FFAA00]Last 16[-]")
        << "the server's markup is kept";
    EXPECT_EQ(
        Column(view->_localServerItems, 2),
        (std::vector<std::string>{"Crimson Realm.[[b]Ahead", "[00FF00]Crimson Realm.Captain"}))
        << "a player's name shows its brackets";
}

// The entries start with 1, 2 and 3 likes and one like is left to give. Liking the third row uses
// it up, which changes the other rows' buttons too.
TEST_F(ContestRanksTest, TheLastLikeDisablesItsRowAndHidesTheUnlikedOnes) {
    auto view = OpenRank(
        {Ranked(2, 1, 7002, "One"), Ranked(2, 2, 7003, "Two", true), Ranked(2, 3, kMe, "Captain")},
        100, 1);
    ASSERT_TRUE(view);
    Tab(*view, RankView::kServerTab);
    auto& rows = view->_localServerItems;
    ASSERT_GE(rows.size(), 3u);
    // Clears the requests recorded while opening, so the comparison below sees just the like.
    feed::DropRequests();
    rows[2]->OnFunction(LegendOfEmpireRankItem::Like);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{210, LegendOfEmpireRankItem::kLikeOp, kMe}}));
    // No answer is served in this test, so the tap itself raises the row and the own line from 3
    // to 4 and lowers the remaining likes from 1 to 0.
    EXPECT_EQ(Ext::GetText(*rows[2]->RefData(), LegendOfEmpireRankItem::kLikes), "4");
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kOwnLikes), "4");
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kLikesLeft), "Likes left: 0");
    // The liked rows keep a disabled button; the unliked lose theirs.
    EXPECT_FALSE(LikeShown(*rows[0]));
    // Row 1 arrived already liked and row 2 was liked just now; both must end in the same state.
    for (size_t k : {1u, 2u}) {
        ASSERT_TRUE(LikeShown(*rows[k])) << k;
        EXPECT_EQ(rows[k]
                      ->RefData()
                      ->GetEngineElement<QXUIEventTrigger>(LegendOfEmpireRankItem::kLikeButton)
                      ->State(),
                  QXUITriggerState::ShowButDisable)
            << k;
    }
}

// A tick shows the current value before lowering it: from 5 the first tick shows 5 and the second
// shows 4. At 0 the first tick already shows "0s".
TEST_F(ContestRanksTest, TheCountdownTicksDownAndAtZeroSaysSoOnTheFirstTick) {
    struct Case {
        int32_t seconds;
        int ticks;
        std::string shown;
    } cases[] = {{0, 1, "0s"}, {5, 2, Utils::GetTimeResidue(4, false)}};
    for (const auto& c : cases) {
        auto view = OpenRank({}, c.seconds, 0);
        ASSERT_TRUE(view);
        // Ticks by hand: the timer's own ticks ran while the screen opened.
        view->CancelInvoke(RankView::kTick);
        view->_time = c.seconds;
        for (int k = 0; k < c.ticks; ++k) view->TimeTick();
        EXPECT_EQ(Ext::GetText(T(*view), RankView::kCountdown), c.shown) << c.seconds;
        // Removes the screen before the next case, since a view left on the stack would already
        // have zone 3 and satisfy the wait in OpenRank.
        Stack().ClearAll();
        Frames(3);
    }
}

TEST_F(ContestRanksTest, TheDevWorldsReportsAndRankingOpenFromThePreliminaries) {
    devserver::TournamentWorld world;
    world.EnterPreliminaries(devserver::LoginRoad::kCaptainRole);
    RequestFactory::SendQX8_CrossServiceFightRequest(0, nullptr, 0, 0, 0, 0, 0, 0, 0);
    Serve(world);
    auto prelim = WaitFor<LegendOfEmpireView2>(
        LegendOfEmpireView2::SceneId, [](LegendOfEmpireView2& v) { return v._reponse != nullptr; });
    ASSERT_TRUE(prelim);
    // A round fought, straight through the world; then the reports.
    RequestFactory::SendQX8_CrossServiceFightRequest(4, nullptr, 0, 0, 0, 0, 0, 0, 0);
    Serve(world);
    // The tap just sends a request; the rows appear after the world has answered it, so Serve must
    // come before the wait.
    prelim->OnFunction(LegendOfEmpireView2::Reports);
    Serve(world);
    auto reports = WaitFor<LegendOfEmpireRecordView>(
        LegendOfEmpireRecordView::SceneId,
        [](LegendOfEmpireRecordView& v) { return !v.items.empty(); });
    ASSERT_TRUE(reports);
    EXPECT_EQ(reports->title, "Battle reports");
    auto& row = *reports->items[0]->RefData();
    EXPECT_EQ(Ext::GetText(row, 1), "You beat Lady Qiu");
    // Rounds n at 11n, 12n, 13n, 14n: round 2 lost, round 3 won.
    EXPECT_EQ(Ext::GetSpriteName(row, 13), "41500060");
    EXPECT_EQ(Ext::GetText(row, 28), "Defeat");
    EXPECT_EQ(Ext::GetSpriteName(row, 39), "41500060");
    EXPECT_EQ(Ext::GetText(row, 42), "Victory");
    feed::DropRequests();
    // A row's function code is the round number, and a round without a fight must send nothing.
    reports->items[0]->OnFunction(4);
    EXPECT_TRUE(Requests().empty()) << "no fourth round";
    // The round's fight goes out and the world plays it; a fight never fought is refused.
    refusals = 0;
    reports->items[0]->OnFunction(2);
    // This Serve takes the role and returns the requests it handled, which the checks below need
    // in order to read the replay's fields.
    const auto sent = FeatureScreenFixture::Serve(world, devserver::LoginRoad::kCaptainRole);
    ASSERT_EQ(sent.size(), 1u);
    auto replay = std::dynamic_pointer_cast<msg::QX8_CrossServiceFightRequest>(sent[0]->request);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->get_ReqType(), LegendOfEmpireRecordItem::kReplayOp);
    // Round 2 of this report maps to the base id plus 2, and the world must list exactly that
    // fight as replayed.
    EXPECT_EQ(replay->get_Fight_id(), devserver::TournamentWorld::kFightIdBase + 2);
    EXPECT_EQ(refusals, 0);
    EXPECT_EQ(world.ContestReplays(devserver::LoginRoad::kCaptainRole),
              std::vector<int64_t>{devserver::TournamentWorld::kFightIdBase + 2});
    // Sends an id no round produced, bypassing the screen; the count goes from 0 to 1 because it
    // was reset before the valid replay.
    RequestFactory::SendQX8_CrossServiceFightRequest(
        LegendOfEmpireRecordItem::kReplayOp, nullptr, 0, 0,
        devserver::TournamentWorld::kFightIdBase + 102, 0, 0, 0, 0);
    Serve(world);
    EXPECT_EQ(refusals, 1);
    Stack().ClearAll();
    Frames(3);

    Serve(world);
    // Starts the second half with no screens and no recorded requests left from the reports.
    feed::DropRequests();
    RequestFactory::SendQX8_CrossServiceFightRequest(0, nullptr, 0, 0, 0, 0, 0, 0, 0);
    Serve(world);
    prelim = WaitFor<LegendOfEmpireView2>(
        LegendOfEmpireView2::SceneId, [](LegendOfEmpireView2& v) { return v._reponse != nullptr; });
    ASSERT_TRUE(prelim);
    prelim->OnFunction(LegendOfEmpireView2::RankingList);
    Serve(world);
    auto view = WaitFor<RankView>(RankView::kPreliminariesScreen,
                                  [](RankView& v) { return !v._localServerRanking.empty(); });
    ASSERT_TRUE(view);
    EXPECT_EQ(view->_warZoneRanking.size(), 4u);
    // The standing from the screen's record: rank 18 after a win, 5 rounds, 130 points.
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kStanding), "Rank 18, round 5, 130 points");
    // The own line takes the same 130 points that the standing shows.
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kOwnScore), "130");
    EXPECT_EQ(Ext::GetText(T(*view), RankView::kLikesLeft), "Likes left: 2");
}

}  // namespace
}  // namespace qx::features::tournament::test
