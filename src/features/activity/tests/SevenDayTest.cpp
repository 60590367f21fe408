/*
 * Opens the seven-day targets screen through a goto message, under a fixed clock, and checks its
 * sorting, drawing, scrolling and claiming. OpenTargets waits for the panel and leaves what it
 * found in panel and sent, which the tests then read; rows are looked up in the panel's own lists.
 * Grey art and hint messages are caught by two listeners that SetUp installs before a screen
 * opens. A test that opens the panel again first clears the stack and the panel ref.
 */
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "features/activity/hall/SevenDayTargets.h"
#include "features/activity/tests/ActivityFixture.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_SevenTargetRequest.h"
#include "protocol/QX8_SevenTargetResponse.h"
#include "testing/devserver/WorldClock.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "uirecords/UIHintItem.h"
#include "utility/QXShaderHandler.h"
#include "utility/QXWidgetUtils.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// State 1 is claimable, 2 is not reached and 3 is claimed, so rising state gives the order and the
// id breaks ties. In the second case 4 and 2 share state 1 and come out as 2, 4, followed by 1
// with state 2 and 3 with state 3.
TEST(SevenDaySortTest, ClaimableFirstClaimedLastByIdWithinAState) {
    struct Case {
        std::vector<std::pair<int32_t, int8_t>> quests;  // id, state
        std::vector<int32_t> order;
    } cases[] = {
        {{{5, 3}, {9, 1}, {7, 2}}, {9, 7, 5}},
        {{{4, 1}, {2, 1}, {3, 3}, {1, 2}}, {2, 4, 1, 3}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<SevenQuest> quests;
        for (auto [id, state] : c.quests) {
            auto q = std::make_shared<msg::QX8_SevenTargetMsgResponse>(id, std::string("q"));
            q->set_QuestState(state);
            quests.push_back(q);
        }
        SevenDayTargetPanel::SortQuests(quests);
        std::vector<int32_t> order(quests.size());
        std::transform(quests.begin(), quests.end(), order.begin(),
                       [](const SevenQuest& q) { return q->get_QuestID(); });
        EXPECT_EQ(order, c.order);
    }
}

// The sprites the buttons' states turned grey.
class GreyArt : public IWidgetLooks {
  public:
    // Keyed by sprite address, and the latest call wins: greying twice leaves one entry, and a
    // sprite not in the set counts as not grey.
    std::set<const widgets::Sprite*> grey;
    void SetSpriteGray(widgets::Sprite& sprite, bool gray, bool) override {
        if (gray)
            grey.insert(&sprite);
        else
            grey.erase(&sprite);
    }
};

class SevenDayTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {PlayerGameTargetView::SceneId, SevenDayTargetPanel::TemplateId, 300200,
                ItemData6::TemplateId, ResourceTemplateContrl::TemplateId};
    }
    void SetUp() override {
        ActivityFixture::SetUp();
        // The UI shaders the running client registers, which the grey looks are made from.
        for (const char* name : utility::ShaderHandler::ShaderNames)
            engine::Shader::Register(name,
                                     {{utility::QXWidgetUtils::ShaderPropertyGrayAmount, 0.0f},
                                      {utility::QXWidgetUtils::ShaderPropertyEnableShinny, 0.0f}});
        // The fixture keeps its own pointer to the recorder it registers, so tests can ask which
        // sprites are grey. It has to be registered before a screen opens, or the greying of the
        // first draw would be missed.
        looks = std::make_shared<GreyArt>();
        QXServices::Instance().Regist<IWidgetLooks>(looks);
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
        // A player two levels short of day 2's level target.
        world.OnPlayer("Captain", {"Captain", 10, 0});
    }
    // Day 2 of the targets, 1 h 23 min before its midnight.
    devserver::ScopedWorldClock clock{devserver::WorldClock::At(2027, 1, 4, 22, 37)};
    // hintEar captures this, so it leaves the event manager, which outlives a single test, before
    // the fixture is destroyed.
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        ActivityFixture::TearDown();
    }
    Ref<SevenDayTargetPanel> panel;
    std::shared_ptr<GreyArt> looks;
    std::vector<std::shared_ptr<msg::QX8_SevenTargetRequest>> sent;
    // Joins the JSON from strings without escaping, so msg must hold no quotes or backslashes.
    // Go("Targets", false) gives {"Items":[{"Sid":97216,"Msg":"Targets"}]}; withPanel adds the
    // ExtraId to that same item.
    static void Go(const std::string& msg, bool withPanel) {
        std::string list = R"({"Items":[{"Sid":97216,"Msg":")" + msg + R"(")";
        if (withPanel) list += R"(,"ExtraId":97217)";
        GotoRunner::Goto(list + "}]}", GotoSource::Server, nullptr);
    }
    // ASSERT macros need a void function, so the results travel through panel and sent. The panel
    // appears some frames after the goto, hence the polling; the day rows are checked only after
    // Sent() has run the request through Serve().
    void OpenTargets() {
        Go("Seven-day targets,12", true);
        ASSERT_TRUE(::qx::testing::StepUntil(
            [&] {
                auto all = engine::FindObjectsOfType<SevenDayTargetPanel>();
                if (!all.empty()) panel = Ref<SevenDayTargetPanel>(all.front().Get());
                return static_cast<bool>(panel);
            },
            60, scenetest::kFrame));
        Frames(3);
        sent = Sent();
        ASSERT_FALSE(panel->leftItems.empty());
        Frames(3);
    }
    // Serve() may hand over requests of other types, and the cast keeps the seven-day ones.
    // Callers also rely on it to move the exchange on: the claim test expects the row to be
    // playing right after this call.
    std::vector<std::shared_ptr<msg::QX8_SevenTargetRequest>> Sent() {
        std::vector<std::shared_ptr<msg::QX8_SevenTargetRequest>> out;
        for (const auto& [type, r] : Serve())
            if (auto s = std::dynamic_pointer_cast<msg::QX8_SevenTargetRequest>(r))
                out.push_back(s);
        return out;
    }
    // Hidden rows are passed over. No match gives an empty ref, which the tests dereference
    // directly, so the day asked for must be one on show.
    Ref<SevenDayTargetLeftItem> Day(int32_t day) {
        for (auto& d : panel->leftItems)
            if (d && d->gameObject().activeSelf() && d->Day() == day) return d;
        return {};
    }
    std::vector<int32_t> Quests() {
        std::vector<int32_t> ids;
        for (auto& q : panel->rightItems)
            if (q && q->gameObject().activeSelf()) ids.push_back(q->Response->get_QuestID());
        return ids;
    }
    Ref<SevenDayTargetRighItem> Quest(int32_t id) {
        for (auto& q : panel->rightItems)
            if (q && q->Response && q->Response->get_QuestID() == id) return q;
        return {};
    }

    std::vector<std::string> hints;
    // Declared before hintEar because members are initialised in order of declaration and hintEar
    // takes a weak_ptr to this token. Only its lifetime matters, not its value.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint->get_Message().value_or(""));
            return nullptr;
        }};
};

