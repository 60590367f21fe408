/*
 * Checks calls scheduled by name on a behaviour: when they run, how they are cancelled, and what
 * ends them. The helper behaviour registers its callable names in Awake and logs each call with
 * the game time, so a test schedules, runs frames of 0.1 s and compares the log. A due call runs
 * after the behaviour's Update in the same frame. What such a call schedules itself waits for the
 * following frame, which keeps a chain of zero delays from looping within one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Time.h"

using engine::GameObject;
using engine::Loop;
using engine::Time;
using List = std::vector<std::string>;

namespace {

// Records "<name>@<game time>" for each call by name; a few calls change the schedule.
class Caller : public engine::Behaviour {
  public:
    List calls;
    std::string order;  // "U" for Update, "A"/"B" for the calls, to see where they run
    // Good for one Update: the flag is cleared as it is read, so later frames do not schedule
    // again.
    bool scheduleInUpdate = false;

  protected:
    // Awake runs inside AddComponent, so the names are known by the time MakeCaller returns and a
    // test may call Invoke at once.
    void Awake() override {
        for (const char* name : {"A", "B"})
            RegisterInvokable(name, [this, name] {
                calls.push_back(std::string(name) + "@" + Now());
                order += name;
            });
        RegisterInvokable("StopMe", [this] {
            calls.push_back("StopMe@" + Now());
            // Cancels the repeat from within its own call, so the scheduler must cope with an
            // entry that disappears while it runs.
            CancelInvoke("StopMe");
        });
        RegisterInvokable("Again", [this] {
            calls.push_back("Again@" + Now());
            Invoke("A", 0);
        });
        RegisterInvokable("Throws", [] { throw std::runtime_error("boom"); });
    }
    void Update() override {
        order += "U";
        if (std::exchange(scheduleInUpdate, false)) Invoke("A", 0);
    }

  private:
    static std::string Now() {
        char text[16];
        // One decimal matches the frame length of 0.1 s and hides the small errors of summed
        // floats.
        std::snprintf(text, sizeof text, "%.1f", Time::timeAsDouble());
        return text;
    }
};

engine::Ref<Caller> MakeCaller() { return GameObject::Create("caller")->AddComponent<Caller>(); }

void Frames(int n) { Loop::StepFrames(n, 0.1f); }

TEST(Invoke, DelayedAndRepeatingCallsRunOnGameTime) {
    struct Case {
        const char* what;
        float delay, rate;  // rate 0: Invoke
        int frames;
        List want;
    };
    // Calls run in the first frame whose time has reached them: a delay of 0.25 is met at 0.3. At
    // a rate of 0.01 about ten repeats fall due in each frame, but one is made.
    const Case cases[] = {
        {"once after its delay", 0.25f, 0, 6, {"A@0.3"}},
        {"a delay of 0 runs in the next frame", 0, 0, 3, {"A@0.1"}},
        {"a negative delay counts as 0", -5, 0, 2, {"A@0.1"}},
        {"repeats at its rate after the delay", 0.2f, 0.2f, 6, {"A@0.2", "A@0.4", "A@0.6"}},
        {"a rate below the frame time runs once a frame, never in a burst",
         0,
         0.01f,
         3,
         {"A@0.1", "A@0.2", "A@0.3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto caller = MakeCaller();
        if (c.rate > 0)
            caller->InvokeRepeating("A", c.delay, c.rate);
        else
            caller->Invoke("A", c.delay);
        // Game time runs on from case to case, so the wanted times are relative to this point. It
        // is read before the first frame of the case.
        const double start = Time::timeAsDouble();
        Frames(c.frames);
        // Times relative to the start of the case.
        List got;
        for (const auto& call : caller->calls) {
            // Skips the two characters "A@" to reach the number; the name is a single letter in
            // all these cases.
            const double at = std::stod(call.substr(2)) - start;
            char text[16];
            std::snprintf(text, sizeof text, "A@%.1f", at);
            got.push_back(text);
        }
        EXPECT_EQ(got, c.want);
        engine::DestroyImmediate(&caller->gameObject());
    }
}

TEST(Invoke, RunsAfterTheBehavioursUpdateInTheUpdateStep) {
    auto caller = MakeCaller();
    // Gets the first frame out of the way, so after the clear the log holds just the frame under
    // test.
    Frames(1);
    caller->order.clear();
    caller->Invoke("B", 0);
    Frames(1);
    EXPECT_EQ(caller->order, "UB");
    // Scheduled in Update with no delay: the same frame's pass.
    caller->order.clear();
    caller->scheduleInUpdate = true;
    Frames(1);
    EXPECT_EQ(caller->order, "UA");
}

TEST(Invoke, ATimeScaleOfZeroHoldsThem) {
    auto caller = MakeCaller();
    caller->Invoke("A", 0.15f);
    caller->InvokeRepeating("B", 0.1f, 0.1f);
    // The ten frames add no game time, so both calls stay pending. Afterwards the first frame
    // reaches 0.1 and runs B; the second reaches 0.2, where A was due at 0.15 and B's repeat at
    // 0.2.
    Time::set_timeScale(0);
    Frames(10);
    EXPECT_TRUE(caller->calls.empty());
    EXPECT_TRUE(caller->IsInvoking("A"));
    Time::set_timeScale(1);
    Frames(2);
    EXPECT_EQ(caller->calls, (List{"B@0.1", "A@0.2", "B@0.2"}))
        << "due together in one frame: the earliest due first";
}

TEST(Invoke, CancelAndAskByName) {
    auto caller = MakeCaller();
    caller->Invoke("A", 0.5f);
    caller->InvokeRepeating("B", 0.1f, 0.1f);
    caller->InvokeRepeating("StopMe", 0.1f, 0.1f);
    EXPECT_TRUE(caller->IsInvoking());
    EXPECT_TRUE(caller->IsInvoking("A"));
    EXPECT_FALSE(caller->IsInvoking("Again"));
    Frames(2);
    EXPECT_EQ(caller->calls, (List{"B@0.1", "StopMe@0.1", "B@0.2"}))
        << "a repeating call may cancel itself";
    EXPECT_FALSE(caller->IsInvoking("StopMe"));
    caller->CancelInvoke("B");
    EXPECT_FALSE(caller->IsInvoking("B"));
    EXPECT_TRUE(caller->IsInvoking("A"));
    caller->CancelInvoke();
    EXPECT_FALSE(caller->IsInvoking());
    Frames(10);
    // The one-shot A was due at 0.5 s, well within these ten frames, so an unchanged count of 3
    // proves that it was cancelled with the rest.
    EXPECT_EQ(caller->calls.size(), 3u);
}

TEST(Invoke, AOneShotCallIsNoLongerPendingWhileItRuns) {
    auto caller = MakeCaller();
    caller->Invoke("Again", 0);
    Frames(1);
    EXPECT_EQ(caller->calls, (List{"Again@0.1"})) << "what a call schedules waits for a frame";
    EXPECT_TRUE(caller->IsInvoking("A"));
    EXPECT_FALSE(caller->IsInvoking("Again"));
    Frames(1);
    EXPECT_EQ(caller->calls, (List{"Again@0.1", "A@0.2"}));
}

TEST(Invoke, KeepsRunningWhileDisabledOrInactiveAndEndsWithDestruction) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*change)(Caller&);
        bool runs;
    };
    const Case cases[] = {
        {"behaviour disabled", [](Caller& c) { c.set_enabled(false); }, true},
        {"object inactive", [](Caller& c) { c.gameObject().SetActive(false); }, true},
        {"behaviour destroyed", [](Caller& c) { engine::DestroyImmediate(&c); }, false},
        {"object destroyed at the destroy point",
         [](Caller& c) { engine::Destroy(&c.gameObject()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto caller = MakeCaller();
        int runs = 0;
        caller->InvokeRepeating("A", 0.2f, 0.1f);
        c.change(*caller);
        Frames(4);
        // The log goes with the behaviour, so it is read through a handle that is still alive;
        // otherwise runs stays 0. The first call is due at 0.2, and the deferred destruction takes
        // place at the end of the frame at 0.1, before anything could run.
        if (caller) runs = static_cast<int>(caller->calls.size());
        EXPECT_EQ(runs > 0, c.runs);
        if (caller) engine::DestroyImmediate(&caller->gameObject());
    }
}

TEST(Invoke, UnknownNamesAndBadRatesAreErrorsThatScheduleNothing) {
    auto caller = MakeCaller();
    engine::Debug::ClearEntries();
    // The three uses of the same unknown name log one error together, and the rates 0 and -1 log
    // one each, which makes the 3 expected below.
    caller->Invoke("Nope", 0);
    caller->Invoke("Nope", 0.5f);
    caller->InvokeRepeating("Nope", 0, 1);
    caller->InvokeRepeating("A", 0, 0);
    caller->InvokeRepeating("A", 0, -1);
    EXPECT_FALSE(caller->IsInvoking());
    const auto errors = engine::Debug::Messages(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 3u) << "one for the unknown name, one per bad rate";
    EXPECT_NE(errors[0].find("Nope"), std::string::npos);
    Frames(2);
    EXPECT_TRUE(caller->calls.empty());
}

TEST(Invoke, ACallThatThrowsIsLoggedAndTheOthersRun) {
    auto caller = MakeCaller();
    engine::Debug::ClearEntries();
    caller->InvokeRepeating("Throws", 0, 0.1f);
    caller->Invoke("A", 0);
    Frames(2);
    EXPECT_EQ(caller->calls, (List{"A@0.1"}));
    // Thrown at 0.1 and again at 0.2: a throw does not take the repeat off the schedule, nor does
    // it keep A from running in the same frame.
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Exception).size(), 2u);
    EXPECT_TRUE(caller->IsInvoking("Throws"));
}

}  // namespace
