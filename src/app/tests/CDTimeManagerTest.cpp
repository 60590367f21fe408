/*
 * Drives CDTimeManager with whole seconds of engine time and watches the two ways it reports:
 * updates to a registered listener and requests through ICDTimeRequestSender. Timers come either
 * from a server response put in with Add or from AddCDTime, which makes a local one. The store is
 * a singleton, so the fixture registers its sender and listener for each test and takes the
 * listener out again afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/CDTimeManager.h"
#include "app/SecondUpdater.h"
#include "engine/Loop.h"
#include "framework/QXServices.h"
#include "protocol/session/SessionTexts.h"
#include "testing/LogCapture.h"

namespace qx {
namespace {

using com::tolvo::messages::CDTimeResponse;

struct Sender : ICDTimeRequestSender {
    std::vector<std::pair<int, int>> sent;  // (request type, id)
    void SendCDTimeRequest(int8_t requestType, int32_t id) override {
        sent.emplace_back(requestType, id);
    }
};

struct Listener : IUpdateListener<CDTimeResponsePtr, int32_t> {
    std::vector<std::pair<int32_t, int32_t>> updates;  // (key, remaining seconds)
    void UpdateItem(const CDTimeResponsePtr& item, const int32_t& key, EUpdateType type) override {
        // Other update types, such as those from adding or removing a timer, are left out, so the
        // list holds countdown steps only.
        if (type == EUpdateType::Update) updates.emplace_back(key, item->get_CdTime());
    }
    void UpdateItemList(Map&) override {}
};

CDTimeResponsePtr Server(int32_t id, int32_t seconds) {
    auto r = std::make_shared<CDTimeResponse>();
    r->set_Id(id);
    r->set_CdTime(seconds);
    r->set_State(1);
    return r;
}

class CDTimeManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXServices::Instance().Regist<ICDTimeRequestSender>(sender);
        store().Regist(&listener, false);
    }
    // The listener is a member of the fixture and dies with it; left registered, the store would
    // keep a dangling pointer.
    void TearDown() override { store().Unregist(&listener); }
    static CDTimeManager& store() { return CDTimeManager::Instance(); }
    // One second of frames, so the ticker runs once.
    static void Second() { engine::Loop::Step(1.0f); }

    std::shared_ptr<Sender> sender = std::make_shared<Sender>();
    Listener listener;
};

// Three seconds give 2, 1 and 0. The two extra seconds prove that nothing is announced below zero
// and that the request, type 2 for id 40, is not repeated.
TEST_F(CDTimeManagerTest, AServerTimerIsAnnouncedDownToZeroAndAskedForOnce) {
    store().Add(Server(40, 3));
    for (int i = 0; i < 5; ++i) Second();
    EXPECT_EQ(listener.updates,
              (std::vector<std::pair<int32_t, int32_t>>{{40, 2}, {40, 1}, {40, 0}}));
    EXPECT_EQ(sender->sent, (std::vector<std::pair<int, int>>{{2, 40}}));
    EXPECT_EQ(store().Get(40)->get_CdTime(), 0) << "kept at 0 until the server replaces it";
}

TEST_F(CDTimeManagerTest, LocalTimersCountDownWithoutAskingTheServer) {
    store().AddCDTime(5, 2, false);
    store().Add(Server(5, 4));
    EXPECT_EQ(store().GetCDTime(5), 2);
    for (int i = 0; i < 3; ++i) Second();
    EXPECT_EQ(store().GetCDTime(5), 0);
    EXPECT_EQ(store().Get(5)->get_CdTime(), 1) << "the server timer 5 lives beside it";
    EXPECT_TRUE(sender->sent.empty());
    // Local timers are stored under a key derived from their id, which keeps local 5 apart from
    // server 5. After three seconds the server timer stands at 4 - 3 = 1, while the local one has
    // announced 1 and 0, hence two updates.
    const int32_t localKey = session::ClientCooldownId(5);
    int localUpdates = 0;
    for (const auto& [key, left] : listener.updates) localUpdates += key == localKey;
    EXPECT_EQ(localUpdates, 2);
}

TEST_F(CDTimeManagerTest, AddingALocalTimerTwiceKeepsTheFirst) {
    store().AddCDTime(9, 10, true);
    store().AddCDTime(9, 99, true);
    EXPECT_EQ(store().GetCDTime(9), 10);
    EXPECT_EQ(store().GetCDTime(8), 0);
    store().RemoveCDTime(9);
    EXPECT_EQ(store().GetCDTime(9), 0);
}

TEST_F(CDTimeManagerTest, ATimerAtZeroIsNeverAnnounced) {
    store().Add(Server(3, 0));
    store().AddCDTime(4, 0, false);
    Second();
    Second();
    EXPECT_TRUE(listener.updates.empty());
    EXPECT_TRUE(sender->sent.empty());
}

// Timer 1 goes from 5 to 4 and its update removes timers 1 and 2 in the middle of the pass. Timer
// 2 must then be skipped, and timer 3 must still be counted, giving {1, 4} and {3, 4}.
TEST_F(CDTimeManagerTest, AListenerMayRemoveTimersWhileTheyAreCounted) {
    struct Remover : Listener {
        void UpdateItem(const CDTimeResponsePtr& item, const int32_t& key,
                        EUpdateType type) override {
            Listener::UpdateItem(item, key, type);
            if (type != EUpdateType::Update || key != 1) return;
            CDTimeManager::Instance().Remove(1);  // the timer being counted
            CDTimeManager::Instance().Remove(2);
        }
    } remover;
    store().Regist(&remover, false);
    store().Add(Server(1, 5));
    store().Add(Server(2, 5));
    store().Add(Server(3, 5));
    Second();
    // The remover is local to this test, so it has to leave the store before it goes out of scope.
    store().Unregist(&remover);
    EXPECT_EQ(remover.updates, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {3, 4}}));
}

TEST_F(CDTimeManagerTest, AReleasedStoreLeavesTheTicker) {
    store().Add(Server(1, 5));
    store().OnSingletonRelease();
    Second();
    // Still 5 after a second has passed: the release ended the counting but kept the entry.
    EXPECT_EQ(store().Get(1)->get_CdTime(), 5);
}

// Uses no fixture, so SetUp registers no sender here. Both timers run out in the same second, yet
// the missing sender is logged once, not once per timer.
TEST(CDTimeManagerWithoutSender, ARunOutTimerIsLoggedOnce) {
    testing::LogCapture log;
    CDTimeManager::Instance().Add(Server(1, 1));
    CDTimeManager::Instance().Add(Server(2, 1));
    engine::Loop::Step(1.0f);
    EXPECT_EQ(log.Count("no ICDTimeRequestSender is registered"), 1);
}

}  // namespace
}  // namespace qx
