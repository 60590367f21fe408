// The board's card draw and the heirs' suit battles on decoded answers over the fixed frame
// clock: the row's order and carousel, the shuffle until its arrivals are used, one draw step
// at a time, the rolled number; the map list, the battle panel's default choice, its actions,
// updates with their star animations and timers bound to the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "features/heirs/board/LotteryDraw.h"
#include "features/heirs/board/SuitBattles.h"
#include "features/heirs/tests/HeirsFixture.h"
#include "protocol/MilitaryFlagDrawInfo.h"
#include "protocol/QX8_ChildrenSuitBattleRequest.h"
#include "protocol/QX8_MilitaryFlagRequest.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::features::heirs::test {
namespace {

using engine::Ref;
using Draw = ChildChessGameLotteryDrawView;

// The amount is ten times the id, so a prize can be traced back to its card. State 1 marks the
// drawn card. The square brackets must reach the prize label unchanged; the shuffle test reads
// back "Prize [2]".
DrawCard Card(int32_t id, int32_t state = 0) {
    auto c = std::make_shared<msg::DrawResourceResponse>(id);
    c->set_State(state);
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource("Prize [" + std::to_string(id) + "]");
    r->set_Num(id * 10);
    c->set_Resource(r);
    return c;
}

// An empty card list leaves the resource field unset instead of setting an empty list, and the
// number is likewise set only when given. A number answer therefore looks like
// DrawAnswer(kBoardDrawStep, 2, {}, 123): a type and a number, no cards.
msg::QX8_MilitaryFlagResponse DrawAnswer(int8_t kind, int32_t type, DrawCards cards,
                                         std::optional<int32_t> num = std::nullopt) {
    msg::QX8_MilitaryFlagResponse r;
    r.set_ReqType(kind);
    auto info = std::make_shared<msg::MilitaryFlagDrawInfo>(type);
    if (!cards.empty()) info->set_ItemResource(std::make_shared<DrawCards>(std::move(cards)));
    if (num) info->set_Num(*num);
    r.set_DrawInfo(info);
    return r;
}

// Runs the draw and the suit battles against a loader of templates and a recorded formation panel.
// DrawSteps and SuitRequests both empty the request queue, so a repeated call sees just what was
// sent since the last one, and a test must not call one before the other when it needs both
// results.
class DrawAndSuitTest : public HeirsFixture {
  protected:
    void SetUp() override {
        HeirsFixture::SetUp();
        for (int32_t id : {Draw::SceneId, ChildEquipsDropView::SceneId, ItemData6::TemplateId,
                           ConsumableTemplateContrl::BarTemplate,
                           ConsumableTemplateContrl::DefaultCellTemplate, 9999998})
            loader->Add(id, uitest::ContentTemplate(id));
        QXServices::Instance().Regist<IFormationPanelOpener>(opener);
        // Whatever the set-up queued is dropped, so the request counts in a test start from zero.
        feed::DropRequests();
    }
    // The clock runs at 30 frames a second: 0.5 s is 15 frames. Rounding keeps a float product
    // just under a whole number from losing a frame.
    static void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 30))); }
    // Counts the requests of kind kBoardDrawStep. Requests of other kinds are taken from the queue
    // as well and are lost to later checks.
    static int DrawSteps() {
        int n = 0;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_MilitaryFlagRequest>(rw->request))
                n += r->get_ReqType() == kBoardDrawStep;
        return n;
    }
    // Gives kind, map id and battle id in sending order, so a test can compare the whole sequence,
    // including that nothing extra went out.
    static std::vector<std::tuple<int8_t, int32_t, int32_t>> SuitRequests() {
        std::vector<std::tuple<int8_t, int32_t, int32_t>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ChildrenSuitBattleRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_Map_id(), r->get_Battle_id());
        return out;
    }
    // Opens the screen and then feeds it the open answer, since the row is built from the answer.
    // An ASSERT needs a function returning void, so the failure is only noted here and the caller
    // asserts on the returned view.
    Ref<Draw> OpenDraw(int32_t type, DrawCards cards) {
        auto view = Open<Draw>(Draw::SceneId);
        EXPECT_TRUE(view);
        if (view) Route(585, DrawAnswer(kBoardDrawOpen, type, std::move(cards)), 3);
        return view;
    }
    // Reads the ids in the order of the item list, leaving out hidden items and those without a
    // card, so pooled or empty items do not disturb the comparison.
    static std::vector<int32_t> RowIds(Draw& v) {
        std::vector<int32_t> ids;
        for (const auto& c : v.chessGameLotteryDrawItems)
            if (c && c->gameObject().activeSelf() && c->Resp) ids.push_back(c->Resp->get_Id());
        return ids;
    }
    // Keeps the setups instead of opening a panel. A test plays the panel's part itself by calling
    // the stored onSend.
    struct Opener : IFormationPanelOpener {
        std::vector<FormationPanelSetup> opened;
        void Open(FormationPanelSetup s) override { opened.push_back(std::move(s)); }
        int64_t LastFightPower() const override { return 0; }
    };
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

