/*
 * Drives the road challenge screen with hand-built server answers and checks what it sends, shows
 * and counts. One plain test covers the two free helpers for fight arithmetic and power parsing;
 * the others open the view on the campaign fixture. There a typical test routes a page of stages,
 * presses through OnFunction, routes a second answer and steps frames until the fight clock runs
 * out. Requests pile up in a shared feed, so old ones are dropped or taken before a new press is
 * checked.
 */
#include <string>
#include <vector>

#include "battle/presentation/PresentationAreas.h"
#include "features/campaign/challenges/RoadCampaign.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/HeapAward.h"
#include "protocol/QX8_HuarongRoadRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
// The road answers all arrive under this one message number; the constructor argument of the
// answer tells the kinds apart: 0 a whole page, 1 a fight result, 3 an invited ally, 7 the
// following page.
constexpr int16_t kRoadAnswer = 491;
using Resources = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;

// One fight tick takes power / 5, in whole numbers, off the enemy. For 999 that is 199, so the bar
// drops by 199/1000 to 0.801 and still stands at 0.005 after five ticks. For 6000 the bar drops by
// 1200/1000 to -0.2, while the reported damage stops at the enemy's 1000. An enemy of 0 gives an
// empty bar and no damage instead of a division by zero.
TEST(RoadRulesTest, TheFightsTicksAndThePowerTexts) {
    struct Case {
        int64_t power, enemy;
        std::vector<float> bars;  // after each tick until the bar is empty or five ticks
        int64_t damage;
    };
    for (const auto& c :
         {Case{1000, 1000, {0.8f, 0.6f, 0.4f, 0.2f, 0.f}, 200},
          Case{3000, 1000, {0.4f, -0.2f}, 600}, Case{6000, 1000, {-0.2f}, 1000},
          Case{999, 1000, {0.801f, 0.602f, 0.403f, 0.204f, 0.005f}, 199}, Case{500, 0, {0.f}, 0}}) {
        float time = MultiplayerCampaignMode1View::kFightSeconds;
        for (size_t i = 0; i < c.bars.size(); ++i) {
            time -= 1;
            const auto tick = RoadFightTick(c.power, c.enemy, time);
            EXPECT_NEAR(tick.slider, c.bars[i], 1e-4) << c.power << " tick " << i;
            EXPECT_EQ(tick.damage, c.damage) << c.power;
        }
    }
    EXPECT_EQ(ReadRoadPower(std::string("1500"), "power"), 1500);
    EXPECT_EQ(ReadRoadPower(std::string("-20"), "power"), -20);
    // The whole text must be a number that fits 64 bits: trailing letters, an exponent, a leading
    // space or twenty digits give 0 rather than a partly read value such as 12.
    for (const char* bad : {"", "12a", "1e3", " 5", "99999999999999999999"})
        EXPECT_EQ(ReadRoadPower(std::string(bad), "power"), 0) << bad;
    EXPECT_EQ(ReadRoadPower(std::nullopt, "power"), 0);
}

// The award flag decides whether CurrentAward is set; DropAward is filled either way. A stage made
// with false is one the view will not fight.
RoadPtr Stage(int32_t id, const std::string& npc, bool award = true) {
    auto s = std::make_shared<msg::QX8_HuarongRoad>();
    s->set_Id(id);
    s->set_Name("Stage " + std::to_string(id));
    s->set_State(0);
    s->set_NpcFightPower(npc);
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(std::string("Grain"));
    r->set_Num(3);
    s->set_DropAward(std::make_shared<Resources>(Resources{r}));
    if (award) s->set_CurrentAward(std::make_shared<Resources>(Resources{r}));
    return s;
}

// A max of 0 stands for a heap without a target, which the view keeps in its list but leaves
// inactive.
HeapPtr Heap(int32_t num, int32_t max) {
    auto h = std::make_shared<msg::HeapAward>();
    h->set_Num(num);
    h->set_MaxNum(max);
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(std::string("Gem"));
    r->set_Num(1);
    h->set_Award(r);
    return h;
}

