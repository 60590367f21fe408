#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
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
    EXPECT_TRUE(Vector3::Approximately(cam->WorldToScreenPoint({0, 0, 0}), {400, 200, 10}));
    EXPECT_TRUE(Vector3::Approximately(cam->WorldToScreenPoint({10, 5, 0}), {800, 400, 10}));
    for (bool ortho : {true, false}) {
        cam->orthographic = ortho;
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
    Loop::StepFrames(3, 0.25f);
    auto info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.75f);
    anim->CrossFade("Attack", 0.5f);
    EXPECT_TRUE(anim->IsInTransition(0));
    Loop::Step(0.25f);
    EXPECT_FALSE(anim->IsInTransition(0));
    Loop::Step(0.5f);
    EXPECT_GT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    anim->Play("Missing");
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Attack"));

    auto copy = engine::Instantiate(anim);
    EXPECT_TRUE(copy->HasState("Idle"));
    EXPECT_TRUE(copy->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "a copy starts afresh";
}

TEST(ParticleSystem, PlaysForItsDurationAndFollowsItsParent) {
    auto tpl = engine::Template::Parse(R"({"name":"fx","components":[{"type":"ParticleSystem",
        "fields":{"duration":1,"loop":false}}],"children":[{"name":"sparks","components":[
        {"type":"ParticleSystem","fields":{"playOnAwake":false}}]}]})",
                                       "fx.json");
    auto fx = tpl->Instantiate();
    auto root = fx->GetComponent<engine::ParticleSystem>();
    auto sparks = fx->transform().GetChild(0)->gameObject().GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(sparks->isPlaying());
    root->Play();
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_TRUE(qx::testing::StepUntil([&] { return root->isStopped(); }, 10, 0.5f));
    EXPECT_FLOAT_EQ(engine::Time::time(), 1.0f) << "one second of play";
    EXPECT_TRUE(sparks->isPlaying()) << "a looping child keeps playing";
    root->Pause();
    EXPECT_TRUE(sparks->isPaused());
    root->Stop();
    EXPECT_TRUE(sparks->isStopped());
}

}  // namespace