TEST_F(DrawAndSuitTest, TheRowPutsTheDrawnCardThirdAndScrollsWhileWaiting) {
    // Card 5, the last, is the drawn one. It trades places with the card at index 2, so 1 2 3 4 5
    // becomes 1 2 5 4 3 and card 3 ends up last.
    auto view = OpenDraw(0, {Card(1), Card(2), Card(3), Card(4), Card(5, 1)});
    ASSERT_TRUE(view);
    EXPECT_EQ(RowIds(*view), (std::vector<int32_t>{1, 2, 5, 4, 3}));
    auto& t = *view->RefData();
    EXPECT_TRUE(Shown(t, Draw::kWaitStep));
    EXPECT_TRUE(Shown(t, Draw::kCostMount));
    EXPECT_FALSE(Shown(t, Draw::kPickStep));
    EXPECT_TRUE(view->_isMoveItem);
    EXPECT_EQ(view->_localDatas.size(), 5u);
    std::vector<int32_t> kept;
    for (const auto& c : view->_localDatas) kept.push_back(c->get_Id());
    EXPECT_EQ(kept, (std::vector<int32_t>{1, 2, 3, 4, 5})) << "the copy keeps the server's order";
    // The position is taken before the second passes; a smaller x afterwards shows that the row
    // runs to the left while the player has not pressed yet.
    const float x = view->chessGameLotteryDrawItems[0]->transform().localPosition().x;
    Seconds(1.f);
    EXPECT_LT(view->chessGameLotteryDrawItems[0]->transform().localPosition().x, x);
    // An answer without a draw changes nothing.
    msg::QX8_MilitaryFlagResponse bare;
    // The answer has the right kind but no draw information, so the five cards already shown must
    // stay.
    bare.set_ReqType(kBoardDrawOpen);
    Route(585, bare, 3);
    EXPECT_EQ(view->chessGameLotteryDrawItems.size(), 5u);
}

TEST_F(DrawAndSuitTest, ACostRowThatDidNotLoadIsAskedForAgain) {
    constexpr int32_t bar = ConsumableTemplateContrl::BarTemplate;
    // The failure has to be set before the screen opens, because the cost row is asked for on the
    // way in.
    loader->failing.insert(bar);
    auto view = OpenDraw(0, {Card(1), Card(2), Card(3)});
    ASSERT_TRUE(view);
    // The number of loads on opening is kept as a base line, so the later checks can tell exactly
    // one more load from none.
    const int asked = loader->Count(bar);
    ASSERT_GE(asked, 1);
    EXPECT_FALSE(view->_consumableTemplate);
    // The press cannot tell the cost without its row: it asks for the row and starts nothing.
    loader->failing.erase(bar);
    view->OnFunction(Draw::kShuffleCode);
    EXPECT_FALSE(view->_isTap);
    // A few frames let the load that the press asked for arrive and the row be mounted.
    Frames(3);
    EXPECT_EQ(loader->Count(bar), asked + 1);
    ASSERT_TRUE(view->_consumableTemplate);
    auto mount = view->RefData()->GetEngineElementTransform(Draw::kCostMount);
    ASSERT_TRUE(mount);
    EXPECT_EQ(view->_consumableTemplate->transform().parent(), mount.Get());
    // From then on the row decides.
    view->costSatisfied = true;
    // With the row in place and the cost met the same press starts the shuffle, and the unchanged
    // count below shows that it does not load the row a second time.
    view->OnFunction(Draw::kShuffleCode);
    EXPECT_TRUE(view->_isTap);
    EXPECT_EQ(loader->Count(bar), asked + 1);
}

