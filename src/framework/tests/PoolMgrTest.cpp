#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "framework/PoolMgr.h"
#include "framework/PoolUnit.h"
#include "framework/QXLoader.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;

// A loader that answers from templates it holds, when the test lets it.
struct TemplateLoader : IQXL {
    std::vector<std::function<void()>> pending;
    Ref<GameObject> templ;
    Ref<engine::Object> delivered;  // the last template copy handed to a pool
    int requests = 0;
    Ref<engine::Object> Load(const std::type_info&, int32_t, QXLResType, engine::Vector3,
                             engine::Quaternion, engine::Transform* parent, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t, bool, bool) override {
        ++requests;
        // Held as a Ref, not a raw pointer, since the parent may be destroyed between the request
        // and Deliver.
        Ref<engine::Transform> parentRef(parent);
        pending.push_back([this, parentRef, onLoaded] {
            // The template is looked up on delivery, not on request. With none set, the caller
            // gets an empty object and the error flag true.
            if (!templ) {
                InvokeGuarded(onLoaded, Ref<engine::Object>{}, true);
                return;
            }
            auto copy = engine::Instantiate(templ, parentRef.Get(), false);
            delivered = copy;
            InvokeGuarded(onLoaded, copy, false);
        });
        return {};
    }
    void Deliver() {
        // The list is moved out before the callbacks run, because a callback may request another
        // load and append to pending. Such a request waits for the next Deliver.
        auto now = std::move(pending);
        pending.clear();
        for (auto& p : now) p();
    }
};

struct Errors : IXLogger {
    std::vector<std::string> texts;
    bool HandleMessage(XLogger::Message m) override {
        // Keeps errors only, without the part up to the first ']', so tests can compare plain
        // texts.
        if (m.type == LogLevel::Error) texts.push_back(m.text.substr(m.text.find(']') + 1));
        return false;
    }
};

class PoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        loader_ = std::make_shared<TemplateLoader>();
        QXLoader::Loader() = loader_;
        loader_->templ = GameObject::Create("unit template");
        XLogger::Regist(errors_);
        // Callbacks made by collect hold only a weak pointer to this token, so the fixture has to
        // keep it alive.
        owner_ = std::make_shared<int>(0);
    }
    // The callback stores a reference to the vector, which must therefore outlive every pending
    // request.
    QXPool::OnClone collect(std::vector<Ref<IPoolUnit>>& into) {
        return QXPool::OnClone(std::weak_ptr<const void>(owner_),
                               [&into](Ref<IPoolUnit> u, bool) { into.push_back(u); });
    }
    // Frames until the next one whose counter is a multiple of 5 has run.
    static void PoolSteps(int steps, float dt) {
        for (int i = 0; i < steps; ++i) {
            // At least one frame runs. From frame 10 a step takes five frames, to 15; from frame
            // 13 it takes two. The pool tests count dt once per step, so PoolSteps(4, 1.0f) means
            // four pool seconds although twenty frames pass.
            do {
                engine::Loop::Step(dt);
            } while (engine::Time::frameCount() % 5 != 0);
        }
    }
    std::shared_ptr<TemplateLoader> loader_;
    std::shared_ptr<Errors> errors_ = std::make_shared<Errors>();
    std::shared_ptr<int> owner_;
};

