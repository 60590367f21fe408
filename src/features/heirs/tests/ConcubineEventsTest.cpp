// A concubine's events and her children's carousel: the event order and readiness, the progress
// texts, the event list reached from her screen, the event screen's favour panel and finish
// button over merged answers, the level-up dialog, the re-sorting after a finish, and the
// carousel's opening and snap.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "features/heirs/harem/ConcubineEvents.h"
#include "features/heirs/harem/ConcubineInteraction.h"
#include "features/heirs/harem/ConcubineViews.h"
#include "features/heirs/tests/HeirsFixture.h"
#include "network/GameEventConst.h"
#include "protocol/BelleData.h"
#include "protocol/BelleEvent.h"
#include "protocol/ChildrenInfo.h"
#include "protocol/EventAward.h"
#include "protocol/QX8_FamilyResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Layout.h"
#include "widgets/Scroll.h"

namespace qx::features::heirs::test {
namespace {

using engine::Ref;
using EventList = std::vector<std::shared_ptr<cmsg::BelleEvent>>;
using AwardList = std::vector<std::shared_ptr<cmsg::EventAward>>;

// Covers a concubine's events and her children's carousel, first as bare rules and then on the
// real screens. OpenConsort walks the player's way: the concubine list opens, an answer fills it,
// and a press on the card leads to her screen. From there the tests open the event list or a
// single event, and Merge sends partial answers that must change the event already held by the
// open screens. FamilySent reads back what was asked of the server. The carousel tests fill their
// screen with OpenWith and follow card positions, opacity and the number of snaps over frames.
std::shared_ptr<cmsg::EventAward> Award(int32_t id, int32_t complete, int32_t total,
                                        int8_t type = 0, bool holding = false) {
    auto a = std::make_shared<cmsg::EventAward>(id);
    a->set_Name("Cond " + std::to_string(id));
    a->set_Complete(complete);
    a->set_Total(total);
    a->set_Type(type);
    if (holding)
        a->set_ResourceList(
            std::make_shared<std::vector<std::shared_ptr<cmsg::QX8_ResourceResponse>>>());
    return a;
}

// Builds an event that always has an award list, empty if none is given. The consort's id is set
// only when it is not 0.
std::shared_ptr<cmsg::BelleEvent> Event(int32_t id, int32_t state, AwardList awards = {},
                                        int32_t belle = 0) {
    auto e = std::make_shared<cmsg::BelleEvent>(id);
    e->set_Name("Event " + std::to_string(id));
    e->set_State(state);
    if (belle) e->set_Belle_id(belle);
    e->set_AwardList(std::make_shared<AwardList>(std::move(awards)));
    return e;
}

std::vector<int32_t> Ids(const EventList& list) {
    std::vector<int32_t> out;
    for (const auto& e : list) out.push_back(e->get_Id());
    return out;
}

TEST(ConcubineEventRulesTest, OpenEventsFirstThenById) {
    // The input mixes states and ids so that neither the given order nor the id alone would
    // produce the expected result.
    EventList list = {Event(3, 1), Event(5, 0), Event(1, 0), Event(2, 7)};
    SortEvents(list);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 5, 3, 2}))
        << "states ascending: 0 (ids 1, 5), 1, then any other open value";
}

