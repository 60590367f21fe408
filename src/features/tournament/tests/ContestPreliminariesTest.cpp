// The contest's preliminaries: the record shown, the fight's checks and its cycle to the next
// opponent, the swap of two rows, and the one-key fill of the formation editor.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "features/tournament/contest/LegendOfEmpireView2.h"
#include "features/tournament/kingsfight/StageEditor.h"
#include "features/tournament/tests/FakeStageEditor.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "framework/QXServices.h"
#include "network/GameEventManager.h"
#include "protocol/GeneralFormation.h"
#include "protocol/PlayerAgainstDate.h"
#include "protocol/PreliminaryRound.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "uirecords/UIHintItem.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using View = LegendOfEmpireView2;
using General = std::shared_ptr<msg::QX8_GeneralResponse>;

// The power is what the fill test ranks by and what a row's total adds up. The soldier type stays
// at 1 unless that test sets it.
General MakeGeneral(int32_t id, int64_t power, int8_t soldier = 1) {
    auto g = std::make_shared<msg::QX8_GeneralResponse>(id, id, "G" + std::to_string(id));
    g->set_General_fighting_capacity_long(power);
    g->set_Soldiers_type(soldier);
    return g;
}

// A formation of the match `against` with generals first, first + 1, ...
std::shared_ptr<msg::GeneralFormation> Formation(int32_t against, int32_t first, int count) {
    // The match id ties the row to the opponent's row of the same match; the general ids run on
    // from the first without a gap.
    auto f = std::make_shared<msg::GeneralFormation>();
    f->set_Against_id(against);
    auto list = std::make_shared<std::vector<General>>();
    // Each general has a power of 100, so a full row of five gives the "500" that the first test
    // reads.
    for (int i = 0; i < count; ++i) list->push_back(MakeGeneral(first + i, 100));
    f->set_GeneralList(list);
    return f;
}

// A player in short form, turned into a protocol record by Player. The field firstGeneral keeps
// the ids of two players apart: the captain's start at 1, the rivals' at 50 or above.
struct PlayerShape {
    int32_t user;
    std::string name;
    int32_t score, rank;
    std::vector<std::pair<int32_t, int>> formations;  // match, generals
    int32_t firstGeneral = 1;
};

std::shared_ptr<msg::PlayerAgainstDate> Player(const PlayerShape& s) {
    auto p = std::make_shared<msg::PlayerAgainstDate>();
    p->set_User_id(s.user);
    p->set_UserName(s.name);
    p->set_IntegralNum(s.score);
    p->set_Ranking(s.rank);
    p->set_ServerIdStr(std::string("S1"));
    p->set_Icon(7);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::GeneralFormation>>>();
    // The ids run on through the rows. kRival starts at 50, so its match 2 gets 50 to 54 and its
    // match 1 gets 55 to 59.
    int32_t next = s.firstGeneral;
    for (const auto& [match, count] : s.formations) {
        list->push_back(Formation(match, next, count));
        next += count;
    }
    p->set_GeneralFormationList(list);
    return p;
}

std::shared_ptr<msg::PreliminaryRound> Round(const std::vector<PlayerShape>& players, int8_t left,
                                             int8_t rounds, std::vector<int32_t> states = {}) {
    auto r = std::make_shared<msg::PreliminaryRound>();
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::PlayerAgainstDate>>>();
    for (const auto& p : players) list->push_back(Player(p));
    r->set_PlayerAgainstDateList(list);
    r->set_LaveNum(left);
    r->set_TotalRounds(rounds);
    // With no states given the list stays unset, which is not the same as set and empty.
    if (!states.empty()) r->set_StateList(std::make_shared<std::vector<int32_t>>(states));
    return r;
}

