#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/Component.h"

namespace engine {

// Component types by name, for templates (no reflection: each type registers itself once, e.g.
// in its module's start-up function). Registrations are code tables and survive static resets.
class ComponentTypes {
  public:
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "T must be a component");
        RegisterFactory(std::move(name), typeid(T),
                        [] { return std::unique_ptr<Component>(new T()); });
    }
    // Registers the name unless it is known already, so a registration may run twice.
    template <class T>
    static void RegisterOnce(std::string name) {
        if (!Contains(name)) Register<T>(std::move(name));
    }
    // Makes the type known for copies without giving it a name (AddComponent<T> does this).
    template <class T>
    static void RememberType() {
        RememberFactory(typeid(T), [] { return std::unique_ptr<Component>(new T()); });
    }
    static bool Contains(std::string_view name);
    // Throws qx::KeyNotFoundException for an unknown name.
    static std::unique_ptr<Component> Create(std::string_view name);
    // Throws qx::NotSupportedException for a type never registered nor added by type.
    static std::unique_ptr<Component> CreateByType(const std::type_info& type);
    // The registered name, "" when none.
    static std::string NameOf(const std::type_info& type);

    // Plumbing of the templates above.
  public:
    static void RegisterFactory(std::string name, const std::type_info& type,
                                std::unique_ptr<Component> (*factory)());
    static void RememberFactory(const std::type_info& type,
                                std::unique_ptr<Component> (*factory)());
};

}  // namespace engine
