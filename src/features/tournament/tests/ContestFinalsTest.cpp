/*
 * Runs the contest's finals screen against a simulated world, from the first record to its side
 * screens. OpenFinals asks for the contest, waits for the stage panels and serves the screen's
 * second question; after that Press sends a button's request and lets the world answer it. Tests
 * that look at the waiting time in between call the screen directly and serve, drop or route the
 * answer later. The requests gather in one list that a test clears before the step it wants to
 * count.
 */
#include <cmath>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "features/tournament/contest/LegendOfEmpireRanks.h"
#include "features/tournament/contest/LegendOfEmpireView3.h"
#include "features/tournament/kingsfight/BattleKingDetails.h"
#include "features/tournament/kingsfight/StageEditor.h"
#include "features/tournament/tests/FakeStageEditor.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "framework/QXServices.h"
#include "protocol/EnterPlayerInfo.h"
#include "protocol/FinalsInfo.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "requests/RequestFactory.h"
#include "testing/devserver/TournamentWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using View = LegendOfEmpireView3;
using devserver::TournamentWorld;

// Reads the element's own flag and not its parents', so an arrow under a hidden parent still
// counts as shown. A missing element counts as not shown.
bool Shown(IQXRefData& t, int32_t id) {
    auto go = t.GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

class ContestFinalsTest : public TournamentFixture {
  protected:
    TournamentWorld world;
    Ref<View> view;
    // Grows with each Serve until a test clears it, so Kinds reports on everything since the last
    // clear.
    std::vector<Sent> served;

    void SetUp() override {
        TournamentFixture::SetUp();
        uitest::TestGeneralCard::Register();
        for (int32_t id : {68098, 6907823, 6907824, 6907825, 6907826, 6907827, 6907809, 6907807,
                           3001, 100020000})
            loader->Add(id, uitest::ContentTemplate(id));
        world.EnterFinals(devserver::LoginRoad::kCaptainRole);
    }
    void Serve() {
        for (const auto& s : TournamentFixture::Serve(world)) served.push_back(s);
    }
    // The contest's stage asked for: the finals open, their panels load, and the record asked
    // for again fills the panel of the stage reached.
    void OpenFinals() {
        RequestFactory::SendQX8_CrossServiceFightRequest(View::Stage, nullptr, 0, 0, 0, 0, 0, 0, 0);
        Serve();
        // The record that came before the five panels could not fill them, so the Serve after this
        // wait is the one whose answer does.
        view = WaitFor<View>(
            View::SceneId, [](View& v) { return v.host.panels.size() == 5; }, 90);
        ASSERT_TRUE(view);
        Frames(3);
        Serve();
    }
    IQXRefData& T() { return *view->RefData(); }
    // The cast gives null when the panel of that stage is of another type.
    BattleKingBracket* Bracket(int32_t stage) {
        return dynamic_cast<BattleKingBracket*>(view->host.panels.at(stage));
    }
    void Press(int32_t code) {
        view->OnFunction(code);
        Serve();
    }
    // Keeps the order and the repeats, so two equal steps appear as two entries; requests other
    // than the contest's are left out.
    static std::vector<int32_t> Kinds(const std::vector<Sent>& sent) {
        std::vector<int32_t> out;
        for (const auto& s : sent)
            if (s.type == TournamentWorld::kContestRequest) out.push_back(s.reqType);
        return out;
    }
};

TEST_F(ContestFinalsTest, TheRecordBeforeItsPanelsIsAskedForAgainAndFillsTheStageReached) {
    OpenFinals();
    // The first record came while the panels loaded: once they stood, it was asked for again.
    EXPECT_EQ(Kinds(served), (std::vector<int32_t>{View::Stage, View::Stage}));
    EXPECT_TRUE(view->isInit);
    EXPECT_EQ(view->_scheduleProgress, TournamentWorld::kFinalsReached);
    auto* bracket = Bracket(TournamentWorld::kFinalsReached);
    ASSERT_TRUE(bracket);
    ASSERT_TRUE(bracket->items[0]->p1);
    // Contest names show without their server prefix; the captain in green.
    auto& portrait = *bracket->items[0]->RefData()->GetEngineElement<PlayerPotoItem>(1)->RefData();
    // The colour code is part of the text. The record itself keeps the prefix: in the step test a
    // name there still reads "S2.Captain".
    EXPECT_EQ(Ext::GetText(portrait, 2), "[00FF00]Captain");
    EXPECT_EQ(bracket->items[0]->Type, EBattleKingType::LegendOfEmpire);
    // Zone 1 of 2, stage 4 of 3-7: all four arrows but the previous zone.
    EXPECT_FALSE(Shown(T(), View::kPreviousZone));
    EXPECT_TRUE(Shown(T(), View::kNextZone));
    EXPECT_TRUE(Shown(T(), View::kPreviousStage));
    EXPECT_TRUE(Shown(T(), View::kNextStage));
    EXPECT_TRUE(Shown(T(), StagePanelHost::kCountdown));
    auto layout = T().GetEngineElement<QXUIEventTrigger>(View::kLayout);
    ASSERT_TRUE(layout);
    // The button is open in the player's own zone; the step test sees it greyed in another.
    EXPECT_EQ(layout->State(), QXUITriggerState::Normal);
}

// The finals put the time left right after text 6137; the kings' fight puts a blank between.
TEST_F(ContestFinalsTest, TheCountdownFollowsItsLabelWithoutABlank) {
    OpenFinals();
    const std::string left = ConstDict::Instance().Get(StagePanelHost::kLeftText);
    // Frames in one second, rounded because the float division may land just under the whole
    // number and a plain cast would then lose a frame. A frame of 0.02 seconds would give 50.
    const int perSecond = static_cast<int>(std::lround(1.f / scenetest::kFrame));
    Frames(perSecond);
    // The text runs one second ahead of the field: a residueTime of 99 goes with the text for 100
    // seconds.
    const int32_t shown = view->host.residueTime + 1;
    // The two bounds show that the countdown has moved on from its start and has not run out.
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, TournamentWorld::kFinalsCountdown);
    EXPECT_EQ(Ext::GetText(T(), StagePanelHost::kCountdown),
              left + Utils::GetTimeHHMMSS(shown, false, 1, false));
}