// Most tests route hand-built answers to the screen and read its requests off the queue; two let
// the dev world answer. Hints are listened to as well, since a refused fight shows itself as a
// hint and not as a request.
class ContestPreliminariesTest : public TournamentFixture {
  protected:
    Ref<View> view;
    std::vector<std::string> hints;
    // The handler holds the token weakly, so the fixture has to own it for as long as it listens.
    // It stands above hintEar because members are initialised in the order of their declaration.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            // Events without a hint item are passed over. An item without a message is noted as an
            // empty text, so it still counts.
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint->get_Message().value_or(""));
            return nullptr;
        }};

    void SetUp() override {
        TournamentFixture::SetUp();
        uitest::TestGeneralCard::Register();
        for (int32_t id : {View::SceneId, 3001, 100020000})
            loader->Add(id, uitest::ContentTemplate(id));
        // The player owns generals 1 to 6 with powers 1000 to 6000. The swap test relies on 4
        // being among them and 9 not.
        auto owned = std::make_shared<GeneralMgr::RecordList>();
        for (int32_t id = 1; id <= 6; ++id) owned->push_back(MakeGeneral(id, 1000 * id));
        GeneralMgr::Instance().Init(owned);
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
    }
    void TearDown() override {
        // The handler captures the fixture and is held by a shared manager, so it has to be taken
        // out before the fixture goes. The generals are emptied for the same reason: the next test
        // would find them.
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        GeneralMgr::Instance().Init(std::make_shared<GeneralMgr::RecordList>());
        TournamentFixture::TearDown();
    }
    // Without a round the answer carries its kind and show type alone, which the swap test and the
    // failed fight need.
    static std::shared_ptr<msg::QX8_CrossServiceFightResponse> Answer(
        int8_t kind, const std::shared_ptr<msg::PreliminaryRound>& round) {
        auto a = std::make_shared<msg::QX8_CrossServiceFightResponse>(kind);
        a->set_ShowType(LegendOfEmpireManager::kPreliminaries);
        if (round) a->set_PreliminaryRound(round);
        return a;
    }
    void Open(const std::shared_ptr<msg::PreliminaryRound>& round) {
        Route(374, *Answer(0, round));
        // The screen exists before its record is in, so the wait is for the record and not just
        // for the screen.
        view = WaitFor<View>(View::SceneId, [](View& v) { return v._reponse != nullptr; });
        ASSERT_TRUE(view);
        Frames(5);
        // What the screen sent while opening is dropped, so a test's first Requests() holds what
        // its own presses caused.
        feed::DropRequests();
    }
    IQXRefData& T() { return *view->RefData(); }
    IQXRefData& Portrait(int32_t element) {
        return *T().GetEngineElement<PlayerPotoItem>(element)->RefData();
    }
    Ref<LegendOfEmpireAgainstItem> Row(int32_t element) {
        return T().GetEngineElement<LegendOfEmpireAgainstItem>(element);
    }
    // -1 stands for a row that is missing or has no formation drawn; the two are not told apart.
    int32_t Match(int32_t element) {
        auto row = Row(element);
        return row && row->Response ? row->Response->get_Against_id() : -1;
    }
    // Gives up after the given number of frames without failing, so a test that depends on the end
    // of the animation checks the flag or the result itself.
    void Settle(int frames = 120) {
        ::qx::testing::StepUntil([&] { return !view->isPlayAnimationing; }, frames,
                                 scenetest::kFrame);
    }
};

constexpr int32_t kMeId = 90001;  // the fixture's own player
const PlayerShape kMe{kMeId, "Captain", 120, 7, {{1, 5}, {2, 5}, {3, 5}}};
// Three traits serve the first test: match 2 is listed before match 1, match 3 is absent, and the
// name opens with a colour tag.
const PlayerShape kRival{7001, "[ff0000]Rival", 90, 9, {{2, 5}, {1, 5}}, 50};

