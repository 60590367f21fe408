/*
 * Pins the calls a behaviour receives from waking to destruction, and their order across a tree of
 * objects. Recorder components write "object.Call" lines to a shared log, and their optional
 * callbacks let a test act from inside Awake, Update or OnDestroy, where the order matters most.
 * Tests take the log once after the setup to empty it, then act and compare the next take. The
 * later tests cover throwing hooks and the ways an application quits, which also destroys the
 * remaining objects.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Loop.h"
#include "engine/QuitRequest.h"
#include "engine/Time.h"

using engine::GameObject;
using engine::Ref;
using enginetest::Recorder;
using enginetest::TakeCalls;
using Calls = std::vector<std::string>;

namespace {

// The object's own flag is set before it gets a parent or any component, so building a tree of
// inactive objects raises no calls.
Ref<GameObject> Make(const std::string& name, Ref<GameObject> parent = nullptr,
                     bool active = true) {
    auto go = GameObject::Create(name);
    go->SetActive(active);
    if (parent) go->transform().SetParent(&parent->transform());
    return go;
}

TEST(LifeCycle, AwakeAndEnableFollowActivation) {
    struct Case {
        const char* name;
        bool parentActive, childActive;
        Calls onAdd;       // inside AddComponent on the child
        Calls onActivate;  // after both flags are set true
    };
    const std::vector<Case> cases = {
        {"active", true, true, {"c.Awake", "c.OnEnable"}, {}},
        {"self inactive", true, false, {}, {"c.Awake", "c.OnEnable"}},
        {"parent inactive", false, true, {}, {"c.Awake", "c.OnEnable"}},
        {"both inactive", false, false, {}, {"c.Awake", "c.OnEnable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = Make("p", nullptr, c.parentActive);
        auto child = Make("c", parent, c.childActive);
        TakeCalls();
        child->AddComponent<Recorder>();
        EXPECT_EQ(TakeCalls(), c.onAdd);
        // Child first, then parent: one of the two calls completes the chain of active flags and
        // wakes the component, and the other raises nothing. With the parent inactive it is the
        // second call, with just the child inactive the first.
        child->SetActive(true);
        parent->SetActive(true);
        EXPECT_EQ(TakeCalls(), c.onActivate);
        // Takes the child along. The take after it drops the calls of the teardown so they don't
        // leak into the next case.
        engine::DestroyImmediate(parent);
        TakeCalls();
    }
}

TEST(LifeCycle, ParentFirstOnActivationAndReparenting) {
    auto root = Make("root", nullptr, false);
    auto a = Make("a", root);
    auto b = Make("b", a);
    root->AddComponent<Recorder>();
    a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    EXPECT_TRUE(TakeCalls().empty());
    // One switch wakes three levels. An object gets Awake and OnEnable together before its child
    // gets either, so a child may rely on its parent being ready.
    root->SetActive(true);
    EXPECT_EQ(TakeCalls(), (Calls{"root.Awake", "root.OnEnable", "a.Awake", "a.OnEnable", "b.Awake",
                                  "b.OnEnable"}));
    auto hidden = Make("hidden", nullptr, false);
    // Moving under an inactive parent disables the subtree but leaves the objects' own flags
    // alone, which is why b is still activeSelf. Moving back enables it again with no second
    // Awake.
    a->transform().SetParent(&hidden->transform());
    EXPECT_EQ(TakeCalls(), (Calls{"a.OnDisable", "b.OnDisable"}));
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_TRUE(b->activeSelf());
    a->transform().SetParent(&root->transform());
    EXPECT_EQ(TakeCalls(), (Calls{"a.OnEnable", "b.OnEnable"}));
    // Activation that changes nothing raises nothing.
    a->SetActive(true);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST(LifeCycle, DisabledBehaviourWakesButStartsOnlyWhenEnabled) {
    auto go = Make("g", nullptr, false);
    auto r = go->AddComponent<Recorder>();
    r->set_enabled(false);
    go->SetActive(true);
    // Awake depends on the object being active, OnEnable and Start on the behaviour being enabled
    // as well. So this step adds nothing to the log beyond the Awake from the activation.
    engine::Loop::Step(0.1f);
    EXPECT_EQ(TakeCalls(), (Calls{"g.Awake"}));
    r->set_enabled(true);
    engine::Loop::Step(0.1f);
    EXPECT_EQ(TakeCalls(), (Calls{"g.OnEnable", "g.Start", "g.Update", "g.LateUpdate"}));
    engine::Loop::Step(0.1f);
    EXPECT_EQ(TakeCalls(), (Calls{"g.Update", "g.LateUpdate"}));
}

TEST(LifeCycle, AddComponentDuringAwakeWakesTheNewOneInside) {
    auto go = Make("g");
    // Built by hand because the callback must be in place before AddComponent, which runs Awake at
    // once.
    auto r = std::make_unique<Recorder>();
    r->onAwake = [](Recorder& self) {
        auto other = GameObject::Create("n");
        other->AddComponent<Recorder>();
        self.gameObject().AddComponent<enginetest::Other>();
        enginetest::Calls().push_back("after add");
    };
    go->AddComponent(std::move(r));
    // The new object n is woken and enabled inside the outer Awake, so its lines come before
    // "after add". The outer component's own OnEnable follows once its Awake has returned.
    EXPECT_EQ(TakeCalls(), (Calls{"g.Awake", "n.Awake", "n.OnEnable", "after add", "g.OnEnable"}));
    EXPECT_TRUE(go->GetComponent<enginetest::Other>()->IsAwake());
}

TEST(LifeCycle, DeferredDestroyDuringUpdate) {
    auto a = Make("a");
    auto b = Make("b");
    auto child = Make("child", a);
    auto ra = a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    auto sleeper = Make("sleeper", child, false);
    sleeper->AddComponent<Recorder>();  // never wakes: no OnDestroy
    // Uses up the Start calls, so the next step shows a plain frame.
    engine::Loop::Step(0.1f);
    TakeCalls();
    Ref<GameObject> childRef = child;
    // Destroy marks the object and returns, so a handle to the component still tests true right
    // after it.
    ra->onUpdate = [](Recorder& self) {
        engine::Destroy(Ref<GameObject>(&self.gameObject()));
        enginetest::Calls().push_back(Ref<Recorder>(&self) ? "still there" : "gone");
    };
    engine::Loop::Step(0.1f);
    // The doomed a and its child finish the frame, LateUpdate included. At the destroy point the
    // whole tree is disabled first and then told OnDestroy, parent before child.
    EXPECT_EQ(TakeCalls(), (Calls{"a.Update", "still there", "b.Update", "child.Update",
                                  "a.LateUpdate", "b.LateUpdate", "child.LateUpdate", "a.OnDisable",
                                  "child.OnDisable", "a.OnDestroy", "child.OnDestroy"}));
    EXPECT_FALSE(a);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(sleeper);
    EXPECT_TRUE(a.IsDestroyed());
    // A handle to a destroyed object compares equal to nullptr, yet using it throws an error of
    // its own kind.
    EXPECT_THROW(a->name(), engine::MissingObjectError);
    EXPECT_EQ(a, nullptr);
    engine::Loop::Step(0.1f);
    EXPECT_EQ(TakeCalls(), (Calls{"b.Update", "b.LateUpdate"}));
}

TEST(LifeCycle, ImmediateDestroyAndComponentDestroy) {
    auto go = Make("g");
    auto r = go->AddComponent<Recorder>();
    auto other = go->AddComponent<enginetest::Other>();
    engine::Ref<engine::Transform> t(&go->transform());
    engine::DestroyImmediate(other);
    EXPECT_FALSE(other);
    EXPECT_TRUE(go);
    EXPECT_FALSE(go->GetComponent<enginetest::Other>());
    engine::DestroyImmediate(engine::Ref<engine::Object>(t.Get()));  // refused, logged
    EXPECT_TRUE(t);
    // The transform belongs to its object and goes with it; asking for it alone costs one logged
    // error and changes nothing.
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Error).size(), 1u);
    TakeCalls();
    engine::DestroyImmediate(go);
    EXPECT_EQ(TakeCalls(), (Calls{"g.OnDisable", "g.OnDestroy"}));
    EXPECT_FALSE(r);
    EXPECT_FALSE(t);
    engine::DestroyImmediate(go);  // twice: nothing
    engine::Destroy(go);
    engine::Loop::Step(0.1f);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST(LifeCycle, NothingGoesIntoADyingTree) {
    auto root = Make("root");
    auto child = Make("child", root);
    auto safe = Make("safe");
    auto r = root->AddComponent<Recorder>();
    // Runs while the tree is being destroyed. Nothing may be moved in under the dying child, and
    // the object whose OnDestroy is running may not be moved out.
    r->onDestroy = [&](Recorder&) {
        EXPECT_THROW(safe->transform().SetParent(&child->transform()),
                     qx::InvalidOperationException);
        EXPECT_THROW(root->transform().SetParent(&safe->transform()), qx::InvalidOperationException)
            << "the object being told OnDestroy stays in its tree";
    };
    engine::DestroyImmediate(root);
    EXPECT_FALSE(child);
    EXPECT_TRUE(safe);
    // A refused SetParent must leave both sides as they were, so the surviving object has gained
    // no child.
    EXPECT_EQ(safe->transform().childCount(), 0);
}

TEST(LifeCycle, WhatAnOnDestroyTakesOutOfTheDyingTreeLivesOn) {
    // A pool takes its unit back when the unit's owner goes.
    auto owner = Make("owner");
    auto unit = Make("unit", owner);
    auto part = Make("part", unit);
    auto holder = Make("holder");
    auto parked = Make("parked", holder);
    unit->AddComponent<Recorder>();
    part->AddComponent<Recorder>();
    owner->AddComponent<Recorder>()->onDestroy = [&](Recorder&) {
        // Allowed because unit has not been told OnDestroy yet; the object whose call is running
        // could not leave in the same way.
        unit->transform().SetParent(&parked->transform());
    };
    TakeCalls();
    engine::DestroyImmediate(owner);
    // The whole tree is disabled before owner hears OnDestroy. Moving unit under the active holder
    // enables it and its part again at once, and neither gets an OnDestroy.
    EXPECT_EQ(TakeCalls(), (Calls{"owner.OnDisable", "unit.OnDisable", "part.OnDisable",
                                  "owner.OnDestroy", "unit.OnEnable", "part.OnEnable"}));
    ASSERT_TRUE(unit);
    ASSERT_TRUE(part);
    EXPECT_EQ(unit->transform().parent(), &parked->transform());
    EXPECT_TRUE(unit->activeInHierarchy());
    // No frame had run before, so the rescued components still have their Start to come, and they
    // get it like any others.
    engine::Loop::Step(0.1f);
    EXPECT_EQ(TakeCalls(), (Calls{"unit.Start", "part.Start", "unit.Update", "part.Update",
                                  "unit.LateUpdate", "part.LateUpdate"}));
    // Destroyed later, it goes as any object does.
    engine::DestroyImmediate(holder);
    EXPECT_FALSE(unit);
    EXPECT_FALSE(part);
}

TEST(LifeCycle, ExceptionsInHooksAreLoggedAndTheFrameGoesOn) {
    auto a = Make("a");
    auto b = Make("b");
    auto ra = a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    ra->onUpdate = [](Recorder&) { throw qx::InvalidOperationException("boom"); };
    engine::Loop::Step(0.1f);
    // The recorder logs its line before the callback throws, so "a.Update" is present. The error
    // ends that one call: b still updates, and a itself still gets its LateUpdate.
    EXPECT_EQ(TakeCalls(),
              (Calls{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                     "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    auto errors = engine::Debug::Messages(engine::LogType::Exception);
    ASSERT_EQ(errors.size(), 1u);
    // The entry is the type name, a colon and the exception's message.
    EXPECT_EQ(errors[0], "InvalidOperationException: boom");

    // A console listener that fails on the logged error reaches neither the hook's guard nor
    // the frame: the frame ends and the next one runs.
    engine::Debug::ClearEntries();
    engine::Debug::AddListener([](const engine::LogEntry& e) {
        if (e.type == engine::LogType::Exception) throw std::runtime_error("listener");
    });
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_NO_THROW(engine::Loop::Step(0.1f));
        EXPECT_EQ(TakeCalls(), (Calls{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    }
    errors = engine::Debug::Messages(engine::LogType::Exception);
    // Each of the two frames logs the hook's error and then the listener's failure, so four
    // entries in all. The failure entry must not set off a further one, or the count would grow.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[1], "A console listener failed: std::exception: listener");
}

TEST(LifeCycle, QuitAndPauseReachAwakeBehavioursOfActiveObjects) {
    auto a = Make("a");
    auto hidden = Make("hidden", nullptr, false);
    a->AddComponent<Recorder>();
    hidden->AddComponent<Recorder>();
    TakeCalls();
    engine::Application::SetPaused(true);
    // Asking again for a state already held raises no second Pause. The hidden object has not
    // woken and hears nothing.
    engine::Application::SetPaused(true);
    EXPECT_EQ(TakeCalls(), (Calls{"a.Pause"}));
    engine::Loop::Step(0.1f);
    TakeCalls();
    a->GetComponent<Recorder>()->onUpdate = [](Recorder&) { engine::Application::Quit(); };
    engine::Loop::Step(0.1f);
    // A quit asked for during Update lets the frame finish its LateUpdate, and then the objects
    // are told, disabled and destroyed. The hidden object is destroyed as well, without a single
    // call.
    EXPECT_EQ(TakeCalls(), (Calls{"a.Update", "a.LateUpdate", "a.OnApplicationQuit", "a.OnDisable",
                                  "a.OnDestroy"}));
    EXPECT_TRUE(engine::Application::hasQuit());
    EXPECT_FALSE(a);
    EXPECT_FALSE(hidden);
}

TEST(LifeCycle, QuitAskedWhileATreeDiesSkipsTheDyingObjects) {
    // Outside a frame the quit is carried out at once, here inside the destruction of `dying`.
    auto dying = Make("dying");
    auto child = Make("child", dying);
    auto live = Make("live");
    dying->AddComponent<Recorder>()->onDestroy = [](Recorder&) { engine::Application::Quit(); };
    child->AddComponent<Recorder>();
    live->AddComponent<Recorder>();
    TakeCalls();
    engine::DestroyImmediate(dying);
    // The quit runs nested inside dying's OnDestroy: live is told, disabled and destroyed there,
    // and only then does the outer destruction go on to child. Neither dying nor child hears
    // OnApplicationQuit, as their tree was already on its way out.
    EXPECT_EQ(TakeCalls(), (Calls{"dying.OnDisable", "child.OnDisable", "dying.OnDestroy",
                                  "live.OnApplicationQuit", "live.OnDisable", "live.OnDestroy",
                                  "child.OnDestroy"}));
    EXPECT_TRUE(engine::Application::hasQuit());
}

// Kept outside the test because the handler is registered as a plain function pointer and cannot
// capture a local.
bool refuseQuit = true;
// Returning true allows the quit, false refuses it.
bool QuitHandler() { return !refuseQuit; }

TEST(LifeCycle, AQuitHandlerThatRefusesKeepsTheApplicationRunning) {
    auto a = Make("a");
    a->AddComponent<Recorder>();
    TakeCalls();
    engine::QuitRequest::Add(&QuitHandler);
    // Set again here, as a run of this test leaves it false and a repeat in the same process must
    // begin by refusing.
    refuseQuit = true;
    engine::Application::Quit();
    // A refusal leaves no trace: the application is not marked as quitting, the object lives on
    // and no quit call was sent.
    EXPECT_FALSE(engine::Application::isQuitting());
    EXPECT_TRUE(a);
    EXPECT_EQ(TakeCalls(), Calls{});
    // Asked again at the next request: now it allows, and the quit goes ahead.
    refuseQuit = false;
    engine::Application::Quit();
    EXPECT_TRUE(engine::Application::hasQuit());
    EXPECT_FALSE(a);
    // Removal goes by the same function pointer as Add, and the count confirms that no
    // registration stays behind after the test.
    engine::QuitRequest::Remove(&QuitHandler);
    EXPECT_EQ(engine::QuitRequest::Count(&QuitHandler), 0u);
}

}  // namespace
