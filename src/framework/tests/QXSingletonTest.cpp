/*
 * Pins the life cycle of singletons that a helper object keeps in one ordered list: init on
 * creation, ticks from last to first, reset and release from first to last. Probe types write
 * their hook calls to a shared journal, which the tests compare as an exact sequence. The fixture
 * creates A, B and C in that order and then empties the journal, so a test starts with these three
 * listed and nothing recorded. Several tests change the list from inside a hook, where the way the
 * walk moves decides who is ticked or released.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/QXConfigure.h"
#include "framework/QXSingleton.h"
#include "framework/QXSingletonHelper.h"
#include "framework/XLogger.h"
#include "framework/tests/ConsoleCapture.h"
#include "testing/LogCapture.h"

namespace qx {
namespace {

// The list is built on first use and handed out by reference, so hooks and tests work on the same
// one and a test can clear it midway.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

struct Capture : IXLogger {
    std::vector<XLogger::Message> messages;
    bool HandleMessage(XLogger::Message m) override {
        messages.push_back(std::move(m));
        return false;
    }
};

// Records every hook; what a tick does is set per test.
template <class Self>
struct Probe : QXSingletonUpdate<Self> {
    std::function<void()> onTick;
    // Self is still incomplete while this base is instantiated. Reading kName inside a function
    // body delays the lookup until Self is complete.
    static std::string name() { return Self::kName; }
    void OnSingletonInit() override { journal().push_back("init " + name()); }
    void OnSingletonReset() override { journal().push_back("reset " + name()); }
    void OnSingletonRelease() override { journal().push_back("release " + name()); }
    void OnSingletonDispose() override {
        journal().push_back("dispose " + name());
        // This override replaces the base version, so the base's own disposal runs only because it
        // is called here.
        QXSingletonUpdate<Self>::OnSingletonDispose();
    }
    void OnSingletonUpdate(float dt) override {
        // std::to_string prints six decimals; the first four characters turn 0.250000 into "0.25"
        // and 1.000000 into "1.00". The line is written before onTick, so a tick that throws is
        // still recorded.
        journal().push_back("tick " + name() + " " + std::to_string(dt).substr(0, 4));
        if (onTick) onTick();
    }
};
struct A : Probe<A> {
    static constexpr const char* kName = "A";
};
struct B : Probe<B> {
    static constexpr const char* kName = "B";
};
struct C : Probe<C> {
    static constexpr const char* kName = "C";
};
struct D : Probe<D> {
    static constexpr const char* kName = "D";
};
// Has no recording hooks, so creating it leaves the journal empty. It also starts out absent, as
// the fixture does not create it.
struct Plain : QXSingleton<Plain> {};

class SingletonTest : public ::testing::Test {
  protected:
    // Creation order is registration order, on which the expected sequences rest. The first clear
    // drops leftovers, the second the init lines of A, B and C.
    void SetUp() override {
        journal().clear();
        A::Instance();
        B::Instance();
        C::Instance();
        journal().clear();
    }
};

TEST_F(SingletonTest, InstanceCreatesRegistersAndInitialisesOnce) {
    EXPECT_TRUE(A::HasInstance());
    EXPECT_EQ(&A::Instance(), &A::Create());
    EXPECT_FALSE(Plain::HasInstance());
    Plain::Instance();
    EXPECT_TRUE(Plain::HasInstance());
    // A second registration of a listed object runs no second init.
    QXSingletonHelper::Regist(A::InstancePtr());
    EXPECT_TRUE(journal().empty());
    // A, B, C and Plain make four; registering A again added no entry.
    EXPECT_EQ(QXSingletonHelper::List().size(), 4u);
}

TEST_F(SingletonTest, TicksLastRegisteredFirstAndLogsAFailureWithoutStopping) {
    auto capture = std::make_shared<Capture>();
    XLogger::Regist(capture);
    // B sits in the middle of the walk, so A's tick after it shows that the exception did not end
    // the walk.
    B::Instance().onTick = [] { throw std::runtime_error("tick failed"); };
    QXSingletonHelper::UpdateSingletons(0.25f);
    QXSingletonHelper::UpdateSingletons(0.5f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"tick C 0.25", "tick B 0.25", "tick A 0.25",
                                                   "tick C 0.50", "tick B 0.50", "tick A 0.50"}));
    // One message for each of the two updates: B stays listed after failing and is ticked again.
    ASSERT_EQ(capture->messages.size(), 2u);
    EXPECT_EQ(capture->messages[0].type, LogLevel::Exception);
    EXPECT_NE(capture->messages[0].text.find("tick failed"), std::string::npos);
}

TEST_F(SingletonTest, ASingletonRegisteredDuringTheWalkIsTickedFromTheNextFrame) {
    C::Instance().onTick = [] {
        if (!D::HasInstance()) D::Instance();
    };
    QXSingletonHelper::UpdateSingletons(1);
    QXSingletonHelper::UpdateSingletons(1);
    // The walk goes down from the end. D is appended above C, a place already passed, so it gets
    // only its init in the first update and leads the second.
    EXPECT_EQ(journal(), (std::vector<std::string>{"tick C 1.00", "init D", "tick B 1.00",
                                                   "tick A 1.00", "tick D 1.00", "tick C 1.00",
                                                   "tick B 1.00", "tick A 1.00"}));
}

TEST_F(SingletonTest, RemovingALowerEntryDuringTheWalkTicksAnUpperOneTwice) {
    // The list is A, B, C at indices 0, 1, 2. C ticks at 2 and removes A, which moves B to 0 and C
    // to 1. The walk goes on to index 1, meets C again, then ticks B at 0.
    C::Instance().onTick = [] { QXSingletonHelper::Unregist(A::InstancePtr().get()); };
    QXSingletonHelper::UpdateSingletons(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"tick C 1.00", "tick C 1.00", "tick B 1.00"}));
}

TEST_F(SingletonTest, ASingletonReleasingItselfInItsTickDoesNotDisturbTheWalk) {
    // B leaves index 1 and C slides down into it, but the walk goes on to index 0, where A still
    // stands. Nobody is skipped or ticked twice.
    B::Instance().onTick = [] { QXSingletonHelper::Release(B::InstancePtr()); };
    QXSingletonHelper::UpdateSingletons(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"tick C 1.00", "tick B 1.00", "release B",
                                                   "dispose B", "tick A 1.00"}));
    EXPECT_FALSE(B::HasInstance());
}

TEST_F(SingletonTest, ReleaseRunsReleaseThenDisposeInRegistrationOrder) {
    // Holding the old A keeps its memory in use. Without this the new A could be built at the same
    // address and the comparison below would prove nothing.
    auto heldA = A::InstancePtr();
    QXSingletonHelper::Release();
    EXPECT_EQ(journal(), (std::vector<std::string>{"release A", "dispose A", "release B",
                                                   "dispose B", "release C", "dispose C"}));
    EXPECT_TRUE(QXSingletonHelper::List().empty());
    EXPECT_FALSE(A::HasInstance());
    // A holder keeps the old object; the next read builds and initialises a new one.
    journal().clear();
    EXPECT_NE(&A::Instance(), heldA.get());
    EXPECT_EQ(journal(), (std::vector<std::string>{"init A"}));
}

TEST_F(SingletonTest, SingletonsRegisteredByAReleaseHookAreReleasedInTheirTurn) {
    struct Spawner : QXSingleton<Spawner> {
        // Adds D to the list while it is being released. Release has to go on until the list is
        // empty; a pass over the entries present at the start would leave D behind.
        void OnSingletonRelease() override { D::Instance(); }
    };
    Spawner::Instance();
    QXSingletonHelper::Release();
    EXPECT_TRUE(QXSingletonHelper::List().empty());
    EXPECT_FALSE(D::HasInstance());
}

TEST_F(SingletonTest, AReleaseHookThatUnlistsItselfCostsTheNextOneNothing) {
    struct Leaver : QXSingleton<Leaver> {
        // The entry is already gone when the hook returns. Release must not then drop whatever
        // stands in front, or A would leave the list without its hooks.
        void OnSingletonRelease() override { QXSingletonHelper::Unregist(this); }
    };
    auto leaver = Leaver::InstancePtr();
    auto& list = QXSingletonHelper::List();
    // Moves Leaver from the back, where registration put it, to the front, so that others stand
    // behind it when its hook runs. The local pointer keeps it alive between the two calls.
    list.pop_back();
    list.insert(list.begin(), leaver);
    QXSingletonHelper::Release();
    EXPECT_EQ(journal(), (std::vector<std::string>{"release A", "dispose A", "release B",
                                                   "dispose B", "release C", "dispose C"}));
    EXPECT_FALSE(Leaver::HasInstance());
    EXPECT_FALSE(A::HasInstance());
}

TEST_F(SingletonTest, ResetWalksFirstToLastAndFailsWhenAHookEditsTheList) {
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(journal(), (std::vector<std::string>{"reset A", "reset B", "reset C"}));

    struct Editor : QXSingleton<Editor> {
        // Appends D during the reset walk. The edit itself succeeds and "init D" is recorded after
        // the resets of A, B and C; only then does the walk fail.
        void OnSingletonReset() override { D::Instance(); }
    };
    Editor::Instance();
    journal().clear();
    EXPECT_THROW(QXSingletonHelper::SingletonReset(), std::exception);
    EXPECT_EQ(journal(), (std::vector<std::string>{"reset A", "reset B", "reset C", "init D"}));
}

TEST_F(SingletonTest, AFailingReleaseHookLeavesItsEntryInFront) {
    struct Stubborn : QXSingleton<Stubborn> {
        void OnSingletonRelease() override { throw std::runtime_error("no"); }
    };
    QXSingletonHelper::List().insert(QXSingletonHelper::List().begin(), Stubborn::InstancePtr());
    // The hook's exception reaches the caller, and the entry has not been removed by then, so
    // Stubborn is still in front.
    EXPECT_THROW(QXSingletonHelper::Release(), std::runtime_error);
    EXPECT_EQ(QXSingletonHelper::List().front(), Stubborn::InstancePtr());
}

TEST_F(SingletonTest, TheFrameLoopTicksThroughTheHelperObject) {
    ASSERT_TRUE(QXSingletonHelper::Instance());
    auto helperObject =
        engine::Ref<engine::GameObject>(&QXSingletonHelper::Instance()->gameObject());
    EXPECT_EQ(helperObject->name(), "qx::QXSingletonHelper");
    // A ticking singleton reports the helper's object as its scene object; it gets none of its
    // own.
    EXPECT_EQ(A::Instance().sceneObject(), helperObject);
    // Goes through the engine's frame instead of calling UpdateSingletons directly; order and
    // delta are the same.
    engine::Loop::Step(0.25f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"tick C 0.25", "tick B 0.25", "tick A 0.25"}));
}

TEST_F(SingletonTest, ReleaseDestroysTheHelperObjectAndALaterUseMakesANewOne) {
    auto first = QXSingletonHelper::Instance();
    QXSingletonHelper::Release();
    engine::Loop::Step(0.1f);
    // Nothing assigns to this handle: it turns false because the component it refers to was
    // destroyed.
    EXPECT_FALSE(first);
    EXPECT_TRUE(QXSingletonHelper::IsDestroyed());
    // Without a helper object, reset does nothing and creates none.
    QXSingletonHelper::SingletonReset();
    EXPECT_TRUE(QXSingletonHelper::IsDestroyed());
    A::Instance();
    EXPECT_TRUE(QXSingletonHelper::Instance());
    // Only A is back. B and C stay released until something asks for them.
    EXPECT_EQ(QXSingletonHelper::List().size(), 1u);
}

TEST_F(SingletonTest, ADuplicateHelperRemovesItselfWithoutReleasingAnything) {
    auto recorded = QXSingletonHelper::Instance();
    auto other = engine::GameObject::Create("second");
    // The list is shared by all helpers. If the surplus one released it on its way out, the
    // singletons of the recorded helper would go too; the three entries and the absent "release A"
    // rule that out.
    other->AddComponent<QXSingletonHelper>();
    engine::Loop::Step(0.1f);
    EXPECT_FALSE(other);
    EXPECT_TRUE(recorded);
    EXPECT_EQ(QXSingletonHelper::Instance(), recorded);
    EXPECT_EQ(QXSingletonHelper::List().size(), 3u);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), std::string("release A")), 0);
}

struct Keeper : QXSingletonBehaviour<Keeper> {};

struct FailingKeeper : QXSingletonBehaviour<FailingKeeper> {
    void _OnDestroy() override {
        // The base runs before the throw, so the singleton is already marked as destroyed when the
        // exception leaves, as IsDestroyed() confirms below.
        QXSingletonBehaviour<FailingKeeper>::_OnDestroy();
        throw std::runtime_error("keeper destroy failed");
    }
};

TEST_F(SingletonTest, ABehaviourSingletonsFailingDestructionIsDroppedUnlogged) {
    testing::LogCapture logs;
    auto keeper = FailingKeeper::Instance();
    ASSERT_TRUE(keeper);
    // The exception does not come out of this call either; if it did, the test would fail here.
    engine::DestroyImmediate(engine::Ref<engine::Object>(&keeper->gameObject()));
    EXPECT_TRUE(FailingKeeper::IsDestroyed());
    EXPECT_TRUE(logs.Exceptions().empty());
}

TEST_F(SingletonTest, QuitReleasesEverySingletonInRegistrationOrder) {
    testing::ConsoleCapture console;
    QXConfigure::IsCanQuit() = true;
    // The behaviour has to exist before the quit, so that it is there to receive it and set its
    // own flag.
    ASSERT_TRUE(Keeper::Instance());
    engine::Application::Quit();
    EXPECT_NE(console.Text().find("QXSingle OnApplicationQuit2"), std::string::npos);
    // The newline matters: without it the search would also match the start of "QXSingle
    // OnApplicationQuit2".
    EXPECT_NE(console.Text().find("QXSingle OnApplicationQuit\n"), std::string::npos);
    // Each behaviour singleton keeps its own flag; the helper's quit reaction sets none.
    EXPECT_TRUE(Keeper::IsQuit());
    // After a quit the accessor returns an empty handle and does not build a new object.
    EXPECT_FALSE(Keeper::Instance());
    EXPECT_FALSE(QXSingletonHelper::IsQuit());
    EXPECT_EQ(journal(), (std::vector<std::string>{"release A", "dispose A", "release B",
                                                   "dispose B", "release C", "dispose C"}));
    EXPECT_TRUE(QXSingletonHelper::List().empty());
}

}  // namespace
}  // namespace qx