TEST_F(ContestPreliminariesTest, TheRecordFillsCountsPortraitsMarksAndPairsRowsByMatch) {
    Open(Round({kRival, kMe}, 3, 5, {1, 0}));
    EXPECT_EQ(Ext::GetText(T(), View::kFightsLeft), "Fights left: 3");
    EXPECT_EQ(Ext::GetText(T(), View::kRounds), "Rounds: 5");
    // The player's entry is found by id, wherever it stands in the list.
    EXPECT_EQ(Ext::GetText(Portrait(View::kMine), 3), "Score:120");
    EXPECT_EQ(Ext::GetText(Portrait(View::kMine), 4), "Rank:7");
    EXPECT_EQ(Ext::GetText(Portrait(View::kOther), 2), "[[ff0000]Rival");
    EXPECT_EQ(Ext::GetText(Portrait(View::kOther), 3), "S1");
    // Rows pair by match: the rival has no formation for match 3, so that pair stays undrawn.
    EXPECT_EQ((std::vector<int32_t>{Match(100), Match(101), Match(102), Match(103)}),
              (std::vector<int32_t>{1, 1, 2, 2}));
    // Even elements are the player's rows and odd ones the opponent's. Row 104 stays undrawn
    // although the player has a formation for match 3, because a pair needs both sides.
    EXPECT_EQ(Match(104), -1);
    EXPECT_EQ(Match(105), -1);
    EXPECT_EQ(Ext::GetText(*Row(100)->RefData(), LegendOfEmpireAgainstItem::kPower), "500");
    // The states given were 1 and 0, a win and then a loss. The mark at kMarks + k has its text at
    // kMarkTexts + k.
    EXPECT_EQ(Ext::GetSpriteName(T(), View::kMarks), "41500060");
    EXPECT_EQ(Ext::GetSpriteName(T(), View::kMarks + 1), "41500070");
    EXPECT_EQ(Ext::GetText(T(), View::kMarkTexts), "Won");
    EXPECT_EQ(Ext::GetText(T(), View::kMarkTexts + 1), "Lost");
}

TEST_F(ContestPreliminariesTest,
       AFightNeedsFullRowsAndFightsLeftAndBlocksTheOtherButtonsUntilDone) {
    // The first two cases break one condition each: the short row still has two fights left, and
    // the case without fights has full rows. The hint therefore tells which check stopped the
    // fight.
    struct Case {
        const char* what;
        PlayerShape me;
        int8_t left;
        std::string hint;
        bool sent;
    } cases[] = {
        {"a row of four",
         {kMeId, "Captain", 120, 7, {{1, 5}, {2, 4}, {3, 5}}},
         2,
         "Every formation needs five generals before a fight",
         false},
        {"no fights left", kMe, 0, "No attempts left", false},
        {"ready", kMe, 2, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Round({c.me, {7001, "Rival", 90, 9, {{1, 5}, {2, 5}, {3, 5}}, 50}}, c.left, 5));
        // One fixture runs through the cases, so hints from opening or from the case before must
        // go first.
        hints.clear();
        view->OnFunction(View::Fight);
        const auto sent = Requests();
        EXPECT_EQ(hints,
                  c.hint.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hint});
        EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (!c.sent) continue;
        EXPECT_EQ(sent[0], (Sent{210, View::Fought, 0}));
        // Waiting for the fight: reports, swaps and another fight do nothing; the ranking does.
        for (int32_t code : {View::Reports, View::SwapFirst, View::SwapSecond, View::Fight})
            view->OnFunction(code);
        view->OnFunction(View::RankingList);
        // Of the five presses since the fight, the ranking's alone went out.
        EXPECT_EQ(Requests(), (std::vector<Sent>{{210, View::Ranking, 0}}));
        Stack().ClearAll();
        Frames(3);
    }
}

