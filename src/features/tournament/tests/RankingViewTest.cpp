/*
 * Feeds hand-built server answers to the leaderboard screen and reads back its tabs, rows, texts
 * and outgoing requests. A first answer brings the tabs and leaders, later answers fill one type
 * each, and both enter through Route. OpenBoards stores the screen in `view`, which the element
 * helpers dereference without a check, so it has to succeed before they are used. Requests() takes
 * what was sent since the previous call, so a bare call drops earlier traffic and a comparison
 * covers only the step before it. Tabs and worship items appear some frames after their answer,
 * hence the waits.
 */
#include <string>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/Camera.h"
#include "features/tournament/ladder/LegendOfEmpireGradingView.h"
#include "features/tournament/rankings/CompetitionView.h"
#include "features/tournament/rankings/ExpenditureRankView.h"
#include "features/tournament/rankings/GeneralRankingView.h"
#include "features/tournament/rankings/RankingView.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "protocol/TopPlayerResponse.h"
#include "protocol/TopResponse.h"
#include "protocol/TopTypeResponse.h"
#include "protocol/TopWorshipResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/WrapList.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
// The first is the message type given to Route for answers, the second the type expected on the
// requests that leave.
constexpr int16_t kTop = 381, kTopRequest = 83;

// Index i becomes rank i + 1 with a power of 900 - i, so the list is already in rank order. The
// player at ownAt gets 90001, the fixture's kOwnId: ownAt = 3 puts the own player at rank 4. The
// default -1 matches no index, and n = 0 gives a list that is empty but not null.
std::shared_ptr<std::vector<TopPlayerPtr>> PlayersOf(int n, int32_t ownAt = -1) {
    auto list = std::make_shared<std::vector<TopPlayerPtr>>();
    for (int i = 0; i < n; ++i)
        list->push_back(std::make_shared<msg::TopPlayerResponse>(
            i + 1, "Power " + std::to_string(900 - i), i == ownAt ? 90001 : 100 + i,
            "Player" + std::to_string(i), 0, 1001));
    return list;
}

// With null players the field stays unset, which is how a type arrives whose players have not been
// sent. An empty list is set like any other, so tests can tell the two apart.
TopTypePtr TypeOf(int8_t id, std::shared_ptr<std::vector<TopPlayerPtr>> players) {
    auto t = std::make_shared<msg::TopTypeResponse>(id, "Type " + std::to_string(id),
                                                    "Value " + std::to_string(id));
    if (players) t->set_Top(std::move(players));
    return t;
}

// State 0 is a leader still open to worship and 1 one already worshipped. The 10 is the starting
// worship count, which the panel test sees rise to 11.
TopWorshipPtr Leader(int8_t type, int8_t state) {
    auto w = std::make_shared<msg::TopWorshipResponse>(type, std::string("First"), 500 + type,
                                                       std::string("Leader"), 1, 10, 0);
    w->set_State(state);
    return w;
}

// An answer of kind 0 carries all the tabs. The leaders' list is set even when it is empty, so the
// screen gets an empty list and not a null one.
msg::TopResponse TypesAnswer(std::vector<TopTypePtr> types, std::vector<TopWorshipPtr> leaders) {
    msg::TopResponse a(0);
    a.set_Top(std::make_shared<std::vector<TopTypePtr>>(std::move(types)));
    a.set_TopWorshipList(std::make_shared<std::vector<TopWorshipPtr>>(std::move(leaders)));
    return a;
}

// An answer of kind 1 carries a single type and leaves the list of tabs unset; the screen has to
// match it to a tab by the type's id.
msg::TopResponse TypeAnswer(TopTypePtr type) {
    msg::TopResponse a(1);
    a.set_TopTypeResponse(std::move(type));
    return a;
}

