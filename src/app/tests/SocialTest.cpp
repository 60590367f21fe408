/*
 * Feeds server responses to the social-platform and quest managers and checks what they store and
 * whom they tell. Both managers are singletons reached through Instance, while their outgoing
 * calls land in recording fakes set up by Install. The small listener structs turn each
 * notification into a plain value, so a test compares whole sequences and catches extra calls as
 * well as missing ones. Quest and Progress build the two kinds of quest message: a full record,
 * and a change to a quest named by its id.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/social/SocialPlatformMgr.h"
#include "app/social/TaskManager.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ProbeTestSupport.h"
#include "base/Callback.h"
#include "network/GameEventManager.h"

namespace qx {
namespace {

using com::tolvo::messages::OpenPlatform;
using com::tolvo::messages::QuestNotifyResponse;
using com::tolvo::messages::QuestProgressResponse;
using com::tolvo::messages::QuestResponse;
using com::tolvo::messages::QX8_OpenPlatformResponse;

std::shared_ptr<OpenPlatform> Platform(int32_t id, const std::string& name) {
    auto p = std::make_shared<OpenPlatform>();
    p->set_PlatformId(id);
    p->set_PlatformName(name);
    return p;
}

// Records what reaches the social-platform event.
struct PlatformEvents {
    std::vector<std::pair<SocialPlatform, std::string>> seen;
    // The event carries the platform first and its record second. A null record or a missing name
    // is noted as an empty string, so the entry still counts in the order.
    OutPtr On(const InputPtr& input) {
        auto record = input->GetParam<std::shared_ptr<OpenPlatform>>(1);
        seen.emplace_back(input->GetParam<SocialPlatform>(0),
                          record ? record->get_PlatformName().value_or("") : "");
        return nullptr;
    }
};

// The list is announced in its own order and the single record follows. Platform 10 comes in both,
// so there are four events but three stored records, and the name left for it is "fb linked".
TEST(SocialPlatformMgrTest, EveryRecordIsAnnouncedTheSingleOneLast) {
    auto events = std::make_shared<PlatformEvents>();
    GameEventManager::Instance().Register(GameEventConst::SocialPlatform_Update,
                                          GameEventHandler::Bind<&PlatformEvents::On>(events));
    QX8_OpenPlatformResponse response;
    response.set_OpenPlatformList(std::make_shared<std::vector<std::shared_ptr<OpenPlatform>>>(
        std::vector{Platform(10, "fb"), Platform(42, "line"), Platform(70, "tt")}));
    response.set_OpenPlatform(Platform(10, "fb linked"));
    SocialPlatformMgr::Instance().Update(response);

    std::vector<std::pair<SocialPlatform, std::string>> expected{
        {SocialPlatform::Facebook, "fb"},
        {SocialPlatform::Line, "line"},
        {SocialPlatform::Tiktok, "tt"},
        {SocialPlatform::Facebook, "fb linked"}};
    EXPECT_EQ(events->seen, expected);
    // The later record of a platform replaces the earlier one.
    auto& mgr = SocialPlatformMgr::Instance();
    EXPECT_EQ(mgr.Dict().size(), 3u);
    ASSERT_TRUE(mgr.Get(10));
    EXPECT_EQ(mgr.Get(SocialPlatform::Facebook)->get_PlatformName(), "fb linked");
    EXPECT_FALSE(mgr.Get(11));
}

// Init asks for the platforms with "0 0" and Link sends "1 42": the second number is the platform
// to link, and stays 0 when asking.
TEST(SocialPlatformMgrTest, AskingAndLinkingGoThroughTheRequestBuilders) {
    auto requests =
        apptest::Install<IProbeRequests>(std::make_shared<apptest::RecordingRequests>());
    SocialPlatformMgr::Instance().Init();
    SocialPlatformMgr::Instance().Link(42);
    EXPECT_EQ(requests->calls,
              (std::vector<std::string>{"open platform 0 0", "open platform 1 42"}));
}

std::shared_ptr<QuestResponse> Quest(int32_t id, int32_t type, int8_t state) {
    auto q = std::make_shared<QuestResponse>(id, "quest " + std::to_string(id));
    q->set_QuestType(type);
    q->set_QuestState(state);
    return q;
}

// The description is the same "3/5" for every message, so a test can tell that the text was copied
// along with the state.
QuestProgressResponse Progress(int8_t respType, int32_t id, int32_t type, int8_t state) {
    QuestProgressResponse p;
    p.set_RespType(respType);
    p.set_QuestID(id);
    p.set_QuestType(type);
    p.set_QuestState(state);
    p.set_QuestTargetProgressDesc("3/5");
    return p;
}

// The store's listener, told of each change.
struct StoreListener : IUpdateListener<QuestResponsePtr, int32_t> {
    std::vector<std::string> seen;
    void UpdateItem(const QuestResponsePtr&, const int32_t& key, EUpdateType type) override {
        // An entry reads "key:type", with the enum as its number, so "5:3" is quest 5 with update
        // type 3.
        seen.push_back(std::to_string(key) + ":" + std::to_string(static_cast<int>(type)));
    }
    void UpdateItemList(Map& items) override {
        seen.push_back("all " + std::to_string(items.size()));
    }
};

struct Notices : ITaskNotify {
    std::vector<int32_t> seen;
    void OnUpdate(const QuestNotifyPtr& notice) override { seen.push_back(notice->get_QuestID()); }
};

class TaskManagerTest : public ::testing::Test {
  protected:
    // The manager reference is bound when the fixture is constructed, before these fakes are
    // installed, so the tests rely on the manager looking its services up later than that.
    void SetUp() override {
        apptest::Install<IProbeRequests>(requests);
        apptest::Install<IGuideConditions>(guide);
        apptest::Install<INewTags>(tags);
        apptest::Install<IAppScreens>(screens);
    }
    TaskManager& mgr = TaskManager::Instance();
    std::shared_ptr<apptest::RecordingRequests> requests =
        std::make_shared<apptest::RecordingRequests>();
    std::shared_ptr<apptest::RecordingGuide> guide = std::make_shared<apptest::RecordingGuide>();
    std::shared_ptr<apptest::RecordingTags> tags = std::make_shared<apptest::RecordingTags>();
    std::shared_ptr<apptest::RecordingScreens> screens =
        std::make_shared<apptest::RecordingScreens>();
};

// Quest 7 has type 1 and is dropped as a single response, yet the same quest is kept when it comes
// in a list. Quest 8 has type 0 and is added to it, giving size 2. The one guide call belongs to
// quest 8, so loading the list made none.
TEST_F(TaskManagerTest, OnlyMainQuestsAreKeptFromSingleResponsesButListsKeepEveryQuest) {
    mgr.Update(Quest(7, 1, 0));
    EXPECT_EQ(mgr.Size(), 0);
    EXPECT_TRUE(guide->calls.empty());

    mgr.Init(std::vector{Quest(7, 1, 0)}, true);
    EXPECT_EQ(mgr.Size(), 1);

    mgr.Update(Quest(8, 0, 1));
    EXPECT_EQ(mgr.Size(), 2);
    EXPECT_EQ(guide->calls, std::vector<std::string>{"3 8 1 0 0 false false"});
}

TEST_F(TaskManagerTest, TheFinishedTagFollowsTheCountOfFinishedQuests) {
    // The rows share one manager and build on each other, so their order matters. State 2 counts
    // as finished: quests 1 and 2 bring the count to 2, removing quest 2 brings it to 1, and
    // finishing quest 3 makes it 2 again. The tag is written when the count changes, which is why
    // the unfinished quest and the recount add no entry.
    struct Step {
        const char* what;
        std::function<void(TaskManager&)> run;
        std::vector<std::pair<int32_t, int32_t>> tags;  // all updates so far
    } steps[] = {
        {"first finished", [](TaskManager& m) { m.Update(Quest(1, 0, 2)); }, {{601, 1}}},
        {"second finished", [](TaskManager& m) { m.Update(Quest(2, 0, 2)); }, {{601, 1}, {601, 2}}},
        {"unfinished quest",
         [](TaskManager& m) { m.Update(Quest(3, 0, 1)); },
         {{601, 1}, {601, 2}}},
        {"removed by progress",
         [](TaskManager& m) { m.UpdateTask(Progress(1, 2, 0, 0)); },
         {{601, 1}, {601, 2}, {601, 1}}},
        {"progress to finished",
         [](TaskManager& m) { m.UpdateTask(Progress(0, 3, 0, 2)); },
         {{601, 1}, {601, 2}, {601, 1}, {601, 2}}},
        {"recount, same number",
         [](TaskManager& m) { m.UpdateTaskState(); },
         {{601, 1}, {601, 2}, {601, 1}, {601, 2}}},
        // A fresh list that holds no finished quest clears the tag the last count set.
        {"fresh list",
         [](TaskManager& m) { m.Init(std::vector{Quest(9, 0, 1)}, true); },
         {{601, 1}, {601, 2}, {601, 1}, {601, 2}, {601, 0}}},
    };
    for (const auto& s : steps) {
        s.run(mgr);
        // The fake's list is never cleared between rows, so each row expects the whole history and
        // an unwanted extra write fails at the step that made it.
        EXPECT_EQ(tags->updates, s.tags) << s.what;
    }
}

TEST_F(TaskManagerTest, ProgressUpdatesTheStoredQuestAndTellsTheStore) {
    mgr.Init(std::vector{Quest(5, 0, 0)}, true);
    StoreListener store;
    // The false here asks for no call at registration; the single "5:3" expected below depends on
    // that.
    mgr.Regist(&store, false);
    mgr.UpdateTask(Progress(0, 5, 0, 1));
    auto stored = mgr.Get(5);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get_QuestState(), 1);
    EXPECT_EQ(stored->get_QuestTargetProgressDesc(), "3/5");
    mgr.UpdateTask(Progress(4, 5, 0, 2));  // another operation changes nothing
    EXPECT_EQ(mgr.Get(5)->get_QuestState(), 1);
    EXPECT_EQ(store.seen, std::vector<std::string>{"5:3"});
    // The listener is a local registered by address with a singleton, so it has to be taken out
    // before it goes out of scope.
    mgr.Unregist(&store);
}

TEST_F(TaskManagerTest, DailyProgressAsksForTheActivityDegreeOnlyWhileItsScreenIsOpen) {
    // The request needs both conditions: quest type 2 and screen 60401 among the open ones. The
    // last two rows each break one of them.
    struct Case {
        const char* what;
        int32_t type;
        std::vector<int32_t> open;
        bool asks;
    } cases[] = {
        {"daily, screen open", 2, {100, 60401}, true},
        {"daily, screen closed", 2, {100}, false},
        {"main, screen open", 0, {60401}, false},
    };
    for (const auto& c : cases) {
        requests->calls.clear();
        screens->open = c.open;
        // Quest 77 is not stored: no quest changes, the request still goes.
        mgr.UpdateTask(Progress(0, 77, c.type, 2));
        // Progress for an unknown quest must not create an entry for it.
        EXPECT_EQ(mgr.Size(), 0) << c.what;
        EXPECT_EQ(requests->calls, c.asks ? std::vector<std::string>{"active degree 0 0"}
                                          : std::vector<std::string>{})
            << c.what;
    }
}

// The flag true asks for the held notice at once. The first listener registers while nothing is
// held and hears nothing; the second registers after notice 31 and gets it immediately. Although
// the first was registered twice, each later notice reaches it once.
TEST_F(TaskManagerTest, NoticeListenersAreKeptOnceAndToldOfTheHeldNotice) {
    Notices first, second;
    mgr.Regist(&first, true);  // nothing held yet
    mgr.Regist(&first, true);
    EXPECT_TRUE(first.seen.empty());

    auto notice = std::make_shared<QuestNotifyResponse>(31, "notice");
    mgr.Update(notice);
    EXPECT_EQ(first.seen, std::vector<int32_t>{31});
    mgr.Regist(&second, true);
    EXPECT_EQ(second.seen, std::vector<int32_t>{31});

    // A fresh quest list keeps the trackers; clearing drops them.
    mgr.Init(std::vector{Quest(1, 0, 0)}, true);
    mgr.Update(notice);
    EXPECT_EQ(first.seen.size(), 2u);
    // Clearing also ends the manager's hold on the two local listeners, which are not unregistered
    // one by one.
    mgr.Clear(false);
    mgr.Update(notice);
    EXPECT_EQ(first.seen.size(), 2u);
}

}  // namespace
}  // namespace qx