TEST(ConcubineEventRulesTest, AnEventIsReadyWhenEveryConditionIsMet) {
    const HoldsAll holds = [](const auto&) { return true; };
    const HoldsAll lacks = [](const auto&) { return false; };
    struct Case {
        const char* what;
        std::shared_ptr<cmsg::BelleEvent> event;
        HoldsAll holds;
        bool ready;
    };
    // Event gives each record a list, so the case without conditions has to take it away again.
    // Such an event counts as not ready.
    auto noList = Event(9, 0);
    noList->__isset.awardList = false;
    noList->set_AwardList(nullptr);
    // Progress passes at or above the total, as 9 of 3 does. The second case is ready under the
    // refusing check because none of its awards holds resources; the third has the same full
    // progress and fails on the resources alone. A finished event is not ready whatever its
    // conditions say.
    const Case cases[] = {
        {"progress 4 of 5 with held resources",
         Event(1, 0, {Award(1, 4, 5), Award(2, 0, 0, 0, true)}), holds, false},
        {"all progress reached", Event(2, 0, {Award(1, 5, 5), Award(2, 9, 3)}), lacks, true},
        {"resources not held", Event(3, 0, {Award(1, 5, 5), Award(2, 0, 0, 0, true)}), lacks,
         false},
        {"resources held", Event(4, 0, {Award(1, 5, 5), Award(2, 0, 0, 0, true)}), holds, true},
        {"finished", Event(5, 1, {Award(1, 5, 5)}), holds, false},
        {"no conditions listed", noList, holds, false},
    };
    for (const auto& c : cases) EXPECT_EQ(EventReady(*c.event, c.holds), c.ready) << c.what;
}