TEST_F(PoolTest, AnEmptyPoolLoadsItsTemplateOnceAndServesEveryWaitingCallerInOrder) {
    auto pool = PoolMgr::CreatePool(7, QXLResType::TemplateRole, 0);
    std::vector<Ref<IPoolUnit>> got;
    // False means that the unit was not served at once; the callback follows when the template
    // arrives. The second caller joins the same wait, so only one request goes out.
    EXPECT_FALSE(pool->Instantiate(collect(got)));
    EXPECT_FALSE(pool->Instantiate(collect(got)));
    EXPECT_EQ(loader_->requests, 1);
    EXPECT_TRUE(got.empty());
    loader_->Deliver();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0] && got[1]);
    EXPECT_NE(got[0], got[1]);
    EXPECT_EQ(got[0]->PoolID(), QXLOp::GetResId(7, QXLResType::TemplateRole));

    // Back in the cache, then served from it at once.
    pool->Destroy(got[0]);
    EXPECT_EQ(pool->Cached(), 1);
    // Giving back a unit that already lies in the cache is reported as an error. Only the start of
    // the text is compared, as the rest depends on the object.
    pool->Destroy(got[0]);
    ASSERT_EQ(errors_->texts.size(), 1u);
    EXPECT_EQ(errors_->texts[0].rfind("Push same obj ", 0), 0u);
    std::vector<Ref<IPoolUnit>> again;
    EXPECT_TRUE(pool->Instantiate(collect(again)));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], got[0]);
}

// Gives its pooled units back when it goes, as views do in their own OnDestroy.
struct GivesBack : engine::Behaviour {
    std::function<void()> onDestroy;

  protected:
    void OnDestroy() override {
        if (onDestroy) onDestroy();
    }
};

TEST_F(PoolTest, AUnitGivenBackInItsOwnersOnDestroyLivesOnInThePool) {
    auto pool = PoolMgr::CreatePool(12, QXLResType::TemplateRole, 0);
    std::vector<Ref<IPoolUnit>> got;
    pool->Instantiate(collect(got));
    loader_->Deliver();
    ASSERT_EQ(got.size(), 1u);
    auto owner = GameObject::Create("owner");
    // As a child of the owner the unit would die with it. It survives only because giving it back
    // during OnDestroy takes it out of that tree.
    got[0]->PoolObj()->transform().SetParent(&owner->transform());
    owner->AddComponent<GivesBack>()->onDestroy = [&] { pool->Destroy(got[0]); };
    engine::DestroyImmediate(owner);
    ASSERT_TRUE(got[0]) << "the unit left the dying tree for the pool";
    EXPECT_EQ(pool->Cached(), 1);
    std::vector<Ref<IPoolUnit>> again;
    EXPECT_TRUE(pool->Instantiate(collect(again)));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], got[0]);
    // The message after << is evaluated only on failure, when texts has a first element.
    EXPECT_TRUE(errors_->texts.empty()) << errors_->texts.front();
}

TEST_F(PoolTest, TopUpsFillTowardsCapacityOnePerPoolSecond) {
    auto pool = PoolMgr::CreatePool(8, QXLResType::TemplateRole, 3);
    PoolSteps(1, 0.2f);  // first step asks for the template
    loader_->Deliver();
    int most = 0;
    // The limit of 400 frames, about 80 pool steps or 16 pool seconds, ends the loop even if the
    // cache never fills.
    for (int i = 0; i < 400 && pool->Cached() < 3; ++i) {
        engine::Loop::Step(0.2f);
        // Units cached and units still on their way count together, so the pool must not ask for
        // more than the capacity of 3 at any moment.
        most = std::max(most, pool->Cached() + pool->LinkSum() + pool->AddSum());
    }
    EXPECT_EQ(pool->Cached(), 3);
    EXPECT_LE(most, 3);
    PoolSteps(20, 0.2f);
    EXPECT_EQ(pool->Cached(), 3);
}