TEST_F(SevenDayTest, TheGotoTitlesTheScreenAndThePanelOpensOnTodayWithItsDots) {
    OpenTargets();
    // ReqType 0 asks for the list on opening, where a claim uses 1. The notify id is the 12 after
    // the comma in the goto message.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 0);
    EXPECT_EQ(sent[0]->get_Opration_notify_id(), 12);
    auto host = SceneMgr::Instance().Get<PlayerGameTargetView>(PlayerGameTargetView::SceneId);
    ASSERT_TRUE(host);
    EXPECT_EQ(Ext::GetText(*host->RefData(), PlayerGameTargetView::kTitle), "Seven-day targets");
    EXPECT_EQ(host->notifyId, -1) << "handed on";
    ASSERT_EQ(panel->leftItems.size(), 7u);
    EXPECT_EQ(panel->current, Day(2));
    // Day 2 has 1 h 23 min left, and days 3 to 7 add five whole days.
    EXPECT_EQ(Ext::GetText(*panel->RefData(), SevenDayTargetPanel::kTime), "Time left: 5d1h23m");
    struct Row {
        int32_t day;
        bool dot;
    } rows[] = {{1, true}, {2, true}, {3, false}, {5, false}, {7, false}};
    for (const auto& r : rows) EXPECT_EQ(Day(r.day)->RedDot(), r.dot) << r.day;
    // Days after today are drawn grey, their icon with their texts.
    for (int32_t day : {1, 2, 3, 7}) {
        auto icon = Day(day)->RefData()->GetEngineElement<widgets::Texture>(
            SevenDayTargetLeftItem::kIcon, false);
        ASSERT_TRUE(icon) << day;
        EXPECT_EQ(icon->drawnGray(), day > 2) << day;
    }
    // 209 is claimable, 207 not reached and 205 already claimed. The ids run downwards, so sorting
    // by id alone would fail here.
    EXPECT_EQ(Quests(), (std::vector<int32_t>{209, 207, 205}));
    auto& under = *Quest(207)->RefData();
    EXPECT_TRUE(Shown(under, SevenDayTargetRighItem::kClaim));
    EXPECT_FALSE(Shown(under, SevenDayTargetRighItem::kUnknown));
    EXPECT_FALSE(Shown(under, SevenDayTargetRighItem::kClaimed));
    EXPECT_TRUE(Shown(*Quest(205)->RefData(), SevenDayTargetRighItem::kClaimed));
    // A claim not reached yet looks so: its button's art is grey, a claimable one's is not.
    auto claimArt = [&](int32_t id) {
        auto claim =
            Quest(id)->RefData()->GetEngineElementSceneObject(SevenDayTargetRighItem::kClaim);
        auto b =
            claim ? claim->GetComponentInChildren<widgets::Sprite>(true) : Ref<widgets::Sprite>();
        EXPECT_TRUE(b) << id;
        return b && looks->grey.count(b.Get()) > 0;
    };
    EXPECT_TRUE(claimArt(207));
    EXPECT_FALSE(claimArt(209));
    EXPECT_FALSE(Shown(*Quest(205)->RefData(), SevenDayTargetRighItem::kClaim));
    // Each quest's awards are its award grid under element 2, cells at 0.9.
    for (int32_t id : {209, 207, 205}) {
        auto quest = Quest(id);
        ASSERT_TRUE(quest->ctrl) << id;
        EXPECT_EQ(
            quest->ctrl->transform().parent(),
            quest->RefData()->GetEngineElementTransform(SevenDayTargetRighItem::kAwards).Get());
        EXPECT_FLOAT_EQ(quest->ctrl->itemScale, 0.9f);
        size_t cells = 0;
        for (const auto& c : quest->ctrl->resourceTemplates)
            cells += c && c->gameObject().activeSelf();
        EXPECT_EQ(cells, quest->Response->get_ResourceList()->size()) << id;
    }
    // A future day hints and changes nothing; an earlier one lists its quests.
    Day(5)->OnFunction();
    EXPECT_EQ(hints, (std::vector<std::string>{"That day has not come yet."}));
    EXPECT_EQ(panel->current, Day(2));
    Day(1)->OnFunction();
    Frames(2);
    EXPECT_EQ(Quests(), (std::vector<int32_t>{102, 101}));
}

