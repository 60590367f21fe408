// Prestige: the manager's gains between two answers, its fetch and level-up requests, and the
// panel on the roster screen with its tap, repeating long press and full level-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "features/generals/list/GeneralListView.h"
#include "features/generals/prestige/PlayerPrestige.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_PlayerPrestigeRequest.h"
#include "protocol/QX8_PlayerPrestigeResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/PlayerTip.h"
#include "ui/framework/QXDialogItem.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::features::generals::test {
namespace {

using Entry = PlayerPrestigeManager::Entry;
using Ext = QXRefDataExtension;

// Runs a real manager against the process-wide event bus, with two handlers of the test's own
// listening beside it. Tests can thus check both what is dispatched (gainsSeen, upCodes) and what
// is requested from the server (Sent).
class PlayerPrestigeTest : public GeneralsFixture {
  protected:
    std::shared_ptr<PlayerPrestigeManager> manager = std::make_shared<PlayerPrestigeManager>();
    std::vector<PlayerPrestigeManager::Gains> gainsSeen;
    std::vector<int32_t> upCodes;
    // The ears carry an identity, so the teardown takes them away again.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    // Both handlers share one token and differ in their last argument, the address of the list
    // each one fills. The gains are copied into the list while the event is being handled.
    GameEventHandler updateEar{
        std::weak_ptr<const void>(earToken),
        [this](const InputPtr& in) -> OutPtr {
            gainsSeen.push_back(in->GetParam<PlayerPrestigeManager::Gains>(2));
            return nullptr;
        },
        &gainsSeen};
    GameEventHandler upEar{std::weak_ptr<const void>(earToken),
                           [this](const InputPtr& in) -> OutPtr {
                               upCodes.push_back(in->GetParam<int32_t>(0));
                               return nullptr;
                           },
                           &upCodes};

    void SetUp() override {
        GeneralsFixture::SetUp();
        manager->Start();
        GameEventManager::Instance().Register(GameEventConst::PLAYER_PRETIGE_UPDATE_INFO, updateEar,
                                              false);
        GameEventManager::Instance().Register(GameEventConst::PLAYER_PRETIGE_REQUSET_UP, upEar,
                                              false);
    }
    // The bus outlives the fixture and the handlers capture this, so they must be unregistered
    // before the members go. Some tests have already stopped the manager by now, so Destroy has to
    // tolerate a second call.
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::PLAYER_PRETIGE_UPDATE_INFO,
                                                updateEar);
        GameEventManager::Instance().UnRegister(GameEventConst::PLAYER_PRETIGE_REQUSET_UP, upEar);
        manager->Destroy();
        GeneralsFixture::TearDown();
    }
    // Builds an answer holding a single level. Key 60 carries the points owned and 61 the points
    // needed, while key 1 is an attribute that can show up as a gain.
    static std::shared_ptr<msg::QX8_PlayerPrestigeResponse> Answer(int32_t level, int32_t points,
                                                                   int32_t needed, int32_t attack) {
        auto answer = std::make_shared<msg::QX8_PlayerPrestigeResponse>();
        answer->set_CurrentLv(level);
        auto levels = std::make_shared<OrderedMap<int32_t, std::shared_ptr<Entry>>>();
        (*levels)[level] =
            std::make_shared<Entry>(Entry{{1, attack}, {60, points}, {61, needed}, {62, 7}});
        answer->set_PlayerPrestigeMap(levels);
        return answer;
    }
    // Reading takes the requests out: a second call returns only what was sent since the first.
    // The tests depend on this, both to check for silence and to throw away earlier traffic with a
    // bare Sent().
    static std::vector<std::pair<int8_t, bool>> Sent() {
        std::vector<std::pair<int8_t, bool>> out;
        for (auto& r : SentOf<msg::QX8_PlayerPrestigeRequest>())
            out.emplace_back(r->get_ReqType(), r->get_IsFull());
        return out;
    }
    // The panel is taken out of the whole roster screen, so the roster's own listeners come with
    // it. The search includes inactive objects, and the two frames let the new components start
    // before a test uses them.
    engine::Ref<PlayerPrestigePanel> Panel() {
        auto go = loader->templates.at(QXGeneralListView::SceneId)->Instantiate(&root->transform());
        auto panel = go->GetComponentInChildren<PlayerPrestigePanel>(true);
        Frames(2);
        return panel;
    }
};

