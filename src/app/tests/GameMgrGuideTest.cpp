/*
 * Runs tutorial steps through the game manager and checks what each one sets off. A step enters as
 * a GuideItem through activeGuide; its effects are read back from the fixture's recorders
 * (screens, toolkit, guide) and from the network manager's queues. A finished step shows as a
 * guide id in guide->handedOver, or as a call of onFinish when a guide screen took it. Delays are
 * checked by stepping frames to just before and just after the due time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameMgr.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/GameMgrTestSupport.h"
#include "engine/Time.h"
#include "network/NetMgr.h"
#include "network/TypeTables.h"
#include "protocol/OprationRequest.h"
#include "testing/EngineSteps.h"

namespace qx {
namespace {

using namespace gametest;

// An answer the server could send: the account answer with its session id.
constexpr const char* kInjected = R"({"requestType":5,"request":"{\"sessionId\":9}"})";

// Sees every request the network manager takes.
class RequestRecorder final : public IMonitor {
  public:
    std::vector<RequestWrapper> requests;
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        requests.push_back(rw);
        return true;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return true; }
};

class GameMgrGuideTest : public GameMgrFixture {
  protected:
    void SetUp() override {
        GameMgrFixture::SetUp();
        ResponseProtocolManager::Instance().Load();
        mgr = Mgr();
    }
    // Sets the two ids and leaves the other fields at GuideItem's defaults. Tests lean on that:
    // Step(90002) carries no sequence and is therefore shown as a screen. The guide id is what a
    // hand-over reports, the template id picks the behaviour.
    static GuideItem Step(int32_t templateId, int32_t guideId = 1) {
        GuideItem item;
        item.GuideId = guideId;
        item.TemplateId = templateId;
        return item;
    }
    size_t HandedOver() const { return guide->handedOver.size(); }
    engine::Ref<GameMgr> mgr;
};

TEST_F(GameMgrGuideTest, EachKindOfStepDoesItsOwnThing) {
    struct Case {
        const char* name;
        GuideItem item;
        std::vector<std::string> screenCalls;
        std::vector<std::string> toolkitCalls;
        // Counted straight after activeGuide, before the screen call is completed. The goto row
        // therefore says 0 here although its completion hands over once.
        size_t handOvers;
        std::optional<bool> ignoring;  // the network manager's switch afterwards
    };
    auto with = [](int32_t templateId, auto edit) {
        GuideItem item = Step(templateId);
        edit(item);
        return item;
    };
    // The rows share one network manager, so order counts for the traffic switch: 90010 turns it
    // on and it stays on until the next row, 90011, turns it off. For 90007 the extra data chooses
    // the effect, 1 to freeze and 2 to thaw. An extraTemplateId that is set wins over the template
    // id, as 777 does over 555.
    const std::vector<Case> cases = {
        {"nothing 0", Step(0), {}, {}, 0, std::nullopt},
        {"nothing 100", Step(100), {}, {}, 0, std::nullopt},
        {"nothing 80004", Step(80004), {}, {}, 0, std::nullopt},
        {"nothing 80010", Step(80010), {}, {}, 0, std::nullopt},
        {"animation without a sequence is a screen",
         Step(90002),
         {"guide scene 90002"},
         {},
         0,
         std::nullopt},
        {"goto without a command is a screen",
         Step(90003),
         {"guide scene 90003"},
         {},
         0,
         std::nullopt},
        {"goto",
         with(90003, [](GuideItem& i) { i.gotoCmd = "[go]"; }),
         {"goto [go]"},
         {},
         0,
         std::nullopt},
        {"hand-over 90004", Step(90004), {}, {}, 1, std::nullopt},
        {"hand-over 90006", Step(90006), {}, {}, 1, std::nullopt},
        {"hand-over 90008", Step(90008), {}, {}, 1, std::nullopt},
        {"leave the battle's tutorial", Step(90005), {}, {"battle exit guide"}, 1, std::nullopt},
        {"freeze",
         with(90007, [](GuideItem& i) { i.extraData = 1; }),
         {},
         {"frozen"},
         1,
         std::nullopt},
        {"thaw",
         with(90007, [](GuideItem& i) { i.extraData = 2; }),
         {},
         {"thawed"},
         1,
         std::nullopt},
        {"ignore traffic", Step(90010), {}, {}, 1, true},
        {"resume traffic", Step(90011), {}, {}, 1, false},
        {"skippable screen", Step(700021), {"guide scene 700021"}, {}, 0, std::nullopt},
        {"screen of its own id", Step(555), {"guide scene 555"}, {}, 0, std::nullopt},
        {"screen of the extra id",
         with(555, [](GuideItem& i) { i.extraTemplateId = 777; }),
         {"guide scene 777"},
         {},
         0,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screens->calls.clear();
        screens->pending.clear();
        toolkit->calls.clear();
        guide->handedOver.clear();
        bool finished = false;
        mgr->activeGuide(c.item, [&] { finished = true; });
        EXPECT_EQ(screens->calls, c.screenCalls);
        EXPECT_EQ(toolkit->calls, c.toolkitCalls);
        EXPECT_EQ(HandedOver(), c.handOvers);
        // Asks whether the row holds a value, not what it is: the resume row holds false and must
        // still be compared.
        if (c.ignoring) {
            EXPECT_EQ(NetMgr::Instance().IgnoreReqResp(), *c.ignoring);
        }
        // The goto command's completion hands over; a guide screen gets the step and onFinish.
        if (!c.screenCalls.empty()) {
            ASSERT_TRUE(screens->Complete(c.screenCalls[0]));
            if (c.screenCalls[0].rfind("goto", 0) == 0) {
                EXPECT_EQ(HandedOver(), 1u);
                EXPECT_FALSE(finished);
            } else {
                EXPECT_TRUE(finished);
                EXPECT_EQ(screens->guideItems.back().GuideId, c.item.GuideId);
                EXPECT_EQ(HandedOver(), 0u);
            }
        } else {
            EXPECT_FALSE(finished);
        }
    }
}

TEST_F(GameMgrGuideTest, ASkippableScreenStepIsSkippedByTheConstant) {
    SetInt(888888, 1);
    mgr->activeGuide(Step(700021), nullptr);
    EXPECT_TRUE(screens->calls.empty());
    EXPECT_EQ(HandedOver(), 0u);
}

TEST_F(GameMgrGuideTest, AnAnimationWaitsForItsTweenGroupThenHandsOverAtItsEnd) {
    GuideItem item = Step(90002, 8);
    item.extraData = 31;
    mgr->activeGuide(item, nullptr);
    EXPECT_TRUE(toolkit->calls.empty());
    testing::StepSeconds(3.0, kFrame);
    EXPECT_TRUE(toolkit->calls.empty());
    toolkit->groups.push_back(31);
    // The clock starts when the group appears. The bound of 1.05 s lets the manager notice it up
    // to about a second later, not necessarily on the next frame.
    const double created = engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(testing::StepUntil([&] { return !toolkit->calls.empty(); }, 60, kFrame));
    EXPECT_LE(engine::Time::realtimeSinceStartup() - created, 1.05);
    EXPECT_EQ(toolkit->calls, (std::vector<std::string>{"tween 31"}));
    EXPECT_EQ(HandedOver(), 0u);
    // Plays the end of the animation by hand. The hand-over must carry guide id 8, not the group
    // number 31.
    toolkit->animationEnds[0]();
    EXPECT_EQ(guide->handedOver, (std::vector<int32_t>{8}));
    // No second start once it has begun.
    testing::StepSeconds(2.0, kFrame);
    EXPECT_EQ(toolkit->calls.size(), 1u);
}

TEST_F(GameMgrGuideTest, AnInjectedResponseHandsOverAfterItsDelayEvenWhileTheGameIsFrozen) {
    GuideItem item = Step(90009, 9);
    item.message = kInjected;
    item.autoCloseDelay = 1500;
    // At scale 0 scaled time stands still, so the hand-over can only come if its delay counts
    // unscaled time.
    engine::Time::set_timeScale(0);
    mgr->activeGuide(item, nullptr);
    // The response is queued at once; autoCloseDelay holds back just the hand-over. It is in
    // milliseconds: 1500 has not run out after 1.4 s and has after 1.6 s.
    ASSERT_EQ(NetMgr::Instance().QueuedResponses(), 1u);
    EXPECT_EQ(NetMgr::Instance().Dequeue()->responseType, 5);
    testing::StepSeconds(1.4, kFrame);
    EXPECT_EQ(HandedOver(), 0u);
    testing::StepSeconds(0.2, kFrame);
    EXPECT_EQ(guide->handedOver, (std::vector<int32_t>{9}));
    engine::Time::set_timeScale(1);
}

TEST_F(GameMgrGuideTest, BreakingTheTutorialCancelsTheDelayedHandOver) {
    GuideItem item = Step(90009);
    item.message = kInjected;
    item.autoCloseDelay = 1500;
    mgr->activeGuide(item, nullptr);
    testing::StepSeconds(1.0, kFrame);
    mgr->BreakGuide();
    testing::StepSeconds(1.0, kFrame);
    EXPECT_EQ(HandedOver(), 0u);
    mgr->BreakGuide();  // nothing pending: harmless
}

// Only the latest delayed hand-over is held for the break: an earlier step's still happens.
TEST_F(GameMgrGuideTest, ABreakCancelsTheLatestDelayedHandOverOnly) {
    // The first is due at 1.5 s, the second, started at 0.5 s, at 2.0 s. The break comes at 0.5 s
    // and the stepping ends at 2.5 s, past both, yet guide id 21 alone arrives.
    GuideItem first = Step(90009, 21);
    first.autoCloseDelay = 1500;
    GuideItem second = Step(90009, 22);
    second.autoCloseDelay = 1500;
    mgr->activeGuide(first, nullptr);
    testing::StepSeconds(0.5, kFrame);
    mgr->activeGuide(second, nullptr);
    mgr->BreakGuide();
    testing::StepSeconds(2.0, kFrame);
    EXPECT_EQ(guide->handedOver, (std::vector<int32_t>{21}));
}

TEST_F(GameMgrGuideTest, AMalformedInjectedResponseIsLoggedAndStillHandsOver) {
    GuideItem item = Step(90009);
    // Parsing fails on this text, so nothing is queued, but the tutorial must not stall on it: the
    // hand-over comes without a frame being stepped.
    item.message = "{not json";
    mgr->activeGuide(item, nullptr);
    EXPECT_TRUE(log->Contains("JsonParse Error [{not json]")) << log->All();
    EXPECT_EQ(NetMgr::Instance().QueuedResponses(), 0u);
    EXPECT_EQ(HandedOver(), 1u);
}

TEST_F(GameMgrGuideTest, WhileTrafficIsIgnoredOnlyInjectedResponsesGetThrough) {
    auto recorder = std::make_shared<RequestRecorder>();
    NetMgr::Instance().Regist(recorder);
    mgr->activeGuide(Step(90010), nullptr);
    mgr->saveGuide(Step(1, 3));
    EXPECT_EQ(NetMgr::Instance().QueuedRequests(), 0u);
    // The monitor sees nothing either: an ignored request is dropped before the monitors are
    // asked.
    EXPECT_TRUE(recorder->requests.empty());
    GuideItem injected = Step(90009);
    injected.message = kInjected;
    mgr->activeGuide(injected, nullptr);
    EXPECT_EQ(NetMgr::Instance().QueuedResponses(), 1u);
    // Ignored requests are not kept for later. After the switch goes off the queue holds 1, the
    // second save, and not 2.
    mgr->activeGuide(Step(90011), nullptr);
    mgr->saveGuide(Step(1, 3));
    EXPECT_EQ(NetMgr::Instance().QueuedRequests(), 1u);
    NetMgr::Instance().Unregist(recorder);
}

TEST_F(GameMgrGuideTest, SavingAStepSendsTheOperationRequest) {
    auto recorder = std::make_shared<RequestRecorder>();
    NetMgr::Instance().Regist(recorder);
    mgr->saveGuide(Step(1, 4321));
    ASSERT_EQ(recorder->requests.size(), 1u);
    EXPECT_EQ(recorder->requests[0].requestType, 48);
    auto request = std::dynamic_pointer_cast<msg::OprationRequest>(recorder->requests[0].request);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->get_ReqType(), 2);
    EXPECT_EQ(request->get_Opration_id(), 0);
    EXPECT_EQ(request->get_Id(), 4321);
    EXPECT_EQ(request->get_General_id(), 0);
    EXPECT_FALSE(request->get_IsSuccess());
    // The flag tells a field set to false from one never set; the request has to carry isSuccess
    // explicitly.
    EXPECT_TRUE(request->__isset.isSuccess);
    NetMgr::Instance().Unregist(recorder);
    mgr->handleGuide(4321);
    EXPECT_TRUE(guide->calls.empty());
}

// Each round starts the repair at 0 s, which would end it at 3.0 s. The call at 2.0 s moves the
// end to 5.0 s, so it still ticks at 4.5 s and has stopped by 5.2 s. The argument false does not
// end a running repair.
TEST_F(GameMgrGuideTest, TheInputMaskRepairRunsUntilThreeQuietSeconds) {
    for (bool topIsGuide : {false, true}) {
        SCOPED_TRACE(topIsGuide ? "guide screen on top" : "plain screen on top");
        screens->calls.clear();
        screens->topIsGuide = topIsGuide;
        mgr->GuideStateRevise(true);
        EXPECT_TRUE(mgr->isTicking());
        testing::StepSeconds(2.0, kFrame);
        mgr->GuideStateRevise(false);  // a call during the repair moves its end
        testing::StepSeconds(2.5, kFrame);
        EXPECT_TRUE(mgr->isTicking());
        EXPECT_TRUE(screens->calls.empty());
        testing::StepSeconds(0.7, kFrame);
        EXPECT_FALSE(mgr->isTicking());
        // The mask is touched once, at the end of the repair, and only if a plain screen is on
        // top.
        EXPECT_EQ(screens->calls,
                  topIsGuide ? std::vector<std::string>{} : std::vector<std::string>{"event mask"});
    }
    // Without a repair running, switching it off does nothing.
    mgr->GuideStateRevise(false);
    EXPECT_FALSE(mgr->isTicking());
}

}  // namespace
}  // namespace qx