TEST_F(SevenDayTest, TheTimeLeftRunsOnBetweenVisits) {
    OpenTargets();
    EXPECT_EQ(Ext::GetText(*panel->RefData(), SevenDayTargetPanel::kTime), "Time left: 5d1h23m");
    Stack().ClearAll();
    Frames(3);
    // Were the ref left set, the wait in OpenTargets could end at once on the old panel; emptying
    // it makes the second opening find its own.
    panel = {};
    clock.Advance(std::chrono::minutes(23));
    OpenTargets();
    // 22:37 plus 23 minutes is 23:00, an hour before midnight, and a minute part of zero is left
    // out of the text.
    EXPECT_EQ(Ext::GetText(*panel->RefData(), SevenDayTargetPanel::kTime), "Time left: 5d1h");
}

// The levels lie below, on and above the target of 12. At 60 the text still reads 12/12, so the
// progress shown is capped at the target. The claim button shows in all three cases, and its grey
// art alone tells whether the quest can be claimed.
TEST_F(SevenDayTest, ALevelTargetReadsThePlayersLevel) {
    struct Case {
        int32_t level;
        const char* progress;
        bool claimable;
    } cases[] = {{9, "Reach level 12 9/12", false},
                 {12, "Reach level 12 12/12", true},
                 {60, "Reach level 12 12/12", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        world.OnPlayer("Captain", {"Captain", c.level, 0});
        OpenTargets();
        auto quest = Quest(207);
        ASSERT_TRUE(quest);
        auto& row = *quest->RefData();
        EXPECT_EQ(Ext::GetText(row, SevenDayTargetRighItem::kProgress), c.progress);
        EXPECT_TRUE(Shown(row, SevenDayTargetRighItem::kClaim));
        auto claim = row.GetEngineElementSceneObject(SevenDayTargetRighItem::kClaim);
        auto art =
            claim ? claim->GetComponentInChildren<widgets::Sprite>(true) : Ref<widgets::Sprite>();
        ASSERT_TRUE(art);
        EXPECT_EQ(looks->grey.count(art.Get()) == 0, c.claimable);
        Stack().ClearAll();
        Frames(3);
        panel = {};
    }
}

TEST_F(SevenDayTest, ChoosingADayScrollsTheDaysOnlyWhereTheDragLimitAllows) {
    OpenTargets();
    auto days =
        panel->RefData()->GetEngineElement<widgets::Panel>(SevenDayTargetPanel::kDayPanel, false);
    ASSERT_TRUE(days);
    Frames(60);
    // The player dragged the days on until day 1 is out of view: choosing it scrolls to it.
    days->MoveContent({0, 250, 0});
    // Scrolling back to day 1 must raise clipOffset.y from this value. The 60 frames let the
    // scroll settle, and the margin of 1 keeps a tiny drift from passing as a scroll.
    const float dragged = days->clipOffset.y;
    Day(1)->OnFunction();
    Frames(60);
    const float atFirst = days->clipOffset.y;
    EXPECT_GT(atFirst, dragged + 1.f);
    // Day 2 is in view near the list's start: choosing it leaves the days where they are.
    Day(2)->OnFunction();
    Frames(60);
    EXPECT_EQ(panel->current, Day(2));
    EXPECT_FLOAT_EQ(days->clipOffset.y, atFirst);
}

TEST_F(SevenDayTest, TheDaysOpenFromTheTopOfTheirClipWithTodayInView) {
    OpenTargets();
    auto days =
        panel->RefData()->GetEngineElement<widgets::Panel>(SevenDayTargetPanel::kDayPanel, false);
    ASSERT_TRUE(days);
    Frames(120);
    // In the clip's own space: the region it shows, and where a day lies.
    const float top = days->finalClipCenter().y + days->clipSize.y / 2;
    // y grows upwards, so the top is the centre plus half the height and the bottom lies one
    // height lower: a centre of -100 and a height of 400 give 100 and -300.
    const float bottom = top - days->clipSize.y;
    auto at = [&](int32_t day) {
        return days->transform().InverseTransformPoint(Day(day)->transform().position()).y;
    };
    // A row is taken to reach 40 above and below its position, with 1 of slack for rounding. With
    // the top at 100, day 1 must lie at 59 or higher.
    constexpr float kHalfDay = 40;
    EXPECT_LE(top, at(1) + kHalfDay + 1) << "no empty band above the first day";
    EXPECT_GE(at(2) - kHalfDay, bottom - 1) << "today is in view";
    EXPECT_LE(at(2) + kHalfDay, top + 1) << "today is in view";
}

TEST_F(SevenDayTest, AClaimPlaysItsRowOutToTheEndAndPutsOutTheDaysDot) {
    OpenTargets();
    Quest(209)->OnFunction();
    auto claims = Sent();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0]->get_ReqType(), 1);
    EXPECT_EQ(claims[0]->get_QuestID(), 209);
    EXPECT_EQ(claims[0]->get_Opration_notify_id(), 12);
    // The row is marked claimed and the dot goes out while the animation still runs, without
    // waiting for its end. 209 was the one claimable quest of day 2; day 1 keeps its own dot.
    EXPECT_EQ(panel->playCount, 1);
    EXPECT_TRUE(Shown(*Quest(209)->RefData(), SevenDayTargetRighItem::kClaimed));
    EXPECT_FALSE(Day(2)->RedDot());
    EXPECT_TRUE(Day(1)->RedDot());
    Frames(20);
    EXPECT_EQ(panel->playCount, 0);
    // 209 now shares state 3 with 205, so the id decides between them, and 207 leads.
    EXPECT_EQ(Quests(), (std::vector<int32_t>{207, 205, 209}));
    // A claim of a quest not held changes nothing.
    msg::QX8_SevenTargetResponse r;
    r.set_RespType(1);
    auto stranger = std::make_shared<msg::QX8_SevenTargetMsgResponse>(999, std::string("x"));
    stranger->set_Group_id(2);
    stranger->set_QuestState(3);
    r.set_QX8_SevenTargetMsgResponse(stranger);
    FeatureScreenFixture::Route(devserver::ActivityWorld::kSevenResponse, r);
    EXPECT_EQ(Quests(), (std::vector<int32_t>{207, 205, 209}));
    EXPECT_EQ(panel->playCount, 0);
}

