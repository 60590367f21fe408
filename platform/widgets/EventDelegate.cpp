#include "widgets/EventDelegate.h"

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
std::multimap<std::string, Method, std::less<>>& Methods() {
    static std::multimap<std::string, Method, std::less<>> methods;
    return methods;
}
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
        if (*it->second.type == type) {
            it->second.call = std::move(call);
            return;
        }
    }
    Methods().emplace(std::move(name), Method{&type, std::move(call)});
}

bool EventDelegate::isValid() const {
    if (fn_) return true;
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

void EventDelegate::Execute(std::vector<EventDelegate>& list) {
    size_t n = list.size();
    std::vector<EventDelegate> snapshot(list.begin(), list.end());
    std::vector<bool> ran(n, false);
    for (size_t i = 0; i < n; ++i) {
        ran[i] = true;
        try {
            snapshot[i].Execute();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
    // Drop the one-shot delegates that ran; the list may have grown or shrunk meanwhile, so match
    // by position only over the part that was there when the run began.
    std::vector<EventDelegate> kept;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i < n && ran[i] && snapshot[i].oneShot) continue;
        kept.push_back(list[i]);
    }
    list = std::move(kept);
}

void EventDelegate::VisitList(engine::FieldVisitor& v, std::string_view name,
                              std::vector<EventDelegate>& list) {
    v.StructList(name, list, [](engine::FieldVisitor& e, EventDelegate& d) {
        e.Field("target", d.target);
        e.Field("method", d.methodName);
        e.Field("oneShot", d.oneShot);
    });
}

}  // namespace widgets
