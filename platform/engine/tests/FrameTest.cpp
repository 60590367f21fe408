/*
 * Pins down the order of work inside a frame, how the clocks advance, and what handles say once
 * their object is gone. Behaviours, frame hooks and a routine write to one shared call log, and a
 * single list comparison then proves how they interleave. Taking the calls also empties the log,
 * so tests take them once before the step they measure to drop what the setup wrote. Most steps
 * have a fixed length given by the test; one test runs against the real clock.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "base/Callback.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Loop.h"
#include "engine/Time.h"

using engine::FramePoint;
using engine::GameObject;
using engine::Loop;
using engine::Ref;
using engine::Time;
using enginetest::Calls;
using enginetest::Recorder;
using enginetest::TakeCalls;
using List = std::vector<std::string>;

namespace {

// Writes to the same log as Recorder, which is what lets hooks and routine lines be compared in
// order with the behaviour calls.
void Note(std::string s) { Calls().push_back(std::move(s)); }

// Runs up to its first co_await inside StartRoutine, so that first line is logged during setup.
// The two waits then end in the same frame: the first after the update hooks, the second after the
// destroy point.
engine::Routine Waits() {
    Note("routine begins");
    co_await engine::NextFrame();
    Note("after next frame");
    co_await engine::WaitForEndOfFrame();
    Note("after end of frame");
}

TEST(Frame, OneFrameRunsInTheDocumentedOrder) {
    // With a fixed step of 0.05, a frame of 0.1 s holds two fixed steps, hence the paired entries
    // in both lists below.
    Time::set_fixedDeltaTime(0.05f);
    auto go = GameObject::Create("g");
    auto r = go->AddComponent<Recorder>();
    r->recordFixed = true;
    auto doomed = GameObject::Create("doomed");
    doomed->AddComponent<Recorder>();
    for (auto point : {FramePoint::FixedStep, FramePoint::Update, FramePoint::LateUpdate,
                       FramePoint::EndOfFrame}) {
        // Indexed by the enum's value, so the names must stay in the numeric order of the frame
        // points, starting at 0. Being static, the array needs no capture and outlives the loop
        // that adds the hooks.
        static const char* names[] = {"fixed hook", "update hook", "late hook", "end hook"};
        Loop::AddHook(point, [point] { Note(names[static_cast<int>(point)]); });
    }
    r->StartRoutine(Waits());
    engine::Destroy(doomed);
    // Drops the Awake and OnEnable calls and the routine's first line, leaving the frame alone in
    // the log.
    TakeCalls();
    Loop::Step(0.1f);
    EXPECT_EQ(TakeCalls(), (List{"fixed hook", "fixed hook", "g.Start", "doomed.Start", "g.Update",
                                 "doomed.Update", "update hook", "after next frame", "g.LateUpdate",
                                 "doomed.LateUpdate", "late hook", "doomed.OnDisable",
                                 "doomed.OnDestroy", "after end of frame", "end hook"}))
        << "fixed steps wait for Start; doomed dies at the destroy point";
    Loop::Step(0.1f);
    EXPECT_EQ(TakeCalls(),
              (List{"g.FixedUpdate", "fixed hook", "g.FixedUpdate", "fixed hook", "g.Update",
                    "update hook", "g.LateUpdate", "late hook", "end hook"}));
}

TEST(Frame, TimeAdvancesScaledAndUnscaled) {
    // Game time adds 0.5 at full scale, then 1.0 * 0.5, which makes 1.0. The unscaled clocks add
    // 0.5 + 1.0 = 1.5 and ignore the scale.
    Loop::Step(0.5f);
    Time::set_timeScale(0.5f);
    Loop::Step(1.0f);
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.5f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.5f);
    Time::set_timeScale(0);
    Loop::Step(1.0f);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f);
    EXPECT_THROW(Time::set_timeScale(-1), qx::ArgumentOutOfRangeException);
    Time::set_targetFrameRate(60);
    EXPECT_EQ(Time::targetFrameRate(), 60);

    // A long frame runs at most a third of a second of fixed steps.
    Time::set_timeScale(1);
    int steps = 0;
    Loop::AddHook(FramePoint::FixedStep, [&] { ++steps; });
    Loop::Step(5.0f);
    // The bounds fit a fixed step of 0.02 s: a third of a second holds 16.7 of them. Uncapped, 5 s
    // would run 250.
    EXPECT_GE(steps, 16);
    EXPECT_LE(steps, 17);  // plus what the earlier frames left over
    // The clock stood at 1.0 before this frame, since the step at scale 0 added nothing, and the
    // full 5 s are added.
    EXPECT_FLOAT_EQ(Time::time(), 6.0f) << "game time itself is not capped";
}

TEST(Frame, HooksAddedOrRemovedDuringAPassTakeEffectNextPass) {
    List seen;
    // Declared ahead of the first hook, whose lambda reads it by reference; the id is filled in
    // before any pass runs.
    uint64_t second = 0;
    uint64_t first = Loop::AddHook(FramePoint::Update, [&] {
        seen.push_back("first");
        Loop::RemoveHook(second);
        Loop::AddHook(FramePoint::Update, [&] { seen.push_back("late"); });
    });
    second = Loop::AddHook(FramePoint::Update, [&] { seen.push_back("second"); });
    Loop::Step(0.1f);
    Loop::RemoveHook(first);
    Loop::Step(0.1f);
    // The removed hook is skipped in the very pass that removes it, while the added one waits for
    // the next pass. In the second pass "first" is gone too, so one "late" follows.
    EXPECT_EQ(seen, (List{"first", "late"}));
}

TEST(Frame, RealClockLoopPacesFramesAndStopsOnQuit) {
    Time::set_targetFrameRate(100);
    Loop::RunFrames(3);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_GT(Time::unscaledTime(), 0.0f);
    Loop::AddHook(FramePoint::Update, [] {
        // Three frames have run, so this asks to quit in the second frame of RunFor. The count
        // stays at 5 because no further frame starts after the quit, long before the 5 seconds are
        // over.
        if (Time::frameCount() == 5) engine::Application::Quit();
    });
    Loop::RunFor(5.0);
    EXPECT_EQ(Time::frameCount(), 5);
    EXPECT_TRUE(engine::Application::hasQuit());
}

// Classes with work at only some of the frame steps, to see that the loop stops visiting a
// behaviour only where its class has nothing to do, and keeps creation order while many die.
class UpdateOnly : public engine::Behaviour {
  protected:
    void Update() override { Note(name() + ".Update"); }
};
class LateOnly : public engine::Behaviour {
  protected:
    void LateUpdate() override { Note(name() + ".LateUpdate"); }
};
// Has its work through the base class alone, so a check for overrides made in the class itself
// would miss it.
class InheritsUpdate : public UpdateOnly {};
class Idle : public engine::Behaviour {};

TEST(Frame, StepsReachEveryClassWithWorkInCreationOrderWhileOthersComeAndGo) {
    std::vector<Ref<GameObject>> objects;
    // The kind picks one of four classes by its remainder, so consecutive numbers mix all of them
    // along the creation order.
    auto make = [&](const std::string& name, int kind) {
        auto go = GameObject::Create(name);
        switch (kind % 4) {
            case 0:
                go->AddComponent<UpdateOnly>();
                break;
            case 1:
                go->AddComponent<LateOnly>();
                break;
            case 2:
                go->AddComponent<InheritsUpdate>();
                break;
            default:
                go->AddComponent<Idle>();
                break;
        }
        objects.push_back(go);
    };
    for (int i = 0; i < 24; ++i) make("o" + std::to_string(i), i);
    // Rebuilt from the live objects for each frame: the Update lines of all objects, then the
    // LateUpdate lines, both in creation order. Destroyed handles test false and are skipped, as
    // are objects switched off. The lookup for UpdateOnly has to find InheritsUpdate as well.
    auto expected = [&] {
        List update, late;
        for (auto& go : objects) {
            if (!go || !go->activeSelf()) continue;
            if (go->GetComponent<UpdateOnly>()) update.push_back(go->name() + ".Update");
            if (go->GetComponent<LateOnly>()) late.push_back(go->name() + ".LateUpdate");
        }
        update.insert(update.end(), late.begin(), late.end());
        return update;
    };
    for (int frame = 0; frame < 6; ++frame) {
        TakeCalls();
        Loop::Step(0.02f);
        EXPECT_EQ(TakeCalls(), expected()) << "frame " << frame;
        // Half of what is left dies, so the lists are rewritten; new ones join at the end, and
        // one is switched off and on again.
        if (frame == 1)
            for (size_t i = 0; i < objects.size(); i += 2) engine::DestroyImmediate(objects[i]);
        // The even numbers that died were the two updating kinds, so the frame just checked had
        // LateUpdate calls only. The new batch brings updating objects back. Object 1 is a
        // LateOnly, missing from frame 3 and back in frame 4 at its old place ahead of the others.
        if (frame == 2) {
            for (int i = 0; i < 8; ++i) make("n" + std::to_string(i), i);
            objects[1]->SetActive(false);
        }
        if (frame == 3) objects[1]->SetActive(true);
    }
}

TEST(Refs, LivenessAcrossDeferredAndImmediateDestruction) {
    auto go = GameObject::Create("g");
    auto r = go->AddComponent<Recorder>();
    // Handles of different static types to one object compare equal, and a cast to an unrelated
    // type gives null instead of throwing.
    Ref<engine::Object> asObject = r;
    Ref<engine::Behaviour> asBase = r;
    auto copy = r;
    EXPECT_TRUE(asObject == r);
    EXPECT_TRUE(asBase == copy);
    EXPECT_EQ(r.As<enginetest::Other>(), nullptr);
    int calls = 0;
    // Tied to the component's token, the callback can be asked for its owner's life. InvokeGuarded
    // returns whether the call was made, and once the owner is gone it returns false and leaves
    // the counter at 1.
    qx::Callback<void()> cb(r.Token(), [&] { ++calls; });
    EXPECT_TRUE(qx::InvokeGuarded(cb));

    engine::Destroy(go);
    EXPECT_TRUE(go) << "deferred: still alive until the destroy point";
    Loop::Step(0.1f);
    for (bool alive : {static_cast<bool>(go), static_cast<bool>(r), static_cast<bool>(asObject),
                       static_cast<bool>(asBase)})
        EXPECT_FALSE(alive);
    EXPECT_FALSE(cb.IsAlive());
    EXPECT_FALSE(qx::InvokeGuarded(cb));
    EXPECT_EQ(calls, 1);
    // Two different errors: a handle whose object was destroyed throws MissingObjectError, while a
    // handle that was never set throws NullReferenceException. Both still compare equal, as the
    // next check shows.
    EXPECT_THROW(r->enabled(), engine::MissingObjectError);
    EXPECT_THROW(Ref<Recorder>()->enabled(), qx::NullReferenceException);
    EXPECT_TRUE(r == Ref<Recorder>()) << "destroyed counts as absent";

    auto other = GameObject::Create("o");
    auto t = Ref<engine::Transform>(&other->transform());
    engine::DestroyImmediate(other);
    EXPECT_FALSE(t);
    EXPECT_TRUE(t.IsDestroyed());

    // A guarded call keeps its owner's token from expiring while it runs; handles to an owner
    // the call destroys still test false at once.
    auto owner = GameObject::Create("owner");
    bool seenAlive = true;
    qx::Callback<void()> closeSelf(owner.Token(), [&] {
        engine::DestroyImmediate(owner);
        seenAlive = static_cast<bool>(owner);
        EXPECT_THROW(owner->name(), engine::MissingObjectError);
    });
    EXPECT_TRUE(qx::InvokeGuarded(closeSelf));
    EXPECT_FALSE(seenAlive);
}

TEST(Refs, InterfaceHandlesFollowTheirObject) {
    // A plain interface with no engine base, so the handle's knowledge of whether the object lives
    // must come from the component behind it.
    struct Unit {
        virtual ~Unit() = default;
        virtual int Value() const = 0;
    };
    struct PooledThing : engine::Behaviour, Unit {
        int Value() const override { return 7; }
    };
    auto go = GameObject::Create("g");
    go->AddComponent<PooledThing>();
    Ref<Unit> unit = go->GetComponent<Unit>();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Value(), 7);
    engine::DestroyImmediate(go);
    EXPECT_FALSE(unit);
}

}  // namespace
