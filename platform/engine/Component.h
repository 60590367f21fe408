#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class Behaviour;
class Camera;
class FieldVisitor;

// A part of a scene object. Made only through GameObject::AddComponent; the constructor runs
// before the component is attached, so it must not touch gameObject().
class Component : public Object {
  public:
    GameObject& gameObject() const;
    Transform& transform() const;

    std::string name() const override;
    void set_name(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Short forms of the scene object's look-ups (defined in GameObject.h).
    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> GetComponentInParent(bool includeInactive = true) const;

    // The serialised fields, for templates and instantiation. Overrides call the base first.
    virtual void VisitFields(FieldVisitor& visitor);

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    friend class Camera;
    friend class Transform;
    GameObject* gameObject_ = nullptr;
    // What else the component is, set by those constructors: the loop asks it of every component
    // it attaches, wakes, walks or destroys, and a cast walks the class's bases each time.
    Behaviour* asBehaviour_ = nullptr;
    Camera* asCamera_ = nullptr;
    bool isTransform_ = false;
};

}  // namespace engine