// Public: a test takes its openers' addresses, which a protected member of the fixture does not
// allow from the test's own class.
class RankingViewTest : public TournamentFixture {
  public:
    Ref<RankingView> view;
    Ref<RankingView> OpenBoards() {
        view = Open<RankingView>(RankingView::SceneId);
        return view;
    }
    // Returns the bare root object, or null when the screen did not open, so screens of unrelated
    // classes can share one member pointer type in the table of openers.
    template <class V>
    engine::GameObject* Opened() {
        auto screen = Open<V>(V::SceneId);
        return screen ? &screen->gameObject() : nullptr;
    }
    IQXRefData& T() { return *view->RefData(); }
    // False for a missing element as well as for a hidden one. It reads the object's own switch,
    // so an element under a hidden parent can still count as shown.
    bool Shown(int32_t id) {
        auto tr = T().GetEngineElementTransform(id);
        return tr && tr->gameObject().activeSelf();
    }
    // The rows sit under consecutive element ids starting at kFirstRow, so k has to stay below
    // kRows. The result is empty when the element is missing.
    Ref<RankingItem> Row(int k) {
        auto go = T().GetEngineElementSceneObject(RankingView::kFirstRow + k);
        return go ? go->GetComponent<RankingItem>() : Ref<RankingItem>();
    }
    int ShownRows() {
        int n = 0;
        for (int k = 0; k < RankingView::kRows; ++k)
            if (auto r = Row(k); r && r->gameObject().activeSelf()) ++n;
        return n;
    }
    // Compares for equality, so a surplus tab fails the wait just as a missing one does.
    bool TabsMade(size_t n) {
        return ::qx::testing::StepUntil([&] { return view->typeItems.size() == n; }, 60,
                                        scenetest::kFrame);
    }
};

TEST_F(RankingViewTest, TheTypesComeAsTabsAndTheFirstShowsItsPlayersWithTheOwnRank) {
    ASSERT_TRUE(OpenBoards());
    // Opening sends one request for all types, and no row may show until its answer is in.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{kTopRequest, 0, 0}}));
    EXPECT_EQ(ShownRows(), 0);
    // Type 1 holds twelve players with the own one at index 3, type 2 has no list, and the only
    // leader is already worshipped.
    Route(kTop, TypesAnswer({TypeOf(1, PlayersOf(12, 3)), TypeOf(2, nullptr)}, {Leader(1, 1)}));
    ASSERT_TRUE(TabsMade(2));
    Frames(3);
    EXPECT_EQ(Ext::GetText(*view->typeItems[1]->RefData(), RankingTypeItem::kName), "Type 2");
    // Seven rows serve the twelve players; the list's range covers all of them.
    EXPECT_EQ(ShownRows(), RankingView::kRows);
    EXPECT_EQ(Ext::GetText(*Row(0)->RefData(), RankingItem::kName), "Player0");
    EXPECT_EQ(Ext::GetText(T(), RankingView::kValue), "Value 1");
    EXPECT_FALSE(Shown(RankingView::kEmpty));
    auto wrap = T().GetEngineElement<widgets::WrapList>(RankingView::kList);
    ASSERT_TRUE(wrap);
    // The list counts downwards from 0, so twelve players take the indices 0 to -11, the lower
    // bound being 1 - 12.
    EXPECT_EQ(wrap->minIndex, -11);
    EXPECT_EQ(wrap->maxIndex, 0);
    // Index 3 is rank 4, put into the dictionary's text.
    EXPECT_EQ(Ext::GetText(T(), RankingView::kOwnRank),
              Format(ConstDict::Instance().Get(RankingView::kOwnRankText), "4"));
    // A recycled row takes the player at its index.
    wrap->onInitializeItem(Row(2)->gameObject(), 0, -9);
    // The list index is negated to reach the player: -9 picks player 9, although the row object is
    // the third one.
    EXPECT_EQ(Ext::GetText(*Row(2)->RefData(), RankingItem::kName), "Player9");
    // Every leader was worshipped already: no panel.
    EXPECT_FALSE(view->worshipView);
    // The first type's players came with the tabs, so showing them needs no second request.
    EXPECT_EQ(Requests(), std::vector<Sent>{});
}

