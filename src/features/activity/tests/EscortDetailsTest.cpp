/*
 * Opens the escort detail, report and gift screens against the dev world's answers and checks what
 * they show and send. SetUp enters the controller as user 90001 and Serve answers its requests;
 * after that, each test opens a screen, lets frames pass and serves again to fill it. Requests can
 * be taken in two ways: Serve answers them, whereas Sent only counts them and leaves them
 * unanswered. Tests that need exact data skip the server and hand records or responses to
 * EscortCtrl directly.
 */
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "features/activity/escort/EscortCtrl.h"
#include "features/activity/escort/EscortDetailViews.h"
#include "features/activity/tests/ActivityFixture.h"
#include "framework/ResponseWrapper.h"
#include "protocol/QX8_EscortWarReport.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerEscortRequest.h"
#include "protocol/QX8_PlayerEscortResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "widgets/Label.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

class EscortDetailsTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {EscortPlayerView::SceneId, EscortReportView::SceneId, EscortGiftView::SceneId,
                ItemData6::TemplateId, 100020000};
    }
    // The card type is registered ahead of the base fixture's own registration.
    void RegisterFeature() override {
        uitest::TestGeneralCard::Register();
        ActivityFixture::RegisterFeature();
    }
    void SetUp() override {
        ActivityFixture::SetUp();
        // Set before OnEnter and the first answers, because this id decides which convoy counts as
        // the player's own.
        QXUserInfo::GameUserId() = 90001;
        EscortCtrl::Instance().OnEnter();
        Serve();
    }
    void TearDown() override {
        EscortCtrl::Instance().OnExit();
        ActivityFixture::TearDown();
    }
    // The details of a user's convoy, opened as a press on the map opens them and answered.
    auto OpenDetails(int32_t user) {
        EscortCtrl::Instance().OnShowPlayer(user);
        Frames(10);
        auto view = Stack().Get<EscortPlayerView>(EscortPlayerView::SceneId);
        if (view) Serve();
        return view;
    }
    // Takes all waiting requests, including those of other kinds, and counts the ones that match.
    // A second call therefore covers only what was sent since the first, and nothing counted here
    // can be served later.
    int Sent(int8_t kind) {
        int n = 0;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_PlayerEscortRequest>(rw->request))
                n += r->get_ReqType() == kind;
        return n;
    }
};

TEST_F(EscortDetailsTest, AnotherPlayersConvoyShowsItsTroopsAndTheAttacksLeft) {
    auto view = OpenDetails(91002);
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    EXPECT_FALSE(view->IsSelf);
    EXPECT_TRUE(Shown(t, EscortPlayerView::kOtherList));
    EXPECT_FALSE(Shown(t, EscortPlayerView::kOwnList));
    EXPECT_EQ(Ext::GetText(t, EscortPlayerView::kAttacks), "5");
    EXPECT_EQ(Ext::GetText(t, EscortPlayerView::kListTitle), "Their escort");
    ASSERT_EQ(view->troopItems.size(), 2u);
    // The first troop has fallen, so its row carries the dead mark in place of the attack button;
    // the second can still be attacked.
    auto& fallen = *view->troopItems[0]->RefData();
    EXPECT_TRUE(Shown(fallen, EscortPlayerTroopItem::kDead));
    EXPECT_FALSE(Shown(fallen, EscortPlayerTroopItem::kAttack));
    EXPECT_TRUE(Shown(*view->troopItems[1]->RefData(), EscortPlayerTroopItem::kAttack));
}

