/*
 * Implements the scene-graph shorthands on top of the engine's objects, many of them thin steps
 * that return the Ref they were given so that calls can be chained. The short InstantiateChild
 * form fills in defaults for the long one, both SetLayer and Default walk a subtree through
 * setLayerRecursive, and the object and component ToDebug forms end in the Transform one. Many
 * functions dereference their Ref unchecked, so the caller must pass a live object; the destroy
 * functions and Zero return early instead. Temporary lists and text buffers come from
 * QXPoolAnything and are handed back before the function returns.
 */
#include "framework/SceneExtensions.h"

#include <deque>

#include "engine/Assets.h"
#include "engine/Layers.h"
#include "framework/CollectionPools.h"
#include "framework/QXTickHelper.h"

namespace qx {

namespace {
// Each object takes the layer before its children do. The call depth grows with the depth of the
// hierarchy.
void setLayerRecursive(Transform& t, int layer) {
    t.gameObject().set_layer(layer);
    for (Transform* child : t.ChildrenRaw()) setLayerRecursive(*child, layer);
}
}  // namespace

Ref<GameObject> SceneObjectExtension::Name(const Ref<GameObject>& obj, std::string name) {
    obj->set_name(std::move(name));
    return obj;
}

Ref<GameObject> SceneObjectExtension::Show(const Ref<GameObject>& obj) {
    if (!obj->activeSelf()) obj->SetActive(true);
    return obj;
}

Ref<GameObject> SceneObjectExtension::Hide(const Ref<GameObject>& obj) {
    if (obj->activeSelf()) obj->SetActive(false);
    return obj;
}

Ref<GameObject> SceneObjectExtension::SetActiveSafe(const Ref<GameObject>& obj, bool val) {
    if (obj->activeSelf() != val) obj->SetActive(val);
    return obj;
}

// The two answers differ for an object whose own flag is on under a hidden parent: true with
// isSelf, false without.
bool SceneObjectExtension::IsShow(const Ref<GameObject>& obj, bool isSelf) {
    return isSelf ? obj->activeSelf() : obj->activeInHierarchy();
}

// A null obj is ignored. Destruction takes effect only at the end of the frame, so safeMode
// deactivates the object first and it stops being active at once.
void SceneObjectExtension::DestroySceneObject(const Ref<GameObject>& obj, bool safeMode) {
    if (!obj) return;
    if (safeMode) obj->SetActive(false);
    engine::Destroy(Ref<engine::Object>(obj));
}

Ref<GameObject> SceneObjectExtension::SetLayer(const Ref<GameObject>& obj, int layer,
                                               bool recursion) {
    if (recursion) {
        setLayerRecursive(obj->transform(), layer);
    } else {
        obj->set_layer(layer);
    }
    return obj;
}

void SceneObjectExtension::SetRenderQueue(const Ref<GameObject>& obj, int renderQ,
                                          bool /*recursion*/) {
    // The false leaves out renderers on inactive objects, so something shown later keeps its old
    // queue until this is called again.
    for (auto& renderer : obj->GetComponentsInChildren<engine::Renderer>(false)) {
        for (const auto& material : renderer->materials()) {
            // A renderer may have empty material slots; they are skipped.
            if (material) material->set_renderQueue(renderQ);
        }
    }
}

// StartMicroRoutine gets a factory whose result is the per-frame check: true keeps it running,
// false ends it. Both lambdas hold their own copy of animator and onCompleted, because the checks
// run long after this call has returned.
void RxAnimatorExtension::OnCurrentStateComplete(const Ref<engine::Animator>& animator,
                                                 std::function<void()> onCompleted) {
    QXTickHelper::StartMicroRoutine([animator, onCompleted = std::move(onCompleted)] {
        return std::function<bool()>([animator, onCompleted] {
            if (!animator) return false;  // destroyed: ends without a call
            // normalizedTime counts plays of the state, so 0.98 waits, exactly 1.0 still waits and
            // 1.01 goes on. The state is read afresh at each check; if the animator has switched
            // meanwhile, the wait applies to the new state.
            if (animator->GetCurrentAnimatorStateInfo(0).normalizedTime <= 1.0f) return true;
            if (onCompleted && !animator->IsInTransition(0)) onCompleted();
            return false;
        });
    });
}

// The scale is relative to the parent: 2 under a parent scaled by 3 appears as 6.
Ref<GameObject> SceneObjectExtension::SetScale(const Ref<GameObject>& obj, Vector3 scale) {
    obj->transform().set_localScale(scale);
    return obj;
}

Ref<GameObject> SceneObjectExtension::SetPosition(const Ref<GameObject>& obj, Vector3 position,
                                                  bool isLocal) {
    if (isLocal) {
        obj->transform().set_localPosition(position);
    } else {
        obj->transform().set_position(position);
    }
    return obj;
}

Ref<GameObject> SceneObjectExtension::SendMessageSafe(const Ref<GameObject>& obj,
                                                      std::string_view methodName,
                                                      const std::any& value,
                                                      engine::SendMessageOptions options) {
    obj->SendMessage(methodName, value, options);
    return obj;
}

Ref<GameObject> SceneObjectExtension::InstantiateChild(const Ref<GameObject>& obj,
                                                       const Ref<GameObject>& templ) {
    return InstantiateChild(obj, templ, Vector3::zero(), Vector3::one(), Quaternion::identity(),
                            true);
}

// The clone is attached before it is placed, since position, scale and rotation are local to obj.
// obj must not be null, as its transform is dereferenced.
Ref<GameObject> SceneObjectExtension::InstantiateChild(const Ref<GameObject>& obj,
                                                       const Ref<GameObject>& templ,
                                                       Vector3 position, Vector3 scale,
                                                       Quaternion rotation, bool rebuildLayer) {
    auto clone = engine::Instantiate(templ);
    Transform& t = clone->transform();
    t.SetParent(&obj->transform(), false);
    t.set_localPosition(position);
    t.set_localScale(scale);
    t.set_localRotation(rotation);
    // A clone of an inactive template starts inactive. Showing it after the placement lets
    // behaviours that wake here see the final parent and position; the layer follows only
    // afterwards.
    Show(clone);
    if (rebuildLayer) {
        const int layer = obj->layer();
        // Only the clone's root is compared. If obj and that root are both on layer 5, a child of
        // the clone on layer 0 stays there.
        if (layer != engine::LayerMask::NameToLayer("default") && layer != clone->layer()) {
            SetLayer(clone, layer, true);
        }
    }
    return clone;
}

std::string SceneObjectExtension::ToDebug(const Ref<GameObject>& obj) {
    return TransformExtension::ToDebug(Ref<Transform>(&obj->transform()));
}

void ComponentExtension::DestroySceneObject(const Ref<engine::Component>& c, bool safeMode) {
    // Needed before the next step, which reads the game object through c.
    if (!c) return;
    SceneObjectExtension::DestroySceneObject(Ref<GameObject>(&c->gameObject()), safeMode);
}

std::string ComponentExtension::ToDebug(const Ref<engine::Component>& c) {
    return TransformExtension::ToDebug(Ref<Transform>(&c->transform()));
}

Ref<Transform> TransformExtension::SetPosistion(const Ref<Transform>& t, Vector3 position,
                                                bool local) {
    if (local) {
        t->set_localPosition(position);
    } else {
        t->set_position(position);
    }
    return t;
}

Ref<Transform> TransformExtension::SetSize(const Ref<Transform>& t, Vector3 size) {
    t->set_localScale(size);
    return t;
}

Ref<Transform> TransformExtension::SetRotation(const Ref<Transform>& t, Quaternion rotation,
                                               bool local) {
    if (local) {
        t->set_localRotation(rotation);
    } else {
        t->set_rotation(rotation);
    }
    return t;
}

Ref<Transform> TransformExtension::Default(const Ref<Transform>& t, const Ref<Transform>& parent,
                                           bool setLayer) {
    // Must precede the three resets: keeping the world placement makes SetParent recompute the
    // local values, which would undo them. Without a parent, t stays where it is in the tree and
    // is still reset there.
    if (parent) t->SetParent(parent.Get(), true);
    t->set_localScale(Vector3::one());
    t->set_localPosition(Vector3::zero());
    t->set_localRotation(Quaternion::identity());
    if (setLayer && parent) setLayerRecursive(*t, parent->gameObject().layer());
    return t;
}

// Resets the local placement to neutral, which for the scale means one, not zero. Null is ignored.
void TransformExtension::Zero(const Ref<Transform>& t) {
    if (!t) return;
    t->set_localPosition(Vector3::zero());
    t->set_localScale(Vector3::one());
    t->set_localRotation(Quaternion::identity());
}

std::optional<std::vector<Ref<Transform>>> TransformExtension::GetParents(const Ref<Transform>& t) {
    if (!t->parent()) return std::nullopt;
    auto list = QXPoolAnything::GetList<Ref<Transform>>();
    for (auto p = t->parent(); p; p = p->parent()) list->push_back(p);
    // Copied before the release, because the pooled list must not be used once it has gone back to
    // the pool.
    std::vector<Ref<Transform>> out(*list);
    QXPoolAnything::Release(std::move(list));
    return out;
}

Ref<Transform> TransformExtension::ClearChildren(const Ref<Transform>& t) {
    // Detached first, so the loop ends although destruction waits for the frame's end.
    while (t->childCount() > 0) {
        // Index 0 each time, as detaching a child moves the next one to the front.
        auto child = t->GetChild(0);
        child->SetParent(static_cast<Transform*>(nullptr), true);
        engine::Destroy(Ref<engine::Object>(&child->gameObject()));
    }
    return t;
}

// The work queue gives the breadth-first order. For a root with children a and b, where a has a
// child c, recursion yields root, a, b, c; without it the result is a, b.
std::vector<Ref<Transform>> TransformExtension::ListChildren(const Ref<Transform>& root,
                                                             bool recursion) {
    std::vector<Ref<Transform>> result;
    std::deque<Ref<Transform>> work{root};
    while (!work.empty()) {
        // A copy of the Ref, since pop_front destroys the queue's element while entry is still
        // needed.
        Ref<Transform> entry = work.front();
        work.pop_front();
        if (recursion) result.push_back(entry);
        for (Transform* child : entry->ChildrenRaw()) {
            if (recursion) {
                work.emplace_back(child);
            } else {
                result.emplace_back(child);
            }
        }
        if (!recursion) break;  // only the root's own children
    }
    return result;
}

// Collects the chain from t up to the root, then prints it backwards so that the root comes first.
// A null t gives an empty string.
std::string TransformExtension::ToDebug(const Ref<Transform>& t) {
    auto chain = QXPoolAnything::GetList<Ref<Transform>>();
    for (auto p = t; p; p = p->parent()) chain->push_back(p);
    auto text = QXPoolAnything::GetStringBuilder();
    for (auto it = chain->rbegin(); it != chain->rend(); ++it) {
        text->append("[").append((*it)->ToString()).append("]=>");
    }
    // Drops the "=>" left after the last entry: "[root]=>[t]=>" becomes "[root]=>[t]". The size
    // check keeps the subtraction from wrapping below zero when the chain is empty.
    if (text->size() >= 2) text->resize(text->size() - 2);
    std::string out = *text;
    QXPoolAnything::Release(std::move(text));
    QXPoolAnything::Release(std::move(chain));
    return out;
}

}  // namespace qx
