/*
 * Checks in which frame a waiting routine resumes, what ends it and what a failure leaves behind.
 * A routine runs at once up to its first wait; Loop::Step then carries it on, frame by frame. The
 * coroutines report through references to locals of the test, so those locals must live for as
 * long as the routine can still be resumed.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "base/StaticReset.h"
#include "engine/Debug.h"
#include "engine/Loop.h"
#include "engine/Time.h"

using engine::GameObject;
using engine::Loop;
using engine::Routine;
using engine::Time;

namespace {

struct Probe {
    // Minus one stands for "not resumed yet", a value no frame count takes.
    int resumedAtFrame = -1;
    float resumedAtTime = -1;
    bool inFrame = false;
};

TEST(Routines, WaitsResumeAtFrameBoundaries) {
    struct Case {
        const char* name;
        std::function<Routine(Probe&)> make;
        float timeScale;
        int expectFrame;  // frame count when the routine resumed; 0 = inside the start call
    };
    // Turns a wait into a maker of routines, so each case gets a fresh coroutine. The inner lambda
    // captures nothing and takes the probe and the wait as parameters: parameters are kept in the
    // coroutine's own frame, while captures belong to the lambda object, which is gone by the time
    // the routine resumes.
    auto after = [](auto wait) {
        return [wait](Probe& p) -> Routine {
            return [](Probe& p, auto w) -> Routine {
                co_await w;
                p.resumedAtFrame = Time::frameCount();
                p.resumedAtTime = Time::time();
            }(p, wait);
        };
    };
    bool flag = false;
    // Frames last 0.25 seconds, so one second ends in frame 4 and half a second of real time in
    // frame 2. With the scale at 0 game time stands still and the same half second never ends. A
    // wait of zero seconds still costs one frame.
    const std::vector<Case> cases = {
        {"next frame", after(engine::NextFrame{}), 1, 1},
        {"end of frame", after(engine::WaitForEndOfFrame{}), 1, 1},
        {"zero seconds", after(engine::WaitForSeconds(0)), 1, 1},
        {"one second at 0.25 per frame", after(engine::WaitForSeconds(1)), 1, 4},
        {"game time frozen", after(engine::WaitForSeconds(0.5f)), 0, -1},
        {"real time ignores the scale", after(engine::WaitForSecondsRealtime(0.5f)), 0, 2},
        {"predicate", after(engine::WaitUntil([&] { return flag; })), 1, 3},
        {"while predicate", after(engine::WaitWhile([&] { return !flag; })), 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected frames are counted from zero, so whatever the case before left behind has
        // to go first.
        qx::ResetAllStatics();
        flag = false;
        Time::set_timeScale(c.timeScale);
        auto go = GameObject::Create("g");
        auto r = go->AddComponent<enginetest::Other>();
        Probe probe;
        r->StartRoutine(c.make(probe));
        EXPECT_EQ(probe.resumedAtFrame, -1) << "never inside the call";
        for (int i = 0; i < 6; ++i) {
            // Looked at before the step: the flag turns true between frames 2 and 3, so both
            // predicates let go in frame 3.
            if (Time::frameCount() == 2) flag = true;
            Loop::Step(0.25f);
        }
        EXPECT_EQ(probe.resumedAtFrame, c.expectFrame);
    }
}

// The routine starts in the Update of frame 2, whose end is still to come, so the first wait
// resumes in that same frame. The second wait begins at the end of frame 2 and must not be met by
// it again; it resumes at the end of frame 3.
TEST(Routines, EndOfFrameWaitStartedInUpdateResumesThatFrame) {
    auto go = GameObject::Create("g");
    auto r = go->AddComponent<enginetest::Recorder>();
    std::vector<std::string> seen;
    r->onUpdate = [&](enginetest::Recorder& self) {
        if (Time::frameCount() != 2) return;
        self.StartRoutine([](std::vector<std::string>& seen) -> Routine {
            seen.push_back("sync part " + std::to_string(Time::frameCount()));
            co_await engine::WaitForEndOfFrame();
            seen.push_back("end of frame " + std::to_string(Time::frameCount()));
            co_await engine::WaitForEndOfFrame();
            seen.push_back("end of frame " + std::to_string(Time::frameCount()));
        }(seen));
    };
    Loop::StepFrames(4, 0.1f);
    EXPECT_EQ(seen, (std::vector<std::string>{"sync part 2", "end of frame 2", "end of frame 3"}));
}

// Counts once in the start call and once for each resume. The handler would note an exception
// raised inside the routine; destroying a suspended coroutine runs destructors but no handlers, so
// the log stays empty when the routine is merely dropped.
Routine Counter(int& count, std::string& log) {
    try {
        for (;;) {
            ++count;
            co_await engine::NextFrame();
        }
    } catch (...) {
        log = "caught";
        throw;
    }
}

Routine Inner(std::vector<int>& trace) {
    trace.push_back(1);
    co_await engine::NextFrame();
    trace.push_back(2);
}

// Writes 0, 1 in the start call, 2, 3, 1 in the first frame and 2, 4 in the second, then throws.
// When an Inner ends, Outer goes on in the same frame, and the next Inner runs to its wait without
// a frame in between.
Routine Outer(std::vector<int>& trace) {
    trace.push_back(0);
    co_await Inner(trace);
    trace.push_back(3);
    co_await Inner(trace);
    trace.push_back(4);
    throw qx::InvalidOperationException("routine failed");
}

// Each case stops the routine when the count is 2, one from the start call and one from the first
// frame. A stop that works at once leaves 2, a deferred destroy allows one more step and gives 3,
// and a routine that goes on reaches 2 + 3 = 5.
TEST(Routines, StopWithTheirBehaviour) {
    struct Case {
        const char* name;
        std::function<void(GameObject&, enginetest::Other&, engine::RoutineHandle&)> stop;
        int expectCount;  // after three more frames; 5 when it keeps running
    };
    const std::vector<Case> cases = {
        {"object deactivated", [](GameObject& go, auto&, auto&) { go.SetActive(false); }, 2},
        {"parent deactivated",
         [](GameObject& go, auto&, auto&) {
             // The object's own switch stays on; being inactive through its parent is enough.
             go.transform().parent()->gameObject().SetActive(false);
         },
         2},
        {"behaviour destroyed",
         [](GameObject&, enginetest::Other& b, auto&) {
             engine::DestroyImmediate(engine::Ref<engine::Object>(&b));
         },
         2},
        {"object destroyed (deferred)",
         [](GameObject& go, auto&, auto&) { engine::Destroy(engine::Ref<GameObject>(&go)); }, 3},
        {"handle stopped", [](GameObject&, auto&, engine::RoutineHandle& h) { h.Stop(); }, 2},
        {"behaviour only disabled",
         [](GameObject&, enginetest::Other& b, auto&) { b.set_enabled(false); }, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qx::ResetAllStatics();
        auto parent = GameObject::Create("p");
        auto go = GameObject::Create("g");
        go->transform().SetParent(&parent->transform());
        auto b = go->AddComponent<enginetest::Other>();
        int count = 0;
        std::string log;
        auto handle = b->StartRoutine(Counter(count, log));
        EXPECT_EQ(count, 1) << "runs synchronously to its first wait";
        Loop::Step(0.1f);
        EXPECT_EQ(count, 2);
        c.stop(*go, *b, handle);
        Loop::StepFrames(3, 0.1f);
        EXPECT_EQ(count, c.expectCount)
            << "a deferred destroy lets the routine step of that frame run";
        // Only the case that goes on expects 5, so the count also tells what the handle must
        // answer.
        EXPECT_EQ(handle.IsRunning(), c.expectCount == 5);
        EXPECT_EQ(log, "") << "a stopped routine is dropped, not failed";
    }
}

TEST(Routines, NestedRoutinesAndFailuresEndTheRoutineWithALogLine) {
    auto go = GameObject::Create("g");
    auto b = go->AddComponent<enginetest::Other>();
    std::vector<int> trace;
    auto handle = b->StartRoutine(Outer(trace));
    EXPECT_EQ(trace, (std::vector<int>{0, 1}));
    Loop::Step(0.1f);
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, 1}));
    Loop::Step(0.1f);
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, 1, 2, 4}));
    EXPECT_FALSE(handle.IsRunning());
    // The exception does not come out of Loop::Step. It ends the routine and becomes one log
    // entry, with the type's name before the message.
    auto logged = engine::Debug::Messages(engine::LogType::Exception);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "InvalidOperationException: routine failed");
}

TEST(Routines, RefusedOnInactiveObjectAndStoppingItselfIsSafe) {
    auto go = GameObject::Create("g");
    auto b = go->AddComponent<enginetest::Other>();
    go->SetActive(false);
    int count = 0;
    std::string log;
    // Refused before its first line runs: the count stays 0, one error is logged, and the returned
    // handle is not running.
    EXPECT_FALSE(b->StartRoutine(Counter(count, log)).IsRunning());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Error).size(), 1u);
    go->SetActive(true);
    bool after = false;
    auto self = [](GameObject& go, bool& after) -> Routine {
        co_await engine::NextFrame();
        // The object goes away in the middle of the routine's own step. The code below still runs
        // up to the next wait, and the routine is not resumed from there.
        engine::DestroyImmediate(engine::Ref<GameObject>(&go));  // stops this very routine
        after = true;
        co_await engine::NextFrame();
        after = false;  // never reached
    };
    b->StartRoutine(self(*go, after));
    Loop::StepFrames(3, 0.1f);
    EXPECT_TRUE(after);
    // The reference still exists but tests false once its object is destroyed.
    EXPECT_FALSE(go);
}

// No behaviour can end this routine, so the handle has to, before the locals it refers to go out
// of scope. One count at the start and one in each of two frames make 3.
TEST(Routines, UnownedRoutineRunsUntilStopped) {
    int count = 0;
    std::string log;
    auto handle = engine::StartRoutine(Counter(count, log));
    Loop::StepFrames(2, 0.1f);
    EXPECT_EQ(count, 3);
    handle.Stop();
    Loop::StepFrames(2, 0.1f);
    EXPECT_EQ(count, 3);
}

}  // namespace
