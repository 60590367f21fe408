// The tutorial's input lock after a step: how long it holds, and that each lock is released only
// by its own timer, on the engine's clock stepped frame by frame.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "shell/tests/tutorial/TutorialTestSupport.h"
#include "testing/EngineSteps.h"
#include "widgets/Events.h"

namespace qx::shell::tutorialtest {
namespace {

constexpr float kFrame = 1.0f / 50;

class GuideInputLockTest : public TutorialFixture {
  protected:
    GuideRow Finishing(int32_t id, int32_t lockMs) {
        return With(Step(id, 0), [lockMs](msg::GuideItem& s) { s.set_LockDuration(lockMs); });
    }
    // Seconds of unscaled time until the tutorial lock is released, to a frame.
    double LockedFor() {
        const double start = engine::Time::unscaledTimeAsDouble();
        testing::StepUntil([] { return !Guide().InputLock().Locked(); }, 1000, kFrame);
        return engine::Time::unscaledTimeAsDouble() - start;
    }
};

TEST_F(GuideInputLockTest, AFinishedStepLocksForItsDurationButAtLeastHalfASecond) {
    struct Case {
        int32_t lockMs;
        double seconds;
    };
    for (const Case& c : {Case{0, 0.5}, Case{300, 0.5}, Case{1500, 1.5}, Case{2000, 2.0}}) {
        Steps({Finishing(10, c.lockMs)});
        Guide().handleGuide(10);
        ASSERT_TRUE(Guide().InputLock().Locked()) << c.lockMs;
        EXPECT_NEAR(LockedFor(), c.seconds, 2 * kFrame) << c.lockMs;
        EXPECT_EQ(lockSwitches.back(), false);
    }
}

TEST_F(GuideInputLockTest, AnEarlierStepsTimerNeverReleasesALaterStepsLock) {
    Steps({Finishing(10, 500), Finishing(20, 2000)});
    Guide().handleGuide(10);  // locked until 0.5 s
    testing::StepSeconds(0.2, kFrame);
    Guide().ActiveGuide(20, nullptr);  // the next step starts: input is free again
    EXPECT_FALSE(Guide().InputLock().Locked());
    Guide().handleGuide(20);  // and finishes at 0.2 s: locked until 2.2 s
    testing::StepSeconds(0.6, kFrame);
    EXPECT_TRUE(Guide().InputLock().Locked()) << "released by the first step's timer";
    EXPECT_EQ(lockSwitches, (std::vector<bool>{true, false, true}));
    EXPECT_NEAR(LockedFor(), 1.4, 2 * kFrame);
    EXPECT_EQ(lockSwitches, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GuideInputLockTest, AResetReleasesAtOnceAndTheOldTimerStaysQuiet) {
    Steps({Finishing(10, 1000), Finishing(20, 3000)});
    Guide().handleGuide(10);
    GuideManager::Instance().OnSingletonReset();
    EXPECT_FALSE(Guide().InputLock().Locked());
    Guide().handleGuide(20);  // a step of the next account
    testing::StepSeconds(1.5, kFrame);
    EXPECT_TRUE(Guide().InputLock().Locked());
    EXPECT_EQ(lockSwitches, (std::vector<bool>{true, false, true}));
}

TEST_F(GuideInputLockTest, AFrozenGameClockDoesNotKeepThePlayerLockedOut) {
    Steps({Finishing(10, 1000)});
    engine::Time::set_timeScale(0);
    Guide().handleGuide(10);
    EXPECT_NEAR(LockedFor(), 1.0, 2 * kFrame);
    engine::Time::set_timeScale(1);
}

TEST(GuideInputLockDefaultTest, WithoutASwitchTheLockIsTheToolkitsTutorialLock) {
    using widgets::InputLock;
    using widgets::UICamera;
    tutorial::GuideInputLock lock;
    lock.LockFor(1.0);
    EXPECT_TRUE(UICamera::inputLocked(InputLock::Guide));
    EXPECT_TRUE(UICamera::inputLocked());
    EXPECT_FALSE(UICamera::inputLocked(InputLock::System));
    // The system's own lock is another owner's: the tutorial's release leaves it held.
    UICamera::SetInputLocked(InputLock::System, true);
    lock.Clear();
    EXPECT_FALSE(UICamera::inputLocked(InputLock::Guide));
    EXPECT_TRUE(UICamera::inputLocked(InputLock::System));
    UICamera::SetInputLocked(InputLock::System, false);
    EXPECT_FALSE(UICamera::inputLocked());
}

}  // namespace
}  // namespace qx::shell::tutorialtest