// A full screen hides what is under it: each ranking screen's own back fills the stage, the
// design's width or wider, leaving no black margins.
TEST_F(RankingViewTest, TheRankingScreensStandOnABackFillingTheScreen) {
    using Opener = engine::GameObject* (RankingViewTest::*)();
    // Both sizes share the height of 720; the second is 320 wider, which exposes a back that only
    // fits the narrower stage.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}})
        for (const auto& [name, open] :
             {std::pair<const char*, Opener>{"leaderboards", &RankingViewTest::Opened<RankingView>},
              {"generals' race", &RankingViewTest::Opened<GeneralRankingView>},
              {"spending race", &RankingViewTest::Opened<ExpenditureRankView>},
              {"ladder grading", &RankingViewTest::Opened<LegendOfEmpireGradingView>},
              {"competition", &RankingViewTest::Opened<CompetitionView>}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(w) + "x" + std::to_string(h));
            engine::Screen::SetResolution(w, h);
            auto* screen = (this->*open)();
            ASSERT_TRUE(screen);
            Frames(2);
            EXPECT_EQ(layouttest::ShortOfScreen(*screen, "Back"), "");
            // Each round starts from an empty stack, so the back measured next belongs to the
            // screen just opened. The raw `screen` pointer is not used past this point.
            Stack().ClearAll();
            Frames(2);
        }
    // The loop ends at 1600 wide, so the narrower size is put back.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(RankingViewTest, ATypeWithoutPlayersAsksOnceAndItsAnswerNeverAsksAgain) {
    ASSERT_TRUE(OpenBoards());
    // The three types cover a filled list, an unset one and an empty one. None of them contains
    // the own player.
    Route(kTop,
          TypesAnswer({TypeOf(1, PlayersOf(2)), TypeOf(2, nullptr), TypeOf(3, PlayersOf(0))}, {}));
    ASSERT_TRUE(TabsMade(3));
    (void)Requests();
    // The player in no list sees the not-ranked text.
    EXPECT_EQ(Ext::GetText(T(), RankingView::kOwnRank),
              Format(ConstDict::Instance().Get(RankingView::kOwnRankText),
                     ConstDict::Instance().Get(RankingView::kNotRanked)));

    view->typeItems[1]->OnFunction();
    // The sub-operation of the request is the id of the chosen type, here 2. Until the answer
    // comes the screen shows the empty note and no rows.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{kTopRequest, 2, 0}}));
    EXPECT_TRUE(Shown(RankingView::kEmpty));
    EXPECT_EQ(ShownRows(), 0);
    // The answer is for the tab now chosen, so its three rows appear within Route, without a frame
    // in between.
    Route(kTop, TypeAnswer(TypeOf(2, PlayersOf(3))));
    EXPECT_EQ(ShownRows(), 3);
    EXPECT_FALSE(Shown(RankingView::kEmpty));
    EXPECT_EQ(Requests(), std::vector<Sent>{});

    // An empty answer shows the empty note and asks nothing more.
    view->typeItems[2]->OnFunction();
    // Type 3 arrived with an empty list in the first answer and is still asked for once; only an
    // answer to its own request settles that it has no players.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{kTopRequest, 3, 0}}));
    Route(kTop, TypeAnswer(TypeOf(3, PlayersOf(0))));
    // The frames give a repeated request time to show up. If the empty answer still counted as not
    // loaded, the screen could keep asking.
    Frames(5);
    EXPECT_TRUE(Shown(RankingView::kEmpty));
    EXPECT_EQ(Requests(), std::vector<Sent>{});
    // An answer for a type without a tab changes nothing.
    Route(kTop, TypeAnswer(TypeOf(9, PlayersOf(4))));
    // The four players of type 9 must not land in the rows of the chosen tab.
    EXPECT_EQ(ShownRows(), 0);
}

