#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace qx {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// Short forms of the everyday scene-graph operations. Activation changes only when it differs, so
// no redundant activation events reach the behaviours.
struct SceneObjectExtension {
    static Ref<GameObject> Name(const Ref<GameObject>& obj, std::string name);
    static Ref<GameObject> Show(const Ref<GameObject>& obj);
    static Ref<GameObject> Hide(const Ref<GameObject>& obj);
    static Ref<GameObject> SetActiveSafe(const Ref<GameObject>& obj, bool val);
    static bool IsShow(const Ref<GameObject>& obj, bool isSelf = true);
    static bool IsHide(const Ref<GameObject>& obj, bool isSelf = true) {
        return !IsShow(obj, isSelf);
    }
    static void DestroySceneObject(const Ref<GameObject>& obj, bool safeMode = false);
    // Depth first in child order.
    static Ref<GameObject> SetLayer(const Ref<GameObject>& obj, int layer, bool recursion = true);
    // Every own material of every renderer on obj and its descendants active in the hierarchy;
    // recursion has no effect (descendants are always included).
    static void SetRenderQueue(const Ref<GameObject>& obj, int renderQ, bool recursion = true);
    static Ref<GameObject> SetScale(const Ref<GameObject>& obj, Vector3 scale);
    // World position by default (unlike TransformExtension::SetPosistion).
    static Ref<GameObject> SetPosition(const Ref<GameObject>& obj, Vector3 position,
                                       bool isLocal = false);
    static Ref<GameObject> SendMessageSafe(
        const Ref<GameObject>& obj, std::string_view methodName, const std::any& value = {},
        engine::SendMessageOptions options = engine::SendMessageOptions::DontRequireReceiver);
    static Ref<GameObject> InstantiateChild(const Ref<GameObject>& obj,
                                            const Ref<GameObject>& templ);
    // Clone under obj with the placement given, shown, and, with rebuildLayer, given obj's layer
    // unless obj is on the layer named "default" or already shares the clone's layer.
    static Ref<GameObject> InstantiateChild(const Ref<GameObject>& obj,
                                            const Ref<GameObject>& templ, Vector3 position,
                                            Vector3 scale, Quaternion rotation,
                                            bool rebuildLayer = true);
    template <class T>
    static Ref<T> InstantiateChild(const Ref<GameObject>& obj, const Ref<GameObject>& templ) {
        return GetComponentSafe<T>(InstantiateChild(obj, templ), true);
    }
    template <class T>
    static Ref<T> InstantiateChild(const Ref<GameObject>& obj, const Ref<GameObject>& templ,
                                   Vector3 position, Vector3 scale, Quaternion rotation,
                                   bool rebuildLayer = true) {
        return GetComponentSafe<T>(
            InstantiateChild(obj, templ, position, scale, rotation, rebuildLayer), true);
    }
    // The object's T; with safeMode a missing T is added. None for a T that is no component type.
    template <class T>
    static Ref<T> GetComponentSafe(const Ref<GameObject>& obj, bool safeMode = true) {
        if (!obj) return {};
        if constexpr (!std::is_base_of_v<engine::Component, T>) {
            return {};
        } else {
            auto found = obj->GetComponent<T>();
            if (!found && safeMode) {
                if constexpr (!std::is_abstract_v<T>) return obj->AddComponent<T>();
            }
            return found;
        }
    }
    template <class T>
    static std::vector<Ref<T>> GetComponentsSafe(const Ref<GameObject>& obj) {
        return obj ? obj->GetComponents<T>() : std::vector<Ref<T>>{};
    }
    template <class T>
    static Ref<T> GetComponentInChildrenSafe(const Ref<GameObject>& obj,
                                             bool includeInactive = false) {
        if constexpr (!std::is_base_of_v<engine::Component, T>)
            return {};
        else
            return obj ? obj->GetComponentInChildren<T>(includeInactive) : Ref<T>{};
    }
    template <class T>
    static Ref<T> GetComponentInParentSafe(const Ref<GameObject>& obj) {
        if constexpr (!std::is_base_of_v<engine::Component, T>)
            return {};
        else
            return obj ? obj->GetComponentInParent<T>() : Ref<T>{};
    }
    template <class T>
    static std::vector<Ref<T>> GetComponentsInChildrenSafe(const Ref<GameObject>& obj,
                                                           bool includeInactive = false) {
        if constexpr (!std::is_base_of_v<engine::Component, T>)
            return {};
        else
            return obj ? obj->GetComponentsInChildren<T>(includeInactive) : std::vector<Ref<T>>{};
    }
    static std::string ToDebug(const Ref<GameObject>& obj);
};

