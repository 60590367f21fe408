#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/Object.h"
#include "fsm/Value.h"

namespace fsm {

// The kind of one argument or result of an operation.
struct ArgKind {
    VarType type = VarType::Int;
    VarType element = VarType::Int;  // arrays only
    bool operator==(const ArgKind&) const = default;
    std::string ToString() const;
};

// Operations that machines may call by name on objects of registered classes: the only way a
// description reaches code by name. Each is registered with its class, name, argument kinds
// and result kind; a call names the operation and passes values, and is refused (logged, never
// made) unless one registered operation matches the object's class, the name and the argument
// kinds exactly. A code table: registrations survive statics resets.
class Operations {
  public:
    struct Operation {
        std::string typeName;  // the class's registered name, for messages
        std::string name;
        std::vector<ArgKind> params;
        std::optional<ArgKind> result;
        const std::type_info* type = nullptr;
        std::function<bool(const engine::Object&)> accepts;
        std::function<std::optional<Value>(engine::Object&, std::span<const Value>)> invoke;
    };

    // Registers a member function of T (a class derived from engine::Object) under `name`.
    // Argument and result types are those of ValueTraits: int, float, bool, std::string,
    // engine::Ref<engine::Object>, engine::Ref<engine::GameObject>, engine::Vector3,
    // engine::Quaternion, fsm::Array and std::vector of the scalar kinds; results may also be
    // void. Registering the same class, name and argument kinds again replaces the entry.
    template <class T, class R, class... A>
    static void Register(std::string typeName, std::string name, R (T::*method)(A...)) {
        Add(Make<T, R, A...>(std::move(typeName), std::move(name),
                             [method](T& t, auto&&... a) -> R { return (t.*method)(a...); }));
    }
    template <class T, class R, class... A>
    static void Register(std::string typeName, std::string name, R (T::*method)(A...) const) {
        Add(Make<T, R, A...>(std::move(typeName), std::move(name),
                             [method](T& t, auto&&... a) -> R { return (t.*method)(a...); }));
    }

    // The operation of that name and argument kinds for `target`'s class (one registered for the
    // exact class first, else the first registered for a base of it), or null. An array
    // argument matches an array parameter of any element kind (the elements are converted when
    // called).
    static const Operation* Find(const engine::Object& target, std::string_view name,
                                 std::span<const ArgKind> params);
    // Finds and calls. Refused with a logged error, returning null, when no operation matches,
    // an argument cannot be converted, or the target is gone. Returns the result (none for a
    // void operation).
    static std::optional<Value> Call(const engine::Ref<engine::Object>& target,
                                     std::string_view name, std::span<const Value> args);
    // The kinds of values, as Find takes them.
    static std::vector<ArgKind> KindsOf(std::span<const Value> args);
    // Every operation registered, in registration order.
    static std::vector<const Operation*> All();

  private:
    static void Add(Operation op);

    template <class A>
    static ArgKind KindOf() {
        using D = std::decay_t<A>;
        ArgKind k{ValueTraits<D>::kind};
        if constexpr (requires { ValueTraits<D>::element; }) k.element = ValueTraits<D>::element;
        return k;
    }

    template <class T, class R, class... A, class F>
    static Operation Make(std::string typeName, std::string name, F call) {
        static_assert(std::is_base_of_v<engine::Object, T>, "operations live on engine objects");
        Operation op;
        op.typeName = std::move(typeName);
        op.name = std::move(name);
        op.params = {KindOf<A>()...};
        if constexpr (!std::is_void_v<R>) op.result = KindOf<R>();
        op.type = &typeid(T);
        op.accepts = [](const engine::Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
        op.invoke = [call](engine::Object& o, std::span<const Value> args) -> std::optional<Value> {
            T& t = dynamic_cast<T&>(o);
            return Apply<R, A...>(t, call, args, std::index_sequence_for<A...>{});
        };
        return op;
    }

    template <class R, class... A, class T, class F, size_t... I>
    static std::optional<Value> Apply(T& t, const F& call, std::span<const Value> args,
                                      std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            call(t, ValueTraits<std::decay_t<A>>::From(args[I])...);
            return std::nullopt;
        } else {
            return ValueTraits<std::decay_t<R>>::To(
                call(t, ValueTraits<std::decay_t<A>>::From(args[I])...));
        }
    }
};

}  // namespace fsm
