#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {
class FieldVisitor;
}

namespace widgets {

// A call to make when an event happens: a method of a target behaviour, named and found through
// the method registry (never by looking names up in the target), or a function set in code.
class EventDelegate {
  public:
    EventDelegate() = default;
    EventDelegate(engine::Ref<engine::Behaviour> target, std::string method, bool oneShot = false);
    explicit EventDelegate(std::function<void()> fn, bool oneShot = false);

    engine::Ref<engine::Behaviour> target;
    std::string methodName;
    bool oneShot = false;

    // Makes T::method callable by name on targets of type T (or derived from it). Code tables:
    // registrations survive static resets.
    template <class T>
    static void Register(std::string name, void (T::*method)()) {
        RegisterMethod(std::move(name), typeid(T), [method](engine::Behaviour& b) {
            if (auto* t = dynamic_cast<T*>(&b)) {
                (t->*method)();
                return true;
            }
            return false;
        });
    }

    // Whether the delegate has something to call (a live target with a registered method, or a
    // function).
    bool isValid() const;
    // Throws qx::InvalidOperationException when the target is gone or the method is not
    // registered for its type.
    void Execute() const;
    // Runs the list in order; one-shot delegates are removed once run; an exception of one is
    // logged and the rest still run. Delegates added while it runs wait for the next call.
    static void Execute(std::vector<EventDelegate>& list);

    static void VisitList(engine::FieldVisitor& v, std::string_view name,
                          std::vector<EventDelegate>& list);

    static void RegisterMethod(std::string name, const std::type_info& type,
                               std::function<bool(engine::Behaviour&)> call);

  private:
    std::function<void()> fn_;
    // Copies share it: the run finds the one-shots it ran wherever the list moved them.
    uint64_t id_ = NextId();
    static uint64_t NextId();
};

}  // namespace widgets
