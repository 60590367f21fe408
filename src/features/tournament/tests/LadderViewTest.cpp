/*
 * Opens the ladder screen in a scene stack and checks its widgets, the requests it sends and the
 * formations it changes. Requests wait until Serve hands them to a simulated world, whose answers
 * update the screen; Route delivers a hand-built answer instead, without the world. Each check on
 * Serve therefore sees just what was sent since the previous call. View::CurrentPage, EmbattleMgr
 * and the registered panel opener outlive a single screen, so SetUp puts them in a known state
 * before a test opens anything.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "features/tournament/ladder/LegendOfEmpireGradingView.h"
#include "features/tournament/rankings/RankingView.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "framework/QXServices.h"
#include "protocol/PlayerLadderInfo.h"
#include "protocol/QX8_CrossServiceLadderResponse.h"
#include "requests/RequestFactory.h"
#include "state/embattle/EmbattleMgr.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXEmptyItem.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using View = LegendOfEmpireGradingView;
using devserver::LoginRoad;
using devserver::TournamentWorld;
// kLadder picks the ladder's requests out of the sent traffic; kAnswer is the type under which
// hand-built answers are routed to the screen.
constexpr int16_t kLadder = TournamentWorld::kLadderRequest;
constexpr int16_t kAnswer = TournamentWorld::kLadderResponse;

// False for a missing element as well as for an inactive one, so a negative check does not prove
// that the element exists.
bool Shown(IQXRefData& t, int32_t id) {
    auto go = t.GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

// Takes the formation panel's place and records each setup instead of showing a panel. The tests
// then call the recorded onSend and onBack themselves, as the player's confirm and leave.
class FakeOpener : public IFormationPanelOpener {
  public:
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

// Keys are positions from 0 and values are general ids: {101, 102, 0} becomes 0:101, 1:102, 2:0. A
// zero stays in the map as an unfilled position, and an empty list gives an empty map, not a null
// one.
EmbattleSite Page(std::vector<int32_t> generals) {
    auto site = std::make_shared<OrderedMap<int32_t, int32_t>>();
    for (int32_t k = 0; k < static_cast<int32_t>(generals.size()); ++k)
        site->insert_or_assign(k, generals[k]);
    return site;
}
// The reverse of Page, dropping the positions but keeping zeros. A null site and an empty page
// both give an empty list.
std::vector<int32_t> Generals(const EmbattleSite& site) {
    std::vector<int32_t> out;
    if (site)
        for (const auto& [k, g] : *site) out.push_back(g);
    return out;
}

class LadderViewTest : public TournamentFixture {
  protected:
    TournamentWorld world;
    Ref<View> view;
    // Shared with the service registry, so what the screen passes to the registered opener can be
    // read here.
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();

    void SetUp() override {
        TournamentFixture::SetUp();
        QXServices::Instance().Regist<IFormationPanelOpener>(opener);
        // The formations sit in a singleton and would carry over from an earlier test.
        EmbattleMgr::Instance().Clear(false);
        // -1 stands for no ladder chosen. The value is static, so a new view alone would not reset
        // it.
        View::CurrentPage = -1;
    }
    void TearDown() override {
        EmbattleMgr::Instance().Clear(false);
        TournamentFixture::TearDown();
    }
    // Needs an opened view, and follows `view` when a test opens a second one.
    IQXRefData& T() { return *view->RefData(); }
    // The ladder requests served, as they left.
    std::vector<Sent> Serve() {
        // The base Serve answers requests of every type; those of other types are left out of the
        // result only, so unrelated traffic cannot upset the exact comparisons.
        std::vector<Sent> out;
        for (const auto& s : TournamentFixture::Serve(world))
            if (s.type == kLadder) out.push_back(s);
        return out;
    }
    // Opens the screen as its goto does: the ladder asked for without one, which answers the
    // list; the first ladder, its layers and the captain's layer follow.
    void OpenLadder() {
        view = Open<View>(View::SceneId);
        ASSERT_TRUE(view);
        // The last argument is the ladder, and -1 names none.
        RequestFactory::SendQX8_CrossServiceLadderRequest(0, 0, 0, 0, std::string(), 0, -1);
        const auto sent = Serve();
        // One call returns all three: answering a request makes the screen send the next, which is
        // served in the same call.
        ASSERT_EQ(sent, (std::vector<Sent>{{kLadder, 0, 0}, {kLadder, 0, 0}, {kLadder, 10, 0}}));
        Frames(3);
    }
    // Waits one frame longer than the trigger's lock, so that a press just before this one cannot
    // block it.
    void Press(int32_t code) {
        Frames(QXUIEventTrigger::kLockFrames + 1);
        view->OnFunction(code);
    }
    // The view's list may hold null or inactive items, so its size is not the number of seats on
    // display.
    std::vector<Ref<LegendOfEmpireGradingCardItem>> Cards() {
        std::vector<Ref<LegendOfEmpireGradingCardItem>> out;
        for (auto& c : view->legendOfEmpireGradingCardItems)
            if (c && c->gameObject().activeSelf()) out.push_back(c);
        return out;
    }
    // Gives an empty Ref when no visible seat has the id, which lets a test check that a layer has
    // been left.
    Ref<LegendOfEmpireGradingCardItem> Card(int32_t rankingId) {
        for (auto& c : Cards())
            if (c->Resp && c->Resp->get_Ranking_id() == rankingId) return c;
        return {};
    }
    // Builds the list answer by hand, so a test can vary the number of names and the ladder chosen
    // independently of what the world holds.
    static msg::QX8_CrossServiceLadderResponse List(std::vector<std::string> names, int8_t type) {
        msg::QX8_CrossServiceLadderResponse a(View::LadderList);
        a.set_LadderType(type);
        a.set_LadderList(std::make_shared<std::vector<std::string>>(std::move(names)));
        return a;
    }
};

// Each case opens a fresh screen and routes one list to it. A single name hides the bar, so no tab
// counts. From two names on there are max(names, 4) tabs, the surplus blank: 2 names give 4 tabs
// with 2 blank, 5 names give 5 with none.
TEST_F(LadderViewTest, TheLadderListBecomesTabsPaddedToFourAndChoosesTheLadderShown) {
    struct Case {
        int names;
        int8_t shown;
        bool bar;
        int tabs, blank;
    } cases[] = {
        {1, 0, false, 0, 0},
        {2, 1, true, 4, 2},
        {3, 0, true, 4, 1},
        {5, 3, true, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        View::CurrentPage = -1;
        view = Open<View>(View::SceneId);
        ASSERT_TRUE(view);
        // Discards anything queued while opening, so the check on Requests below sees only what
        // the list answer caused.
        feed::DropRequests();
        EXPECT_FALSE(Shown(T(), View::kBanner)) << "no ladder chosen: no empty banner frame";
        std::vector<std::string> names;
        for (int k = 0; k < c.names; ++k) names.push_back("Ladder " + std::to_string(k + 1));
        Route(kAnswer, List(names, c.shown));
        EXPECT_EQ(Shown(T(), View::kTabBar), c.bar);
        // Ladders 0 to 2 have a banner of their own; the fourth none.
        EXPECT_EQ(Shown(T(), View::kBanner), c.shown <= 2);
        int tabs = 0, blank = 0;
        for (auto& tab : view->pageBtns) {
            if (!tab || !tab->gameObject().activeSelf()) continue;
            ++tabs;
            auto collider = tab->gameObject().GetComponent<widgets::BoxCollider>();
            // A blank tab is known by its disabled collider, which keeps it from being tapped; a
            // tab without a collider counts as a named one.
            const bool off = collider && !collider->enabled();
            blank += off;
            auto tt = tab->RefData();
            // Each tab shows the frame of its place (first, middle, last) and the face of a
            // named or a blank tab at that place.
            const int32_t last = static_cast<int32_t>(std::max<size_t>(names.size(), 4)) - 1;
            // Place is 0 for the first tab, 2 for the last and 1 for those between. With 5 names
            // `last` is 4, so tabs 1 to 3 are middle ones; with 2 names it is 3, so the last tab
            // is blank.
            const int32_t place = tab->Index == 0 ? 0 : tab->Index == last ? 2 : 1;
            EXPECT_TRUE(Shown(*tt, 20 + place)) << tab->Index;
            // Frames start at id 20, named faces at 10 and blank faces at 30: a blank last tab
            // shows 22 and 32 and hides 12.
            EXPECT_TRUE(Shown(*tt, (off ? 30 : 10) + place)) << tab->Index;
            EXPECT_FALSE(Shown(*tt, (off ? 10 : 30) + place)) << tab->Index;
            EXPECT_EQ(Ext::GetText(*tt, 2).empty(), off);
        }
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_EQ(blank, c.blank);
        // The ladder shown is chosen; its layers are asked for once.
        EXPECT_EQ(View::CurrentPage, c.shown);
        // Nothing is served here, so the request for a layer's seats, which follows the layers'
        // answer, is not yet in the list.
        EXPECT_EQ(Requests(), (std::vector<Sent>{{kLadder, View::Layers, 0}}));
        if (c.bar) {
            EXPECT_EQ(view->GetPageTitle(), names[c.shown]);
        }
        Stack().ClearAll();
        Frames(3);
        // Closing the screen must itself forget the ladder; the next case's own reset would hide a
        // failure to do so.
        EXPECT_EQ(View::CurrentPage, -1);
    }
}

TEST_F(LadderViewTest, TheLadderOpensOnTheCaptainsLayerWithItsSeatsAndOwnSummary) {
    OpenLadder();
    EXPECT_EQ(View::CurrentPage, 0);
    EXPECT_EQ(view->legendOfEmpireGradingMenuItems.size(),
              static_cast<size_t>(TournamentWorld::kLadderLayers));
    ASSERT_TRUE(view->currentMenu);
    EXPECT_EQ(view->currentMenu->Resp->Id, TournamentWorld::kCaptainLayer);
    auto& dict = ConstDict::Instance();
    // The expected text is built from the dictionary entry, so the check holds the layer number
    // and the choice of entry, not the wording.
    EXPECT_EQ(Ext::GetText(*view->currentMenu->RefData(), 1), Format(dict.Get(6188), 3));
    EXPECT_EQ(Ext::GetText(T(), View::kOwnLayer), Format(dict.Get(6188), 3));
    EXPECT_EQ(Ext::GetText(T(), View::kChallenges),
              Format(dict.Get(6189), TournamentWorld::kLadderChallenges));
    // The own output: gold of the third layer, and the time it has produced, counting up.
    EXPECT_EQ(Ext::GetText(T(), 90), "300/" + dict.Get(6190));
    EXPECT_TRUE(view->IsInvoking(View::kTick));
    EXPECT_TRUE(view->IsInvoking(View::kTick1));
    // Four seats: the captain's tagged as the player's own, the empty one marked empty.
    auto cards = Cards();
    ASSERT_EQ(cards.size(), 4u);
    auto mine = Card(9);
    ASSERT_TRUE(mine);
    auto& m = *mine->RefData();
    EXPECT_TRUE(Shown(m, LegendOfEmpireGradingCardItem::kTag));
    EXPECT_EQ(Ext::GetText(m, LegendOfEmpireGradingCardItem::kName), "S1\nCaptain");
    EXPECT_EQ(Ext::GetText(m, LegendOfEmpireGradingCardItem::kPower),
              dict.Get(6129) + Utils::GetValString(60000, 99999));
    auto empty = Card(12);
    ASSERT_TRUE(empty);
    auto& e = *empty->RefData();
    EXPECT_TRUE(Shown(e, LegendOfEmpireGradingCardItem::kEmpty));
    EXPECT_FALSE(Shown(e, LegendOfEmpireGradingCardItem::kHeld));
    EXPECT_TRUE(Shown(e, LegendOfEmpireGradingCardItem::kNoPortrait));
    EXPECT_EQ(Ext::GetText(e, LegendOfEmpireGradingCardItem::kName),
              "[00FF00]" + dict.Get(22740) + "[-]");
    EXPECT_FALSE(Shown(e, LegendOfEmpireGradingCardItem::kTag));
    // Seat 10 belongs to another player: the tag must be absent there as well as on the empty
    // seat.
    EXPECT_FALSE(Shown(*Card(10)->RefData(), LegendOfEmpireGradingCardItem::kTag));
}

TEST_F(LadderViewTest, ASeatsOutputCellsAreSmallTapAreasBesideItsChallengeButton) {
    OpenLadder();
    Frames(5);
    auto cards = Cards();
    ASSERT_EQ(cards.size(), 4u);
    for (const auto& card : cards) {
        ASSERT_TRUE(card && card->Resp);
        SCOPED_TRACE(card->Resp->get_Ranking_id());
        EXPECT_EQ(card->gameObject().name(),
                  "LadderSeat" + std::to_string(card->Resp->get_Ranking_id()));
        // Without this, a seat with no cells would pass, as the loop below would have nothing to
        // check.
        ASSERT_FALSE(card->cells.empty());
        for (const auto& cell : card->cells) {
            ASSERT_TRUE(cell);
            // The whole cell is scaled, its tap area with it: a full-size area covered the
            // challenge button above the row.
            EXPECT_FLOAT_EQ(cell->transform().localScale().x,
                            LegendOfEmpireGradingCardItem::kCellScale);
        }
    }
}

TEST_F(LadderViewTest, LayersAndLaddersChosenAskOnceAndOnlyTheShownLaddersLayersCount) {
    OpenLadder();
    // A layer of the menu: its seats.
    view->legendOfEmpireGradingMenuItems[0]->OnSelectButton();
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::ChooseLayer, 0}}));
    // Layer ids count from 1 and the menu list from 0, so item 0 is layer 1.
    EXPECT_EQ(view->currentMenu->Resp->Id, 1);
    // Seat 9 is on the captain's layer, so its absence shows that the cards were replaced with
    // layer 1's.
    EXPECT_FALSE(Card(9));
    // Chosen again in code, the chosen layer asks again.
    view->legendOfEmpireGradingMenuItems[0]->OnSelectButton();
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::ChooseLayer, 0}}));
    // Layers of another ladder than the one shown change nothing.
    msg::QX8_CrossServiceLadderResponse other(View::Layers);
    // Ladder 1 while ladder 0 is shown. Had this answer been applied, the number of layer buttons
    // would follow its 2 layers.
    other.set_LadderType(1);
    other.set_TatolLayerNum(2);
    Route(kAnswer, other);
    EXPECT_EQ(view->layerButtons.size(), static_cast<size_t>(TournamentWorld::kLadderLayers));
    // The second ladder, where the captain holds nothing: its first layer.
    ASSERT_GE(view->pageBtns.size(), 2u);
    view->pageBtns[1]->OnToggleClick();
    EXPECT_EQ(Serve(),
              (std::vector<Sent>{{kLadder, View::Layers, 0}, {kLadder, View::ChooseLayer, 0}}));
    EXPECT_EQ(View::CurrentPage, 1);
    EXPECT_EQ(view->currentMenu->Resp->Id, 1);
    // The "my layer" button on a ladder without one: layer 1 again.
    Press(106);
    // A single ChooseLayer request and no Layers: the button stays on the ladder shown and does
    // not return to the one where the captain has a seat.
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::ChooseLayer, 0}}));
    EXPECT_EQ(view->currentMenu->Resp->Id, 1);
}

TEST_F(LadderViewTest, TheOverviewMarksFullLayersAndItsChoiceSelectsTheLayer) {
    OpenLadder();
    Press(100);
    // The panel loads over several frames, so the press alone does not make it available; the wait
    // gives up at the limit of 30.
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return bool(view->legendOfEmpireGradingPanel); }, 30,
                                         scenetest::kFrame));
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::Overview, 0}}));
    // This reference is used again after the panel closes: the panel is hidden and kept, and the
    // second press shows the same object.
    auto& panel = *view->legendOfEmpireGradingPanel;
    EXPECT_TRUE(panel.gameObject().activeSelf());
    ASSERT_EQ(panel.legendOfEmpireGradingMenuItems.size(),
              static_cast<size_t>(TournamentWorld::kLadderLayers));
    // Only the first layer has all its seats taken: its label turns red.
    for (auto& item : panel.legendOfEmpireGradingMenuItems) {
        SCOPED_TRACE(item->Resp->Id);
        EXPECT_EQ(item->Resp->IsFull, item->Resp->Id == 1);
        auto label = item->RefData()->GetEngineElement<widgets::Label>(1, false);
        ASSERT_TRUE(label);
        // Compared in both directions, so a red label on a layer with free seats fails too.
        EXPECT_EQ(label->color() == (engine::Color{1, 0, 0, 1}), item->Resp->Id == 1);
    }
    // A layer chosen there is chosen on the screen, which asks for its seats; the panel closes.
    panel.legendOfEmpireGradingMenuItems[4]->OnSelectButton();
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::ChooseLayer, 0}}));
    EXPECT_EQ(view->currentMenu->Resp->Id, 5);
    Frames(30);
    EXPECT_FALSE(panel.gameObject().activeSelf());
    // The kept panel is asked again on the next press.
    Press(100);
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::Overview, 0}}));
    EXPECT_TRUE(panel.gameObject().activeSelf());
}

// Both cases run against one world, so the captain's move to seat 12 in the first carries into the
// second. A page holding only zeros counts as empty and takes the attack's 101, 102, 0; a single
// general, 501, is enough to keep the page as it was.
TEST_F(LadderViewTest, AChallengeSavesTheAttackAsThisLaddersDefenceOnlyWhenItsPageIsEmpty) {
    // The empty seat of the captain's layer each time: the first win leaves seat 9 empty.
    struct Case {
        const char* name;
        std::vector<int32_t> defence0;
        bool saved;
        int32_t seat;
    } cases[] = {
        {"empty defence page", {0, 0, 0}, true, 12},
        {"defence page holds a general", {0, 501, 0}, false, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& mgr = EmbattleMgr::Instance();
        mgr.Clear(false);
        mgr.UpdateEmbattleTemp(EmbattleType::LadderAttack, Page({101, 102, 0}), Page({201}),
                               Page({301}), Page({401}));
        mgr.UpdateEmbattleTemp(EmbattleType::LadderDefense, Page(c.defence0), Page({0, 202}),
                               Page({302}), Page({402}));
        // The opener outlives each screen; without this the second case would find two setups.
        opener->opened.clear();
        OpenLadder();
        auto seat = Card(c.seat);
        ASSERT_TRUE(seat);
        seat->OnFunction(100);
        ASSERT_EQ(opener->opened.size(), 1u);
        const auto& setup = opener->opened.front();
        EXPECT_EQ(setup.screenId, FormationPanelSetup::GeneralsScreenId);
        EXPECT_EQ(setup.embattleType, EmbattleType::LadderAttack);
        EXPECT_EQ(setup.embattlePageIndex, 0);
        EXPECT_EQ(setup.generalType, 0);
        // The generals defending the other ladders may not attack here.
        EXPECT_EQ(setup.forbiddenGeneralIds, (std::vector<int32_t>{202, 302, 402}));
        ASSERT_TRUE(setup.onSend);
        setup.onSend();
        EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::Challenge, 0}}));
        EXPECT_EQ(Generals(mgr.GetSite(EmbattleType::LadderDefense, 0)),
                  c.saved ? (std::vector<int32_t>{101, 102, 0}) : c.defence0);
        // The other ladders' defences stay as they were.
        EXPECT_EQ(Generals(mgr.GetSite(EmbattleType::LadderDefense, 1)),
                  (std::vector<int32_t>{0, 202}));
        EXPECT_EQ(Generals(mgr.GetSite(EmbattleType::LadderDefense, 3)),
                  (std::vector<int32_t>{402}));
        // The empty seat is won: the captain moves there, tagged; the summary follows.
        const auto record = world.Ladder(LoginRoad::kCaptainRole);
        ASSERT_FALSE(record.challenges.empty());
        EXPECT_EQ(record.challenges.back(), (std::pair<int32_t, int32_t>{c.seat, 0}));
        EXPECT_EQ(record.rankingId, c.seat);
        auto mine = Card(c.seat);
        ASSERT_TRUE(mine);
        EXPECT_TRUE(mine->Mine());
        EXPECT_TRUE(Shown(*mine->RefData(), LegendOfEmpireGradingCardItem::kTag));
        EXPECT_EQ(Ext::GetText(T(), View::kChallenges),
                  Format(ConstDict::Instance().Get(6189), record.challengesLeft));
        Stack().ClearAll();
        Frames(3);
    }
}

TEST_F(LadderViewTest, TheDefenceIsSavedOnConfirmAndALeftEditIsUndone) {
    auto& mgr = EmbattleMgr::Instance();
    mgr.UpdateEmbattleTemp(EmbattleType::LadderDefense, Page({7, 8}), Page({9}), Page({}),
                           Page({}));
    OpenLadder();
    Press(104);
    ASSERT_EQ(opener->opened.size(), 1u);
    // A copy, as its callbacks are called several times below, after further changes to the
    // formations.
    const auto setup = opener->opened.front();
    EXPECT_EQ(setup.embattleType, EmbattleType::LadderDefense);
    // Page 1 alone adds a general; the two empty pages add nothing, and 7 and 8 defend this ladder
    // itself.
    EXPECT_EQ(setup.forbiddenGeneralIds, (std::vector<int32_t>{9}));
    // An edit left without confirming goes back to the held formation.
    mgr.UpdateEmbattleTemp(EmbattleType::LadderDefense, Page({1, 2}), Page({3}), Page({}),
                           Page({}));
    ASSERT_TRUE(setup.onBack);
    // The first argument tells whether the edit was confirmed. False restores all pages touched,
    // so both page 0 and page 1 are checked.
    setup.onBack(false, true);
    EXPECT_EQ(Generals(mgr.GetSite(EmbattleType::LadderDefense, 0)), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(Generals(mgr.GetSite(EmbattleType::LadderDefense, 1)), (std::vector<int32_t>{9}));
    // A confirmed one is sent and kept.
    mgr.UpdateEmbattleTemp(EmbattleType::LadderDefense, Page({1, 2}), Page({3}), Page({}),
                           Page({}));
    setup.onSend();
    setup.onBack(true, true);
    // Covers everything since the screen opened: one request means that the undone edit sent
    // nothing.
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::Defence, 0}}));
    EXPECT_EQ(world.Ladder(LoginRoad::kCaptainRole).defencesSaved, 1);
    EXPECT_EQ(Generals(mgr.GetSite(EmbattleType::LadderDefense, 0)), (std::vector<int32_t>{1, 2}));
}

TEST_F(LadderViewTest, TheCountdownCountsToOneAndStopsAndAnUnsetOneIsEmpty) {
    OpenLadder();
    view->SetCountDownTime(3);
    Frames(1);
    std::vector<std::string> shown;
    for (int k = 0; k < 5; ++k) {
        shown.push_back(Ext::GetText(T(), View::kCountdown));
        // Just over one second of frames, so a tick falls between two samples; a frame of 0.1 s
        // would give 11.
        Frames(static_cast<int>(1.f / scenetest::kFrame) + 1);
    }
    EXPECT_EQ(shown[0], Utils::GetTimeHHMMSS(3, true, 1, false));
    EXPECT_EQ(shown[1], Utils::GetTimeHHMMSS(2, true, 1, false));
    EXPECT_EQ(shown[2], Utils::GetTimeHHMMSS(1, true, 1, false));
    // Two samples after 1 first appears it is still shown: the count ends at 1 and does not go on
    // to 0.
    EXPECT_EQ(shown[4], Utils::GetTimeHHMMSS(1, true, 1, false));
    EXPECT_FALSE(view->IsInvoking(View::kTick1));
    view->SetCountDownTime(-1);
    EXPECT_EQ(Ext::GetText(T(), View::kCountdown), "");
}

TEST_F(LadderViewTest, TheShopButtonRunsTheServersGotoAndAMalformedOneOpensNothing) {
    OpenLadder();
    Press(101);
    Frames(10);
    EXPECT_TRUE(SceneMgr::Instance().Contain(RankingView::SceneId));
    // Closes the ranking screen as well, so that the last check cannot find the one opened by the
    // first press.
    Stack().ClearAll();
    Frames(3);
    // Opened without OpenLadder, so no answer of the world supplies a goto; the routed one is all
    // the button has.
    view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    msg::QX8_CrossServiceLadderResponse bad(View::Ranking);
    // The JSON breaks off before the value of sid, so it cannot be parsed.
    bad.set_ShopCmdGoTo(std::string("{\"Items\":[{\"sid\":"));
    Route(kAnswer, bad);
    Press(101);
    Frames(10);
    EXPECT_FALSE(SceneMgr::Instance().Contain(RankingView::SceneId));
}

// Sends requests straight to the world with no screen open, so the refusals come from the world's
// own rules and not from a button that stays hidden.
TEST_F(LadderViewTest, TheWorldRefusesSeatsLayersAndLaddersItDoesNotHave) {
    struct Case {
        int8_t op;
        int32_t layer, rankingId, userId;
        int8_t ladder;
    } cases[] = {
        {View::ChooseLayer, 6, 0, 0, 0},                 // no sixth layer
        {View::Challenge, 0, 9, LoginRoad::kUserId, 0},  // the captain's own seat
        {View::Challenge, 0, 10, 1, 0},                  // not that seat's holder
        {View::Layers, 0, 0, 0, 2},                      // no third ladder
        {View::Replay, 0, 0, 0, 0},                      // no such fight
        {View::ClaimAward, 0, 0, 0, 1},                  // nothing to collect there
    };
    for (const auto& c : cases) {
        // int8_t is a character type and would be printed as one in the trace.
        SCOPED_TRACE(static_cast<int>(c.op));
        // Reset for each case, so that every request must be refused exactly once by itself.
        refusals = 0;
        RequestFactory::SendQX8_CrossServiceLadderRequest(c.op, c.layer, c.rankingId, c.userId,
                                                          std::string(), 0, c.ladder);
        Serve();
        EXPECT_EQ(refusals, 1);
    }
    // Neither of the two refused challenges may leave a record.
    EXPECT_TRUE(world.Ladder(LoginRoad::kCaptainRole).challenges.empty());
}

}  // namespace
}  // namespace qx::features::tournament::test
