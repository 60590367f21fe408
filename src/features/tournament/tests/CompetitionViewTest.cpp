/*
 * Drives the competition screen against a simulated world and checks what it draws from the race
 * answers. A test opens the screen, sends the menu request by hand and lets the world answer what
 * is queued, or routes an answer built in place to reach a case with a part left out. The screen
 * sends follow-up requests of its own, so the tests take or drop the queue at set points to hold
 * it between question and answer. Texts, sprites and active flags are then read back through the
 * ref tables of the screen and its panels.
 */
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "features/tournament/rankings/CompetitionView.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "protocol/QX8_RaceRankingRequest.h"
#include "protocol/QX8_RaceRankingResponse.h"
#include "protocol/RacePlayerRanking.h"
#include "protocol/RaceRankingAttacthInfo.h"
#include "protocol/RaceRankingType.h"
#include "requests/RequestFactory.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/WrapList.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using View = CompetitionView;
using devserver::TournamentWorld;
constexpr int16_t kRequest = 191;

class CompetitionViewTest : public TournamentFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        auto ids = TournamentFixture::Templates();
        ids.push_back(View::SceneId);
        return ids;
    }
    TournamentWorld world;
    Ref<View> view;

    // The race requests as they left: (kind, race).
    static std::vector<std::pair<int, int>> Races(const std::vector<RequestWrapperPtr>& sent) {
        // Both the request's class and its type number must match; anything else sent is left out
        // without a failure. An equality check on the result therefore tells nothing about other
        // kinds of request.
        std::vector<std::pair<int, int>> out;
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_RaceRankingRequest>(rw->request);
                r && rw->requestType == kRequest)
                out.emplace_back(r->get_ReqType(), r->get_Race_type());
        return out;
    }
    // Answers what is queued and hands back the race requests among it. The base version is named
    // in full because it returns the request wrappers, which Races needs to read kind and race.
    std::vector<std::pair<int, int>> ServeRaces() {
        return Races(FeatureScreenFixture::Serve(world, devserver::LoginRoad::kCaptainRole));
    }
    // Opens the screen as its goto does: the screen, then the menu's request.
    void OpenRaces() {
        view = Open<View>(View::SceneId);
        ASSERT_TRUE(view);
        RequestFactory::SendQX8_RaceRankingRequest(View::kMenuAnswer, 0);
    }
    IQXRefData& T() { return *view->RefData(); }
    template <class P>
    IQXRefData& PanelTable() {
        // The panel is chosen at compile time: RankingStylePanel1 reads kPanel1, any other type
        // kPanel2. The table returned is the panel's own, so it takes the panel's element ids and
        // not the screen's.
        return *T().GetEngineElement<P>(std::is_same_v<P, RankingStylePanel1> ? View::kPanel1
                                                                              : View::kPanel2)
                    ->RefData();
    }
    // Looks at the whole chain of parents, so an active element under a hidden panel counts as not
    // shown. A missing element counts as not shown too.
    static bool Shown(IQXRefData& t, int32_t id) {
        auto tr = t.GetEngineElementTransform(id);
        return tr && tr->gameObject().activeInHierarchy();
    }
    RankingStylePanel1& List() { return *T().GetEngineElement<RankingStylePanel1>(View::kPanel1); }
    RankingStylePanel2& Realms() {
        return *T().GetEngineElement<RankingStylePanel2>(View::kPanel2);
    }
    // Uses each row's own flag and not its parents', so the count does not depend on the panel
    // being visible.
    int ShownRows() {
        int n = 0;
        for (int k = 0; k < RankingStylePanel1::kRows; ++k)
            if (auto r = List().Row(k); r && r->gameObject().activeSelf()) ++n;
        return n;
    }
    // One disabled button makes the whole menu count as held. With no entries the answer is true,
    // so a check of the menu's size has to come first to give it meaning.
    bool MenuPressable() {
        for (const auto& e : view->menuItems)
            if (!Ext::GetBoxColliderEnable(*e->RefData(), CompetitionMenuItem::kButton))
                return false;
        return true;
    }
    // The entry is a position in the menu from 0, not the race's type. Press and answer both
    // happen in here; tests that look at the screen in between press the item themselves.
    void Choose(int entry) {
        view->menuItems[static_cast<size_t>(entry)]->OnFunction();
        ServeRaces();
    }
};

