/*
 * Stores each object's pose relative to its parent and works out world values on demand by walking
 * up the parent chain, with nothing cached. The parent pointer and the parent's child list
 * describe the same link and must change together; objects without a parent sit in the World's
 * root list instead. SetParent keeps these in step, and the order within a list is the sibling
 * order.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

// Each level scales, then rotates, then translates. A local (1, 0, 0) under an unrotated parent at
// (10, 0, 0) with scale 2 gives (12, 0, 0).
Vector3 Transform::position() const {
    Vector3 p = localPosition_;
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

// The parent's rotation goes on the left; quaternion products depend on order.
Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->localScale_, s);
    return s;
}

// Starts at this transform, not its parent, so the local origin maps to position().
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

namespace {
// A zero scale flattens its axis and cannot be undone; 0 keeps infinities and NaN out of the pose.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
Vector3 Unscale(Vector3 v, Vector3 s) {
    return {SafeDiv(v.x, s.x), SafeDiv(v.y, s.y), SafeDiv(v.z, s.z)};
}
}  // namespace

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undo each level from the root down.
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t; t = t->parent_) chain.push_back(t);
    Vector3 p = world;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform* t = *it;
        // Reverses the steps of TransformPoint in opposite order: for a level at 10 with scale 2,
        // world 12 gives (12 - 10) / 2 = 1.
        p = Unscale(t->localRotation_.Inverse() * (p - t->localPosition_), t->localScale_);
    }
    return p;
}

void Transform::set_position(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::set_rotation(Quaternion world) {
    localRotation_ = parent_ ? parent_->rotation().Inverse() * world : world;
}

Ref<Transform> Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return Ref<Transform>(const_cast<Transform*>(t));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// All checks come before the first change, so a refused move leaves the tree as it was. A
// destroyed object is ignored silently, but a destroyed new parent throws.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (!IsAlive()) return;
    if (parent && !parent->IsAlive())
        throw MissingObjectError("The new parent has been destroyed.");
    // Setting the same parent again does not alter the sibling order.
    if (parent == parent_) return;
    // Nothing goes into a dying tree; out of one only what has not been told OnDestroy yet.
    const bool leaving =
        World::IsDestroying(gameObject()) && World::CanLeaveDyingTree(gameObject());
    if ((World::IsDestroying(gameObject()) && !leaving) ||
        (parent && World::IsDestroying(parent->gameObject())))
        throw qx::InvalidOperationException("Cannot change the hierarchy of '" + name() +
                                            "' while it or its new parent is being destroyed.");
    // A cycle would make every walk up the parents endless. IsChildOf is true for the object
    // itself, so this covers self-parenting too.
    if (parent && parent->IsChildOf(*this))
        throw qx::InvalidOperationException("Cannot make '" + name() +
                                            "' a child of itself or of its own descendant.");
    // Read only when it is kept: a move keeping the local pose need not walk the old parents.
    Vector3 worldPos, worldScale;
    Quaternion worldRot;
    // Must be read before the links change, as the values come from the old chain.
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        World::RemoveRoot(*this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        World::AddRoot(*this);
    }
    if (worldPositionStays) {
        // The setters convert through parent_, so they run only after it points to the new parent.
        set_rotation(worldRot);
        // World scale 6 under a parent with world scale 2 becomes local 3.
        localScale_ = parent_ ? Unscale(worldScale, parent_->lossyScale()) : worldScale;
        set_position(worldPos);
    }
    // Comes last, when links and pose are final.
    World::UpdateHierarchy(gameObject());
}

Ref<Transform> Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw qx::ArgumentOutOfRangeException("Transform child out of bounds", "index");
    return Ref<Transform>(children_[static_cast<size_t>(index)]);
}

// Returns a copy, so callers can reparent children while looping over it, unlike with ChildrenRaw.
std::vector<Ref<Transform>> Transform::children() const {
    std::vector<Ref<Transform>> out;
    for (Transform* c : children_) out.emplace_back(c);
    return out;
}

namespace {
// Returns the live list, so edits through it reorder the siblings directly.
std::vector<Transform*>& SiblingsOf(Transform* t, Transform* parent) {
    (void)t;
    if (parent) return const_cast<std::vector<Transform*>&>(parent->ChildrenRaw());
    return World::S().roots;
}
}  // namespace

int Transform::GetSiblingIndex() const {
    auto& list = SiblingsOf(const_cast<Transform*>(this), parent_);
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingsOf(this, parent_);
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The size is taken after removal: moving A to 5 in A, B, C clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// Relies on the clamp in SetSiblingIndex to land at the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// An empty path returns this transform, and empty parts are skipped, so "a//b" equals "a/b".
Ref<Transform> Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // The first match in sibling order is final: if it lacks the rest of the path, a later
        // sibling of the same name is not tried.
        for (Transform* c : current->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return {};
        current = next;
    }
    return Ref<Transform>(const_cast<Transform*>(current));
}

// SetParent removes the child from children_, so the front is taken afresh each time instead of
// iterating a changing list.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.front()->SetParent(nullptr, true);
}

void Transform::LookAt(Vector3 worldPosition) {
    const Vector3 d = worldPosition - position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    if (flat < 1e-6f && std::fabs(d.y) < 1e-6f) return;
    constexpr float kDegrees = 57.29578f;
    // Directly above or below, the horizontal direction is undefined, so the current yaw is kept.
    const float yaw = flat < 1e-6f ? eulerAngles().y : std::atan2(d.x, d.z) * kDegrees;
    // Positive pitch tips +z downward, hence the minus: an offset of (1, 1, 0) gives yaw 90 and
    // pitch -45.
    const float pitch = -std::atan2(d.y, flat) * kDegrees;
    set_rotation(Quaternion::Euler(pitch, yaw, 0));
}

}  // namespace engine