TEST_F(ContestPreliminariesTest, AFoughtRoundBringsTheNextOpponentAndTheScoresTwiceOver) {
    Open(Round({kMe, {7001, "Rival", 90, 9, {{1, 5}, {2, 5}, {3, 5}}, 50}}, 2, 5));
    // Keeping the pointer lets the test tell later whether the player's row was drawn again or
    // left alone.
    const auto ownRow = Row(100)->Response;
    view->OnFunction(View::Fight);
    EXPECT_TRUE(view->isServerReqseting);
    PlayerShape me = kMe;
    me.score = 150;
    me.rank = 4;
    // The opponent now comes first in the list and the player second, with 30 points more than
    // before.
    Route(374, *Answer(View::Fought,
                       Round({{7002, "[Second]", 80, 11, {{1, 5}, {3, 5}, {2, 5}}, 70}, me}, 1, 5,
                             {1, 1, 0})));
    EXPECT_FALSE(view->isServerReqseting);
    // The marks come with the answer; the rest once the opponent change has played.
    EXPECT_EQ(Ext::GetSpriteName(T(), View::kMarks + 2), "41500070");
    Settle();
    EXPECT_FALSE(view->isPlayAnimationing);
    EXPECT_FALSE(view->newData);
    EXPECT_EQ(Ext::GetText(T(), View::kFightsLeft), "Fights left: 1");
    EXPECT_EQ(Ext::GetText(Portrait(View::kMine), 3), "Score:150");
    EXPECT_EQ(Ext::GetText(Portrait(View::kMine), 4), "Rank:4");
    // Just the opening bracket is doubled: "[Second]" shows as "[[Second]".
    EXPECT_EQ(Ext::GetText(Portrait(View::kOther), 2), "[[Second]");
    auto pop = T().GetEngineElement<PlayerPotoItem>(View::kMine)
                   ->gameObject()
                   .GetComponent<FeedbackInformationContrl>();
    ASSERT_TRUE(pop);
    EXPECT_FLOAT_EQ(pop->Duration, 1.2f);
    // Only the opponent's rows are drawn again, from the new opponent's formations.
    EXPECT_EQ(Row(100)->Response, ownRow);
    const auto second = Row(101)->Response;
    ASSERT_TRUE(second && second->get_GeneralList());
    // Row 101 is the opposing side of match 1, which is the new opponent's first formation, so its
    // ids start at 70.
    EXPECT_EQ(second->get_GeneralList()->front()->get_General_id(), 70);
    ASSERT_EQ(view->_reponse->get_PlayerAgainstDateList()->size(), 2u);
    // The stored list keeps its places: the new opponent sits at index 1, where the former one
    // was, although the answer listed him first.
    EXPECT_EQ(view->_reponse->get_PlayerAgainstDateList()->at(1)->get_User_id(), 7002);

    // The next fight compares with the score the first one stored.
    view->OnFunction(View::Fight);
    // The answer that follows lists the player first and brings no states, so the screen has to
    // cope with either order and with an unset list.
    me.score = 160;
    Route(374, *Answer(View::Fought,
                       Round({me, {7003, "Third", 70, 12, {{1, 5}, {2, 5}, {3, 5}}, 90}}, 0, 5)));
    Settle();
    EXPECT_EQ(Ext::GetText(Portrait(View::kMine), 3), "Score:160");
    EXPECT_EQ(Ext::GetText(Portrait(View::kOther), 2), "Third");
    EXPECT_EQ(Ext::GetText(T(), View::kFightsLeft), "Fights left: 0");
}

TEST_F(ContestPreliminariesTest, AFightAnswerWithoutARoundGivesTheButtonsBack) {
    Open(Round({kMe, {7001, "Rival", 90, 9, {{1, 5}, {2, 5}, {3, 5}}, 50}}, 2, 5));
    view->OnFunction(View::Fight);
    // Empties the queue, so the last check counts the second fight alone.
    Requests();
    Route(374, *Answer(View::Fought, nullptr));
    Settle();
    EXPECT_FALSE(view->isPlayAnimationing);
    EXPECT_EQ(Ext::GetText(Portrait(View::kOther), 2), "Rival");
    // A press while waiting sends nothing, so a request from this one shows that the answer
    // without a round ended the wait.
    view->OnFunction(View::Fight);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{210, View::Fought, 0}}));
}

