/*
 * Exercises two object pools frame by frame. SceneObjectPool copies a source object, and its
 * preparation is spread over frames, so those tests drive time with engine::Loop::Step and watch
 * poolList. TankCachePool parks models by id and turns to the loader on a miss, so its tests put a
 * queueing loader in QXLoader::Loader() and answer through Deliver. TankCachePool::Instance() is
 * shared by the tests of the process, which is why they use separate ids (31 and 32, 7, 9); a new
 * test needs an id of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/PoolMgr.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXLoader.h"
#include "ui/toolkit/QXPool.h"
#include "ui/toolkit/QXPoolEffect.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// Wraps the address of the object's own transform, so the result can be passed as a parent and
// compared with parent(). The object must be alive, since it is dereferenced here.
Ref<Transform> Tr(const Ref<GameObject>& o) { return Ref<Transform>(&o->transform()); }

// Carries no behaviour: it serves as the binder of a preparation and as the component type looked
// up by the typed acquire.
class Owner : public QXBehaviour {};

struct PoolFixture : ::testing::Test {
    Ref<GameObject> source = GameObject::Create("Tip");
    Ref<GameObject> parent = GameObject::Create("Column");
    Ref<GameObject> other = GameObject::Create("Other");
    void SetUp() override {
        // A scale other than one lets the tests tell a copy that kept the source's scale (2) from
        // one that was reset (1).
        source->transform().set_localScale(Vector3(2, 2, 2));
        parent->set_layer(5);
    }
};

TEST_F(PoolFixture, PreparesOnePerFrameUpToTheCount) {
    auto owner = GameObject::Create("owner")->AddComponent<Owner>();
    SceneObjectPool pool(source, owner.Get());
    pool.PrepareInstanceItem(5, Tr(parent));
    EXPECT_TRUE(pool.poolList().empty());  // nothing inside the call
    std::vector<size_t> sizes;
    // Seven steps for a count of five: the first five add one instance each and the last two show
    // that the pool stops growing.
    for (int i = 0; i < 7; ++i) {
        engine::Loop::Step(0.02f);
        sizes.push_back(pool.poolList().size());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 3, 4, 5, 5, 5}));
    EXPECT_EQ(parent->transform().childCount(), 5);
    // Prepared copies keep the source's scale; preparation does not reset it.
    for (const auto& o : pool.poolList()) EXPECT_EQ(o->transform().localScale(), Vector3(2, 2, 2));
}

TEST_F(PoolFixture, PreparationStopsWithItsBinder) {
    auto owner = GameObject::Create("owner")->AddComponent<Owner>();
    SceneObjectPool pool(source, owner.Get());
    pool.PrepareInstanceItem(5, Tr(parent));
    engine::Loop::Step(0.02f);
    engine::Loop::Step(0.02f);
    // The binder goes after two of the five instances, while the pool itself lives on. Five more
    // frames would be enough to finish the work, so a size of 2 shows that it stopped.
    engine::DestroyImmediate(Ref<GameObject>(&owner->gameObject()));
    for (int i = 0; i < 5; ++i) engine::Loop::Step(0.02f);
    EXPECT_EQ(pool.poolList().size(), 2u);
}

TEST_F(PoolFixture, PreparationWithoutSourceOrCountMakesNothing) {
    {
        // The first case has a live source and a count of zero. The inner scope ends this pool
        // before the source is destroyed for the second case.
        SceneObjectPool pool(source);
        pool.PrepareInstanceItem(0, Tr(parent));
        engine::Loop::Step(0.02f);
        EXPECT_TRUE(pool.poolList().empty());
    }
    SceneObjectPool pool(source);
    // The source dies after the pool was built on it, so both the preparation and the acquire
    // below meet a reference to a destroyed object. Acquire then answers with an empty reference.
    engine::DestroyImmediate(source);
    pool.PrepareInstanceItem(3, Tr(parent));
    engine::Loop::Step(0.02f);
    EXPECT_TRUE(pool.poolList().empty());
    EXPECT_FALSE(pool.AcquireInstanceItem(Tr(parent)));
}

TEST_F(PoolFixture, PoolGoneBeforeItsPreparationEnds) {
    {
        // This pool has no binder, so its own lifetime has to end the preparation. It leaves scope
        // after one of three instances; the two later frames add nothing, and the instance already
        // made stays under its parent.
        SceneObjectPool pool(source);
        pool.PrepareInstanceItem(3, Tr(parent));
        engine::Loop::Step(0.02f);
    }
    engine::Loop::Step(0.02f);
    engine::Loop::Step(0.02f);
    EXPECT_EQ(parent->transform().childCount(), 1);
}

TEST_F(PoolFixture, AcquireNewAndReused) {
    SceneObjectPool pool(source);
    // Off the origin on purpose: the fresh copy must still arrive at zero, although it keeps the
    // source's scale.
    source->transform().set_localPosition(Vector3(3, 4, 0));
    auto fresh = pool.AcquireInstanceItem(Tr(parent));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->transform().parent(), Tr(parent));
    EXPECT_EQ(fresh->transform().localPosition(), Vector3::zero());
    EXPECT_EQ(fresh->transform().localScale(), Vector3(2, 2, 2));  // a copy keeps its placement

    // One instance already sits under the parent it is pushed to and the other does not, so the
    // two pushes cover both the staying and the moving case.
    auto a = engine::Instantiate(source, &parent->transform());
    auto b = engine::Instantiate(source, &other->transform());
    a->transform().set_localPosition(Vector3(5, 5, 5));
    pool.PushInstanceItem(a, Tr(parent));
    pool.PushInstanceItem(b, Tr(parent));
    pool.PushInstanceItem(a, Tr(parent));  // twice: one entry
    ASSERT_EQ(pool.poolList().size(), 2u);
    EXPECT_EQ(a->transform().localPosition(), Vector3::zero());
    EXPECT_EQ(b->transform().parent(), Tr(parent));  // moved and reset with the parent's layer
    EXPECT_EQ(b->transform().localScale(), Vector3::one());
    EXPECT_EQ(b->layer(), 5);

    // Order of pushing; same parent keeps the scale, another parent resets it.
    auto first = pool.AcquireInstanceItem(Tr(other));
    // The pool works as a queue: a was pushed first and leaves first. It goes from parent to
    // other, and that change of parent brings its scale to one.
    EXPECT_EQ(first, a);
    EXPECT_EQ(a->transform().parent(), Tr(other));
    EXPECT_EQ(a->transform().localScale(), Vector3::one());
    // Pushing had set this scale to one, so it is changed again while parked. Acquiring under the
    // same parent has to leave the 3 alone.
    b->transform().set_localScale(Vector3(3, 3, 3));
    auto second = pool.AcquireInstanceItem(Tr(parent));
    EXPECT_EQ(second, b);
    EXPECT_EQ(b->transform().localScale(), Vector3(3, 3, 3));
    EXPECT_TRUE(pool.poolList().empty());
}

TEST_F(PoolFixture, TypedAcquireAlwaysResetsAndSkipsDestroyedInstances) {
    SceneObjectPool pool(source);
    auto dead = engine::Instantiate(source, &parent->transform());
    auto live = engine::Instantiate(source, &parent->transform());
    // The source has no Owner, so of these objects only live can satisfy the typed acquire.
    live->AddComponent<Owner>();
    pool.PushInstanceItem(dead, Tr(parent));
    pool.PushInstanceItem(live, Tr(parent));
    // Destroyed while first in the queue, so the acquire has to pass over a dead entry to reach
    // live.
    engine::DestroyImmediate(dead);
    pool.PushInstanceItem(dead, Tr(parent));  // gone: ignored
    auto owner = pool.AcquireInstanceItem<Owner>(Tr(parent));
    ASSERT_TRUE(owner);
    EXPECT_EQ(&owner->gameObject(), live.Get());
    // live stays under the same parent throughout, yet ends at one instead of the source's 2. The
    // untyped acquire would have kept the scale in that case.
    EXPECT_EQ(live->transform().localScale(), Vector3::one());
}

// A loader that makes role models by id, answering on a later call of Deliver.
class ModelLoader final : public IQXL {
  public:
    struct Request {
        int32_t id;
        QXLResType type;
        int32_t priority;
        bool firstPool;
        // A raw pointer that Deliver dereferences, so a parent given to Load has to outlive the
        // delivery.
        engine::Transform* parent;
        OnLoaded onLoaded;
    };
    std::vector<Request> requests;
    bool yieldNothing = false;

    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType resType,
                                     engine::Vector3, engine::Quaternion, engine::Transform* parent,
                                     engine::Ref<engine::Object>, OnLoaded onLoaded,
                                     int32_t prority, bool firstPool, bool) override {
        requests.push_back({id, resType, prority, firstPool, parent, std::move(onLoaded)});
        // Nothing is returned at once; the result reaches the caller through onLoaded alone.
        return {};
    }
    void Deliver() {
        // The requests are cleared after the walk, so a callback run here must not start another
        // load: that would grow the vector being iterated.
        for (auto& r : requests) {
            Ref<GameObject> o;
            if (!yieldNothing) {
                o = GameObject::Create("Model" + std::to_string(r.id));
                if (r.parent) o->transform().SetParent(r.parent, false);
            }
            // The error flag is true exactly when no object was made, which is how yieldNothing
            // plays a failed load.
            InvokeGuarded(r.onLoaded, Ref<engine::Object>(o), o == nullptr);
        }
        requests.clear();
    }
};

class Effect : public engine::Behaviour, public IQXPoolEffect {
  public:
    int pushes = 0;
    void PoolPush() override { ++pushes; }
};

struct TankFixture : ::testing::Test {
    std::shared_ptr<ModelLoader> loader = std::make_shared<ModelLoader>();
    Ref<GameObject> owner = GameObject::Create("view");
    std::vector<Ref<GameObject>> got;
    // Pairs the callback with the owner's token. The initialiser reads owner, so owner has to stay
    // declared above it.
    TankCachePool::OnGet onGet{owner.Token(),
                               [this](const Ref<GameObject>& o) { got.push_back(o); }};
    void SetUp() override { QXLoader::Loader() = loader; }
    void TearDown() override { QXLoader::Loader().reset(); }
};

TEST_F(TankFixture, MissLoadsTheRoleTemplate) {
    auto map = GameObject::Create("Map");
    TankCachePool::Instance().GetTank(31, Tr(map), onGet);
    ASSERT_EQ(loader->requests.size(), 1u);
    EXPECT_EQ(loader->requests[0].id, 31);
    EXPECT_EQ(loader->requests[0].type, QXLResType::TemplateRole);
    EXPECT_EQ(loader->requests[0].priority, 50);
    EXPECT_TRUE(loader->requests[0].firstPool);
    EXPECT_EQ(loader->requests[0].parent, &map->transform());
    loader->Deliver();
    ASSERT_EQ(got.size(), 1u);

    // A failed load does not reach the callback: got still holds the one model from the first
    // delivery.
    loader->yieldNothing = true;
    TankCachePool::Instance().GetTank(32, Tr(map), onGet);
    loader->Deliver();
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(TankFixture, ParkedModelsComeBackWithoutLoading) {
    auto tank = GameObject::Create("Tank");
    auto fx = GameObject::Create("Fire");
    fx->transform().SetParent(&tank->transform());
    auto effect = fx->AddComponent<Effect>();
    tank->transform().set_localScale(Vector3(4, 4, 4));

    auto& pool = TankCachePool::Instance();
    pool.PushTank(7, tank);
    pool.PushTank(7, tank);  // twice: one entry, effects returned both times
    ASSERT_EQ(pool.cache().at(7).size(), 1u);
    // The list for an id is created with room for twelve entries.
    EXPECT_EQ(pool.cache().at(7).capacity(), 12u);
    EXPECT_EQ(effect->pushes, 2);
    EXPECT_EQ(tank->transform().parent(), PoolMgr::CacheRoot());

    auto map = GameObject::Create("Map");
    map->set_layer(8);
    // Moved while parked, so the zero position after GetTank can come only from the handover. The
    // scale of 4 and the map's layer 8 serve the same purpose.
    tank->transform().set_localPosition(Vector3(1, 2, 3));
    pool.GetTank(7, Tr(map), onGet);
    EXPECT_TRUE(loader->requests.empty());
    ASSERT_EQ(got, std::vector<Ref<GameObject>>{tank});
    EXPECT_EQ(tank->transform().parent(), Tr(map));
    EXPECT_EQ(tank->transform().localScale(), Vector3::one());
    EXPECT_EQ(tank->transform().localPosition(), Vector3::zero());
    EXPECT_EQ(tank->layer(), 8);
    // The emptied list stays in the cache under its id; at(7) would throw if the entry had been
    // removed.
    EXPECT_TRUE(pool.cache().at(7).empty());

    pool.GetTank(7, Tr(map), onGet);  // the list is empty now: a load
    EXPECT_EQ(loader->requests.size(), 1u);
    pool.PushTank(7, Ref<GameObject>());  // none: nothing
    EXPECT_TRUE(pool.cache().at(7).empty());
}

TEST_F(TankFixture, InactiveEffectsStayAndDestroyedParkedModelsAreSkipped) {
    auto tank = GameObject::Create("Tank");
    auto fx = GameObject::Create("Smoke");
    fx->transform().SetParent(&tank->transform());
    auto effect = fx->AddComponent<Effect>();
    // Deactivated before the push: the search for effects passes over inactive children, so the
    // count stays at 0.
    fx->SetActive(false);
    auto& pool = TankCachePool::Instance();
    pool.PushTank(9, tank);
    EXPECT_EQ(effect->pushes, 0);

    // The parked model dies in the cache. GetTank must treat the id as a miss and ask the loader,
    // and as nothing is delivered, got stays empty.
    engine::DestroyImmediate(tank);
    pool.GetTank(9, {}, onGet);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(loader->requests.size(), 1u);
}

}  // namespace
}  // namespace qx
