// The player privilege screen as a player meets it: the tabs ask for their data, the two columns
// show their entries by state, buttons claim or lead elsewhere, a goto command of the server
// holds the columns inactive until the level rises.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/BigFunLeftResource.h"
#include "protocol/BigFunRightResource.h"
#include "protocol/QX8_PlayerBigFunRequest.h"
#include "shell/qq/QQPrivilegesView.h"
#include "shell/tests/qq/QQFixture.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ItemDetail.h"

namespace qx::shell::qqtest {
namespace {

using qq::HoverDir;
using qq::HoverTipsWidget;
using qq::QQPlayerPrivilegesBPanel;
using qq::QQPlayerPrivilegesItem;
using qq::QQPlayerPrivilegesView;
using View = QQPlayerPrivilegesView;

// Feeds privilege responses to an opened screen and checks its rows, its buttons and the requests
// that leave it. Left and Right build the two columns from state numbers, BigFun wraps them with a
// level and a command, and BigFunRequests reads back what the screen sent. The fixture holds the
// screen and its column panel, and a row is reached through the panel again after a feed. Opening
// already sends a request for the first tab, so tests that check a claim discard it first.
constexpr int16_t kBigFunResponse = 411;
// Running this command must end with scene 67016 on top, which is what the tests look for.
const std::string kToVip = R"({"Items":[{"sid":67016}]})";

std::shared_ptr<std::vector<HoverResourcePtr>> List(std::vector<HoverResourcePtr> awards) {
    return std::make_shared<std::vector<HoverResourcePtr>>(std::move(awards));
}

// The left column: invest, week and out of print with the states given; below 0 leaves it out.
std::shared_ptr<msg::BigFunLeftResource> Left(int invest, int week, int outOfPrint) {
    auto l = std::make_shared<msg::BigFunLeftResource>();
    if (invest >= 0) {
        l->set_InvestId(101);
        // The description is split at the '#': "Top" goes to the row's first text and "Bottom" to
        // its second.
        l->set_InvestResource(Award(2, 5, "Invest", 0, "Top#Bottom"));
        l->set_InvestGet(static_cast<int8_t>(invest));
        l->set_InvestName(std::string("[b]Invest"));
        // Of the left entries this one alone carries a command, so once claimed it can lead on to
        // scene 67016.
        l->set_InvestCmd(kToVip);
    }
    if (week >= 0) {
        l->set_WeekId(102);
        l->set_WeekResources(List({Award(2), Award(2, 5, "x", 0, "Weekly")}));
        l->set_WeekGet(static_cast<int8_t>(week));
        l->set_WeekName(std::string("Week"));
    }
    if (outOfPrint >= 0) {
        l->set_OutOfPrintId(103);
        l->set_OutOfPrintResources(List({Award(2)}));
        l->set_OutOfPrintGet(static_cast<int8_t>(outOfPrint));
        l->set_OutOfPrintName(std::string("Rare"));
    }
    return l;
}

struct RightEntry {
    int kind;  // 0 ticket, 1 senior, 2 share, 3 birthday, 4 customer service
    int state;
};

// Each kind has its own fields in the message. A kind listed twice would overwrite itself, and the
// order of the list is not passed on, so tests list the kinds in the order in which the rows
// appear.
std::shared_ptr<msg::BigFunRightResource> Right(const std::vector<RightEntry>& entries) {
    auto r = std::make_shared<msg::BigFunRightResource>();
    for (const auto& e : entries) {
        const auto s = static_cast<int8_t>(e.state);
        // The id follows from the kind: a ticket gets 201 and customer service 205, the id its
        // claim request must carry.
        const int32_t id = 201 + e.kind;
        switch (e.kind) {
            case 0:
                r->set_TicketId(id), r->set_TicketResource(Award(2)), r->set_TicketGet(s),
                    r->set_TicketName(std::string("Ticket"));
                break;
            case 1:
                r->set_SeniorId(id), r->set_SeniorResources(Award(2)), r->set_SeniorGet(s),
                    r->set_SeniorName(std::string("Senior"));
                break;
            case 2:
                r->set_ShareId(id), r->set_ShareResource(Award(2)), r->set_ShareGet(s),
                    r->set_ShareName(std::string("Share"));
                break;
            case 3:
                r->set_BirthdayId(id), r->set_BirthdayResources(Award(2)), r->set_BirthdayGet(s),
                    r->set_BirthdayrName(std::string("Birthday"));
                break;
            default:
                r->set_CustomerServiceId(id), r->set_CustomerServiceResources(Award(2)),
                    r->set_CustomerServiceGet(s), r->set_CustomerName(std::string("Service"));
                break;
        }
    }
    return r;
}

// A null column, a missing level or an empty command leaves its field unset, which the screen must
// tell apart from a value of 0. OpenBigFunType is fixed at 3, and the claim requests are expected
// to carry that 3 although the tab pressed is the first.
msg::QX8_PlayerBigFunResponse BigFun(int8_t reqType, std::shared_ptr<msg::BigFunLeftResource> left,
                                     std::shared_ptr<msg::BigFunRightResource> right,
                                     std::optional<int32_t> level = std::nullopt,
                                     const std::string& cmd = "") {
    msg::QX8_PlayerBigFunResponse r;
    r.set_ReqType(reqType);
    if (left) r.set_LeftResource(left);
    if (right) r.set_RightResource(right);
    if (level) r.set_BigFunType(*level);
    if (!cmd.empty()) r.set_Cmd(cmd);
    r.set_OpenBigFunType(3);
    return r;
}

struct BigFunRequest {
    int8_t type;
    int32_t bigFunType;
    int32_t id;
    friend bool operator==(const BigFunRequest&, const BigFunRequest&) = default;
    friend std::ostream& operator<<(std::ostream& o, const BigFunRequest& r) {
        // The type is widened to int because an int8_t would print as a character.
        return o << "(" << int(r.type) << ", " << r.bigFunType << ", " << r.id << ")";
    }
};

std::vector<BigFunRequest> BigFunRequests() {
    std::vector<BigFunRequest> out;
    for (const auto& rw : Sent()) {
        auto r = std::dynamic_pointer_cast<msg::QX8_PlayerBigFunRequest>(rw->request);
        // Other messages are skipped before the type is checked, so traffic that is not from this
        // screen's requests does not fail a test.
        if (!r) continue;
        EXPECT_EQ(rw->requestType, 244);
        // A tab request sends id 0, and the getter would return the same for an unset field, so
        // the flags are checked too.
        EXPECT_TRUE(r->__isset.bigFunType && r->__isset.id) << "both fields always travel";
        out.push_back({r->get_ReqType(), r->get_BigFunType(), r->get_Id()});
    }
    return out;
}

class QQPrivilegesScreenTest : public QQFixture {
  protected:
    Ref<View> view;
    Ref<QQPlayerPrivilegesBPanel> columns;