// Every convoy on the dev world's map answers its details as a server would, with its goods: the
// points, the time left, the award cells and a cargo icon for each of its troops.
TEST_F(EscortDetailsTest, EveryConvoyOnTheMapShowsItsGoods) {
    // The troops field is the number of cargo icons expected. For 91002 that is 1, although its
    // details list two troop rows, the first of them marked dead.
    struct Case {
        int32_t user;
        const char* points;
        int32_t troops;
    } cases[] = {{90001, "120", 2}, {91001, "200", 3}, {91002, "900", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        auto view = OpenDetails(c.user);
        ASSERT_TRUE(view);
        Frames(5);
        auto& t = *view->RefData();
        EXPECT_EQ(Ext::GetText(t, EscortPlayerView::kPoints), c.points);
        EXPECT_FALSE(Ext::GetText(t, EscortPlayerView::kTime).empty());
        EXPECT_FALSE(view->goodsItems.empty());
        // Each troop reads its power.
        for (const auto& troop : view->troopItems) {
            // The list may hold empty or inactive rows, which have no power to check.
            if (!troop || !troop->gameObject().activeSelf()) continue;
            EXPECT_NE(Ext::GetText(*troop->RefData(), EscortPlayerTroopItem::kPower), "0")
                << Ext::GetText(*troop->RefData(), EscortPlayerTroopItem::kName);
        }
        // There are five icon slots with consecutive ids from kFirstIcon. With 3 troops, slots 0
        // to 2 show the cargo sprite and slots 3 and 4 are hidden.
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t icon = EscortPlayerView::kFirstIcon + i;
            EXPECT_EQ(Shown(t, icon), i < c.troops) << i;
            if (i < c.troops) {
                EXPECT_EQ(Ext::GetSpriteName(t, icon), "7101") << i;
            }
        }
        // The next round looks the view up by the same scene id, so this one has to be closed and
        // gone first, or the old convoy's view could be found.
        view->OnClose();
        Frames(10);
    }
}

TEST_F(EscortDetailsTest, TheOwnConvoyShowsItsGoodsAsCellsOfIconFrameAndCount) {
    auto view = OpenDetails(90001);
    ASSERT_TRUE(view);
    Frames(5);
    EXPECT_TRUE(view->IsSelf);
    EXPECT_TRUE(Shown(*view->RefData(), EscortPlayerView::kOwnList));
    ASSERT_EQ(view->goodsItems.size(), 1u);
    for (const auto& cell : view->goodsItems) {
        ASSERT_TRUE(cell);
        // The cell is a general item cell with more parts than a convoy needs; those listed here
        // must stay hidden so that icon, frame and count remain.
        for (int32_t part : EscortPlayerView::kHiddenCellParts)
            EXPECT_FALSE(cell->IsVisiable(part)) << part;
    }
}

