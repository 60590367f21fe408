#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// A scene object: name, own active flag, layer (0-31), tag, one transform and its components in
// the order they were added. Created with GameObject::Create; owned by the engine.
class GameObject final : public Object {
  public:
    static Ref<GameObject> Create(std::string name = "New Game Object");

    std::string name() const override { return name_; }
    void set_name(std::string name) override { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return inHierarchy_; }
    // Runs Awake, OnEnable and OnDisable of the subtree's behaviours as their state changes.
    void SetActive(bool value);

    int layer() const { return layer_; }
    // Throws qx::ArgumentOutOfRangeException outside 0-31.
    void set_layer(int layer);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() const { return *transform_; }

    // Kept when the scene is unloaded (Scene::Unload).
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    // Adds a T; its Awake (and OnEnable) run inside the call when the object is active in the
    // hierarchy, else on its first activation.
    template <class T>
    Ref<T> AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "T must be a component");
        static_assert(!std::is_same_v<T, Transform>, "every scene object has its one transform");
        RememberFactory(typeid(T), [] { return std::unique_ptr<Component>(new T()); });
        auto made = std::unique_ptr<T>(new T());
        T* raw = made.get();
        Attach(std::move(made));
        return Ref<T>(raw);
    }
    // Adds a component made by the type registry (engine/ComponentTypes.h).
    Ref<Component> AddComponent(std::string_view typeName);
    Ref<Component> AddComponent(std::unique_ptr<Component> component);

    template <class T>
    Ref<T> GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = Cast<T>(*c)) return Ref<T>(t);
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> out;
        for (const auto& c : components_)
            if (auto* t = Cast<T>(*c)) out.emplace_back(t);
        return out;
    }
    template <class T>
    Ref<T> GetOrAddComponent() {
        if (auto found = GetComponent<T>()) return found;
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T>) {
            return AddComponent<T>();
        } else {
            return {};
        }
    }
    // The object first, then descendants depth first in child order; inactive objects are
    // searched only with includeInactive.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        Ref<T> found;
        WalkSubtree(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        WalkSubtree(includeInactive, [&](const GameObject& go) {
            for (auto& r : go.GetComponents<T>()) out.push_back(r);
            return true;
        });
        return out;
    }
    // The object, then its ancestors nearest first.
    template <class T>
    Ref<T> GetComponentInParent(bool includeInactive = true) const {
        for (const Transform* t = transform_; t; t = t->parent().Get()) {
            const GameObject& go = t->gameObject();
            if (!includeInactive && !go.activeInHierarchy()) continue;
            if (auto found = go.GetComponent<T>()) return found;
        }
        return {};
    }
    std::vector<Ref<Component>> Components() const;
    // The same without a handle per component, for readers that walk many objects each frame.
    const std::vector<std::unique_ptr<Component>>& ComponentsRaw() const { return components_; }
    // Moves whenever a component is attached or removed: what a cache of look-ups keys on.
    uint64_t componentsVersion() const { return componentsVersion_; }

    // Calls the handler registered under `method` (engine/Messages.h) on every behaviour of this
    // object that has one. Nothing is sent to an object inactive in the hierarchy.
    void SendMessage(std::string_view method, const std::any& value = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);

    // The first active object with this name, or at this path ("a/b/c") from a root.
    static Ref<GameObject> Find(std::string_view nameOrPath);
    static Ref<GameObject> FindWithTag(std::string_view tag);
    static std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

  private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend void DontDestroyOnLoad(const Ref<Object>& object);
    explicit GameObject(std::string name);

    static void RememberFactory(const std::type_info& type,
                                std::unique_ptr<Component> (*factory)());
    void Attach(std::unique_ptr<Component> component);
    // The engine's own bases without a cast: the loop and the screens ask for them most.
    template <class T>
    static T* Cast(Component& c) {
        if constexpr (std::is_same_v<T, Behaviour>) {
            return c.asBehaviour_;
        } else if constexpr (std::is_same_v<T, Transform>) {
            return c.isTransform_ ? static_cast<Transform*>(&c) : nullptr;
        } else {
            return dynamic_cast<T*>(&c);
        }
    }
    void WalkSubtree(bool includeInactive,
                     const std::function<bool(const GameObject&)>& visit) const;

    std::string name_;
    bool activeSelf_ = true;
    bool inHierarchy_ = false;
    bool destroying_ = false;
    bool dontDestroyOnLoad_ = false;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // transform first
    uint64_t componentsVersion_ = 0;
    std::list<std::unique_ptr<GameObject>>::iterator self_;
};

template <class T>
Ref<T> Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
    return gameObject().GetComponents<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject().GetComponentsInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::GetComponentInParent(bool includeInactive) const {
    return gameObject().GetComponentInParent<T>(includeInactive);
}

// Destruction. Destroy is deferred to the frame's destroy point (after LateUpdate); with a delay,
// to the first destroy point at least that many seconds of game time later. A scene object takes
// its whole subtree with it. DestroyImmediate acts at once. Both ignore absent objects; a
// transform cannot be destroyed on its own (destroy its scene object).
void Destroy(const Ref<Object>& object, float delaySeconds = 0);
void DestroyImmediate(const Ref<Object>& object);
// Marks a root object (or the root of the given object) to survive Scene::Unload.
void DontDestroyOnLoad(const Ref<Object>& object);

// Copies of live objects: the whole subtree of the object (or of the component's object) with
// every component and serialised field; references that point inside the copied tree are
// remapped to the copies, references outside keep their target. The copy keeps the original's
// active flag and local placement, is named "<name>(Clone)", and wakes after its fields are set.
// Given a component, returns the copy's matching component.
Ref<Object> Instantiate(const Ref<Object>& original, Transform* parent = nullptr,
                        bool instantiateInWorldSpace = false);
Ref<Object> Instantiate(const Ref<Object>& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
template <class T>
Ref<T> Instantiate(const Ref<T>& original, Transform* parent = nullptr,
                   bool instantiateInWorldSpace = false) {
    return Instantiate(Ref<Object>(original), parent, instantiateInWorldSpace).template As<T>();
}

// Every component of type T on live objects, in creation order of their objects.
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false);
template <class T>
Ref<T> FindObjectOfType(bool includeInactive = false);

namespace detail {
void ForEachGameObject(const std::function<bool(GameObject&)>& visit);
}

template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive) {
    std::vector<Ref<T>> out;
    detail::ForEachGameObject([&](GameObject& go) {
        if (includeInactive || go.activeInHierarchy())
            for (auto& c : go.GetComponents<T>()) out.push_back(c);
        return true;
    });
    return out;
}

template <class T>
Ref<T> FindObjectOfType(bool includeInactive) {
    Ref<T> found;
    detail::ForEachGameObject([&](GameObject& go) {
        if (includeInactive || go.activeInHierarchy()) found = go.GetComponent<T>();
        return !found;
    });
    return found;
}

}  // namespace engine
