/*
 * Runs named clips on a skeleton figure by stepping the engine loop, then compares track time,
 * completion state, dump text and the names handed to the completion callback. A small owner
 * struct builds the object, fills its clip list and collects those names; SetAnimation comes after
 * that, because it looks the clip up by name. Other cases act from inside the callback, ask for a
 * clip that is not there, or build the figure from a template. The warning log outlives a single
 * figure, so tests that count warnings clear it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "widgets/ScreenDump.h"
#include "widgets/SkeletonFigure.h"
#include "widgets/Sprite.h"

namespace {

using engine::Ref;
using widgets::SkeletonFigure;

struct Figure {
    Ref<engine::GameObject> object;
    Ref<SkeletonFigure> skeleton;
    // Names in the order the callback delivered them; a looping clip adds one entry per finished
    // round.
    std::vector<std::string> completed;
    explicit Figure(std::vector<widgets::SkeletonClip> clips) {
        object = engine::GameObject::Create("Hero");
        skeleton = object->AddComponent<SkeletonFigure>();
        skeleton->skeletonData = "hero";
        skeleton->animations = std::move(clips);
        // The callback holds the address of this struct, so a Figure has to stay where it was
        // built; copying or moving it would leave the callback writing to the old one.
        skeleton->onComplete = [this](SkeletonFigure&, const std::string& name) {
            completed.push_back(name);
        };
    }
    // Runs before the members go, so the list the callback writes to still exists while the object
    // is torn down. In the "die" case the Ref has already turned false by this point.
    ~Figure() { engine::DestroyImmediate(object); }
    void Steps(int n, float delta) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(delta);
    }
};

// Time is steps x 0.25 s x timeScale. Looping for 9 steps gives 2.25 s: two rounds of the 1 s
// clip, two reports and 0.25 s left on the track. A clip played once stops at its duration
// instead, so 6 steps (1.5 s) still read 1.0.
TEST(SkeletonFigure, AnAnimationEndsOnceOrGoesRoundWithTheFrameClock) {
    struct Case {
        const char* name;
        bool loop;
        float timeScale;
        int steps;  // of 0.25 s
        float time;
        bool done;
        // Counts rounds of a looping clip; one that ends for good leaves it at 0 although it
        // reports one finish.
        int loops;
        size_t finishes;
    };
    // "walk" lasts 1 s.
    const std::vector<Case> cases = {
        {"walk once, halfway", false, 1, 2, 0.5f, false, 0, 0},
        {"walk once, past its end", false, 1, 6, 1.0f, true, 0, 1},
        {"walk looping, twice round and a quarter", true, 1, 9, 0.25f, false, 2, 2},
        {"walk at double speed", false, 2, 2, 1.0f, true, 0, 1},
        {"walk held at speed 0", true, 0, 8, 0.0f, false, 0, 0},
        {"walk backwards counts as held", true, -1, 8, 0.0f, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "walk" stands second with a different length, so picking the first clip by mistake would
        // give wrong times.
        Figure f({{"idle", 2}, {"walk", 1}});
        f.skeleton->timeScale = c.timeScale;
        ASSERT_TRUE(f.skeleton->SetAnimation("walk", c.loop));
        f.Steps(c.steps, 0.25f);
        EXPECT_EQ(f.skeleton->animationName(), "walk");
        EXPECT_NEAR(f.skeleton->trackTime(), c.time, 1e-4);
        EXPECT_EQ(f.skeleton->isComplete(), c.done);
        EXPECT_EQ(f.skeleton->completedLoops(), c.loops);
        // The parentheses build a list of c.finishes copies of "walk", so both the number of
        // reports and their names are compared.
        EXPECT_EQ(f.completed, std::vector<std::string>(c.finishes, "walk"));
    }
}

// A clip of duration 0 has no length to wrap around. Played once, it is complete and reports a
// single time over three steps; looping, it stays incomplete and silent, since counting rounds of
// zero length would have no end.
TEST(SkeletonFigure, APoseEndsAtOnceAndALoopingPoseNeverGoesRound) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        Figure f({{"stand", 0}});
        ASSERT_TRUE(f.skeleton->SetAnimation("stand", loop));
        f.Steps(3, 0.1f);
        EXPECT_EQ(f.skeleton->isComplete(), !loop);
        EXPECT_EQ(f.completed.size(), loop ? 0u : 1u) << "a finished animation reports once";
        EXPECT_EQ(f.skeleton->trackTime(), 0.f);
    }
}

TEST(SkeletonFigure, AFinishHandlerMayPlayTheNextAnimationOrDestroyTheFigure) {
    {
        Figure f({{"attack", 0.5f}, {"idle", 1}});
        // This replaces the callback set by the struct, so it has to record the name itself.
        f.skeleton->onComplete = [&f](SkeletonFigure& s, const std::string& name) {
            f.completed.push_back(name);
            if (name == "attack") s.SetAnimation("idle", true);
        };
        f.skeleton->SetAnimation("attack", false);
        // "attack" ends on the second step (0.5 s) and the handler starts "idle" at 0. The last
        // two steps bring "idle" to 0.5 s, short of its 1 s round, so "attack" remains the one
        // report.
        f.Steps(4, 0.25f);
        EXPECT_EQ(f.completed, (std::vector<std::string>{"attack"}));
        EXPECT_EQ(f.skeleton->animationName(), "idle");
        EXPECT_TRUE(f.skeleton->loop());
        EXPECT_NEAR(f.skeleton->trackTime(), 0.5f, 1e-4) << "the next one starts from 0";
    }
    {
        Figure f({{"die", 0.5f}});
        f.skeleton->onComplete = [](SkeletonFigure& s, const std::string&) {
            // The figure is destroyed while its own callback is still running. The clip ends on
            // the second step, and the third checks that the loop goes on without the object.
            engine::Destroy(Ref<engine::Object>(&s.gameObject()));
        };
        f.skeleton->SetAnimation("die", false);
        f.Steps(3, 0.25f);
        // The Ref held by the struct turns false once its object is destroyed.
        EXPECT_FALSE(f.object);
    }
}

TEST(SkeletonFigure, AnUnknownAnimationWarnsAndKeepsTheCurrentOne) {
    Figure f({{"idle", 1}});
    ASSERT_TRUE(f.skeleton->SetAnimation("idle", true));
    f.Steps(1, 0.25f);
    // Empties the log so that the count below covers just the failed SetAnimation call.
    engine::Debug::ClearEntries();
    EXPECT_FALSE(f.skeleton->SetAnimation("fly", false));
    // A refused name changes neither the clip nor its position: "idle" stays at the 0.25 s it had
    // reached.
    EXPECT_EQ(f.skeleton->animationName(), "idle");
    EXPECT_NEAR(f.skeleton->trackTime(), 0.25f, 1e-4);
    const auto warnings = engine::Debug::Messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'fly'"), std::string::npos);
    // Clearing drops the clip without counting as a finish: the name becomes empty and a further
    // step reports nothing.
    f.skeleton->ClearAnimation();
    f.Steps(1, 0.25f);
    EXPECT_EQ(f.skeleton->animationName(), "");
    EXPECT_TRUE(f.completed.empty());
}

TEST(SkeletonFigure, TheTintMultipliesWhatItDrawsAndShowsWithTheOrderInTheDump) {
    struct Case {
        engine::Color tint;
        int order;
        const char* line;
    };
    // Channels are written as rounded bytes in hex: 0.5 x 255 = 127.5 gives 80, and 136/255 gives
    // 88.
    const std::vector<Case> cases = {
        {engine::Color::white(), 0,
         R"(SkeletonFigure "Hero" skeleton="hero" anim="idle" loop tint=#FFFFFFFF order=0)"},
        {{0.5f, 0.5f, 0.5f, 1},
         5,
         R"(SkeletonFigure "Hero" skeleton="hero" anim="idle" loop tint=#808080FF order=5)"},
        {{1, 1, 1, 136.f / 255.f},
         -2,
         R"(SkeletonFigure "Hero" skeleton="hero" anim="idle" loop tint=#FFFFFF88 order=-2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Figure f({{"idle", 1}});
        f.skeleton->SetAnimation("idle", true);
        // Taken after SetAnimation, so a rise can come from the two setters alone.
        const uint64_t before = f.skeleton->changeCount();
        f.skeleton->set_color(c.tint);
        f.skeleton->set_sortingOrder(c.order);
        // The first case sets the values a new figure already has, white and order 0, and must not
        // count as a change; the other two must.
        EXPECT_EQ(f.skeleton->changeCount() > before,
                  c.order != 0 || c.tint != engine::Color::white());
        EXPECT_EQ(widgets::DumpTree(*f.object), std::string(c.line) + "\n");
        const engine::Color part{0.8f, 0.4f, 1.f, 0.5f};
        // Tinting multiplies channel by channel, alpha included: with the grey tint a red of 0.8
        // becomes 0.4 and the alpha stays 0.5.
        const engine::Color shown = f.skeleton->Tinted(part);
        EXPECT_FLOAT_EQ(shown.r, 0.8f * c.tint.r);
        EXPECT_FLOAT_EQ(shown.g, 0.4f * c.tint.g);
        EXPECT_FLOAT_EQ(shown.a, 0.5f * c.tint.a);
    }
    Figure f({{"hit", 0.1f}});
    f.skeleton->SetAnimation("hit", false);
    // One 0.25 s step overruns the 0.1 s clip, so the dump shows "done" where a looping clip shows
    // "loop". With no clip it prints none without quotes and neither word.
    f.Steps(1, 0.25f);
    EXPECT_EQ(f.skeleton->DumpState(), R"(skeleton="hero" anim="hit" done tint=#FFFFFFFF order=0)");
    f.skeleton->ClearAnimation();
    EXPECT_EQ(f.skeleton->DumpState(), R"(skeleton="hero" anim=none tint=#FFFFFFFF order=0)");
}

TEST(SkeletonFigure, ATemplateGivesItsSkeletonAnimationTintAndOrderAndCopiesKeepThem) {
    // The template names its component by a string, so the types are registered before it is
    // parsed.
    widgets::RegisterComponents();
    auto tpl = engine::Template::Parse(R"({
      "name": "Figure",
      "components": [{"type": "SkeletonFigure", "fields": {
        "width": 200, "height": 300, "skeletonData": "general_20002",
        "animations": [{"name": "idle", "duration": 1.5}, {"name": "win", "duration": 2}],
        "animationName": "idle", "loop": true, "color": [0.5, 0.5, 0.5, 1],
        "sortingOrder": 4, "timeScale": 0.5}}]})",
                                       "figure");
    auto figure = tpl->Instantiate();
    // Copied from the live instance, not from the template, so this checks that the component's
    // own fields are carried over, including the chosen clip and its loop flag.
    auto copy = engine::Instantiate(figure);
    for (const auto& go : {figure, copy}) {
        SCOPED_TRACE(go->name());
        auto s = go->GetComponent<SkeletonFigure>();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->skeletonData, "general_20002");
        EXPECT_EQ(s->animations, (std::vector<widgets::SkeletonClip>{{"idle", 1.5f}, {"win", 2}}));
        EXPECT_EQ(s->animationName(), "idle");
        EXPECT_TRUE(s->loop());
        EXPECT_EQ(s->sortingOrder(), 4);
        EXPECT_EQ(s->color(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
        EXPECT_EQ(s->width(), 200);
    }
    engine::Loop::Step(1.f);
    EXPECT_NEAR(figure->GetComponent<SkeletonFigure>()->trackTime(), 0.5f, 1e-4)
        << "half speed: 1 s of game time is 0.5 s of the animation";

    // A template naming an animation its skeleton lacks wakes on the pose, with a warning.
    engine::Debug::ClearEntries();
    auto bad = engine::Template::Parse(R"({"components": [{"type": "SkeletonFigure", "fields": {
        "skeletonData": "x", "animations": [{"name": "idle", "duration": 1}],
        "animationName": "run"}}]})",
                                       "bad")
                   ->Instantiate();
    // The unknown name is dropped on waking, leaving an empty name, and the log cleared above
    // holds exactly one warning for it.
    EXPECT_EQ(bad->GetComponent<SkeletonFigure>()->animationName(), "");
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Warning).size(), 1u);
    engine::DestroyImmediate(bad);
    engine::DestroyImmediate(copy);
    engine::DestroyImmediate(figure);
}

}  // namespace
