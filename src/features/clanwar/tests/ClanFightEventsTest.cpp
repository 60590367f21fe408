/*
 * Drives the clan war event screens without a server: each test builds event records, hands them
 * to the controller or straight to a view, and reads rows and labels back. The list view is loaded
 * as a real scene through the screen stack, while the one-line view is assembled by hand on a bare
 * object. Time moves only when a test steps the engine, so countdown checks follow an explicit
 * step. The controller is a shared instance, so the list must be open before an answer is handed
 * to it for that view to draw it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/battle/ClanFightEventSimpleView.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/troops/ClanFightEventListView.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "shell/tests/ContentScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "widgets/Label.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Row = ClanFightEventItemView;

// The id is appended to the name, so Event(7, 30) is called "E7". A point of zero leaves both
// point fields unset, which is how an event without a place on the map is made.
EventPtr Event(int32_t id, int32_t seconds, int32_t point = 0, const std::string& name = "E") {
    auto e = std::make_shared<msg::ClanFightEventResponse>();
    e->set_EventId(id);
    e->set_EventName(name + std::to_string(id));
    e->set_EventDesc(std::string("desc"));
    e->set_EventTime(seconds);
    if (point) {
        e->set_Point_id(point);
        e->set_PointName("Point " + std::to_string(point));
    }
    return e;
}

// Response type 9 carries the whole list. An empty vector still sets a list, so the view receives
// a list with no events rather than no list.
MapRecord EventList(std::vector<EventPtr> events) {
    MapRecord r;
    r.set_RespType(9);
    r.set_EventList(std::make_shared<std::vector<EventPtr>>(std::move(events)));
    return r;
}

class ClanFightEventsTest : public shell::test::ContentScreenFixture {
  protected:
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        loader->Add(ClanFightEventListView::SceneId,
                    uitest::ContentTemplate(ClanFightEventListView::SceneId));
    }
    void TearDown() override {
        // Screens are cleared and frames stepped before the base is torn down, and requests still
        // queued are dropped so that they do not reach the next test's SentKinds.
        Stack().ClearAll();
        Frames();
        feed::DropRequests();
        SceneFixture::TearDown();
    }
    static ClanFightCtrl& C() { return ClanFightCtrl::Instance(); }
    // Loading is asynchronous: the callback fills got while the engine steps, for at most 30
    // frames. The result is null if the scene is late or its viewer has another type, so callers
    // assert on it before use.
    Ref<ClanFightEventListView> Open() {
        Ref<ClanFightEventListView> got;
        Stack().LoadAsync(
            ClanFightEventListView::SceneId,
            [&got](SceneMgr::Viewer v) {
                got = Ref<ClanFightEventListView>(dynamic_cast<ClanFightEventListView*>(v.Get()));
            },
            false, false);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(2);
        return got;
    }
    static std::vector<int8_t> SentKinds() {
        std::vector<int8_t> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
                out.push_back(r->get_ReqType());
        return out;
    }
    // Keeps the order of Items, so comparing the result checks sorting as well as content.
    // Inactive rows and rows without data are left out.
    static std::vector<int32_t> Shown(const Ref<ClanFightEventListView>& view) {
        std::vector<int32_t> ids;
        for (const auto& row : view->Items())
            if (row && row->gameObject().activeSelf() && row->QXThriftData())
                ids.push_back(row->QXThriftData()->get_EventId());
        return ids;
    }
    // Unlike Shown, this does not ask whether the row is active. An id with no row gives an empty
    // reference.
    static Ref<Row> RowOf(const Ref<ClanFightEventListView>& view, int32_t id) {
        for (const auto& row : view->Items())
            if (row && row->QXThriftData() && row->QXThriftData()->get_EventId() == id) return row;
        return {};
    }
    // An element missing from the row counts as inactive, the same as a hidden one.
    static bool Active(const Ref<Row>& row, int32_t el) {
        auto o = row->RefData()->GetEngineElementSceneObject(el);
        return o && o->activeSelf();
    }
};

TEST_F(ClanFightEventsTest, TheListAsksForTheEventsAndShowsThemSoonestFirstThenById) {
    auto view = Open();
    ASSERT_TRUE(view);
    EXPECT_EQ(SentKinds(), (std::vector<int8_t>{ClanFightEventListView::kAskEvents}));
    C().Handle(EventList({}));
    EXPECT_TRUE(
        view->RefData()->GetEngineElementSceneObject(ClanFightEventListView::kEmpty)->activeSelf());
    // The events arrive in the reverse of the expected order, so keeping arrival order would fail.
    // Events 5 and 2 tie at 10 seconds and the id decides, giving 2, 5, 7.
    C().Handle(EventList({Event(7, 30), Event(5, 10), Event(2, 10, 104)}));
    Frames(2);
    EXPECT_EQ(Shown(view), (std::vector<int32_t>{2, 5, 7}));
    EXPECT_FALSE(
        view->RefData()->GetEngineElementSceneObject(ClanFightEventListView::kEmpty)->activeSelf());
    EXPECT_TRUE(Active(RowOf(view, 2), Row::kIcon)) << "an event on a point";
    EXPECT_FALSE(Active(RowOf(view, 5), Row::kIcon));

    // An update replaces its own row, in place; one no row shows changes nothing.
    auto update = Event(7, 3725);
    MapRecord one;
    // Type 10 carries a single event instead of a list.
    one.set_RespType(10);
    one.set_ClanFightEventResponse(update);
    C().Handle(one);
    EXPECT_EQ(Shown(view), (std::vector<int32_t>{2, 5, 7}));
    EXPECT_EQ(RowOf(view, 7)->QXThriftData()->get_EventTime(), 3725);
    // 3725 seconds is 3600 + 2 * 60 + 5, hence one hour, two minutes and five seconds.
    EXPECT_EQ(Ext::GetText(*RowOf(view, 7)->RefData(), Row::kCountdown), "01:02:05");
}

TEST_F(ClanFightEventsTest, RowsCountDownOnTheTickAndAnEndedOneShowsItIsOver) {
    auto view = Open();
    ASSERT_TRUE(view);
    // One event for each form of a row: with hours, under an hour, where 125 seconds reads "02:05"
    // with no hour part, and already over at zero.
    C().Handle(EventList({Event(1, 3725), Event(2, 125), Event(3, 0)}));
    Frames(2);
    struct Case {
        int32_t id;
        std::string before, after;
        bool over;
    };
    const Case cases[] = {
        {1, "01:02:05", "01:02:04", false}, {2, "02:05", "02:04", false}, {3, "", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto row = RowOf(view, c.id);
        ASSERT_TRUE(row);
        EXPECT_EQ(Active(row, Row::kOver), c.over);
        EXPECT_EQ(Active(row, Row::kCountdown), !c.over);
        if (!c.over) {
            EXPECT_EQ(Ext::GetText(*row->RefData(), Row::kCountdown), c.before);
        }
    }
    ::qx::testing::StepSeconds(1.05, scenetest::kFrame);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto row = RowOf(view, c.id);
        if (!c.over) {
            EXPECT_EQ(Ext::GetText(*row->RefData(), Row::kCountdown), c.after);
        }
        // A step of 1.05 seconds covers one tick but not two. The record keeps its 3725 while
        // cdTime falls to 3724, and the ended row stays at 0 instead of going negative.
        EXPECT_EQ(row->cdTime, c.over ? 0 : row->QXThriftData()->get_EventTime() - 1);
    }
    // A click on an event without a point leaves the list open.
    RowOf(view, 2)->OnFunction(1);
    Frames(3);
    EXPECT_TRUE(Stack().Get(ClanFightEventListView::SceneId));
    // One on a point closes it.
    C().Handle(EventList({Event(4, 50, 104)}));
    // Row 4 exists only once the new list has been drawn, so it is looked up after these frames.
    Frames(2);
    RowOf(view, 4)->OnFunction(1);
    Frames(5);
    EXPECT_FALSE(Stack().Get(ClanFightEventListView::SceneId));
}

TEST_F(ClanFightEventsTest, TheOneLineViewCountsItsEventDownWhileEnabled) {
    auto go = engine::GameObject::Create("PointEvent");
    go->AddComponent<QXRefData>();
    auto line = engine::GameObject::Create("Line");
    line->transform().SetParent(&go->transform(), false);
    line->AddComponent<widgets::Label>();
    // The label is reached through this slot, so it is filled before the view is added and given
    // its event.
    go->GetComponent<QXRefData>()->SetValue(ClanFightEventSimpleView::kLine,
                                            QXRefValue(Ref<engine::GameObject>(line)));
    auto view = go->AddComponent<ClanFightEventSimpleView>();
    view->SetQXThriftData(Event(1, 2));
    EXPECT_TRUE(line->activeSelf());
    EXPECT_NE(
        Ext::GetText(*go->GetComponent<QXRefData>(), ClanFightEventSimpleView::kLine).find("00:02"),
        std::string::npos);
    go->SetActive(false);
    ::qx::testing::StepSeconds(3.1, scenetest::kFrame);
    // 3.1 seconds is longer than the event's 2, so a tick that kept running would have brought
    // this to 0.
    EXPECT_EQ(view->cdTime, 2) << "no tick while disabled";
    go->SetActive(true);
    ::qx::testing::StepSeconds(2.1, scenetest::kFrame);
    EXPECT_EQ(view->cdTime, 0);
    EXPECT_FALSE(line->activeSelf()) << "over: hidden";
}

}  // namespace
}  // namespace qx::features::clanwar::test