TEST_F(PoolTest, TheUnloadMarkClearsAfterFivePoolSecondsOnEveryFifthFrame) {
    auto pool = PoolMgr::CreatePool(9, QXLResType::TemplateRole, 0);
    pool->SetUnloadTag(true);
    PoolSteps(4, 1.0f);  // four pool seconds, twenty frames
    EXPECT_EQ(PoolMgr::GetPool(pool->ID()), pool);
    // The fifth pool second completes the delay, and the pool is gone from the manager.
    PoolSteps(1, 1.0f);
    EXPECT_EQ(PoolMgr::GetPool(pool->ID()), nullptr);

    // Use before the next pass cancels a removal.
    auto other = PoolMgr::CreatePool(10, QXLResType::TemplateRole, 0);
    PoolMgr::DestroyPool(other);
    // DestroyPool only marks the pool. Creating the same one again returns the marked object, and
    // the mark stays; it is the Instantiate below that saves it from the next pass.
    EXPECT_EQ(PoolMgr::CreatePool(10, QXLResType::TemplateRole, 5), other);
    EXPECT_TRUE(other->RemoveTag());
    std::vector<Ref<IPoolUnit>> got;
    other->Instantiate(collect(got));
    PoolSteps(1, 0.1f);
    EXPECT_EQ(PoolMgr::GetPool(other->ID()), other);
}

TEST_F(PoolTest, IdlePoolsShedOneSurplusUnitPerLifeTime) {
    // Capacity 2, maximum 4 and a life time of 10 seconds: the cache accepts all four units, but
    // two of them are surplus.
    auto pool = PoolMgr::CreatePool(11, QXLResType::TemplateRole, 2, 4, true, 0, 0, 10.0f);
    std::vector<Ref<IPoolUnit>> got;
    for (int i = 0; i < 4; ++i) pool->Instantiate(collect(got));
    loader_->Deliver();
    ASSERT_EQ(got.size(), 4u);
    for (auto& u : got) pool->Destroy(u);
    EXPECT_EQ(pool->Cached(), 4);
    // Ten pool seconds make one life time and cost one unit, 4 to 3. The next ten bring it to 2,
    // the capacity, where thirty more change nothing.
    PoolSteps(10, 1.0f);
    EXPECT_EQ(pool->Cached(), 3);
    PoolSteps(10, 1.0f);
    EXPECT_EQ(pool->Cached(), 2);
    PoolSteps(30, 1.0f);
    EXPECT_EQ(pool->Cached(), 2);
}

TEST_F(PoolTest, ATemplateThatCannotBeHadFailsTheWaitingCallersAndIsAskedForAgainLater) {
    loader_->templ = {};
    auto pool = PoolMgr::CreatePool(12, QXLResType::TemplateRole, 0);
    std::vector<std::pair<bool, bool>> answers;  // (unit present, error)
    // Built by hand instead of with collect, because this test needs the error flag as well.
    pool->Instantiate(QXPool::OnClone(
        std::weak_ptr<const void>(owner_),
        [&](Ref<IPoolUnit> u, bool e) { answers.emplace_back(static_cast<bool>(u), e); }));
    loader_->Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(false, true));
    // Three pool seconds pass without a new Instantiate, so the second request comes from the pool
    // itself. The check is a lower bound because the number of retries is not fixed here.
    PoolSteps(6, 0.5f);
    EXPECT_GE(loader_->requests, 2);
}

TEST_F(PoolTest, ATemplateDestroyedAfterItArrivedIsAskedForAgain) {
    auto pool = PoolMgr::CreatePool(14, QXLResType::TemplateRole, 0);
    std::vector<Ref<IPoolUnit>> got;
    pool->Instantiate(collect(got));
    loader_->Deliver();
    ASSERT_EQ(got.size(), 1u);
    // This destroys the copy that the pool received, not the loader's own template, so a new
    // request can still be answered.
    engine::DestroyImmediate(loader_->delivered);

    // The first unit was never given back, so the cache is empty and the pool needs its template.
    // Finding it dead, it asks again and lets the caller wait.
    EXPECT_FALSE(pool->Instantiate(collect(got)));
    EXPECT_EQ(loader_->requests, 2);
    loader_->Deliver();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1]);
}

