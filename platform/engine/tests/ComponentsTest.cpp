/*
 * Drives single components through the public engine API and checks what they report after a known
 * amount of time. Time moves when a test steps the loop, so expected values are plain sums of the
 * steps taken. The animator tests read the current state directly, and also listen through a
 * behaviour on the same object that gathers clip events in the order they arrive. Some objects
 * come from JSON templates parsed in place, which ties the field names in the text to the
 * components' behaviour.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Messages.h"
#include "engine/ParticleSystem.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "testing/EngineSteps.h"

using engine::GameObject;
using engine::Loop;
using engine::Vector3;

namespace {

TEST(Camera, ProjectsWorldPointsBothWays) {
    engine::Screen::SetResolution(800, 400);
    auto go = GameObject::Create("cam");
    go->set_tag("MainCamera");
    auto cam = go->AddComponent<engine::Camera>();
    EXPECT_TRUE(engine::Camera::main() == cam);
    go->transform().set_position({0, 0, -10});
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // An orthographicSize of 5 is half the visible height, so 10 world units fill 400 pixels, or
    // 40 pixels per unit. The origin lies straight ahead and lands at the centre, 400,200; x = 10
    // adds 400 pixels and y = 5 adds 200, which is the top right corner. The z result is the
    // distance from the camera: 0 - (-10) = 10.
    EXPECT_TRUE(Vector3::Approximately(cam->WorldToScreenPoint({0, 0, 0}), {400, 200, 10}));
    EXPECT_TRUE(Vector3::Approximately(cam->WorldToScreenPoint({10, 5, 0}), {800, 400, 10}));
    for (bool ortho : {true, false}) {
        cam->orthographic = ortho;
        // The screen point carries its depth in z, and the perspective case needs that depth to
        // find the way back. The tolerance of 1e-3 leaves room for float rounding on the round
        // trip.
        Vector3 world{3, -2, 4};
        Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world));
        EXPECT_TRUE(Vector3::Approximately(back, world, 1e-3f)) << back.ToString();
    }
    go->SetActive(false);
    EXPECT_FALSE(engine::Camera::main());
}

TEST(Animator, StatesPlayToTheirEndAndTransitionsEnd) {
    auto go = GameObject::Create("a");
    auto anim = go->AddComponent<engine::Animator>();
    anim->AddState("Idle", 1.0f, true);
    anim->AddState("Attack", 0.5f);
    // The first state added plays without a Play call: 3 steps of 0.25 s are 0.75 of its
    // one-second length.
    Loop::StepFrames(3, 0.25f);
    auto info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.75f);
    // The 0.5 here is not seconds, since a single step of 0.25 s ends the transition; it fits half
    // of Attack's own length of 0.5 s.
    anim->CrossFade("Attack", 0.5f);
    EXPECT_TRUE(anim->IsInTransition(0));
    Loop::Step(0.25f);
    EXPECT_FALSE(anim->IsInTransition(0));
    // The time spent fading counts too: 0.25 + 0.5 = 0.75 s of a 0.5 s clip is 1.5, so a state
    // that does not loop runs on past 1.
    Loop::Step(0.5f);
    EXPECT_GT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    // An unknown state name leaves the current state in place.
    anim->Play("Missing");
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Attack"));

    auto copy = engine::Instantiate(anim);
    EXPECT_TRUE(copy->HasState("Idle"));
    EXPECT_TRUE(copy->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "a copy starts afresh";
}

// Hears the clip events sent to its object.
class ClipListener : public engine::Behaviour {
  public:
    std::vector<int> heard;
    // Optional reaction, run after the value is stored, so an event whose handler switches the
    // state still shows up in heard.
    std::function<void(int)> then;
    void OnClipEvent(int p) {
        heard.push_back(p);
        if (then) then(p);
    }
};

TEST(Animator, ClipEventsReachTheObjectOncePerPass) {
    // The registry outlives the statics' resets: once per process, or a repeat hears twice.
    static const bool named =
        (engine::Messages::Register<ClipListener, int>("OnClipEvent", &ClipListener::OnClipEvent),
         true);
    (void)named;
    auto go = GameObject::Create("a");
    auto anim = go->AddComponent<engine::Animator>();
    anim->AddState("Idle", 1.0f, true);
    anim->AddState("Attack", 0.5f);
    auto ear = go->AddComponent<ClipListener>();
    const auto clips = anim->animationClips();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name(), "Idle");
    EXPECT_FLOAT_EQ(clips[1]->length(), 0.5f);
    clips[0]->AddEvent({1.0f, "OnClipEvent", 100});
    // Added later event first, so the order heard below has to come from the event times and not
    // from the order of the AddEvent calls.
    clips[1]->AddEvent({0.5f, "OnClipEvent", 2});
    clips[1]->AddEvent({0.25f, "OnClipEvent", 1});
    clips[1]->AddEvent({0.0f, "Unheard", 7});  // no receiver: nothing, no error

    // A looping clip: its end event once per pass, also when a step ends exactly on it.
    struct Step {
        float dt;
        std::vector<int> heard;
    };
    // Clip time after the steps is 0.5, 0.75, 1.0, 1.5, 2.0 and 2.25. The event sits at 1.0, the
    // very end, so it fires on reaching 1.0 and 2.0 and must not fire again in the step that
    // leaves that point.
    for (const Step& step : {Step{0.5f, {}}, Step{0.25f, {}}, Step{0.25f, {100}}, Step{0.5f, {100}},
                             Step{0.5f, {100, 100}}, Step{0.25f, {100, 100}}}) {
        Loop::Step(step.dt);
        EXPECT_EQ(ear->heard, step.heard) << anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
    }
    // A clip that does not loop: its events in time order, each once, none after its end.
    ear->heard.clear();
    anim->Play("Attack");
    // Attack is at 0.2, 0.3, 0.6 and 1.6 s after these steps: 0.25 is passed in the second, 0.5 in
    // the third, and the last lies wholly beyond the end.
    for (const Step& step :
         {Step{0.2f, {}}, Step{0.1f, {1}}, Step{0.3f, {1, 2}}, Step{1, {1, 2}}}) {
        Loop::Step(step.dt);
        EXPECT_EQ(ear->heard, step.heard);
    }
    // A handler that switches the state ends that step's events.
    ear->heard.clear();
    anim->Play("Attack");
    ear->then = [&](int) { anim->Play("Idle"); };
    // One step of 1 s spans both events, at 0.25 and 0.5. The handler for the first goes to Idle,
    // so the second is dropped, and Idle's own end event is not heard in this step either.
    Loop::Step(1);
    EXPECT_EQ(ear->heard, std::vector<int>{1});
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // Copies and templates carry the events.
    auto copy = engine::Instantiate(anim);
    ASSERT_EQ(copy->animationClips()[1]->events().size(), 3u);
    // Index 1 is the event at 0.25 because the list is kept in time order: 0, 0.25, 0.5.
    EXPECT_FLOAT_EQ(copy->animationClips()[1]->events()[1].time, 0.25f);
    EXPECT_EQ(copy->animationClips()[0]->events()[0].intParameter, 100);
    auto tpl = engine::Template::Parse(R"({"name":"t","components":[{"type":"Animator","fields":{
        "states":[{"name":"Run","length":2,"events":[{"time":2,"function":"OnClipEvent",
        "int":5}]}]}}]})",
                                       "t.json");
    auto made = tpl->Instantiate()->GetComponent<engine::Animator>();
    ASSERT_TRUE(made);
    const auto run = made->animationClips();
    ASSERT_EQ(run.size(), 1u);
    ASSERT_EQ(run[0]->events().size(), 1u);
    EXPECT_FLOAT_EQ(run[0]->events()[0].time, 2);
    EXPECT_EQ(run[0]->events()[0].functionName, "OnClipEvent");
    EXPECT_EQ(run[0]->events()[0].intParameter, 5);
}

TEST(ParticleSystem, PlaysForItsDurationAndFollowsItsParent) {
    auto tpl = engine::Template::Parse(R"({"name":"fx","components":[{"type":"ParticleSystem",
        "fields":{"duration":1,"loop":false}}],"children":[{"name":"sparks","components":[
        {"type":"ParticleSystem","fields":{"playOnAwake":false}}]}]})",
                                       "fx.json");
    auto fx = tpl->Instantiate();
    auto root = fx->GetComponent<engine::ParticleSystem>();
    auto sparks = fx->transform().GetChild(0)->gameObject().GetComponent<engine::ParticleSystem>();
    // The root plays as soon as the template is instantiated; the child opts out with playOnAwake
    // and waits for a call.
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(sparks->isPlaying());
    root->Play();
    EXPECT_TRUE(sparks->isPlaying());
    // Two steps of 0.5 s use up the duration of 1. The check of the absolute clock below relies on
    // game time being zero when the test begins.
    EXPECT_TRUE(qx::testing::StepUntil([&] { return root->isStopped(); }, 10, 0.5f));
    EXPECT_FLOAT_EQ(engine::Time::time(), 1.0f) << "one second of play";
    EXPECT_TRUE(sparks->isPlaying()) << "a looping child keeps playing";
    // The root has already stopped by itself, yet Pause and then Stop on it still reach the child.
    root->Pause();
    EXPECT_TRUE(sparks->isPaused());
    root->Stop();
    EXPECT_TRUE(sparks->isStopped());
}

}  // namespace

// LookAt turns +z toward the point from wherever the object stands, under a turned parent too.
TEST(Transform, LookAtTurnsTheForwardAxisTowardThePoint) {
    struct Case {
        const char* what;
        Vector3 from, to;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 5}},
        {"to the right", {1, 0, 1}, {4, 0, 1}},
        {"behind and below", {0, 2, 0}, {-3, -1, -4}},
        {"up and left", {0, 0, 0}, {-1, 3, 1}},
    };
    auto parent = GameObject::Create("Parent");
    parent->transform().set_localEulerAngles({0, 40, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto go = GameObject::Create("Looker");
        go->transform().SetParent(&parent->transform(), false);
        // Set after parenting and in world space, because joining a parent turned by 40 degrees
        // could move the object away from the point the case names.
        go->transform().set_position(c.from);
        go->transform().LookAt(c.to);
        const Vector3 forward = go->transform().rotation() * Vector3{0, 0, 1};
        const Vector3 d = c.to - c.from;
        // Unit vector toward the target: from {1,0,1} to {4,0,1} the difference is {3,0,0} and the
        // result {1,0,0}. The cases keep the two points apart, as equal points would divide by
        // zero.
        const Vector3 want = d * (1.0f / d.magnitude());
        EXPECT_NEAR(forward.x, want.x, 1e-4);
        EXPECT_NEAR(forward.y, want.y, 1e-4);
        EXPECT_NEAR(forward.z, want.z, 1e-4);
        // No roll: the right axis stays level.
        EXPECT_NEAR((go->transform().rotation() * Vector3{1, 0, 0}).y, 0, 1e-4);
    }
    auto still = GameObject::Create("Still");
    still->transform().set_localEulerAngles({0, 30, 0});
    // A target at the object's own position gives no direction, so the rotation of 30 degrees has
    // to stay as it was.
    still->transform().LookAt(still->transform().position());
    EXPECT_NEAR(still->transform().eulerAngles().y, 30, 1e-3);
}
