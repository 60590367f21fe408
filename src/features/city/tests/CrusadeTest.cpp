/*
 * Feeds made-up server answers to the crusade screen and checks what it shows and what it asks for
 * in return. Small builders turn rows of numbers into a response; the fixture opens the screen,
 * sends the response through the message parser and steps frames, and the tests then read rows,
 * tags, bars and queued requests. The screen treats its first answer differently from later ones,
 * so the order of deliveries matters. It also goes on counting kills between answers, so a value
 * depends on how much time was stepped.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "features/city/activities/AlliedForcesCrusade.h"
#include "features/city/tests/CityFixture.h"
#include "protocol/HunsProgressAward.h"
#include "protocol/HunsRanking.h"
#include "protocol/QX8_HunsRequest.h"
#include "protocol/QX8_HunsResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "widgets/Label.h"

namespace qx::features::city::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using Screen = AlliedForcesCrusadeView;
using RankPtr = std::shared_ptr<msg::HunsRanking>;
using StagePtr = std::shared_ptr<msg::HunsProgressAward>;

// One row of the ranking, filled by position in the tests. For example {kAlly, 1, 10, 4, 3} is
// rank 1 with 10 kills, 4 more for each second of fighting, and 3 seconds to go.
struct Member {
    int32_t user;
    int32_t rank;
    int32_t num;
    int32_t killNum = 0;
    int32_t countdown = 0;
    // Sendings left. It defaults to 1, so a test that wants the send button grey for lack of
    // sendings has to write the 0 out.
    int32_t fightNum = 1;
};

// The name is M followed by the user id, which is what the test of the player's own name relies
// on.
RankPtr Rank(const Member& m) {
    auto r = std::make_shared<msg::HunsRanking>();
    r->set_User_id(m.user);
    r->set_Rank(m.rank);
    r->set_Name(std::string("M") + std::to_string(m.user));
    r->set_Num(m.num);
    r->set_KillNum(m.killNum);
    r->set_Countdown(m.countdown);
    r->set_FightNum(m.fightNum);
    r->set_FightingPower(100);
    return r;
}

// A stage falls when the kills of all members together reach its threshold. State 2 means that its
// award can be claimed.
StagePtr Stage(int32_t id, int64_t threshold, int8_t state) {
    auto s = std::make_shared<msg::HunsProgressAward>();
    s->set_Id(id);
    s->set_ProgressNum(threshold);
    s->set_State(state);
    // The award list is set but empty, so code that walks it finds a list and not a null pointer.
    s->set_AwardList(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>());
    return s;
}

// Leaves out what a test does not give: without stages the award list stays unset, and withRanking
// set to false leaves the ranking unset, which is not the same as sending an empty one.
std::shared_ptr<msg::QX8_HunsResponse> Answer(int8_t kind, std::vector<Member> members,
                                              std::vector<StagePtr> stages = {},
                                              bool withRanking = true) {
    auto r = std::make_shared<msg::QX8_HunsResponse>();
    r->set_RespType(kind);
    if (withRanking) {
        auto list = std::make_shared<std::vector<RankPtr>>();
        for (const auto& m : members) list->push_back(Rank(m));
        r->set_HunsRankingList(list);
    }
    if (!stages.empty())
        r->set_HunsProgressAwardList(std::make_shared<std::vector<StagePtr>>(std::move(stages)));
    r->set_HunsSumFightingPower(4200);
    return r;
}

// Looks at the element's own switch, not at its parents'. A missing element counts as not shown,
// so a negative check also passes when the id does not exist.
bool Shown(IQXRefData& t, int32_t id) {
    auto go = t.GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

class CrusadeTest : public CityFixture {
  protected:
    // The base set-up runs first because the loader is inherited. Both templates have to be known
    // before a test opens the screen or its panel.
    void SetUp() override {
        CityFixture::SetUp();
        for (int32_t id : {Screen::SceneId, AlliedForcesCrusadeGeneralPanel::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    // Loading is asynchronous, so frames are stepped until the stack holds the screen or the limit
    // of 30 runs out. The tests assert the returned reference for that reason.
    Ref<Screen> OpenScreen() {
        Stack().LoadAsync(
            Screen::SceneId, [](const SceneMgr::Viewer&) {}, false, false);
        ::qx::testing::StepUntil([&] { return Stack().Contain(Screen::SceneId); }, 30,
                                 scenetest::kFrame);
        Frames(2);
        return Stack().Get<Screen>(Screen::SceneId);
    }
    // Encodes the response and decodes it again before the parser hands it out, so a field that
    // does not survive the wire is missing here too. The screen has to be open by then to receive
    // it.
    static void Deliver(const std::shared_ptr<msg::QX8_HunsResponse>& r) {
        const auto decoded = feed::Frame({{Screen::ResponseType, r.get()}});
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(1);
    }
    // Takes the queued requests, so each call reports those made since the last one. Requests of
    // other types are dropped.
    static std::vector<std::pair<int8_t, int32_t>> Asked() {
        std::vector<std::pair<int8_t, int32_t>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_HunsRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_Id());
        return out;
    }
    // Lists the users in the order of the rows and skips hidden ones, so an empty result can mean
    // that rows exist but none is shown.
    static std::vector<int32_t> Users(const Ref<Screen>& s) {
        std::vector<int32_t> out;
        for (const auto& row : s->RankItems())
            if (row && row->gameObject().activeSelf()) out.push_back(row->Resp->get_User_id());
        return out;
    }
    static std::vector<std::string> Tags(const Ref<Screen>& s) {
        std::vector<std::string> out;
        auto tags = s->RefData()->GetEngineElementSceneObject(Screen::kTags);
        // The null check sits in the loop condition, so a missing parent gives an empty list.
        for (int i = 0; tags && i < tags->transform().childCount(); ++i) {
            auto tag = tags->transform()
                           .GetChild(i)
                           ->gameObject()
                           .GetComponent<AlliedForcesCrusadeRankTagItem>();
            if (!tag) continue;
            auto& t = *tag->RefData();
            out.push_back(Shown(t, AlliedForcesCrusadeRankTagItem::kMedal)
                              ? "medal"
                              : Ext::GetText(t, AlliedForcesCrusadeRankTagItem::kNumber));
        }
        return out;
    }
};

TEST_F(CrusadeTest, ThePlayersOwnRecordLeavesTheListByItsRank) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    // First data: rank 0 and below are the player's own record outside the list.
    Deliver(Answer(
        0, {{kPlayer, 0, 0, 0, 0, 0}, {kAlly, 2, 5}, {7003, 1, 9}, {7004, 4, 1}, {7005, 3, 2}}));
    // Sorted by rank and not by arrival: 7003 is first, then the ally, 7005 and 7004. The player's
    // record with rank 0 has no row.
    EXPECT_EQ(Users(screen), (std::vector<int32_t>{7003, kAlly, 7005, 7004}));
    EXPECT_EQ(Tags(screen), (std::vector<std::string>{"medal", "medal", "medal", "4"}));
    auto& t = *screen->RefData();
    EXPECT_TRUE(screen->SendDisabled()) << "no sendings left";
    // The four listed members add up to the total: 5 + 9 + 1 + 2 is 17.
    EXPECT_EQ(Ext::GetText(t, Screen::kTotalKills), "17");
    EXPECT_FALSE(Shown(t, Screen::kMine));
    // Later data: a rank of 0 stays and gets its row; a negative one is taken out again.
    Deliver(Answer(0, {{kPlayer, 0, 3, 0, 0, 2}, {7006, -1, 1}}));
    // Later data is merged in: the four earlier rows stay and the two new users stand behind them.
    EXPECT_EQ(Users(screen), (std::vector<int32_t>{7003, kAlly, 7005, 7004, kPlayer, 7006}));
    Deliver(Answer(0, {{kPlayer, -1, 3}, {7007, 1, 1}}));
    // Six rows before and one new user make seven. The player already had a row, so his record
    // adds none.
    EXPECT_EQ(Users(screen).size(), 7u) << "7007 is new; the player's negative record is not";
    EXPECT_TRUE(Shown(t, Screen::kMine));
    EXPECT_EQ(Ext::GetText(t, Screen::kMyName), "M7001");
    // No ranking list: every row hides, the tags stay.
    Deliver(Answer(0, {}, {}, false));
    EXPECT_TRUE(Users(screen).empty());
    EXPECT_EQ(Tags(screen).size(), 7u);
}

TEST_F(CrusadeTest, AFightingRowRunsOneSecondAheadAndSnapsWhenItsTimeEnds) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    // One member with 10 kills, 4 a second and 3 seconds left.
    Deliver(Answer(0, {{kAlly, 1, 10, 4, 3}}));
    ASSERT_EQ(screen->RankItems().size(), 1u);
    auto row = screen->RankItems()[0];
    auto& t = *row->RefData();
    EXPECT_EQ(row->Resp->get_Num(), 14) << "the record holds num + killNum";
    ::qx::testing::StepSeconds(4.2, scenetest::kFrame);
    // Three seconds of fighting: 10 + 3 * 4 kills, the count-down at 0, the number snapped.
    EXPECT_EQ(row->Resp->get_Countdown(), -1);
    // The first 4 kills were added on arrival, giving 14. Two more seconds make 18 and 22, and the
    // time stepped beyond the end adds nothing.
    EXPECT_EQ(row->Resp->get_Num(), 22);
    EXPECT_EQ(Ext::GetText(t, AlliedForcesCrusadeRankItem::kKills), "22");
    // The running number on display has reached the record exactly, with no fraction left over.
    EXPECT_EQ(row->GetCurrentKillNum(), 22);
}

TEST_F(CrusadeTest, PassingAThresholdTurnsItsAwardClaimableAndMovesTheFight) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    Deliver(
        Answer(0, {{kAlly, 1, 5, 3, 3}}, {Stage(11, 10, 0), Stage(12, 30, 0), Stage(13, 30, 0)}));
    auto& t = *screen->RefData();
    // Asserted because the awards are indexed below.
    ASSERT_EQ(screen->AwardItems().size(), 3u);
    Frames(2);
    // 8 kills shown (the record one second ahead): the first stage is fought.
    EXPECT_EQ(screen->FightingPoint().Get(), screen->Point(0).Get());
    EXPECT_EQ(screen->Point(0)->CurrentState, PointState::Fighting);
    // Bar 80 belongs to the first stage, which runs from 0 to 10, so 8 kills fill 0.8 of it.
    EXPECT_NEAR(Ext::GetSliderValue(t, 80), 0.8f, 1e-4);
    // One second later 11 kills pass the first threshold before any answer.
    ::qx::testing::StepSeconds(1.5, scenetest::kFrame);
    // The screen turns the award claimable by its own count, as no second answer has been
    // delivered yet.
    EXPECT_EQ(screen->AwardItems()[0]->Resp->get_State(), 2);
    EXPECT_EQ(screen->Point(0)->CurrentState, PointState::Destroy);
    EXPECT_EQ(screen->FightingPoint().Get(), screen->Point(1).Get());
    EXPECT_TRUE(Shown(*screen->Point(1)->RefData(), FortifiedPointItem::kArrow));
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(t, 80), 1.f);
    // The second bar measures from the threshold before it: (11 - 10) / (30 - 10) is 1 / 20.
    EXPECT_NEAR(Ext::GetSliderValue(t, 81), 1.f / 20.f, 1e-4);
    // An answer past the last threshold (two stages end at 30): every bar full, every point down.
    Deliver(Answer(0, {{kAlly, 1, 40}}));
    Frames(2);
    // This answer brought no stages, so the three from the first answer are still the ones being
    // measured.
    for (int32_t bar : {80, 81, 82}) EXPECT_FLOAT_EQ(Ext::GetSliderValue(t, bar), 1.f);
    for (int32_t stage : {0, 1, 2}) {
        EXPECT_EQ(screen->Point(stage)->CurrentState, PointState::Destroy);
        EXPECT_FALSE(Shown(*screen->Point(stage)->RefData(), FortifiedPointItem::kArrow));
    }
}

// Two stages share the threshold 10, so the span between them is zero and a plain division for the
// middle bar would be 0 / 0.
TEST_F(CrusadeTest, EqualThresholdsLeaveTheStageBarEmpty) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    Deliver(Answer(0, {{kAlly, 1, 10}}, {Stage(11, 10, 1), Stage(12, 10, 0), Stage(13, 40, 0)}));
    Frames(3);
    auto& t = *screen->RefData();
    // 10 kills: the first stage at 10 is not above it; nor is the second; the third is.
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(t, 82), 0.f);
    // Only the absence of a NaN is required here. The third bar has a real span, and (10 - 10) /
    // (40 - 10) gives its 0.
    EXPECT_FALSE(std::isnan(Ext::GetSliderValue(t, 81)));
    EXPECT_EQ(screen->Point(0)->CurrentState, PointState::Destroy);
}

// Presses the buttons before and after the first answer, then opens the panel, and last lets the
// refresh timer run. The queue is emptied between the parts so that each count stands alone.
TEST_F(CrusadeTest, ButtonsAskTheServerOnlyAfterTheFirstData) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    screen->OnFunction(Screen::kRankAwardCode);
    screen->OnClickOneKey();
    EXPECT_TRUE(Asked().empty()) << "nothing before the first data";
    Deliver(Answer(0, {{kPlayer, 2, 5, 0, 0, 2}, {kAlly, 1, 9}}, {Stage(21, 100, 2)}));
    // Discards whatever is queued so far, so the list below holds the three presses alone.
    Drain();
    screen->OnFunction(Screen::kRankAwardCode);
    screen->OnClickOneKey();
    // The stage was sent in state 2, so its award can be claimed; the request carries the stage's
    // id, 21.
    screen->AwardItems()[0]->OnFunction(0);
    EXPECT_EQ(Asked(),
              (std::vector<std::pair<int8_t, int32_t>>{
                  {Screen::kReqRankAward, 2}, {Screen::kReqClaimAll, 0}, {Screen::kReqClaim, 21}}));
    // The generals can go: the panel opens under 999 and its confirm sends them.
    EXPECT_FALSE(screen->SendDisabled());
    screen->OnFunction(Screen::kSendCode);
    Frames(3);
    auto mount = screen->RefData()->GetEngineElementSceneObject(Screen::kPanelMount);
    // The argument true includes inactive objects in the search.
    auto panel = mount->GetComponentInChildren<AlliedForcesCrusadeGeneralPanel>(true);
    ASSERT_TRUE(panel);
    panel->OnFunction(Screen::kSendCode);
    // The second confirm must not send again: exactly one send request is expected.
    panel->OnFunction(Screen::kSendCode);
    EXPECT_EQ(Asked(), (std::vector<std::pair<int8_t, int32_t>>{{Screen::kReqSend, 0}}));
    // The refresh asks every minute, started once.
    Deliver(Answer(0, {{kAlly, 1, 9}}));
    Drain();
    ::qx::testing::StepSeconds(121, 0.25f);
    // 121 seconds hold two full minutes, hence two requests. Had the second answer started another
    // timer, there would be more.
    EXPECT_EQ(Asked(), (std::vector<std::pair<int8_t, int32_t>>{{Screen::kReqRefresh, 0},
                                                                {Screen::kReqRefresh, 0}}));
}

// On the first data the player's own record outside the list sets the send button by its
// sendings alone; a later one of his row by his fight as well.
TEST_F(CrusadeTest, TheFirstDataSetsTheSendButtonByTheSendingsLeft) {
    // The row with 30 seconds of fighting and 2 sendings is the telling one: the button stays
    // usable, although the fight is still on.
    struct Case {
        int32_t countdown, sendings;
        bool disabled;
    };
    for (const auto& c : std::vector<Case>{{30, 2, false}, {0, 0, true}, {0, 1, false}}) {
        // Each case needs a screen of its own, because only the first answer after opening is
        // treated as first data.
        auto screen = OpenScreen();
        ASSERT_TRUE(screen);
        Deliver(Answer(0, {{kPlayer, 0, 0, 0, c.countdown, c.sendings}, {kAlly, 1, 5}}));
        EXPECT_EQ(screen->SendDisabled(), c.disabled) << c.countdown << "/" << c.sendings;
        // Takes the screen off the stack and gives it two frames to go, so the next round does not
        // pick up the old one.
        Stack().ClearAll();
        Frames(2);
    }
}

TEST_F(CrusadeTest, AGreySendButtonHintsInsteadOfOpeningThePanel) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    // Here the player is in the list at rank 1. He has a sending left, but his 30 seconds of
    // fighting turn the button grey.
    Deliver(Answer(0, {{kPlayer, 1, 5, 2, 30, 1}}));
    ASSERT_TRUE(screen->SendDisabled()) << "the player's generals are still fighting";
    screen->OnFunction(Screen::kSendCode);
    Frames(3);
    auto mount = screen->RefData()->GetEngineElementSceneObject(Screen::kPanelMount);
    // Hidden panels are searched too. The wait is the same three frames after which the other test
    // finds its panel, so the absence is not mere lateness.
    EXPECT_FALSE(mount->GetComponentInChildren<AlliedForcesCrusadeGeneralPanel>(true));
}

// A ranking row reads across: the member's name, his bar and his kills side by side, none drawn
// over another, whatever the bar's fill.
TEST_F(CrusadeTest, ARankRowsNameBarAndKillsStandSideBySide) {
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    // Three widely different kill counts give bars of different fill, the last one with no kills
    // at all.
    Deliver(Answer(0, {{kAlly, 1, 220}, {7003, 2, 40}, {7004, 3, 0}}));
    ::qx::testing::StepSeconds(3, scenetest::kFrame);
    ASSERT_EQ(screen->RankItems().size(), 3u);
    int filled = 0;
    for (const auto& row : screen->RankItems()) {
        ASSERT_TRUE(row);
        // Gathers only the name, the bar's fill and the kills; other parts of the row may lie
        // under them and are not compared.
        std::vector<layouttest::Part> parts;
        for (auto& part : layouttest::ShownParts(row->gameObject()))
            if (part.go->name() == "RankName" || part.go->name() == "Fill" ||
                part.go->name() == "RankKills")
                parts.push_back(part);
        // An empty bar draws nothing.
        ASSERT_GE(parts.size(), 2u) << row->Resp->get_Name().value_or("");
        // Adds 1 for a row whose bar is drawn, that is, when all three parts were found.
        filled += parts.size() == 3;
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].box.Overlaps(parts[j].box))
                    << row->Resp->get_Name().value_or("") << ": " << parts[i].go->name() << " "
                    << parts[i].box.Text() << " over " << parts[j].go->name() << " "
                    << parts[j].box.Text();
    }
    // Without a single filled bar the loop would have compared only names with kills, and the test
    // would prove little.
    EXPECT_GE(filled, 1);
}

// The kills the fought point floats up read one by one: while the fight goes on, no two of its
// numbers lie over each other at any frame, and the numbers keep coming.
TEST_F(CrusadeTest, TheFoughtPointsFloatingKillsNeverLieOverEachOther) {
    // The floating numbers have a template of their own that the common set-up does not load, so
    // it is added before the screen opens.
    loader->Add(FeedbackInformationContrl::EntryTemplate,
                uitest::ContentTemplate(FeedbackInformationContrl::EntryTemplate));
    auto screen = OpenScreen();
    ASSERT_TRUE(screen);
    // The thresholds are far out of reach: 10 kills and 70 a second for 30 seconds come to 2110,
    // so the fight stays at the first point throughout.
    Deliver(Answer(0, {{kAlly, 1, 5, 40, 30}, {7003, 2, 5, 30, 30}},
                   {Stage(11, 100000, 0), Stage(12, 200000, 0)}));
    ASSERT_TRUE(screen->FightingPoint());
    // Keyed by label and text together: a label used again with a new number counts as new, while
    // one that stays on screen for many frames counts once.
    std::set<std::string> seen;
    // Eight simulated seconds, one frame at a time, so that a brief overlap cannot slip between
    // two checks.
    for (int frame = 0; frame < static_cast<int>(8 / scenetest::kFrame); ++frame) {
        Frames(1);
        std::vector<std::pair<std::string, layouttest::Box>> shown;
        for (const auto& label : engine::FindObjectsOfType<widgets::Label>()) {
            auto up = label->transform().parent();
            // The entry is the label's grandparent. A label without a parent gets an empty
            // reference and is skipped below.
            auto entry = up ? up->parent() : engine::Ref<engine::Transform>();
            if (!entry || entry->gameObject().name() != "FeedbackEntry" ||
                !label->gameObject().activeInHierarchy() || label->finalAlpha() <= 0.01f ||
                label->text().empty())
                continue;
            seen.insert(std::to_string(label->GetInstanceID()) + ":" + label->text());
            shown.emplace_back(label->text(), layouttest::TextBox(*label));
        }
        // Compares each pair once. The assertion ends the test at the first overlap, and its
        // message names the frame and both boxes.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                ASSERT_FALSE(shown[i].second.Overlaps(shown[j].second))
                    << "frame " << frame << ": " << shown[i].first << " " << shown[i].second.Text()
                    << " over " << shown[j].first << " " << shown[j].second.Text();
    }
    // If no number ever floated up, the overlap check would pass with nothing to compare, so at
    // least six distinct ones are required.
    EXPECT_GE(seen.size(), 6u) << "kills floated up through the fight";
}

}  // namespace
}  // namespace qx::features::city::test
