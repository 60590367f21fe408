// The game-hall screen as a player meets it: the server's tabs, a panel per tab, the packages of
// the selected tab with their claim buttons, and the tab remembered across openings.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "protocol/QX8_QQHallRequest.h"
#include "shell/qq/QQHallView.h"
#include "shell/tests/qq/QQFixture.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::shell::qqtest {
namespace {

using qq::QQPlayerPrivilegesHall_6701402_Panel;
using qq::QQPlayerPrivilegesHall_6701403_Panel;
using qq::QQPlayerPrivilegesHallView;
using View = QQPlayerPrivilegesHallView;

// Feeds hand-built hall responses to an opened screen and compares the panels it shows and the
// requests it sends. Tab and Hall build single entries, Tabs and Halls wrap them in the two
// response kinds, and HallRequests turns the captured messages into plain values. The usual order
// is to open, feed a tab row, let a tab be selected, then feed packages, since packages go to the
// panel shown at that moment. Reading the requests also uses them up, so a test has to read or
// discard earlier ones before it checks what a later step sends.
constexpr int16_t kHallResponse = 410;

std::shared_ptr<msg::QX8_QQHallbutton> Tab(int32_t id, const std::string& name,
                                           const std::string& desc = "", int32_t icon = 0) {
    auto b = std::make_shared<msg::QX8_QQHallbutton>();
    b->set_ButtonID(id);
    b->set_ButtonName(name);
    // An empty description or a zero icon leaves the field unset, so the message differs from one
    // that carries an empty text or a 0.
    if (!desc.empty()) b->set_Desc(desc);
    if (icon) b->set_Icon(icon);
    return b;
}

// RespType 0 marks a tab row. Without a selected id ButtonID stays unset, which is how a test says
// that the server picks no tab.
msg::QX8_QQHallResponse Tabs(std::vector<std::shared_ptr<msg::QX8_QQHallbutton>> tabs,
                             std::optional<int32_t> selected = std::nullopt) {
    msg::QX8_QQHallResponse r;
    r.set_RespType(0);
    r.set_HallButtonList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_QQHallbutton>>>(std::move(tabs)));
    if (selected) r.set_ButtonID(*selected);
    return r;
}

// The award list is set even when it is empty, so a package without awards carries an empty list
// and not a missing one.
std::shared_ptr<msg::QX8_QQHall> Hall(int32_t id, int8_t state, const std::string& name,
                                      std::vector<HoverResourcePtr> awards = {}) {
    auto h = std::make_shared<msg::QX8_QQHall>();
    h->set_HallID(id);
    h->set_HallState(state);
    h->set_HallName(name);
    h->set_HoverList(std::make_shared<std::vector<HoverResourcePtr>>(std::move(awards)));
    return h;
}

// RespType 1 marks a package list. The response names no tab, so the screen has to place it by the
// panel it currently shows.
msg::QX8_QQHallResponse Halls(std::vector<std::shared_ptr<msg::QX8_QQHall>> halls) {
    msg::QX8_QQHallResponse r;
    r.set_RespType(1);
    r.set_HallList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_QQHall>>>(std::move(halls)));
    return r;
}

// A plain copy of the three request fields. Its memberwise equality lets a test compare a whole
// vector at once, which checks the number and order of requests as well as their contents.
struct HallRequest {
    int8_t type;
    int32_t hall;
    int32_t button;
    friend bool operator==(const HallRequest&, const HallRequest&) = default;
    friend std::ostream& operator<<(std::ostream& o, const HallRequest& r) {
        // An int8_t would stream as a character, so the type is widened to print as a number.
        return o << "(" << int(r.type) << ", " << r.hall << ", " << r.button << ")";
    }
};