TEST_F(DrawAndSuitTest, AShuffleRunsUntilItsArrivalsAreUsedThenCardsCanBePickedOnce) {
    auto view = OpenDraw(0, {Card(1), Card(2), Card(3)});
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    // The cost row is loaded here but not satisfied, which is a different refusal from the missing
    // row in the test before.
    view->OnFunction(Draw::kShuffleCode);
    EXPECT_FALSE(view->_isTap) << "without the cost nothing starts";
    view->costSatisfied = true;
    view->OnFunction(Draw::kShuffleCode);
    EXPECT_TRUE(view->_isTap);
    // Three cards and two further copies of them make 3 + 2 * 3 = 9 items; the arrivals still to
    // be used up are the 2 * 3 = 6 of the copies.
    EXPECT_EQ(view->chessGameLotteryDrawItems.size(), 9u) << "two copies added";
    EXPECT_EQ(view->_count, 6) << "the row's three cards times the two copies";
    EXPECT_FLOAT_EQ(view->_endDis, 15.f);
    EXPECT_FALSE(Shown(t, Draw::kCostMount));
    // Each card reaching or passing the recycling point counts one arrival.
    for (int i = 0; i < 400 && view->_isTap; ++i) Frames(1);
    EXPECT_FALSE(view->_isTap) << "the shuffle ends";
    EXPECT_FALSE(view->_isMoveItem);
    EXPECT_TRUE(Shown(t, Draw::kPickStep));
    // The cards take presses through their colliders, so picking depends on these being on once
    // the shuffle is over.
    for (const auto& c : view->chessGameLotteryDrawItems) EXPECT_TRUE(c->ColliderOn());
    feed::DropRequests();
    auto picked = view->chessGameLotteryDrawItems[1];
    // The first pick sends the draw step. The second card and the number key are pressed before an
    // answer has come and must add no request.
    picked->OnFunction(0);
    view->chessGameLotteryDrawItems[2]->OnFunction(0);
    view->OnFunction(Draw::kNumberCode);
    EXPECT_EQ(DrawSteps(), 1) << "one step waits at a time";
    Route(585, DrawAnswer(kBoardDrawStep, 1, {Card(1), Card(2, 1), Card(3)}), 3);
    EXPECT_EQ(picked->Resp->get_Id(), 2) << "the picked card shows the drawn prize";
    EXPECT_TRUE(Shown(t, Draw::kPrizePanel));
    EXPECT_EQ(Text(t, Draw::kPrizeName), "Prize [2]");
    // The answer clears the selection.
    EXPECT_FALSE(view->_currentSelect);
}

TEST_F(DrawAndSuitTest, ADrawStepWithoutAnswerIsReleasedAfterATimeOut) {
    auto view = OpenDraw(1, {Card(1), Card(2, 1), Card(3)});
    ASSERT_TRUE(view);
    // Two presses in a row: the second finds the first still waiting and sends nothing.
    view->OnFunction(Draw::kNumberCode);
    view->OnFunction(Draw::kNumberCode);
    EXPECT_EQ(DrawSteps(), 1);
    // The extra 0.2 s, six frames, carries the clock safely past the limit, so the check does not
    // hang on the very frame at which the wait is given up.
    Seconds(Draw::kStepTimeOut + 0.2f);
    EXPECT_FALSE(view->_sendRequest);
    // The queue was emptied by the count above, so the one request found next belongs to this
    // press and proves that the key works again.
    view->OnFunction(Draw::kNumberCode);
    EXPECT_EQ(DrawSteps(), 1);
}

