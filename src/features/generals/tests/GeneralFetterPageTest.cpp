// The fetter page from its content templates, opened on the detail screen: what it asks for,
// the rows of an answer and their states from the cached generals, the dialog loaded once and
// refreshed in place, its action and the rules deciding what the action may do.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/ResponseParser.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/pages/GeneralFetterPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/QX8_GeneralFetterAllResponse.h"
#include "protocol/QX8_GeneralFetterRequest.h"
#include "protocol/QX8_GeneralFetterResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ScreenLayout.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Fetter = msg::QX8_GeneralFetterResponse;
// The key the detail screen's OnFunction takes for the fetter tab. The tests press the tab through
// that handler, so the page is loaded by the screen and never built by hand.
constexpr int32_t kFetterKey = 12;

// Builds one fetter record as an answer would carry it. Total_desc holds a backslash followed by
// the letter n, two characters and not a line break, so a dialog test can tell whether the text
// was converted on its way to the label.
std::shared_ptr<Fetter> MakeFetter(int32_t id, int32_t level, int8_t state,
                                   std::vector<int32_t> members, const std::string& name = "F") {
    auto f = std::make_shared<Fetter>();
    f->set_Fetter_id(id);
    f->set_Level(level);
    f->set_State(state);
    f->set_Name(name);
    f->set_Desc(name + " desc");
    f->set_Total_desc("line one\\nline two");
    f->set_General_list(std::make_shared<std::vector<int32_t>>(std::move(members)));
    return f;
}