// The requests seen are those sent since the last call: after a tab click and a read, a later
// claim is found alone in the next result. A test therefore reads once per step.
std::vector<HallRequest> HallRequests() {
    std::vector<HallRequest> out;
    for (const auto& rw : Sent()) {
        // This check comes before the cast, so a captured message of another type fails the test
        // even though the cast then skips it.
        EXPECT_EQ(rw->requestType, 245);
        auto r = std::dynamic_pointer_cast<msg::QX8_QQHallRequest>(rw->request);
        if (!r) continue;
        // A getter alone cannot tell an unset field from a 0. Selecting a tab sends hall 0, and
        // that 0 has to be set explicitly.
        EXPECT_TRUE(r->__isset.hallID && r->__isset.buttonID) << "both ids always travel";
        out.push_back({r->get_ReqType(), r->get_HallID(), r->get_ButtonID()});
    }
    return out;
}

class QQHallScreenTest : public QQFixture {
  protected:
    // ASSERT macros need a void function, so a failed opening is recorded with EXPECT and may
    // return a null view. The tests assert the result before they use it.
    Ref<View> Open() {
        auto view = OpenScreen<View>(View::SceneId);
        EXPECT_TRUE(view) << log->All();
        return view;
    }
    // The four tabs of the hall, one per panel kind.
    void FeedFourTabs(std::optional<int32_t> selected = std::nullopt) {
        // Only the Level tab has an icon, so it is the one that brings a figure. Its description
        // is the text the one-package panel is expected to show.
        Feed(kHallResponse,
             Tabs({Tab(6701402, "Daily"), Tab(6701403, "Level", "Reach level 10", kFigure),
                   Tab(6701404, "Vip", "For members"), Tab(6701405, "New", "Welcome")},
                  selected));
    }
    std::string TabTarget(View& view, size_t i) {
        return Name(view.qPlayerPrivilegesHallButtonItems.at(i)->transform());
    }
    // Reads the panel map and skips null entries. The expected lists hold at most one id, because
    // selecting a tab hides the panel shown before.
    static std::vector<int32_t> ShownPanels(View& view) {
        std::vector<int32_t> out;
        for (auto& [id, panel] : view.panles)
            if (panel && panel->PanleGo()->activeSelf()) out.push_back(id);
        return out;
    }
};

TEST_F(QQHallScreenTest, AFirstOpeningWaitsForThePlayerAndLaterOpeningsReturnToTheLastTab) {
    auto view = Open();
    ASSERT_TRUE(view);
    FeedFourTabs();
    ASSERT_EQ(view->qPlayerPrivilegesHallButtonItems.size(), 4u);
    EXPECT_EQ(view->panles.size(), 4u) << log->All();
    EXPECT_TRUE(HallRequests().empty()) << "no tab was chosen yet";
    EXPECT_TRUE(ShownPanels(*view).empty());

    Click(TabTarget(*view, 1));
    EXPECT_EQ(HallRequests(), (std::vector<HallRequest>{{1, 0, 6701403}}));
    EXPECT_EQ(ShownPanels(*view), (std::vector<int32_t>{6701403}));

    view->OnClose();
    Frames(5);
    view = Open();
    ASSERT_TRUE(view);
    // This row names no selected tab and the earlier requests were already read, so the request
    // found next can come only from the remembered choice.
    FeedFourTabs();
    EXPECT_EQ(HallRequests(), (std::vector<HallRequest>{{1, 0, 6701403}}))
        << "the screen presses the tab chosen last";
    EXPECT_EQ(ShownPanels(*view), (std::vector<int32_t>{6701403}));
}

