/*
 * Checks the treasure ring from its parts up to the whole screen: first the light's path and the
 * log's helpers on their own, then a TreasureView opened in the fixture. A screen test presses a
 * button through OnFunction, has the dev world answer the waiting request with Draws or Serve,
 * runs frames for the animation and reads the view back. To choose the answer itself, a test
 * routes a made-up one with Feed, after TakeRequests if a press has left a request waiting. The
 * roster, icon loader, event manager and service registry are reached through shared instances or
 * static calls, so what a test needs from them is set before the board is bound.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/activity/hall/TreasurePanels.h"
#include "features/activity/hall/TreasureView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_TreasureRequest.h"
#include "protocol/QX8_TreasureResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "testing/devserver/WorldClock.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RecruitSeams.h"
#include "ui/toolkit/QXRoleSeams.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Trail = std::vector<int32_t>;

// Both ends are included: Range(2, 16) has 15 entries. A `from` above `to` gives an empty trail.
Trail Range(int32_t from, int32_t to) {
    Trail t;
    for (int32_t i = from; i <= to; ++i) t.push_back(i);
    return t;
}
Trail Join(std::initializer_list<Trail> parts) {
    Trail out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The lattices the light shows on its way to `target`, the stop included.
Trail Walk(TreasureLight& light, int32_t target) {
    // Drives the light by hand, without a view. The lattice is read after each Move, so the move
    // that reports the stop adds an entry too: a walk to 5 ends in 5, 5. The longest walk below
    // takes 32 moves; the guard of 100 ends a light that does not stop, and the trail then fails
    // the comparison.
    Trail lit;
    light.Begin(target);
    for (int guard = 0; guard < 100; ++guard) {
        const bool stop = light.Move();
        lit.push_back(light.startIdx);
        if (stop) break;
    }
    light.current = false;
    return lit;
}

TEST(TreasureLightTest, TheLightLapsOnceThenStopsOnEachTargetFromWhereItStood) {
    struct Case {
        const char* name;
        std::vector<int32_t> earlier;
        int32_t target;
        Trail lit;
        // What is left in step after the stop equals the number of lattices from the target to 16,
        // both included, or 17 less the target: 5 leaves 12, 3 leaves 14, 1 leaves 16 and 16
        // leaves 1. A later draw starts with this remainder.
        int32_t step;
    } cases[] = {
        {"the first draw starts on 2 and counts its lap at 1",
         {},
         5,
         Join({Range(2, 16), {1}, Range(2, 5), {5}}),
         12},
        {"a later draw passes 1 once uncounted, as step has not run out",
         {5},
         3,
         Join({Range(5, 16), {1}, Range(2, 16), {1}, Range(2, 3), {3}}),
         14},
        {"a stop on 1 itself", {}, 1, Join({Range(2, 16), {1}, {1}}), 16},
        {"a stop on the last lattice", {}, 16, Join({Range(2, 16), {1}, Range(2, 16), {16}}), 1},
    };
    for (const auto& c : cases) {
        TreasureLight light;
        // The earlier walks put the same light where a previous draw left it; their trails are not
        // looked at. After a walk to 5 it stands on 5 with step 12, so the next trail begins with
        // 5 and not with 2.
        for (int32_t e : c.earlier) Walk(light, e);
        EXPECT_EQ(Walk(light, c.target), c.lit) << c.name;
        EXPECT_EQ(light.step, c.step) << c.name;
        EXPECT_EQ(light.startIdx, c.target) << c.name;
    }
}

TEST(TreasureLogTest, LinesGoInBlocksOfNineWithoutTrailingSpace) {
    // Makes the texts w1 to wn and gives the last one two trailing blanks, so that a block ending
    // in it shows whether its end is trimmed.
    auto lines = [](int n) {
        std::vector<LuckyLine> out;
        for (int i = 1; i <= n; ++i) {
            auto l = std::make_shared<msg::LuckyHeroResponse>();
            l->set_WinningDesc("w" + std::to_string(i) + (i == n ? "  " : ""));
            out.push_back(l);
        }
        return out;
    };
    struct Case {
        int lines;
        // The expected number of lines in each block: 20 lines fill two blocks of nine and leave
        // two over, exactly nine make no empty second block, and no lines make no block at all.
        std::vector<size_t> lineCounts;
    } cases[] = {{20, {9, 9, 2}}, {9, {9}}, {10, {9, 1}}, {1, {1}}, {0, {}}};
    for (const auto& c : cases) {
        const auto blocks = LogBlocks(lines(c.lines), TreasureLogPanel::COUNT_NUM);
        std::vector<size_t> counts;
        for (const auto& b : blocks) {
            // Lines are joined by line breaks, so a block has one line more than it has breaks. A
            // break left at the end of a block would therefore count as an extra line.
            counts.push_back(static_cast<size_t>(std::count(b.begin(), b.end(), '\n')) + 1);
            EXPECT_TRUE(b.empty() || (b.back() != ' ' && b.back() != '\n')) << b;
        }
        EXPECT_EQ(counts, c.lineCounts) << c.lines << " lines";
    }
    // The tenth line was written as w10 with two blanks behind it and stands alone in the second
    // block, so the exact text shows that the blanks are gone.
    EXPECT_EQ(LogBlocks(lines(10), 9).back(), "w10");
}

TEST(TreasureLogTest, QuestsSortClaimableThenOpenThenClaimedInReceivedOrder) {
    auto quest = [](int32_t id, int8_t state) {
        auto q = std::make_shared<msg::LuckyHeroQuest>();
        q->set_QuestId(id);
        q->set_State(state);
        return q;
    };
    // State 1 sorts first, then 0, then 2, and the unknown 9 goes behind them all. Quests 3 and 4
    // share state 1 and keep the order they came in, which a sort that is not stable would not
    // promise.
    std::vector<int32_t> order;
    for (const auto& q :
         SortLuckyQuests({quest(1, 2), quest(2, 0), quest(3, 1), quest(4, 1), quest(5, 9)}))
        order.push_back(q->get_QuestId());
    EXPECT_EQ(order, (std::vector<int32_t>{3, 4, 2, 1, 5}));
}

// The recruit feature's general preview, which this feature's tests do not link: it keeps the
// title and the generals it is given.
class TestPreviewPanel final : public QXRefBehaviour, public IGeneralPreviewPanel {
  public:
    std::string title;
    std::vector<int32_t> shown;
    bool notOwnedTip = false;
    void SetPreviewTitle(const std::string& t) override { title = t; }
    // Each call replaces the ids of the one before, so `shown` holds the last answer and not a sum
    // of them. Null generals are left out.
    void ShowGenerals(const std::vector<General>& generals, bool tip) override {
        shown.clear();
        for (const auto& g : generals)
            if (g) shown.push_back(g->get_General_id());
        notOwnedTip = tip;
    }
    // Hides the panel without destroying it, which lets the preview test press again and find the
    // same panel shown.
    void OnFunction(int32_t) { gameObject().SetActive(false); }
};

// Opens the treasure screen against the dev world and listens for hints. Tests that want the light
// to run call SkipOff after OpenBoard, since every opening starts with skipping on.
class TreasureTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {TreasureView::SceneId,       TreasureLogPanel::TemplateId,
                ItemData6::TemplateId,       69030,
                TreasureView::kPreviewPanel, ResourceTemplateContrl::TemplateId};
    }
    void SetUp() override {
        // The preview template looks its component up by name, so the test panel is registered
        // under that name before the fixture sets up. SetUp runs once per test, hence
        // RegisterOnce.
        engine::ComponentTypes::RegisterOnce<TestPreviewPanel>("EntertainPreviewPanel");
        QXTriggerDelegate::Register<TestPreviewPanel>("OnFunction", &TestPreviewPanel::OnFunction);
        ActivityFixture::SetUp();
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
    }
    void TearDown() override {
        // The ear goes first: its handler writes to this fixture's `hints`, so the shared event
        // manager must not keep it beyond the test.
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        QXGeneralIconLoader::Release();
        ActivityFixture::TearDown();
    }

    // The world starts from a fixed moment, so that countdown texts can be compared exactly. As a
    // member it is set before SetUp runs. Tests that need time to pass in the world call Advance.
    devserver::ScopedWorldClock clock{devserver::WorldClock::At(2027, 1, 4, 20, 15)};
    Ref<TreasureView> view;
    // Unlike Feed, this asks for the board with a request and lets the dev world answer it, so the
    // numbers on the screen are the world's. The last assert makes sure the answer has reached the
    // view.
    void OpenBoard() {
        view = Open<TreasureView>(TreasureView::SceneId);
        ASSERT_TRUE(view);
        RequestFactory::SendQX8_TreasureRequest(0, 0, false, 0);
        Serve();
        ASSERT_TRUE(view->QXThriftData());
    }
    // Dereferences the view, so it may be called only once a test has opened one.
    IQXRefData& T() { return *view->RefData(); }
    // A button is an element with a table of its own, and its label is element 2 of that table. A
    // missing button or table reads as an empty string.
    static std::string ButtonText(IQXRefData& t, int32_t id) {
        auto tr = t.GetEngineElementTransform(id);
        auto table = tr ? tr->gameObject().GetComponent<IQXRefData>() : nullptr;
        return table ? Ext::GetText(*table, 2) : std::string();
    }
    void SkipOff() { Ext::SetToggleValue(T(), TreasureView::kSkip, false, true); }
    // Serving is what gets the waiting requests answered; the list is a by-product. Several tests
    // therefore call this and drop the result. Requests of other types are served too but left out
    // of the list.
    std::vector<std::shared_ptr<msg::QX8_TreasureRequest>> Draws() {
        std::vector<std::shared_ptr<msg::QX8_TreasureRequest>> out;
        for (const auto& [type, r] : Serve())
            if (auto d = std::dynamic_pointer_cast<msg::QX8_TreasureRequest>(r)) out.push_back(d);
        return out;
    }
    // An element without a trigger reads as Normal, the same as a button that is free to press.
    QXUITriggerState DrawState(int32_t id = TreasureView::kDraw1) {
        auto b = T().GetEngineElement<QXUIEventTrigger>(id, false);
        return b ? b->State() : QXUITriggerState::Normal;
    }
    // Frames until the light has freed the buttons.
    bool LightEnds(int frames = 2000) {
        // Gives false if the light is still running when the frames are used up. At the 30 frames
        // a second the other waits reckon with, 2000 frames are a little over 66 seconds, which
        // has to cover ten runs in the ten-fold test.
        return ::qx::testing::StepUntil([&] { return !view->isLotterying; }, frames,
                                        scenetest::kFrame);
    }
    // Hands the view an answer nobody asked for. Requests still waiting are left alone.
    static void Feed(const msg::QX8_TreasureResponse& r) {
        FeatureScreenFixture::Route(devserver::ActivityWorld::kTreasureResponse, r);
    }

    std::vector<std::string> hints;
    // The handler holds this token weakly, so it can tell when the fixture is gone. It must be
    // declared before hintEar, because members are initialised in the order they are declared.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            // Events without a hint are passed over, but a hint without a message is kept as an
            // empty string, so that tests counting hints still see it.
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint->get_Message().value_or(""));
            return nullptr;
        }};
};

TEST_F(TreasureTest, TheBoardShowsLatticesCostsPrizeTargetsAndCountdown) {
    OpenBoard();
    for (int32_t id = 1; id <= 16; ++id) {
        auto lattice = view->Lattice(id);
        ASSERT_TRUE(lattice) << id;
        // The world's amounts repeat every four lattices: lattice 1 shows (1 + 1) * 5 = 10,
        // lattice 3 shows 20, and lattice 4 is back at (0 + 1) * 5 = 5.
        EXPECT_EQ(Ext::GetText(*lattice->RefData(), TreasurePointItem::kNum),
                  std::to_string((id % 4 + 1) * 5))
            << id;
        EXPECT_FALSE(lattice->IsHighlighted()) << id;
    }
    auto main = view->MainPrize();
    ASSERT_TRUE(main);
    EXPECT_EQ(Ext::GetText(*main->RefData(), ThemeTreasureItem::kCount), "8/10");
    EXPECT_EQ(main->GetTreasureName(), "Jade dragon");
    EXPECT_FLOAT_EQ(main->Fill(), 0.8f);
    {
        // The prize's bar draws how far it is filled (once its ease has run).
        Frames(20);
        auto bar =
            main->RefData()->GetEngineElement<widgets::Slider>(ThemeTreasureItem::kBar, false);
        ASSERT_TRUE(bar && bar->foreground);
        // The fill is 8 of 10, so the foreground should be 0.8 of the full width. The leeway of
        // one unit covers rounding and the tail of the ease.
        EXPECT_NEAR(bar->foreground->width(), bar->fullWidth * 0.8f, 1.f);
    }
    EXPECT_EQ(Ext::GetText(T(), TreasureView::kSmoke), "Draws today: 5");
    EXPECT_EQ(ButtonText(T(), TreasureView::kDraw1), "Free draw") << "first draw free";
    EXPECT_FALSE(Shown(T(), TreasureView::kCost1));
    // The ten-fold draw's price reads as its count alone: no have/need pair with a need of 0.
    auto costMount = T().GetEngineElementTransform(TreasureView::kCost2);
    ASSERT_TRUE(costMount);
    auto cost = costMount->gameObject().GetComponentInChildren<ItemData6>();
    ASSERT_TRUE(cost && cost->RefData());
    EXPECT_TRUE(Shown(*cost->RefData(), 6));
    EXPECT_EQ(Ext::GetText(*cost->RefData(), 6), "10");
    EXPECT_FALSE(Shown(*cost->RefData(), 8)) << Ext::GetText(*cost->RefData(), 8);
    EXPECT_EQ(view->allLogs->size(), 2u);
    // The countdown's first tick is at once and each second lowers it.
    EXPECT_EQ(Ext::GetText(T(), TreasureView::kCountdown), "2h0s");
    // Two hours are 7200 seconds. With the 20 frames above, 51 have run here, at 30 a second past
    // the second tick and short of the third, so the time has been lowered twice.
    Frames(31);
    EXPECT_EQ(view->residueTime, 7198);

    auto targets = view->Targets();
    ASSERT_TRUE(targets);
    ASSERT_EQ(targets->items.size(), 3u);
    // One row for each kind of target: a button that can be pressed, a button that is shown but
    // disabled, and a claimed mark in place of the button.
    struct Row {
        bool button, claimed;
        std::string text;
        QXUITriggerState state;
    } rows[] = {{true, false, "Collect", QXUITriggerState::Normal},
                {true, false, "Collect", QXUITriggerState::ShowButDisable},
                {false, true, "", QXUITriggerState::Normal}};
    for (size_t i = 0; i < 3; ++i) {
        auto& row = *targets->items[i]->RefData();
        EXPECT_EQ(Shown(row, TreasureTargetAwardItem::kButton), rows[i].button) << i;
        EXPECT_EQ(Shown(row, TreasureTargetAwardItem::kClaimed), rows[i].claimed) << i;
        // A claimed row has no button to read, so its last two columns are not compared.
        if (!rows[i].button) continue;
        EXPECT_EQ(ButtonText(row, TreasureTargetAwardItem::kButton), rows[i].text) << i;
        auto b = row.GetEngineElement<QXUIEventTrigger>(TreasureTargetAwardItem::kButton, false);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->State(), rows[i].state) << i;
    }
}

TEST_F(TreasureTest, TheFreeDrawSpentTheSingleDrawShowsItsPriceAndTheBoardItsTimeLeft) {
    OpenBoard();
    // Kept from before the first draw, to show below that drawing does not change the tip.
    const std::string tip = Ext::GetText(T(), TreasureView::kTips);
    EXPECT_FALSE(tip.empty());
    // The number names the button pressed: 101 is the single draw, 102 the ten-fold one, 105 the
    // preview and 106 the log. Skipping is still on here, so no light has to be waited for.
    view->OnFunction(101);
    Draws();
    Frames(30);
    // The board as a player reads it after each draw, and once more when he comes back later.
    auto expectPaid = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(ButtonText(T(), TreasureView::kDraw1), "Draw generals");
        EXPECT_TRUE(Shown(T(), TreasureView::kCost1));
    };
    expectPaid("after the free draw");
    view->OnFunction(101);
    Draws();
    Frames(30);
    expectPaid("after a paid draw");
    // No count in the tip that the bar (now 10 of 10, won, 0) would contradict.
    EXPECT_EQ(Ext::GetText(T(), TreasureView::kTips), tip);
    EXPECT_EQ(tip.find_first_of("0123456789"), std::string::npos) << tip;
    Stack().ClearAll();
    Frames(3);
    // The board came with 7200 seconds left; ten minutes take off 600, and the remaining 6600 read
    // as 1h50m0s. The screen is cleared first, so the countdown is bound afresh from the world's
    // answer and not carried on from the old view.
    clock.Advance(std::chrono::minutes(10));
    OpenBoard();
    expectPaid("on coming back");
    EXPECT_EQ(Ext::GetText(T(), TreasureView::kCountdown), "1h50m0s");
}

TEST_F(TreasureTest, SkippingDrawsShowNoLightAndKeepTheButtonsFree) {
    OpenBoard();
    EXPECT_TRUE(view->isSkip) << "every opening starts with skipping on";
    view->OnFunction(101);
    auto sent = Draws();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    // The flag goes out with the request, so the world knows as well as the view that no light is
    // to be shown.
    EXPECT_TRUE(sent[0]->get_IsSkip());
    Frames(30);
    EXPECT_TRUE(view->litTrail.empty());
    EXPECT_FALSE(view->isLotterying);
    EXPECT_NE(DrawState(), QXUITriggerState::ShowButDisable);
}

TEST_F(TreasureTest, ADrawRunsTheLightToTheNamedLatticeAndHoldsFurtherPresses) {
    OpenBoard();
    SkipOff();
    EXPECT_FALSE(view->isSkip);
    view->OnFunction(101);
    // Read before Draws, while the request is still waiting: the press itself holds both buttons,
    // not the answer.
    EXPECT_EQ(DrawState(), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(DrawState(TreasureView::kDraw2), QXUITriggerState::ShowButDisable);
    auto sent = Draws();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0]->get_IsSkip());
    // A press while the light runs only says so.
    hints.clear();
    view->OnFunction(102);
    // A request left here would mean that the second press had started another draw.
    EXPECT_TRUE(feed::TakeRequests().empty());
    EXPECT_EQ(hints, (std::vector<std::string>{"The last draw is still being shown."}));
    ASSERT_TRUE(LightEnds());
    ASSERT_FALSE(view->litTrail.empty());
    // The last lattice of the trail is where the light came to rest. Which one that is depends on
    // the world's answer, so the test reads it and does not name it.
    const int32_t stop = view->litTrail.back();
    EXPECT_TRUE(view->Lattice(stop)->IsHighlighted()) << "the stop keeps its light";
    EXPECT_EQ(view->light.startIdx, stop);
    EXPECT_EQ(DrawState(), QXUITriggerState::Normal);
    EXPECT_EQ(hints.back().rfind("Won ", 0), 0u) << hints.back();
    // The board opened at 8/10 and one draw adds one.
    EXPECT_EQ(Ext::GetText(*view->MainPrize()->RefData(), ThemeTreasureItem::kCount), "9/10");
}

TEST_F(TreasureTest, ATenfoldDrawStopsTenTimesAndFillsThePrize) {
    OpenBoard();
    SkipOff();
    view->OnFunction(102);
    Draws();
    // The answer names ten lattices. The first run takes its target off the list as it starts, so
    // nine are left before any frame is waited for.
    ASSERT_EQ(view->awards.size(), 9u) << "one taken by the first run";
    ASSERT_TRUE(LightEnds());
    // The light stops where the answer said, ten times.
    int stops = 0;
    // While it moves, the light goes on to another lattice at each step, so the same lattice twice
    // in a row marks a stop. Counting starts at 1 because each entry is compared with the one
    // before it.
    for (size_t i = 1; i < view->litTrail.size(); ++i)
        if (view->litTrail[i] == view->litTrail[i - 1]) ++stops;
    EXPECT_EQ(stops, 10);
    // 8 + 10 of 10: the prize was won on the way and fills again.
    EXPECT_EQ(Ext::GetText(*view->MainPrize()->RefData(), ThemeTreasureItem::kCount), "8/10");
}

TEST_F(TreasureTest, DrawsThatBringNoLightFreeTheButtons) {
    // Each case meets a press with something that gives the light nowhere to go; `frames` is how
    // long the view may take to free the buttons. The last case sends nothing and so has to
    // outlast the time-out by ten frames.
    struct Case {
        const char* name;
        std::function<void(TreasureTest&)> answer;
        int frames;
    } cases[] = {
        {"a result without lattice ids", [](TreasureTest&) { Feed(msg::QX8_TreasureResponse(1)); },
         3},
        {"a result naming only lattices off the ring",
         [](TreasureTest&) {
             msg::QX8_TreasureResponse r(2);
             // The ring runs from 1 to 16, so 0 and 17 lie just outside it at either end.
             r.set_AwardIndexList(
                 std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{0, 17}));
             Feed(r);
         },
         3},
        {"another answer of the lottery", [](TreasureTest&) { Feed(msg::QX8_TreasureResponse(4)); },
         3},
        {"a confirmation answered instead",
         [](TreasureTest&) {
             GameEventManager::Instance().Dispatch(GameEventConst::OPEN_CONFIRMMATION_PANEL);
         },
         1},
        {"no answer at all", [](TreasureTest&) {},
         static_cast<int>(TreasureView::kAnswerTimeout * 30) + 10},
    };
    OpenBoard();
    SkipOff();
    // All cases press the same open view, so each one also depends on the buttons having been
    // freed by the one before.
    for (const auto& c : cases) {
        view->OnFunction(101);
        // Takes the request away before the world can answer it, so that the case's own answer is
        // the only one the view gets.
        feed::TakeRequests();
        ASSERT_TRUE(view->isLotterying) << c.name;
        c.answer(*this);
        Frames(c.frames);
        EXPECT_FALSE(view->isLotterying) << c.name;
        EXPECT_EQ(DrawState(), QXUITriggerState::Normal) << c.name;
        EXPECT_TRUE(view->litTrail.empty()) << c.name;
    }
}

TEST_F(TreasureTest, ARefusedDrawIsFreedByTheTimeOut) {
    OpenBoard();
    SkipOff();
    // Fifteen tokens: one ten-fold draw and the free single leave five, too few for another ten.
    view->OnFunction(102);
    Draws();
    ASSERT_TRUE(LightEnds());
    // The second ten-fold draw costs more than is left. The refusal is counted, yet the draw still
    // holds the buttons afterwards: a refusal brings no lottery answer, so it is the time-out that
    // lets go.
    view->OnFunction(102);
    Draws();
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(view->isLotterying);
    Frames(static_cast<int>(TreasureView::kAnswerTimeout * 30) + 10);
    EXPECT_FALSE(view->isLotterying);
    EXPECT_EQ(DrawState(TreasureView::kDraw2), QXUITriggerState::Normal);
}

TEST_F(TreasureTest, APrizeWonFillsTheBarPostsOneHintAndFliesCappedIcons) {
    OpenBoard();
    struct Case {
        // One icon flies for each piece of the prize, up to kMaxFlying: 3 pieces send 3, 500 send
        // no more than the limit. The last case has a maximum of 0, where dividing to get the fill
        // would give 0 / 0.
        int32_t num, maxNum;
        int32_t icons;
        float fill;
    } cases[] = {{3, 10, 3, 0.f}, {500, 10, ThemeTreasureItem::kMaxFlying, 0.f}, {1, 0, 1, 0.f}};
    for (const auto& c : cases) {
        auto main = view->MainPrize();
        // The update below carries counts but no resource, so the amount that decides the number
        // of icons is set on the response the prize already holds, and before UpdateData reads it.
        main->Response->get_Response()->set_Num(c.num);
        auto update = std::make_shared<msg::MainItemResponse>();
        update->set_State(1);
        update->set_HaveNum(0);
        update->set_MaxNum(c.maxNum);
        hints.clear();
        // The same prize serves all three cases, so its counter is put back for each.
        main->launched = 0;
        main->UpdateData(update);
        // Five seconds at 30 frames each, enough for the icons to fly and be taken down before
        // `flying` is read.
        Frames(30 * 5);
        EXPECT_EQ(hints.size(), 1u) << c.num;
        EXPECT_EQ(main->launched, c.icons) << c.num;
        EXPECT_EQ(main->flying, 0) << "every icon is gone again";
        EXPECT_FLOAT_EQ(main->Fill(), c.fill) << "no maximum is an empty bar, not NaN";
    }
}

// A board whose main prize is the soul item of general 10001 (item id + 90000, as the item cell
// reads it) or a figure of one the roster lacks.
msg::QX8_TreasureResponse SoulPrize(int32_t itemId) {
    msg::QX8_TreasureResponse r(TreasureView::kBoard);
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_InstanceID(1);
    // The callers pass the general's id less 90000: 10001 - 90000 is -79999, and the cell adds the
    // 90000 back to reach 10001.
    detail->set_ItemId(itemId);
    detail->set_GoodsName("Soul");
    detail->set_Trait(1);
    detail->set_Type(1);
    detail->set_IconID(1);
    detail->set_Price(0);
    detail->set_RequiredLevel(1);
    detail->set_SingleGoodsType(ThemeTreasureItem::kFigureGoods);
    detail->set_Description("A [b]figure[/b] of the general");
    auto res = std::make_shared<msg::QX8_ResourceResponse>(2);
    res->set_Resource("Soul");
    res->set_Num(1);
    res->set_ItemDetail(detail);
    auto main = std::make_shared<msg::MainItemResponse>();
    main->set_Response(res);
    main->set_MaxNum(10);
    main->set_HaveNum(3);
    r.set_MainItem(main);
    auto generals = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
    // Icon and id are the same number, so a row's sprite name tells which general it shows. The
    // two states differ so that both looks of a row occur.
    for (auto [id, state] : {std::pair{10001, 0}, std::pair{10002, 1}}) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>(id, id, "G");
        g->set_Icon(id);
        g->set_State(state);
        generals->push_back(g);
    }
    r.set_GeneralList(generals);
    return r;
}

// Replaces the whole roster with these ids. Every record is named G, so a test that reads a proper
// name on the screen knows it was not taken from the record.
void Roster(std::initializer_list<int32_t> ids) {
    auto list = std::make_shared<GeneralMgr::RecordList>();
    for (int32_t id : ids) list->push_back(std::make_shared<msg::QX8_GeneralResponse>(id, id, "G"));
    GeneralMgr::Instance().Init(list);
}

TEST_F(TreasureTest, AGeneralPrizeShowsItsGeneralAndOthersTheirFigureOrNothing) {
    struct Case {
        const char* name;
        // The roster is the same in both cases; what differs is whether the item's general is in
        // it. 10001 is, and makes a general prize; 10002 is not, and makes a figure.
        std::vector<int32_t> roster;
        int32_t itemId;
        bool general;
        std::string tag, title, text;
        bool parts, itemDesc;
    } cases[] = {
        {"the roster's general",
         {10001},
         10001 - 90000,
         true,
         "General",
         "Aldric Stoneward",
         "Aldric Stoneward: A border captain who has never yielded a wall he was given to hold.",
         true,
         false},
        {"a figure of a general the roster lacks",
         {10001},
         10002 - 90000,
         false,
         "Figure",
         "Mirelle Vantor",
         "",
         false,
         true},
    };
    // Opened without asking for a board, so the first board the view binds is the one fed below.
    view = Open<TreasureView>(TreasureView::SceneId);
    ASSERT_TRUE(view);
    for (const auto& c : cases) {
        auto list = std::make_shared<GeneralMgr::RecordList>();
        for (int32_t id : c.roster)
            list->push_back(std::make_shared<msg::QX8_GeneralResponse>(id, id, "G"));
        // The roster is in place before the board is fed, since binding the prize is when the
        // general is looked up.
        GeneralMgr::Instance().Init(list);
        Feed(SoulPrize(c.itemId));
        auto main = view->MainPrize();
        ASSERT_TRUE(main) << c.name;
        auto& mt = *main->RefData();
        EXPECT_EQ(main->IsGeneral(), c.general) << c.name;
        EXPECT_EQ(main->tagText, c.tag) << c.name;
        EXPECT_EQ(main->GetTreasureName(), c.title) << c.name;
        ASSERT_EQ(main->cells.size(), 1u) << c.name;
        EXPECT_EQ(main->cells[0]->Scale(), 0.f) << c.name << ": a data holder";
        EXPECT_EQ(Shown(mt, ThemeTreasureItem::kGeneralParts), c.parts) << c.name;
        EXPECT_EQ(Shown(mt, ThemeTreasureItem::kItemDesc), c.itemDesc) << c.name;
        if (c.general) {
            EXPECT_EQ(Ext::GetText(mt, ThemeTreasureItem::kGeneralText), c.text);
        }
        if (c.itemDesc) {
            EXPECT_EQ(Ext::GetText(mt, ThemeTreasureItem::kItemDesc),
                      "A [b]figure[/b] of the general")
                << "the server's text keeps its markup";
        }
        EXPECT_EQ(Ext::GetText(mt, ThemeTreasureItem::kIconText), c.tag + " +1") << c.name;
        // The generals' icons: the second is not the player's (state 1) and shows grey.
        ASSERT_EQ(main->generalRows.size(), 2u) << c.name;
        auto& first = *main->generalRows[0]->GetComponent<IQXRefData>();
        EXPECT_EQ(Ext::GetSpriteName(first, ThemeTreasureItem::kGeneralIcon), "10001");
    }
    // A plain item is neither: its cell is the card's picture.
    RequestFactory::SendQX8_TreasureRequest(0, 0, false, 0);
    Serve();
    EXPECT_FALSE(view->MainPrize()->IsGeneral());
    EXPECT_EQ(view->MainPrize()->tagText, "");
    ASSERT_EQ(view->MainPrize()->cells.size(), 1u);
    auto& cell = *view->MainPrize()->cells[0];
    EXPECT_EQ(cell.Scale(), ThemeTreasureItem::kItemCellScale);
    constexpr int32_t kCellIcon = 2;
    EXPECT_EQ(Ext::GetSpriteName(*cell.RefData(), kCellIcon), "7260");
}

// The role loader as the prize meets it: each load is held until the test delivers it. What a
// figure was told outlives it (a new figure empties the mount).
class HeldFigures final : public IQXRoleLoader {
  public:
    // Shared between the figure and the test, so the pushes and sorting orders can still be read
    // after the figure object has been destroyed. The role pointer is there to be compared, not
    // followed.
    struct Log {
        std::vector<int32_t> sortings;
        int pushes = 0;
        IQXFAIRole* role = nullptr;
    };
    // Counts pushes back to the pool and notes the sorting orders; the other calls of the role
    // interface do nothing.
    struct Figure final : engine::Behaviour, IQXFAIRole {
        void PlayMotion(QXFMotionState, std::shared_ptr<QXFActionEvent>, bool, float,
                        bool) override {}
        void PlayMotionId(int32_t, std::shared_ptr<QXFActionEvent>, bool, float, bool) override {}
        void HandleBuffer(const std::vector<int32_t>&, QXFBufferType) override {}
        void PoolPush() override { ++log->pushes; }
        void SetSortingOrder(int32_t order) override { log->sortings.push_back(order); }
        void ReleaseBody() override {}
        std::shared_ptr<Log> log = std::make_shared<Log>();
    };
    struct Held {
        int32_t id;
        engine::Ref<engine::Transform> parent;
        OnLoaded onLoaded;
    };
    std::vector<Held> held;
    // Keeps the callback and returns without calling it, which lets a test put a second board
    // between asking and arrival. Entries stay in the list after delivery, so its size is the
    // number of loads asked for so far.
    void Load(int32_t id, engine::Transform* parent, OnLoaded onLoaded) override {
        held.push_back({id, engine::Ref<engine::Transform>(parent), std::move(onLoaded)});
    }
    void LoadRecord(const std::string&, engine::Transform*, OnLoaded) override {}
    void Load(std::shared_ptr<msg::QXFRoleGenerateTemplete>, engine::Transform*,
              OnLoaded) override {}
    // Answers load k, in whatever order the test likes, with a new figure under the parent it was
    // asked for. An index past the end throws from at().
    std::shared_ptr<Log> Deliver(size_t k) {
        auto go = engine::GameObject::Create("Figure");
        if (held.at(k).parent) go->transform().SetParent(held[k].parent.Get(), false);
        auto figure = go->AddComponent<Figure>();
        figure->log->role = figure.Get();
        // Copied before the callback runs, because the receiver may turn the figure away and
        // nothing should be read from it afterwards.
        auto log = figure->log;
        InvokeGuarded(held[k].onLoaded, engine::Ref<IQXFAIRole>(figure.Get()));
        return log;
    }
};

TEST_F(TreasureTest, AFigurePrizeStandsItsRoleModelAndKeepsItOverTheScreen) {
    auto figures = std::make_shared<HeldFigures>();
    // Registered before the view opens, so that the prize finds this loader when it asks for its
    // model.
    QXServices::Instance().Regist<IQXRoleLoader>(figures);
    view = Open<TreasureView>(TreasureView::SceneId);
    ASSERT_TRUE(view);
    Roster({10001});
    // 10002 is not in the roster set above, so the prize is a figure, and the resource's icon
    // number is the model the loader is asked for.
    auto figurePrize = [](int32_t model) {
        auto r = SoulPrize(10002 - 90000);
        r.get_MainItem()->get_Response()->set_Icon(model);
        return r;
    };
    Feed(figurePrize(3101));
    auto main = view->MainPrize();
    ASSERT_TRUE(main);
    auto mount = main->RefData()->GetEngineElementTransform(ThemeTreasureItem::kModel);
    ASSERT_TRUE(mount);
    ASSERT_EQ(figures->held.size(), 1u);
    EXPECT_EQ(figures->held[0].id, 3101);
    EXPECT_EQ(figures->held[0].parent.Get(), mount.Get());
    // A second board asks for another figure before the first arrives: the late one goes back.
    Feed(figurePrize(3102));
    ASSERT_EQ(figures->held.size(), 2u);
    EXPECT_EQ(figures->held[1].id, 3102);
    auto late = figures->Deliver(0);
    EXPECT_EQ(late->pushes, 1) << "a figure asked for before the last board is not kept";
    // The second load is the one the present board asked for, so its figure is kept, even though
    // another one arrived before it.
    auto shown = figures->Deliver(1);
    EXPECT_EQ(main->figure.Get(), shown->role);
    Frames(5);
    EXPECT_TRUE(shown->sortings.empty()) << "the first reorder waits its three seconds";
    ::qx::testing::StepSeconds(6.5, scenetest::kFrame);
    // The two entries are the reorders at three and six seconds; after about 6.7 seconds the one
    // at nine is still to come. The 3 in the list is the sorting order given, not a time.
    EXPECT_EQ(shown->sortings, (std::vector<int32_t>{3, 3}));
    EXPECT_TRUE(late->sortings.empty());
    // The next figure board takes the shown figure down, and its reorders stop.
    Feed(figurePrize(3101));
    EXPECT_EQ(shown->pushes, 1);
    EXPECT_EQ(figures->held.size(), 3u);
    ::qx::testing::StepSeconds(4, scenetest::kFrame);
    // Four more seconds would have brought another reorder if the timer were still running for the
    // figure taken down.
    EXPECT_EQ(shown->sortings.size(), 2u);
    // The registry outlives the test, so the loader is taken out again and later tests do not meet
    // one that holds every load back.
    QXServices::Instance().Regist<IQXRoleLoader>(nullptr);
}

TEST_F(TreasureTest, ThePreviewOpensOnlyForAGeneralPrizeAsksOnceAndShowsTheAnswer) {
    Roster({10001});
    OpenBoard();
    view->OnFunction(105);
    Frames(3);
    EXPECT_FALSE(view->previewPanel) << "the dragon is no general";
    EXPECT_TRUE(Draws().empty());

    Feed(SoulPrize(10001 - 90000));
    // Pressed twice before any frame runs, so the second press comes while the panel is still
    // being loaded.
    view->OnFunction(105);
    view->OnFunction(105);
    Frames(3);
    ASSERT_TRUE(view->previewPanel);
    auto panels = view->gameObject().GetComponentsInChildren<TestPreviewPanel>(true);
    ASSERT_EQ(panels.size(), 1u) << "one load however often it is pressed";
    EXPECT_EQ(panels[0]->title, "Aldric Stoneward");
    // Has to come before `shown` is read: Draws is what lets the world answer the preview request
    // and so fills the panel.
    auto sent = Draws();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), TreasureView::kPreview);
    EXPECT_EQ(panels[0]->shown, (std::vector<int32_t>{10001, 10002})) << "the world's generals";
    EXPECT_TRUE(panels[0]->notOwnedTip);

    // Hides the panel, so that the next press finds one already loaded and already filled.
    panels[0]->OnFunction(0);
    view->OnFunction(105);
    Frames(2);
    EXPECT_TRUE(view->previewPanel->activeSelf()) << "shown again";
    EXPECT_TRUE(Draws().empty()) << "without asking again";
}

TEST_F(TreasureTest, ACountdownFromZeroShowsNothing) {
    view = Open<TreasureView>(TreasureView::SceneId);
    ASSERT_TRUE(view);
    msg::QX8_TreasureResponse r(0);
    r.set_EndTime(0);
    Feed(r);
    // More than a second, so a countdown wrongly started from 0 would have ticked and left a text.
    Frames(40);
    EXPECT_EQ(Ext::GetText(T(), TreasureView::kCountdown), "");
}

TEST_F(TreasureTest, AClaimedTargetSlidesToTheEndAndOnlyClaimableRowsSend) {
    OpenBoard();
    auto targets = view->Targets();
    // Called straight on the rows, past the buttons, so it is the row's own check of its state
    // that holds the request back.
    targets->items[1]->OnFunction();
    targets->items[2]->OnFunction();
    EXPECT_TRUE(feed::TakeRequests().empty()) << "rows in state 2 and 3 send nothing";
    // Held by reference and not by position, because the claim moves the row to another place in
    // the list.
    auto first = targets->items[0];
    first->OnFunction();
    auto sent = Draws();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 3);
    EXPECT_EQ(sent[0]->get_AwardId(), 1);
    // Half a second for the row to slide down before its place is checked.
    Frames(15);
    EXPECT_EQ(targets->items.back(), first);
    EXPECT_TRUE(Shown(*first->RefData(), TreasureTargetAwardItem::kClaimed));
    // Claiming it again is refused by the world; the row no longer sends at all.
    first->OnFunction();
    EXPECT_TRUE(feed::TakeRequests().empty());
}

TEST_F(TreasureTest, TheLogShowsTheWinnersAndItsQuestsClaimOnce) {
    // A quest row's icon is the general icon its image names, from the general-icon atlas.
    auto icons = engine::GameObject::Create("Icons")->AddComponent<widgets::Atlas>();
    // Saved under the id that the first quest's image names, before the log is opened, so that the
    // row can find its icon there.
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), 10001, icons);
    OpenBoard();
    SkipOff();
    view->OnFunction(101);
    Draws();
    ASSERT_TRUE(LightEnds());
    view->OnFunction(106);
    Frames(5);
    ASSERT_TRUE(view->logPanel);
    auto sent = Draws();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 6);
    auto& log = *view->logPanel;
    const auto blocks = log.BlockTexts();
    ASSERT_EQ(blocks.size(), 1u);
    // Two line breaks are three lines, and all three fit into one block of nine.
    EXPECT_EQ(std::count(blocks[0].begin(), blocks[0].end(), '\n'), 2) << blocks[0];
    EXPECT_EQ(blocks[0].rfind("Lady Qiu won the Jade dragon\n", 0), 0u) << blocks[0];
    ASSERT_EQ(log.treasureLuckyAwards.size(), 3u);
    std::vector<int32_t> order;
    for (const auto& q : log.luckyHeroQuests) order.push_back(q->get_QuestId());
    EXPECT_EQ(order, (std::vector<int32_t>{11, 12, 13}));
    auto& first = *log.treasureLuckyAwards[0];
    EXPECT_EQ(Ext::GetText(*first.RefData(), TreasureLuckyAwardItem::kUser), "Lady Qiu");
    // A name a player typed with mark-up in it reads as typed, not as a colour.
    auto typed = std::make_shared<msg::LuckyHeroQuest>(*first.Response);
    typed->set_UserName("Lady [FF0000]Qiu");
    first.Init(typed);
    // The opening bracket is doubled, which makes the label print it where it would otherwise
    // start a colour.
    EXPECT_EQ(Ext::GetText(*first.RefData(), TreasureLuckyAwardItem::kUser), "Lady [[FF0000]Qiu")
        << "a player's name is shown as written";
    auto icon = first.RefData()->GetEngineElement<widgets::Sprite>(TreasureLuckyAwardItem::kIcon);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->ownAtlas(), icons);
    EXPECT_EQ(icon->spriteName(), QXGeneralIconLoader::GENERAL_ICON_SPRITE_NAME);
    // The claimed quest's button is hidden: a press does nothing.
    log.treasureLuckyAwards[2]->OnFunction(1);
    EXPECT_TRUE(feed::TakeRequests().empty());
    first.OnFunction(1);
    sent = Draws();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 7);
    EXPECT_EQ(sent[0]->get_QuestId(), 11);
    order.clear();
    for (const auto& q : log.luckyHeroQuests)
        order.push_back(q->get_QuestId() * 10 + q->get_State());
    EXPECT_EQ(order, (std::vector<int32_t>{120, 132, 112}));
    // Hidden and shown again: the panel asks again and keeps the lines.
    log.OnHide(0);
    Frames(15);
    EXPECT_FALSE(log.gameObject().activeSelf());
    // The panel was hidden, not destroyed, so this press shows the same one; the reference `log`
    // stays good.
    view->OnFunction(106);
    EXPECT_TRUE(log.gameObject().activeSelf());
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(log.BlockTexts().size(), 1u);
    // Lines past the clip: once the table has settled, the scroll view shows their end.
    std::vector<LuckyLine> more;
    // Sixty lines at nine to a block need at least seven blocks, enough to run past the visible
    // part of the list.
    for (int i = 0; i < 60; ++i) {
        auto line = std::make_shared<msg::LuckyHeroResponse>();
        line->set_WinningDesc("Someone won a prize " + std::to_string(i));
        more.push_back(line);
    }
    log.Additional(more);
    Frames(8);
    auto scroll =
        log.RefData()->ProbeEngineElement<widgets::ScrollView>(TreasureLogPanel::kBlocksScroll);
    ASSERT_TRUE(scroll && scroll->panel());
    const auto panel = scroll->panel();
    // The clip's lower edge is its centre less half its height: a centre of 0 and a height of 400
    // would put it at -200. The lower end of the content has to meet it, which is what being
    // scrolled to the end means.
    const float bottom = panel->finalClipCenter().y - panel->clipSize.y * 0.5f;
    EXPECT_NEAR(scroll->bounds().min.y, bottom, 1.f) << "the last block meets the clip's bottom";
}

}  // namespace
}  // namespace qx::features::activity::test