// The rules run here on plain lookups, with no screen. While a fetter is inactive, one unrecruited
// member gives 0 and a full set gives 2. Once active, the level at the maximum gives 5, every star
// above the level gives 3, and otherwise the answer is 4.
TEST(FetterRules, RowAndDialogStatesFollowMembershipStarsAndTheMaximum) {
    struct Case {
        const char* what;
        int32_t level;
        int8_t state;
        // Recruit state 0 means recruited. The value 2 stands for a member the player does not
        // have yet, as with 1003 in the page tests.
        std::map<int32_t, std::pair<int32_t, int32_t>> members;  // id -> (recruit state, star)
        // row is compared only for inactive fetters, so the 0 in the active cases is a filler and
        // not an expectation.
        int32_t maxLevel, row, dialog;
    };
    // The star must be strictly above the level: at level 2, stars 3, 4 and 2 give 4 because the
    // last only equals it, while 3, 4 and 3 give 3. The last case reaches 5 at level 3, which
    // shows that the maximum is the one passed in.
    const std::vector<Case> cases = {
        {"not active, one member missing", 0, 0, {{1, {0, 5}}, {2, {2, 5}}}, 5, 0, 0},
        {"not active, all recruited", 0, 0, {{1, {0, 5}}, {2, {0, 5}}}, 5, 2, 2},
        {"a member the mirror lacks counts as recruited", 0, 0, {{1, {0, 1}}}, 5, 2, 2},
        {"active, a star not above the level",
         2,
         1,
         {{1, {0, 3}}, {2, {0, 4}}, {3, {0, 2}}},
         5,
         0,
         4},
        {"active, every star above", 2, 1, {{1, {0, 3}}, {2, {0, 4}}, {3, {0, 3}}}, 5, 0, 3},
        {"at the maximum", 5, 1, {{1, {0, 9}}}, 5, 0, 5},
        {"a lower maximum", 3, 1, {{1, {0, 9}}}, 3, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> ids;
        for (const auto& [id, v] : c.members) ids.push_back(id);
        // Id 1 of the third case is absent from the lookups below: 0 for every attribute.
        const bool absent = std::string(c.what).find("lacks") != std::string::npos;
        // An absent member reads 0, the same value as recruited, which is why it does not block
        // activation.
        auto recruit = [&](int32_t id) { return absent ? 0 : c.members.at(id).first; };
        // In the absent case the star is 0 and so is the level, yet the dialog state is still 2:
        // stars hold back a raise, not the first activation.
        auto star = [&](int32_t id) { return absent ? 0 : c.members.at(id).second; };
        auto f = MakeFetter(1, c.level, c.state, ids);
        if (c.state == 0) {
            EXPECT_EQ(fetters::RowState(*f, recruit), c.row);
        }
        EXPECT_EQ(fetters::DialogState(*f, c.maxLevel, recruit, star), c.dialog);
    }
    // The shown general is listed twice here. Both entries must go, and the remaining members keep
    // their order.
    auto f = MakeFetter(1, 0, 0, {7, 8, 7, 9});
    EXPECT_EQ(fetters::Others(*f, 7), (std::vector<int32_t>{8, 9}));
    // Only a backslash directly followed by n becomes a line break. The doubled backslash stays
    // doubled and the lone one at the end is kept, so the conversion must not read past the end of
    // the text.
    EXPECT_EQ(fetters::DialogText("a\\nb\\\\c\\"), "a\nb\\\\c\\");
}

class GeneralFetterPageTest : public GeneralsFixture {
  protected:
    engine::Ref<GeneralInfomationView> screen;
    engine::Ref<QXGeneralFetterPageComp> page;

    // The templates have to be with the loader before a test opens the screen, since the page, its
    // rows and its dialog are all loaded by id later.
    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id : {16000202, QXGeneralFetterPageComp::kRowTemplate,
                           QXGeneralFetterPageComp::kDialogTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    // 1001 and 1002 recruited (stars 3 and 4), 1003 not; the detail screen on 1001, its fetter
    // tab pressed.
    void Open() {
        Mirror({{1001}, {1002}, {1003, 2}});
        // These stars decide the dialog states later: 3 and 4 are both above a fetter at level 1,
        // so a raise is open until a test lowers one of them.
        Push(1001, 28, 3);
        Push(1002, 28, 4);
        screen = OpenScreen<GeneralInfomationView>(GeneralInfomationView::SceneId);
        ASSERT_TRUE(screen);
        auto walk = GeneralMgr::Instance().GetGenerals();
        screen->Init(walk, GeneralMgr::Instance().GetGeneralResponse(1001), true, 0);
        Frames(3);
        (void)Asked();
        // Requests sent while the screen opened were drained just above, so the next call to Asked
        // reports what this press caused.
        screen->OnFunction(kFetterKey);
        Frames(4);
        page = screen->gameObject().GetComponentInChildren<QXGeneralFetterPageComp>(true);
        ASSERT_TRUE(page);
    }
    // Returns request type, general and fetter for each request since the last call, and empties
    // the record. Type 0 asks for the general's list with fetter 0; type 1 is the dialog's action
    // on one fetter.
    static std::vector<std::vector<int32_t>> Asked() {
        std::vector<std::vector<int32_t>> out;
        for (auto& r : SentOf<msg::QX8_GeneralFetterRequest>())
            out.push_back({r->get_ReqType(), r->get_General_id(), r->get_Fetter_id()});
        return out;
    }
    // Sends an answer through framing and the response parser, so the page receives a decoded
    // record as it would from the server. The frames at the end give rows time to load.
    void Answer(int32_t general, std::vector<std::shared_ptr<Fetter>> list,
                std::shared_ptr<Fetter> changed = nullptr) {
        msg::QX8_GeneralFetterAllResponse answer(0);
        answer.set_General_id(general);
        // An empty list leaves the field unset, which makes an answer carrying only a changed
        // fetter.
        if (!list.empty())
            answer.set_ListGeneralFetter(
                std::make_shared<std::vector<std::shared_ptr<Fetter>>>(std::move(list)));
        if (changed) answer.set_GeneralFetter(changed);
        const auto decoded = feed::Frame({{QXGeneralFetterPageComp::kFetterAnswer, &answer}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(4);
    }
    // The page keeps rows it no longer needs and hides them, so the rows on view are the active
    // ones and items may hold more.
    std::vector<engine::Ref<QX8FetterItem>> Shown() const {
        std::vector<engine::Ref<QX8FetterItem>> out;
        for (const auto& row : page->items)
            if (row && row->gameObject().activeSelf()) out.push_back(row);
        return out;
    }
};

TEST_F(GeneralFetterPageTest, TheTabAsksForTheGeneralsFettersAndTheAnswerListsThem) {
    Open();
    EXPECT_EQ(Asked(), (std::vector<std::vector<int32_t>>{{0, 1001, 0}}));
    Answer(1002, {MakeFetter(1, 0, 0, {1002})});
    EXPECT_TRUE(page->items.empty()) << "another general's answer";
    Answer(1001,
           {MakeFetter(30001, 0, 0, {1001, 1002}, "[ff0000]Bow[-]"),
            MakeFetter(30002, 0, 0, {1001, 1002, 1003}), MakeFetter(30003, 2, 1, {1002, 1001})});
    const auto rows = Shown();
    ASSERT_EQ(rows.size(), 3u);
    struct Expect {
        int32_t index;
        std::string stateText;
        size_t others;
        bool levelShown;
    };
    // Others excludes 1001 wherever it stands in the member list, so {1002, 1001} counts 1. The
    // second row waits because 1003 is not recruited.
    const std::vector<Expect> expected = {{1, "Ready to activate", 1, false},
                                          {2, "A member is not recruited yet", 2, false},
                                          {3, "", 1, true}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        auto table = rows[i]->RefData();
        EXPECT_EQ(rows[i]->Index, expected[i].index);
        EXPECT_EQ(table->GetEngineElementSceneObject(3)->activeSelf(), expected[i].levelShown);
        if (!expected[i].levelShown) {
            EXPECT_EQ(Ext::GetText(*table, 4), expected[i].stateText);
        }
        size_t others = 0;
        for (const auto& card : rows[i]->others)
            if (card && card->gameObject().activeSelf()) ++others;
        EXPECT_EQ(others, expected[i].others) << "members other than the shown general";
        ASSERT_TRUE(rows[i]->host);
        EXPECT_EQ(rows[i]->host->GeneralId(), 1001);
        auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(20);
        ASSERT_TRUE(trigger);
        // The guid follows the row's index, so the first row has 160002121 and no two rows share
        // one.
        EXPECT_EQ(trigger->Guid(), 160002120 + expected[i].index);
    }
    EXPECT_EQ(Ext::GetText(*rows[0]->RefData(), 1), "[ff0000]Bow[-]") << "the content's colour";
    EXPECT_EQ(rows[2]->RefData()->ProbeEngineElement<QXGeneralPoints>(3)->SimpleLevel(), 2);

    // The same general again: asked again, the rows refreshed without a second set.
    page->SetGeneral(GeneralMgr::Instance().GetGeneralResponse(1001));
    EXPECT_EQ(Asked(), (std::vector<std::vector<int32_t>>{{0, 1001, 0}}));
    // The flag is down between the repeated request and its answer, and up again once the answer
    // has been handled.
    EXPECT_FALSE(page->startAnimation);
    Answer(1001, {MakeFetter(30001, 0, 0, {1001, 1002})});
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_EQ(page->items.size(), 3u) << "rows are reused, not piled up";
    EXPECT_TRUE(page->startAnimation);
}

// Each row's Open stands inside its frame, clear of the frame's rounded rim, and over none of
// the row's texts or member cards.
TEST_F(GeneralFetterPageTest, EachRowsOpenStandsInsideItsFrame) {
    Open();
    Answer(1001,
           {MakeFetter(30001, 0, 0, {1001, 1002}), MakeFetter(30002, 0, 0, {1001, 1002, 1003}),
            MakeFetter(30003, 2, 1, {1002, 1001})});
    constexpr float kRim = 12;
    const auto rows = Shown();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row->Index);
        auto frame = row->gameObject().GetComponent<widgets::Widget>();
        auto open = row->RefData()->GetEngineElementSceneObject(20);
        ASSERT_TRUE(frame && open);
        auto button = open->GetComponent<widgets::Widget>();
        ASSERT_TRUE(button);
        auto [flo, fhi] = frame->LocalRect();
        auto [blo, bhi] = button->LocalRect();
        auto inner = layouttest::WorldBox(*frame, flo, fhi);
        // The frame is shrunk by the rim on all four sides: a box from 0 to 100 leaves 12 to 88
        // for the button. Both boxes are in world space, so they compare directly despite
        // different parents.
        inner = {inner.x0 + kRim, inner.y0 + kRim, inner.x1 - kRim, inner.y1 - kRim};
        const auto at = layouttest::WorldBox(*button, blo, bhi);
        EXPECT_TRUE(at.Inside(inner)) << at.Text() << " within " << inner.Text();
        EXPECT_EQ(layouttest::LayoutFaults(row->gameObject()), std::vector<std::string>{});
    }
}

TEST_F(GeneralFetterPageTest, PressingTheTabAgainWhileItLoadsLoadsOnePage) {
    Mirror({{1001}});
    screen = OpenScreen<GeneralInfomationView>(GeneralInfomationView::SceneId);
    ASSERT_TRUE(screen);
    auto walk = GeneralMgr::Instance().GetGenerals();
    screen->Init(walk, walk[0], true, 0);
    Frames(3);
    (void)Asked();
    // No frame runs between the presses, so the second and third arrive while the first load is
    // still pending and must not start another.
    for (int i = 0; i < 3; ++i) screen->OnFunction(kFetterKey);
    Frames(4);
    EXPECT_EQ(screen->gameObject().GetComponentsInChildren<QXGeneralFetterPageComp>(true).size(),
              1u);
    EXPECT_EQ(Asked().size(), 1u);
    // With the page already there, the press sends its request at once, with no frame needed.
    screen->OnFunction(kFetterKey);
    EXPECT_EQ(Asked().size(), 1u) << "the loaded page is asked again";
}

TEST_F(GeneralFetterPageTest, ARowOpensTheDialogOnceWhoseActionAsksAndAChangeRefreshesInPlace) {
    Open();
    Answer(1001, {MakeFetter(30001, 0, 0, {1001, 1002}), MakeFetter(30003, 2, 1, {1002, 1001})});
    auto rows = Shown();
    ASSERT_EQ(rows.size(), 2u);
    (void)Asked();
    rows[0]->OnFunction();
    Frames(4);
    auto view = page->generalFetterView;
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->gameObject().activeSelf());
    auto table = view->RefData();
    EXPECT_EQ(view->state, 2);
    EXPECT_EQ(Ext::GetText(*table, 2), "line one\nline two");
    auto action = table->ProbeEngineElement<QXUIEventTrigger>(20);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->State(), QXUITriggerState::EnableAndHightLight);
    view->OnFunction();
    EXPECT_EQ(Asked(), (std::vector<std::vector<int32_t>>{{1, 1001, 30001}}));

    // The server's changed fetter: the row and the open dialog follow, without the opening.
    Answer(1001, {}, MakeFetter(30001, 1, 1, {1001, 1002}));
    EXPECT_EQ(rows[0]->QXThriftData()->get_Level(), 1);
    EXPECT_EQ(page->generalFetterView, view) << "one dialog, reused";
    EXPECT_FALSE(view->IsUpdateData) << "the refresh took the flag";
    EXPECT_EQ(view->state, 3) << "stars 3 and 4 are above level 1";
    EXPECT_EQ(Ext::GetText(*table, 6), "Raise to level 2");

    view->OnClose();
    Frames(2);
    EXPECT_FALSE(view->gameObject().activeSelf()) << "closing only hides it";
    // 1001's star falls to the fetter's level: the upgrade waits.
    Push(1001, 28, 2);
    // This row's fetter is at level 2 and 1001 now has star 2, so the state is 4 although 1002 has
    // star 4. The same dialog object is filled with another fetter, which keeps the action looked
    // up earlier valid.
    rows[1]->OnFunction();
    Frames(2);
    EXPECT_TRUE(view->gameObject().activeSelf());
    EXPECT_EQ(page->generalFetterView, view);
    EXPECT_EQ(view->state, 4);
    EXPECT_EQ(action->State(), QXUITriggerState::ShowButDisable);
}

TEST_F(GeneralFetterPageTest, ADialogThatFailsToLoadIsAskedAgainOnTheNextPress) {
    Open();
    Answer(1001, {MakeFetter(30001, 0, 0, {1001, 1002})});
    auto rows = Shown();
    ASSERT_EQ(rows.size(), 1u);
    loader->failing.insert(QXGeneralFetterPageComp::kDialogTemplate);
    rows[0]->OnFunction();
    Frames(4);
    EXPECT_FALSE(page->generalFetterView);
    // Failed loads count too, so the total must rise to 2 on the next press. A page that still
    // took the failed load as pending would stay at 1.
    EXPECT_EQ(loader->Count(QXGeneralFetterPageComp::kDialogTemplate), 1);

    loader->failing.clear();
    rows[0]->OnFunction();
    Frames(4);
    EXPECT_EQ(loader->Count(QXGeneralFetterPageComp::kDialogTemplate), 2) << "asked again";
    ASSERT_TRUE(page->generalFetterView);
    EXPECT_TRUE(page->generalFetterView->gameObject().activeSelf());
    EXPECT_EQ(page->generalFetterView->state, 2);
}

}  // namespace
}  // namespace qx::features::generals::test
