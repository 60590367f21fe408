/*
 * Drives small test components through waking, destruction and stepped frames, and compares the
 * hooks that ran with an expected order. The hooks write to one shared journal, which the fixture
 * empties before each test. Frames are stepped by hand with a fixed delta, so a timing check
 * becomes a count of frames. Destruction comes in two forms here: immediate, where the outcome is
 * checked on the next line, and deferred, which needs a stepped frame. The last two tests follow
 * singleton behaviours from creation to replacement.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "framework/BehaviourSingletons.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXSettingHelper.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "rx/Disposable.h"
#include "testing/LogCapture.h"

namespace qx {
namespace {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

struct Probe : QXBehaviour {
    int destroys = 0;
    void _OnAwake() override { journal().push_back("awake"); }
    void _OnDestroy() override {
        ++destroys;
        journal().push_back("destroy");
    }
    void __s_auto_handle() override { journal().push_back("auto"); }
};

// A unit that records when it is given back.
struct Unit : QXBehaviour, IPoolUnit {
    // Set by the test after creation; the push entry is built from it when the view dies, not when
    // the unit is added.
    std::string name;
    engine::Ref<engine::GameObject> PoolObj() override {
        return engine::Ref<engine::GameObject>(&gameObject());
    }
    int64_t PoolID() const override { return 0; }
    void SetPoolID(int64_t) override {}
    void OnPoolPop() override {}
    void OnPoolPush() override {}
    // Writes to the journal and touches no pool, so the unit's object outlives being given back.
    void PoolPush() override { journal().push_back("push " + name); }
    void PoolUnload() override {}
};

struct View : QXRefBehaviour {};

class BehaviourTest : public ::testing::Test {
  protected:
    void SetUp() override { journal().clear(); }
    template <class T>
    engine::Ref<T> Make(const char* name = "probe") {
        auto go = engine::GameObject::Create(name);
        return go->AddComponent<T>();
    }
    // Destroys the whole game object rather than the one component, and at once, so checks can
    // follow without stepping a frame.
    static void Kill(engine::Component& c) {
        engine::DestroyImmediate(engine::Ref<engine::Object>(&c.gameObject()));
    }
};

TEST_F(BehaviourTest, DestructionRunsOnceAndDisposesBoundHandles) {
    auto probe = Make<Probe>();
    int disposed = 0;
    probe->AddDisposableOnDestroy(rx::Disposable::Create([&] { ++disposed; }));
    // Disposes what is bound so far without running the destroy hook: the journal ends with a
    // single "destroy", which comes from Kill.
    probe->ForceRaiseDispose();
    EXPECT_EQ(disposed, 1);
    // Bound after the forced dispose, before destruction: disposed at destruction.
    probe->AddDisposableOnDestroy(rx::Disposable::Create([&] { ++disposed; }));
    EXPECT_EQ(disposed, 1);
    Kill(*probe);
    // 2 and not 3: destruction disposes the second handle but does not run the first one again.
    EXPECT_EQ(disposed, 2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"awake", "destroy"}));
}

struct FailingDestroy : QXBehaviour {
    void _OnDestroy() override {
        journal().push_back("destroy");
        throw std::runtime_error("destroy failed");
    }
};

TEST_F(BehaviourTest, FailuresDuringDestructionEndItWithoutEscapingOrBeingLogged) {
    qx::testing::LogCapture logs;
    auto probe = Make<Probe>();
    probe->AddDisposableOnDestroy(
        rx::Disposable::Create([] { throw std::runtime_error("handle failed"); }));
    Kill(*probe);  // the throwing handle skips the hook
    auto failing = Make<FailingDestroy>();
    Kill(*failing);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(failing);
    // "awake" is the probe's, whose own "destroy" is missing because its handle threw first.
    // "destroy" is from FailingDestroy, which writes before it throws and has no awake entry.
    EXPECT_EQ(journal(), (std::vector<std::string>{"awake", "destroy"}));
    EXPECT_TRUE(logs.Exceptions().empty());
}

// Static storage lets the handle outlive the component that made it, so its state can be read
// after the destruction.
rx::DisposablePtr& keptHandle() {
    static rx::DisposablePtr h;
    return h;
}

// Binds a timer to itself from inside its own destruction.
struct Keeper : QXBehaviour {
    void _OnDestroy() override {
        keptHandle() = QXTickHelper::Waitfor([] { journal().push_back("fired"); }, 0.0f, this);
    }
};

TEST_F(BehaviourTest, AHandleBoundAfterDestructionIsDisposedAtOnce) {
    auto keeper = Make<Keeper>();
    Kill(*keeper);
    ASSERT_TRUE(keptHandle());
    EXPECT_TRUE(keptHandle()->IsDisposed());
    // Gives a zero-delay timer three frames to fire. Keeper writes nothing on waking, so any
    // journal entry would have to come from the timer.
    engine::Loop::StepFrames(3, 0.1f);
    EXPECT_TRUE(journal().empty());
    // The static would otherwise carry the handle on into later tests.
    keptHandle().reset();
}

TEST_F(BehaviourTest, TimersBoundToABehaviourStopWhenItIsDestroyed) {
    auto probe = Make<Probe>();
    int ticks = 0;
    QXTickHelper::Repeat([&] { ++ticks; }, 0.0f, 0.1f, probe.Get());
    engine::Loop::StepFrames(3, 0.1f);
    EXPECT_GE(ticks, 2);
    const int before = ticks;
    // Deferred, unlike Kill: the object lives on into the next stepped frame, which is why one
    // more tick is expected below.
    engine::Destroy(engine::Ref<engine::Object>(&probe->gameObject()));
    engine::Loop::StepFrames(5, 0.1f);
    EXPECT_EQ(ticks, before + 1);  // the frame of the deferred destroy still ticks
}

TEST_F(BehaviourTest, NothingRunsItsDestructionWhileTheApplicationQuits) {
    auto probe = Make<Probe>();
    int disposed = 0;
    probe->AddDisposableOnDestroy(rx::Disposable::Create([&] { ++disposed; }));
    engine::Application::Quit();
    // The probe's object is not destroyed by the test, so a dispose or a destroy entry here could
    // only come from quitting itself.
    EXPECT_TRUE(QXBaseBehaviour::ApplicationIsQuitting());
    EXPECT_EQ(disposed, 0);
    EXPECT_EQ(journal(), (std::vector<std::string>{"awake"}));
}

TEST_F(BehaviourTest, RepeatBySecondsTestsFirstThenWaitsThenActs) {
    auto probe = Make<Probe>();
    std::vector<int> at;
    int actions = 0;
    probe->StartRoutineRepeatWaitForSeconds(
        0, 1,
        [&] {
            at.push_back(engine::Time::frameCount());
            ++actions;
        },
        [&] { return actions == 3; }, [&] { journal().push_back("finish"); });
    // Forty frames of 0.25 s make 10 s, far more than three rounds need, so a fourth action or a
    // second finish would show up.
    engine::Loop::StepFrames(40, 0.25f);
    ASSERT_EQ(at.size(), 3u);
    // One second at 0.25 s a frame is four frames between actions.
    EXPECT_EQ(at[1] - at[0], 4);
    EXPECT_EQ(at[2] - at[1], 4);
    EXPECT_EQ(journal().back(), "finish");
    EXPECT_EQ(std::count(journal().begin(), journal().end(), std::string("finish")), 1);
}

TEST_F(BehaviourTest, EndOfFrameWaitsCountFramesAndZeroRunsInsideTheCall) {
    auto probe = Make<Probe>();
    int ranAt = -1;
    probe->StartRoutineWaitEndOfFrame([&] { ranAt = engine::Time::frameCount(); }, 2);
    engine::Loop::StepFrames(4, 0.1f);
    // An absolute frame number, so the check depends on where the frame counter stands when the
    // test begins.
    EXPECT_EQ(ranAt, 2);
    bool now = false;
    probe->StartRoutineWaitEndOfFrame([&] { now = true; }, 0);
    // No frame is stepped after the call, so the action must have run before it returned.
    EXPECT_TRUE(now);
}

TEST_F(BehaviourTest, AViewGivesItsPoolUnitsBackInTheOrderAdded) {
    auto view = Make<View>("view");
    auto a = Make<Unit>("a");
    auto b = Make<Unit>("b");
    a->name = "a";
    b->name = "b";
    view->AddPoolUnits(engine::Ref<IPoolUnit>(a.Get()));
    view->AddPoolUnits(engine::Ref<IPoolUnit>(b.Get()));
    view->AddPoolUnits(engine::Ref<IPoolUnit>(a.Get()));  // listed once
    Kill(*view);
    // Adding a again neither makes a third entry nor moves it behind b.
    EXPECT_EQ(journal(), (std::vector<std::string>{"push a", "push b"}));
}

TEST_F(BehaviourTest, AutoModeSchedulesTheAutomaticHookOnlyWhenSwitchedOn) {
    auto probe = Make<Probe>();
    probe->__s_call_auto__();
    engine::Loop::StepFrames(10, 0.1f);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), std::string("auto")), 0);
    QXSettingHelper::SetBool(QXSettingHelper::Code::AutoMode, true);
    probe->__s_call_auto__();
    engine::Loop::StepFrames(4, 0.1f);
    // After four frames of 0.1 s the hook is still waiting; two more frames bring it, and exactly
    // once.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), std::string("auto")), 0);
    engine::Loop::StepFrames(2, 0.1f);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), std::string("auto")), 1);
}

struct Found : Singleton<Found> {};
struct Recorded : SingletonRef<Recorded> {};

TEST_F(BehaviourTest, BehaviourSingletonsFindOrCreateAndRecordOnWake) {
    auto one = Found::Instance();
    ASSERT_TRUE(one);
    EXPECT_EQ(Found::Instance(), one);
    EXPECT_EQ(one->gameObject().name(), one->TypeName());

    Recorded::Create();
    // Create makes no object for this kind; a record appears when a component wakes, and the
    // latest to wake replaces the one before.
    EXPECT_FALSE(Recorded::Instance());  // never woke: nothing is made
    auto first = Make<Recorded>("first");
    auto second = Make<Recorded>("second");
    EXPECT_EQ(Recorded::Instance(), second);
    Kill(*first);  // the earlier object's end leaves the newer record alone
    EXPECT_EQ(Recorded::Instance(), second);
    Kill(*second);
    EXPECT_FALSE(Recorded::Instance());
}

TEST_F(BehaviourTest, ABehaviourSingletonLogsItsEndAndIsMadeAgainOnTheNextUse) {
    struct Texts : IXLogger {
        std::vector<std::string> texts;
        bool HandleMessage(XLogger::Message m) override {
            // Drops the prefix up to the first ']'. Without a ']' find gives npos, npos + 1 wraps
            // to 0, and the whole text is kept.
            texts.push_back(m.text.substr(m.text.find(']') + 1));
            return false;
        }
    };
    auto texts = std::make_shared<Texts>();
    XLogger::Regist(texts);
    auto first = Found::Instance();
    ASSERT_TRUE(first);
    // Copied before Kill, because the component cannot be asked for its name afterwards.
    const std::string name = first->TypeName();
    Kill(*first);
    EXPECT_EQ(texts->texts, (std::vector<std::string>{"Singleton OnDestroy [" + name + "]"}));
    EXPECT_TRUE(Found::IsDestroyed());
    // Being marked as destroyed does not block the next use: a new object is made.
    auto next = Found::Instance();
    ASSERT_TRUE(next);
    EXPECT_NE(next, first);
}

}  // namespace
}  // namespace qx