// The number is shown on three labels: 7 is padded to 007 and 4567, which has no room, is held at
// 999. The cases run through the whole screen, from the press to the closing step.
TEST_F(DrawAndSuitTest, TheDrawnNumberRollsDigitByDigitWithinThreeLabels) {
    struct Case {
        int32_t num;
        std::string digits;
    };
    for (const Case& c : {Case{7, "007"}, Case{123, "123"}, Case{4567, "999"}}) {
        auto view = OpenDraw(1, {Card(1), Card(2, 1), Card(3)});
        ASSERT_TRUE(view);
        auto& t = *view->RefData();
        EXPECT_TRUE(Shown(t, Draw::kNumberStep));
        view->OnFunction(Draw::kNumberCode);
        // The press itself hides the number step; no answer has been routed yet.
        EXPECT_FALSE(Shown(t, Draw::kNumberStep));
        // One frame only, so that the roll is still under way when the next line looks for it.
        Route(585, DrawAnswer(kBoardDrawStep, 2, {}, c.num), 1);
        EXPECT_TRUE(view->Rolling());
        for (int i = 0; i < 400 && view->Rolling(); ++i) Frames(1);
        EXPECT_FALSE(view->Rolling()) << c.num;
        // The labels are joined from hundreds to units, so a wrong or misplaced digit shows up in
        // one comparison.
        EXPECT_EQ(Text(t, Draw::kHundreds) + Text(t, Draw::kTens) + Text(t, Draw::kUnits),
                  c.digits);
        EXPECT_TRUE(Shown(t, Draw::kLastStep));
        feed::DropRequests();
        // The last key sends another draw step and closes the screen without waiting for an
        // answer; the 20 frames leave time for the closing.
        view->OnFunction(Draw::kLastCode);
        EXPECT_EQ(DrawSteps(), 1);
        Frames(20);
        EXPECT_FALSE(Stack().Get<Draw>(Draw::SceneId)) << "the last step closes the draw";
    }
}

// ---- suit battles

SuitBattleRecord Battle(int32_t id, int8_t state, int32_t stars) {
    // In these tests state 1 is an open battle and state 0 a locked one. Stars run up to three, at
    // which the panel shows its other action button.
    auto b = std::make_shared<msg::ChildrenSuitBattle>(id);
    b->set_Battle_name("Battle [" + std::to_string(id) + "]");
    b->set_State(state);
    b->set_Star_nun(stars);
    b->set_Desc("About " + std::to_string(id));
    // The condition text is passed on to the formation panel as it stands, and the action test
    // compares it character by character.
    b->set_Prohibit_json(std::string("{\"generalType\":1}"));
    return b;
}

// A map without battles gets an empty list, not an unset one; the screen must cope with that when
// its panel opens.
SuitMapRecord Map(int32_t id, std::vector<SuitBattleRecord> battles) {
    auto m = std::make_shared<msg::ChildrenSuitMap>(id);
    m->set_Map_name("Map " + std::to_string(id));
    m->set_Map_icon(300100);
    m->set_ChildrenSuitBattle(std::make_shared<std::vector<SuitBattleRecord>>(std::move(battles)));
    return m;
}

// The kind decides how the same list is used: kSuitList builds the map list, kSuitFight updates
// maps already shown.
msg::QX8_ChildrenSuitBattleResponse Maps(int8_t kind, std::vector<SuitMapRecord> maps) {
    msg::QX8_ChildrenSuitBattleResponse r;
    r.set_ReqType(kind);
    r.set_ChildrenSuitMapList(std::make_shared<std::vector<SuitMapRecord>>(std::move(maps)));
    return r;
}