// The tabs are one toggle group: choosing a tab turns the last one off, and only the tab turning
// on is a choice. Leaving a type without players asks nothing for it, and the screen stands under
// the tab the player chose.
TEST_F(RankingViewTest, OnlyTheTabTurningOnChoosesItsType) {
    ASSERT_TRUE(OpenBoards());
    Route(kTop, TypesAnswer({TypeOf(1, PlayersOf(2)), TypeOf(2, nullptr)}, {}));
    ASSERT_TRUE(TabsMade(2));
    Frames(20);
    (void)Requests();
    auto toggle = [&](size_t k) {
        return view->typeItems[k]->RefData()->GetEngineElement<widgets::Toggle>(
            RankingTypeItem::kTrigger, false);
    };
    ASSERT_TRUE(toggle(0) && toggle(1));
    ASSERT_TRUE(toggle(0)->value()) << "the first tab opens chosen";
    // Driving the toggle, where the other test calls OnFunction, brings the group into play: one
    // Set turns tab 2 on and tab 1 off, and the view has to react to the first change only.
    toggle(1)->Set(true, true);
    EXPECT_FALSE(toggle(0)->value());
    EXPECT_EQ(Requests(), (std::vector<Sent>{{kTopRequest, 2, 0}}))
        << "the first going off asks nothing";
    EXPECT_TRUE(Shown(RankingView::kEmpty));
    EXPECT_EQ(Ext::GetText(T(), RankingView::kValue), "Value 2");
    Route(kTop, TypeAnswer(TypeOf(2, PlayersOf(0))));
    EXPECT_TRUE(Shown(RankingView::kEmpty)) << "no one is ranked there";

    Frames(20);  // a press locks its trigger for a moment
    toggle(0)->Set(true, true);
    EXPECT_FALSE(toggle(1)->value());
    // Type 2 is now known to be empty. Its tab going off must neither request it again nor leave
    // its value heading or empty note behind.
    EXPECT_EQ(Requests(), std::vector<Sent>{}) << "leaving the type without players asks nothing";
    EXPECT_EQ(Ext::GetText(T(), RankingView::kValue), "Value 1");
    EXPECT_FALSE(Shown(RankingView::kEmpty));
    // The two players of type 1 come back from the list already received.
    EXPECT_EQ(ShownRows(), 2);
    EXPECT_EQ(Ext::GetText(*Row(0)->RefData(), RankingItem::kName), "Player0");
}

TEST_F(RankingViewTest, RowsShowMedalsRankChangesAndTitles) {
    ASSERT_TRUE(OpenBoards());
    // `label` tells which of two displays is expected: a text label alone, or an arrow with a
    // coloured number.
    struct Case {
        int32_t rank, contrast;
        bool label;
        std::string labelText, changeText;
        int32_t arrow;
        engine::Color colour;
        int32_t medal;
    };
    auto& dict = ConstDict::Instance();
    // A contrast of -1000 is a marker for a new entry, so it must not be read as a fall; 0 gives
    // the unchanged text. Other values choose by sign: 5 shows a green "5" with the up arrow, -3 a
    // red "-3" with the down arrow, the sign kept. Ranks 1 and 3 expect a medal sprite ending in
    // the rank, while ranks 4 and 0 expect 0.
    const std::vector<Case> cases = {
        {1, -1000, true, dict.Get(RankingItem::kNewText), "", 0, {}, 40010001},
        {3, 0, true, dict.Get(RankingItem::kUnchangedText), "", 0, {}, 40010003},
        {4, 5, false, "", "5", RankingItem::kUpArrow, {0, 1, 0, 1}, 0},
        {0, -3, false, "", "-3", RankingItem::kDownArrow, {1, 0, 0, 1}, 0},
    };
    // One row serves all cases in turn, as a recycled row would, so Init has to undo what the
    // previous entry left: after rank 3 the label must go and the medal fall back to 0.
    auto row = Row(0);
    ASSERT_TRUE(row);
    auto& t = *row->RefData();
    for (const auto& c : cases) {
        auto entry =
            std::make_shared<msg::TopPlayerResponse>(c.rank, "x", 7, "[b]Bold", c.contrast, 1);
        // The map's key is the element id of a title sprite and its value the sprite name to show
        // there, so rank 1 gives "7701".
        auto titles = std::make_shared<OrderedMap<int32_t, int32_t>>();
        (*titles)[RankingItem::kTitle2] = 7700 + c.rank;
        entry->set_TitleMap(titles);
        row->Init(entry);
        const std::string what = std::to_string(c.contrast);
        auto shown = [&](int32_t id) { return t.GetEngineElementSceneObject(id)->activeSelf(); };
        EXPECT_EQ(shown(RankingItem::kChangeLabel), c.label) << what;
        EXPECT_EQ(shown(RankingItem::kArrow), !c.label) << what;
        EXPECT_EQ(shown(RankingItem::kChange), !c.label) << what;
        if (c.label) {
            EXPECT_EQ(Ext::GetText(t, RankingItem::kChangeLabel), c.labelText) << what;
        } else {
            EXPECT_EQ(Ext::GetText(t, RankingItem::kChange), c.changeText) << what;
            EXPECT_EQ(t.GetEngineElement<widgets::Sprite>(RankingItem::kArrow)->spriteName(),
                      std::to_string(c.arrow))
                << what;
            EXPECT_EQ(Ext::GetColor(t, RankingItem::kChange), c.colour) << what;
        }
        EXPECT_EQ(t.GetEngineElement<widgets::Sprite>(RankingItem::kMedal)->spriteName(),
                  std::to_string(c.medal))
            << what;
        EXPECT_EQ(t.GetEngineElement<widgets::Sprite>(RankingItem::kTitle2)->spriteName(),
                  std::to_string(7700 + c.rank));
        // A player's name may contain markup characters; they must appear as typed and not turn
        // the text bold.
        EXPECT_EQ(Ext::GetText(t, RankingItem::kName), widgets::EscapeMarkup("[b]Bold"));
    }
}