TEST_F(PoolTest, UnitsGoBackToTheirPoolOrUnloadThemselves) {
    auto pool = PoolMgr::CreatePool(13, QXLResType::TemplateRole, 0);
    std::vector<Ref<IPoolUnit>> got;
    pool->Instantiate(collect(got));
    loader_->Deliver();
    ASSERT_EQ(got.size(), 1u);
    got[0]->PoolPush();
    EXPECT_EQ(pool->Cached(), 1);

    struct View : QXRefPoolBehaviour {};
    auto loose = GameObject::Create("loose")->AddComponent<View>();
    // Refers to the game object itself, to show that the whole object goes and not just its
    // component.
    auto looseObject = Ref<GameObject>(&loose->gameObject());
    loose->PoolPush();  // no pool: destroyed
    engine::Loop::Step(0.1f);
    EXPECT_FALSE(looseObject);

    auto kept = GameObject::Create("kept")->AddComponent<View>();
    QXBaseBehaviour::SetApplicationIsQuitting(true);  // as the quit notification does
    kept->PoolPush();                                 // while quitting: nothing
    engine::Loop::Step(0.1f);
    EXPECT_TRUE(kept);

    // A full cache unloads what comes back.
    auto full = PoolMgr::CreatePool(15, QXLResType::TemplateRole, 1, 1);
    std::vector<Ref<IPoolUnit>> two;
    full->Instantiate(collect(two));
    full->Instantiate(collect(two));
    loader_->Deliver();
    ASSERT_EQ(two.size(), 2u);
    // Taken before the unit is given back, so its end can be observed. The first unit fills the
    // cache of one, and the second is unloaded.
    auto second = two[1]->PoolObj();
    full->Destroy(two[0]);
    full->Destroy(two[1]);
    EXPECT_EQ(full->Cached(), 1);
    engine::Loop::Step(0.1f);
    EXPECT_FALSE(second);
}

TEST_F(PoolTest, ACachedUnitWhoseObjectIsGoneIsDroppedAndTheNextOneServes) {
    auto pool = PoolMgr::CreatePool(16, QXLResType::TemplateRole, 0);
    std::vector<Ref<IPoolUnit>> got;
    pool->Instantiate(collect(got));
    pool->Instantiate(collect(got));
    loader_->Deliver();
    ASSERT_EQ(got.size(), 2u);
    pool->Destroy(got[0]);
    pool->Destroy(got[1]);
    // The cache serves the last unit returned first, so the dead one is met before got[0]. It is
    // dropped with one logged error, and the same call goes on to serve got[0].
    engine::DestroyImmediate(Ref<engine::Object>(got[1]->PoolObj()));  // the top of the cache

    std::vector<Ref<IPoolUnit>> again;
    EXPECT_TRUE(pool->Instantiate(collect(again)));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], got[0]);
    EXPECT_EQ(pool->Cached(), 0);
    EXPECT_EQ(errors_->texts, (std::vector<std::string>{"Pool Error: Miss Obj"}));
}

TEST_F(PoolTest, BoundsThatAreOffNeitherUnloadNorTopUpAndUseCancelsTheUnloadMark) {
    // Capacity and maximum 0, a life time set: the cache takes every unit, keeps them all idle,
    // and asks for no top-up.
    auto open = PoolMgr::CreatePool(17, QXLResType::TemplateRole, 0, 0, true, 0, 0, 2.0f);
    std::vector<Ref<IPoolUnit>> got;
    for (int i = 0; i < 6; ++i) open->Instantiate(collect(got));
    loader_->Deliver();
    ASSERT_EQ(got.size(), 6u);
    for (auto& u : got) open->Destroy(u);
    EXPECT_EQ(open->Cached(), 6);
    const int requests = loader_->requests;
    // Five times the life time of 2 seconds, yet nothing is shed: a capacity of 0 means no bound
    // here, not that every unit is surplus.
    PoolSteps(10, 1.0f);
    EXPECT_EQ(open->Cached(), 6);
    EXPECT_EQ(open->AddSum(), 0);
    EXPECT_EQ(loader_->requests, requests);

    // Marked for unloading, then used within the delay: the pool and its units stay.
    open->SetUnloadTag(true);
    PoolSteps(3, 1.0f);
    std::vector<Ref<IPoolUnit>> one;
    EXPECT_TRUE(open->Instantiate(collect(one)));
    // Six more seconds exceed the five-second delay even if it had restarted at the use, so the
    // mark must have been cancelled. Five of the six units remain, as one is lent out.
    PoolSteps(6, 1.0f);
    EXPECT_EQ(PoolMgr::GetPool(open->ID()), open);
    EXPECT_EQ(open->Cached(), 5);
}

