// The screen stack over real scene-table files and engine templates served by a loader on the
// next frame: opening, caching, closing by level, the once-per-pass stack update, the fight log,
// memory pressure and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/QXGameInfo.h"
#include "app/probes/QXMemoryMonitor.h"
#include "app/sdk/PayManager.h"
#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "framework/QXBaseBehaviour.h"
#include "network/FrameCodec.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "network/TypeTables.h"
#include "network/tests/NetTestSupport.h"
#include "protocol/RpgFightResponse.h"
#include "tables/ConstStringDict.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "widgets/Events.h"

namespace qx {
namespace {

using namespace scenetest;

class SceneMgrTest : public SceneFixture {};

// Gives the expected ids a vector type, so that they can stand next to OpenScreens() in a
// comparison.
std::vector<int32_t> Ids(std::initializer_list<int32_t> ids) { return ids; }

TEST_F(SceneMgrTest, OpeningLoadsTheTemplateOnceAndCallsEveryWaiterInOrderAfterTheLockClears) {
    Screens({{.id = 100}});
    std::vector<std::string> order;
    // Starts as true so that the check below passes only if the callback ran and found the lock
    // cleared.
    bool lockedAtCall = true;
    Stack().LoadAsync(
        100,
        [&](SceneMgr::Viewer) {
            order.push_back("first");
            lockedAtCall = widgets::UICamera::inputLocked();
        },
        false, false);
    // The template is still on its way, so this request joins the waiting one: one load in the
    // end, two callbacks in order of request.
    Stack().LoadAsync(
        100, [&](SceneMgr::Viewer) { order.push_back("second"); }, false, false);
    // The lock is set inside LoadAsync itself, before any frame has run.
    EXPECT_TRUE(widgets::UICamera::inputLocked());
    EXPECT_TRUE(Stack().IsPending(100));
    ASSERT_TRUE(testing::StepUntil([&] { return order.size() == 2; }, 10, kFrame));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(lockedAtCall);
    EXPECT_EQ(loader->Count(100), 1);
    EXPECT_EQ(loader->requests[0].second, QXLResType::TemplateUIScene);
    ASSERT_TRUE(Stack().Contain(100));
    auto screen = Stack().Get<ProbeScreen>(100);
    EXPECT_EQ(screen->GetConfigure()->get_Id(), 100);
    EXPECT_EQ(screen->transform().parent(), &root->transform());
    // The top screen is worked out by the stack update, which runs in a later frame and not in the
    // load callback.
    Frames();
    EXPECT_EQ(Stack().TopSceneId(), 100);
}

TEST_F(SceneMgrTest, OpeningAnOpenScreenShowsItClosesTheOthersAtItsLevelAndCallsBackAtOnce) {
    Screens({{.id = 1, .level = 10}, {.id = 2, .level = 20}, {.id = 3, .level = 30}});
    Open(1);
    Open(2);
    Open(3);
    ASSERT_EQ(Stack().OpenScreens(), Ids({1, 2, 3}));
    // Emptied so that any entry seen afterwards belongs to the second opening of screen 2.
    loader->requests.clear();
    bool called = false;
    // Screen 2 is open already, so it is shown straight away. Screen 3 above it closes, while
    // screen 1 on its lower level stays. The flag turns true only when the callback gets a real
    // viewer.
    Stack().LoadAsync(
        2, [&](SceneMgr::Viewer v) { called = static_cast<bool>(v); }, false, false);
    EXPECT_TRUE(called);
    EXPECT_TRUE(loader->requests.empty());
    EXPECT_EQ(Stack().OpenScreens(), Ids({1, 2}));
}

TEST_F(SceneMgrTest, ClosingCachesOrDestroysByTheRowsCacheMode) {
    // Mode 0 destroys a closed screen, while mode 1 keeps it in the cache, switched off and parked
    // under the cache root.
    Screens({{.id = 1, .cacheInMemory = 0}, {.id = 2, .level = 20, .cacheInMemory = 1}});
    auto destroyed = Open(1);
    auto cached = Open(2);
    Stack().Remove(1, false, true);
    Stack().Remove(2, false, true);
    Frames();
    // A reference to a destroyed object tests false, so this tells destroying from hiding.
    EXPECT_FALSE(destroyed);
    ASSERT_TRUE(cached);
    EXPECT_TRUE(Stack().IsCached(2));
    EXPECT_FALSE(Stack().Contain(2));
    EXPECT_TRUE(cached->IsInCache);
    EXPECT_FALSE(cached->gameObject().activeSelf());
    EXPECT_EQ(cached->transform().parent(), &cacheRoot->transform());
    // Get also finds cached screens, whereas Contain counts only open ones. Code that needs an
    // open screen has to ask Contain.
    EXPECT_EQ(Stack().Get(2), SceneMgr::Viewer(cached.Get()));
}

TEST_F(SceneMgrTest, ACachedScreenComesBackWithoutALoad) {
    struct Case {
        bool isRevert;
        std::vector<std::string> calls;
        bool updated;
    };
    // A plain opening pops the screen from the cache and requests a stack update. A revert is
    // announced to the screen before the pop and requests no update.
    for (const Case& c :
         {Case{false, {"2 cache pop"}, true}, Case{true, {"2 revert", "2 cache pop"}, false}}) {
        SCOPED_TRACE(c.isRevert);
        Screens({{.id = 2, .cacheInMemory = 1}});
        Open(2);
        Stack().Remove(2, false, false);
        Frames();
        Calls().clear();
        loader->requests.clear();
        bool called = false;
        Stack().LoadAsync(
            2, [&](SceneMgr::Viewer) { called = true; }, c.isRevert, false);
        EXPECT_TRUE(called);
        EXPECT_TRUE(loader->requests.empty());
        EXPECT_TRUE(Stack().Contain(2));
        // Other calls such as layers or covering may be recorded too; only those tied to the pop
        // matter here.
        std::vector<std::string> popCalls;
        for (const auto& call : Calls())
            if (call == "2 revert" || call == "2 cache pop") popCalls.push_back(call);
        EXPECT_EQ(popCalls, c.calls);
        // Cleared again so that a "top" call counted below can come only from an update after the
        // pop.
        Calls().clear();
        Frames();
        EXPECT_EQ(CallsOf("top").size(), c.updated ? 1u : 0u);
        EXPECT_TRUE(Stack().Get<ProbeScreen>(2)->loadFormCache);
        // Both rounds use id 2, so the screen and its table row must go before the next round
        // writes the same row.
        Stack().ClearAll();
        rows.clear();
    }
}

TEST_F(SceneMgrTest, AFailedTemplateLoadUnlocksInputLogsAndLoadsAgainNextTime) {
    Screens({{.id = 5}});
    // The loader now fails this id. The stack has to drop the waiting request, or a later opening
    // would join a load that can no longer finish.
    loader->failing.insert(5);
    bool called = false;
    Stack().LoadAsync(
        5, [&](SceneMgr::Viewer) { called = true; }, false, false);
    Frames();
    EXPECT_FALSE(called);
    EXPECT_FALSE(Stack().IsPending(5));
    EXPECT_FALSE(Stack().Contain(5));
    EXPECT_FALSE(widgets::UICamera::inputLocked()) << "a failed load must not keep input locked";
    EXPECT_NE(log->All().find("screen 5 did not load"), std::string::npos) << log->All();
    loader->failing.clear();
    Stack().LoadAsync(
        5, [&](SceneMgr::Viewer) { called = true; }, false, false);
    ASSERT_TRUE(testing::StepUntil([&] { return called; }, 10, kFrame));
    // Two requests in total: the failed one and a real second attempt.
    EXPECT_EQ(loader->Count(5), 2);
}

TEST_F(SceneMgrTest, ASilentPreloadEndsCachedOrGoneAndLeavesInputFree) {
    // The cache mode decides what a finished preload leaves behind: screen 7 waits in the cache,
    // screen 8 is gone.
    Screens({{.id = 7, .cacheInMemory = 1}, {.id = 8, .level = 20, .cacheInMemory = 0}});
    for (int32_t id : {7, 8}) {
        SCOPED_TRACE(id);
        Stack().LoadAsync(id, nullptr, false, true);
        // The end of the load is read from IsPending because a preload without a callback gives no
        // other sign.
        ASSERT_TRUE(testing::StepUntil([&] { return !Stack().IsPending(id); }, 10, kFrame));
        Frames();
        EXPECT_FALSE(Stack().Contain(id)) << "a preload shows nothing";
        EXPECT_EQ(Stack().IsCached(id), id == 7);
        EXPECT_FALSE(widgets::UICamera::inputLocked()) << "nothing shown, nothing to wait for";
    }
}

TEST_F(SceneMgrTest, ATemplateWithoutAScreenIsDroppedAndUnlocks) {
    // The row is written by hand because this test needs a template of its own, one that holds no
    // screen component.
    rows.push_back(MakeRow({.id = 6}));
    WriteRows();
    loader->Add(6, R"({"name": "Plain"})");
    Stack().LoadAsync(6, nullptr, false, false);
    Frames();
    EXPECT_FALSE(Stack().Contain(6));
    EXPECT_FALSE(widgets::UICamera::inputLocked());
    // Unlocking is not enough: the object made from the template must be removed as well, or it
    // would stay in the scene unowned.
    EXPECT_EQ(engine::GameObject::Find("Plain"), nullptr);
}

TEST_F(SceneMgrTest, TheStoreScreenIsRefusedWhilePaymentIsClosed) {
    // The store screen has a valid row, so the refusal below comes from the payment state and not
    // from an unknown id.
    Screens({{.id = SceneMgr::PayScreenId}});
    auto info = std::make_shared<com::tolvo::messages::QXAPPInfo>();
    info->set_Pay(PayManager::ClosedPayState);
    QXGameInfo::SetAppInfo(info);
    bool called = false;
    Stack().LoadAsync<ProbeScreen>(SceneMgr::PayScreenId,
                                   [&](engine::Ref<ProbeScreen>) { called = true; });
    Frames();
    EXPECT_FALSE(called);
    // The refusal comes before the loader is asked, and the player gets a message dialog instead
    // of the screen.
    EXPECT_EQ(loader->Count(SceneMgr::PayScreenId), 0);
    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"message 50001 auto 50002002 60"}));
}

