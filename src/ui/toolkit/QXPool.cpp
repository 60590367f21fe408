/*
 * Hands out parked scene objects before making or loading new ones. SceneObjectPool copies its
 * source and keeps its idle list in a State that the preparation timer reaches through a weak
 * pointer; TankCachePool keeps one list per model id and falls back to a template load. Both take
 * from the front of a list and add at the back, drop destroyed entries before taking, and refuse
 * an object that is already parked, so one object is not handed out twice.
 */
#include "ui/toolkit/QXPool.h"

#include <algorithm>

#include "base/StaticReset.h"
#include "framework/PoolMgr.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "ui/toolkit/QXPoolEffect.h"

namespace qx {

namespace {

using engine::Ref;
using engine::Transform;

bool SameParent(const engine::GameObject& o, const Ref<Transform>& parent) {
    return o.transform().parent() == parent;
}

// Only the position changes; rotation and scale stay as they are.
void ToOrigin(const engine::GameObject& o) {
    o.transform().set_localPosition(engine::Vector3::zero());
}

// Every object from the component's up to the root object is active itself.
bool ActiveWithin(IQXPoolEffect& effect, const engine::GameObject& root) {
    auto* c = dynamic_cast<engine::Component*>(&effect);
    if (!c) return false;
    for (const Transform* t = &c->transform(); t; t = t->parent().Get()) {
        if (!t->gameObject().activeSelf()) return false;
        // The root's own flag is tested before this match, so an inactive root gives false;
        // parents above the root are not looked at.
        if (&t->gameObject() == &root) return true;
    }
    return false;
}

template <class List>
void DropDead(List& list) {
    std::erase_if(list, [](const auto& o) { return !o; });
}

}  // namespace

SceneObjectPool::SceneObjectPool(SceneObject source, IDisposableOnDestroy* binder)
    : state_(std::make_shared<State>()), _binder(binder) {
    state_->_source = std::move(source);
}

SceneObjectPool::~SceneObjectPool() {
    if (preparing_) preparing_->Dispose();
}

void SceneObjectPool::PrepareInstanceItem(int n, const Parent& parent) {
    if (!state_->_source || n < 1) return;
    // A count below 1 has already returned, so it leaves a running preparation alone. The new one
    // counts from 0: one tick of a preparation for 3, then a call for 2, gives 1 + 2 = 3 copies.
    if (preparing_) preparing_->Dispose();
    auto made = std::make_shared<int>(0);
    std::weak_ptr<State> weak = state_;
    preparing_ = QXTickHelper::Repeat(
        [weak, parent, made] {
            auto state = weak.lock();
            // Counted before the checks, so the timer still reaches n and ends when the source is
            // gone.
            ++*made;
            if (!state || !state->_source) return;
            auto copy = engine::Instantiate(state->_source, parent.Get());
            state->poolList.push_back(copy);
        },
        1, FramePoint::EndOfFrame, [made, n] { return *made >= n; }, _binder);
}

SceneObjectPool::SceneObject SceneObjectPool::AcquireInstanceItem(const Parent& parent) {
    return Acquire(parent, false);
}

SceneObjectPool::SceneObject SceneObjectPool::Acquire(const Parent& parent, bool alwaysReset) {
    // Instances destroyed by their parents' owners while idle are forgotten, not handed out.
    DropDead(state_->poolList);
    SceneObject o;
    if (state_->poolList.empty()) {
        if (!state_->_source) return {};
        o = engine::Instantiate(state_->_source, parent.Get());
    } else {
        o = state_->poolList.front();
        state_->poolList.erase(state_->poolList.begin());
        // Under the same parent the plain acquire skips the reset, so rotation and scale from the
        // last use survive; the template version passes alwaysReset to be rid of them.
        if (alwaysReset || !SameParent(*o, parent))
            TransformExtension::Default(Ref<Transform>(&o->transform()), parent);
    }
    ToOrigin(*o);
    return o;
}

void SceneObjectPool::PushInstanceItem(const SceneObject& t, const Parent& parent) {
    if (!t) return;
    auto& list = state_->poolList;
    if (std::find(list.begin(), list.end(), t) != list.end()) return;
    list.push_back(t);
    ToOrigin(*t);
    if (!SameParent(*t, parent))
        TransformExtension::Default(Ref<Transform>(&t->transform()), parent);
}

namespace {

std::shared_ptr<TankCachePool>& TankInstance() {
    static std::shared_ptr<TankCachePool> instance;
    static StaticResetRegistration reset([] { instance.reset(); });
    return instance;
}

}  // namespace

// Fetch the cache again after a reset of the statics or a SetInstance: a reference kept from
// before may point to a cache that is gone.
TankCachePool& TankCachePool::Instance() {
    auto& instance = TankInstance();
    if (!instance) instance = std::make_shared<TankCachePool>();
    return *instance;
}

void TankCachePool::SetInstance(std::shared_ptr<TankCachePool> instance) {
    TankInstance() = std::move(instance);
}

void TankCachePool::GetTank(int id, const engine::Ref<engine::Transform>& parent,
                            const OnGet& onGet) {
    auto it = _cache.find(id);
    if (it != _cache.end()) {
        // A parked model can be lost with the cache root (a scene unload); skip such entries.
        DropDead(it->second);
        if (!it->second.empty()) {
            SceneObject tank = it->second.front();
            // Taken out before onGet runs, so a callback that asks for the same id gets another
            // model. On this path onGet runs before GetTank returns; after a load it may run
            // later.
            it->second.erase(it->second.begin());
            TransformExtension::Default(Ref<Transform>(&tank->transform()), parent);
            InvokeGuarded(onGet, tank);
            return;
        }
    }
    QXLoader::Load<engine::GameObject>(
        id, QXLResType::TemplateRole, engine::Vector3::zero(), engine::Quaternion::identity(),
        parent.Get(), QXLoader::OnLoaded<engine::GameObject>([onGet](const SceneObject& o, bool) {
            if (o) InvokeGuarded(onGet, o);
        }),
        {}, QXLoader::DefaultPrority, true, false);
}

void TankCachePool::PushTank(int tankId, const SceneObject& tank) {
    if (!tank) return;
    // Active counts within the model's own subtree: under the hidden cache root nothing is active
    // in the scene, and the effects would travel into the cache with the model.
    std::vector<engine::Ref<IQXPoolEffect>> effects;
    for (auto& effect : tank->GetComponentsInChildren<IQXPoolEffect>(true))
        if (ActiveWithin(*effect, *tank)) effects.push_back(effect);
    auto root = PoolMgr::CacheRoot();
    auto it = _cache.find(tankId);
    if (it == _cache.end()) {
        std::vector<SceneObject> list;
        // Room for 12 up front, not a limit: a thirteenth model still goes in.
        list.reserve(ListCapacity);
        list.push_back(tank);
        _cache.emplace(tankId, std::move(list));
        TransformExtension::Default(Ref<Transform>(&tank->transform()), root);
    } else if (std::find(it->second.begin(), it->second.end(), tank) == it->second.end()) {
        it->second.push_back(tank);
        TransformExtension::Default(Ref<Transform>(&tank->transform()), root);
    }
    // Runs after parking, and for a model that was parked already too. Each reference is tested
    // again because an earlier PoolPush may have destroyed the effect.
    for (auto& effect : effects)
        if (effect) effect->PoolPush();
}

}  // namespace qx
