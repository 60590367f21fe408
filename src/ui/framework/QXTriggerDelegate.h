#pragma once
// The calls a click-trigger entry or a long-press handler makes: a method of a target behaviour,
// named in the template and found through a method registry, or a function set in code. A method
// takes nothing, a code, or a name and a code; the template may bind parameters to it.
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

namespace qx {

// What one execution passes.
struct TriggerCallArgs {
    enum class Kind {
        Bound,     // the parameters bound in the template (none, or one code)
        Code,      // one code
        NameCode,  // a name and a code
    };
    Kind kind = Kind::Bound;
    std::string name;
    int32_t code = 0;

    static TriggerCallArgs Bound() { return {}; }
    static TriggerCallArgs Code(int32_t code) { return {Kind::Code, {}, code}; }
    static TriggerCallArgs NameCode(std::string name, int32_t code) {
        return {Kind::NameCode, std::move(name), code};
    }
};

class QXTriggerDelegate {
  public:
    using Function = std::function<void(const TriggerCallArgs&)>;

    QXTriggerDelegate() = default;
    QXTriggerDelegate(engine::Ref<engine::Behaviour> target, std::string method,
                      std::vector<int32_t> parameters = {}, bool oneShot = false);
    explicit QXTriggerDelegate(Function fn, bool oneShot = false);

    engine::Ref<engine::Behaviour> target;
    std::string methodName;
    // Bound in the template; used when an entry passes its bound parameters.
    std::vector<int32_t> parameters;
    bool oneShot = false;

    // Code tables: registrations survive static resets. A name may have one method of each form
    // per type.
    template <class T>
    static void Register(std::string name, void (T::*method)()) {
        RegisterMethod(std::move(name), typeid(T), Form::None,
                       [method](engine::Behaviour& b, const TriggerCallArgs&) {
                           auto* t = dynamic_cast<T*>(&b);
                           if (t) (t->*method)();
                           return t != nullptr;
                       });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(int32_t)) {
        RegisterMethod(std::move(name), typeid(T), Form::Code,
                       [method](engine::Behaviour& b, const TriggerCallArgs& a) {
                           auto* t = dynamic_cast<T*>(&b);
                           if (t) (t->*method)(a.code);
                           return t != nullptr;
                       });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(const std::string&, int32_t)) {
        RegisterMethod(std::move(name), typeid(T), Form::NameCode,
                       [method](engine::Behaviour& b, const TriggerCallArgs& a) {
                           auto* t = dynamic_cast<T*>(&b);
                           if (t) (t->*method)(a.name, a.code);
                           return t != nullptr;
                       });
    }

    // A function, or a live target with a method of that name registered for its type.
    bool isValid() const;
    // Throws qx::InvalidOperationException when the target is gone or no registered form of the
    // method fits the arguments.
    void Execute(const TriggerCallArgs& args) const;
    // Runs the list in order; one-shot delegates are removed once run; an exception of one is
    // logged and the rest still run. Delegates added meanwhile wait for the next call.
    static void Execute(std::vector<QXTriggerDelegate>& list, const TriggerCallArgs& args);
    static bool HasValid(const std::vector<QXTriggerDelegate>& list);

    // Template form: [{"target": {"$ref": "view"}, "method": "OnFunction", "parameters": [3],
    // "oneShot": false}].
    static void VisitList(engine::FieldVisitor& v, std::string_view name,
                          std::vector<QXTriggerDelegate>& list);

  private:
    enum class Form { None, Code, NameCode };
    using Call = std::function<bool(engine::Behaviour&, const TriggerCallArgs&)>;
    static void RegisterMethod(std::string name, const std::type_info& type, Form form, Call call);
    static bool CallMethod(std::string_view name, Form form, engine::Behaviour& target,
                           const TriggerCallArgs& args);

    Function fn_;
};

}  // namespace qx