TEST_F(QQHallScreenTest, TabsCarryTheirLabelsAndGuideIdsInListOrder) {
    auto view = Open();
    ASSERT_TRUE(view);
    Feed(kHallResponse, Tabs({Tab(6701402, "[ff0000]Red"), Tab(6701403, "Plain")}, 6701402));
    ASSERT_EQ(view->qPlayerPrivilegesHallButtonItems.size(), 2u);
    // An opening bracket is doubled in the label, so "[ff0000]Red" becomes "[[ff0000]Red" and
    // reads as text instead of colouring it. Guide ids count up from 6701401 by position: index 1
    // gives 6701402, which is not that tab's own id, 6701403.
    const std::vector<std::pair<std::string, int32_t>> expected = {{"[[ff0000]Red", 6701401},
                                                                   {"Plain", 6701402}};
    for (size_t i = 0; i < expected.size(); ++i) {
        auto& tab = *view->qPlayerPrivilegesHallButtonItems[i];
        EXPECT_EQ(Text(*tab.RefData(), 2), expected[i].first)
            << "names show as the server sent them";
        auto trigger = tab.RefData()->GetEngineElement<QXUIEventTrigger>(1);
        ASSERT_TRUE(trigger);
        EXPECT_EQ(trigger->Guid(), expected[i].second);
    }
    EXPECT_EQ(HallRequests(), (std::vector<HallRequest>{{1, 0, 6701402}}))
        << "the server's tab is selected";
}

TEST_F(QQHallScreenTest, PackagesShowTheirStateAndTheClaimableOneIsClaimed) {
    auto view = Open();
    ASSERT_TRUE(view);
    FeedFourTabs(6701402);
    // This also uses up the request of the selected tab, so the comparison after the click sees
    // the claim alone.
    ASSERT_EQ(HallRequests().size(), 1u);
    Feed(kHallResponse, Halls({Hall(11, 0, "Locked"), Hall(12, 1, "[b]Ready", {Award(2)}),
                               Hall(13, 2, "Taken"), Hall(14, 9, "Odd")}));
    auto panel = view->panles.at(6701402).As<QQPlayerPrivilegesHall_6701402_Panel>();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->_items.size(), 4u);
    struct Row {
        const char* name;
        bool claimShown;
        bool claimEnabled;
        bool done;
    };
    // State 0 shows a disabled claim button, 1 an enabled one, and 2 hides the button and shows
    // the done mark. The unlisted state 9 shows neither, and its hidden trigger must not be in the
    // normal state either.
    const std::vector<Row> rows = {{"Locked", true, false, false},
                                   {"[[b]Ready", true, true, false},
                                   {"Taken", false, false, true},
                                   {"Odd", false, false, false}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        auto& t = *panel->_items[i]->RefData();
        EXPECT_EQ(Text(t, 1), rows[i].name);
        EXPECT_EQ(Shown(t, 5), rows[i].claimShown);
        auto claim = t.GetEngineElement<QXUIEventTrigger>(5);
        ASSERT_TRUE(claim);
        EXPECT_EQ(claim->State() == QXUITriggerState::Normal, rows[i].claimEnabled);
        EXPECT_EQ(Shown(t, 6), rows[i].done);
    }
    // Index 1 is package 12, so the claim reads type 2, hall 12 and the id of the tab shown,
    // 6701402.
    Click(Name(panel->_items[1]->RefData()->GetEngineElementSceneObject(5)));
    EXPECT_EQ(HallRequests(), (std::vector<HallRequest>{{2, 12, 6701402}}));
    // Only the row's claim key claims.
    panel->_items[1]->_OnFunction(7);
    EXPECT_TRUE(HallRequests().empty());
}

// A row's cells take the number at its element 333, a whole number as well as a decimal one.
TEST_F(QQHallScreenTest, ARowsCellsTakeTheScaleItsTableHolds) {
    auto view = Open();
    ASSERT_TRUE(view);
    FeedFourTabs(6701402);
    Feed(kHallResponse, Halls({Hall(21, 1, "Scaled", {Award(2)})}));
    auto panel = view->panles.at(6701402).As<QQPlayerPrivilegesHall_6701402_Panel>();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->_items.size(), 1u);
    auto row = panel->_items[0];
    // The row keeps its package, so the same one can be filled in again once the table has
    // changed. The scale is read during Init; writing the element alone would not resize the
    // cells.
    auto hall = row->Resp;
    constexpr int kScale = qq::QQPlayerPrivilegesHall_6701402_Item::kCellScale;
    row->RefData()->SetElement(kScale, int32_t{2});
    row->Init(hall);
    ASSERT_FALSE(row->_items.empty());
    EXPECT_FLOAT_EQ(row->_items[0]->transform().localScale().x, 2.0f);
    row->RefData()->SetElement(kScale, 0.5f);
    row->Init(hall);
    EXPECT_FLOAT_EQ(row->_items[0]->transform().localScale().x, 0.5f);
}