// Follows one map from the list through its panel to the three requests: sweep, times and fight.
TEST_F(DrawAndSuitTest, AMapOpensItsPanelOnTheDefaultBattleAndTheActionsSend) {
    auto view = Open<ChildEquipsDropView>(ChildEquipsDropView::SceneId);
    ASSERT_TRUE(view);
    auto list =
        Maps(kSuitList,
             {Map(1, {Battle(11, 1, 3), Battle(12, 1, 2), Battle(13, 1, 0), Battle(14, 0, 0)}),
              Map(2, {})});
    list.set_Times(4);
    Route(586, list, 3);
    ASSERT_EQ(view->childEquipsDropTypeItems.size(), 2u);
    auto map = view->childEquipsDropTypeItems[0];
    // Battles 11 and 12 have stars, 13 and 14 none: the text counts starred battles, not the 3 + 2
    // = 5 stars.
    EXPECT_EQ(Text(*map->RefData(), ChildEquipsDropTypeItem::kStars), "2 battles starred");
    EXPECT_EQ(Text(*view->RefData(), ChildEquipsDropView::kTimes), "4");
    EXPECT_EQ(QXRefDataExtension::GetFunctionId(*view->childEquipsDropTypeItems[1]->RefData(),
                                                ChildEquipsDropTypeItem::kButton),
              6091602);
    map->OnFunction(1);
    Seconds(0.5f);
    auto panel = view->panel;
    ASSERT_TRUE(panel && panel->gameObject().activeSelf());
    EXPECT_FALSE(map->gameObject().activeSelf()) << "the map item hides behind its panel";
    ASSERT_TRUE(panel->_currentSelect);
    // Battles 11 and 12 are passed over for their stars; 13 is open with none and is taken before
    // the locked 14.
    EXPECT_EQ(panel->_currentSelect->Resp->get_Battle_id(), 13) << "the first open without stars";
    auto& pt = *panel->RefData();
    EXPECT_EQ(Text(pt, ChildEquipsDropPanel::kDesc), "About 13");
    EXPECT_EQ(Text(pt, ChildEquipsDropPanel::kMapName), "Map 1");
    EXPECT_TRUE(Shown(pt, ChildEquipsDropPanel::kAction));
    // Battle 11 has its three stars, so selecting it swaps the plain action button for the full
    // one.
    panel->Select(panel->childEquipsDropItems[0]);
    EXPECT_FALSE(Shown(pt, ChildEquipsDropPanel::kAction)) << "three stars of three";
    EXPECT_TRUE(Shown(pt, ChildEquipsDropPanel::kFullAction));
    feed::DropRequests();
    panel->OnFunction(ChildEquipsDropPanel::kSweepCode);
    view->OnFunction(ChildEquipsDropView::kTimesCode);
    // The sweep names the selected battle 11 on map 1. The times request belongs to the screen as
    // a whole and carries neither map nor battle.
    EXPECT_EQ(SuitRequests(), (std::vector<std::tuple<int8_t, int32_t, int32_t>>{
                                  {kSuitSweep, 1, 11}, {kSuitTimes, 0, 0}}));
    // The fight goes by way of the formation panel, which gets the battle's condition text. The
    // press and the call of onSend together yield a single fight request.
    panel->OnFunction(ChildEquipsDropPanel::kFightCode);
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0].embattleType, 46);
    EXPECT_EQ(opener->opened[0].conditionText, "{\"generalType\":1}");
    opener->opened[0].onSend();
    EXPECT_EQ(SuitRequests(),
              (std::vector<std::tuple<int8_t, int32_t, int32_t>>{{kSuitFight, 1, 11}}));
    // Going back hides the panel and brings back the map item that it had replaced.
    panel->OnBack();
    Seconds(1.f);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_TRUE(map->gameObject().activeSelf());
}

