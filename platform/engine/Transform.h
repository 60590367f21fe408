#pragma once

#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Parent, ordered children and placement of a scene object. World values are derived from the
// chain of parents (rotation and scale compose; scale is treated as axis-aligned).
class Transform final : public Component {
  public:
    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(Vector3 v) { localPosition_ = v; }
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 v) { localScale_ = v; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e.x, e.y, e.z); }

    Vector3 position() const;
    void set_position(Vector3 world);
    Quaternion rotation() const;
    void set_rotation(Quaternion world);
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }

    // Turns +z toward a world point, +y kept up (no roll); a point at the object's own place,
    // or straight above or below it, turns only about y (none for the own place).
    void LookAt(Vector3 worldPosition);

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Ref<Transform> parent() const { return Ref<Transform>(parent_); }
    // Keeps the world placement by default, as assigning a parent does.
    void set_parent(Transform* parent) { SetParent(parent, true); }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true) {
        SetParent(parent.Get(), worldPositionStays);
    }
    Ref<Transform> root() const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too

    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws qx::ArgumentOutOfRangeException outside [0, childCount).
    Ref<Transform> GetChild(int index) const;
    std::vector<Ref<Transform>> children() const;
    const std::vector<Transform*>& ChildrenRaw() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A child by name, or a path of names separated by '/'.
    Ref<Transform> Find(std::string_view path) const;
    void DetachChildren();

  private:
    friend class GameObject;
    friend class World;
    Transform() { isTransform_ = true; }

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
