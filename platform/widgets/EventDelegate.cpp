/*
 * Runs delegates either through a function held in the delegate or through a process-wide table
 * that maps method names to typed callers. RegisterMethod fills that table, and Execute looks the
 * name up and tries its callers until one accepts the target. The list form of Execute works on a
 * copy, then removes the one-shots from the live list by id.
 */
#include "widgets/EventDelegate.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "base/Exception.h"
#include "engine/Debug.h"
#include "engine/Fields.h"

namespace widgets {

namespace {
struct Method {
    const std::type_info* type;
    std::function<bool(engine::Behaviour&)> call;
};
// One name may belong to several types, hence a multimap; the transparent comparison lets a
// string_view be looked up directly.
std::multimap<std::string, Method, std::less<>>& Methods() {
    static std::multimap<std::string, Method, std::less<>> methods;
    return methods;
}
// Callers are tried in the order they were registered. If a base and a derived type both register
// "Close", a derived target runs whichever came first.
bool Call(std::string_view name, engine::Behaviour& target) {
    auto [from, to] = Methods().equal_range(name);
    for (auto it = from; it != to; ++it) {
        if (it->second.call(target)) return true;
    }
    return false;
}
}  // namespace

EventDelegate::EventDelegate(engine::Ref<engine::Behaviour> t, std::string method, bool once)
    : target(std::move(t)), methodName(std::move(method)), oneShot(once) {}

EventDelegate::EventDelegate(std::function<void()> fn, bool once)
    : oneShot(once), fn_(std::move(fn)) {}

void EventDelegate::RegisterMethod(std::string name, const std::type_info& type,
                                   std::function<bool(engine::Behaviour&)> call) {
    auto [from, to] = Methods().equal_range(name);
    for (auto it = from; it != to; ++it) {
        // Registering the same name and type again replaces the caller instead of adding a second
        // entry.
        if (*it->second.type == type) {
            it->second.call = std::move(call);
            return;
        }
    }
    Methods().emplace(std::move(name), Method{&type, std::move(call)});
}

bool EventDelegate::isValid() const {
    if (fn_) return true;
    // Checks the name for any type, not for the target's own, so Execute can still throw for a
    // target that no caller accepts.
    return target && !methodName.empty() && Methods().count(methodName) > 0;
}

void EventDelegate::Execute() const {
    if (fn_) {
        fn_();
        return;
    }
    if (!target)
        throw qx::InvalidOperationException("event delegate " + methodName + ": no target");
    if (!Call(methodName, *target)) {
        throw qx::InvalidOperationException("event delegate: " + target->ToString() +
                                            " has no method " + methodName);
    }
}

uint64_t EventDelegate::NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

void EventDelegate::Execute(std::vector<EventDelegate>& list) {
    const std::vector<EventDelegate> snapshot(list.begin(), list.end());
    std::vector<uint64_t> ranOnce;
    for (const auto& d : snapshot) {
        // Noted before the call, so a one-shot that throws a std::exception is removed as well.
        if (d.oneShot) ranOnce.push_back(d.id_);
        try {
            d.Execute();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
    // The list may have grown or shrunk meanwhile: each one-shot that ran goes by identity.
    for (uint64_t id : ranOnce) {
        // Positions cannot be trusted here: if one-shot A in [A, B] puts C in front, the list is
        // [C, A, B], and the id still finds A.
        auto it = std::find_if(list.begin(), list.end(),
                               [id](const EventDelegate& d) { return d.id_ == id; });
        if (it != list.end()) list.erase(it);
    }
}

void EventDelegate::VisitList(engine::FieldVisitor& v, std::string_view name,
                              std::vector<EventDelegate>& list) {
    v.StructList(name, list, [](engine::FieldVisitor& e, EventDelegate& d) {
        // A function set in code is not among the visited fields; what is visited is the target,
        // the method name and the one-shot flag.
        e.Field("target", d.target);
        e.Field("method", d.methodName);
        e.Field("oneShot", d.oneShot);
    });
}

}  // namespace widgets
