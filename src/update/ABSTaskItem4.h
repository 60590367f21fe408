#pragma once
// One loaded bundle: its file handle, what was loaded from it, the references its dependents and
// explicit callers hold, the owners whose life keeps it, and when its minimum life began.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "base/Callback.h"
#include "bundles/AssetBundle.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace qx {

class ABSTaskItem4 : public std::enable_shared_from_this<ABSTaskItem4> {
  public:
    using OnInstantiated = Callback<void(engine::Ref<engine::GameObject>, bool)>;
    using DepSet = std::unordered_set<std::shared_ptr<ABSTaskItem4>>;

    ABSTaskItem4();
    virtual ~ABSTaskItem4();
    ABSTaskItem4(const ABSTaskItem4&) = delete;
    ABSTaskItem4& operator=(const ABSTaskItem4&) = delete;

    // Called at the end of Dispose; the loader sets it to its OnBundleUnload.
    std::function<void(ABSTaskItem4&)> onUnloaded;
    std::shared_ptr<bundles::AssetBundle> bundle;
    std::string AssetName;
    std::vector<std::string> Deps;
    float minLifeTime = 30;

    // The bundle's first asset, loaded on first use while the record is ready and kept.
    virtual engine::Ref<engine::Object> mainObject();
    // Every asset of the open bundle, kept until Dispose.
    std::vector<engine::Ref<engine::Object>> LoadAllAssets();
    // The asset of that name and type while the bundle is open (`user` then holds the record);
    // none once the bundle is let go or for a missing asset.
    engine::Ref<engine::Object> LoadAsset(const engine::Ref<engine::Object>& user,
                                          const std::string& name, const std::type_info& type);
    template <class T>
    engine::Ref<T> LoadAsset(const engine::Ref<engine::Object>& user, const std::string& name) {
        return LoadAsset(user, name, typeid(T)).template As<T>();
    }
    // Holds `user` as an owner, then gives the main object.
    engine::Ref<engine::Object> Require(const engine::Ref<engine::Object>& user);
    // The owner is the component's scene object when asked and both are alive, else the
    // component itself.
    engine::Ref<engine::Object> Require(const engine::Ref<engine::Component>& c,
                                        bool autoBindSceneObject);
    // The main object when it is of that type (engine::Object takes any), holding `user`; none
    // without holding otherwise.
    engine::Ref<engine::Object> Require(const engine::Ref<engine::Object>& user,
                                        const std::type_info& type);
    template <class T>
    engine::Ref<T> Require(const engine::Ref<engine::Object>& user) {
        auto main = mainObject().template As<T>();
        if (main) Retain(user);
        return main;
    }

    // Owners: held once each, by weak reference; a missing or destroyed owner is not held.
    void Retain(const engine::Ref<engine::Object>& owner);
    // Drops the first reference to that very object.
    void Release(const engine::Ref<engine::Object>& owner);
    // Counted references.
    void Retain();
    void Release();
    // Forgets owners that are gone; how many are left.
    int32_t UpdateReference();
    // Ready, older than its minimum life, unreferenced and without live owners.
    bool isUnused();
    // Ready, unreferenced and without live owners.
    bool isUnusedForce();
    void ResetLifeTime();
    // References the target once and lists this record among its children.
    void AddDependency(const std::shared_ptr<ABSTaskItem4>& target);

    // A new instance of the main template through onComplete (never the return value). The first
    // instance lets the bundle file go; the template stays for later instances. Nothing happens
    // when the main object is no template or onComplete is not a live callback.
    virtual void Instantiate(engine::Vector3 position, engine::Quaternion rotation,
                             engine::Transform* parent, const OnInstantiated& onComplete,
                             int32_t prority, bool isWorldSpace);
    // Lets everything go: the bundle (with its objects when asked), the main object and the
    // loaded assets unless they are templates, the references on its dependencies; then
    // onUnloaded. A second call does nothing.
    virtual void Dispose(bool unloadAllLoadedObjects);
    void UnloadBundle(bool unloadAllLoadedObjects);

    int32_t refCount() const { return refCount_; }
    bool IsReady() const { return _isReady; }
    void SetIsReady(bool value) { _isReady = value; }
    // Game seconds from which the minimum life counts; 0 until stamped.
    float ReadyTime() const { return _readyTime; }
    void SetReadyTime(float seconds) { _readyTime = seconds; }
    bool IsDisposed() const { return disposed_; }

    // The dependency records, the names of the dependents and the owners (null once disposed).
    const std::shared_ptr<DepSet>& Dependencies() const { return deps; }
    const std::shared_ptr<std::vector<std::string>>& DepChildren() const { return depChildren; }
    const std::shared_ptr<std::vector<engine::Ref<engine::Object>>>& References() const {
        return references;
    }

  private:
    float _readyTime = 0;
    bool _isReady = false;
    engine::Ref<engine::Object> _mainObject;
    std::optional<std::vector<engine::Ref<engine::Object>>> _allObjects;
    // Keep what this record handed out from the facility's collection while the record lives.
    std::vector<bundles::AssetHold> holds_;
    int32_t refCount_ = 0;
    std::shared_ptr<DepSet> deps;
    std::shared_ptr<std::vector<std::string>> depChildren;
    std::shared_ptr<std::vector<engine::Ref<engine::Object>>> references;
    bool disposed_ = false;
};

}  // namespace qx