TEST(ConcubineEventRulesTest, ProgressTextsAreGreenWhenDoneAndTotalOnAFinishedEvent) {
    struct Case {
        int32_t complete, total, state;
        const char* text;
    };
    // The first number is red while short and green from the total on, and it is not cut down: 7
    // of 5 stays 7. On the finished event 2 of 5 is written as 5 of 5.
    const Case cases[] = {
        {4, 5, 0, "[FF0000]4[-][00FF00]/5[-]"},
        {5, 5, 0, "[00FF00]5[-][00FF00]/5[-]"},
        {2, 5, 1, "[00FF00]5[-][00FF00]/5[-]"},
        {7, 5, 0, "[00FF00]7[-][00FF00]/5[-]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressText(*Award(1, c.complete, c.total), c.state), c.text) << c.complete;
}

// Notes the component id of each dialog appended to the dialog manager, so a test can count
// dialogs without looking at them on screen.
struct DialogCount final : IDialogMonitor {
    std::vector<int32_t> opened;
    void OnAppendDialog(const QXDialogItem& item) override { opened.push_back(item.componentId); }
};

// Gives the event and carousel tests their consort, the way to her screen and the partial answers,
// with a dialog monitor listening throughout.
class ConcubineEventScreensTest : public HeirsFixture {
  protected:
    std::shared_ptr<DialogCount> dialogs = std::make_shared<DialogCount>();
    void SetUp() override {
        HeirsFixture::SetUp();
        for (int32_t id :
             {ConcubineListView::SceneId, ConcubineView::SceneId, ConcubineEventListView::SceneId,
              ConcubineEventView::SceneId, ConcubineChildsInteractionListView::SceneId, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        // The monitor is registered once the base setup is done and taken out before the base
        // teardown, so it hears only the test's own time.
        DialogMgr::Instance().Regist(dialogs);
    }
    void TearDown() override {
        DialogMgr::Instance().Unregist(dialogs);
        HeirsFixture::TearDown();
    }
    // Builds a consort with her events. Current names the event her screen opens directly; 0
    // leaves her without one.
    BelleRecord Consort(int32_t id, EventList events, int32_t current = 0) {
        auto b = std::make_shared<cmsg::BelleData>(id);
        b->set_State(1);
        b->set_Name("C" + std::to_string(id));
        b->set_RelationLevel(100);
        b->set_RelationMaxLevel(3);
        b->set_FavorDegree(40);
        b->set_MaxFavorDegree(100);
        b->set_Event_id(current);
        b->set_BelleEventList(std::make_shared<EventList>(std::move(events)));
        return b;
    }
    Ref<ConcubineView> OpenConsort(const BelleRecord& b) {
        // The list has to be open before the answer is sent, since it is the list that turns the
        // answer into cards.
        Open<ConcubineListView>(ConcubineListView::SceneId);
        msg::QX8_FamilyResponse r(ConcubineListView::kConcubines);
        r.set_BelleDataList(std::make_shared<std::vector<BelleRecord>>(std::vector{b}));
        Answer(kFamilyResponse, r);
        // The cards need frames to appear, and the lookup below relies on them being there.
        Frames(20);
        auto list = Stack().Get<ConcubineListView>(ConcubineListView::SceneId);
        // An empty reference goes back when the list or the card is missing, and the caller's
        // ASSERT_TRUE then stops the test instead of a crash here.
        if (!list || !list->CardOf(b->get_Id())) return {};
        list->CardOf(b->get_Id())->OnFunction(0);
        return Opened<ConcubineView>(ConcubineView::SceneId);
    }
    // A merge of the consort's event as the server answers a finish or a gift.
    static void Merge(int32_t belle, std::shared_ptr<cmsg::BelleEvent> event) {
        // The update carries just the consort's id and one event. What it leaves unset is expected
        // to stay as the screens have it.
        msg::QX8_FamilyResponse r(9);
        auto u = std::make_shared<cmsg::BelleData>(belle);
        u->set_BelleEventList(std::make_shared<EventList>(EventList{std::move(event)}));
        r.set_BelleData(u);
        Answer(kFamilyResponse, r);
    }
    // Takes the recorded requests and keeps the family ones as (type, id, index). The record is
    // empty afterwards, so each call covers the time since the last one.
    static std::vector<std::tuple<int, int, int>> FamilySent() {
        std::vector<std::tuple<int, int, int>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_FamilyRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_Id(), r->get_Index());
        return out;
    }
};

TEST_F(ConcubineEventScreensTest, TheListShowsTheEventsInOrderWithTheReadyOnesMarked) {
    // Event 3 has full progress but is finished, event 5 is open and full, and event 1 is open at
    // 4 of 5. Only event 5 may carry the ready mark.
    auto consort =
        OpenConsort(Consort(51, {Event(3, 1, {Award(1, 5, 5)}), Event(5, 0, {Award(1, 5, 5)}),
                                 Event(1, 0, {Award(1, 4, 5)})}));
    ASSERT_TRUE(consort);
    consort->OnFunction(ConcubineView::kEventListCode);
    auto list = Opened<ConcubineEventListView>(ConcubineEventListView::SceneId, 30);
    ASSERT_TRUE(list);
    const auto cards = list->ShownCards();
    ASSERT_EQ(cards.size(), 3u);
    std::vector<int32_t> ids;
    std::vector<bool> ready, finished;
    for (const auto& c : cards) {
        ids.push_back(c->Response->get_Id());
        ready.push_back(Shown(*c->RefData(), ConcubineEventItem::kReady));
        finished.push_back(Shown(*c->RefData(), ConcubineEventItem::kFinished));
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 5, 3}));
    EXPECT_EQ(ready, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(finished, (std::vector<bool>{false, false, true}));
    // No card is left waiting to be built after the frames given to the list.
    EXPECT_EQ(list->dataCount, 0);
}

TEST_F(ConcubineEventScreensTest, TheFavourPanelGivesWayToTheFinishButtonOnceTheFavourIsReached) {
    // The award of type 1 is the favour, at 40 of 100. The second is an ordinary progress row at 1
    // of 3. Together they let the favour be reached while the event is still not ready.
    const auto event = Event(7, 0, {Award(1, 40, 100, 1), Award(2, 1, 3)}, 61);
    auto consort = OpenConsort(Consort(61, {event}, 7));
    ASSERT_TRUE(consort);
    consort->OnFunction(ConcubineView::kCurrentEventCode);
    auto screen = Opened<ConcubineEventView>(ConcubineEventView::SceneId, 10);
    ASSERT_TRUE(screen);
    // The same object is compared, not equal contents. A merge into the consort's list can reach
    // the open screen because both hold this one event.
    EXPECT_EQ(screen->Resp, consort->_current->get_BelleEventList()->front())
        << "the screen holds the list's own event";
    auto& t = *screen->RefData();
    EXPECT_TRUE(Shown(t, ConcubineEventView::kFavourPanel));
    EXPECT_FALSE(Shown(t, ConcubineEventView::kFinish));
    ASSERT_TRUE(screen->FavourPanel());

    // The favour reached, one progress row still short: the button shows greyed, and a press
    // says what is missing instead of asking the server or passing without a word.
    auto update = Event(7, 0, {Award(1, 100, 100, 1), Award(2, 1, 3)});
    Merge(61, update);
    EXPECT_FALSE(Shown(t, ConcubineEventView::kFavourPanel));
    ASSERT_TRUE(Shown(t, ConcubineEventView::kFinish));
    auto trigger = t.GetEngineElement<QXUIEventTrigger>(ConcubineEventView::kFinish);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->State(), QXUITriggerState::GrayButEnable);
    // Gathers the hints shown from here on, so it has to exist before the press.
    HintLog log;
    const auto& hints = log.hints;
    feed::DropRequests();
    screen->OnFunction(0);
    Frames(3);
    EXPECT_EQ(FamilySent(), (std::vector<std::tuple<int, int, int>>{}));
    EXPECT_EQ(
        hints,
        (std::vector<std::string>{ConstDict::Instance().Get(ConcubineEventView::kNotReadyHint)}));
    // Guards the comparison above: if the text were missing, both sides could be empty and still
    // be equal.
    EXPECT_FALSE(hints.empty() || hints[0].empty());

    // The second row now stands at 3 of 3, which is the only difference from the merge before, and
    // the button turns normal.
    Merge(61, Event(7, 0, {Award(1, 100, 100, 1), Award(2, 3, 3)}));
    EXPECT_EQ(trigger->State(), QXUITriggerState::Normal);
    feed::DropRequests();
    screen->OnFunction(0);
    // The finish goes out as type 9 with the consort's id and the event's id.
    EXPECT_EQ(FamilySent(), (std::vector<std::tuple<int, int, int>>{{9, 61, 7}}));
}

TEST_F(ConcubineEventScreensTest, ALevelUpIsQueuedOnceAsTheBreachTurnsOn) {
    // One condition at 1 of 1 keeps the favour panel out of this test; only the finish and its
    // breach matter.
    auto consort = OpenConsort(Consort(71, {Event(8, 0, {Award(1, 1, 1)}, 71)}, 8));
    ASSERT_TRUE(consort);
    consort->OnFunction(ConcubineView::kCurrentEventCode);
    auto screen = Opened<ConcubineEventView>(ConcubineEventView::SceneId, 10);
    ASSERT_TRUE(screen);
    // Carries the new state and the breach but no name or awards, as a partial answer does.
    auto finished = std::make_shared<cmsg::BelleEvent>(8);
    finished->set_State(1);
    finished->set_BreachState(true);
    Merge(71, finished);
    // Neither state nor breach is set here. The merged event keeps both from the answer before, so
    // the finished mark stays and a check on the mere presence of the breach would queue the
    // dialog again.
    auto later = std::make_shared<cmsg::BelleEvent>(8);
    later->set_Describe("after");
    Merge(71, later);
    Merge(71, later);
    EXPECT_EQ(dialogs->opened, (std::vector<int32_t>{DialogMgr::ConcubineUpComponentId}))
        << "the later refreshes with the breach still set queue nothing more";
    EXPECT_TRUE(Shown(*screen->RefData(), ConcubineEventView::kFinished));
    EXPECT_FALSE(Shown(*screen->RefData(), ConcubineEventView::kFinish));
}

TEST_F(ConcubineEventScreensTest, ClosingAfterAFinishFadesTheCardAndSortsItBehind) {
    // Event 1 is ready and event 2 stands at 0 of 1, both open, so the order starts as 1, 2 and
    // turns once event 1 is finished.
    auto consort = OpenConsort(
        Consort(81, {Event(1, 0, {Award(1, 1, 1)}, 81), Event(2, 0, {Award(1, 0, 1)}, 81)}));
    ASSERT_TRUE(consort);
    consort->OnFunction(ConcubineView::kEventListCode);
    auto list = Opened<ConcubineEventListView>(ConcubineEventListView::SceneId, 30);
    ASSERT_TRUE(list);
    // The card is kept by reference through the whole test, so its fade and its move can be
    // followed after the list has been sorted anew.
    auto first = list->ShownCards().at(0);
    ASSERT_EQ(first->Response->get_Id(), 1);

    // Opened and closed without a merge: nothing plays.
    first->OnFunction(0);
    auto screen = Opened<ConcubineEventView>(ConcubineEventView::SceneId, 5);
    ASSERT_TRUE(screen);
    screen->OnBack();
    Frames(5);
    EXPECT_FALSE(list->Animating());

    first->OnFunction(0);
    screen = Opened<ConcubineEventView>(ConcubineEventView::SceneId, 5);
    ASSERT_TRUE(screen);
    auto done = std::make_shared<cmsg::BelleEvent>(1);
    done->set_State(1);
    // The event is finished while its own screen lies over the list. The list only notes that it
    // has something to play and waits until it is back on top.
    Merge(81, done);
    EXPECT_TRUE(list->_needPlayAnimation);
    screen->OnBack();
    // A few frames are enough for the fade to start and too few for it to end, which the next two
    // checks depend on.
    Frames(3);
    EXPECT_TRUE(list->Animating());
    EXPECT_LT(QXRefDataExtension::GetAlpha(*first->RefData(), ConcubineEventItem::kFade), 1.f);
    auto grid =
        list->RefData()->ProbeEngineElement<widgets::LayoutBase>(ConcubineEventListView::kGrid);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->sorting, widgets::LayoutSorting::Custom) << "the slots sort by their events";
    // Once faded the cards glide to their sorted places: the finished one passes between them.
    const auto slotOf = [](const Ref<ConcubineEventItem>& c) { return c->transform().parent(); };
    auto firstSlot = slotOf(first);
    ASSERT_TRUE(firstSlot);
    // Read during the fade, before the cards move, so this is the finished card's old place.
    const float from = firstSlot->localPosition().x;
    std::vector<float> xs;
    // Samples the place on each frame. Forty frames outlast the fade and the glide, so the last
    // sample is the resting place.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        xs.push_back(slotOf(first)->localPosition().x);
    }
    const float to = xs.back();
    EXPECT_NE(from, to) << "the finished card changed places";
    // At least one sample must lie strictly between the old and the new place. A jump would give
    // only the two end values.
    EXPECT_TRUE(std::any_of(xs.begin(), xs.end(), [&](float x) {
        return std::min(from, to) < x && x < std::max(from, to);
    })) << "it glides there instead of jumping";
    EXPECT_FALSE(list->Animating());
    EXPECT_EQ(grid->sorting, widgets::LayoutSorting::None);
    std::vector<int32_t> placed;
    // The order is checked twice, in the grid's own child list and then in the cards the screen
    // reports, because the two could drift apart.
    auto slots = grid->GetChildList();
    for (auto* slot : slots)
        if (auto c = slot->gameObject().GetComponentInChildren<ConcubineEventItem>(true))
            placed.push_back(c->Response->get_Id());
    EXPECT_EQ(placed, (std::vector<int32_t>{2, 1})) << "the grid places them in that order";
    std::vector<int32_t> ids;
    for (const auto& c : list->ShownCards()) ids.push_back(c->Response->get_Id());
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 1})) << "the finished event goes behind the open one";
    // The faded card has to come back fully opaque once it is in its new place.
    for (const auto& c : list->ShownCards())
        EXPECT_FLOAT_EQ(QXRefDataExtension::GetAlpha(*c->RefData(), ConcubineEventItem::kFade),
                        1.f);
}