TEST_F(QQHallScreenTest, APanelOfOnePackageClaimsItsPackageOnAnyKey) {
    auto view = Open();
    ASSERT_TRUE(view);
    FeedFourTabs(6701403);
    ASSERT_EQ(HallRequests().size(), 1u);
    // Two packages arrive but this panel takes the first: its id becomes 21 and its two awards
    // give two cells. Package 22 leads to no request.
    Feed(kHallResponse,
         Halls({Hall(21, 1, "Level gift", {Award(3), Award(2)}), Hall(22, 1, "Unused")}));
    auto panel = view->panles.at(6701403).As<QQPlayerPrivilegesHall_6701403_Panel>();
    ASSERT_TRUE(panel);
    auto& t = *panel->RefData();
    EXPECT_EQ(Text(t, 1), "Reach level 10");
    EXPECT_EQ(panel->id, 21);
    EXPECT_EQ(panel->_propItems.size(), 2u);
    EXPECT_TRUE(Shown(t, 5));
    EXPECT_FALSE(Shown(t, 4));
    EXPECT_TRUE(panel->go) << "the tab's figure loaded under the panel";
    Click(Name(t.GetEngineElementSceneObject(5)));
    panel->_OnFunction(3);
    // The click and the direct call with key 3 give the same claim, unlike a row of the 6701402
    // panel, which ignores key 7.
    EXPECT_EQ(HallRequests(), (std::vector<HallRequest>{{2, 21, 6701403}, {2, 21, 6701403}}));

    Feed(kHallResponse, Halls({Hall(21, 2, "Level gift")}));
    EXPECT_FALSE(Shown(t, 5));
    EXPECT_TRUE(Shown(t, 4)) << "a claimed package shows its done mark";
}

TEST_F(QQHallScreenTest, PackagesWhileNoPanelIsShownAreIgnored) {
    auto view = Open();
    ASSERT_TRUE(view);
    FeedFourTabs();
    Feed(kHallResponse, Halls({Hall(11, 1, "Ready")}));
    for (auto& [id, panel] : view->panles)
        if (auto p = panel.As<QQPlayerPrivilegesHall_6701402_Panel>()) {
            EXPECT_TRUE(p->_items.empty());
        }
    EXPECT_TRUE(HallRequests().empty());
}

TEST_F(QQHallScreenTest, ATabWithoutPanelHidesTheShownOneAndAsksNothing) {
    auto view = Open();
    ASSERT_TRUE(view);
    Feed(kHallResponse, Tabs({Tab(6701402, "Daily"), Tab(6709999, "Broken")}, 6701402));
    EXPECT_EQ(view->panles.size(), 1u) << "a panel that did not load is not entered";
    // Two panels were asked for and one loaded. The count stays below the number of tabs, so the
    // server's choice is not pressed, though a click by hand still works.
    EXPECT_EQ(view->createCount, 1);
    EXPECT_TRUE(HallRequests().empty()) << "with a panel missing no tab is pressed by the screen";
    Click(TabTarget(*view, 0));
    EXPECT_EQ(HallRequests(), (std::vector<HallRequest>{{1, 0, 6701402}}));
    Click(TabTarget(*view, 1));
    EXPECT_TRUE(HallRequests().empty());
    EXPECT_TRUE(ShownPanels(*view).empty());
    // The choice is recorded even for a tab that has no panel to show.
    EXPECT_EQ(View::s_currentId, 6709999);
}