TEST_F(DrawAndSuitTest, UpdatesRedrawTheirMapsAndQueueTheStarAnimation) {
    auto view = Open<ChildEquipsDropView>(ChildEquipsDropView::SceneId);
    ASSERT_TRUE(view);
    Route(586, Maps(kSuitList, {Map(1, {Battle(11, 1, 1), Battle(12, 1, 0), Battle(13, 0, 0)})}),
          3);
    view->childEquipsDropTypeItems[0]->OnFunction(1);
    Seconds(0.5f);
    auto panel = view->panel;
    ASSERT_TRUE(panel && panel->_currentSelect);
    // Battle 11 already has a star, so the panel starts on 12; the update below stars 12 and opens
    // 13, which moves the choice on.
    EXPECT_EQ(panel->_currentSelect->Resp->get_Battle_id(), 12);
    auto first = panel->childEquipsDropItems[0];
    // A disabled item stands for one whose screen is covered, as during a fight: its star
    // animation has to wait until it can be seen.
    first->set_enabled(false);
    // Map 1 changes in all three battles. Map 9 is not in the list on screen and must neither
    // appear nor disturb the update.
    auto won = Maps(kSuitFight, {Map(1, {Battle(11, 1, 2), Battle(12, 1, 3), Battle(13, 1, 0)}),
                                 Map(9, {Battle(91, 1, 3)})});
    Route(586, won, 3);
    EXPECT_EQ(first->_animNode, std::optional<int32_t>(102)) << "waits while the item is disabled";
    EXPECT_EQ(panel->_currentSelect->Resp->get_Battle_id(), 13) << "the next open one";
    EXPECT_EQ(Text(*view->childEquipsDropTypeItems[0]->RefData(), ChildEquipsDropTypeItem::kStars),
              "2 battles starred");
    EXPECT_EQ(Text(*view->RefData(), ChildEquipsDropView::kTimes), "") << "no times: as it was";
    // A shown item's new stars are drawn at once; their animation waits as well.
    auto second = panel->childEquipsDropItems[1];
    EXPECT_TRUE(second->isActiveAndEnabled());
    // The third star is the node two after the first, so this shows that all three stars of battle
    // 12 are drawn.
    EXPECT_TRUE(Shown(*second->RefData(), ChildEquipsDropItem::kStar1 + 2));
    EXPECT_EQ(second->_animNode, std::optional<int32_t>(103)) << "waits while shown";
    // The starting star count stays at the old 0 until the animation has been played; only then
    // does it become 3.
    EXPECT_EQ(second->_initStarNum, 0);
    first->set_enabled(true);
    EXPECT_FALSE(first->_animNode) << "played once enabled";
    EXPECT_EQ(first->_initStarNum, 2);
    // Back from the fight: enabled again, it plays once, and only once.
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass uses up the waiting animation. The second must find none left and keep
        // the count at 3.
        second->set_enabled(false);
        second->set_enabled(true);
        EXPECT_FALSE(second->_animNode);
        EXPECT_EQ(second->_initStarNum, 3);
    }
    // The same stars again queue nothing.
    Route(586, won, 3);
    EXPECT_FALSE(second->_animNode);
}

TEST_F(DrawAndSuitTest, AnEmptyMapSelectsNothingAndTimersEndWithTheScreen) {
    auto view = Open<ChildEquipsDropView>(ChildEquipsDropView::SceneId);
    ASSERT_TRUE(view);
    Route(586, Maps(kSuitList, {Map(5, {}), Map(6, {Battle(61, 1, 0)})}), 3);
    // Map 5 has no battles, so its panel opens without a selection, and the sweep press has no
    // battle to send.
    view->childEquipsDropTypeItems[0]->OnFunction(1);
    Seconds(0.5f);
    ASSERT_TRUE(view->panel);
    EXPECT_FALSE(view->panel->_currentSelect);
    view->panel->OnFunction(ChildEquipsDropPanel::kSweepCode);
    EXPECT_TRUE(SuitRequests().empty());
    view->childEquipsDropTypeItems[1]->OnFunction(1);
    // The screen closes right after the second map's press, with no frame in between. The
    // following second gives timers still pending from the press the chance to run after the
    // close.
    view->OnClose();
    Seconds(1.f);
    EXPECT_FALSE(Stack().Get<ChildEquipsDropView>(ChildEquipsDropView::SceneId));
}

}  // namespace
}  // namespace qx::features::heirs::test