// A callback once the animator's current state (layer 0) has played past its end, unless a
// transition is under way then. Checked once per frame from the next frame; the check ends
// without a call when the animator is destroyed first.
struct RxAnimatorExtension {
    static void OnCurrentStateComplete(const Ref<engine::Animator>& animator,
                                       std::function<void()> onCompleted);
};

struct ComponentExtension {
    static void DestroySceneObject(const Ref<engine::Component>& c, bool safeMode = false);
    template <class T>
    static Ref<T> GetComponentSafe(const Ref<engine::Component>& c, bool safeMode = true) {
        return SceneObjectExtension::GetComponentSafe<T>(objectOf(c), safeMode);
    }
    template <class T>
    static std::vector<Ref<T>> GetComponentsSafe(const Ref<engine::Component>& c) {
        return SceneObjectExtension::GetComponentsSafe<T>(objectOf(c));
    }
    template <class T>
    static Ref<T> GetComponentInChildrenSafe(const Ref<engine::Component>& c,
                                             bool includeInactive = false) {
        return SceneObjectExtension::GetComponentInChildrenSafe<T>(objectOf(c), includeInactive);
    }
    template <class T>
    static Ref<T> GetComponentInParentSafe(const Ref<engine::Component>& c) {
        return SceneObjectExtension::GetComponentInParentSafe<T>(objectOf(c));
    }
    template <class T>
    static std::vector<Ref<T>> GetComponentsInChildrenSafe(const Ref<engine::Component>& c,
                                                           bool includeInactive = false) {
        return SceneObjectExtension::GetComponentsInChildrenSafe<T>(objectOf(c), includeInactive);
    }
    static std::string ToDebug(const Ref<engine::Component>& c);

  private:
    static Ref<GameObject> objectOf(const Ref<engine::Component>& c) {
        return c ? Ref<GameObject>(&c->gameObject()) : Ref<GameObject>{};
    }
};

struct TransformExtension {
    // Local by default.
    static Ref<Transform> SetPosistion(const Ref<Transform>& t, Vector3 position,
                                       bool local = true);
    static Ref<Transform> SetSize(const Ref<Transform>& t, Vector3 size);
    static Ref<Transform> SetRotation(const Ref<Transform>& t, Quaternion rotation,
                                      bool local = true);
    // Under parent (when given) with a clean local placement and, with setLayer, the parent's layer
    // over the whole subtree.
    static Ref<Transform> Default(const Ref<Transform>& t, const Ref<Transform>& parent = {},
                                  bool setLayer = true);
    static void Zero(const Ref<Transform>& t);
    // Nearest first; none (nullopt) for a root.
    static std::optional<std::vector<Ref<Transform>>> GetParents(const Ref<Transform>& t);
    static Ref<Transform> ClearChildren(const Ref<Transform>& t);
    static Ref<GameObject> InstantiateChild(const Ref<Transform>& t, const Ref<GameObject>& templ) {
        return SceneObjectExtension::InstantiateChild(objectOf(t), templ);
    }
    static Ref<GameObject> InstantiateChild(const Ref<Transform>& t, const Ref<GameObject>& templ,
                                            Vector3 position, Vector3 scale, Quaternion rotation,
                                            bool rebuildLayer = true) {
        return SceneObjectExtension::InstantiateChild(objectOf(t), templ, position, scale, rotation,
                                                      rebuildLayer);
    }
    template <class T>
    static Ref<T> InstantiateChild(const Ref<Transform>& t, const Ref<GameObject>& templ) {
        return SceneObjectExtension::InstantiateChild<T>(objectOf(t), templ);
    }
    template <class T>
    static Ref<T> InstantiateChild(const Ref<Transform>& t, const Ref<GameObject>& templ,
                                   Vector3 position, Vector3 scale, Quaternion rotation,
                                   bool rebuildLayer = true) {
        return SceneObjectExtension::InstantiateChild<T>(objectOf(t), templ, position, scale,
                                                         rotation, rebuildLayer);
    }
    // With recursion: root and every descendant breadth first, root first; without: root's
    // direct children.
    static std::vector<Ref<Transform>> ListChildren(const Ref<Transform>& root,
                                                    bool recursion = true);
    template <class T>
    static std::vector<Ref<T>> ListComponents(const Ref<Transform>& root, bool recursion = true) {
        std::vector<Ref<T>> out;
        if (!recursion) return root->gameObject().GetComponents<T>();
        for (const auto& t : ListChildren(root, true)) {
            for (auto& c : t->gameObject().GetComponents<T>()) out.push_back(c);
        }
        return out;
    }
    // "[root (Transform)]=>[panel (Transform)]=>[t (Transform)]"
    static std::string ToDebug(const Ref<Transform>& t);

  private:
    static Ref<GameObject> objectOf(const Ref<Transform>& t) {
        return t ? Ref<GameObject>(&t->gameObject()) : Ref<GameObject>{};
    }
};

}  // namespace qx