TEST_F(SceneMgrTest, CloseByLevelKeepsTheDialogHostAndRequestsAnUpdateOnlyWhenItClosedSomething) {
    // The dialog host has the highest level here, so the calls below would close it if it were not
    // exempt.
    Screens({{.id = SceneMgr::DialogHostSceneId, .level = 90, .cacheInMemory = 2},
             {.id = 1, .level = 10}});
    Open(SceneMgr::DialogHostSceneId);
    Open(1);
    Calls().clear();
    // Screen 1 at level 10 lies below 50 and the dialog host is exempt, so nothing closes and no
    // update may follow.
    Stack().RemoveSceneByLevel(50, true, 0);  // closes nothing
    Frames();
    EXPECT_TRUE(CallsOf("top").empty());
    // Level 0 takes in screen 1, which closes and causes exactly one update.
    Stack().RemoveSceneByLevel(0, true, 0);
    Frames();
    EXPECT_EQ(Stack().OpenScreens(), Ids({SceneMgr::DialogHostSceneId}));
    EXPECT_EQ(CallsOf("top").size(), 1u);
    Open(1);
    // Clearing every screen spares the dialog host in the same way.
    Stack().ClearAllScene(0, false);
    EXPECT_EQ(Stack().OpenScreens(), Ids({SceneMgr::DialogHostSceneId}));
    Calls().clear();
    Stack().Remove(12345, false, true);  // not open: still an update
    Frames();
    EXPECT_EQ(CallsOf("top").size(), 1u);
}

