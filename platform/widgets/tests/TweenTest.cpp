/*
 * Drives tweeners through the engine loop and reads the property they move: a table covers the
 * kinds one by one, and a fixture with a position tweener covers delay, looping, direction, curves
 * and finish listeners. A run is set up by filling in its fields, then ResetToBeginning and
 * PlayForward or PlayReverse; stepping the loop advances it. When a run ends, the tweener disables
 * itself and calls its listeners. The last tests cover the link to an enclosing table and loading
 * from a template, where the run starts by itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "widgets/Controls.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"

namespace {

using engine::GameObject;
using engine::Ref;
using widgets::Tweener;

// Each kind: set up an object, start a one-second run from `from` to `to`, read the property.
struct KindCase {
    const char* name;
    std::function<Ref<Tweener>(Ref<GameObject>)> start;
    std::function<float(Ref<GameObject>)> read;
    // Expected readings after 0.5 s and after the full second.
    float half, end;
};

template <class T, class V>
Ref<Tweener> Start(const Ref<GameObject>& go, V from, V to) {
    // The object must already carry the component that the tweener moves, so the cases below add
    // the widget, panel or camera before calling this. The duration is left at its default, which
    // the cases rely on being one second.
    auto t = go->AddComponent<T>();
    t->from = from;
    t->to = to;
    // The reset comes after both ends are set, so that the run starts from the new values.
    t->ResetToBeginning();
    t->PlayForward();
    return t;
}

TEST(Tweener, EachKindMovesItsPropertyAndStopsAtTheEnd) {
    const KindCase cases[] = {
        {"position",
         [](auto go) {
             return Start<widgets::TweenPosition>(go, engine::Vector3{0, 0, 0},
                                                  engine::Vector3{10, 20, 0});
         },
         [](auto go) { return go->transform().localPosition().y; }, 10, 20},
        {"scale",
         [](auto go) {
             return Start<widgets::TweenScale>(go, engine::Vector3{1, 1, 1},
                                               engine::Vector3{3, 3, 3});
         },
         [](auto go) { return go->transform().localScale().x; }, 2, 3},
        {"rotation",
         [](auto go) {
             return Start<widgets::TweenRotation>(go, engine::Vector3{0, 0, 0},
                                                  engine::Vector3{0, 0, 90});
         },
         [](auto go) { return go->transform().localEulerAngles().z; }, 45, 90},
        {"alpha of a widget",
         [](auto go) {
             // The lambda parameter is generic, so the word template is needed for the compiler to
             // read the angle bracket as a template argument list.
             go->template AddComponent<widgets::Widget>();
             return Start<widgets::TweenAlpha>(go, 1.f, 0.f);
         },
         [](auto go) { return go->template GetComponent<widgets::Widget>()->alpha(); }, 0.5f, 0},
        {"alpha of a panel",
         [](auto go) {
             // The same tweener type as in the case before, now on an object with a panel and no
             // widget: it has to find and move the alpha of the panel.
             go->template AddComponent<widgets::Panel>();
             return Start<widgets::TweenAlpha>(go, 0.f, 1.f);
         },
         [](auto go) { return go->template GetComponent<widgets::Panel>()->alpha; }, 0.5f, 1},
        {"colour",
         [](auto go) {
             go->template AddComponent<widgets::Widget>();
             return Start<widgets::TweenColor>(go, engine::Color(0, 0, 0, 1),
                                               engine::Color(1, 0, 0, 1));
         },
         [](auto go) { return go->template GetComponent<widgets::Widget>()->color().r; }, 0.5f, 1},
        {"width",
         [](auto go) {
             go->template AddComponent<widgets::Widget>();
             // Whole-number ends: halfway from 100 to 300 is 200. The reader converts to float to
             // share one signature with the other kinds.
             return Start<widgets::TweenWidth>(go, 100, 300);
         },
         [](auto go) {
             return static_cast<float>(go->template GetComponent<widgets::Widget>()->width());
         },
         200, 300},
        {"height",
         [](auto go) {
             go->template AddComponent<widgets::Widget>();
             return Start<widgets::TweenHeight>(go, 50, 10);
         },
         [](auto go) {
             return static_cast<float>(go->template GetComponent<widgets::Widget>()->height());
         },
         30, 10},
        {"fill",
         [](auto go) {
             go->template AddComponent<widgets::Sprite>();
             return Start<widgets::TweenFill>(go, 0.f, 1.f);
         },
         [](auto go) { return go->template GetComponent<widgets::Sprite>()->fillAmount(); }, 0.5f,
         1},
        {"slider",
         [](auto go) {
             go->template AddComponent<widgets::Slider>();
             // Ends at 0.5 rather than 1, so the halfway reading is 0.25 and cannot be confused
             // with the bare run factor of 0.5.
             return Start<widgets::TweenSlider>(go, 0.f, 0.5f);
         },
         [](auto go) { return go->template GetComponent<widgets::Slider>()->value(); }, 0.25f,
         0.5f},
        {"orthographic size",
         [](auto go) {
             go->template AddComponent<engine::Camera>();
             return Start<widgets::TweenOrthoSize>(go, 2.f, 4.f);
         },
         [](auto go) { return go->template GetComponent<engine::Camera>()->orthographicSize; }, 3,
         4},
        {"clip size",
         [](auto go) {
             go->template AddComponent<widgets::Panel>();
             // The x part alone differs between the ends, and it is the part read back: 100 to 300
             // passes 200.
             return Start<widgets::TweenClipSize>(go, engine::Vector2{100, 100},
                                                  engine::Vector2{300, 100});
         },
         [](auto go) { return go->template GetComponent<widgets::Panel>()->clipSize.x; }, 200, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto go = GameObject::Create(c.name);
        auto t = c.start(go);
        int finished = 0;
        // Added after the start; a listener has to be there when the run ends, not when it begins.
        t->AddOnFinished(widgets::EventDelegate([&] { ++finished; }));
        engine::Loop::Step(0.5f);
        EXPECT_NEAR(c.read(go), c.half, 1e-3);
        EXPECT_TRUE(t->enabled());
        engine::Loop::Step(0.5f);
        EXPECT_NEAR(c.read(go), c.end, 1e-3);
        EXPECT_FALSE(t->enabled());
        // One step past the end: the tweener is disabled by now, so the listener count must stay
        // at 1.
        engine::Loop::Step(0.5f);
        EXPECT_EQ(finished, 1);
    }
}

// Moves x from 0 to 4 in one second, so a default step of 0.25 s is worth exactly 1 and expected
// positions can be counted in steps.
struct TweenerRun : ::testing::Test {
    Ref<GameObject> go = GameObject::Create("Tweened");
    // Built from the object above, so the two members must keep this order.
    Ref<widgets::TweenPosition> t = go->AddComponent<widgets::TweenPosition>();
    std::vector<std::string> log;
    TweenerRun() {
        t->to = {4, 0, 0};
        t->duration = 1;
    }
    float x() const { return go->transform().localPosition().x; }
    void Steps(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(dt);
    }
};

TEST_F(TweenerRun, DelayCountsFromThePlayAndIgnoresTheTimeScale) {
    t->delay = 0.5f;
    t->ResetToBeginning();
    t->PlayForward();
    // Freezes game time; the tweener still moves because it ignores the time scale by default. Two
    // steps use up the 0.5 s delay with x at 0, and the third gives the first 0.25 s of the run, x
    // = 1.
    engine::Time::set_timeScale(0);
    Steps(2);
    EXPECT_FLOAT_EQ(x(), 0);
    Steps(1);
    EXPECT_FLOAT_EQ(x(), 1);
    // A tweener on scaled time stands still while the game is frozen.
    t->ignoreTimeScale = false;
    Steps(2);
    EXPECT_FLOAT_EQ(x(), 1);
}

TEST_F(TweenerRun, LoopAndPingPongNeverFinish) {
    int finished = 0;
    // Stays at 0 through both styles: neither a wrap nor a turn counts as a finish.
    t->AddOnFinished(widgets::EventDelegate([&] { ++finished; }));
    t->style = widgets::TweenStyle::Loop;
    t->ResetToBeginning();
    t->PlayForward();
    Steps(5);  // 1.25 s: second pass, a quarter in
    EXPECT_FLOAT_EQ(x(), 1);
    t->style = widgets::TweenStyle::PingPong;
    // Starts the second style from the beginning instead of from where the loop had got to.
    t->ResetToBeginning();
    t->PlayForward();
    Steps(6);  // 1.5 s: on the way back, halfway
    EXPECT_FLOAT_EQ(x(), 2);
    // After the turn at 1 s the direction itself reads Reverse, although PlayForward started the
    // run.
    EXPECT_EQ(t->direction(), widgets::TweenDirection::Reverse);
    EXPECT_TRUE(t->enabled());
    EXPECT_EQ(finished, 0);
}

TEST_F(TweenerRun, ReverseRunsFromTheEndAndCurveShapesTheValue) {
    t->ResetToBeginning();
    t->PlayReverse();
    // The reset goes to the start of the current direction, so it has to follow PlayReverse here
    // to land on the far end, x = 4.
    t->ResetToBeginning();
    EXPECT_FLOAT_EQ(x(), 4);  // the reset shows the start of the run at once
    Steps(1);
    EXPECT_FLOAT_EQ(x(), 3);
    Steps(3);
    EXPECT_FLOAT_EQ(x(), 0);
    // A flat curve at 0.5 holds the value halfway whatever the factor.
    t->animationCurve = widgets::TweenCurve({{0, 0.5f, 0, 0}, {1, 0.5f, 0, 0}});
    t->ResetToBeginning();
    t->PlayReverse();
    Steps(1);
    // The curve turns the factor into 0.5 wherever the run is, and 0.5 of the way from 0 to 4 is
    // 2.
    EXPECT_FLOAT_EQ(x(), 2);
}

TEST_F(TweenerRun, FinishListenersOneShotAndRestarts) {
    t->AddOnFinished(widgets::EventDelegate([&] { log.push_back("kept"); }));
    t->AddOnFinished(widgets::EventDelegate([&] { log.push_back("once"); }, true));
    // Makes one step a whole run, so the listeners are called within a single Steps(1).
    t->duration = 0.25f;
    t->ResetToBeginning();
    t->PlayForward();
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"kept", "once"}));
    // A listener that restarts the tweener and sets a new list: the tweener keeps playing and the
    // new list stands alone.
    t->SetOnFinished(widgets::EventDelegate([&] {
        log.push_back("restart");
        // Replaces the list while a listener from the old one is still running. The new listener
        // must wait for the next finish, and the old one must not be called again.
        t->SetOnFinished(widgets::EventDelegate([&] { log.push_back("next"); }));
        t->ResetToBeginning();
        t->PlayForward();
    }));
    t->ResetToBeginning();
    t->PlayForward();
    Steps(1);
    EXPECT_EQ(log.back(), "restart");
    // The end of a run disables the tweener, but the restart made by the listener has to win over
    // that.
    EXPECT_TRUE(t->enabled());
    // The first step finishes the restarted run and logs "next"; the second finds the tweener
    // disabled and adds nothing.
    Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"kept", "once", "restart", "next"}));
    EXPECT_FALSE(t->enabled());
}

// A scale tweener with updateTable has the enclosing table lay out again after each value;
// without a table the flag switches itself off.
TEST(Tweener, ScaleWithUpdateTableRepositionsTheEnclosingTable) {
    auto holder = GameObject::Create("Rows");
    auto rows = holder->AddComponent<widgets::Table>();
    auto cell = GameObject::Create("Cell");
    cell->transform().SetParent(&holder->transform(), false);
    auto t = cell->AddComponent<widgets::TweenScale>();
    t->to = {2, 2, 2};
    t->duration = 1;
    // Lets the new components run a frame first. The flag is then cleared by hand, so the checks
    // below see just what set_value does.
    engine::Loop::Step(0.25f);
    rows->repositionNow = false;
    t->set_value({1.5f, 1.5f, 1.5f});
    EXPECT_FALSE(rows->repositionNow);  // not asked for
    t->updateTable = true;
    t->set_value({1.6f, 1.6f, 1.6f});
    EXPECT_TRUE(rows->repositionNow);
    // Takes the cell out of the table, so the next set_value finds no table and turns the flag
    // off.
    cell->transform().SetParent(nullptr, false);
    t->set_value({1.7f, 1.7f, 1.7f});
    EXPECT_FALSE(t->updateTable);
}

TEST(Tweener, LoadsFromATemplate) {
    // Both registrations come before the template that names a tweener by its type string.
    widgets::RegisterComponents();
    widgets::RegisterTweenComponents();
    auto tpl = engine::Template::Parse(R"({"name": "T", "components": [
        {"type": "TweenScale", "fields": {"from": [1, 1, 1], "to": [2, 2, 2], "duration": 0.5,
         "style": 0}}]})",
                                       "tween");
    auto go = tpl->Instantiate(nullptr);
    // No play call is made: the tweener runs once instantiated. Half of its 0.5 s gives a scale of
    // 1.5, and the second step ends the run and disables it.
    engine::Loop::Step(0.25f);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.5f);
    engine::Loop::Step(0.25f);
    EXPECT_FALSE(go->GetComponent<widgets::TweenScale>()->enabled());
}

}  // namespace
