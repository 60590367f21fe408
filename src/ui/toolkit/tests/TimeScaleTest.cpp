// Game speed: the battle's factor, scale and freeze over the engine's time scale, the time-scale
// tweener of tween sequences beside it, and the app's battle toolkit seam.
#include <gtest/gtest.h>

#include "app/AppGuide.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "framework/QXServices.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"
#include "ui/toolkit/tween/GameTweeners.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Time;
using TS = OrvStudioTimeScale;

TEST(OrvStudioTimeScaleTest, FactorTimesScaleUnlessFrozen) {
    struct Step {
        const char* what;
        void (*act)();
        float expected;
    };
    // The rows run in order on shared state, each building on the last: 2, then 2 * 0.5 = 1.
    // Factor 3 and scale 0.25 are stored during the freeze and show on release as 3 * 0.25 = 0.75.
    // Zero thousandths end at 3 * 0.01 = 0.03, so that call does not bring the game to a halt.
    const Step steps[] = {
        {"factor 2", [] { TS::set_Factor(2); }, 2},
        {"scale 0.5", [] { TS::set_Scale(0.5f); }, 1},
        {"frozen", [] { TS::set_Frozen(true); }, 0},
        {"factor 3 while frozen", [] { TS::set_Factor(3); }, 0},
        {"scale 0.25 while frozen", [] { TS::set_Scale(0.25f); }, 0},
        {"unfrozen", [] { TS::set_Frozen(false); }, 0.75f},
        {"roles at 2000 thousandths", [] { TS::SetScaleThousandths(2000); }, 6},
        {"roles at 0 thousandths", [] { TS::SetScaleThousandths(0); }, 0.03f},
        {"reset", [] { TS::Reset(); }, 1},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_FLOAT_EQ(Time::timeScale(), s.expected) << s.what;
    }
    EXPECT_FALSE(TS::Frozen());
    EXPECT_FLOAT_EQ(TS::Factor(), 1);
    EXPECT_FLOAT_EQ(TS::Scale(), 1);
}

TEST(OrvStudioTimeScaleTest, UnchangedValuesDoNotTouchTheEngine) {
    TS::set_Factor(2);
    // Writes past the battle's setters. Had any of the three calls below applied its unchanged
    // value, the scale would be back at 2 * 1 = 2.
    Time::set_timeScale(0.5f);  // someone else, say a tween step
    TS::set_Factor(2);
    TS::set_Scale(1);
    TS::set_Frozen(false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    TS::set_Frozen(true);
    TS::set_Frozen(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
}

TEST(OrvStudioTimeScaleTest, TheBattleToolkitSeamFreezesTheGameSpeed) {
    RegisterBattleToolkitService();
    auto toolkit = QXServices::Instance().GetService<IAppBattleToolkit>();
    ASSERT_TRUE(toolkit);
    TS::set_Factor(2);
    toolkit->SetFrozen(true);
    EXPECT_TRUE(TS::Frozen());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    toolkit->SetFrozen(false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 2);
    EXPECT_FALSE(toolkit->TweenGroupExists(4711));
    bool ended = false;
    // The callback stays silent too, so a caller cannot count on it when the group is missing.
    toolkit->StartTweenAnimation(4711, [&] { ended = true; });
    EXPECT_FALSE(ended) << "no group of that id: nothing runs";
}

struct TweenTimeScaleFixture : ::testing::Test {
    Ref<GameObject> go = GameObject::Create("speed");
    Ref<TweenTimeScale> tween;

    void Start(float from, float to, float duration = 1) {
        tween = go->AddComponent<TweenTimeScale>();
        tween->from = from;
        tween->to = to;
        tween->duration = duration;
        // The range and duration are set first; after the reset the from value is in force at
        // once, before any frame.
        tween->PlayForward();
        tween->ResetToBeginning();
    }
    void RunToEnd() {
        // At most 30 steps, 3 s in all, so a tween that does not end fails the test instead of
        // hanging it.
        for (int i = 0; i < 30 && tween->enabled(); ++i) engine::Loop::Step(0.1f);
        ASSERT_FALSE(tween->enabled()) << "the run ended";
    }
};

TEST_F(TweenTimeScaleFixture, TheRunScalesTheCachedScaleAndEndsOnIt) {
    TS::set_Factor(2);
    Start(1, 0.2f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 2) << "factor 1 of the cached 2";
    // Halfway from 1 to 0.2 is 0.6, times the cached 2 is 1.2. The last value would leave 0.4, but
    // the end puts 2 back.
    engine::Loop::Step(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 2 * 0.6f);
    EXPECT_FLOAT_EQ(tween->value(), 0.6f);
    RunToEnd();
    EXPECT_FLOAT_EQ(Time::timeScale(), 2) << "the cached scale, not a fifth of it";
}

TEST_F(TweenTimeScaleFixture, AFreezeDuringTheRunOutlivesIt) {
    Start(1, 0.5f);
    engine::Loop::Step(0.3f);
    TS::set_Frozen(true);
    // The tween keeps running but must not write over the 0 of the freeze. On release the scale is
    // factor 1 times scale 1.
    engine::Loop::Step(0.3f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "still frozen while the tween runs";
    RunToEnd();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "the end restores only its own change";
    EXPECT_TRUE(TS::Frozen());
    TS::set_Frozen(false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(TweenTimeScaleFixture, ASpeedChangeByAnotherPartyBecomesTheBase) {
    Start(1, 0.5f);
    engine::Loop::Step(0.5f);
    TS::set_Factor(3);  // the battle speeds up meanwhile
    // At 0.7 s the value is 1 - 0.7 * 0.5 = 0.65, now applied to 3 and not to the 1 found at the
    // start.
    engine::Loop::Step(0.2f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 3 * 0.65f);
    RunToEnd();
    EXPECT_FLOAT_EQ(Time::timeScale(), 3);
}

TEST_F(TweenTimeScaleFixture, EachRunCachesTheScaleOfItsOwnStart) {
    Start(1, 0.5f);
    RunToEnd();
    TS::set_Factor(4);
    tween->PlayForward();
    tween->ResetToBeginning();
    // The run begins at 4 * 1; a base kept from the first run would give 1.
    EXPECT_FLOAT_EQ(Time::timeScale(), 4);
    RunToEnd();
    EXPECT_FLOAT_EQ(Time::timeScale(), 4);
}

}  // namespace
}  // namespace qx