// ---- the children carousel

TEST(ConcubineInteractionRulesTest, SnapTargetsRoundHalvesToEven) {
    struct Case {
        float local, distance, target;
    };
    // The distance is rounded and then taken off the local position: 2.5 rounds to 2 and gives -2,
    // -3.5 rounds to -4 and gives 4, and 20.5 rounds to 20, so -100 becomes -120.
    const Case cases[] = {{0, 2.5f, -2}, {0, -3.5f, 4}, {10, 0.4f, 10}, {-100, 20.5f, -120}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SnapTarget({c.local, 0, 0}, {c.distance, 0, 0}).x, c.target) << c.distance;
}

// Builds a child of the carousel. Data false leaves out the child record, skills false keeps the
// record but empties its skill list, and skip sets the goto text.
std::shared_ptr<cmsg::ChildrenInfo> Kid(int32_t id, bool data = true, bool skills = true,
                                        const char* skip = nullptr) {
    auto k = std::make_shared<cmsg::ChildrenInfo>(id);
    k->set_Relationship("Son");
    if (skip) k->set_SkipStr(skip);
    if (data) {
        ChildShape shape{id, 100};
        if (!skills) shape.skills.clear();
        k->set_ChildrenData(Child(shape));
    }
    return k;
}

// Adds the carousel to the event fixture, which already registers its template and gives the way
// to the consort's screen.
class ConcubineChildrenTest : public ConcubineEventScreensTest {
  protected:
    // Opens the carousel first and answers afterwards, so the screen is there to hear it. The
    // default kind 5 is the one the carousel takes.
    Ref<ConcubineChildsInteractionListView> OpenWith(
        std::vector<std::shared_ptr<cmsg::ChildrenInfo>> kids, int8_t kind = 5) {
        auto view =
            Open<ConcubineChildsInteractionListView>(ConcubineChildsInteractionListView::SceneId);
        msg::QX8_FamilyResponse r(kind);
        r.set_ChildrenDataList(
            std::make_shared<std::vector<std::shared_ptr<cmsg::ChildrenInfo>>>(std::move(kids)));
        Answer(kFamilyResponse, r);
        return view;
    }
    static float PortraitAlpha(const Ref<ConcubineChildsInteractionItem>& c) {
        return QXRefDataExtension::GetAlpha(*c->RefData(),
                                            ConcubineChildsInteractionItem::kPortrait);
    }
};

