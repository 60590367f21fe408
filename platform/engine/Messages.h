#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Component.h"

namespace engine {

// Named messages (GameObject::SendMessage) through a registry of handlers, never reflection:
//   engine::Messages::Register<Panel>("OnRefresh", &Panel::OnRefresh);
//   engine::Messages::Register<Panel, int>("OnSelect", &Panel::OnSelect);
// A handler registered for a type also serves its subclasses. A value of another type than the
// handler's argument is a console error for that receiver. Registrations are code tables and
// survive static resets.
class Messages {
  public:
    template <class T>
    static void Register(std::string name, void (T::*method)()) {
        Add(std::move(name), Accepts<T>(),
            [method](Component& c, const std::any&) { (dynamic_cast<T&>(c).*method)(); });
    }
    template <class T, class A>
    static void Register(std::string name, void (T::*method)(A)) {
        using V = std::decay_t<A>;
        Add(std::move(name), Accepts<T>(), [method](Component& c, const std::any& value) {
            const V* v = std::any_cast<V>(&value);
            if (!v) ThrowWrongArgument(typeid(V), value.type());
            (dynamic_cast<T&>(c).*method)(*v);
        });
    }
    static bool Has(std::string_view name);

    using Invoke = std::function<void(Component&, const std::any&)>;
    using Filter = bool (*)(const Component&);
    static void Add(std::string name, Filter accepts, Invoke invoke);
    // Calls every fitting handler on the component; returns how many ran.
    static int Deliver(Component& target, std::string_view name, const std::any& value);

  private:
    template <class T>
    static Filter Accepts() {
        return [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    }
    [[noreturn]] static void ThrowWrongArgument(const std::type_info& want,
                                                const std::type_info& got);
};

}  // namespace engine