TEST_F(ContestPreliminariesTest, ASwapExchangesTheTwoRowsFormationsAndPutsTheRowsBack) {
    auto round = Round({kMe, kRival}, 2, 5);
    // Row to cell to general id. The three rows hold different generals, so after a swap each can
    // be told from the others.
    auto maps = std::make_shared<View::Formations>();
    maps->insert_or_assign(1, std::make_shared<OrderedMap<int32_t, int32_t>>(
                                  OrderedMap<int32_t, int32_t>{{0, 1}, {1, 2}}));
    maps->insert_or_assign(
        2, std::make_shared<OrderedMap<int32_t, int32_t>>(OrderedMap<int32_t, int32_t>{{0, 3}}));
    maps->insert_or_assign(3, std::make_shared<OrderedMap<int32_t, int32_t>>(
                                  OrderedMap<int32_t, int32_t>{{0, 9}, {1, 4}}));
    round->set_GeneralMaps(maps);
    Open(round);
    // The swap is animated, so the starting position is kept to check that the row returns to it.
    const auto start = Row(100)->transform().localPosition();
    // The answer carries an index and no record, so the screen has to make the swap in the map it
    // already holds.
    auto swap = [&](int32_t index) {
        auto a = Answer(View::Swap, nullptr);
        a->set_SuccessIndex(index);
        Route(374, *a);
        Settle();
    };
    auto ids = [&](int32_t element) {
        std::vector<int32_t> out;
        for (const auto& g : *Row(element)->Response->get_GeneralList())
            out.push_back(g->get_General_id());
        return out;
    };
    swap(0);
    EXPECT_EQ(Match(100), 1) << "index 0 swaps nothing";
    // Index 1 swaps rows 1 and 2: {1, 2} and {3} become {3} and {1, 2}. Elements 100, 102 and 104
    // are the player's rows 1, 2 and 3.
    swap(1);
    EXPECT_EQ(ids(100), std::vector<int32_t>{3});
    EXPECT_EQ(ids(102), (std::vector<int32_t>{1, 2}));
    // Rows redrawn from the map: general 9 is not the player's and is left out.
    EXPECT_EQ(ids(104), std::vector<int32_t>{4});
    EXPECT_EQ(Row(100)->transform().localPosition(), start);
    // Index 2 swaps rows 2 and 3 as they stand now: row 2 held {1, 2} and gets {9, 4}, of which 4
    // is drawn.
    swap(2);
    EXPECT_EQ(ids(102), std::vector<int32_t>{4});
    EXPECT_EQ(ids(104), (std::vector<int32_t>{1, 2}));
    // The record's own map was changed: the editor works on it.
    EXPECT_EQ(view->_reponse->get_GeneralMaps()->at(3)->at(0), 1);
}

TEST_F(ContestPreliminariesTest, TheDevWorldsPreliminariesSwapAndFightUntilNoFightsAreLeft) {
    devserver::TournamentWorld world;
    world.EnterPreliminaries(devserver::LoginRoad::kCaptainRole);
    // The player holds the generals of the world's rows: swapped rows are drawn from the store.
    auto owned = std::make_shared<GeneralMgr::RecordList>();
    // These replace the six generals from SetUp and must be in the store before the swap redraws
    // the rows.
    for (const auto& [row, cells] : devserver::TournamentWorld::PreliminaryStart())
        for (const auto& [cell, id] : cells) owned->push_back(MakeGeneral(id, 100));
    GeneralMgr::Instance().Init(owned);
    RequestFactory::SendQX8_CrossServiceFightRequest(0, nullptr, 0, 0, 0, 0, 0, 0, 0);
    Serve(world);
    view = WaitFor<View>(View::SceneId, [](View& v) { return v._reponse != nullptr; });
    ASSERT_TRUE(view);
    Frames(5);
    EXPECT_EQ(Ext::GetText(T(), View::kFightsLeft), "Fights left: 5");
    EXPECT_EQ(Ext::GetText(Portrait(View::kOther), 2), "Lady Qiu");
    // Rows 1 and 2 swapped by the world's answer: the player's map follows.
    view->OnFunction(View::SwapFirst);
    Serve(world);
    Settle();
    // At the start 1001 led row 1 and 1002 led row 2, so the two have changed places.
    EXPECT_EQ(view->generalFormation->at(1)->at(0), 1002);
    EXPECT_EQ(view->generalFormation->at(2)->at(0), 1001);
    // The opponents go round: the fourth fight brings back the one the screen opened with, and the
    // fifth the one met after the first.
    const std::vector<std::string> opponents = {"Iron Wen", "Old Bai", "Ma Su", "Lady Qiu",
                                                "Iron Wen"};
    for (size_t round = 0; round < opponents.size(); ++round) {
        view->OnFunction(View::Fight);
        Serve(world);
        // The change of opponent is animated, so the new name can be read only once it has played.
        Settle();
        EXPECT_EQ(Ext::GetText(Portrait(View::kOther), 2), opponents[round]) << round;
    }
    EXPECT_EQ(Ext::GetText(T(), View::kFightsLeft), "Fights left: 0");
    // Won, lost, won, lost, won: 100 + 3 * 30 + 2 * 5.
    EXPECT_EQ(Ext::GetText(Portrait(View::kMine), 3), "Score:200");
    EXPECT_EQ(Ext::GetSpriteName(T(), View::kMarks + 1), "41500070");
    hints.clear();
    view->OnFunction(View::Fight);
    // Five fights used up the five there were, so the sixth press ends in the hint and sends
    // nothing.
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(hints, std::vector<std::string>{"No attempts left"});
    EXPECT_EQ(refusals, 0);
}

