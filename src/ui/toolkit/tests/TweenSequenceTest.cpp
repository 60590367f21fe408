/*
 * Checks the two levels above a tween group, sequences that run groups in stages and animations
 * that run sequences in stages, and the helper that moves an object along a node list. Small
 * builders make groups of one timed wait, and the engine loop is stepped in fixed quarter-second
 * frames, so each test can say on which frame a stage must change. Stages follow ascending ids,
 * not list order. Groups and callbacks are attached before the start call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "ui/toolkit/tween/nTweenSequence.h"

namespace {

using engine::GameObject;
using engine::Ref;
using qx::nTweenGroup;
using qx::nTweenStyle;

// A group on its own object with one wait of `seconds` in stage 1.
Ref<nTweenGroup> Group(int sequenceId, float seconds, const std::string& name) {
    auto go = GameObject::Create(name);
    auto g = go->AddComponent<nTweenGroup>();
    g->sequenceId = sequenceId;
    qx::nTweener step;
    step.groupId = 1;
    step.nStyle = nTweenStyle::Delay;
    // The wait acts on the group's own object, so groups built here share no target and cannot
    // disturb each other.
    step.target = go;
    step.tweener.duration = seconds;
    g->tweens.push_back(step);
    return g;
}

void Frames(int n) {
    // A wait of 0.25 seconds ends in exactly one of these frames.
    for (int i = 0; i < n; ++i) engine::Loop::Step(0.25f);
}

TEST(TweenSequence, StagesBySequenceIdHandOverOnTheFirstGroupOfAStage) {
    auto seq = GameObject::Create("Seq")->AddComponent<qx::nTweenSequence>();
    auto a = Group(3, 0.25f, "A");
    auto b = Group(1, 0.25f, "B");
    auto c = Group(3, 1.f, "C");
    // Listed out of order and with no stage 2: the sequence has to begin at the lowest id, 1, and
    // then jump straight to 3.
    seq->groups = {a, b, c};
    int done = 0;
    seq->onFinished.emplace_back([&] { ++done; });
    seq->OnStart();
    EXPECT_EQ(seq->sequenceId, 1);
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_FALSE(a->IsPlaying());
    Frames(1);
    EXPECT_EQ(seq->sequenceId, 3);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(c->IsPlaying());
    Frames(1);  // the first group of stage 3 ends; the longer one is still running
    EXPECT_TRUE(seq->mFinished);
    // C needs four frames and has had one. The sequence finishes without stopping it.
    EXPECT_TRUE(c->IsPlaying());
    EXPECT_EQ(done, 1);
}

TEST(TweenSequence, ALoopingGroupHoldsItsStage) {
    auto seq = GameObject::Create("Seq")->AddComponent<qx::nTweenSequence>();
    auto loop = Group(1, 0.25f, "Loop");
    loop->mMode = nTweenGroup::PlayMode::Loop;
    seq->groups = {loop, Group(2, 0.25f, "Next")};
    seq->OnStart();
    // Six frames are enough for six rounds of the loop. A looping group does not report an end, so
    // stage 2 is never reached.
    Frames(6);
    EXPECT_EQ(seq->sequenceId, 1);
    EXPECT_FALSE(seq->mFinished);
}

TEST(TweenAnimation, ShowsEachStageWhileItPlays) {
    auto anim = GameObject::Create("Anim")->AddComponent<qx::nTweenAnimation>();
    std::vector<Ref<qx::nTweenSequence>> seqs;
    for (int id : {2, 1}) {
        auto go = GameObject::Create("S" + std::to_string(id));
        auto s = go->AddComponent<qx::nTweenSequence>();
        s->id = id;
        s->groups = {Group(1, 0.25f, "G" + std::to_string(id))};
        // Starts hidden, so that an active object later on must have been shown by the animation.
        go->SetActive(false);
        seqs.push_back(s);
    }
    anim->groups = seqs;
    std::vector<int> stages;
    anim->onCallbackSequenceId = [&](int id) { stages.push_back(id); };
    int done = 0;
    anim->onFinished.emplace_back([&] { ++done; });
    anim->OnStart();
    auto& two = seqs[0]->gameObject();
    auto& one = seqs[1]->gameObject();
    EXPECT_TRUE(one.activeSelf());
    EXPECT_FALSE(two.activeSelf());
    Frames(1);
    // The finished stage is hidden in the same frame that shows the next one.
    EXPECT_FALSE(one.activeSelf());
    EXPECT_TRUE(two.activeSelf());
    Frames(1);
    EXPECT_FALSE(two.activeSelf());
    EXPECT_EQ(stages, (std::vector<int>{1, 2}));
    EXPECT_EQ(done, 1);
}

// An object with a path of one unit and a helper that moves along it. No mover component is added
// here; the helper brings its own when it plays.
struct PathStep : ::testing::Test {
    Ref<GameObject> mover = GameObject::Create("Mover");
    Ref<qx::nTweenNodeList> nodes = mover->AddComponent<qx::nTweenNodeList>();
    Ref<qx::nTweenHelper> helper = mover->AddComponent<qx::nTweenHelper>();
    PathStep() {
        qx::RegisterTweens();
        nodes->positionList = {{0, 0, 0}, {1, 0, 0}};
        helper->path = nodes;
        helper->speed = 2;
    }
};

TEST_F(PathStep, PlayWithoutCallbackMovesSilently) {
    helper->Play(nullptr);
    // Five seconds, ample for one unit at speed 2, so the test does not depend on the exact
    // duration.
    Frames(20);
    EXPECT_NEAR(mover->transform().localPosition().x, 1, 1e-4);
    EXPECT_FALSE(mover->GetComponent<qx::nTween>()->enabled());
}

TEST_F(PathStep, LineMoveHandsOverAtThePathEndAlsoWhenReverting) {
    auto go = GameObject::Create("Group");
    auto g = go->AddComponent<nTweenGroup>();
    qx::nTweener move;
    move.groupId = 1;
    move.nStyle = nTweenStyle::LineMove;
    move.target = mover;
    g->tweens.push_back(move);
    int done = 0;
    g->SetFinish([&] { ++done; });
    g->OnStart(false, 1);
    Frames(1);
    // Still moving after one frame: the step has to wait for the end of the path before it hands
    // over.
    EXPECT_EQ(done, 0);
    Frames(20);
    EXPECT_EQ(done, 1);
    g->OnRevert();
    Frames(21);
    // The reverted run reports its end through the same finish callback, which raises the count to
    // 2.
    EXPECT_EQ(done, 2);
    // A second Play replaces the running movement: one mover component at a time.
    helper->Play(nullptr);
    helper->Play(nullptr);
    Frames(1);
    EXPECT_EQ(mover->GetComponents<qx::nTween>().size(), 1u);
}

}  // namespace