TEST_F(RankingViewTest, TheWorshipPanelOpensForLeadersNotYetWorshippedAndCountsOnce) {
    ASSERT_TRUE(OpenBoards());
    // One leader with state 0 is enough to open the panel, which then lists both leaders,
    // including the one already worshipped.
    Route(kTop, TypesAnswer({TypeOf(1, PlayersOf(1))}, {Leader(1, 0), Leader(2, 1)}));
    ASSERT_TRUE(::qx::testing::StepUntil(
        [&] { return view->worshipView && view->worshipView->wItems.size() == 2; }, 60,
        scenetest::kFrame));
    (void)Requests();
    auto item = view->worshipView->wItems[0];
    auto button = [&](WorshipItem& w) {
        auto tr = w.RefData()->GetEngineElementTransform(WorshipItem::kButton);
        return tr->gameObject().GetComponent<QXUIEventTrigger>()->State();
    };
    EXPECT_EQ(button(*item), QXUITriggerState::Normal);
    EXPECT_EQ(button(*view->worshipView->wItems[1]), QXUITriggerState::ShowButDisable);
    // A leader worshipped already reads so: the button's caption takes the grey.
    auto greyed = [](WorshipItem& w) {
        // Only red and green are compared, each against 0.7. A button without a caption reads as
        // not greyed.
        auto tr = w.RefData()->GetEngineElementTransform(WorshipItem::kButton);
        auto caption = tr->gameObject().GetComponentInChildren<widgets::Label>(true);
        return caption && caption->color().r < 0.7f && caption->color().g < 0.7f;
    };
    EXPECT_FALSE(greyed(*item));
    EXPECT_TRUE(greyed(*view->worshipView->wItems[1]));
    // The count stands between full-width parentheses, written as UTF-8 bytes. The literal is
    // split because a hex escape takes in every hex digit that follows, so "\x88" directly before
    // "10" would become one longer escape.
    EXPECT_EQ(Ext::GetText(*item->RefData(), WorshipItem::kCount),
              "\xEF\xBC\x88"
              "10\xEF\xBC\x89");
    // Both presses send a request, sub-operation 100 with leaderboard type 1, but the count may
    // rise only once, from 10 to 11. No answer is routed here, so the item changes its count and
    // button by itself.
    for (int press = 0; press < 2; ++press) item->OnFunction(WorshipItem::kWorshipCode);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{kTopRequest, 100, 1}, {kTopRequest, 100, 1}}));
    EXPECT_EQ(item->Response->get_Num(), 11);
    EXPECT_EQ(Ext::GetText(*item->RefData(), WorshipItem::kCount),
              "\xEF\xBC\x88"
              "11\xEF\xBC\x89");
    EXPECT_EQ(button(*item), QXUITriggerState::ShowButDisable);
    // Closing empties the panel.
    view->worshipView->Hide();
    // Hiding drops the items but keeps the panel object, merely switched off, so `worshipView` can
    // still be read here.
    EXPECT_TRUE(view->worshipView->wItems.empty());
    EXPECT_FALSE(view->worshipView->gameObject().activeSelf());
}

}  // namespace
}  // namespace qx::features::tournament::test