TEST_F(PlayerPrestigeTest, TheManagerFetchesOnceThenReportsGainsAndAsksToLevelUp) {
    GameEventManager::Instance().Dispatch(GameEventConst::PLAYER_PRETIGE_INFO);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int8_t, bool>>{{1, false}})) << "the first fetch";
    manager->Update(Answer(3, 4, 10, 100));
    ASSERT_EQ(gainsSeen.size(), 1u);
    EXPECT_TRUE(gainsSeen[0].empty()) << "the first answer has no gains";
    // Attribute 1 goes from 100 to 130, so the gains are {1: 30}. The points also rise, from 4 to
    // 12, but must not be listed as a gain.
    manager->Update(Answer(4, 12, 10, 130));
    ASSERT_EQ(gainsSeen.size(), 2u);
    EXPECT_EQ(gainsSeen[1], (PlayerPrestigeManager::Gains{{1, 30}}));
    // With an answer stored, the same event sends no request but raises the update event again.
    // The last entry seen was {1: 30}, so back() can only be empty if a third update arrived
    // without gains.
    GameEventManager::Instance().Dispatch(GameEventConst::PLAYER_PRETIGE_INFO);
    EXPECT_TRUE(Sent().empty()) << "an answer is stored";
    EXPECT_TRUE(gainsSeen.back().empty()) << "gains are read during their event only";

    manager->PlayerPretigeRequsetUp(2);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int8_t, bool>>{{0, false}}));
    // Leaves 3 points of the 10 needed, so both asks below are refused; the earlier one passed
    // with 12 of 10.
    manager->Update(Answer(5, 3, 10, 130));
    manager->PlayerPretigeRequsetUp(2);
    manager->PlayerPretigeRequsetUp(9);
    EXPECT_TRUE(Sent().empty()) << "too few points open the tip instead";
    // Stopping takes only the manager's own handlers away.
    manager->Destroy();
    GameEventManager::Instance().Dispatch(
        GameEventConst::PLAYER_PRETIGE_REQUSET_UP,
        std::make_shared<InputEventParam>(std::vector<std::any>{int32_t{7}}));
    // Only the dispatched 7 is here: the direct PlayerPretigeRequsetUp calls above do not raise
    // this event.
    EXPECT_EQ(upCodes, (std::vector<int32_t>{7}));
    EXPECT_FALSE(manager->Stored());
}

// The prestige tip that too few points open is a template of the content: it names the level
// now and the next one, and lists the attributes of both.
TEST_F(PlayerPrestigeTest, ThePrestigeTipIsAContentTemplateNamingBothLevels) {
    loader->Add(DialogMgr::PrestigeComponentId,
                uitest::ContentTemplate(DialogMgr::PrestigeComponentId));
    auto go = loader->templates.at(DialogMgr::PrestigeComponentId)->Instantiate(&root->transform());
    ASSERT_TRUE(go);
    auto tip = go->GetComponentInChildren<PlayerPrestigeTip>(true);
    ASSERT_TRUE(tip);
    go->SetActive(true);
    Frames(2);
    // The two keys are the levels the tip must name, 3 as the current one and 4 as the next.
    auto levels = std::make_shared<OrderedMap<int32_t, std::shared_ptr<Entry>>>();
    (*levels)[3] = std::make_shared<Entry>(Entry{{50, 3}, {1, 160}, {60, 25}, {61, 30}});
    (*levels)[4] = std::make_shared<Entry>(Entry{{1, 180}, {61, 40}});
    auto item = std::make_shared<QXDialogItem>();
    item->extra = {PlayerPrestigeTip::PrestigeMap(levels)};
    tip->SetData(item);
    Frames(2);
    // The expected text is built from the same dictionary entry the tip uses, so a change of
    // wording in the content does not break the test.
    const std::string format = ConstDict::Instance().Get(PlayerPrestigeTip::kLevelFormat);
    EXPECT_EQ(Ext::GetText(*tip->RefData(), PlayerPrestigeTip::kCurrentLevel), Format(format, 3));
    EXPECT_EQ(Ext::GetText(*tip->RefData(), PlayerPrestigeTip::kNextLevel), Format(format, 4));
    ASSERT_FALSE(tip->attributeItems.empty());
}

TEST_F(PlayerPrestigeTest, StoppingTakesTheHandlersAwaySoARestartListensOnce) {
    auto& bus = GameEventManager::Instance();
    // Counted with the fixture's manager already started, so stopping it must give one less and
    // starting it must give the same number again. Three rounds would expose a handler left over
    // from each start.
    const size_t before = bus.Count(GameEventConst::PLAYER_PRETIGE_INFO);
    for (int round = 0; round < 3; ++round) {
        manager->Destroy();
        EXPECT_EQ(bus.Count(GameEventConst::PLAYER_PRETIGE_INFO), before - 1);
        manager->Start();
    }
    EXPECT_EQ(bus.Count(GameEventConst::PLAYER_PRETIGE_INFO), before);
    bus.Dispatch(GameEventConst::PLAYER_PRETIGE_INFO);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int8_t, bool>>{{1, false}}))
        << "one fetch, not one per start";

    // A manager dropped without stopping leaves no handler behind.
    auto other = std::make_shared<PlayerPrestigeManager>();
    other->Start();
    EXPECT_EQ(bus.Count(GameEventConst::PLAYER_PRETIGE_INFO), before + 1);
    other.reset();
    EXPECT_EQ(bus.Count(GameEventConst::PLAYER_PRETIGE_INFO), before);
    // The first fetch was never answered, so nothing is stored and the running manager asks again.
    // A leftover handler of the dropped manager would make it two requests.
    bus.Dispatch(GameEventConst::PLAYER_PRETIGE_INFO);
    EXPECT_EQ(Sent().size(), 1u) << "only the running manager fetches";
}