TEST_F(ConcubineChildrenTest, TheConsortScreenAsksForTheCarouselOnceItHasLoaded) {
    auto consort = OpenConsort(Consort(91, {}));
    ASSERT_TRUE(consort);
    // The requests made while her screen opened are dropped, so the one compared below belongs to
    // the carousel.
    feed::DropRequests();
    consort->OnFunction(ConcubineView::kInteractionCode);
    ASSERT_TRUE(
        Opened<ConcubineChildsInteractionListView>(ConcubineChildsInteractionListView::SceneId));
    // The request has type 5, the kind that OpenWith answers with, and carries the consort's id.
    EXPECT_EQ(FamilySent(), (std::vector<std::tuple<int, int, int>>{{5, 91, 0}}));
}

TEST_F(ConcubineChildrenTest, OneChildIsNeitherDimmedNorSnapped) {
    auto view = OpenWith({Kid(1)});
    ASSERT_TRUE(view);
    Frames(30);
    ASSERT_EQ(view->childsInteractionItems.size(), 1u);
    EXPECT_FLOAT_EQ(PortraitAlpha(view->childsInteractionItems[0]), 1.f);
    // With one card there is nothing to centre, so the snap count stays at 0 even after the frames
    // an opening would need.
    EXPECT_EQ(view->Snaps(), 0);
}

