// The nobility screen on its own over the dev world: its tab bar of the character functions with
// the fifth active, the badge pictures and badge text beside the ranks, the salary button gray
// but live once claimed, and the badge list panel that closes when a badge is worn.
#include <gtest/gtest.h>

#include "features/gear/nobility/NobilityScreen.h"
#include "features/gear/tests/GrowthPageFixture.h"
#include "protocol/QX8_NobilityAllResponse.h"
#include "protocol/QX8_NobilityRequest.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/QXNavigation.h"
#include "widgets/Panel.h"

namespace qx::features::gear::test {
namespace {

using Ext = QXRefDataExtension;
using Lines = std::vector<std::string>;
using World = devserver::GearWorld;

// The fixture opens the screen, answers its requests from the dev world and logs them. A test
// presses a button by its code, which also serves the request, then compares the end of the log
// with what the screen draws.
class NobilityScreenTest : public GrowthPageFixture {
  protected:
    // The base goes first, because the loader that the two templates are added to is set up there
    // and not here.
    void SetUp() override {
        GrowthPageFixture::SetUp();
        for (int32_t id : {NobilityView::SceneId, NobilityView::kTabBar})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    // The load reports through a callback, so frames are stepped until the view has arrived or the
    // wait runs out. In the second case the result is empty, which the tests assert on before they
    // use it. The opening request is served here too, so the log already holds 0:0 when a test
    // gets the view.
    engine::Ref<NobilityView> Open() {
        engine::Ref<NobilityView> got;
        Stack().LoadAsync<NobilityView>(NobilityView::SceneId,
                                        [&got](engine::Ref<NobilityView> s) { got = s; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(4);
        if (got) Asked(Serve(World::kNobilityRequest));
        return got;
    }
    // Requests of another type fail the cast and leave no entry. The others are logged as type:id,
    // for example 4:3 when the badge with id 3 is unlocked.
    void Asked(const std::vector<RequestWrapperPtr>& sent) {
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_NobilityRequest>(rw->request))
                asked.push_back(std::to_string(r->get_ReqType()) + ":" +
                                std::to_string(r->get_Id()));
    }
    // No frame passes between the press and its answer, so the checks that follow see the answered
    // state. A code that sends no request leaves the log as it was.
    void Press(NobilityView& view, int32_t code) {
        view.OnFunction(code);
        Asked(Serve(World::kNobilityRequest));
    }
    static engine::Ref<UINavigation> Bar(NobilityView& view) {
        return view.gameObject().GetComponentInChildren<UINavigation>(true);
    }
    // Each badge row as "name|shown state elements".
    static Lines Rows(NobilityListPanel& panel) {
        Lines out;
        for (const auto& row : panel.signetItems) {
            if (!row || !row->gameObject().activeSelf()) continue;
            auto& t = *row->RefData();
            // The ids of the visible state elements are joined without a separator, so a row that
            // showed two states at once would read 100101 and fail the comparison.
            std::string marks;
            for (int32_t id : {SignetItem::kWorn, SignetItem::kOwned, SignetItem::kLocked})
                if (Ext::GetVisiable(t, id)) marks += std::to_string(id);
            out.push_back(Ext::GetText(t, SignetItem::kName) + "|" + marks);
        }
        return out;
    }
    // Kept in the order of sending for the whole test; most checks look at the last entry after a
    // press.
    std::vector<std::string> asked;
};

TEST_F(NobilityScreenTest, OpensWithTheCharacterTabsAndDrawsTheRanksWithTheirBadges) {
    auto view = Open();
    ASSERT_TRUE(view);
    EXPECT_EQ(asked, (Lines{"0:0"}));
    auto bar = Bar(*view);
    ASSERT_TRUE(bar) << "the row's tab bar component under the screen";
    // The second list takes the index of each switched-on tab, so the comparison below fails when
    // the expected tab is off and also when another one is on beside it.
    std::vector<int32_t> ids, on;
    for (const auto& item : bar->menuItems) {
        if (!item || !item->gameObject().activeSelf()) continue;
        ids.push_back(item->QXThriftData()->get_Id());
        EXPECT_EQ(Ext::GetText(*item->RefData(), NobilityView::kTabName),
                  item->QXThriftData()->get_FuncName().value_or("-"))
            << "each tab captioned by its function";
        if (Ext::GetToggleValue(*item->RefData(), UINavigation::kToggle)) on.push_back(item->Index);
    }
    EXPECT_EQ(ids.size(), 10u) << "every function of group 15";
    EXPECT_EQ(ids.front(), 1501);
    EXPECT_EQ(on, (std::vector<int32_t>{NobilityView::kActiveTab}));
    EXPECT_EQ(uitest::MarkedTabs(bar->gameObject()).size(), 1u) << "the open tab shows its mark";
    // The panel is moved by the offset and its clip by the same amount the other way. The two
    // cancel out, so the visible window stays in place while the tabs inside it shift.
    auto clip = bar->RefData()->GetEngineElement<widgets::Panel>(UINavigation::kPanel);
    EXPECT_FLOAT_EQ(clip->transform().localPosition().y, NobilityView::kBarOffsetY);
    EXPECT_FLOAT_EQ(clip->clipOffset.y, -NobilityView::kBarOffsetY);
    EXPECT_TRUE(view->_model);

    auto& t = *view->RefData();
    EXPECT_FALSE(Ext::GetVisiable(t, NobilityView::kPanel));
    EXPECT_EQ((Lines{Ext::GetSpriteName(t, 2), Ext::GetText(t, 3), Ext::GetSpriteName(t, 5),
                     Ext::GetText(t, 6), Ext::GetText(t, NobilityView::kBadgeText)}),
              (Lines{"66001", "Knight", "66002", "Baron", "Badge of the Knight"}))
        << "the badge pictures, not the rank icons";
    auto salary = t.ProbeEngineElement<QXUIEventTrigger>(NobilityView::kSalaryButton);
    ASSERT_TRUE(salary);
    // The dot is looked up in the button's own reference data, not the screen's, and is read anew
    // on each call, so the same lambda serves before and after the claim.
    auto dot = [&] {
        return Ext::GetVisiable(*salary->GetComponent<QXRefData>(), NobilityView::kSalaryDot);
    };
    EXPECT_TRUE(dot());

    Press(*view, 101);
    EXPECT_EQ(asked.back(), "2:0");
    EXPECT_FALSE(dot());
    EXPECT_NE(salary->State(), QXUITriggerState::ShowButDisable) << "gray, still live";
    Press(*view, 100);
    EXPECT_EQ(asked.back(), "1:0");
    EXPECT_EQ(Ext::GetText(t, NobilityView::kExp), "1/2");
    // Code 103 sends nothing from this screen, so the last entry is still the one left by code
    // 100.
    Press(*view, 103);
    EXPECT_EQ(asked.back(), "1:0") << "the names pop-up is the page's";
    EXPECT_TRUE(warnings.empty());
}

TEST_F(NobilityScreenTest, TheBadgeListOpensUnlocksAndClosesWhenABadgeIsWorn) {
    auto view = Open();
    ASSERT_TRUE(view);
    Press(*view, 102);
    EXPECT_EQ(asked.back(), "3:0");
    auto panel = view->Panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    // The number is the state element shown: 100 for the worn badge, 101 for an owned one, 102 for
    // a locked one. The list starts with one badge in each state.
    EXPECT_EQ(Rows(*panel), (Lines{"Iron Signet|100", "Silver Signet|101", "Gold Signet|102"}));

    // Rows count from 0 and badge ids from 1, so the row at index 2 asks for badge 3. Its state
    // then goes from 102 to 101: owned, but not yet worn.
    panel->signetItems[2]->OnFunction(100);
    Asked(Serve(World::kNobilityRequest));
    EXPECT_EQ(asked.back(), "4:3");
    EXPECT_EQ(Rows(*panel)[2], "Gold Signet|101");
    EXPECT_EQ(Ext::GetText(*view->RefData(), 3), "Knight") << "a kind 4 without ranks keeps them";

    // The request is left unanswered for the next 14 frames. Served at once, its answer would show
    // the panel again and the end of the closing could not be seen.
    panel->signetItems[1]->OnFunction(101);
    Frames(2);
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "the closing plays first";
    Frames(12);
    EXPECT_FALSE(panel->gameObject().activeSelf()) << "wearing closes the panel";
    Asked(Serve(World::kNobilityRequest));
    EXPECT_EQ(asked.back(), "5:2");
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "the answer shows it again";
    EXPECT_EQ(Rows(*panel), (Lines{"Iron Signet|101", "Silver Signet|100", "Gold Signet|101"}));
    EXPECT_TRUE(warnings.empty());
    // An answer arriving while the panel closes shows it: it stays open.
    panel->signetItems[0]->OnFunction(101);
    // Served with no frame in between, so the answer lands while the closing is still running. The
    // 12 frames after it would be enough for the closing to end if it had not been called off.
    Asked(Serve(World::kNobilityRequest));
    Frames(12);
    EXPECT_TRUE(panel->gameObject().activeSelf());

    // Kinds the screen does not draw, and one without a record's lists, change nothing.
    const auto shown = Rows(*panel);
    // Each answer carries its kind and nothing else, so a handler that reads the lists without
    // checking for them would fail here.
    for (int8_t kind : {int8_t{6}, int8_t{3}, int8_t{9}}) {
        msg::QX8_NobilityAllResponse bare;
        bare.set_RespType(kind);
        Answer(bare, 330);
    }
    EXPECT_EQ(Rows(*panel), shown);
    EXPECT_EQ(Ext::GetText(*view->RefData(), 3), "Knight");
}

}  // namespace
}  // namespace qx::features::gear::test