// Better goods, setting out and hurrying act on the player's own convoy: they show on its details
// only, and a hurry there is answered with the convoy a second from its end.
TEST_F(EscortDetailsTest, TheOwnConvoysActionsShowOnItsDetailsOnlyAndAHurryEndsItsTime) {
    struct Case {
        int32_t user;
        bool own;
    } cases[] = {{91001, false}, {91002, false}, {90001, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        auto view = OpenDetails(c.user);
        ASSERT_TRUE(view);
        Frames(5);
        auto& root = view->gameObject();
        // True only if the object exists and it and all its parents are active. A button left
        // active under a hidden DetailsOwn counts as not shown, as does a missing one.
        auto shown = [&](const char* name) {
            auto at = root.transform().Find(name);
            return at && at->gameObject().activeInHierarchy();
        };
        for (const char* name : {"DetailsOwn/DetailsRefresh", "DetailsOwn/DetailsStart",
                                 "DetailsOwn/DetailsSpeed", "DetailsOwn/DetailsOwnMark"})
            EXPECT_EQ(shown(name), c.own) << name;
        EXPECT_EQ(shown("DetailsOther"), !c.own);
        if (c.own) {
            // Read before the press, because the answer to the hurry changes this text.
            const std::string before = Ext::GetText(*view->RefData(), EscortPlayerView::kTime);
            ASSERT_TRUE(uitest::PressNamed(root, "DetailsSpeed"));
            int hurries = 0;
            // Serve returns the requests it answered, so they can be counted here. Sent would take
            // them away unanswered, and the time would never change.
            for (const auto& [type, request] : Serve())
                if (auto r = std::dynamic_pointer_cast<msg::QX8_PlayerEscortRequest>(request))
                    hurries += r->get_ReqType() == EscortCtrl::Speed;
            EXPECT_EQ(hurries, 1);
            Frames(2);
            // The answered convoy has one second left, and two frames are too short to count it
            // down.
            EXPECT_EQ(view->surplusLeftTime, 1);
            EXPECT_NE(Ext::GetText(*view->RefData(), EscortPlayerView::kTime), before);
        }
        view->OnClose();
        Frames(10);
    }
}

TEST_F(EscortDetailsTest, ARecordWithoutGoodsAsksAgainOnlyOnce) {
    // Opened by hand instead of through OpenDetails, which would serve the request and bring the
    // goods this test must do without.
    EscortCtrl::Instance().OnShowPlayer(91001);
    Frames(10);
    auto view = Stack().Get<EscortPlayerView>(EscortPlayerView::SceneId);
    ASSERT_TRUE(view);
    // The request made on opening; counting it also removes it, so the later count starts from
    // zero.
    EXPECT_EQ(Sent(EscortCtrl::Details), 1);
    // Each of the three records has a user and a name but no goods. The first may trigger a new
    // request for details, the others must not, or a server that keeps answering without goods
    // would be asked forever.
    for (int i = 0; i < 3; ++i) {
        auto bare = std::make_shared<msg::QX8_PlayerEscortTroops>(91001, std::string("Lady Qiu"));
        EscortCtrl::Instance().UpdatePlayer(bare);
    }
    EXPECT_EQ(Sent(EscortCtrl::Details), 1);
}

TEST_F(EscortDetailsTest, ReportsShowByTabAndAnAttackOnAConvoyGoneKeepsThemOpen) {
    Stack().LoadAsync<EscortReportView>(EscortReportView::SceneId, [](Ref<EscortReportView>) {});
    Frames(10);
    auto view = Stack().Get<EscortReportView>(EscortReportView::SceneId);
    ASSERT_TRUE(view);
    Serve();
    ASSERT_EQ(view->all.size(), 2u);
    // Rows can stay in the list while inactive, so the visible ones are counted rather than the
    // list's size.
    auto shown = [&] {
        int n = 0;
        for (auto& i : view->items) n += i && i->gameObject().activeSelf();
        return n;
    };
    EXPECT_EQ(shown(), 1);
    // The first tab's reports show, and its tab reads as chosen.
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), std::vector<std::string>{"ReportTab1"});
    // The third tab holds the market's reports, which show a line of text and no generals.
    view->OnFunction(3);
    ASSERT_EQ(shown(), 1);
    auto& line = *view->items[0]->RefData();
    EXPECT_TRUE(Shown(line, EscortReportItem::kLine));
    EXPECT_FALSE(Shown(line, EscortReportItem::kGenerals));
    // With the convoy removed, the attack pressed on the row has no target. The screen must then
    // stay open instead of giving way to the map.
    EscortCtrl::Instance().RemovePlayer(91001);
    view->items[0]->OnFunction(2);
    Frames(3);
    EXPECT_TRUE(Stack().Get<EscortReportView>(EscortReportView::SceneId))
        << "message 26020 instead";
}