TEST_F(ConcubineChildrenTest, SeveralChildrenSlideInAndTheNearestIsCentred) {
    auto view = OpenWith({Kid(1), Kid(2), Kid(3)});
    ASSERT_TRUE(view);
    ASSERT_EQ(view->childsInteractionItems.size(), 3u);
    // Card 3's place frame by frame while the opening runs.
    std::vector<float> xs;
    // The movement is recorded instead of checked at a fixed frame, so the test does not hang on
    // the exact timing of the opening.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        xs.push_back(view->childsInteractionItems[2]->transform().localPosition().x);
    }
    const float home = xs.back();
    // The third card must at some point have been more than 700 to the left of the place where it
    // comes to rest.
    EXPECT_LT(*std::min_element(xs.begin(), xs.end()), home - 700)
        << "the later cards slide in from the left";
    const float first = view->childsInteractionItems[0]->transform().localPosition().x;
    const float second = view->childsInteractionItems[1]->transform().localPosition().x;
    EXPECT_LT(first, second);
    EXPECT_LT(second, home) << "each back in its own place";
    // The opening ends with exactly one snap, which the drag test takes as its starting count.
    EXPECT_EQ(view->Snaps(), 1);
    int opaque = 0;
    // Counts the cards at full opacity; the comparison is exact because a dimmed card stays below
    // 1.
    for (const auto& c : view->childsInteractionItems) opaque += PortraitAlpha(c) == 1.f;
    EXPECT_EQ(opaque, 1) << "the centred card alone is opaque, the others stay dimmed";
}