TEST_F(ContestPreliminariesTest,
       TheFormationEditorNumbersTheRowsClearsThemAndSavesThroughTheWorld) {
    auto opener = std::make_shared<KingsOpener>();
    RegisterFakeStageEditor();
    // Has to be in place before the button is pressed, since the screen gets its editor through
    // this service.
    QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(opener);
    devserver::TournamentWorld world;
    world.EnterPreliminaries(devserver::LoginRoad::kCaptainRole);
    RequestFactory::SendQX8_CrossServiceFightRequest(0, nullptr, 0, 0, 0, 0, 0, 0, 0);
    Serve(world);
    view = WaitFor<View>(View::SceneId, [](View& v) { return v._reponse != nullptr; });
    ASSERT_TRUE(view);
    // Button 32 edits row 2.
    view->OnFunction(32);
    ASSERT_EQ(opener->opened, std::vector<int32_t>{stageeditor::kPreliminariesScreen});
    auto& editor = *opener->editor;
    EXPECT_EQ(editor.selected, 2);
    auto labels = [&] {
        std::vector<std::string> out;
        for (auto& t : editor.teams) out.push_back(Ext::GetText(*t->RefData(), 1));
        return out;
    };
    const std::vector<std::string> numbered = {"Formation 1", "Formation 2", "Formation 3"};
    EXPECT_EQ(labels(), numbered);
    // The editor holds the screen's own rows: generals 1001-1003 lead them.
    ASSERT_EQ(editor.teams.size(), 3u);
    // The comparison is of pointers: editor and screen share the same cells, so an edit in one
    // shows in the other without copying.
    EXPECT_EQ(editor.teams[1]->cells, view->generalFormation->at(2));
    editor.Select(0);
    // Selecting a row leaves its generals in place, so the clearing seen below comes from
    // onOneDismiss.
    EXPECT_EQ(view->generalFormation->at(1)->at(0), 1001);
    editor.callbacks.onOneDismiss();
    EXPECT_EQ(labels(), numbered) << "numbered again from 1";
    // Cleared cells hold 0 and are not removed.
    for (const auto& [row, cells] : *view->generalFormation)
        for (const auto& [cell, id] : *cells) EXPECT_EQ(id, 0) << row << "/" << cell;
    editor.Select(0);
    // The counter passes over cells that hold 0, which is why a row with its cells still there
    // reads 0 of 5.
    EXPECT_EQ(Ext::GetText(*editor.RefData(), 4), "Generals: 0/5");
    // The save sends the cleared rows; the answer draws them from the map: nobody in them.
    OrderedMap<int32_t, TeamCells> all;
    for (auto& t : editor.teams) all.insert_or_assign(t->id, t->cells);
    editor.callbacks.onSaveEmbattles(all);
    const auto served = Serve(world);
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0], (Sent{210, View::Saved, 0}));
    Frames(3);
    // The row is drawn with an empty list and not left without a formation.
    EXPECT_TRUE(Row(100)->Response->get_GeneralList()->empty());
    EXPECT_FALSE(view->IsFormation());
    // The registry outlives the test, so the opener is taken out and the object it made is
    // destroyed at once.
    QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(nullptr);
    if (opener->object) engine::DestroyImmediate(Ref<engine::Object>(opener->object));
}

