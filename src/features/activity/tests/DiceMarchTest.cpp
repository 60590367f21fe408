/*
 * Checks the dice screen, where the player taps one of three characters to throw at a ringed
 * target. The ring geometry and the pairing of rings with awards are tested as plain functions
 * first. The screen tests follow a throw from the tap, which locks the controls, through the
 * answer, which marks the rings, to the popup's closing, which brings held counters, rankings and
 * award rows on show. Sent serves the waiting requests from the dev world, while
 * feed::TakeRequests takes them out unanswered, so that a test can feed a reply of its own. The
 * last tests cover the line feed, the sounds and the message sent on leaving.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tests/SilentAudio.h"
#include "engine/GameObject.h"
#include "features/activity/minigames/DiceMarchView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_PlayerMarchRequest.h"
#include "protocol/QX8_PlayerMarchResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SubView.h"
#include "ui/framework/TipsCtrl.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = OperationalActivityDiceView;

TEST(DiceRingTest, EveryRingHasItsCircleAndTheCentreIsOnePoint) {
    struct Case {
        int32_t ring;
        bool onTarget;
        float radius;
        int32_t points;
    } cases[] = {{10, true, 0.f, 1},    {9, true, 0.08f, 8}, {5, true, 0.30f, 64},
                 {0, true, 0.60f, 256}, {-1, false, 0, 0},   {11, false, 0, 0}};
    // The centre is away from the origin and has unequal coordinates, so a point computed without
    // it, or with its axes swapped, fails.
    const engine::Vector2 centre{3, -2};
    for (const auto& c : cases) {
        const auto ring = RingOf(c.ring);
        // This must stop the test on a mismatch, as the lines below use the ring. For -1 and 11
        // there is none, and the case ends here.
        ASSERT_EQ(static_cast<bool>(ring), c.onTarget) << c.ring;
        if (!ring) continue;
        EXPECT_FLOAT_EQ(ring->radius, c.radius) << c.ring;
        EXPECT_EQ(ring->points, c.points) << c.ring;
        // First, a third of the way round, and last: for ring 9 with 8 points these are 0, 2 and
        // 7. The centre has a single point, so all three come out as 0.
        for (int32_t k : {0, ring->points / 3, ring->points - 1}) {
            const auto p = RingPoint(centre, *ring, k);
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), c.radius, 1e-4f)
                << c.ring << " point " << k;
        }
    }
}

TEST(DiceRingTest, AwardRowsPairRingsAndAwardsWhileBothLastAndSkipRingsOffTheTarget) {
    auto a = std::make_shared<msg::QX8_ResourceResponse>(1);
    auto b = std::make_shared<msg::QX8_ResourceResponse>(2);
    auto c = std::make_shared<msg::QX8_ResourceResponse>(3);
    struct Case {
        std::vector<int32_t> rings;
        std::vector<MarchResource> awards;
        std::vector<std::pair<int32_t, MarchResource>> rows;
    } cases[] = {{{3, 12, 5}, {a, b}, {{3, a}}},
                 {{1, 2}, {a, b, c}, {{1, a}, {2, b}}},
                 {{4, -1, 10}, {a, b, c}, {{4, a}, {10, c}}},
                 {{7}, {}, {}}};
    // The awards are shared pointers and compare by identity, so a row must hold the very object
    // passed in, not an equal copy.
    for (const auto& cs : cases) EXPECT_EQ(AwardRows(cs.rings, cs.awards), cs.rows);
}

class DiceMarchTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {View::SceneId,
                OperationalActivityDiceTip1::TemplateId,
                OperationalActivityDiceTip2::TemplateId,
                SubViewContainerTip::ComponentId,
                DialogMgr::HostSceneId,
                ItemData6::TemplateId};
    }
    Ref<View> view;
    // The request of type 0 asks for the march's data. Most checks read what its answer fills in,
    // so the helper does not return until the view holds that data.
    void OpenMarch() {
        view = Open<View>(View::SceneId);
        ASSERT_TRUE(view);
        RequestFactory::SendQX8_PlayerMarchRequest(0);
        Serve();
        ASSERT_TRUE(view->QXThriftData());
    }
    IQXRefData& T() { return *view->RefData(); }
    // Serving is part of the call: after it the dev world's answers have been delivered, so a test
    // that wants to see the state before the answer must look first.
    std::vector<int8_t> Sent() {
        std::vector<int8_t> out;
        for (const auto& [type, r] : Serve())
            if (auto m = std::dynamic_pointer_cast<msg::QX8_PlayerMarchRequest>(r))
                out.push_back(m->get_ReqType());
        return out;
    }
    // A character counts as tappable while its collider is on; the view has no separate flag that
    // is read here.
    bool RoleTappable(int k) {
        auto tr = T().GetEngineElementTransform(View::kRole1 + k);
        auto role = tr->gameObject().GetComponent<IQXRefData>();
        return Ext::GetBoxColliderEnable(*role, View::kCollider);
    }
    // The event stands in for the player closing the award popup. The view waits for the event, so
    // no popup has to be found.
    static void CloseAwardPopup() {
        GameEventManager::Instance().Dispatch(GameEventConst::CLOSE_REWARD_ANI_VIEWER);
    }
    static void Feed(const msg::QX8_PlayerMarchResponse& r) {
        FeatureScreenFixture::Route(devserver::ActivityWorld::kMarchResponse, r);
    }
    // Measures how far hit k lies from the target's centre. The point on a ring varies, but its
    // distance must equal the ring's radius. A hit that was not recorded makes at() throw.
    float HitDistance(size_t k) {
        const auto c = T().GetEngineElementTransform(View::kCentre)->position();
        const auto p = view->hitPlaces.at(k);
        return std::hypot(p.x - c.x, p.y - c.y);
    }
};

TEST_F(DiceMarchTest, ThePlayersPortraitShowsTheirIconAndNameInGreen) {
    // An attribute carries either a text or a number; a null text selects the number.
    auto attribute = [](PlayerAttribute id, int32_t value, const char* text) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(id));
        if (text)
            r->set_Attribute_str(std::string(text));
        else
            r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(static_cast<int32_t>(id), r, true);
    };
    // Both attributes are set before the view opens, so the portrait can take them up on opening.
    attribute(PlayerAttribute::icon, 10005, nullptr);
    attribute(PlayerAttribute::userName, 0, "Cap [b]tain");
    OpenMarch();
    auto portrait = T().GetEngineElement<PlayerPotoItem>(View::kPlayer);
    ASSERT_TRUE(portrait);
    auto& p = *portrait->RefData();
    // The colour tag goes on outside the escaped name, so it still works as markup while the
    // bracket inside the name is shown as written.
    EXPECT_EQ(Ext::GetText(p, 2), std::string("[00FF00]") + widgets::EscapeMarkup("Cap [b]tain"))
        << "the name is the player's own text, not markup";
}

TEST_F(DiceMarchTest, TheOpeningShowsPrizesRankingCountersAndTheClaimableScoreAward) {
    OpenMarch();
    // The prize slots stand on consecutive ids; finding an item cell below each shows that it was
    // filled.
    for (int32_t i = 0; i < 6; ++i) {
        auto tr = T().GetEngineElementTransform(View::kPrizeSlot + i);
        ASSERT_TRUE(tr && tr->gameObject().GetComponentInChildren<ItemData6>()) << i;
    }
    EXPECT_EQ(Ext::GetText(T(), View::kThrows), "Left:3");
    EXPECT_EQ(Ext::GetText(T(), View::kTotal), "40");
    ASSERT_EQ(view->diceRankingItems.size(), 3u);
    EXPECT_EQ(Ext::GetText(*view->diceRankingItems[0]->RefData(), DiceRankingItem::kName),
              "Lady Qiu");
    EXPECT_EQ(Ext::GetText(T(), View::kAccumDesc), "Score 30");
    EXPECT_EQ(Ext::GetText(T(), View::kClaim), "Claim");
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(RoleTappable(k)) << k;
}

// The draw is random, so the test fixes no names: each has to come from the view's own dictionary,
// and the set would hold fewer than three if one came twice.
TEST_F(DiceMarchTest, TheMarchOpensWithThreeDifferentCharactersOfTheDictionaryOnShow) {
    OpenMarch();
    std::set<std::string> names;
    for (int k = 0; k < View::ROLECOUNT; ++k) {
        auto tr = T().GetEngineElementTransform(View::kRole1 + k);
        ASSERT_TRUE(tr) << k;
        auto role = tr->gameObject().GetComponent<IQXRefData>();
        const auto name = Ext::GetText(*role, View::kRoleName);
        const bool known = std::any_of(view->_charlAttDict.begin(), view->_charlAttDict.end(),
                                       [&](const auto& entry) { return entry.second == name; });
        EXPECT_TRUE(known) << k << ": '" << name << "'";
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u) << "no character stands twice";
    EXPECT_TRUE(view->ranList.empty());
}

TEST_F(DiceMarchTest, AThrowMarksItsRingAndShowsTheCountersWhenThePopupCloses) {
    OpenMarch();
    // Sent has not been called yet, so the locks checked next come from the tap itself and not
    // from the answer.
    view->OnFunction(View::kRole1 + 1);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(RoleTappable(k)) << k;
    // Throwing all or recharging waits for the throw's popup as the characters do.
    auto buttonState = [&](int32_t id) {
        auto b = T().GetEngineElement<QXUIEventTrigger>(id, false);
        return b ? b->State() : QXUITriggerState::Null;
    };
    for (int32_t id : {View::kThrowAll, View::kRecharge})
        EXPECT_EQ(buttonState(id), QXUITriggerState::ShowButDisable) << id;
    // Type 1 is a single throw. Sent also delivers the answer, so the checks from here on see the
    // throw with its result.
    ASSERT_EQ(Sent(), (std::vector<int8_t>{1}));
    EXPECT_TRUE(view->isPlayAnimation);
    ASSERT_EQ(view->hits, 1);
    // The dev world picks the ring, so it is read from the answer, and the mark, the tip and the
    // row text are all compared with it.
    const int32_t ring = view->QXThriftData()->get_Index()->front();
    EXPECT_NEAR(HitDistance(0), RingOf(ring)->radius, 1e-3f) << "ring " << ring;
    // The ring number floats up as a tip of the stack.
    auto tips = T().ProbeEngineElement<TipsCtrl>(View::kTip);
    ASSERT_TRUE(tips);
    ASSERT_EQ(tips->tips().size(), 1u);
    auto tipText = tips->tips()[0]->GetComponentInChildren<widgets::Label>(true);
    ASSERT_TRUE(tipText);
    EXPECT_EQ(tipText->text(), std::to_string(ring));
    // The answer already carries the new count, but the label must keep the old one so as not to
    // run ahead of the popup.
    EXPECT_EQ(Ext::GetText(T(), View::kThrows), "Left:3") << "held until the popup closes";
    // A ranking pushed meanwhile waits too.
    msg::QX8_PlayerMarchResponse push(View::kRankPush);
    auto leader = std::make_shared<msg::MarchRanking>();
    leader->set_Ranking(1);
    leader->set_Name("New [FF0000]comer");
    push.set_MarchRankingList(
        std::make_shared<std::vector<MarchRank>>(std::vector<MarchRank>{leader}));
    Feed(push);
    EXPECT_EQ(Ext::GetText(*view->diceRankingItems[0]->RefData(), DiceRankingItem::kName),
              "Lady Qiu");
    Frames(30);
    // Closing the popup ends the throw: the counter drops to 2, the characters and buttons come
    // free, and the award row appears.
    CloseAwardPopup();
    Frames(2);
    EXPECT_FALSE(view->isPlayAnimation);
    EXPECT_EQ(Ext::GetText(T(), View::kThrows), "Left:2");
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(RoleTappable(k)) << k;
    for (int32_t id : {View::kThrowAll, View::kRecharge})
        EXPECT_EQ(buttonState(id), QXUITriggerState::Normal) << id;
    EXPECT_EQ(view->rowTexts, (std::vector<std::string>{"Ring " + std::to_string(ring)}));
    Frames(6);
    // The bracket in the name is doubled, which keeps the colour tag the player typed from being
    // read as one.
    EXPECT_EQ(Ext::GetText(*view->diceRankingItems[0]->RefData(), DiceRankingItem::kName),
              "New [[FF0000]comer")
        << "the held ranking, 0.15 s after the close, its name as the player wrote it";
    // The pushed ranking has one entry where the opening had three, so the rows left over must be
    // hidden.
    EXPECT_EQ(view->diceRankingItems[1]->gameObject().activeSelf(), false);
}

TEST_F(DiceMarchTest, ThrowingAllMarksEveryRingInTurnAndFreesTheButtonsAtOnce) {
    OpenMarch();
    // Key 101 throws all that are left. The button is locked from the press until the answer,
    // unlike a single throw, which keeps it locked until the popup closes.
    view->OnFunction(101);
    auto b = T().GetEngineElement<QXUIEventTrigger>(View::kThrowAll, false);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->State(), QXUITriggerState::ShowButDisable);
    ASSERT_EQ(Sent(), (std::vector<int8_t>{2}));
    EXPECT_EQ(b->State(), QXUITriggerState::Normal);
    // The count is not held back here: all three throws are shown as spent as soon as the answer
    // is in.
    EXPECT_EQ(Ext::GetText(T(), View::kThrows), "Left:0");
    // The rings are copied so that the later comparisons do not depend on what the view's data
    // holds by then.
    const auto rings = *view->QXThriftData()->get_Index();
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_LE(view->hits, 1) << "one hit every 0.2 s";
    // Long enough for the remaining hits, which follow one another at 0.2 s.
    Frames(20);
    ASSERT_EQ(view->hits, 3);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(HitDistance(k), RingOf(rings[k])->radius, 1e-3f) << k;
    CloseAwardPopup();
    // The rows are built after the popup closes, and their texts must keep the order in which the
    // rings were thrown.
    Frames(20);
    std::vector<std::string> want;
    for (int32_t r : rings) want.push_back("Ring " + std::to_string(r));
    EXPECT_EQ(view->rowTexts, want);
    // Each row shows its award in a cell of its own, with the award's icon.
    auto rows = T().GetEngineElementTransform(View::kAwardRows);
    ASSERT_TRUE(rows);
    const auto cells = rows->gameObject().GetComponentsInChildren<ItemData6>();
    ASSERT_EQ(cells.size(), rings.size());
    for (const auto& cell : cells) {
        const auto award = cell->GetResponse<msg::QX8_ResourceResponse>();
        ASSERT_TRUE(award);
        // An award without an icon would make the search below look for a sprite named "0", so the
        // dev world's awards must have real ones.
        ASSERT_NE(award->get_Icon(), 0);
        bool icon = false;
        for (const auto& sprite : cell->GetComponentsInChildren<widgets::Sprite>())
            icon = icon || (sprite->gameObject().name() == "Icon" &&
                            sprite->spriteName() == std::to_string(award->get_Icon()));
        EXPECT_TRUE(icon) << award->get_Resource().value_or("");
    }
}

TEST_F(DiceMarchTest, WithoutThrowsACharacterShowsTheBubbleForThreeSecondsAndSendsNothing) {
    OpenMarch();
    // The server's count is pushed down to 0, so the view has no throws left although the dev
    // world still has three.
    msg::QX8_PlayerMarchResponse none(View::kThrowsLeft);
    none.set_MarchNum(0);
    Feed(none);
    view->OnFunction(View::kRole1);
    EXPECT_TRUE(Shown(T(), View::kBubble));
    // The second tap comes while the bubble is still up. The 95 frames in all cover the three
    // seconds from the first tap; the 35 after the second alone would not.
    Frames(60);
    view->OnFunction(View::kRole1 + 2);
    Frames(35);
    EXPECT_FALSE(Shown(T(), View::kBubble)) << "the second tap did not restart its time";
    view->OnFunction(101);
    Frames(2);
    // The requests are taken out unserved, so a throw sent by mistake would be caught here and not
    // answered. Throwing all by key 101 is held to the same rule as the characters.
    for (const auto& rw : feed::TakeRequests())
        EXPECT_EQ(std::dynamic_pointer_cast<msg::QX8_PlayerMarchRequest>(rw->request), nullptr);
}

TEST_F(DiceMarchTest, AThrowAnsweredWithoutAwardsEndsByItself) {
    OpenMarch();
    view->OnFunction(View::kRole1);
    // The real request is thrown away so that the dev world does not answer it; the reply built
    // below takes its place.
    feed::TakeRequests();
    msg::QX8_PlayerMarchResponse bare(View::kOne);
    bare.set_MarchNum(2);
    // Ring 42 is not on the target, so the view has to take the answer without a mark and without
    // failing.
    bare.set_Index(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{42}));
    Feed(bare);
    EXPECT_EQ(view->hits, 0) << "a ring off the target leaves no mark";
    // With no awards there is no popup whose closing could end the throw, so the locks must come
    // off by time alone.
    Frames(30);
    EXPECT_FALSE(view->isPlayAnimation);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(RoleTappable(k)) << k;
    EXPECT_TRUE(view->rowTexts.empty());
}

TEST_F(DiceMarchTest, TheClaimTakesTheScoreAwardThenTheKeyListsThemAll) {
    OpenMarch();
    // While the score award can be claimed, key 103 sends the claim, type 3. The answer empties
    // the label and moves on to the next award, from score 30 to 60.
    view->OnFunction(103);
    ASSERT_EQ(Sent(), (std::vector<int8_t>{3}));
    EXPECT_EQ(Ext::GetText(T(), View::kClaim), "");
    EXPECT_EQ(Ext::GetText(T(), View::kAccumDesc), "Score 60");
    // With nothing to claim, the same key opens the list of score awards and sends nothing, as the
    // empty queue below confirms.
    view->OnFunction(103);
    ::qx::testing::StepUntil(
        [] { return !engine::FindObjectsOfType<OperationalActivityDiceTip2>().empty(); }, 60,
        scenetest::kFrame);
    Frames(3);
    EXPECT_TRUE(feed::TakeRequests().empty());
    auto lists = engine::FindObjectsOfType<OperationalActivityDiceTip2>();
    ASSERT_EQ(lists.size(), 1u);
    // The list may hold rows that are switched off, so only active ones are counted.
    size_t shown = 0;
    for (const auto& row : lists[0]->items)
        if (row && row->gameObject().activeSelf()) ++shown;
    EXPECT_EQ(shown, 3u);
}

TEST_F(DiceMarchTest, ThrowingAllOpensTheFeedOfItsAwardLinesOneByOne) {
    using Feed = OperationalActivityDiceTip1;
    // Within this test Feed names the dialog type and hides the fixture's function of the same
    // name.
    auto feeds = [] { return engine::FindObjectsOfType<Feed>(); };
    auto texts = [](const Feed& f) {
        std::vector<std::string> out;
        for (const auto& line : f.lines)
            if (line) out.push_back(line->GetComponent<widgets::Label>()->text());
        return out;
    };
    OpenMarch();
    // A single throw tells no lines.
    view->OnFunction(View::kRole1);
    Serve();
    ::qx::testing::StepSeconds(2, scenetest::kFrame);
    EXPECT_TRUE(feeds().empty());
    // The single throw keeps the buttons locked until its popup closes, so without this the next
    // key would not throw.
    CloseAwardPopup();
    view->OnFunction(101);
    Serve();
    ::qx::testing::StepUntil([&] { return !feeds().empty(); }, 60, scenetest::kFrame);
    ASSERT_EQ(feeds().size(), 1u);
    auto feed = feeds()[0];
    EXPECT_TRUE(feed->lines.empty()) << "the first line waits its 0.3 s";
    ::qx::testing::StepSeconds(0.45, scenetest::kFrame);
    // The wait of 0.45 s lies between the first line at 0.3 s and the second at 0.6 s, so exactly
    // one is there, and it is only 0.15 s into its fade.
    ASSERT_EQ(feed->lines.size(), 1u);
    auto first = feed->lines[0]->GetComponent<widgets::Label>();
    EXPECT_LT(first->alpha(), 0.5f) << "a new line fades in";
    ::qx::testing::StepSeconds(2, scenetest::kFrame);
    const auto shown = texts(*feed);
    ASSERT_EQ(shown.size(), 2u) << "the world's two throws left";
    // A search backwards from position 0 can only match at the start, so this tests the beginning
    // of the line.
    for (const auto& line : shown) EXPECT_EQ(line.rfind("Ring ", 0), 0u) << line;
    EXPECT_FLOAT_EQ(first->alpha(), 1.f);
}

TEST_F(DiceMarchTest, ALongFeedKeepsItsNewestLineInView) {
    OpenMarch();
    // Type 2 is the answer to throwing all. It carries nothing but the lines, which is enough to
    // open the feed.
    msg::QX8_PlayerMarchResponse all(2);
    auto lines = std::make_shared<std::vector<std::string>>();
    for (int k = 1; k <= 16; ++k) lines->push_back("Line [b]" + std::to_string(k));
    all.set_MarchAwardStrList(lines);
    Feed(all);
    ::qx::testing::StepSeconds(0.3 * 16 + 1, scenetest::kFrame);
    // The lines come 0.3 s apart, so sixteen take 4.8 s; the extra second lets the last one settle
    // and the list scroll.
    auto feeds = engine::FindObjectsOfType<OperationalActivityDiceTip1>();
    ASSERT_EQ(feeds.size(), 1u);
    auto& f = *feeds[0];
    ASSERT_EQ(f.lines.size(), 16u);
    EXPECT_EQ(f.lines.back()->GetComponent<widgets::Label>()->text(), "Line [b]16")
        << "the server's lines keep their markup";
    auto t = f.RefData();
    auto scroll = t->GetEngineElement<widgets::ScrollView>(OperationalActivityDiceTip1::kScroll);
    auto panel = scroll->panel();
    auto last = f.lines.back()->GetComponent<widgets::Widget>();
    const auto b = widgets::CalculateRelativeWidgetBounds(panel->transform(), *last);
    // The bounds are relative to the panel, as is the clip, so the two can be compared directly.
    // The lower edge is the clip's centre less half its height.
    const float bottom = panel->finalClipCenter().y - panel->clipSize.y * 0.5f;
    EXPECT_GE(b.min.y, bottom - 0.5f) << "the newest line is inside the clip";
    const auto top = widgets::CalculateRelativeWidgetBounds(
        panel->transform(), *f.lines.front()->GetComponent<widgets::Widget>());
    // The first line's lower edge lies above the clip's upper edge, so the line is out of view
    // entirely and not just cut off.
    EXPECT_GT(top.min.y, panel->finalClipCenter().y + panel->clipSize.y * 0.5f)
        << "the first lines have scrolled out above";
}

// Stands in for the audio service and notes what is played. Ids go into a set, so repeats fall
// together and the smallest and largest can be read from its ends; music or a looped sound only
// raises the flag.
class ThrowSounds : public apptest::SilentAudio {
  public:
    void Play(int32_t audioId, QXAudioType type, bool loop, bool) override {
        if (type == QXAudioType::Sound && !loop)
            played.insert(audioId);
        else
            others = true;
    }
    std::set<int32_t> played;
    bool others = false;
};

TEST_F(DiceMarchTest, AThrowsSoundIsOneOfTheTwentyFiveSounds) {
    auto audio = std::make_shared<ThrowSounds>();
    QXServices::Instance().Regist<IAudioCtrl>(audio);
    // With an even draw, the chance that one given sound of 25 is missing after 1000 throws is
    // about 2 in 10 to the 18th, so the random choice does not make the test waver.
    for (int i = 0; i < 1000; ++i) OperationalActivityDiceView::PlayAduio();
    // The service is removed before anything can stop the test, so it does not stay registered for
    // later tests. The test's own pointer keeps the record readable.
    QXServices::Instance().Regist<IAudioCtrl>(nullptr);
    EXPECT_FALSE(audio->others) << "a sound, played once";
    ASSERT_FALSE(audio->played.empty());
    EXPECT_EQ(*audio->played.begin(), 1001);
    EXPECT_EQ(*audio->played.rbegin(), 1025);
    // Smallest 1001, largest 1025 and 25 different ids together leave no gap, since that range
    // holds exactly 25 numbers.
    EXPECT_EQ(audio->played.size(), 25u) << "every one of them in a thousand throws";
    OperationalActivityDiceView::PlayAduio();  // without the service: nothing, no fault
}

TEST_F(DiceMarchTest, LeavingTellsTheServer) {
    OpenMarch();
    // The request of the opening was served in OpenMarch, so the single type 6 found below comes
    // from closing the view.
    Stack().ClearAll();
    Frames(3);
    EXPECT_EQ(Sent(), (std::vector<int8_t>{6}));
}

}  // namespace
}  // namespace qx::features::activity::test