TEST_F(SceneMgrTest, RequestsInOnePassGiveOneUpdate) {
    Screens({{.id = 1}});
    Open(1);
    Calls().clear();
    // All three requests come before the next frame and must merge into one update, seen as a
    // single "top" call.
    Stack().UpdateScenes();
    Stack().UpdateScenes();
    Stack().UpdateScenes();
    Frames();
    EXPECT_EQ(CallsOf("top").size(), 1u);
}

TEST_F(SceneMgrTest, ScreensBelowAFullScreenScreenAreToldTheyAreCovered) {
    struct Case {
        std::vector<RowShape> screens;  // lowest first
        std::vector<std::string> covered;
    };
    // Screens are told from the top down, and each call names the top screen. "full" appears when
    // a full screen one lies above the receiver: 12 sits under the plain 13 and hears no "full",
    // while 11 has the full screen 12 above it.
    const std::vector<Case> cases = {
        {{{.id = 1, .level = 10},
          {.id = 2, .level = 20},
          {.id = 3, .level = 30, .fullScreen = true}},
         {"2 covered full 3", "1 covered full 3"}},
        {{{.id = 11, .level = 10},
          {.id = 12, .level = 20, .fullScreen = true},
          {.id = 13, .level = 30}},
         {"12 covered 13", "11 covered full 13"}},
    };
    for (const auto& c : cases) Screens(c.screens);
    for (const auto& c : cases) {
        for (const auto& s : c.screens) Open(s.id);
        // Everything shown again, then one update.
        std::vector<std::string> layersWanted;
        for (size_t i = 0; i < c.screens.size(); ++i) {
            // Opening the stack has already hidden covered screens. Switching all of them on again
            // makes the one update below report every screen.
            Stack().Get<ProbeScreen>(c.screens[i].id)->gameObject().SetActive(true);
            // The expected call holds the id, the layer the stack assigns to that position, and
            // the position counted from 0 at the bottom.
            layersWanted.push_back(std::to_string(c.screens[i].id) + " layer " +
                                   std::to_string(Stack().Layers()[i]) + " " + std::to_string(i));
        }
        Calls().clear();
        Stack().UpdateScenes();
        Frames(2);
        const auto& top = c.screens.back();
        EXPECT_EQ(CallsOf("top"), (std::vector<std::string>{std::to_string(top.id) + " top" +
                                                            (top.fullScreen ? " full" : "")}));
        std::vector<std::string> covered, layers;
        for (const auto& call : Calls()) {
            if (call.find("covered") != std::string::npos) covered.push_back(call);
            if (call.find("layer") != std::string::npos) layers.push_back(call);
        }
        EXPECT_EQ(covered, c.covered);
        EXPECT_EQ(layers, layersWanted);
        // The lowest screen lies under a full screen one in both cases, so it ends up hidden.
        EXPECT_FALSE(Stack().Get<ProbeScreen>(c.screens[0].id)->IsShow());
        EXPECT_EQ(Stack().TopSceneId(), top.id);
        // Empties the stack so that the next case is judged on its own screens.
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(SceneMgrTest, TheOnlyShownScreenInTheNotCoveringListBringsTheScreensBelowBack) {
    auto constants = std::make_shared<msg::ConstStringDict>(std::string("1"));
    auto lists = std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>();
    // Screen 6 is put on the list of screens that do not cover what lies beneath, which is what
    // the last step of this test depends on.
    lists->insert_or_assign(SceneMgr::NotCoveringList,
                            std::make_shared<std::vector<int32_t>>(Ids({6})));
    constants->set_I32LDicts(lists);
    FixedVersions::Install(constants);
    QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
    Screens({{.id = 1, .level = 10},
             {.id = 2, .level = 20, .fullScreen = true},
             {.id = 3, .level = 30},
             {.id = 5, .level = 50, .fullScreen = true},
             {.id = 6, .level = 60}});
    // With the full screen 5 open, screen 3 is hidden even though 6 is on top.
    for (int32_t id : {1, 2, 3, 5, 6}) Open(id);
    EXPECT_FALSE(Stack().Get<ProbeScreen>(3)->IsShow());
    // Now 6 is the only shown screen and is on the list, so the stack brings screens back from the
    // top down: 3, then 2. Screen 2 is full screen and ends the walk, so 1 stays hidden.
    Stack().Remove(5, false, true);
    Frames();
    EXPECT_TRUE(Stack().Get<ProbeScreen>(3)->IsShow());
    EXPECT_TRUE(Stack().Get<ProbeScreen>(2)->IsShow())
        << "down to and including the first full screen";
    EXPECT_FALSE(Stack().Get<ProbeScreen>(1)->IsShow());
}

TEST_F(SceneMgrTest, TheMainUIEventFollowsTheTopScreenAndIsOffWhileTheOverlayLoads) {
    std::vector<bool> seen;
    struct Holder {};
    // The handler is tied to this object through a weak pointer, so the object has to live as long
    // as events are expected.
    auto owner = std::make_shared<Holder>();
    GameEventManager::Instance().Register(
        GameEventConst::MAINUI_VISIBLE,
        GameEventHandler(std::weak_ptr<const void>(owner), [&seen](const InputPtr& in) -> OutPtr {
            seen.push_back(in->GetParam<bool>(0));
            return nullptr;
        }));
    Screens({{.id = 1, .showMainUI = true}});
    Open(1);
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back());
    // The top screen still asks for the main UI, so the change to false can come only from the
    // loading overlay.
    overlay->loading = true;
    Stack().UpdateScenes();
    Frames();
    EXPECT_FALSE(seen.back());
}

TEST_F(SceneMgrTest, CachesGoUnderMemoryPressureAndByTheirCacheMode) {
    Screens({{.id = 1, .cacheInMemory = 1}, {.id = 2, .level = 20, .cacheInMemory = 2}});
    auto one = Open(1);
    auto two = Open(2);
    // Closes both screens into the cache, as neither has mode 0.
    Stack().ClearAllScene(0, false);
    // Reducing the caches drops mode 1 and keeps mode 2.
    Stack().ReduceScenes();
    Frames();
    EXPECT_FALSE(one);
    EXPECT_TRUE(two);
    EXPECT_TRUE(Stack().IsCached(2));
    // The low signal leaves the mode 2 screen cached; the stronger one after it destroys that
    // screen too.
    QXSimpleSignals::Instance().SendValue(QXGCMemLevel::GC_Low);
    EXPECT_TRUE(Stack().IsCached(2));
    QXSimpleSignals::Instance().SendValue(QXGCMemLevel::GC);
    Frames();
    EXPECT_FALSE(Stack().IsCached(2));
    EXPECT_FALSE(two);
}

TEST_F(SceneMgrTest, AFightLogsTheScreensToRevertAndTheyComeBackLowestFirst) {
    // Screens 1 and 2 have log type 2 and are to come back after the fight. Screen 3 has none, so
    // it closes for good.
    Screens({{.id = 1, .level = 10, .logType = 2},
             {.id = 2, .level = 20, .logType = 2},
             {.id = 3, .level = 30}});
    loader->Add(SceneMgr::FightTemplate, R"({"name": "Fight"})");
    for (int32_t id : {1, 2, 3}) Open(id);
    Stack().LoadFightScene(SceneMgr::FightTemplate);
    Frames(4);
    EXPECT_TRUE(Stack().OpenScreens().empty());
    ASSERT_EQ(Stack().FightLog().size(), 2u);
    // The instance may carry the "(Clone)" suffix, so both names are tried.
    auto fight = engine::GameObject::Find("Fight(Clone)");
    if (!fight) fight = engine::GameObject::Find("Fight");
    ASSERT_TRUE(fight);
    EXPECT_EQ(fight->transform().localPosition(), engine::Vector3(40000, 0, 40000));
    EXPECT_EQ(loader->requests.back().second, QXLResType::TemplateScene);
    EXPECT_EQ(overlay->calls.back(), "load 0 85");
    // A second fight with nothing to log keeps the log.
    Stack().LoadFightScene(SceneMgr::FightTemplate);
    Frames(4);
    EXPECT_EQ(Stack().FightLog().size(), 2u);
    loader->requests.clear();
    // An ordinary update is what starts the way back from the log.
    Stack().UpdateScenes();
    ASSERT_TRUE(testing::StepUntil([&] { return Stack().OpenScreens().size() == 2; }, 30, kFrame));
    // Screen 1 is requested before screen 2, so the old order is rebuilt and 2 ends on top. The
    // log is then used up and must be empty.
    EXPECT_EQ(loader->requests[0].first, 1);
    EXPECT_EQ(loader->requests[1].first, 2);
    Frames();
    EXPECT_EQ(Stack().TopSceneId(), 2);
    EXPECT_TRUE(Stack().FightLog().empty());
}

TEST_F(SceneMgrTest, AFightSceneThatFailsBringsTheScreensBackAndSaysSo) {
    Screens({{.id = 1, .level = 10, .logType = 2}, {.id = 2, .level = 20}});
    Open(1);
    int failed = 0;
    // No template was added for the fight, so this load fails and the failure callback runs.
    Stack().LoadFightScene(SceneMgr::FightTemplate, [&] { ++failed; });
    ASSERT_TRUE(testing::StepUntil([&] { return failed > 0; }, 30, kFrame));
    EXPECT_EQ(failed, 1);
    // Screen 1 was closed for the fight, so it has to be restored from the log. Screen 2 has a row
    // but was not open, and it must not appear.
    ASSERT_TRUE(testing::StepUntil([&] { return Stack().TopSceneId() == 1; }, 30, kFrame));
    EXPECT_TRUE(Stack().FightLog().empty());
}

TEST_F(SceneMgrTest, OnceTheApplicationQuitsScreenOperationsDoNothing) {
    Screens({{.id = 1}, {.id = 2, .level = 20}});
    auto screen = Open(1);
    // Set after screen 1 is open, so that the calls below have a real screen and stack they could
    // change.
    QXBaseBehaviour::SetApplicationIsQuitting(true);
    Calls().clear();
    Stack().LoadAsync(2, nullptr, false, false);
    Stack().Remove(1, false, true);
    Stack().UpdateScenes();
    screen->OnBack();
    screen->SetLayer(3, 0);
    screen->_OnForceground(true);
    screen->PrepareDestroy();
    Frames();
    EXPECT_EQ(loader->Count(2), 0);
    EXPECT_TRUE(Stack().Contain(1));
    EXPECT_TRUE(screen);
    // PrepareDestroy was called above, yet the screen must not be marked as going away while the
    // application quits.
    EXPECT_FALSE(screen->IsDestroying());
    // The flag is shared by the whole process; left on, it would turn screen operations off in
    // later tests.
    QXBaseBehaviour::SetApplicationIsQuitting(false);
}

std::string Gzip(const std::string& bytes) {
    auto gz = GzipBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return std::string(gz.begin(), gz.end());
}

TEST_F(SceneMgrTest, ARecordedFightIsQueuedOnlyFromAWholeBodyWithinTheCap) {
    // Maps the response id to its record type, so that the stack can build the right record from
    // the body.
    nettest::UseResponseTypes(
        {{SceneMgr::FightRecordResponse, "com.tolvo.messages.RpgFightResponse"}});
    msg::RpgFightResponse fight;
    // Stored as 0 on purpose: the queued record must carry FightRecordRespType, which shows that
    // the handler sets the type itself.
    fight.set_RespType(0);
    fight.set_AttackerName("north");
    const std::string body = Gzip(NetMgr::serialize(fight));
    struct Case {
        const char* what;
        std::string body;
        bool queued;
    };
    // Zeros compress to very little, so this body is small as sent but inflates past the cap by
    // the length of the record.
    const std::string oversized =
        Gzip(NetMgr::serialize(fight) + std::string(SceneMgr::MaxFightRecordBytes, '\0'));
    // The cut of 6 bytes falls inside the 8-byte gzip trailer. The compressed data is complete and
    // only the closing checksum and length are damaged, so the stream's end has to be checked too.
    const Case cases[] = {
        {"a whole body", body, true},
        {"a body cut short", body.substr(0, body.size() - 6), false},
        {"a body that inflates past the cap", oversized, false},
        {"no gzip stream", "not a gzip stream", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Stack().HandleFightLogBody(c.body), c.queued);
        // Taking the entry out also leaves the queue empty for the next row, so a rejected body
        // cannot pass by finding an older entry.
        auto rw = NetMgr::Instance().Dequeue();
        ASSERT_EQ(static_cast<bool>(rw), c.queued);
        if (!rw) continue;
        EXPECT_EQ(rw->responseType, SceneMgr::FightRecordResponse);
        auto got = std::dynamic_pointer_cast<msg::RpgFightResponse>(rw->response);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->get_RespType(), SceneMgr::FightRecordRespType);
        EXPECT_EQ(got->get_AttackerName(), "north");
    }
}

}  // namespace
}  // namespace qx
