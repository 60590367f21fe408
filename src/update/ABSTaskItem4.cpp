#include "update/ABSTaskItem4.h"

#include <algorithm>

#include "engine/Time.h"
#include "framework/CollectionPools.h"
#include "framework/ObjectInstantiate.h"
#include "utility/QXUtility.h"

namespace qx {
namespace {
using DepPool = utility::HashSetPool<std::shared_ptr<ABSTaskItem4>>;
using NamePool = utility::ListPool<std::string>;
using OwnerPool = utility::ListPool<engine::Ref<engine::Object>>;

bool IsTemplate(const engine::Ref<engine::Object>& o) {
    return static_cast<bool>(o.As<engine::GameObject>());
}

bool IsOfType(const engine::Ref<engine::Object>& o, const std::type_info& type) {
    if (!o) return false;
    if (type == typeid(engine::Object)) return true;
    const engine::Object& object = *o;
    if (typeid(object) == type) return true;
    return type == typeid(bundles::BundleObject) && o.As<bundles::BundleObject>();
}
}  // namespace

ABSTaskItem4::ABSTaskItem4()
    : deps(DepPool::Get()), depChildren(NamePool::Get()), references(OwnerPool::Get()) {}

ABSTaskItem4::~ABSTaskItem4() = default;

engine::Ref<engine::Object> ABSTaskItem4::mainObject() {
    if (!_mainObject && _isReady && bundle && bundle->isLoaded()) {
        auto names = bundle->GetAllAssetNames();
        if (!names.empty()) {
            _mainObject = bundle->LoadAsset(names.front());
            if (auto hold = bundles::AssetBundle::Hold(_mainObject)) holds_.push_back(hold);
        }
    }
    return _mainObject;
}

std::vector<engine::Ref<engine::Object>> ABSTaskItem4::LoadAllAssets() {
    if (!bundle || !bundle->isLoaded())
        return _allObjects.value_or(std::vector<engine::Ref<engine::Object>>{});
    _allObjects = bundle->LoadAllAssets();
    for (const auto& o : *_allObjects)
        if (auto hold = bundles::AssetBundle::Hold(o)) holds_.push_back(hold);
    return *_allObjects;
}

engine::Ref<engine::Object> ABSTaskItem4::LoadAsset(const engine::Ref<engine::Object>& user,
                                                    const std::string& name,
                                                    const std::type_info& type) {
    if (!bundle || !bundle->isLoaded()) return {};
    auto asset = bundle->LoadAsset(name, type);
    if (asset) {
        if (auto hold = bundles::AssetBundle::Hold(asset)) holds_.push_back(hold);
        Retain(user);
    }
    return asset;
}

engine::Ref<engine::Object> ABSTaskItem4::Require(const engine::Ref<engine::Object>& user) {
    Retain(user);
    return mainObject();
}

engine::Ref<engine::Object> ABSTaskItem4::Require(const engine::Ref<engine::Component>& c,
                                                  bool autoBindSceneObject) {
    engine::Ref<engine::Object> owner(c);
    if (autoBindSceneObject && c) {
        engine::Ref<engine::GameObject> go(&c->gameObject());
        if (go) owner = engine::Ref<engine::Object>(go);
    }
    Retain(owner);
    return mainObject();
}

engine::Ref<engine::Object> ABSTaskItem4::Require(const engine::Ref<engine::Object>& user,
                                                  const std::type_info& type) {
    auto main = mainObject();
    if (!IsOfType(main, type)) return {};
    Retain(user);
    return main;
}

void ABSTaskItem4::Retain(const engine::Ref<engine::Object>& owner) {
    try {
        if (!owner || !references) return;
        for (const auto& r : *references)
            if (r && r.InstanceId() == owner.InstanceId()) return;
        references->push_back(owner);
    } catch (...) {
        // Holding an owner is best effort; a failure here must not break the caller's load.
    }
}

void ABSTaskItem4::Release(const engine::Ref<engine::Object>& owner) {
    if (!references) return;
    auto it = std::find_if(references->begin(), references->end(), [&](const auto& r) {
        return r.Raw() != nullptr && r.InstanceId() == owner.InstanceId();
    });
    if (it != references->end()) references->erase(it);
}

void ABSTaskItem4::Retain() { ++refCount_; }
void ABSTaskItem4::Release() { --refCount_; }

int32_t ABSTaskItem4::UpdateReference() {
    if (!references) return 0;
    std::erase_if(*references, [](const auto& r) { return !r; });
    return static_cast<int32_t>(references->size());
}

bool ABSTaskItem4::isUnused() {
    return _isReady && engine::Time::time() - _readyTime > minLifeTime && refCount_ < 1 &&
           UpdateReference() == 0;
}

bool ABSTaskItem4::isUnusedForce() { return _isReady && refCount_ < 1 && UpdateReference() == 0; }

void ABSTaskItem4::ResetLifeTime() {
    if (_isReady) _readyTime = engine::Time::time();
}

void ABSTaskItem4::AddDependency(const std::shared_ptr<ABSTaskItem4>& target) {
    if (!target || !deps || deps->contains(target)) return;
    deps->insert(target);
    ++target->refCount_;
    if (target->depChildren) target->depChildren->push_back(AssetName);
}

void ABSTaskItem4::Instantiate(engine::Vector3 position, engine::Quaternion rotation,
                               engine::Transform* parent, const OnInstantiated& onComplete,
                               int32_t prority, bool isWorldSpace) {
    auto templ = mainObject().As<engine::GameObject>();
    if (!templ) return;
    if (!QXUtility::IsValid(onComplete)) return;
    auto self = shared_from_this();
    ObjectInstantiateHelper::OnComplete made(
        [self, templ, onComplete](const engine::Ref<engine::Object>& object, bool error) {
            auto go = object.As<engine::GameObject>();
            if (!error && go) {
                go->set_name(templ ? templ->name() : go->name());
                self->Retain(object);
                self->UnloadBundle(false);
            }
            QXUtility::DoCallback(onComplete, go, error);
        });
    ObjectInstantiateHelper::Instantiate(engine::Ref<engine::Object>(templ), made, position,
                                         rotation, parent, prority, isWorldSpace);
}

void ABSTaskItem4::UnloadBundle(bool unloadAllLoadedObjects) {
    if (!bundle) return;
    auto closing = std::move(bundle);
    bundle.reset();
    closing->Unload(unloadAllLoadedObjects);
}

void ABSTaskItem4::Dispose(bool unloadAllLoadedObjects) {
    if (disposed_) return;
    disposed_ = true;
    UnloadBundle(unloadAllLoadedObjects);
    if (_mainObject && !IsTemplate(_mainObject)) bundles::AssetBundle::UnloadAsset(_mainObject);
    _mainObject = {};
    if (_allObjects) {
        for (const auto& o : *_allObjects)
            if (o && !IsTemplate(o)) bundles::AssetBundle::UnloadAsset(o);
        _allObjects.reset();
    }
    holds_.clear();
    for (const auto& d : *deps) {
        if (auto& children = d->depChildren) {
            auto it = std::find(children->begin(), children->end(), AssetName);
            if (it != children->end()) children->erase(it);
        }
        --d->refCount_;
    }
    DepPool::Release(std::move(deps));
    NamePool::Release(std::move(depChildren));
    OwnerPool::Release(std::move(references));
    deps.reset();
    depChildren.reset();
    references.reset();
    if (onUnloaded) onUnloaded(*this);
}

}  // namespace qx