    // Being void, it can use ASSERT. It overwrites both members, so a test that opens the screen
    // repeatedly must fetch its rows anew after each opening.
    void Open() {
        view = OpenScreen<View>(View::SceneId);
        ASSERT_TRUE(view) << log->All();
        columns = view->RefData()->GetEngineElement<QQPlayerPrivilegesBPanel>(View::kColumns);
        ASSERT_TRUE(columns);
    }
    Ref<QQPlayerPrivilegesItem> LeftRow(size_t i) { return columns->leftItems.at(i); }
    // The right rows are kept per layout and the key is the number of entries fed: with three
    // entries RightRow(3, 1) is the second row. A count without a layout has no such rows.
    Ref<QQPlayerPrivilegesItem> RightRow(size_t n, size_t i) { return columns->dic3.at(n).at(i); }
    static IQXRefData& T(const Ref<QQPlayerPrivilegesItem>& row) { return *row->RefData(); }
    static std::string ButtonOf(const Ref<QQPlayerPrivilegesItem>& row) {
        return Name(row->RefData()->GetEngineElementSceneObject(QQPlayerPrivilegesItem::kButton));
    }
    // What a row's button shows: hidden, or its label with " (off)" while disabled.
    static std::string Button(const Ref<QQPlayerPrivilegesItem>& row) {
        auto& t = T(row);
        if (!Shown(t, QQPlayerPrivilegesItem::kButton)) return "hidden";
        auto trigger = t.GetEngineElement<QXUIEventTrigger>(QQPlayerPrivilegesItem::kButton);
        auto label = trigger->RefData()->GetEngineElement<widgets::Label>(2);
        return label->text() +
               (trigger->State() == QXUITriggerState::ShowButDisable ? " (off)" : "");
    }
};

TEST_F(QQPrivilegesScreenTest, TheFirstTabAsksAtStartAndEveryReturnAsksForTheTabShown) {
    Open();
    EXPECT_EQ(BigFunRequests(), (std::vector<BigFunRequest>{{0, 1, 0}}))
        << "the start presses the first tab; coming to the top asks nothing more";
    // The first tab's request was read just above, so the next comparison holds this tab's request
    // alone.
    Click("#privTab3");
    EXPECT_EQ(BigFunRequests(), (std::vector<BigFunRequest>{{0, 3, 0}}));

    // A popup above the screen, and back.
    auto above = OpenScreen<ResDetail>(ResDetail::SceneId);
    ASSERT_TRUE(above) << log->All();
    EXPECT_TRUE(BigFunRequests().empty());
    // Closing the popup brings the screen back to the top, and it asks again for tab 3, the one
    // shown, not for tab 1 as at the start.
    above->OnClose();
    Frames(5);
    EXPECT_EQ(Stack().TopSceneId(), View::SceneId);
    EXPECT_EQ(BigFunRequests(), (std::vector<BigFunRequest>{{0, 3, 0}}));
}

TEST_F(QQPrivilegesScreenTest, AFullFillShowsEveryEntryByItsState) {
    Open();
    Feed(kBigFunResponse, [] {
        auto r = BigFun(0, Left(1, 2, 0), Right({{0, 1}, {1, 0}, {4, 2}}), 2);
        // BigFun has no parameter for this value, so it is added to the finished message.
        r.set_BigFunValue(1234);
        return r;
    }());
    auto& top = *view->RefData();
    EXPECT_EQ(Text(top, View::kLevel), "Level 2");
    EXPECT_EQ(Text(top, View::kValue), "1234");
    ASSERT_EQ(columns->leftItems.size(), 3u);
    struct Row {
        Ref<QQPlayerPrivilegesItem> row;
        const char* name;
        const char* button;
    };
    // The same number means different things by entry. State 2 disables the claim of the week
    // entry but turns customer service into "Go"; state 1 gives "Claim" for invest but "Go" for
    // the ticket. State 0 hides the button in these active columns.
    const std::vector<Row> rows = {
        {LeftRow(0), "[[b]Invest", "Claim"},  {LeftRow(1), "Week", "Claim (off)"},
        {LeftRow(2), "Rare", "hidden"},       {RightRow(3, 0), "Ticket", "Go"},
        {RightRow(3, 1), "Senior", "hidden"}, {RightRow(3, 2), "Service", "Go"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Text(T(r.row), QQPlayerPrivilegesItem::kName), r.name);
        EXPECT_EQ(Button(r.row), r.button);
    }
    auto& c = *columns->RefData();
    // The layouts sit under elements 3, 6 and 7. Three entries must show element 6 and leave the
    // other two hidden.
    EXPECT_TRUE(Shown(c, 6)) << "three right entries use the layout of three";
    EXPECT_FALSE(Shown(c, 3));
    EXPECT_FALSE(Shown(c, 7));
    EXPECT_TRUE(Shown(c, QQPlayerPrivilegesBPanel::kActive));
    EXPECT_FALSE(Shown(c, QQPlayerPrivilegesBPanel::kInactive));
    // The invest award's description in two parts; a list row takes the award's description.
    EXPECT_EQ(Text(T(LeftRow(0)), 2), "Top");
    EXPECT_EQ(Text(T(LeftRow(0)), 3), "Bottom");
    EXPECT_EQ(Text(T(LeftRow(1)), 2), "Weekly");
    EXPECT_FALSE(Shown(T(LeftRow(1)), 3));
    EXPECT_EQ(LeftRow(1)->_propItems.size(), 2u);
    EXPECT_EQ(RightRow(3, 0)->HoverTipsDir, HoverDir::Left);
}

TEST_F(QQPrivilegesScreenTest, ButtonsClaimOrLeadWhereTheirStateSays) {
    // leftRow picks the column and index the row in it. opens is the scene expected on top after
    // the click: a claim leaves the privilege screen there, while a leading button replaces it.
    struct Case {
        const char* what;
        std::shared_ptr<msg::BigFunLeftResource> left;
        std::vector<RightEntry> right;
        bool leftRow;
        size_t index;
        std::vector<BigFunRequest> claims;
        int32_t opens;
    };
    const std::vector<Case> cases = {
        {"invest to claim",
         Left(1, -1, -1),
         {{0, 0}, {1, 0}},
         true,
         0,
         {{1, 3, 101}},
         View::SceneId},
        {"invest claimed leads on", Left(2, -1, -1), {{0, 0}, {1, 0}}, true, 0, {}, 67016},
        {"week to claim", Left(-1, 1, -1), {{0, 0}, {1, 0}}, true, 0, {{1, 3, 102}}, View::SceneId},
        {"ticket leads on", nullptr, {{0, 1}, {1, 0}}, false, 0, {}, 60042},
        {"service to claim", nullptr, {{0, 0}, {4, 1}}, false, 1, {{1, 3, 205}}, View::SceneId},
        {"service claimed leads on", nullptr, {{0, 0}, {4, 2}}, false, 1, {}, 60042},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        // Discards the request sent by the opening, so that claims is compared with the click
        // alone.
        BigFunRequests();
        Feed(kBigFunResponse, BigFun(0, c.left, Right(c.right)));
        // The number of right entries is also the key of their layout, so the case's own list
        // gives both.
        auto row = c.leftRow ? LeftRow(c.index) : RightRow(c.right.size(), c.index);
        Click(ButtonOf(row));
        Frames(10);
        EXPECT_EQ(BigFunRequests(), c.claims);
        EXPECT_EQ(Stack().TopSceneId(), c.opens) << log->All();
        // The stack is emptied because a case may have left another scene on top, and the next one
        // opens the screen from the start.
        Stack().ClearAll();
        Frames(5);
    }
}

TEST_F(QQPrivilegesScreenTest, AGotoCommandHoldsTheColumnsUntilTheLevelRisesToOne) {
    Open();
    // The level is left unset while a command is present, and this combination holds the columns
    // inactive.
    Feed(kBigFunResponse, BigFun(0, Left(0, 1, 2), Right({{0, 0}, {3, 0}}), std::nullopt, kToVip));
    auto& c = *columns->RefData();
    EXPECT_TRUE(Shown(c, QQPlayerPrivilegesBPanel::kInactive));
    EXPECT_FALSE(Shown(c, QQPlayerPrivilegesBPanel::kActive));
    EXPECT_EQ(Button(LeftRow(0)), "hidden") << "inactive rows show buttons only by a set state";
    EXPECT_EQ(Button(LeftRow(1)), "Claim");
    EXPECT_EQ(Button(LeftRow(2)), "Claim (off)");
    EXPECT_EQ(Button(RightRow(2, 0)), "hidden");

    // A change to level 1 of a player without a level before it raises nothing.
    Feed(kBigFunResponse, BigFun(2, nullptr, nullptr, 1));
    EXPECT_TRUE(Shown(c, QQPlayerPrivilegesBPanel::kInactive));
    // The rise needs a known lower level: going from none to 1 changed nothing, while 0 followed
    // by 1 opens the columns.
    Feed(kBigFunResponse, BigFun(2, nullptr, nullptr, 0));
    Feed(kBigFunResponse, BigFun(2, nullptr, nullptr, 1));
    EXPECT_TRUE(Shown(c, QQPlayerPrivilegesBPanel::kActive));
    EXPECT_FALSE(Shown(c, QQPlayerPrivilegesBPanel::kInactive));
    // Invest and birthday were both fed with state 0. The rise alone gives them their buttons,
    // with no new column data sent.
    EXPECT_EQ(Button(LeftRow(0)), "Claim");
    EXPECT_EQ(Button(RightRow(2, 1)), "Go");
    Click(ButtonOf(RightRow(2, 1)));
    Frames(10);
    EXPECT_EQ(Stack().TopSceneId(), 60042) << "an activated entry leads to its command";
}

TEST_F(QQPrivilegesScreenTest, TheInactiveButtonRunsTheServersCommand) {
    Open();
    // Here the level is known to be 0, and the command still holds the columns; their own button
    // then runs it.
    Feed(kBigFunResponse, BigFun(0, Left(1, -1, -1), Right({{0, 0}, {1, 0}}), 0, kToVip));
    Click("#privGo");
    Frames(10);
    EXPECT_EQ(Stack().TopSceneId(), 67016);
}

TEST_F(QQPrivilegesScreenTest, ARefreshChangesOnlyTheEntriesItNames) {
    Open();
    Feed(kBigFunResponse, BigFun(0, Left(1, 1, -1), Right({{0, 1}, {1, 0}})));
    ASSERT_EQ(Button(LeftRow(0)), "Claim");
    auto refresh = Left(2, -1, -1);
    auto stranger = Left(-1, -1, 1);  // an entry the screen does not show
    // The out-of-print fields are copied into the same message, so one refresh names an entry the
    // screen shows and one it does not.
    refresh->set_OutOfPrintId(stranger->get_OutOfPrintId());
    refresh->set_OutOfPrintResources(stranger->get_OutOfPrintResources());
    refresh->set_OutOfPrintGet(1);
    Feed(kBigFunResponse, BigFun(1, refresh, nullptr));
    EXPECT_EQ(columns->wrapDatasLeft.size(), 2u) << "nothing is added by a refresh";
    // Invest went from state 1 to 2, so "Claim" became "Go". The week entry was not named and
    // keeps its state.
    EXPECT_EQ(Button(LeftRow(0)), "Go");
    EXPECT_EQ(Button(LeftRow(1)), "Claim");
    EXPECT_EQ(Button(RightRow(2, 0)), "Go") << "a refresh without the right column keeps it";
    EXPECT_EQ(columns->wrapDatasRight.size(), 2u);
}

TEST_F(QQPrivilegesScreenTest, ADescriptionWithoutSecondPartLeavesNoEarlierSecondText) {
    Open();
    Feed(kBigFunResponse, BigFun(0, Left(1, -1, -1), Right({{0, 0}, {1, 0}})));
    ASSERT_EQ(Text(T(LeftRow(0)), 3), "Bottom");
    auto left = Left(1, -1, -1);
    left->set_InvestResource(Award(2, 5, "Invest", 0, "Only"));
    Feed(kBigFunResponse, BigFun(0, left, Right({{0, 0}, {1, 0}})));
    EXPECT_EQ(Text(T(LeftRow(0)), 2), "Only");
    // The row is filled a second time with a description without '#', so its second text must be
    // emptied or "Bottom" would remain.
    EXPECT_EQ(Text(T(LeftRow(0)), 3), "");
}

TEST_F(QQPrivilegesScreenTest, ARightColumnWithoutLayoutShowsNoRightRows) {
    Open();
    Feed(kBigFunResponse,
         BigFun(0, Left(1, -1, -1), Right({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}})));
    auto& c = *columns->RefData();
    // Five entries match no layout, so all three parents stay hidden and the log says why.
    for (int parent : {3, 6, 7}) EXPECT_FALSE(Shown(c, parent));
    EXPECT_NE(log->All().find("no layout for 5 right entries"), std::string::npos) << log->All();
}

TEST_F(QQPrivilegesScreenTest, AwardsOfARowOpenTheScreensTipsOnTheLeft) {
    Open();
    // Negative states leave all entries out, giving an empty column in which the test sets its own
    // awards.
    auto left = Left(-1, -1, -1);
    left->set_InvestId(101);
    left->set_InvestResource(Award(3, 5, "Text only"));
    left->set_InvestGet(1);
    left->set_WeekId(102);
    left->set_WeekResources(List({Award(2, 5, "Listed")}));
    left->set_WeekGet(1);
    Feed(kBigFunResponse, BigFun(0, left, Right({{0, 0}, {1, 0}})));
    // A single award sits in _propItem, while an entry with an award list uses _propItems. The two
    // are hovered in turn because they answer differently.
    auto single = LeftRow(0)->_propItem;
    ASSERT_TRUE(single);
    Hover(Name(single->transform()), true);
    EXPECT_TRUE(Shown(T(LeftRow(0)), QQPlayerPrivilegesItem::kHighlight))
        << "a text award lights its row instead of a tip";
    Hover(Name(single->transform()), false);
    EXPECT_FALSE(Shown(T(LeftRow(0)), QQPlayerPrivilegesItem::kHighlight));

    Hover(Name(LeftRow(1)->_propItems.at(0)->transform()), true);
    // The tip belongs to the screen's table and not to the row, so it is looked up in the view.
    auto tip = view->RefData()->GetEngineElement<HoverTipsWidget>(302);
    ASSERT_TRUE(tip->gameObject().activeSelf());
    EXPECT_TRUE(Shown(*tip->RefData(), HoverTipsWidget::kLeftFrame));
    EXPECT_FALSE(Shown(*tip->RefData(), HoverTipsWidget::kRightFrame));
}

}  // namespace
}  // namespace qx::shell::qqtest