TEST_F(ContestFinalsTest, AStepWaitsForItsAnswerAndAnotherZoneHidesTheOwnCountdown) {
    OpenFinals();
    served.clear();
    // Two quick presses: the second waits for the first's answer.
    view->OnFunction(View::kNextZone);
    view->OnFunction(View::kNextZone);
    // The flag isServerCallBack is false while an answer is awaited and true once it has come; the
    // panels are hidden for the same time.
    EXPECT_FALSE(view->isServerCallBack);
    EXPECT_FALSE(Shown(T(), StagePanelHost::kPanels));
    Serve();
    // Two presses, yet one Step request went out and the zone moved by one.
    EXPECT_EQ(Kinds(served), std::vector<int32_t>{View::Step});
    EXPECT_TRUE(view->isServerCallBack);
    EXPECT_EQ(view->_opertaionWarZone, 2);
    EXPECT_TRUE(Shown(T(), StagePanelHost::kPanels));
    EXPECT_TRUE(Shown(T(), View::kPreviousZone));
    // Zone 2 is the last of two, so the zone arrows have changed sides.
    EXPECT_FALSE(Shown(T(), View::kNextZone));
    // Another zone: no own countdown, the formation button greyed though the layout is open.
    EXPECT_FALSE(Shown(T(), StagePanelHost::kCountdown));
    EXPECT_FALSE(Shown(T(), StagePanelHost::kCountdownNotice));
    EXPECT_EQ(T().GetEngineElement<QXUIEventTrigger>(View::kLayout)->State(),
              QXUITriggerState::ShowButDisable);
    auto* bracket = Bracket(TournamentWorld::kFinalsReached);
    // The prefix shows that the bracket was refilled with the other zone's data although the stage
    // stayed the same.
    EXPECT_EQ(bracket->items[0]->p1->get_UserName().value_or(""), "S2.Captain");

    // Back to the player's own place; then the stage before, decided.
    served.clear();
    Press(View::kPreviousZone);
    EXPECT_TRUE(Shown(T(), StagePanelHost::kCountdown));
    Press(View::kPreviousStage);
    // One step back from stage 4 is stage 3, the first, so the arrow to an earlier stage goes
    // away.
    EXPECT_EQ(view->_opertaionProgress, TournamentWorld::kFinalsFirst);
    EXPECT_FALSE(Shown(T(), View::kPreviousStage));
    EXPECT_EQ(Ext::GetText(T(), StagePanelHost::kNotice), "This stage is over.");
    EXPECT_EQ(Kinds(served), (std::vector<int32_t>{View::Step, View::Step}));
}