TEST_F(QQHallScreenTest, TwoTabsOfOneIdShareThePanelLoadedLast) {
    auto view = Open();
    ASSERT_TRUE(view);
    Feed(kHallResponse,
         Tabs({Tab(6701403, "First", "one"), Tab(6701403, "Second", "two")}, 6701403));
    ASSERT_EQ(view->panles.size(), 1u);
    auto kept = view->panles.at(6701403).As<QQPlayerPrivilegesHall_6701403_Panel>();
    ASSERT_TRUE(kept);
    EXPECT_EQ(Text(*kept->RefData(), 1), "two");
    EXPECT_EQ(HallRequests(), (std::vector<HallRequest>{{1, 0, 6701403}}));
    // The count goes over the scene and not over the map, because the map keeps one panel per id
    // and would not show the replaced one.
    int shown = 0;
    for (auto& p : engine::FindObjectsOfType<QQPlayerPrivilegesHall_6701403_Panel>())
        shown += p->gameObject().activeSelf();
    EXPECT_EQ(shown, 1) << "the other panel stays hidden";
}

TEST_F(QQHallScreenTest, ANewTabRowRebuildsThePanels) {
    auto view = Open();
    ASSERT_TRUE(view);
    FeedFourTabs(6701402);
    ASSERT_EQ(view->panles.size(), 4u);
    Feed(kHallResponse, Tabs({Tab(6701405, "Only")}, 6701405));
    EXPECT_EQ(view->panles.size(), 1u);
    Frames(2);
    EXPECT_EQ(engine::FindObjectsOfType<QQPlayerPrivilegesHall_6701402_Panel>(true).size(), 0u)
        << "the panels of the earlier fill are destroyed";
    EXPECT_EQ(ShownPanels(*view), (std::vector<int32_t>{6701405}));
}

TEST_F(QQHallScreenTest, PanelsOfAnEarlierTabRowThatArriveLateAreDropped) {
    auto view = Open();
    ASSERT_TRUE(view);
    // Holding the loader lets both tab rows arrive before a panel does. After the release the
    // panels of the first row find their row replaced, and neither the count nor the map may
    // include them.
    loader->hold = true;
    FeedFourTabs(6701402);
    Feed(kHallResponse, Tabs({Tab(6701405, "Only")}, 6701405));
    loader->Release();
    Frames(5);
    EXPECT_EQ(view->createCount, 1);
    ASSERT_EQ(view->panles.size(), 1u);
    EXPECT_EQ(view->panles.begin()->first, 6701405);
    // The first row's choice, 6701402, is never requested, since its panels did not arrive while
    // that row was current.
    EXPECT_EQ(HallRequests(), (std::vector<HallRequest>{{1, 0, 6701405}}));
    EXPECT_EQ(ShownPanels(*view), (std::vector<int32_t>{6701405}));
    EXPECT_TRUE(engine::FindObjectsOfType<QQPlayerPrivilegesHall_6701402_Panel>(true).empty());
}

TEST_F(QQHallScreenTest, AFigureAskedForBeforeTheTabChangedIsNotKept) {
    auto view = Open();
    ASSERT_TRUE(view);
    Feed(kHallResponse, Tabs({Tab(6701403, "Level", "one")}));
    auto panel = view->panles.at(6701403).As<QQPlayerPrivilegesHall_6701403_Panel>();
    ASSERT_TRUE(panel);
    // With loads held, both figures are pending together: the second Init changes the wanted model
    // before the first figure arrives. The late first one must not stay under the mount, and go
    // must point to the second.
    loader->hold = true;
    panel->Init(Tab(6701403, "Level", "two", kFigure));
    panel->Init(Tab(6701403, "Level", "three", kOtherRoleModel));
    loader->Release();
    Frames(3);
    EXPECT_EQ(panel->skeletonId, kOtherRoleModel);
    auto mount = panel->RefData()->GetEngineElementTransform(6);
    int figures = 0;
    for (int i = 0; i < mount->childCount(); ++i)
        figures += mount->GetChild(i)->gameObject().name() == "Figure";
    EXPECT_EQ(figures, 0) << "only the figure of the tab shown stays";
    ASSERT_TRUE(panel->go);
    EXPECT_EQ(panel->go->name(), "Role2");
}

}  // namespace
}  // namespace qx::shell::qqtest