TEST_F(CompetitionViewTest, TheMenuAsksForItsFirstRaceAtOnceAndHoldsTheMenuUntilTheAnswer) {
    OpenRaces();
    // The menu's answer presses the first race by itself; its ask is held by the test here.
    auto sent = feed::TakeRequests();
    ASSERT_EQ(Races(sent), (std::vector<std::pair<int, int>>{{View::kMenuAnswer, 0}}));
    devserver::WorldRecords menu;
    // Asking the world directly and routing the bodies by hand keeps the answer apart from the
    // request it sets off, which then sits in the queue for the check below.
    ASSERT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole, kRequest,
                                    *sent.front()->request, menu));
    RouteBodies(menu);
    ASSERT_EQ(view->menuItems.size(), 4u);
    EXPECT_EQ(Races(feed::TakeRequests()),
              (std::vector<std::pair<int, int>>{{View::kRaceAnswer, TournamentWorld::kPowerRace}}));
    EXPECT_FALSE(MenuPressable()) << "no second race while the first is asked";
    EXPECT_FALSE(Shown(T(), View::kStanding));
    EXPECT_FALSE(Shown(T(), View::kPanel1)) << "hidden while its race is asked";
    EXPECT_TRUE(PanelTable<RankingStylePanel1>()
                    .GetEngineElementTransform(RankingStylePanel1::kPlaceholder)
                    ->gameObject()
                    .activeSelf());
    // The ended race is marked in the menu.
    EXPECT_TRUE(Shown(*view->menuItems[3]->RefData(), CompetitionMenuItem::kClosedMark));
    EXPECT_FALSE(Shown(*view->menuItems[0]->RefData(), CompetitionMenuItem::kClosedMark));

    // The answer: the menu again, the standing, the time left and nine players on seven rows.
    RequestFactory::SendQX8_RaceRankingRequest(View::kRaceAnswer, TournamentWorld::kPowerRace);
    // The request sent by hand replaces the screen's own, which was taken off the queue unanswered
    // above.
    ServeRaces();
    EXPECT_TRUE(MenuPressable());
    EXPECT_EQ(Ext::GetText(T(), View::kMyRanking), "My place: 3");
    // 3 * 86400 + 7200 is 266400 seconds, three days and two hours. The expected text comes from
    // the helper, so the number is checked and not the wording.
    EXPECT_EQ(Ext::GetText(T(), View::kTimeLeft), Utils::GetTimeResidue(3 * 86400 + 7200, true));
    auto& list = PanelTable<RankingStylePanel1>();
    EXPECT_EQ(Ext::GetText(list, RankingStylePanel1::kTitle), "Power race");
    EXPECT_TRUE(Shown(list, RankingStylePanel1::kGoto)) << "the race carries its way there";
    EXPECT_FALSE(Shown(list, RankingStylePanel1::kPlaceholder));
    EXPECT_EQ(ShownRows(), RankingStylePanel1::kRows);
    // The rows go by their element ids, in the list's order.
    for (int32_t k = 0; k < RankingStylePanel1::kRows; ++k)
        EXPECT_EQ(List().Row(k)->gameObject().name(),
                  std::to_string(RankingStylePanel1::kFirstRow + k));
    struct Row {
        int k;
        std::string place, value;
        bool medal;
    };
    // Row k holds place k + 1, and the value at row 3 is 3000 below the 98000 at row 0. The fourth
    // place has no medal, which reads back as sprite "0".
    for (const Row& c : {Row{0, "1", "98000", true}, Row{3, "4", "95000", false}}) {
        auto& rt = *List().Row(c.k)->RefData();
        EXPECT_EQ(Ext::GetText(rt, CompetitionPlayerItem::kPlace), c.place) << c.k;
        EXPECT_EQ(Ext::GetText(rt, CompetitionPlayerItem::kValue), c.value) << c.k;
        EXPECT_EQ(Ext::GetSpriteName(rt, CompetitionPlayerItem::kMedal) != "0", c.medal) << c.k;
    }
    // The first rows carry their awards once the grids are there.
    Frames(10);
    ASSERT_TRUE(List().Row(0)->rCtrl);
    EXPECT_EQ(List().Row(0)->rCtrl->resourceTemplates.size(), 1u);
    for (const auto& cell : List().Row(0)->rCtrl->resourceTemplates)
        EXPECT_TRUE(cell && cell->gameObject().activeSelf());
    // The list refills that row with a player without awards: none of the earlier cells show.
    auto plain = std::make_shared<msg::RacePlayerRanking>();
    plain->set_UserName(std::string("Plain"));
    Frames(1);
    List().Row(0)->Init(plain);
    // The cells may stay in resourceTemplates after the refill, so a null cell and an inactive one
    // both pass.
    for (const auto& cell : List().Row(0)->rCtrl->resourceTemplates)
        EXPECT_FALSE(cell && cell->gameObject().activeSelf());
}

