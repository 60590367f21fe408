#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "base/Exception.h"

namespace engine {

namespace detail {
// Shared by an object and the handles to it. `alive` turns false when the object is destroyed,
// even while a guarded callback call keeps the block itself from expiring.
struct ObjectLife {
    int id;
    bool alive = true;
};
}  // namespace detail

// Use of an engine object after it was destroyed.
class MissingObjectError : public qx::Exception {
  public:
    explicit MissingObjectError(std::string message) : qx::Exception(std::move(message)) {}
    const char* TypeName() const override { return "MissingObjectError"; }
};

// The base of everything the engine owns: scene objects, components, templates' clones.
// Objects are owned by the engine; code keeps Ref<T> handles, which test false once the object
// is destroyed. The liveness token doubles as the owner of a qx::Callback.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }
    virtual std::string name() const = 0;
    virtual void set_name(std::string name) = 0;

    // Expires when the object is destroyed.
    std::weak_ptr<const void> Token() const { return token_; }
    bool IsAlive() const { return token_ != nullptr; }
    const detail::ObjectLife* Life() const { return token_.get(); }

    // The engine's default text form: "name (Type)".
    virtual std::string ToString() const;
    // The full type name, "engine::Transform".
    std::string TypeName() const;

  protected:
    // Called by the engine when the object is gone for good: every Ref now tests false.
    void Kill() {
        if (!token_) return;
        token_->alive = false;
        token_.reset();
    }
    friend class World;
    friend class AssetStore;

  private:
    int id_;
    std::shared_ptr<detail::ObjectLife> token_;
};

namespace detail {
[[noreturn]] void ThrowNotEngineObject(const std::type_info& type);
[[noreturn]] void ThrowMissing(int id, bool everSet);
}  // namespace detail

// A weak handle to an engine object (or to an interface an engine object implements).
// Tests false when empty or destroyed; dereferencing a destroyed object throws
// MissingObjectError. Two handles are equal when they name the same object or are both absent
// (a destroyed object counts as absent).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : ptr_(other.Raw()), token_(other.Token()), life_(other.life_), id_(other.InstanceId()) {}

    // The life flag is read only while the block has not expired, so it is never freed memory.
    explicit operator bool() const { return ptr_ != nullptr && !token_.expired() && life_->alive; }
    T* Get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    // Set once, now destroyed.
    bool IsDestroyed() const { return ptr_ != nullptr && !*this; }

    template <class U>
    Ref<U> As() const {
        if (!*this) return {};
        return Ref<U>(dynamic_cast<U*>(ptr_));
    }

    // For qx::Callback owners.
    const std::weak_ptr<const void>& Token() const { return token_; }
    T* Raw() const { return ptr_; }
    int InstanceId() const { return id_; }

    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        bool aa = static_cast<bool>(a), ba = static_cast<bool>(b);
        if (!aa || !ba) return aa == ba;
        return a.id_ == b.InstanceId();
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

  private:
    void Reset(T* p) {
        ptr_ = p;
        if (!p) return;
        const Object* o;
        if constexpr (std::is_base_of_v<Object, T>) {
            o = p;
        } else {
            static_assert(std::is_polymorphic_v<T>,
                          "Ref<T> needs an engine object or an interface");
            o = dynamic_cast<const Object*>(p);
            if (!o) detail::ThrowNotEngineObject(typeid(T));
        }
        token_ = o->Token();
        life_ = o->Life();
        id_ = o->GetInstanceID();
    }
    T& Checked() const {
        if (!*this) detail::ThrowMissing(id_, ptr_ != nullptr);
        return *ptr_;
    }

    template <class U>
    friend class Ref;

    T* ptr_ = nullptr;
    std::weak_ptr<const void> token_;
    const detail::ObjectLife* life_ = nullptr;
    int id_ = 0;
};

template <class T>
Ref(T*) -> Ref<T>;

// Identity of the object named, also after it is gone; for containers keyed by Ref.
struct RefSameObject {
    template <class A, class B>
    bool operator()(const Ref<A>& a, const Ref<B>& b) const {
        return a.InstanceId() == b.InstanceId();
    }
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<int>()(r.InstanceId());
    }
};