TEST_F(PoolTest, CreationSettings) {
    // The settings contradict each other: the maximum of 2 is raised to the capacity of 5, and the
    // preload count of 9 is cut down to 5.
    auto raised = PoolMgr::CreatePool(14, QXLResType::TemplateRole, 5, 2, true, 9);
    EXPECT_EQ(raised->MaxCapacity(), 5);
    EXPECT_EQ(raised->PreloadCount(), 5);
    EXPECT_EQ(PoolMgr::CacheRoot()->gameObject().name(), "PoolCacheRoot");
    EXPECT_FALSE(PoolMgr::CacheRoot()->gameObject().activeSelf());
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST(QXLoaderTest, TheFrontForwardsWithItsDefaultsAndFailsWithoutALoader) {
    // With no loader set, the front throws instead of calling through an empty pointer.
    EXPECT_THROW(QXLoader::Load<engine::GameObject>(1, QXLResType::Audio),
                 InvalidOperationException);
    struct Recorder : IQXL {
        int32_t priority = -1;
        bool firstPool = false, worldSpace = true;
        // The starting values differ from the expected ones, so the checks prove that Load passed
        // them. The address 1 is only compared or overwritten, never followed.
        engine::Transform* parent = reinterpret_cast<engine::Transform*>(1);
        engine::Vector3 position{9, 9, 9};
        bool typeIsObject = false;
        engine::Ref<engine::Object> Load(const std::type_info& type, int32_t, QXLResType,
                                         engine::Vector3 p, engine::Quaternion,
                                         engine::Transform* par, engine::Ref<engine::Object>,
                                         OnLoaded onLoaded, int32_t prio, bool first,
                                         bool world) override {
            typeIsObject = type == typeid(engine::GameObject);
            priority = prio;
            firstPool = first;
            worldSpace = world;
            parent = par;
            position = p;
            InvokeGuarded(onLoaded, engine::Ref<engine::Object>(engine::GameObject::Create("x")),
                          false);
            return {};
        }
    };
    auto recorder = std::make_shared<Recorder>();
    QXLoader::Loader() = recorder;
    engine::Ref<engine::GameObject> delivered;
    QXLoader::Load<engine::GameObject>(
        1, QXLResType::Audio,
        QXLoader::OnLoaded<engine::GameObject>(
            [&](engine::Ref<engine::GameObject> g, bool) { delivered = g; }));
    EXPECT_TRUE(recorder->typeIsObject);
    EXPECT_EQ(recorder->priority, 50);
    EXPECT_TRUE(recorder->firstPool);
    EXPECT_FALSE(recorder->worldSpace);
    EXPECT_EQ(recorder->parent, nullptr);
    EXPECT_EQ(recorder->position, engine::Vector3::zero());
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->name(), "x");

    // Straight through the interface, the loader's own defaults hold: priority 0, pool first.
    recorder->parent = reinterpret_cast<engine::Transform*>(1);
    // Default arguments of a virtual call come from the static type. The cast to IQXL selects the
    // interface's defaults, while the override that runs declares none.
    static_cast<IQXL&>(*recorder).Load(typeid(engine::GameObject), 1, QXLResType::Audio,
                                       engine::Vector3::zero(), engine::Quaternion::identity());
    EXPECT_EQ(recorder->priority, 0);
    EXPECT_TRUE(recorder->firstPool);
    EXPECT_FALSE(recorder->worldSpace);
    EXPECT_EQ(recorder->parent, nullptr);
}

}  // namespace
}  // namespace qx