TEST_F(CompetitionViewTest, EachRaceShowsItsOwnPanel) {
    OpenRaces();
    ServeRaces();
    const std::string ended = *ConstDict::Instance().GetStringDictValue(View::kStateTexts, 2);
    // The fields rows and firstValue matter for the list panel alone; the loop skips them when
    // realms is set.
    struct Case {
        int entry;
        bool realms;
        std::string title, timeLeft;
        int rows;
        std::string firstValue;
    };
    // The order matters. Going from three rows to one shows that rows left from the earlier race
    // are hidden, and going to the realms' panel and back shows that the two panels give way to
    // each other in both directions.
    const Case cases[] = {
        {2, false, "", Utils::GetTimeResidue(7200, true), 3, ""},  // places only, no title
        {3, false, "Siege race", ended, 1, "98000"},               // ended: its state's text
        {1, true, "", Utils::GetTimeResidue(86400, true), 0, ""},  // the realms' blocks
        {0, false, "Power race", Utils::GetTimeResidue(3 * 86400 + 7200, true), 7, "98000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Choose(c.entry);
        EXPECT_EQ(Shown(T(), View::kPanel1), !c.realms);
        EXPECT_EQ(Shown(T(), View::kPanel2), c.realms);
        EXPECT_EQ(Ext::GetText(T(), View::kTimeLeft), c.timeLeft);
        if (c.realms) continue;
        EXPECT_EQ(Ext::GetText(PanelTable<RankingStylePanel1>(), RankingStylePanel1::kTitle),
                  c.title);
        EXPECT_EQ(ShownRows(), c.rows);
        EXPECT_EQ(Ext::GetText(*List().Row(0)->RefData(), CompetitionPlayerItem::kValue),
                  c.firstValue);
    }
    // One player: the list's range still has two ends.
    Choose(3);
    // The loop ended on another race, so the one with a single player is chosen again. A range of
    // 0 to 0 would have equal ends; -1 to 0 is expected instead.
    auto wrap = PanelTable<RankingStylePanel1>().GetEngineElement<widgets::WrapList>(
        RankingStylePanel1::kList);
    EXPECT_EQ(wrap->minIndex, -1);
    EXPECT_EQ(wrap->maxIndex, 0);
}

TEST_F(CompetitionViewTest, TheRealmRaceGroupsPlayersByRealmAndKeepsAnEmptyRealmsBlock) {
    OpenRaces();
    ServeRaces();
    Choose(1);
    auto& panel = Realms();
    ASSERT_EQ(panel.kingItemDict.size(), 3u);
    auto& dict = ConstDict::Instance();
    // Realm 1 has the captain (green) and two others, realm 2 nobody, realm 3 two players.
    struct Case {
        int realm;
        size_t players;
    };
    for (const Case& c : {Case{1, 3}, Case{2, 0}, Case{3, 2}}) {
        auto block = panel.kingItemDict[c.realm];
        ASSERT_TRUE(block) << c.realm;
        auto& bt = *block->RefData();
        EXPECT_EQ(block->playerMapping.size(), c.players) << c.realm;
        // The expected name and flag are looked up by realm number, so a block filled with a
        // neighbour's data would fail here.
        EXPECT_EQ(Ext::GetText(bt, CompetitionKingItem::kRealmName),
                  *dict.GetStringDictValue(CompetitionKingItem::kRealmNames, c.realm));
        EXPECT_EQ(Ext::GetSpriteName(bt, CompetitionKingItem::kFlag),
                  std::to_string(dict.GetI32DictValue(CompetitionKingItem::kFlags, c.realm, 0)));
    }
    // The key in playerMapping is not the place: the captain sits under key 1 and his portrait
    // shows 3.
    auto& first = *panel.kingItemDict[1]->playerMapping[1].first->RefData();
    EXPECT_EQ(Ext::GetText(first, 2), std::string(CompetitionKingItem::kOwnColour) + "Captain");
    EXPECT_EQ(Ext::GetText(first, CompetitionKingItem::kPortraitPlace), "3");
    // Asked again, the blocks are refilled, not made anew.
    auto held = panel.kingItemDict[3];
    Choose(1);
    // The same pointer shows that the block was reused. Its size shows that the old players were
    // replaced: adding the two again would give 4.
    EXPECT_EQ(panel.kingItemDict[3].Get(), held.Get());
    EXPECT_EQ(panel.kingItemDict[3]->playerMapping.size(), 2u);
}

TEST_F(CompetitionViewTest, AnswersWithoutWhatTheyShowChangeNothingButFreeTheMenu) {
    OpenRaces();
    ServeRaces();
    // A race answer without the standing: the menu is free again, the panels stay hidden.
    view->menuItems[2]->OnFunction();
    EXPECT_FALSE(MenuPressable());
    // The world must not answer this press, or its full answer would fill the panels. The answer
    // routed next carries its kind and nothing else.
    feed::DropRequests();
    Route(TournamentWorld::kCompetitionResponse, msg::QX8_RaceRankingResponse(View::kRaceAnswer));
    EXPECT_TRUE(MenuPressable());
    EXPECT_FALSE(Shown(T(), View::kPanel1));
    EXPECT_FALSE(Shown(T(), View::kPanel2));
    EXPECT_FALSE(Shown(T(), View::kStanding));
    // An answer that never comes: the menu is free again after the wait.
    view->menuItems[1]->OnFunction();
    // With the request dropped before time moves on, the wait alone can free the menu.
    feed::DropRequests();
    EXPECT_FALSE(MenuPressable());
    ::qx::testing::StepSeconds(View::kAnswerWaitDefault + 0.2f, scenetest::kFrame);
    EXPECT_TRUE(MenuPressable());
    // An empty menu asks for nothing.
    msg::QX8_RaceRankingResponse empty(View::kMenuAnswer);
    // The list is present but holds no entries, so the screen has no first race to press.
    empty.set_RaceRankingTypeList(
        std::make_shared<std::vector<std::shared_ptr<msg::RaceRankingType>>>());
    Route(TournamentWorld::kCompetitionResponse, empty);
    Frames(5);
    EXPECT_TRUE(feed::TakeRequests().empty());
    // A race whose link is empty shows no goto button, which would lead nowhere.
    Choose(0);
    // The button is seen shown first, so that its absence after the next answer is down to the
    // empty link.
    ASSERT_TRUE(Shown(PanelTable<RankingStylePanel1>(), RankingStylePanel1::kGoto));
    msg::QX8_RaceRankingResponse linkless(View::kRaceAnswer);
    auto info = std::make_shared<msg::RaceRankingAttacthInfo>(TournamentWorld::kPowerRace);
    info->set_OpenLink(std::string());
    linkless.set_RaceRankingAttacthInfo(info);
    // Its player typed markup into his name: it shows as typed.
    auto typed = std::make_shared<msg::RacePlayerRanking>();
    typed->set_UserName(std::string("[FF0000]Red"));
    linkless.set_RacePlayerRankingList(std::make_shared<RacePlayers>(RacePlayers{typed}));
    Route(TournamentWorld::kCompetitionResponse, linkless);
    EXPECT_TRUE(Shown(T(), View::kPanel1));
    EXPECT_FALSE(Shown(PanelTable<RankingStylePanel1>(), RankingStylePanel1::kGoto));
    // The opening bracket comes back doubled, "[FF0000]Red" as "[[FF0000]Red", so the label does
    // not take it for a colour tag.
    EXPECT_EQ(Ext::GetText(*List().Row(0)->RefData(), CompetitionPlayerItem::kName),
              "[[FF0000]Red");
    // The world refuses a race it does not hold.
    RequestFactory::SendQX8_RaceRankingRequest(View::kRaceAnswer, 42);
    ServeRaces();
    // The count is not reset in between, so it also shows that no earlier request of the test was
    // refused.
    EXPECT_EQ(refusals, 1);
}

}  // namespace
}  // namespace qx::features::tournament::test
