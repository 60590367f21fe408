/*
 * Drives two of the hub's panels, a collection with threshold boxes and a two-figure guessing
 * game, from a routed quest list to the panel's answer on screen. A test opens the hub, keeps the
 * panel it finds active, calls that panel's handlers and reads the outcome from the requests and
 * the reference tables. Requests are read in two ways: Sent() goes through Serve(), after which
 * the answer has changed the panel, while Taken() just empties the feed. Feed() pushes in a record
 * that no request asked for.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "features/activity/hub/FortuneGodPanel.h"
#include "features/activity/hub/OperationalActivityView.h"
#include "features/activity/hub/ZodiacPanel.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/QX8_FortuneGodRequset.h"
#include "protocol/QX8_FortuneGodResponse.h"
#include "protocol/QX8_ZodiacRequset.h"
#include "protocol/QX8_ZodiacResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Controls.h"
#include "widgets/Tween.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// Each id goes out in the routed quest list and is expected back twice, as the panel's questId and
// as the QuestID of its requests.
constexpr int32_t kZodiacQuest = 7001, kFortuneQuest = 7002;

// The hub with two groups whose show types pick the collection and the guess panels; the first
// is opened by the hub.
class HubGamePanelsTest : public ActivityFixture {
  protected:
    // Extends the base fixture's list instead of replacing it, so the hub's own templates stay in
    // place beside those of the two panels.
    std::vector<int32_t> Templates() const override {
        auto ids = ActivityFixture::Templates();
        ids.push_back(OperationalActivityPanelFive::TemplateId);
        ids.push_back(OperationalActivityPanelSix::TemplateId);
        return ids;
    }
    Ref<OperationalActivityView> hub;
    // The show type, 5 or 6, decides which quest leads the list. With 6, quest 7001 is appended
    // first and 7002 is then inserted before it, giving 7002, 7001; with 5 the order is 7001,
    // 7002.
    void OpenHub(int8_t firstShowType) {
        hub = Open<OperationalActivityView>(OperationalActivityView::SceneId);
        // The ASSERT macros return from the enclosing function without a value, so the opening
        // helpers are void and leave their result in a field.
        ASSERT_TRUE(hub);
        msg::ActivityQuestResponse list;
        list.set_RespType(0);
        auto quests = std::make_shared<std::vector<QuestEntry>>();
        for (auto [id, group, type] :
             {std::tuple{kZodiacQuest, 201, 5}, std::tuple{kFortuneQuest, 202, 6}}) {
            auto q =
                std::make_shared<msg::ActivityQuestMsgResponse>(id, "game" + std::to_string(id));
            q->set_Group_id(group);
            q->set_Show_type(static_cast<int8_t>(type));
            if (type == firstShowType)
                quests->insert(quests->begin(), q);
            else
                quests->push_back(q);
        }
        list.set_ActivityQuestMsgList(quests);
        FeatureScreenFixture::Route(devserver::ActivityWorld::kQuestResponse, list, 20);
        // The panels are filled by the time this returns: the callers count boxes and figures
        // straight after it.
        Serve();
    }
    // Returns the first active panel of the type, or an empty Ref, which callers assert on.
    // Declaring this name hides the base fixture's Shown(table, element), so the using-declaration
    // at the end of the class brings that overload back.
    template <class Panel>
    Ref<Panel> Shown() {
        // A panel can exist without being on screen, so being found is not enough; its whole
        // parent chain has to be active.
        for (auto& p : engine::FindObjectsOfType<Panel>())
            if (p->gameObject().activeInHierarchy()) return Ref<Panel>(p.Get());
        return {};
    }
    // Serves what is pending and returns the requests of the wanted type. Other types are served
    // as well but dropped from the result, since the cast gives null for them.
    template <class Request>
    std::vector<std::shared_ptr<Request>> Sent() {
        std::vector<std::shared_ptr<Request>> out;
        for (const auto& [type, r] : Serve())
            if (auto z = std::dynamic_pointer_cast<Request>(r)) out.push_back(z);
        return out;
    }
    // Reads the feed without Serve(), for checking that nothing was asked. The requests are
    // removed from the feed, so a later call sees just the newer ones.
    template <class Request>
    std::vector<std::shared_ptr<Request>> Taken() {
        std::vector<std::shared_ptr<Request>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto z = std::dynamic_pointer_cast<Request>(rw->request)) out.push_back(z);
        return out;
    }
    using ActivityFixture::Shown;
};

// ---- the collection panel

class ZodiacTest : public HubGamePanelsTest {
  protected:
    Ref<OperationalActivityPanelFive> panel;
    void OpenZodiac() {
        OpenHub(5);
        panel = Shown<OperationalActivityPanelFive>();
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->boxItems.size(), 3u);
    }
    IQXRefData& T() { return *panel->RefData(); }
    // Looks the box up afresh on each call because a full record makes the boxes again, and a Ref
    // kept from before would be to a replaced box.
    Ref<TreasureBoxItem> Box(int32_t threshold) {
        for (auto& b : panel->boxItems)
            if (b->Response->get_Required_num() == threshold) return b;
        return {};
    }
    Ref<OperationalActivityCollectItem> Goods(int32_t id) {
        // An item may have no record bound yet, so Response is tested before its id is read.
        for (auto& g : panel->collectItems)
            if (g->Response && g->Response->get_Id() == id) return g;
        return {};
    }
    // Where the box stands along the bar, as the bar's value there.
    float BoxAt(int32_t threshold) {
        auto bar = T().GetEngineElement<widgets::Slider>(OperationalActivityPanelFive::kBar, false);
        // World positions are used, so the box and the bar need not share a parent. The bar's
        // position is its middle: a box there gives 0 + 0.5 = 0.5, and one half a width to the
        // left gives -0.5 + 0.5 = 0.
        const float x = Box(threshold)->transform().position().x;
        return (x - bar->transform().position().x) / static_cast<float>(bar->fullWidth) + 0.5f;
    }
    // Delivers a record directly, so a test can show the panel content that the fixture's server
    // would not send by itself.
    static void Feed(const msg::QX8_ZodiacResponse& r) {
        FeatureScreenFixture::Route(devserver::ActivityWorld::kZodiacResponse, r);
    }
};

TEST_F(ZodiacTest, TheHubAsksForTheCollectionAndItsBoxesStandAtTheirThresholds) {
    OpenZodiac();
    EXPECT_EQ(panel->questId, kZodiacQuest);
    EXPECT_EQ(Ext::GetText(T(), OperationalActivityPanelFive::kName), "Zodiac gathering");
    // Thresholds 10, 20 and 40 with 15 collected.
    EXPECT_NEAR(BoxAt(10), 0.25f, 0.01f);
    EXPECT_NEAR(BoxAt(20), 0.5f, 0.01f);
    EXPECT_NEAR(BoxAt(40), 1.f, 0.01f);
    EXPECT_NEAR(Ext::GetSliderValue(T(), OperationalActivityPanelFive::kBar), 0.375f, 0.001f);
    EXPECT_EQ(Ext::GetText(T(), OperationalActivityPanelFive::kOwned), "Times left: 2");
    EXPECT_EQ(Ext::GetText(*Box(20)->RefData(), TreasureBoxItem::kThreshold), " (20 left)");
    // The opened box lost its glow's tweens and plays its opened look.
    auto glow = Box(10)->RefData()->GetEngineElementSceneObject(TreasureBoxItem::kEffect);
    EXPECT_TRUE(glow->GetComponents<widgets::Tweener>().empty());
    EXPECT_FALSE(Box(20)
                     ->RefData()
                     ->GetEngineElementSceneObject(TreasureBoxItem::kEffect)
                     ->GetComponents<widgets::Tweener>()
                     .empty());
    ASSERT_EQ(panel->collectItems.size(), 2u);
    auto& rat = *Goods(1)->RefData();
    EXPECT_EQ(Ext::GetText(rat, OperationalActivityCollectItem::kName), "Rat token");
    EXPECT_EQ(Ext::GetText(rat, OperationalActivityCollectItem::kCount), "2/12");
    // Goods 1 has no time limit, so of the three time-related elements just the "no countdown" one
    // may show.
    EXPECT_TRUE(Shown(rat, OperationalActivityCollectItem::kNoCountdown));
    EXPECT_FALSE(Shown(rat, OperationalActivityCollectItem::kOver));
    EXPECT_FALSE(Shown(rat, OperationalActivityCollectItem::kCountdown));
}

TEST_F(ZodiacTest, AGoodsCountdownEndsWithOneRequestAndTheAnswerShowsItOver) {
    OpenZodiac();
    // This reference is held across the server's answer below, which relies on the item being
    // updated in place and not made again.
    auto& ox = *Goods(2)->RefData();
    EXPECT_FALSE(Shown(ox, OperationalActivityCollectItem::kNoCountdown));
    EXPECT_TRUE(Shown(ox, OperationalActivityCollectItem::kCountdown));
    std::vector<std::string> seen;
    // Counting 30 frames to a second, 130 frames end about 4.3 s in, while "00:01" still shows.
    // Stepping one frame at a time and noting changes catches a skipped or repeated second.
    for (int f = 0; f < 30 * 4 + 10; ++f) {
        Frames(1);
        const auto text = Ext::GetText(ox, OperationalActivityCollectItem::kCountdown);
        if (seen.empty() || seen.back() != text) seen.push_back(text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"00:05", "00:04", "00:03", "00:02", "00:01"}));
    EXPECT_TRUE(Taken<msg::QX8_ZodiacRequset>().empty()) << "not before its time";
    // These bring the total to 150 frames, the full five seconds, so the request falls due here.
    Frames(20);
    auto sent = Sent<msg::QX8_ZodiacRequset>();
    ASSERT_EQ(sent.size(), 1u);
    // Type 4 reports a finished countdown, and Id names the goods it belonged to.
    EXPECT_EQ(sent[0]->get_ReqType(), 4);
    EXPECT_EQ(sent[0]->get_Id(), 2);
    EXPECT_EQ(sent[0]->get_QuestID(), kZodiacQuest);
    EXPECT_TRUE(Shown(ox, OperationalActivityCollectItem::kOver));
    EXPECT_FALSE(Shown(ox, OperationalActivityCollectItem::kCountdown));
    // Two more seconds at zero must not ask again, even though the item keeps being updated.
    Frames(60);
    EXPECT_TRUE(Taken<msg::QX8_ZodiacRequset>().empty()) << "asked once";
}

TEST_F(ZodiacTest, OnlyAReadyBoxOpensOthersPreviewTheirAwards) {
    OpenZodiac();
    for (int32_t threshold : {10, 20, 40}) {
        // At the start box 10 is already opened and boxes 20 and 40 are not reached, so none of
        // the three may send a claim.
        Box(threshold)->OnFunction(0);
        EXPECT_TRUE(Taken<msg::QX8_ZodiacRequset>().empty()) << threshold;
    }
    // An exchange brings 20 and readies that box; the exchange look plays, then the award.
    panel->OnFunction(101);
    auto sent = Sent<msg::QX8_ZodiacRequset>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    // The box states here are 0 for not reached, 1 for ready and 2 for opened. The exchange lifts
    // the progress from 15 to 20, which reaches this box and puts the bar at 20/40 = 0.5.
    EXPECT_EQ(Box(20)->Response->get_State(), 1);
    EXPECT_EQ(Ext::GetText(T(), OperationalActivityPanelFive::kOwned), "Times left: 1");
    EXPECT_TRUE(Ext::IsPlayingAnimation(*Box(20)->RefData(), TreasureBoxItem::kReady));
    EXPECT_NEAR(Ext::GetSliderValue(T(), OperationalActivityPanelFive::kBar), 0.5f, 0.001f);
    Box(20)->OnFunction(0);
    sent = Sent<msg::QX8_ZodiacRequset>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 3);
    // A box is claimed by its threshold; it has no separate id in the request.
    EXPECT_EQ(sent[0]->get_Id(), 20);
    EXPECT_EQ(Box(20)->Response->get_State(), 2);
    EXPECT_TRUE(Ext::IsPlayingAnimation(*Box(20)->RefData(), TreasureBoxItem::kOpened));
}

TEST_F(ZodiacTest, PartialRecordsOfWhatIsNotOnShowAndNoScaleChangeNothingOrLittle) {
    OpenZodiac();
    struct Case {
        // A zero goodsId or threshold means that list is left unset in the record. Neither 99 nor
        // 30 matches anything on the panel, so the update has no item to land on.
        const char* name;
        int8_t kind;
        int32_t goodsId, threshold;
    } cases[] = {{"goods not on show", 2, 99, 0}, {"a box not on show", 3, 0, 30}};
    for (const auto& c : cases) {
        msg::QX8_ZodiacResponse r(c.kind);
        if (c.goodsId) {
            auto g = std::make_shared<msg::SpecialGoodsResponse>();
            g->set_Id(c.goodsId);
            r.set_SpecialGoodsList(
                std::make_shared<std::vector<std::shared_ptr<msg::SpecialGoodsResponse>>>(
                    std::vector<std::shared_ptr<msg::SpecialGoodsResponse>>{g}));
        }
        if (c.threshold)
            r.set_ZodiacAwardList(
                std::make_shared<std::vector<std::shared_ptr<msg::ZodiacAwardResponse>>>(
                    std::vector<std::shared_ptr<msg::ZodiacAwardResponse>>{
                        std::make_shared<msg::ZodiacAwardResponse>(c.threshold, 2)}));
        Feed(r);
        EXPECT_EQ(Ext::GetText(*Goods(1)->RefData(), OperationalActivityCollectItem::kName),
                  "Rat token")
            << c.name;
        // Box 20 would read 2 here if the state sent for threshold 30 had been applied to the
        // wrong box.
        EXPECT_EQ(Box(20)->Response->get_State(), 0) << c.name;
    }
    // A last threshold of 0: the boxes stand at the bar's start, the bar is empty.
    msg::QX8_ZodiacResponse r(0);
    // Dividing by the last threshold would give 5/0 for the bar and 0/0 for the box, so this
    // record checks that a zero scale is handled apart.
    r.set_ProgressNum(5);
    r.set_ZodiacAwardList(std::make_shared<std::vector<std::shared_ptr<msg::ZodiacAwardResponse>>>(
        std::vector<std::shared_ptr<msg::ZodiacAwardResponse>>{
            std::make_shared<msg::ZodiacAwardResponse>(0, 0)}));
    Feed(r);
    // An ASSERT, because BoxAt(0) below dereferences the box it looks up.
    ASSERT_EQ(panel->boxItems.size(), 1u) << "the boxes are made again";
    const float v = Ext::GetSliderValue(T(), OperationalActivityPanelFive::kBar);
    EXPECT_FALSE(std::isnan(v));
    EXPECT_FLOAT_EQ(v, 0.f);
    EXPECT_NEAR(BoxAt(0), 0.f, 0.01f);
}

// ---- the guess panel

class FortuneTest : public HubGamePanelsTest {
  protected:
    Ref<OperationalActivityPanelSix> panel;
    void OpenFortune() {
        OpenHub(6);
        panel = Shown<OperationalActivityPanelSix>();
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->clickItems.size(), 2u);
    }
    IQXRefData& T() { return *panel->RefData(); }
    // Takes one of the panel's element constants, kFirst or kSecond, and gives the table of the
    // figure standing there.
    IQXRefData& Fig(int32_t element) { return *panel->Figure(element)->RefData(); }
    static void Feed(const msg::QX8_FortuneGodResponse& r) {
        FeatureScreenFixture::Route(devserver::ActivityWorld::kFortuneResponse, r);
    }
};

// One right guess takes the count from 2/3 to 3/3, so a single press covers the locking, the count
// and the goal.
TEST_F(FortuneTest, AGuessLocksBothFiguresCountsAndReachesTheGoal) {
    OpenFortune();
    EXPECT_EQ(panel->questId, kFortuneQuest);
    EXPECT_EQ(Ext::GetText(T(), OperationalActivityPanelSix::kCount), "Guessed right: 2/3");
    EXPECT_EQ(Ext::GetText(Fig(OperationalActivityPanelSix::kFirst),
                           OperationalActivityGuessItem::kCaption),
              "The elder");
    for (int32_t f : {OperationalActivityPanelSix::kFirst, OperationalActivityPanelSix::kSecond}) {
        EXPECT_TRUE(panel->Figure(f)->Clickable()) << f;
        EXPECT_FALSE(Shown(Fig(f), OperationalActivityGuessItem::kChosen)) << f;
    }
    EXPECT_FALSE(Ext::IsPlayingAnimation(T(), OperationalActivityPanelSix::kGoal));
    panel->Figure(OperationalActivityPanelSix::kFirst)->OnFunction();
    auto sent = Sent<msg::QX8_FortuneGodRequset>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    EXPECT_EQ(sent[0]->get_QuestID(), kFortuneQuest);
    EXPECT_EQ(sent[0]->get_Id(), 1);
    EXPECT_TRUE(Ext::IsPlayingAnimation(T(), OperationalActivityPanelSix::kFirstChosen));
    // Both figures lock as soon as the answer arrives, before the chosen mark is drawn, so a
    // second guess cannot slip in during the animation.
    EXPECT_FALSE(panel->Figure(OperationalActivityPanelSix::kFirst)->Clickable());
    EXPECT_FALSE(panel->Figure(OperationalActivityPanelSix::kSecond)->Clickable());
    EXPECT_EQ(Ext::GetText(T(), OperationalActivityPanelSix::kCount), "Guessed right: 3/3");
    EXPECT_TRUE(Ext::IsPlayingAnimation(T(), OperationalActivityPanelSix::kGoal));
    EXPECT_FALSE(
        Shown(Fig(OperationalActivityPanelSix::kFirst), OperationalActivityGuessItem::kChosen))
        << "the figure is redrawn when its animation ends";
    Frames(15);
    EXPECT_TRUE(
        Shown(Fig(OperationalActivityPanelSix::kFirst), OperationalActivityGuessItem::kChosen));
    // The goal reached, the button claims whatever its code; the claim stops the marker.
    panel->OnFunction(12345);
    sent = Sent<msg::QX8_FortuneGodRequset>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 2);
    EXPECT_EQ(Ext::GetText(T(), OperationalActivityPanelSix::kCount), "Guessed right: 0/3");
    auto marker = T().GetEngineElementSceneObject(OperationalActivityPanelSix::kMarker);
    EXPECT_TRUE(marker->GetComponents<widgets::Tweener>().empty());
    // Removing the tween alone could leave the marker at whatever size it had reached, so its
    // scale must be back at 1 too.
    EXPECT_FLOAT_EQ(marker->transform().localScale().x, 1.f);
}

TEST_F(FortuneTest, FullLoadsShowTheChoiceTheCountOrItsAbsence) {
    OpenFortune();
    // The rows run on one panel and depend on their order: the second row expects the second
    // figure still chosen because the first row left it so.
    struct Case {
        const char* name;
        bool second;
        int32_t selected;
        int32_t num;
        bool firstChosen, secondChosen, locked;
        const char* count;
    } cases[] = {
        {"the second chosen today", true, 2, 1, false, true, true, "Guessed right: 1/3"},
        {"only the first figure", false, 0, 0, false, true, false, "Guessed right: 0/3"},
        {"no count applies", true, 0, -1, false, false, false, ""},
    };
    for (const auto& c : cases) {
        msg::QX8_FortuneGodResponse r(0);
        r.set_Id1(1);
        r.set_TextStr1(std::string("A"));
        if (c.second) {
            r.set_Id2(2);
            r.set_TextStr2(std::string("B"));
        }
        // Without a choice the field stays unset, not zero. A choice locks both figures, which is
        // why just the first row expects locked.
        if (c.selected > 0) r.set_SelectedId(c.selected);
        // A negative count means that no count applies: the text is empty and the kNoCount element
        // shows in its place. Zero is an ordinary count, shown as 0/3.
        r.set_Num(c.num);
        r.set_MaxNum(3);
        Feed(r);
        EXPECT_EQ(
            Shown(Fig(OperationalActivityPanelSix::kFirst), OperationalActivityGuessItem::kChosen),
            c.firstChosen)
            << c.name;
        EXPECT_EQ(
            Shown(Fig(OperationalActivityPanelSix::kSecond), OperationalActivityGuessItem::kChosen),
            c.secondChosen)
            << c.name << " (a figure the record lacks keeps what it showed)";
        EXPECT_EQ(panel->Figure(OperationalActivityPanelSix::kFirst)->Clickable(), !c.locked)
            << c.name;
        EXPECT_EQ(Ext::GetText(T(), OperationalActivityPanelSix::kCount), c.count) << c.name;
        EXPECT_EQ(Shown(T(), OperationalActivityPanelSix::kNoCount), c.num < 0) << c.name;
    }
    // Without a count the button previews the award: nothing is sent.
    panel->OnFunction(0);
    // This rests on the last row above, whose count of -1 is still what the panel holds.
    EXPECT_TRUE(Taken<msg::QX8_FortuneGodRequset>().empty());
}

}  // namespace
}  // namespace qx::features::activity::test
