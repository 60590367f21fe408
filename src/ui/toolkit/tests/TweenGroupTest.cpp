/*
 * Drives tween groups through whole runs in simulated frames and checks the stage reached, the
 * looks applied and the finish count. A group holds a flat list of steps; steps with the same
 * groupId form a stage, which normally hands over to the next higher one when a step with callback
 * completes. Tweener steps take frames, while instant steps hand over during the start call
 * itself. Services, the loader and the signal table are shared state, which the tests that install
 * something there clear at their end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/IAudioCtrl.h"
#include "device/Audio.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/effects/BlurMovie.h"
#include "ui/toolkit/tween/GameTweeners.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using qx::nTweenGroup;
using qx::nTweenStyle;
using qx::TweenVector4;
using Mode = nTweenGroup::PlayMode;

// The group sits on root and has no steps yet, so a test can add steps, change the mode and pick
// the start call itself. root is declared before group because members are built in that order.
struct TweenGroupTest : ::testing::Test {
    Ref<GameObject> root = GameObject::Create("Root");
    Ref<nTweenGroup> group = root->AddComponent<nTweenGroup>();
    int finished = 0;

    TweenGroupTest() {
        // Counts finished walks; a forward Loop or PingPong run leaves it at 0.
        group->SetFinish([this] { ++finished; });
    }
    Ref<GameObject> Target(const std::string& name) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(&root->transform(), false);
        // Supplies the widget that steps such as alpha, colour or depth act on.
        go->AddComponent<widgets::Widget>();
        return go;
    }
    // Appends a step without starting anything. The default duration is one frame of Frames(). It
    // returns an index and not a pointer, because later appends can move the vector's elements.
    size_t Add(int stage, nTweenStyle kind, Ref<GameObject> target, TweenVector4 from = {},
               TweenVector4 to = {}, float duration = 0.25f, bool callback = true) {
        qx::nTweener t;
        t.groupId = stage;
        t.nStyle = kind;
        t.target = std::move(target);
        t.tweener.from = from;
        t.tweener.to = to;
        t.tweener.duration = duration;
        t.callback = callback;
        group->tweens.push_back(t);
        return group->tweens.size() - 1;
    }
    // Quarter-second frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(0.25f);
    }
    float X(const Ref<GameObject>& go) const { return go->transform().localPosition().x; }
};

TEST_F(TweenGroupTest, StagesRunInAscendingOrderAndTheWalkEnds) {
    auto a = Target("A");
    Add(5, nTweenStyle::Delay, a);
    Add(2, nTweenStyle::Delay, Target("B"));
    Add(9, nTweenStyle::Delay, Target("C"));
    EXPECT_EQ(group->firstGroupId(), 2);
    EXPECT_EQ(group->lastGroupId(), 9);
    // The list order 5, 2, 9 does not matter: the start enters 2, and one frame ends each stage in
    // turn. After the last stage the groupId stays at 9.
    group->OnStart(false, 1);
    std::vector<int> stages{group->groupId};
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        stages.push_back(group->groupId);
    }
    EXPECT_EQ(stages, (std::vector<int>{2, 5, 9, 9}));
    EXPECT_TRUE(group->mFinished);
    EXPECT_FALSE(group->mStarted);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenGroupTest, AStageHandsOverOnceHoweverManyOfItsStepsComplete) {
    struct Case {
        const char* name;
        nTweenStyle firstKind;  // first step of stage 1, with callback
        float firstDuration;
    };
    const Case cases[] = {
        // Two tweener steps, 0.25 s and 0.5 s: the later completion must not skip stage 2.
        {"two tweeners", nTweenStyle::Delay, 0.25f},
        // An instant step hands over at once; the tweener after it must not hand over again.
        {"instant then tweener", nTweenStyle::WidgetDepth, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        group->tweens.clear();
        finished = 0;
        Add(1, c.firstKind, Target("First"), {}, {}, c.firstDuration);
        Add(1, nTweenStyle::Delay, Target("Second"), {}, {}, 0.5f);
        Add(2, nTweenStyle::Delay, Target("Long"), {}, {}, 1.f);
        Add(3, nTweenStyle::Delay, Target("Last"), {}, {}, 0.25f);
        group->OnStart(false, 1);
        // In the first case stage 2 begins at 0.25 s, in the second at 0 s. Either way its full
        // second is still running at 0.5 s, so a second hand-over from stage 1 would show as 3
        // here.
        Frames(2);  // 0.5 s: the second step of stage 1 completes
        EXPECT_EQ(group->groupId, 2);
        Frames(4);  // stage 2 ends after its full second
        EXPECT_EQ(group->groupId, 3);
        Frames(2);
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(group->mFinished);
    }
}

TEST_F(TweenGroupTest, ModesAtTheEndOfTheWalk) {
    auto t = Target("T");
    Add(1, nTweenStyle::Position, t, {0, 0, 0, 0}, {4, 0, 0, 0}, 0.5f);
    Add(2, nTweenStyle::Delay, Target("Wait"), {}, {}, 0.25f);

    group->mMode = Mode::PingPong;
    group->OnStart(false, 1);
    // The walk lasts 0.5 + 0.25 = 0.75 s, so one second takes it past its end, where PingPong goes
    // on without reporting a finish.
    Frames(4);
    EXPECT_TRUE(group->IsPlaying());
    EXPECT_EQ(finished, 0);

    group->mMode = Mode::Loop;
    // Speed 2 holds for this pass; the loop's own restart goes back to 1.
    group->OnStart(true, 2);
    Frames(2);  // 0.25 s position (speed 2), 0.125 s wait: the loop starts over at speed 1
    EXPECT_FLOAT_EQ(group->_Speed, 1);
    EXPECT_FALSE(group->_IgnoreTimeScale);
    EXPECT_EQ(group->groupId, 1);
    EXPECT_FLOAT_EQ(X(t), 2);  // reset to the start, then a quarter second at speed 1
    // Two more seconds cover several passes of 0.75 s, none of which counts as a finish.
    Frames(8);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(group->IsPlaying());
}

TEST_F(TweenGroupTest, SafeStartLeavesARunningLoopAlone) {
    Add(1, nTweenStyle::Delay, Target("T"), {}, {}, 1);
    group->mMode = Mode::Loop;
    group->OnSafeStart(false, 1);
    Frames(2);
    group->OnSafeStart(false, 1);  // would restart the stage
    Frames(2);
    EXPECT_EQ(group->groupId, 1);
    // The first run reaches its full second here and the loop has just begun again, hence factor
    // 0. A restart at 0.5 s would show 0.5.
    EXPECT_FLOAT_EQ(group->tweens[0].target->GetComponent<qx::TweenDelay>()->tweenFactor(), 0);
    // Once-mode groups start again each time.
    group->mMode = Mode::Once;
    group->OnSafeStart(false, 1);
    Frames(4);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenGroupTest, RevertPlaysTheStagesBackwardsAndFinishesInAnyMode) {
    auto t = Target("T");
    Add(1, nTweenStyle::Position, t, {0, 0, 0, 0}, {4, 0, 0, 0}, 0.5f);
    Add(2, nTweenStyle::Scale, t, {1, 1, 1, 0}, {3, 3, 3, 0}, 0.5f);
    group->mMode = Mode::Loop;
    // Snaps both steps to their end values first, because the way back starts there: x at 4 and
    // scale at 3.
    group->StopImmediate();
    EXPECT_FLOAT_EQ(X(t), 4);
    EXPECT_FLOAT_EQ(t->transform().localScale().x, 3);
    // The walk enters the highest stage first. One frame brings the scale from 3 to 2, the next to
    // its start and the group to stage 1, and two more take x from 4 to 0. Loop mode does not
    // begin another pass.
    group->OnRevert();
    EXPECT_EQ(group->groupId, 2);
    Frames(1);
    EXPECT_FLOAT_EQ(t->transform().localScale().x, 2);
    Frames(1);
    EXPECT_EQ(group->groupId, 1);
    Frames(2);
    EXPECT_FLOAT_EQ(X(t), 0);
    EXPECT_TRUE(group->mFinished);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenGroupTest, StopImmediateSnapsToTheEndAndKeepsPlaying) {
    auto t = Target("T");
    Add(1, nTweenStyle::Position, t, {0, 0, 0, 0}, {4, 0, 0, 0}, 1);
    group->OnStart(false, 1);
    Frames(1);
    // The look jumps to the end but the run is not cut short: the remaining 0.75 s still pass
    // before the finish is reported.
    group->StopImmediate();
    EXPECT_FLOAT_EQ(X(t), 4);
    EXPECT_TRUE(group->IsPlaying());
    Frames(3);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenGroupTest, TimeScaleCompoundsAndSpeedDividesTheTweenerTimes) {
    auto t = Target("T");
    size_t i = Add(1, nTweenStyle::Position, t, {}, {4, 0, 0, 0}, 1);
    group->tweens[i].tweener.delay = 0.5f;
    // Each call multiplies the stored times again: 1 s becomes 2 and then 4, the delay of 0.5
    // becomes 1 and then 2. The start at speed 2 hands the tweener half of these, 2 and 1.
    group->set_TimeScale(2);
    group->set_TimeScale(2);
    EXPECT_FLOAT_EQ(group->tweens[i].tweener.duration, 4);
    EXPECT_FLOAT_EQ(group->tweens[i].tweener.delay, 2);
    group->OnStart(false, 2);
    auto tw = t->GetComponent<widgets::TweenPosition>();
    EXPECT_FLOAT_EQ(tw->duration, 2);
    EXPECT_FLOAT_EQ(tw->delay, 1);
    EXPECT_TRUE(tw->ignoreTimeScale);
}

TEST_F(TweenGroupTest, MaterialAlphaKeepsItsDurationAndNeverHandsOver) {
    auto t = Target("Glow");
    auto shader = engine::Shader::Register("Glow", {});
    auto mat = engine::Material::Create(shader);
    mat->SetColor("_TintColor", engine::Color(0.5f, 0.5f, 0.5f, 1));
    t->AddComponent<engine::Renderer>()->set_sharedMaterials({mat});
    auto v = Target("Sound");
    auto source = v->AddComponent<device::AudioSource>();
    // Both steps are given 1 s, yet at speed 2 the material step keeps its full second while the
    // volume step takes 0.5 s. Half a second therefore mutes the sound and leaves the tint at
    // alpha 0.5.
    Add(1, nTweenStyle::MateralAlpha, t, {1, 0, 0, 0}, {0, 0, 0, 0}, 1);
    // callback is false here, so the volume step cannot end the stage; the material step has it on
    // and still does not.
    Add(1, nTweenStyle::Volume, v, {1, 0, 0, 0}, {0, 0, 0, 0}, 1, false);
    group->OnStart(false, 2);
    EXPECT_FLOAT_EQ(t->GetComponent<qx::TweenMaterialAlpha>()->duration, 1);
    EXPECT_FLOAT_EQ(v->GetComponent<qx::TweenVolume>()->duration, 0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(source->volume(), 0);
    auto tint = t->GetComponent<engine::Renderer>()->materials()[0]->GetColor("_TintColor");
    EXPECT_FLOAT_EQ(tint.a, 0.5f);
    EXPECT_FLOAT_EQ(tint.r, 0.5f);
    Frames(4);
    EXPECT_TRUE(group->IsPlaying());  // neither step hands over
    EXPECT_EQ(finished, 0);
}

// The tint read when the tweener was added comes back with every reset to the beginning.
TEST_F(TweenGroupTest, MaterialAlphaResetPutsTheFirstTintBack) {
    auto t = Target("Glow");
    auto mat = engine::Material::Create(engine::Shader::Register("Glow", {}));
    mat->SetColor("_TintColor", engine::Color(0.2f, 0.4f, 0.6f, 0.8f));
    // The tint has to be on the material before the tweener is added, since that is when it is
    // read.
    t->AddComponent<engine::Renderer>()->set_sharedMaterials({mat});
    auto tween = t->AddComponent<qx::TweenMaterialAlpha>();
    auto tint = [&] {
        return t->GetComponent<engine::Renderer>()->materials()[0]->GetColor("_TintColor");
    };
    tween->duration = 1;
    tween->SetAlphaData(1, 0);
    Frames(2);
    EXPECT_FLOAT_EQ(tint().a, 0.5f);
    EXPECT_FLOAT_EQ(tint().g, 0.4f);
    // The reset gives alpha 0.8, the material's own, and not 1, where the range starts.
    tween->ResetToBeginning();
    EXPECT_FLOAT_EQ(tint().a, 0.8f);
    EXPECT_FLOAT_EQ(tint().b, 0.6f);
    // A second range starts from the first colour, not from the last alpha shown.
    tween->SetAlphaData(0, 1);
    tween->PlayForward();
    Frames(2);
    EXPECT_FLOAT_EQ(tint().a, 0.5f);
    EXPECT_FLOAT_EQ(tint().r, 0.2f);
}

// Pause, ResetNTweens and Clear reach the slider, volume, blur and material-alpha tweeners
// as well as the widget ones; a paused slider stays where it was.
TEST_F(TweenGroupTest, HousekeepingReachesEveryAnimatingKind) {
    // The targets get no tweener here; the start adds the one that fits each step.
    auto slider = Target("Slider");
    auto sound = Target("Sound");
    sound->AddComponent<device::AudioSource>();
    auto blur = Target("Blur");
    auto glow = Target("Glow");
    Add(1, nTweenStyle::Slider, slider, {0, 0, 0, 0}, {1, 0, 0, 0}, 1);
    Add(1, nTweenStyle::Volume, sound, {1, 0, 0, 0}, {0, 0, 0, 0}, 1);
    Add(1, nTweenStyle::Blur, blur, {0, 0, 0, 0}, {1, 1, 1, 0}, 1);
    Add(1, nTweenStyle::MateralAlpha, glow, {1, 0, 0, 0}, {0, 0, 0, 0}, 1);
    group->OnStart(false, 1);
    std::vector<Ref<widgets::Tweener>> tweeners = {
        slider->GetComponent<widgets::TweenSlider>(), sound->GetComponent<qx::TweenVolume>(),
        blur->GetComponent<qx::TweenBlurMovie>(), glow->GetComponent<qx::TweenMaterialAlpha>()};
    for (auto& t : tweeners) {
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->enabled());
    }
    group->Pause();
    for (auto& t : tweeners) EXPECT_FALSE(t->enabled());
    // Started again so that the tweeners are enabled and ResetNTweens has something to switch off
    // after the pause.
    group->OnStart(false, 1);
    group->ResetNTweens();
    for (auto& t : tweeners) EXPECT_FALSE(t->enabled());
    group->Clear();
    EXPECT_FALSE(slider->GetComponent<widgets::TweenSlider>());
    EXPECT_FALSE(sound->GetComponent<qx::TweenVolume>());
    EXPECT_FALSE(blur->GetComponent<qx::TweenBlurMovie>());
    EXPECT_FALSE(glow->GetComponent<qx::TweenMaterialAlpha>());
}

// Reset and stop snap the looks a template animates outside widgets too: the blur of a camera,
// the grey amount of a widget's material, a texture's UV corner and a renderer's tint.
TEST_F(TweenGroupTest, ResetAndStopSnapBlurGrayUVAndRendererLooks) {
    auto cam = Target("Cam");
    auto grey = Target("Grey");
    auto shader = engine::Shader::Register("GreyLook", {});
    grey->AddComponent<qx::QXWidgetMaterial>()->shader = shader;
    // The texture and the mesh are built without Target(), so neither gets the plain Widget; for
    // the mesh this sends the alpha step to the renderer's material.
    auto texObj = GameObject::Create("Tex");
    texObj->transform().SetParent(&root->transform(), false);
    auto tex = texObj->AddComponent<widgets::Texture>();
    tex->set_uvRect({0, 0, 0.25f, 0.5f});
    auto mesh = GameObject::Create("Mesh");
    mesh->transform().SetParent(&root->transform(), false);
    mesh->AddComponent<engine::Renderer>()->set_sharedMaterials({engine::Material::Create(shader)});
    Add(1, nTweenStyle::Blur, cam, {1, 2, 3, 0}, {4, 5, 6, 0});
    Add(1, nTweenStyle::Gray, grey, {0, 0, 0, 0}, {1, 0, 0, 0});
    Add(1, nTweenStyle::UVScroll, texObj, {0, 0, 0, 0}, {0.5f, 0.25f, 0, 0});
    Add(1, nTweenStyle::Alpha, mesh, {0.2f, 0, 0, 0}, {0.8f, 0, 0, 0});
    struct Case {
        const char* name;
        bool reset;
        Vector3 blur;
        float grey, u, v, alpha;
    };
    // The group is never started: both calls apply the values straight from the steps. Reset shows
    // the from values and stop the to values, so for blur (1, 2, 3) and then (4, 5, 6).
    const Case cases[] = {
        {"reset", true, {1, 2, 3}, 0, 0, 0, 0.2f},
        {"stop", false, {4, 5, 6}, 1, 0.5f, 0.25f, 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reset) {
            group->ResetToBegin();
        } else {
            group->StopImmediate();
        }
        auto blur = cam->GetComponent<qx::TweenBlurMovie>();
        ASSERT_TRUE(blur);
        EXPECT_EQ(blur->mValue, c.blur);
        EXPECT_FALSE(blur->enabled());
        auto mat = qx::QXWidgetLooks::WidgetMaterial(*grey->GetComponent<widgets::Widget>());
        ASSERT_TRUE(mat);
        EXPECT_FLOAT_EQ(mat->GetFloat("_Gray_Amount"), c.grey);
        EXPECT_FLOAT_EQ(tex->uvRect().x, c.u);
        EXPECT_FLOAT_EQ(tex->uvRect().y, c.v);
        // Scrolling moves the corner; the width of the rectangle stays at 0.25.
        EXPECT_FLOAT_EQ(tex->uvRect().width, 0.25f);
        auto tint = mesh->GetComponent<engine::Renderer>()->materials()[0]->color();
        EXPECT_FLOAT_EQ(tint.a, c.alpha);
    }
}

// A blur step runs between its own values even when the group starts from the current ones.
TEST_F(TweenGroupTest, BlurIgnoresFromNow) {
    group->fromNow = true;
    auto cam = Target("Cam");
    // The 9s stand for a current blur that fromNow would otherwise take as the start.
    cam->AddComponent<qx::TweenBlurMovie>()->mValue = {9, 9, 9};
    Add(1, nTweenStyle::Blur, cam, {1, 2, 3, 0}, {4, 5, 6, 0});
    group->OnStart(false, 1);
    auto blur = cam->GetComponent<qx::TweenBlurMovie>();
    EXPECT_EQ(blur->from, Vector3(1, 2, 3));
    EXPECT_EQ(blur->to, Vector3(4, 5, 6));
}

TEST_F(TweenGroupTest, FinishListenersPersistOrRunOnce) {
    std::vector<std::string> log;
    group->onFinished.clear();
    group->onFinished.emplace_back([&] { log.push_back("kept"); });
    // The second argument marks a listener that is removed after it ran, so the second run logs
    // just the kept one.
    group->onFinished.emplace_back([&] { log.push_back("once"); }, true);
    Add(1, nTweenStyle::Delay, Target("T"));
    for (int run = 0; run < 2; ++run) {
        group->OnStart(false, 1);
        Frames(1);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"kept", "once", "kept"}));
}

TEST_F(TweenGroupTest, StepsWithoutTargetAreSkippedAndAStageWithoutAdvanceStalls) {
    // A step with no target does nothing and so never completes. As it is the whole of stage 1,
    // nothing hands over and stage 2 stays out of reach, with the group still playing.
    Add(1, nTweenStyle::Delay, Ref<GameObject>());
    Add(2, nTweenStyle::Delay, Target("T"));
    group->OnStart(false, 1);
    Frames(4);
    EXPECT_EQ(group->groupId, 1);
    EXPECT_TRUE(group->IsPlaying());
    // Without any step a start does nothing.
    group->tweens.clear();
    // The stalled run left mStarted on; it is cleared to show that the next start does not set it.
    group->mStarted = false;
    group->OnStart(false, 1);
    EXPECT_FALSE(group->mStarted);
}

TEST_F(TweenGroupTest, LookUpsAndEdits) {
    auto t = Target("T");
    Add(1, nTweenStyle::Position, t);
    Add(1, nTweenStyle::Position, t);
    Add(2, nTweenStyle::RoleLoad, t);
    // With two steps of one kind in stage 1, the look-up by stage and kind returns the first, and
    // the one by selfId picks out the second.
    group->tweens[1].selfId = 7;
    EXPECT_EQ(group->GetTweener(1, nTweenStyle::Position), &group->tweens[0]);
    EXPECT_EQ(group->GetTweener(7), &group->tweens[1]);
    EXPECT_EQ(group->GetTweener(2, nTweenStyle::Position), nullptr);
    EXPECT_EQ(group->GetTweener(-1, nTweenStyle::Position), nullptr);  // stages may be negative
    EXPECT_EQ(group->GetTweeners(1, nTweenStyle::Position).size(), 2u);
    group->SetRoleModelId(1234);
    EXPECT_FLOAT_EQ(group->tweens[2].tweener.from.x, 1234);
    EXPECT_EQ(group->tweens[0].tweener.ToString(),
              "<from=(0.0, 0.0, 0.0, 0.0),to=(0.0, 0.0, 0.0, 0.0),method=Linear,style=Once,"
              "duration=0.25>");
}

struct RegistryTest : ::testing::Test {
    Ref<nTweenGroup> Make(int id) {
        auto go = GameObject::Create("G");
        // The object is inactive while sequenceId is set, because the group enters the registry
        // under that id when it wakes.
        go->SetActive(false);
        auto g = go->AddComponent<nTweenGroup>();
        g->sequenceId = id;
        go->SetActive(true);  // wakes
        return g;
    }
};

TEST_F(RegistryTest, TheFirstGroupKeepsItsIdUntilItIsDestroyed) {
    // The second group finds id 40 taken. Its destruction must not remove the entry, which belongs
    // to the first; when the first goes, the second is gone too and the id is free.
    auto first = Make(40);
    auto second = Make(40);
    EXPECT_EQ(nTweenGroup::Get(40), first);
    engine::DestroyImmediate(engine::Ref<GameObject>(&second->gameObject()));
    EXPECT_EQ(nTweenGroup::Get(40), first);
    EXPECT_TRUE(nTweenGroup::Exist(40));
    engine::DestroyImmediate(engine::Ref<GameObject>(&first->gameObject()));
    EXPECT_FALSE(nTweenGroup::Exist(40));
    EXPECT_FALSE(nTweenGroup::StartAnimation(40, false, false, nullptr));
}

TEST_F(RegistryTest, StartAnimationReplacesListenersResetsAndStarts) {
    auto g = Make(41);
    auto target = GameObject::Create("T");
    qx::nTweener step;
    step.groupId = 1;
    step.nStyle = nTweenStyle::Position;
    step.target = target;
    step.tweener.from = {1, 0, 0, 0};
    step.tweener.to = {3, 0, 0, 0};
    step.tweener.duration = 0.5f;
    g->tweens.push_back(step);
    int old = 0, ended = 0;
    g->SetFinish([&] { ++old; });
    // A place outside the range 1 to 3, so that the jump to 1 proves the reset to the from value.
    target->transform().set_localPosition({9, 0, 0});
    // The callback passed here takes the place of the one from SetFinish, so old stays 0.
    EXPECT_TRUE(nTweenGroup::StartAnimation(41, true, true, [&] { ++ended; }));
    EXPECT_FLOAT_EQ(target->transform().localPosition().x, 1);
    engine::Loop::StepFrames(2, 0.25f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(old, 0);
}

// ---- step kinds ----

class FakeAudio : public qx::IAudioCtrl {
  public:
    // Plays without a transform and stops are logged in call order, with the channel as a number;
    // the audio test compares the whole list.
    std::vector<std::string> calls;
    // Sounds that IsPlaying reports as running; the test fills it by hand, and Play does not add
    // to it.
    std::vector<std::pair<int, qx::QXAudioType>> playing;
    void LoadAudioClip(int32_t, OnClip, qx::IDisposableOnDestroy*,
                       engine::Ref<engine::Object>) override {}
    void Regist(qx::QXAudioClient*) override {}
    void Unregist(qx::QXAudioClient*) override {}
    void SetVolume(float) override {}
    float GetVolume() override { return 1; }
    void SetState(qx::QXAudioType, bool) override {}
    bool GetState(qx::QXAudioType) override { return true; }
    bool IsPlaying(int32_t id, qx::QXAudioType type) override {
        return std::find(playing.begin(), playing.end(), std::make_pair(int(id), type)) !=
               playing.end();
    }
    void Play(int32_t id, qx::QXAudioType type, bool loop, bool) override {
        calls.push_back("play " + std::to_string(id) + " " + std::to_string(int(type)) +
                        (loop ? " loop" : ""));
    }
    void Play(int32_t, engine::Transform*, qx::QXAudioType, bool, bool) override {}
    void Pause(bool, qx::QXAudioType) override {}
    void Replay(qx::QXAudioType) override {}
    void Stop(qx::QXAudioType type) override {
        calls.push_back("stop " + std::to_string(int(type)));
    }
};

TEST_F(TweenGroupTest, AudioSteps) {
    auto audio = std::make_shared<FakeAudio>();
    // Registered before the start, as instant steps use the audio service during that call.
    qx::QXServices::Instance().Regist<qx::IAudioCtrl>(audio);
    audio->playing = {{8, qx::QXAudioType::Extra}};
    auto t = Target("T");
    Add(1, nTweenStyle::PlayAudio, t, {5, 0, 0, 0});
    Add(1, nTweenStyle::PlayAudio, t, {8, 0, 0, 0});     // already playing
    Add(1, nTweenStyle::PlayAudio, t, {0.5f, 0, 0, 0});  // no sound id
    Add(1, nTweenStyle::PlayAudioEx, t, {6, 1, 1, 0});
    Add(1, nTweenStyle::PlayAudioEx, t, {7, 0, 0, 0});
    Add(1, nTweenStyle::StopAudio, t, {0, 2, 0, 0});  // any channel but 0 does nothing
    Add(1, nTweenStyle::StopAudio, t, {0, 0, 0, 0});
    // The sound id is in from.x. Sound 5 goes to channel 3, 8 is skipped as already playing, and
    // 0.5 plays nothing. {6, 1, 1} plays on channel 1 with loop, {7, 0, 0} on channel 3 without.
    group->OnStart(false, 1);
    EXPECT_EQ(audio->calls,
              (std::vector<std::string>{"play 5 3", "play 6 1 loop", "play 7 3", "stop 0"}));
    EXPECT_EQ(finished, 1);  // instant steps: the walk is over at once
    // The service registry outlives the test, so the fake is taken out again.
    qx::QXServices::Instance().GetHandlers().clear();
}

TEST_F(TweenGroupTest, AnimatingStepsStartFromTheirValuesOrTheCurrentOne) {
    auto t = Target("T");
    t->transform().set_localPosition({7, 0, 0});
    t->transform().set_localScale({5, 5, 5});
    t->GetComponent<widgets::Widget>()->set_alpha(0.2f);
    Add(1, nTweenStyle::Position, t, {0, 0, 0, 0}, {4, 0, 0, 1});  // T.w: from the current place
    Add(1, nTweenStyle::Scale, t, {1, 1, 1, 0}, {2, 2, 2, 0});
    // Both ends have w 0 and the widget an alpha of 0.2, yet the colour step shows alpha 1.
    Add(1, nTweenStyle::Color, t, {0, 0, 0, 0}, {1, 0, 0, 0});
    group->OnStart(false, 1);
    EXPECT_FLOAT_EQ(t->GetComponent<widgets::TweenPosition>()->from.x, 7);
    EXPECT_FLOAT_EQ(t->GetComponent<widgets::TweenScale>()->from.x, 1);
    Frames(1);
    EXPECT_FLOAT_EQ(t->GetComponent<widgets::Widget>()->color().a, 1);
    // With fromNow the scale starts where it stands.
    group->fromNow = true;
    t->transform().set_localScale({6, 6, 6});
    group->OnStart(false, 1);
    EXPECT_FLOAT_EQ(t->GetComponent<widgets::TweenScale>()->from.x, 6);
}

TEST_F(TweenGroupTest, DelayStepsDrawTheirWait) {
    struct Case {
        float fx, tx, duration;
        float low, high;
    };
    // A range in from.x and to.x draws a wait between them, and equal ends of 2 give exactly 2.
    // With from.x at 0 there is no draw and the step's own 0.75 s stays, even though to.x is 1.5.
    const Case cases[] = {
        {0.5f, 1.5f, 1, 0.5f, 1.5f},
        {2, 2, 1, 2, 2},
        {0, 1.5f, 0.75f, 0.75f, 0.75f},
    };
    for (const auto& c : cases) {
        group->tweens.clear();
        auto t = Target("T");
        Add(1, nTweenStyle::Delay, t, {c.fx, 0, 0, 0}, {c.tx, 0, 0, 0}, c.duration);
        group->OnStart(false, 2);
        float d = group->tweens[0].tweener.duration;
        EXPECT_GE(d, c.low);
        EXPECT_LE(d, c.high);
        // The drawn wait is stored in the step; speed 2 halves it on the tweener alone, so a wait
        // of 2 s runs for 1 s.
        EXPECT_FLOAT_EQ(t->GetComponent<qx::TweenDelay>()->duration, d / 2);
    }
}

TEST_F(TweenGroupTest, VisibilityStepsShowInactiveTargetsAndSnap) {
    auto t = Target("T");
    t->SetActive(false);
    Add(1, nTweenStyle::Visiable, t, {}, {1, 0, 0, 0});
    group->OnStart(false, 1);
    EXPECT_FALSE(t->activeSelf());  // shown only when its run ends
    Frames(1);
    EXPECT_TRUE(t->activeSelf());
    EXPECT_EQ(finished, 1);
    // In x, 0 means hidden and 1 shown: the reset hides by from.x and the stop shows by to.x, both
    // without a frame.
    group->ResetToBegin();
    EXPECT_FALSE(t->activeSelf());
    group->StopImmediate();
    EXPECT_TRUE(t->activeSelf());
}

// A scale step with the T.w flag has the enclosing table lay out again while it runs, a
// visibility step with the T.y flag when it ends; without a table the flags switch themselves off.
TEST_F(TweenGroupTest, ScaleAndVisibilityStepsRepositionTheEnclosingTable) {
    auto rows = root->AddComponent<widgets::Table>();
    int layouts = 0;
    // Counts the table's layouts; the targets are children of root and so belong to it.
    rows->onReposition.Add([&layouts] { ++layouts; });
    auto grow = Target("Grow");
    auto plain = Target("Plain");
    auto shown = Target("Shown");
    shown->SetActive(false);
    Frames(1);  // the table's own first layout
    layouts = 0;
    Add(1, nTweenStyle::Scale, plain, {1, 1, 1, 0}, {2, 2, 2, 0}, 0.5f);
    group->OnStart(false, 1);
    Frames(3);
    EXPECT_EQ(layouts, 0);  // no flag, no layout
    group->tweens.clear();
    Add(1, nTweenStyle::Scale, grow, {1, 1, 1, 0}, {2, 2, 2, 1}, 0.5f);
    group->OnStart(false, 1);
    Frames(3);
    // The scale lays out while it runs, so the number depends on the frames and just a minimum is
    // asked for. It then serves as the base for the visibility step, which adds exactly one.
    const int afterScale = layouts;
    EXPECT_GE(afterScale, 1);
    group->tweens.clear();
    Add(1, nTweenStyle::Visiable, shown, {}, {1, 1, 0, 0});
    group->OnStart(false, 1);
    Frames(2);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(layouts, afterScale + 1);
    EXPECT_TRUE(shown->GetComponent<qx::TweenVisiable>()->updateTable);

    // Out of the table: the flags turn off.
    grow->transform().SetParent(nullptr, false);
    auto scale = grow->GetComponent<widgets::TweenScale>();
    // Run again by hand, outside the group, with updateTable still on from the step; the frame
    // then finds no table above grow.
    scale->ResetToBeginning();
    scale->PlayForward();
    Frames(1);
    EXPECT_FALSE(scale->updateTable);
}

// Width and height steps with the F.w flag have the enclosing table lay out again while they
// run; without it the table is left alone.
TEST_F(TweenGroupTest, SizeStepsRepositionTheEnclosingTableWithTheirFlag) {
    auto rows = root->AddComponent<widgets::Table>();
    int layouts = 0;
    rows->onReposition.Add([&layouts] { ++layouts; });
    struct Case {
        nTweenStyle kind;
        float flag;
        bool lays;
    };
    for (Case c : {Case{nTweenStyle::Width, 0, false}, Case{nTweenStyle::Width, 1, true},
                   Case{nTweenStyle::Height, 0, false}, Case{nTweenStyle::Height, 1, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " flag " << c.flag);
        // A new row per case keeps the earlier case's tweener and its flag off this target.
        auto t = Target("Row");
        Frames(1);
        layouts = 0;
        group->tweens.clear();
        Add(1, c.kind, t, {100, 0, 0, c.flag}, {200, 0, 0, 0}, 0.5f);
        group->OnStart(false, 1);
        Frames(3);
        // Asks whether any layout happened and not how many, since the number depends on the
        // frames the step runs.
        EXPECT_EQ(layouts > 0, c.lays);
    }
}

TEST_F(TweenGroupTest, WaitForHandsOverOnItsSignalOrAtTheEndOfItsWait) {
    // from.x names the signal, and the duration of 2 s is the longest wait.
    Add(1, nTweenStyle::WaitFor, Target("W"), {101, 0, 0, 0}, {}, 2);
    Add(2, nTweenStyle::Delay, Target("D"), {}, {}, 1);
    group->OnStart(false, 1);
    Frames(1);
    // The hand-over happens inside the dispatch, so no frame lies between it and the check.
    qx::TweenWaitForSignal::Dispatch(101, false);
    EXPECT_EQ(group->groupId, 2);
    Frames(4);
    EXPECT_EQ(finished, 1);
    // Without the signal the wait ends on its own.
    finished = 0;
    group->OnStart(false, 1);
    Frames(8);
    EXPECT_EQ(group->groupId, 2);
    Frames(4);
    EXPECT_EQ(finished, 1);
}

// The signal table: one registration per key, actions in registration order, a one-shot
// dispatch drops the list, a plain one keeps it for the next.
TEST(TweenSignalTable, RegistrationsOncePerKeyAndOneShotDispatchesDropTheList) {
    std::vector<int> heard;
    // The addresses of a and b serve as keys; their values are not used.
    int a = 0, b = 0;
    qx::TweenWaitForSignal::Regist(71, &a, [&] { heard.push_back(1); });
    // A second registration with the same key is ignored and does not replace the first, so 9 is
    // never heard.
    qx::TweenWaitForSignal::Regist(71, &a, [&] { heard.push_back(9); });
    qx::TweenWaitForSignal::Regist(71, &b, [&] { heard.push_back(2); });
    qx::TweenWaitForSignal::Dispatch(71, false);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    qx::TweenWaitForSignal::UnRegist(71, &a);
    // Just b is left after the removal of a. The true argument makes this dispatch drop the list,
    // so the next one reaches nobody and the size stays 3.
    qx::TweenWaitForSignal::Dispatch(71, true);
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 2}));
    qx::TweenWaitForSignal::Dispatch(71, false);
    EXPECT_EQ(heard.size(), 3u);
    // A one-shot dispatch of a signal nobody waits for is no error and leaves nothing behind.
    qx::TweenWaitForSignal::Dispatch(72, true);
    qx::TweenWaitForSignal::Regist(72, &a, [&] { heard.push_back(3); });
    qx::TweenWaitForSignal::Dispatch(72, false);
    EXPECT_EQ(heard.back(), 3);
    // The action refers to local variables, so it has to leave the table before they go away.
    qx::TweenWaitForSignal::UnRegist(72, &a);
}

// Signal 0 is none: a send-signal step left at 0 wakes no wait, which then ends by its time.
TEST_F(TweenGroupTest, AWaitWithoutASignalEndsOnlyByItsTime) {
    Add(1, nTweenStyle::WaitFor, Target("W"), {0, 0, 0, 0}, {}, 2);
    Add(2, nTweenStyle::Delay, Target("D"), {}, {}, 1);
    group->OnStart(false, 1);
    Frames(1);
    qx::TweenWaitForSignal::Dispatch(0, false);
    EXPECT_EQ(group->groupId, 1);
    // 1 + 8 frames are 2.25 s: past the wait of 2 s and within the 1 s of stage 2.
    Frames(8);
    EXPECT_EQ(group->groupId, 2);
}

TEST_F(TweenGroupTest, SendSignalAndSendMessageSteps) {
    int heard = 0, messages = 0;
    // The fixture's address is the key, and the same key takes the action out at the end, as it
    // captures a local counter.
    qx::TweenWaitForSignal::Regist(55, this, [&] { ++heard; });
    auto t = Target("T");
    Add(1, nTweenStyle::SendSignal, t, {55, 0, 0, 0});
    size_t m = Add(2, nTweenStyle::SendMessage, t);
    // A SendMessage step calls the listeners in its own tweener data, apart from the group's
    // finish listeners.
    group->tweens[m].tweener.onFinished.emplace_back([&] { ++messages; });
    group->OnStart(false, 1);
    Frames(1);
    EXPECT_EQ(heard, 1);
    Frames(1);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(finished, 1);
    qx::TweenWaitForSignal::UnRegist(55, this);
}

class FakeLoader : public qx::IQXL {
  public:
    // Requests wait here with their id and callback until the test runs the callback, which lets
    // it check the time before anything has arrived.
    std::vector<std::pair<int, qx::IQXL::OnLoaded>> pending;
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, qx::QXLResType,
                                     engine::Vector3, engine::Quaternion, engine::Transform*,
                                     engine::Ref<engine::Object>, OnLoaded onLoaded, int32_t, bool,
                                     bool) override {
        pending.emplace_back(id, std::move(onLoaded));
        return {};
    }
};

TEST_F(TweenGroupTest, TemplateLoadsHandOverAtOnceAndResetDropsWhatArrived) {
    auto loader = std::make_shared<FakeLoader>();
    qx::QXLoader::Loader() = loader;
    auto t = Target("Holder");
    t->set_layer(5);
    Add(1, nTweenStyle::TemplateLoad, t, {3001, 0, 16, 0});
    group->OnStart(false, 1);
    // The walk is over while the load is still pending, so a slow load does not hold up a stage.
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(loader->pending.size(), 1u);
    EXPECT_EQ(loader->pending[0].first, 3001);
    auto made = GameObject::Create("Loaded");
    // The child is there to show that the holder's layer 5 reaches below the loaded root.
    GameObject::Create("Child")->transform().SetParent(&made->transform());
    loader->pending[0].second(made, false);
    EXPECT_EQ(made->transform().parent(), &t->transform());
    EXPECT_EQ(made->transform().GetChild(0)->gameObject().layer(), 5);
    group->ResetToBegin();
    Frames(1);
    EXPECT_FALSE(made);
    // The loader is global, so the fake is removed for later tests.
    qx::QXLoader::Loader() = nullptr;
}

TEST_F(TweenGroupTest, AGroupThatControlsItsOwnObjectDoesNotStartItself) {
    // The step's target is the object the group itself sits on. Starting that group from its own
    // step would begin the walk anew from within; it is passed over, so the walk ends once, and
    // the stop does not start it either.
    Add(1, nTweenStyle::AnimCtrl, root, {}, {1, 0, 0, 0});
    group->OnStart(false, 1);
    EXPECT_EQ(finished, 1);
    group->StopImmediate();
    EXPECT_FALSE(group->IsPlaying());
}

TEST_F(TweenGroupTest, ClearChildAnimCtrlAndDestroySteps) {
    auto parent = Target("Parent");
    auto child = GameObject::Create("Child");
    child->transform().SetParent(&parent->transform());
    auto nestedHolder = Target("Nested");
    auto nested = nestedHolder->AddComponent<nTweenGroup>();
    qx::nTweener inner;
    inner.groupId = 1;
    inner.nStyle = nTweenStyle::Delay;
    inner.target = nestedHolder;
    nested->tweens.push_back(inner);
    Add(1, nTweenStyle::ClearChild, parent);
    Add(1, nTweenStyle::AnimCtrl, nestedHolder, {}, {1, 0, 0, 0});
    group->OnStart(false, 1);
    // The child is hidden at once and destroyed by the next frame, so both states are checked.
    EXPECT_FALSE(child->activeSelf());
    EXPECT_TRUE(nested->IsPlaying());
    Frames(1);
    EXPECT_FALSE(child);
    // Clear with a destroy step takes the group's own object at once.
    Add(2, nTweenStyle::Destroy, parent);
    group->Clear();
    EXPECT_FALSE(root);
}

}  // namespace

namespace {

TEST(TweenGroupTemplate, LoadsItsStepsAndStartsByItself) {
    // Both registrations come before the parse, so that the type names in the text are known.
    widgets::RegisterComponents();
    qx::RegisterTweens();
    auto tpl = engine::Template::Parse(R"({"name": "Root", "components": [
        {"type": "nTweenGroup", "fields": {"sequenceId": 12, "isAuto": true, "mMode": 0,
         "tweens": [{"groupId": 1, "nStyle": 0, "target": {"$ref": "icon"},
                     "tweener": {"from": {"x": 0, "y": 0, "z": 0, "w": 0},
                                 "to": {"x": 8, "y": 0, "z": 0, "w": 0}, "duration": 0.5}}]}}],
        "children": [{"name": "Icon", "id": "icon", "components": [{"type": "Widget"}]}]})",
                                       "group");
    // isAuto starts the group with no OnStart call, and two frames cover its 0.5 s. The step finds
    // its target by the id icon, not by the name Icon.
    auto root = tpl->Instantiate(nullptr);
    auto group = nTweenGroup::Get(12);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->tweens.size(), 1u);
    engine::Loop::StepFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(root->transform().GetChild(0)->localPosition().x, 8);
    EXPECT_TRUE(group->mFinished);
}

}  // namespace

namespace {

// A group inside a real screen: the screen's focus, UI camera and pool-host list.
struct TweenGroupInScreen : ::testing::Test {
    Ref<GameObject> screenObj = GameObject::Create("Screen");
    Ref<qx::QXSceneViewerNoneResponse> screen =
        screenObj->AddComponent<qx::QXSceneViewerNoneResponse>();
    Ref<engine::Camera> camera;
    Ref<nTweenGroup> group;
    TweenGroupInScreen() {
        // The camera and the group are both children of the screen object, so a step without a
        // target can fall back to this screen's camera.
        auto cam = GameObject::Create("UICamera");
        cam->transform().SetParent(&screenObj->transform(), false);
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 1;
        cam->AddComponent<widgets::UICamera>();
        auto g = GameObject::Create("Group");
        g->transform().SetParent(&screenObj->transform(), false);
        group = g->AddComponent<nTweenGroup>();
    }
};

TEST_F(TweenGroupInScreen, FocusCameraAndPoolHost) {
    qx::nTweener focus;
    focus.groupId = 1;
    focus.nStyle = nTweenStyle::Focus;
    focus.target = Ref<GameObject>(&group->gameObject());
    qx::nTweener zoom;
    zoom.groupId = 2;
    zoom.nStyle = nTweenStyle::CameraOrthoSize;  // no target: the screen's UI camera
    zoom.tweener.from = {1, 0, 0, 0};
    zoom.tweener.to = {3, 0, 0, 0};
    zoom.tweener.duration = 0.5f;
    group->tweens = {focus, zoom};
    group->OnStart(false, 1);
    EXPECT_EQ(group->groupId, 2);  // the screen's focus ends at once
    // One frame is half of the zoom, so the size stands at 2, midway between 1 and 3.
    engine::Loop::StepFrames(1, 0.25f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2);
    group->StopImmediate();  // a step without target is skipped here
    // Unlike the stop, the reset does reach the screen's camera and puts it at from.x.
    group->ResetToBegin();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 1);
    // Registering twice leaves one entry among the screen's pool hosts.
    group->OnRegistToPoolCtrl();
    group->OnRegistToPoolCtrl();
    EXPECT_EQ(screen->PoolHostCount(), 1u);
}

}  // namespace