TEST_F(ContestFinalsTest, ALostStepAnswerGivesTheArrowsBackAfterTheWait) {
    OpenFinals();
    view->OnFunction(View::kNextStage);
    feed::DropRequests();  // the answer never comes
    EXPECT_FALSE(view->isServerCallBack);
    const int wait = ConstDict::Instance().GetI32(View::kAnswerWaitKey, View::kAnswerWaitDefault);
    // Seconds turned into frames, with five more as a margin: a wait of 5 seconds at 0.02 a frame
    // would run about 255 frames.
    Frames(static_cast<int>(static_cast<float>(wait) / scenetest::kFrame) + 5);
    EXPECT_TRUE(view->isServerCallBack);
    EXPECT_TRUE(Shown(T(), StagePanelHost::kPanels));
    // An answer without its record ends the wait too.
    view->OnFunction(View::kNextStage);
    feed::DropRequests();
    msg::QX8_CrossServiceFightResponse bare(View::Step);
    Route(TournamentWorld::kContestResponse, bare);
    // No time has passed since the press, so it is the answer that ended the wait and not the
    // timer.
    EXPECT_TRUE(view->isServerCallBack);
}

TEST_F(ContestFinalsTest, AMatchOpensItsDetailsWithTheFightAndSupportReachesThePanel) {
    OpenFinals();
    served.clear();
    auto cell = Bracket(TournamentWorld::kFinalsReached)->items[1];
    cell->OnFunction();
    Serve();
    ASSERT_EQ(Kinds(served), std::vector<int32_t>{View::Details});
    // The fight's id is kFightIdBase plus the match's Against_id, so a match here proves that the
    // answer belongs to the cell pressed.
    EXPECT_EQ(view->_reponse->get_FightId(),
              TournamentWorld::kFightIdBase + cell->p1->get_Against_id());
    // Both sides of the match must have loaded before one of them can be pressed.
    auto details = WaitFor<BattleKingVsDetailView>(
        BattleKingVsDetailView::SceneId,
        [](BattleKingVsDetailView& v) { return v.vsItems.size() == 2; });
    ASSERT_TRUE(details);
    served.clear();
    details->vsItems[0]->OnFunction();
    Serve();
    EXPECT_EQ(Kinds(served), std::vector<int32_t>{View::Support});
    // The support reaches the record that the bracket holds: the side pressed reads 2, the other
    // stays at 0.
    EXPECT_EQ(cell->p1->get_IsBet(), 2);
    EXPECT_EQ(details->vsItems[1]->Response->get_IsBet(), 0);
    // The report button asks for the fight the details came with, which the world plays.
    refusals = 0;
    details->OnFunction(BattleKingVsDetailView::kPickCode);
    // The base version is used for its wrappers, from which the fight and match ids can be read.
    auto sent = FeatureScreenFixture::Serve(world, devserver::LoginRoad::kCaptainRole);
    ASSERT_EQ(sent.size(), 1u);
    auto r = std::dynamic_pointer_cast<msg::QX8_CrossServiceFightRequest>(sent[0]->request);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_ReqType(), View::Report);
    EXPECT_EQ(r->get_Fight_id(), view->_reponse->get_FightId());
    EXPECT_EQ(r->get_Against_id(), cell->p1->get_Against_id());
    EXPECT_EQ(refusals, 0);
    // The world notes the fight it played, so the id was not merely sent but also accepted.
    EXPECT_EQ(world.ContestReplays(devserver::LoginRoad::kCaptainRole),
              std::vector<int64_t>{view->_reponse->get_FightId()});

    // The awards and notes open their screen.
    served.clear();
    Press(View::Awards);
    EXPECT_EQ(Kinds(served), std::vector<int32_t>{View::AwardsAndNotes});
    EXPECT_TRUE(WaitFor<BattleKingDetailView>(BattleKingDetailView::SceneId,
                                              [](BattleKingDetailView&) { return true; }));
}