// A fight's row reads "name, power VS the opposing generals", with the counterattack mark under
// the VS when there is one; the market's line stands alone. None of a row's texts, cards and
// buttons meet, however many generals fought.
TEST_F(EscortDetailsTest, AReportRowReadsVsBesideItsPowerAndKeepsItsPartsApart) {
    Stack().LoadAsync<EscortReportView>(EscortReportView::SceneId, [](Ref<EscortReportView>) {});
    Frames(10);
    auto view = Stack().Get<EscortReportView>(EscortReportView::SceneId);
    ASSERT_TRUE(view);
    Serve();
    struct Case {
        // The type also picks the tab, which is type + 1: types 0, 1 and 2 show on tabs 1, 2 and
        // 3.
        int32_t type, counter, generals;
        const char* what;
    };
    for (const Case& c : {Case{0, 0, 5, "an attack by five generals"},
                          Case{0, 1, 1, "a counterattack by one general"},
                          Case{1, 0, 3, "an attack of ours"}, Case{2, 0, 0, "the market's line"}}) {
        SCOPED_TRACE(c.what);
        // Type and counter give each case an id of its own: 600, 601, 610 and 620.
        auto report = std::make_shared<msg::QX8_EscortWarReport>(600 + c.type * 10 + c.counter);
        report->set_Type(c.type);
        report->set_IsCounterattack(c.counter);
        report->set_Fighting(4200);
        report->set_User_id(91002);
        report->set_FightTroopsName(std::string(c.type == 2 ? "" : "Iron Wen's Vanguard"));
        report->set_Desc(std::string("Iron Wen's vanguard plundered your convoy near the ford."));
        auto generals = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
        for (int32_t i = 0; i < c.generals; ++i)
            generals->push_back(std::make_shared<msg::QX8_GeneralResponse>(
                1001 + i, 1001 + i, "Swordsman " + std::to_string(i + 1)));
        report->set_FightList(generals);
        auto answer = std::make_shared<msg::QX8_PlayerEscortResponse>(0);
        answer->set_EscortWarReportList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_EscortWarReport>>>(
                std::vector<std::shared_ptr<msg::QX8_EscortWarReport>>{report}));
        // The tab is chosen before the answer arrives, since the list shows only reports that
        // belong to the current tab.
        view->OnFunction(c.type + 1);
        ResponseWrapper rw;
        rw.response = answer;
        EscortCtrl::Instance().OnParseResponse(rw);
        Frames(3);
        // The answered list takes the place of the reports served earlier; were they merged, the
        // first tab would hold more than one row.
        ASSERT_EQ(view->items.size(), 1u);
        auto& row = view->items[0]->gameObject();
        auto& t = *view->items[0]->RefData();
        int cards = 0;
        // Cards can be empty or hidden as well, so only those really visible are compared with the
        // number of generals.
        for (const auto& card : view->items[0]->items)
            cards += card && card->gameObject().activeInHierarchy();
        EXPECT_EQ(cards, c.generals);
        // Comparing with an empty list, rather than checking for emptiness, makes a failure print
        // the faults found.
        EXPECT_EQ(layouttest::LayoutFaults(row), std::vector<std::string>{});
        EXPECT_EQ(Shown(t, EscortReportItem::kLine), c.type == 2);
        EXPECT_EQ(Shown(t, EscortReportItem::kVs), c.type != 2);
        EXPECT_EQ(Shown(t, EscortReportItem::kCounter), c.counter == 1);
        if (c.type == 2) {
            EXPECT_EQ(Ext::GetText(t, EscortReportItem::kLine), *report->get_Desc());
            // The market's row has no VS, power or counter mark, so the position checks below do
            // not apply to it.
            continue;
        }
        auto vs = t.GetEngineElementTransform(EscortReportItem::kVs);
        ASSERT_TRUE(vs);
        auto word = vs->gameObject().GetComponent<widgets::Label>();
        ASSERT_TRUE(word) << "the VS mark is a bare picture";
        EXPECT_EQ(word->processedText(), "VS");
        // Gives an empty reference both when the id has no element and when the element has no
        // label, so one assertion covers either case.
        auto label = [&](int32_t id) {
            auto tr = t.GetEngineElementTransform(id);
            return tr ? tr->gameObject().GetComponent<widgets::Label>() : Ref<widgets::Label>();
        };
        auto power = label(EscortReportItem::kPower);
        ASSERT_TRUE(power);
        // The VS has to begin to the right of where the power's text ends.
        EXPECT_GT(layouttest::TextBox(*word).x0, layouttest::TextBox(*power).x1);
        if (c.counter == 1) {
            auto mark = label(EscortReportItem::kCounter);
            ASSERT_TRUE(mark);
            // The y axis points up here: the lower edge of VS lies above the upper edge of the
            // mark.
            EXPECT_GT(layouttest::TextBox(*word).y0, layouttest::TextBox(*mark).y1);
        }
    }
}

TEST_F(EscortDetailsTest, TheGiftIsClaimedOncePerOpening) {
    Stack().LoadAsync<EscortGiftView>(EscortGiftView::SceneId, [](Ref<EscortGiftView>) {});
    Frames(10);
    auto gift = Stack().Get<EscortGiftView>(EscortGiftView::SceneId);
    ASSERT_TRUE(gift);
    // Drops what opening the screen requested, leaving only the claims to be counted.
    feed::TakeRequests();
    gift->OnFunction(1);
    gift->OnFunction(1);
    // The wait leaves time for a delayed second claim to be sent, so that it would be counted.
    Frames(90);
    EXPECT_EQ(Sent(EscortCtrl::Gift), 1);
}

}  // namespace
}  // namespace qx::features::activity::test
