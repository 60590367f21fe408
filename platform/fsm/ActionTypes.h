#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "fsm/Action.h"

namespace fsm {

// Action types by name, for machine descriptions. A code table: registrations survive statics
// resets. The stock actions are registered on first use; the game registers its own.
class ActionTypes {
  public:
    using Factory = std::function<std::unique_ptr<Action>()>;

    // Registers T under `name`. Registering the same type again is a no-op; another type under
    // a taken name throws qx::InvalidOperationException.
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Action, T>, "T must be an action");
        RegisterFactory(std::move(name), typeid(T), [] { return std::make_unique<T>(); });
    }
    static bool Contains(std::string_view name);
    // A fresh action (with its type name set and Reset called), or null for an unknown name.
    static std::unique_ptr<Action> Create(std::string_view name);
    static std::vector<std::string> Names();

  private:
    static void RegisterFactory(std::string name, std::type_index type, Factory factory);
};

}  // namespace fsm