TEST_F(ContestFinalsTest, TheFinalsFormationsLockTheStagesPlayedAndSaveForTheStageReached) {
    auto opener = std::make_shared<KingsOpener>();
    RegisterFakeStageEditor();
    // Has to be registered before the Formation button is pressed, because the screen reaches its
    // editor through this service.
    QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(opener);
    OpenFinals();
    Press(View::Formation);
    ASSERT_EQ(opener->opened, std::vector<int32_t>{stageeditor::kScreen});
    auto& editor = *opener->editor;
    EXPECT_EQ(editor.selected, TournamentWorld::kFinalsReached);
    // Teams 3-6 labelled by text map 10003; the stage played (3) marked and locked.
    ASSERT_EQ(editor.teams.size(), 4u);
    const std::vector<std::string> names = {"Last 16", "Quarter-finals", "Semi-finals", "Final"};
    // Team k stands for stage k + 3, so k == 0 is stage 3, already played, and k == 1 is stage 4,
    // the one reached.
    for (size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ(Ext::GetText(*editor.teams[k]->RefData(), 1), names[k]);
        EXPECT_EQ(Shown(*editor.teams[k]->RefData(), 5), k == 0) << names[k];
    }
    // Select takes the position in teams and not the stage number.
    editor.Select(0);
    EXPECT_TRUE(editor.locked);
    editor.Select(1);
    EXPECT_FALSE(editor.locked);
    // The save goes out as 15 for the stage reached; the world keeps the stages not begun.
    editor.teams[0]->cells->insert_or_assign(0, 1001);
    // One general goes into the locked stage 3 and one into stage 4, so a single save shows both
    // outcomes: 1001 is dropped and 1002 kept.
    editor.teams[1]->cells->insert_or_assign(2, 1002);
    OrderedMap<int32_t, TeamCells> all;
    // The map takes over the editor's cells by pointer, so the edits above are in it.
    for (auto& t : editor.teams) all.insert_or_assign(t->id, t->cells);
    served.clear();
    editor.callbacks.onSaveEmbattles(all);
    Serve();
    EXPECT_EQ(Kinds(served), std::vector<int32_t>{View::FormationsSaved});
    const auto kept = world.FinalsFormations(devserver::LoginRoad::kCaptainRole);
    EXPECT_FALSE(kept.contains(3));
    EXPECT_EQ(kept.at(4).at(2), 1002);
    EXPECT_EQ(view->_generalFormation.at(4)->at(2), 1002);
    // The registry is shared between tests, so the opener is taken out again, and its object is
    // destroyed at once instead of being left to the next test.
    QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(nullptr);
    if (opener->object) engine::DestroyImmediate(Ref<engine::Object>(opener->object));
}

TEST_F(ContestFinalsTest, TheRankingOpensTheFinalsRankingWithItsTitle) {
    // SetUp does not add this screen's template, so it has to go in before the button asks for it.
    loader->Add(LegendOfEmpireRankView::kFinalsScreen,
                uitest::ContentTemplate(LegendOfEmpireRankView::kFinalsScreen));
    OpenFinals();
    served.clear();
    Press(View::Ranking);
    EXPECT_EQ(Kinds(served), std::vector<int32_t>{View::RankingList});
    // The wait ends when the war zone's rows are in, not when the screen opens.
    auto rank = WaitFor<LegendOfEmpireRankView>(
        LegendOfEmpireRankView::kFinalsScreen,
        [](LegendOfEmpireRankView& v) { return !v._warZoneRanking.empty(); });
    ASSERT_TRUE(rank);
    // It opens on the war zone's rows and keeps the finals' title.
    EXPECT_EQ(rank->title, "Finals ranking");
    EXPECT_TRUE(rank->isInitWarRank);
    EXPECT_EQ(rank->_localServerRanking.size(), 3u);
}

}  // namespace
}  // namespace qx::features::tournament::test
