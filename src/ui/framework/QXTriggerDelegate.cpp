/*
 * Runs the calls configured on triggers: a delegate either wraps a function or names a method that
 * is found by name and form in one shared registry. The Register templates fill that registry
 * through RegisterMethod; Execute picks a form from the kind of arguments and lets CallMethod try
 * the candidates on the target. The list version of Execute runs from a snapshot, so a handler may
 * edit the list it was started from. VisitList ties the template fields to the delegates.
 */
#include "ui/framework/QXTriggerDelegate.h"

#include <map>

#include "base/Exception.h"
#include "engine/Debug.h"
#include "engine/Fields.h"

namespace qx {
namespace {

// One registered method. Its call returns false when the behaviour is not of the registered type,
// which sends the search on to the next candidate.
struct Method {
    const std::type_info* type;
    int form;
    std::function<bool(engine::Behaviour&, const TriggerCallArgs&)> call;
};

// Built on first use, so registrations made during static initialisation elsewhere find it ready.
// The transparent comparator allows a lookup by string_view.
std::multimap<std::string, Method, std::less<>>& Methods() {
    static std::multimap<std::string, Method, std::less<>> methods;
    return methods;
}

}  // namespace

QXTriggerDelegate::QXTriggerDelegate(engine::Ref<engine::Behaviour> t, std::string method,
                                     std::vector<int32_t> params, bool once)
    : target(std::move(t)),
      methodName(std::move(method)),
      parameters(std::move(params)),
      oneShot(once) {}

QXTriggerDelegate::QXTriggerDelegate(Function fn, bool once) : oneShot(once), fn_(std::move(fn)) {}

void QXTriggerDelegate::RegisterMethod(std::string name, const std::type_info& type, Form form,
                                       Call call) {
    auto [from, to] = Methods().equal_range(name);
    for (auto it = from; it != to; ++it) {
        // Registering the same name, type and form again replaces the call instead of adding a
        // rival entry.
        if (*it->second.type == type && it->second.form == static_cast<int>(form)) {
            it->second.call = std::move(call);
            return;
        }
    }
    Methods().emplace(std::move(name), Method{&type, static_cast<int>(form), std::move(call)});
}

bool QXTriggerDelegate::CallMethod(std::string_view name, Form form, engine::Behaviour& target,
                                   const TriggerCallArgs& args) {
    auto [from, to] = Methods().equal_range(name);
    for (auto it = from; it != to; ++it) {
        // Entries of one name are tried in registration order. A call registered for a base class
        // also accepts a derived target, so the first fitting one wins.
        if (it->second.form == static_cast<int>(form) && it->second.call(target, args)) return true;
    }
    return false;
}

bool QXTriggerDelegate::isValid() const {
    if (fn_) return true;
    return target && !methodName.empty() && Methods().count(methodName) > 0;
}

bool QXTriggerDelegate::HasValid(const std::vector<QXTriggerDelegate>& list) {
    for (const auto& d : list) {
        if (d.isValid()) return true;
    }
    return false;
}

void QXTriggerDelegate::Execute(const TriggerCallArgs& args) const {
    if (fn_) {
        fn_(args);
        return;
    }
    if (!target) throw InvalidOperationException("trigger delegate " + methodName + ": no target");
    Form form = Form::Code;
    TriggerCallArgs passed = args;
    switch (args.kind) {
        case TriggerCallArgs::Kind::Bound:
            if (parameters.size() > 1) {
                throw InvalidOperationException("trigger delegate " + methodName +
                                                ": more than one bound parameter");
            }
            // Bound parameters {3} call the method with code 3; an empty list first looks for a
            // method without arguments.
            form = parameters.empty() ? Form::None : Form::Code;
            if (!parameters.empty()) passed.code = parameters.front();
            break;
        case TriggerCallArgs::Kind::Code:
            form = Form::Code;
            break;
        case TriggerCallArgs::Kind::NameCode:
            form = Form::NameCode;
            break;
    }
    if (CallMethod(methodName, form, *target, passed)) return;
    // Code 0 with nothing bound reaches a method that only takes a code as that code, rather
    // than leaving the press dead.
    if (form == Form::None && CallMethod(methodName, Form::Code, *target, passed)) return;
    throw InvalidOperationException("trigger delegate: " + target->ToString() + " has no method " +
                                    methodName + " of that form");
}

void QXTriggerDelegate::Execute(std::vector<QXTriggerDelegate>& list, const TriggerCallArgs& args) {
    const size_t n = list.size();
    std::vector<QXTriggerDelegate> snapshot(list.begin(), list.end());
    for (size_t i = 0; i < n; ++i) {
        try {
            snapshot[i].Execute(args);
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
    // The list may have changed meanwhile: drop only one-shot delegates of the part that ran.
    std::vector<QXTriggerDelegate> kept;
    for (size_t i = 0; i < list.size(); ++i) {
        // With n = 2 and a third delegate appended by a handler, index 2 is kept even if it is
        // one-shot. A one-shot delegate that threw is dropped like one that succeeded.
        if (i < n && snapshot[i].oneShot) continue;
        kept.push_back(list[i]);
    }
    list = std::move(kept);
}

void QXTriggerDelegate::VisitList(engine::FieldVisitor& v, std::string_view name,
                                  std::vector<QXTriggerDelegate>& list) {
    v.StructList(name, list, [](engine::FieldVisitor& e, QXTriggerDelegate& d) {
        e.Field("target", d.target);
        e.Field("method", d.methodName);
        e.Field("parameters", d.parameters);
        e.Field("oneShot", d.oneShot);
    });
}

}  // namespace qx