TEST_F(SevenDayTest, TheClaimAnimationRunsAboutTheRowsOwnPlace) {
    OpenTargets();
    // The second row of day 2 claimed (as a server may report it): it slides out and back where
    // it stands, not from the list's top.
    auto row = Quest(207);
    ASSERT_TRUE(row);
    const auto place = row->transform().localPosition();
    // For a row at y 0, a play about the list's top would look the same as one about the row's own
    // place, so the test needs a row lower down.
    ASSERT_NE(place.y, 0.f);
    auto group = row->gameObject().GetComponent<nTweenGroup>();
    ASSERT_TRUE(group);
    const auto steps = group->GetTweeners(1, nTweenStyle::Position);
    ASSERT_EQ(steps.size(), 1u);
    // Copied by value before the play, because the steps may be changed while it runs and are
    // compared with these copies at the end.
    const TweenVector4 from = steps[0]->tweener.from, to = steps[0]->tweener.to;
    msg::QX8_SevenTargetResponse r;
    r.set_RespType(1);
    // A copy, so that the row's own quest keeps its old state until the response arrives and the
    // panel has a change to react to.
    auto done = std::make_shared<msg::QX8_SevenTargetMsgResponse>(*row->Response);
    done->set_QuestState(3);
    r.set_QX8_SevenTargetMsgResponse(done);
    FeatureScreenFixture::Route(devserver::ActivityWorld::kSevenResponse, r);
    EXPECT_EQ(panel->playCount, 1);
    Frames(4);
    EXPECT_FLOAT_EQ(row->transform().localPosition().y, place.y);
    // Four frames in, the row must have left the step's start, hence the strict comparison, and
    // must not have passed its end. Both bounds are offsets from the row's own x.
    EXPECT_GT(row->transform().localPosition().x, place.x + from.x);
    EXPECT_LE(row->transform().localPosition().x, place.x + to.x);
    Frames(20);
    EXPECT_EQ(panel->playCount, 0);
    EXPECT_EQ(Quests().back(), 207);
    // The steps have their own values back, for a later claim from another place.
    EXPECT_EQ(steps[0]->tweener.from, from);
    EXPECT_EQ(steps[0]->tweener.to, to);
}

// The title is the text before the first comma, and the notify id is the second part if it reads
// as a number, otherwise -1. Later parts are ignored, so "Week one,7,extra" gives "Week one" and
// 7.
TEST_F(SevenDayTest, AGotoMessageGivesTheTitleAndANotifyIdOnlyWhenOneReads) {
    struct Case {
        const char* msg;
        const char* title;
        int32_t notify;
    } cases[] = {{"Targets", "Targets", -1},
                 {"Targets,abc", "Targets", -1},
                 {"Week one,7,extra", "Week one", 7}};
    for (const auto& c : cases) {
        // With no panel to hand the id on to, the host keeps it, so 7 can be read here where the
        // opening test finds -1.
        Go(c.msg, false);
        Frames(20);
        auto host = SceneMgr::Instance().Get<PlayerGameTargetView>(PlayerGameTargetView::SceneId);
        ASSERT_TRUE(host) << c.msg;
        EXPECT_EQ(Ext::GetText(*host->RefData(), PlayerGameTargetView::kTitle), c.title) << c.msg;
        EXPECT_EQ(host->notifyId, c.notify) << c.msg;
    }
}

}  // namespace
}  // namespace qx::features::activity::test