TEST_F(PlayerPrestigeTest, ThePanelTakesOnlyItsOwnHandlerAway) {
    auto& bus = GameEventManager::Instance();
    // The baseline already includes the test's own updateEar, so the counts below are differences
    // from it and not totals.
    const size_t updates = bus.Count(GameEventConst::PLAYER_PRETIGE_UPDATE_INFO);
    auto panel = Panel();
    ASSERT_TRUE(panel);
    // The panel and the roster around it (its floating gains) each listen.
    EXPECT_EQ(bus.Count(GameEventConst::PLAYER_PRETIGE_UPDATE_INFO), updates + 2);
    // Only the panel's object is destroyed. The roster around it stays, so one of the two added
    // handlers must remain.
    engine::Destroy(engine::Ref<engine::Object>(&panel->gameObject()));
    Frames(2);
    EXPECT_EQ(bus.Count(GameEventConst::PLAYER_PRETIGE_UPDATE_INFO), updates + 1);
    manager->Update(Answer(3, 4, 10, 100));
    EXPECT_FALSE(gainsSeen.empty()) << "the test's own ear still hears";
}

TEST_F(PlayerPrestigeTest, ThePanelShowsTheEntryWithABarThatNeverDividesByZero) {
    struct Case {
        int32_t points, needed;
        float bar;
    };
    auto panel = Panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int8_t, bool>>{{1, false}})) << "a new panel asks";
    // 8 of 10 gives 0.8, 15 of 10 is capped at 1, and a need of 0 gives a full bar instead of a
    // division. The text is not capped: it reads "15/10" and "3/0".
    for (const Case& c : {Case{8, 10, 0.8f}, Case{15, 10, 1.f}, Case{3, 0, 1.f}}) {
        SCOPED_TRACE(c.needed);
        manager->Update(Answer(4, c.points, c.needed, 100));
        Frames(40);
        auto table = panel->RefData();
        EXPECT_NEAR(QXRefDataExtension::GetSliderValue(*table, 3), c.bar, 1e-4);
        EXPECT_EQ(QXRefDataExtension::GetText(*table, 1), "4");
        EXPECT_EQ(QXRefDataExtension::GetText(*table, 4),
                  std::to_string(c.points) + "/" + std::to_string(c.needed));
    }
}

TEST_F(PlayerPrestigeTest, ATapAsksOnceALongPressRepeatsAndAFullHoldLevelsAllTheWay) {
    auto panel = Panel();
    ASSERT_TRUE(panel);
    // 40 points against 10 needed keep the manager from refusing, so each ask from the panel can
    // become a request.
    manager->Update(Answer(4, 40, 10, 100));
    (void)Sent();
    upCodes.clear();
    panel->OnFunction(2);
    panel->Tick(0.1f);
    panel->OnFunctionRelease();
    EXPECT_EQ(upCodes, (std::vector<int32_t>{2})) << "a tap: one ask, on release";
    EXPECT_EQ(Sent(), (std::vector<std::pair<int8_t, bool>>{{0, false}}));

    // Held: the first repeat on the frame after the long-press mark; each answer changing the
    // level keeps it repeating.
    upCodes.clear();
    panel->OnFunction(2);
    panel->Tick(0.3f);
    EXPECT_TRUE(upCodes.empty());
    panel->Tick(0.01f);
    EXPECT_EQ(upCodes.size(), 1u);
    // The level moves from 4 to 5 before the next interval has passed; the second ask is expected
    // only after this answer.
    manager->Update(Answer(5, 30, 10, 100));
    panel->Tick(panel->IntervalTime());
    EXPECT_EQ(upCodes.size(), 2u);
    panel->OnFunctionRelease();
    EXPECT_EQ(upCodes.size(), 2u) << "a long press sends nothing on release";
    (void)Sent();

    // A later press does not inherit the earlier hold: it needs the whole time again.
    panel->OnFunction(2);
    panel->Tick(0.3f);
    // Counts the time inside the loop only; the 0.3 ticked just before is left out.
    float held = 0;
    bool full = false;
    // Every turn brings a new level before its tick, so the hold keeps going. The limit of 1000
    // turns, 50 seconds at 0.05 each, ends the test if the full request never comes.
    for (int i = 0; i < 1000 && !full; ++i) {
        manager->Update(Answer(6 + i, 30, 10, 100));
        panel->Tick(0.05f);
        held += 0.05f;
        // Ordinary repeats are type 0 too, so only the full flag marks the request looked for.
        // Sent() empties the list each turn, so the result has to be remembered in full.
        for (auto [type, isFull] : Sent()) full = full || (type == 0 && isFull);
    }
    EXPECT_TRUE(full);
    // A lower bound: the full level-up must not come early. The extra 0.06 allows for one 0.05
    // step and float rounding.
    EXPECT_GE(held + 0.06f, panel->MaxTime());
    EXPECT_FALSE(panel->LongPressing()) << "the full level-up ends the press";
}

}  // namespace
}  // namespace qx::features::generals::test