using Teams = OrderedMap<int32_t, TeamCells>;
// Teams are numbered from 1 and cells from 0. Despite the function's name the cells start at 77,
// an id that no case uses, so a cell that OneKeyFill did not clear would show up in the result.
Teams EmptyTeams(int teams, int cells) {
    Teams out;
    for (int t = 1; t <= teams; ++t) {
        auto c = std::make_shared<OrderedMap<int32_t, int32_t>>();
        for (int k = 0; k < cells; ++k) c->insert_or_assign(k, 77);  // cleared first
        out.insert_or_assign(t, c);
    }
    return out;
}
// Turns the teams into plain lists, one general id for each cell, so that a whole result can be
// compared at once; 0 is an empty cell.
std::vector<std::vector<int32_t>> Placed(const Teams& teams) {
    std::vector<std::vector<int32_t>> out;
    for (const auto& [id, cells] : teams) {
        out.emplace_back();
        for (const auto& [k, g] : *cells) out.back().push_back(g);
    }
    return out;
}

// Soldier types 1 to 5 each have a cell, type t going to cell t - 1, with the stronger general of
// a type placed in the earlier team. Whoever is left, such as those of type 9, is placed by power,
// and a team stops at five generals.
TEST(OneKeyFillTest, TypesGoToTheirCellsThenTheStrongestFillWhatIsLeft) {
    // The first case, traced: general 2 with 900 beats general 1 with 500 for cell 0 of team 1,
    // and general 1 takes cell 0 of team 2. General 3, the one of type 2, goes to cell 1 of team
    // 1. Nobody is left by then, so team 3 stays at 0.
    struct Case {
        const char* what;
        int teams, cells;
        std::vector<std::tuple<int32_t, int64_t, int8_t>> generals;  // id, power, soldier type
        // In the second case types 1 to 5 take cells 0 to 4 of team 1, and cell 5 stays 0 because
        // the team has its five. Generals 6 and 7 have no cell by type and go to team 2, 7 with 70
        // before 6 with 60.
        std::vector<std::vector<int32_t>> placed;
    } cases[] = {
        {"two of type 1 over three teams: the stronger first, the third team's cell 0 from the "
         "pool",
         3,
         2,
         {{1, 500, 1}, {2, 900, 1}, {3, 300, 2}},
         {{2, 3}, {1, 0}, {0, 0}}},
        {"a team filled to five by types gets nothing more",
         2,
         6,
         {{1, 10, 1}, {2, 20, 2}, {3, 30, 3}, {4, 40, 4}, {5, 50, 5}, {6, 60, 9}, {7, 70, 9}},
         {{1, 2, 3, 4, 5, 0}, {7, 6, 0, 0, 0, 0}}},
        {"more generals than places: the weakest stay out",
         1,
         6,
         {{1, 60, 9}, {2, 50, 9}, {3, 40, 9}, {4, 30, 9}, {5, 20, 9}, {6, 10, 9}},
         {{1, 2, 3, 4, 5, 0}}},
    };
    // The last case has six generals for one team of six cells. Five are placed by falling power
    // and the one with 10 stays out, so the limit is five and not the number of cells.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto teams = EmptyTeams(c.teams, c.cells);
        // The generals go in by id, which in the first two cases is not the order of strength, so
        // the fill has to rank them itself.
        OrderedMap<int32_t, GeneralRecord> valid;
        for (const auto& [id, power, type] : c.generals)
            valid.insert_or_assign(id, MakeGeneral(id, power, type));
        stageeditor::OneKeyFill(teams, valid);
        EXPECT_EQ(Placed(teams), c.placed);
    }
}

}  // namespace
}  // namespace qx::features::tournament::test
