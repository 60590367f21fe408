#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace qx {

namespace detail {
template <auto Member>
inline constexpr char kMemberTag = 0;
// An unguarded call of a bound member whose object is gone.
[[noreturn]] void ThrowOwnerGone();
}  // namespace detail

// A stable key for a member function (or any constant), for callback identities:
// MemberKey<&Panel::OnClose>().
template <auto Member>
const void* MemberKey() {
    return &detail::kMemberTag<Member>;
}

// Who a callback belongs to and which of the owner's handlers it is. Two identities are equal
// when they name the same owner (compared by control block, so still after the owner is gone)
// and the same key. A callback without owner and key has no identity and equals nothing.
struct CallbackIdentity {
    std::weak_ptr<const void> owner;
    bool hasOwner = false;
    const void* key = nullptr;

    bool IsSet() const { return hasOwner || key != nullptr; }
    friend bool operator==(const CallbackIdentity& a, const CallbackIdentity& b) {
        if (!a.IsSet() || !b.IsSet()) return false;
        bool sameOwner = a.hasOwner == b.hasOwner && !a.owner.owner_before(b.owner) &&
                         !b.owner.owner_before(a.owner);
        return sameOwner && a.key == b.key;
    }
};

template <class Signature>
class Callback;

// A std::function with an optional owner given as a liveness token. Without an owner the target
// counts as static and always alive; with one, the callback is dead once the owner is gone, and
// InvokeGuarded skips it. Engine objects give their token through engine::Ref / Object, objects
// held by shared_ptr give themselves.
template <class R, class... Args>
class Callback<R(Args...)> {
  public:
    using Function = std::function<R(Args...)>;

    Callback() = default;
    Callback(std::nullptr_t) {}

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_constructible_v<Function, F>)
        Callback(F&& f)
        : fn_(std::forward<F>(f)) {}

    template <class F>
    Callback(std::weak_ptr<const void> owner, F&& f, const void* key = nullptr)
        : fn_(std::forward<F>(f)) {
        id_.owner = std::move(owner);
        id_.hasOwner = true;
        id_.key = key;
    }

    // A member handler of an object held by shared_ptr; identity = (object, member).
    template <auto Member, class T>
    static Callback Bind(const std::shared_ptr<T>& object) {
        std::weak_ptr<T> weak = object;
        return Callback(
            std::weak_ptr<const void>(object),
            [weak](Args... args) -> R {
                auto self = weak.lock();
                if (!self) detail::ThrowOwnerGone();
                return std::invoke(Member, *self, std::forward<Args>(args)...);
            },
            MemberKey<Member>());
    }

    // A member handler of an object whose lifetime is told by a separate token.
    template <auto Member, class T>
    static Callback Bind(T* object, std::weak_ptr<const void> token) {
        return Callback(
            token,
            [object, token](Args... args) -> R {
                if (token.expired()) detail::ThrowOwnerGone();
                return std::invoke(Member, *object, std::forward<Args>(args)...);
            },
            MemberKey<Member>());
    }

    bool HasTarget() const { return static_cast<bool>(fn_); }
    bool HasOwner() const { return id_.hasOwner; }
    bool IsAlive() const { return HasTarget() && (!id_.hasOwner || !id_.owner.expired()); }
    explicit operator bool() const { return HasTarget(); }

    const CallbackIdentity& Identity() const { return id_; }
    // Gives a static callback an identity key so it can be removed from a listener list.
    Callback& WithKey(const void* key) {
        id_.key = key;
        return *this;
    }

    // Unguarded call: throws std::bad_function_call when empty; a bound member of an object that
    // is gone throws qx::ObjectDisposedException.
    R operator()(Args... args) const { return fn_(std::forward<Args>(args)...); }

    const Function& Target() const { return fn_; }

  private:
    Function fn_;
    CallbackIdentity id_;
};

// Runs the callback unless it is empty or its owner is gone; returns whether it ran. The owner is
// kept alive for the duration of the call.
template <class R, class... Params, class... Args>
bool InvokeGuarded(const Callback<R(Params...)>& cb, Args&&... args) {
    if (!cb.HasTarget()) return false;
    std::shared_ptr<const void> keep;
    if (cb.HasOwner()) {
        keep = cb.Identity().owner.lock();
        if (!keep) return false;
    }
    cb(std::forward<Args>(args)...);
    return true;
}

// As InvokeGuarded, returning the result, or nothing when skipped.
template <class R, class... Params, class... Args>
requires(!std::is_void_v<R>) std::optional<R> TryInvoke(const Callback<R(Params...)>& cb,
                                                        Args&&... args) {
    if (!cb.HasTarget()) return std::nullopt;
    std::shared_ptr<const void> keep;
    if (cb.HasOwner()) {
        keep = cb.Identity().owner.lock();
        if (!keep) return std::nullopt;
    }
    return cb(std::forward<Args>(args)...);
}

}  // namespace qx
