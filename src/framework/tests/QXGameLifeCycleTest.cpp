/*
 * Checks how a phase change reaches registered listeners, and how automatic hooks are collected
 * from registered types. Listeners are handed over by address and write name and phase to a
 * journal owned by the test, so one comparison shows who was told, what and in which order. The
 * harder cases let a listener change the phase, unregister or throw while it is being told.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/QXGameLifeCycle.h"
#include "framework/tests/ConsoleCapture.h"
#include "utility/QXUtility.h"

namespace qx {
namespace {

struct Listener : IGameLifeCycle {
    std::string name;
    std::vector<std::string>* journal;
    std::function<void(GameLifeCycle)> react;
    Listener(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
    void UpdateGameLifeCycle(GameLifeCycle value) override {
        // Written before react runs, so the entry stands even when the reaction throws, and it
        // precedes the entries of a nested change.
        journal->push_back(name + ":" + GameLifeCycleName(value));
        if (react) react(value);
    }
};

TEST(QXGameLifeCycleTest, ChangesAreToldLastRegisteredFirstAndOnlyWhenTheyDiffer) {
    std::vector<std::string> journal;
    Listener a("A", &journal), b("B", &journal);
    auto& cycle = QXGameLifeCycle::Instance();
    cycle.Regist(&a, false);
    cycle.Regist(&b, false);
    testing::ConsoleCapture console;
    cycle.SetLifeCycle(GameLifeCycle::Sync);
    cycle.SetLifeCycle(GameLifeCycle::Sync);
    EXPECT_EQ(journal, (std::vector<std::string>{"B:Sync", "A:Sync"}));
    // Equal first and last positions mean the line occurs at most once; the npos check after it
    // rules out that it is missing.
    EXPECT_EQ(console.Text().find("UpdateLifecycle [Sync]"),
              console.Text().rfind("UpdateLifecycle [Sync]"));
    EXPECT_NE(console.Text().find("UpdateLifecycle [Sync]"), std::string::npos);
}

TEST(QXGameLifeCycleTest, RegisteringWithTheValueNowTellsTheCurrentPhaseOnce) {
    std::vector<std::string> journal;
    Listener a("A", &journal);
    auto& cycle = QXGameLifeCycle::Instance();
    cycle.SetLifeCycle(GameLifeCycle::Ready);
    cycle.Regist(&a, true);
    // Registering the same listener again does not tell it the phase a second time.
    cycle.Regist(&a, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:Ready"}));
    cycle.UnRegist(&a);
    cycle.SetLifeCycle(GameLifeCycle::Game);
    // One UnRegist is enough after two Regist calls: the change to Game is not heard.
    EXPECT_EQ(journal.size(), 1u);
}

TEST(QXGameLifeCycleTest, ANestedChangeRunsFirstAndTheRestHearTheNewerPhase) {
    std::vector<std::string> journal;
    Listener a("A", &journal), b("B", &journal), c("C", &journal);
    auto& cycle = QXGameLifeCycle::Instance();
    cycle.Regist(&a, false);
    cycle.Regist(&b, false);
    cycle.Regist(&c, false);
    b.react = [&](GameLifeCycle v) {
        // The change to Sync runs to its end inside B's call, before the outer walk moves on to A.
        if (v == GameLifeCycle::Splash) cycle.SetLifeCycle(GameLifeCycle::Sync);
    };
    // C removes itself while it is told.
    c.react = [&](GameLifeCycle) { cycle.UnRegist(&c); };
    testing::ConsoleCapture console;
    cycle.SetLifeCycle(GameLifeCycle::Splash);
    // C hears Splash and leaves, which does not make the walk miss B. B hears Splash and starts
    // the nested walk: B:Sync, A:Sync. The outer walk then reaches A and passes the phase as it is
    // now, so A hears Sync twice and Splash not at all.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"C:Splash", "B:Splash", "B:Sync", "A:Sync", "A:Sync"}));
}

TEST(QXGameLifeCycleTest, AFailingListenerStopsTheWalkButThePhaseStays) {
    std::vector<std::string> journal;
    Listener a("A", &journal), b("B", &journal);
    auto& cycle = QXGameLifeCycle::Instance();
    cycle.Regist(&a, false);
    cycle.Regist(&b, false);
    b.react = [](GameLifeCycle) { throw std::runtime_error("listener failed"); };
    testing::ConsoleCapture console;
    EXPECT_THROW(cycle.SetLifeCycle(GameLifeCycle::Login), std::runtime_error);
    // The phase is stored before the listeners are told, so the exception leaves it changed. A,
    // next in line after B, hears nothing.
    EXPECT_EQ(cycle.LifeCycle(), GameLifeCycle::Login);
    EXPECT_EQ(journal, (std::vector<std::string>{"B:Login"}));
}

TEST(GameLifeCycleMonitorTest, CollectsRegisteredAutomaticHooksOnce) {
    testing::ConsoleCapture console;
    GameLifeCycleMonitor::UpdateLifecycle(GameLifeCycle::Ready);
    // Finding nothing here does not prevent the hook registered below from being collected by a
    // later call.
    EXPECT_TRUE(GameLifeCycleMonitor::Hooks().empty());

    auto hook = std::make_shared<int>(1);
    int calls = 0;
    QXTypeInfo type{"Game.AutoHook", true, {GameLifeCycleMonitor::kAutoInterface}, {}};
    type.GetInstance = [&] {
        ++calls;
        // The cast shares ownership and keeps the address, so the collected pointer can be
        // compared with hook.
        return std::static_pointer_cast<void>(hook);
    };
    QXUtility::RegisterType("Game", type);
    GameLifeCycleMonitor::UpdateLifecycle(GameLifeCycle::Splash);
    GameLifeCycleMonitor::UpdateLifecycle(GameLifeCycle::Sync);
    ASSERT_EQ(GameLifeCycleMonitor::Hooks().size(), 1u);
    EXPECT_EQ(GameLifeCycleMonitor::Hooks()[0].first, hook);
    EXPECT_EQ(GameLifeCycleMonitor::Hooks()[0].second, "OnXAuto");
    // The instance is fetched once, although two phase changes follow the registration.
    EXPECT_EQ(calls, 1);
    GameLifeCycleMonitor::Reset();
    EXPECT_TRUE(GameLifeCycleMonitor::Hooks().empty());
}

}  // namespace
}  // namespace qx