TEST_F(ConcubineChildrenTest, ADragDimsTheCardsAndItsEndCentresTheNearest) {
    auto view = OpenWith({Kid(1), Kid(2), Kid(3)});
    ASSERT_TRUE(view);
    // The opening has to be over first, since its own snap would otherwise mix with the one the
    // drag causes.
    Frames(40);
    ASSERT_EQ(view->Snaps(), 1);
    auto scroll = view->RefData()->ProbeEngineElement<widgets::ScrollView>(
        ConcubineChildsInteractionListView::kScroll);
    ASSERT_TRUE(scroll);
    // Press with true begins the drag and with false ends it. The dimming is checked between the
    // two, before the content moves at all.
    scroll->Press(true);
    Frames(1);
    for (const auto& c : view->childsInteractionItems)
        EXPECT_FLOAT_EQ(PortraitAlpha(c), ConcubineChildsInteractionListView::kDimmed)
            << "every card dims as the drag starts";
    // Moves the content to the left by 200 before letting go, so the snap starts from a place that
    // is off centre.
    scroll->Drag({-200, 0});
    scroll->Press(false);
    Frames(2);
    EXPECT_EQ(view->Snaps(), 2) << "the drag's end snaps";
    int opaque = 0;
    for (const auto& c : view->childsInteractionItems) opaque += PortraitAlpha(c) == 1.f;
    EXPECT_EQ(opaque, 1);
}

TEST_F(ConcubineChildrenTest, CardsWithoutDataSkillsOrGotoStayAsTheTemplateHasThem) {
    // Three kinds of gaps: a record without skills, no record at all, and a full child with a goto
    // text. Only the last one may show its goto button.
    auto view =
        OpenWith({Kid(1, true, false), Kid(2, false), Kid(3, true, true, "{\"Items\":[]}")});
    ASSERT_TRUE(view);
    Frames(40);
    ASSERT_EQ(view->childsInteractionItems.size(), 3u);
    const auto& noSkill = view->childsInteractionItems[0];
    EXPECT_EQ(Text(*noSkill->RefData(), ConcubineChildsInteractionItem::kSkillName), "");
    EXPECT_FALSE(Shown(*noSkill->RefData(), ConcubineChildsInteractionItem::kGoto));
    EXPECT_FALSE(view->childsInteractionItems[1]->Resp) << "no child record: unbound";
    const auto& withGoto = view->childsInteractionItems[2];
    EXPECT_TRUE(Shown(*withGoto->RefData(), ConcubineChildsInteractionItem::kGoto));
    EXPECT_EQ(Text(*withGoto->RefData(), ConcubineChildsInteractionItem::kRelationship), "Son");

    // Four children under kind 6 would change the card count if the screen took the answer, so
    // three cards show that it was passed over.
    msg::QX8_FamilyResponse other(6);
    other.set_ChildrenDataList(std::make_shared<std::vector<std::shared_ptr<cmsg::ChildrenInfo>>>(
        std::vector<std::shared_ptr<cmsg::ChildrenInfo>>{Kid(4), Kid(5), Kid(6), Kid(7)}));
    Answer(kFamilyResponse, other);
    Frames(10);
    EXPECT_EQ(view->childsInteractionItems.size(), 3u) << "another kind changes nothing";
}

}  // namespace
}  // namespace qx::features::heirs::test