msg::QX8_HuarongRoadAllResponse Full(std::vector<RoadPtr> stages, const std::string& power,
                                     std::vector<HeapPtr> heaps) {
    msg::QX8_HuarongRoadAllResponse r(0);
    r.set_HuarongRoadList(std::make_shared<std::vector<RoadPtr>>(std::move(stages)));
    r.set_FightPower(power);
    r.set_HeapAwardList(std::make_shared<std::vector<HeapPtr>>(std::move(heaps)));
    r.set_SweepingBoosId(0);
    return r;
}

// Reduces each road request to {type, stage id, ally id}, so a fight on stage 1 without an ally
// reads {1, 1, 0}. Requests of other types fail the cast and are skipped.
std::vector<std::vector<int32_t>> RoadRequests() {
    std::vector<std::vector<int32_t>> out;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_HuarongRoadRequest>(rw->request))
            out.push_back({r->get_ReqType(), r->get_Id(), r->get_AllyUserId()});
    return out;
}

class RoadCampaignTest : public CampaignFixture {
  protected:
    // Templates must be in the loader before Open asks for them. The feed is emptied before Open,
    // not after, so that anything the opening itself sends is still there for a test to see.
    void SetUp() override {
        CampaignFixture::SetUp();
        battle::presentation::units::Register();
        for (int32_t id : {MultiplayerCampaignMode1View::SceneId, 69030, 9999998, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        loader->Add(1000, uitest::ContentTemplate(97500103));
        feed::DropRequests();
        view_ = Open<MultiplayerCampaignMode1View>(MultiplayerCampaignMode1View::SceneId);
        ASSERT_TRUE(view_);
    }
    IQXRefData& Table() { return *view_->RefData(); }
    // Also gives Normal when the table holds no such trigger; the ShowButDisable checks are what
    // prove the trigger is there.
    QXUITriggerState Trigger(int32_t id) {
        auto t = Table().ProbeEngineElement<QXUIEventTrigger>(id);
        return t ? t->State() : QXUITriggerState::Normal;
    }
    void FillPage(const std::string& power, std::vector<HeapPtr> heaps) {
        std::vector<RoadPtr> stages;
        for (int32_t i = 1; i <= 5; ++i) stages.push_back(Stage(i, "1000"));
        Route(kRoadAnswer, Full(stages, power, std::move(heaps)));
        Frames(10);
    }
    int32_t CurrentId() {
        return view_->Current() && view_->Current()->Response ? view_->Current()->Response->get_Id()
                                                              : 0;
    }
    Ref<MultiplayerCampaignMode1View> view_;
};

TEST_F(RoadCampaignTest, AWonFightPlaysOutAndTheNextStageComes) {
    FillPage("3000", {Heap(2, 5), Heap(0, 0)});
    EXPECT_TRUE(RoadRequests().empty());  // the goto that opens the screen carries kind 0
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(Ext::GetText(Table(), MultiplayerCampaignMode1View::kEnemyPower), "1000");
    EXPECT_EQ(Ext::GetText(Table(), MultiplayerCampaignMode1View::kMyPower), "3000");
    ASSERT_TRUE(view_->MineCard());
    ASSERT_EQ(view_->Heaps().size(), 2u);
    EXPECT_FALSE(view_->Heaps()[1]->gameObject().activeSelf());  // no target: inactive

    // Function 101 is the fight button. It stays disabled until an answer or the time-out brings
    // it back.
    view_->OnFunction(101);
    EXPECT_EQ(RoadRequests(), (std::vector<std::vector<int32_t>>{{1, 1, 0}}));
    EXPECT_EQ(Trigger(MultiplayerCampaignMode1View::kFight), QXUITriggerState::ShowButDisable);

    msg::QX8_HuarongRoadAllResponse won(1);
    won.set_IsPass(1);
    won.set_HuarongId(1);
    won.set_HeapAwardList(
        std::make_shared<std::vector<HeapPtr>>(std::vector<HeapPtr>{Heap(3, 5), Heap(0, 0)}));
    won.set_FightPower(std::string("3000"));
    // The answer only starts the fight: the clock must still be running two frames later, and
    // stage 2 comes after it has run out.
    Route(kRoadAnswer, won);
    Frames(2);
    EXPECT_GT(view_->time, 0.f);
    ::qx::testing::StepUntil([&] { return view_->time <= 0; }, 400, scenetest::kFrame);
    // Two ticks of 600 against 1000 empty the bar.
    EXPECT_FLOAT_EQ(view_->tankSlider, 0.f);
    // The bar ends at 0 although the helper gives -0.2 for the second tick, so the view does not
    // show the negative rest. The extra frames let it move on to stage 2.
    Frames(90);
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(Trigger(MultiplayerCampaignMode1View::kFight), QXUITriggerState::Normal);
    EXPECT_EQ(view_->Flights(), 1);
    EXPECT_FALSE(Ext::GetVisiable(Table(), MultiplayerCampaignMode1View::kFail));
}

// The two powers set against each other each read with what they are.
TEST_F(RoadCampaignTest, ThePowersReadBesideTheirCaptions) {
    FillPage("3000", {});
    for (const auto& [id, caption] : std::vector<std::pair<int32_t, std::string>>{
             {MultiplayerCampaignMode1View::kMyPower, "Our power"},
             {MultiplayerCampaignMode1View::kEnemyPower, "Enemy power"}}) {
        auto label = Table().GetEngineElement<widgets::Label>(id);
        ASSERT_TRUE(label) << id;
        EXPECT_FALSE(label->text().empty()) << id;
        EXPECT_EQ(CaptionBefore(view_->gameObject(), *label), caption) << id;
    }
}

TEST_F(RoadCampaignTest, ALostFightShowsTheNoticeAndARefusalFreesTheButtons) {
    FillPage("999", {});
    view_->OnFunction(101);
    feed::DropRequests();
    msg::QX8_HuarongRoadAllResponse lost(1);
    lost.set_IsPass(0);
    lost.set_HuarongId(1);
    // Waiting for the bar to move as well as for the clock keeps the loop from stopping at once,
    // should the clock also read 0 before the fight starts.
    Route(kRoadAnswer, lost);
    ::qx::testing::StepUntil([&] { return view_->time <= 0 && view_->tankSlider < 1; }, 600,
                             scenetest::kFrame);
    Frames(20);
    // Five ticks of 199 take 995 of the enemy's 1000, which leaves 0.005 of the bar.
    EXPECT_NEAR(view_->tankSlider, 0.005f, 1e-4);
    EXPECT_TRUE(Ext::GetVisiable(Table(), MultiplayerCampaignMode1View::kFail));
    EXPECT_EQ(Ext::GetText(Table(), MultiplayerCampaignMode1View::kFailText),
              "The enemy holds 1000 power: bring more.");
    EXPECT_EQ(CurrentId(), 1);

    // A fight the server refuses sends no answer: the buttons come back after the time-out.
    view_->OnFunction(101);
    EXPECT_EQ(Trigger(MultiplayerCampaignMode1View::kFight), QXUITriggerState::ShowButDisable);
    // Turns the time-out from seconds into frames; the cast drops the fraction, and five more
    // frames make up for it.
    Frames(static_cast<int>(MultiplayerCampaignMode1View::kAnswerTimeout / scenetest::kFrame) + 5);
    EXPECT_EQ(Trigger(MultiplayerCampaignMode1View::kFight), QXUITriggerState::Normal);
}

TEST_F(RoadCampaignTest, TheFifthStageAsksForTheNextPageAndAStageWithoutAwardDoesNotFight) {
    // The first four of the page passed: the fifth (index 4) is current.
    std::vector<RoadPtr> stages;
    for (int32_t i = 1; i <= 5; ++i) {
        stages.push_back(Stage(i, "1000"));
        if (i < 5) stages.back()->set_State(1);
    }
    Route(kRoadAnswer, Full(stages, "6000", {}));
    Frames(10);
    ASSERT_EQ(CurrentId(), 5);
    feed::DropRequests();
    msg::QX8_HuarongRoadAllResponse won(1);
    won.set_IsPass(1);
    won.set_HuarongId(5);
    // The next page is asked for while the answer is being handled, before a frame has passed and
    // before the won fight has played out. The old list is already empty by then.
    Route(kRoadAnswer, won);
    EXPECT_EQ(RoadRequests(), (std::vector<std::vector<int32_t>>{{7, 0, 0}}));
    EXPECT_TRUE(view_->passDataList.empty());

    msg::QX8_HuarongRoadAllResponse next(7);
    // Stage 6 comes without a CurrentAward. It still becomes current and shows its power, but
    // pressing fight on it sends nothing.
    next.set_HuarongRoadList(std::make_shared<std::vector<RoadPtr>>(
        std::vector<RoadPtr>{Stage(6, "2000", false), Stage(7, "2500")}));
    Route(kRoadAnswer, next);
    ::qx::testing::StepUntil([&] { return view_->time <= 0; }, 400, scenetest::kFrame);
    Frames(90);
    ASSERT_EQ(CurrentId(), 6);
    EXPECT_EQ(Ext::GetText(Table(), MultiplayerCampaignMode1View::kEnemyPower), "2000");
    feed::DropRequests();
    view_->OnFunction(101);
    EXPECT_TRUE(RoadRequests().empty());
}

// Player names go on the info cards as typed: a name that looks like colour markup is shown as
// written, for the player and for the invited ally alike.
TEST_F(RoadCampaignTest, TheInfoCardsShowTypedNamesAsWritten) {
    const std::string mine = "[FF0000]Captain[-]", ally = "[00ff00]Friend";
    // Attribute 156 carries the player's name. It is set before the page arrives, so the card has
    // it to read.
    auto own = std::make_shared<msg::UpdatePlayerAttributeResponse>(156);
    own->set_Attribute_str(mine);
    PlayerMgr::Instance().Update(156, own, true);
    FillPage("3000", {Heap(2, 5)});
    ASSERT_TRUE(view_->MineCard());
    EXPECT_EQ(Ext::GetText(*view_->MineCard(), 1), widgets::EscapeMarkup(mine));

    msg::QX8_HuarongRoadAllResponse invited(3);
    invited.set_AllyUserId(7);
    invited.set_FightPower(std::string("5000"));
    auto name = std::make_shared<msg::UpdatePlayerAttributeResponse>(156);
    name->set_Attribute_str(ally);
    invited.set_AllyInfo(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
            std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>{name}));
    Route(kRoadAnswer, invited);
    Frames(2);
    ASSERT_TRUE(view_->AllyCard());
    EXPECT_EQ(Ext::GetText(*view_->AllyCard(), 1), widgets::EscapeMarkup(ally));
    // Backs up the check above: if escaping left this name unchanged, that check would pass even
    // for a card that skipped it.
    EXPECT_NE(widgets::EscapeMarkup(ally), ally);
}

// The road sets the count chooser's send while it is open; leaving drops only its own listener,
// so whoever else hears the chooser still does.
TEST_F(RoadCampaignTest, LeavingDropsOnlyItsOwnCountChooserListener) {
    int heard = 0;
    // The handler holds the token weakly, so the token has to outlive the dispatch below.
    auto token = std::make_shared<int>(0);
    GameEventHandler other(std::weak_ptr<const void>(token), [&heard](const InputPtr&) {
        ++heard;
        return OutPtr();
    });
    GameEventManager::Instance().Register(GameEventConst::SUPPRESS_SEND_TIP, other);
    view_->OnBack();
    ::qx::testing::StepUntil(
        [&] { return !Stack().Contain(MultiplayerCampaignMode1View::SceneId); }, 60,
        scenetest::kFrame);
    // Gives the closed view time to be destroyed; only then does the dispatch show what is left
    // registered.
    Frames(2);
    ASSERT_FALSE(view_);
    GameEventManager::Instance().Dispatch(
        GameEventConst::SUPPRESS_SEND_TIP,
        std::make_shared<InputEventParam>(std::vector<std::any>{}), nullptr, true);
    EXPECT_EQ(heard, 1);
    // The manager outlives the test while the handler refers to the local counter, so it has to be
    // taken out before returning.
    GameEventManager::Instance().UnRegister(GameEventConst::SUPPRESS_SEND_TIP, other);
}

// The screen's own X leaves it as the back key does.
TEST_F(RoadCampaignTest, ItsOwnCloseLeavesTheScreen) {
    ASSERT_TRUE(view_);
    // Goes through the button itself rather than OnBack, so it also covers how the button is
    // wired.
    ASSERT_TRUE(PressNamed(view_->gameObject(), "RoadClose"));
    Frames(5);
    EXPECT_FALSE(Stack().Contain(MultiplayerCampaignMode1View::SceneId));
}

}  // namespace
}  // namespace qx::features::campaign::test
