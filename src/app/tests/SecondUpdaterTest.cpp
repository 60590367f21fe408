/*
 * Steps the engine loop by hand and checks when registered actions run, in which order, and what
 * stops or removes them. The fixture's Named builds actions that write to the ran journal, and
 * most checks compare that journal after one or more calls of Step. An action is identified by the
 * shared owner and a key per name, so a test can build the same action again to register or remove
 * it. The last test checks named countdowns that fall on the same one-second beat.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/SecondUpdater.h"
#include "base/Exception.h"
#include "engine/Application.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "framework/QXSingletonHelper.h"
#include "testing/LogCapture.h"

namespace qx {
namespace {

using Action = SecondUpdater::Action;

// Actions owned by the test, each writing its name into a shared journal when it runs.
class SecondUpdaterTest : public ::testing::Test {
  protected:
    // Actions refer to this through a weak_ptr and the closure in Named does not capture it, so
    // one reset in a test is enough to make the owner gone.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> ran;

    Action Named(const std::string& name, const std::function<void()>& also = nullptr) {
        return Action(
            std::weak_ptr<const void>(owner),
            [this, name, also] {
                // The name is written before the extra call, so an action that throws still shows
                // up in the journal.
                ran.push_back(name);
                if (also) also();
            },
            Key(name));
    }
    // One stable key per name, so a second Named(name) is the same action.
    static const void* Key(const std::string& name) {
        // Each string sits behind a unique_ptr so that its address survives growth of the vector;
        // strings stored by value could move and change an action's identity.
        static std::vector<std::unique_ptr<std::string>> keys;
        for (const auto& k : keys)
            if (*k == name) return k.get();
        keys.push_back(std::make_unique<std::string>(name));
        return keys.back().get();
    }
};

// Carrying the rest over would show in the first case: the 0.2 s left after frame 3 would bring
// the next run in frame 5, at about 1.0 s, instead of frame 6.
TEST_F(SecondUpdaterTest, RunsOnceASecondDroppingTheRestOfTheSecond) {
    struct Case {
        float delta;
        int frames;
        std::vector<int> runFrames;
    };
    const std::vector<Case> cases = {
        {0.4f, 7, {3, 6}},     // 1.2 s, then another full second from 0
        {0.5f, 6, {2, 4, 6}},  // exactly 1.0 counts
        {1.5f, 3, {1, 2, 3}},  // a long frame runs once, never twice
        {0.25f, 9, {4, 8}},
    };
    for (const auto& c : cases) {
        // Registrations and gathered time must not reach the next case. The journal belongs to the
        // fixture, so it is cleared separately.
        ResetAllStatics();
        ran.clear();
        SecondUpdater::Regist(Named("a"));
        std::vector<int> runs;
        for (int f = 1; f <= c.frames; ++f) {
            const auto before = ran.size();
            engine::Loop::Step(c.delta);
            if (ran.size() > before) runs.push_back(f);
        }
        EXPECT_EQ(runs, c.runFrames) << "frames of " << c.delta;
    }
}

// Registering "a" again neither adds an entry nor moves the old one: a move would give c, a, b.
TEST_F(SecondUpdaterTest, RunsLastRegisteredFirstAndEachActionOnce) {
    SecondUpdater::Regist(Named("a"));
    SecondUpdater::Regist(Named("b"));
    SecondUpdater::Regist(Named("a"));
    SecondUpdater::Regist(Named("c"));
    engine::Loop::Step(1.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(SecondUpdaterTest, UnregisteringDuringTheWalkLeavesTheOthersRunning) {
    SecondUpdater::Regist(Named("a"));
    // Named builds a new closure here, so the removal has to match on owner and key, not on the
    // function object.
    SecondUpdater::Regist(Named("b", [this] { SecondUpdater::Unregist(Named("b")); }));
    SecondUpdater::Regist(Named("c", [this] { SecondUpdater::Unregist(Named("c")); }));
    engine::Loop::Step(1.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"c", "b", "a"}));
    ran.clear();
    engine::Loop::Step(1.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
}

TEST_F(SecondUpdaterTest, AFailingActionIsLoggedAndTheWalkGoesOn) {
    testing::LogCapture log;
    SecondUpdater::Regist(Named("a"));
    SecondUpdater::Regist(Named("boom", [] { throw std::runtime_error("kaputt"); }));
    SecondUpdater::Regist(Named("c"));
    engine::Loop::Step(1.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"c", "boom", "a"}));
    EXPECT_EQ(log.Count("SecondUpdate Error ["), 1);
    EXPECT_TRUE(log.Contains("kaputt"));
    ran.clear();
    engine::Loop::Step(1.0f);
    EXPECT_EQ(ran.size(), 3u) << "the failing action stays registered";
}

TEST_F(SecondUpdaterTest, ActionsOfAGoneOwnerAreSkipped) {
    SecondUpdater::Regist(Named("a"));
    owner.reset();
    engine::Loop::Step(1.0f);
    EXPECT_TRUE(ran.empty());
}

TEST_F(SecondUpdaterTest, AnActionWithoutIdentityIsRefused) {
    EXPECT_THROW(SecondUpdater::Regist(Action([] {})), ArgumentException);
}

TEST_F(SecondUpdaterTest, NothingIsRegisteredWhileTheApplicationQuits) {
    // The helper is brought up before Quit; after that, neither Regist nor Unregist may create the
    // updater.
    ASSERT_TRUE(QXSingletonHelper::Instance());
    engine::Application::Quit();
    SecondUpdater::Regist(Named("a"));
    EXPECT_FALSE(SecondUpdater::HasInstance());
    SecondUpdater::Unregist(Named("a"));
    EXPECT_FALSE(SecondUpdater::HasInstance());
}

// A countdown stays at 0 once it gets there, so finished, removed and unknown names read the same.
// Setting "war" to 5 and then 2 leaves 1 after a second; adding would leave 6.
TEST_F(SecondUpdaterTest, CountdownsFallBySecondAndGoBelowOne) {
    auto& u = SecondUpdater::Instance();
    u.AddGlobalTick("war", 3);
    u.AddGlobalTick("shop", 1);
    EXPECT_EQ(u.GetGlobalTick("war"), 3);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        engine::Loop::Step(1.0f);
        seen.push_back(u.GetGlobalTick("war"));
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 0}));
    EXPECT_EQ(u.GetGlobalTick("shop"), 0);
    u.AddGlobalTick("war", 5);
    u.AddGlobalTick("war", 2);  // set, not added to
    engine::Loop::Step(1.0f);
    EXPECT_EQ(u.GetGlobalTick("war"), 1);
    u.RemoveGlobalTick("war");
    EXPECT_EQ(u.GetGlobalTick("war"), 0);
    EXPECT_EQ(u.GetGlobalTick("never"), 0);
}

}  // namespace
}  // namespace qx
