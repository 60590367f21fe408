/*
 * Keeps a table from message name to handlers and delivers a message by running those that accept
 * the component's type. SendMessage goes through the object's behaviours, hands each to
 * Messages::Deliver and adds up the counts to learn whether there was a receiver.
 */
#include "engine/Messages.h"

#include <unordered_map>
#include <vector>

#include "base/Exception.h"
#include "engine/Behaviour.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace engine {
namespace {
struct Handler {
    Messages::Filter accepts;
    Messages::Invoke invoke;
};
std::unordered_map<std::string, std::vector<Handler>>& Table() {
    static std::unordered_map<std::string, std::vector<Handler>> table;
    return table;
}
}  // namespace

void Messages::Add(std::string name, Filter accepts, Invoke invoke) {
    Table()[std::move(name)].push_back({accepts, std::move(invoke)});
}

bool Messages::Has(std::string_view name) { return Table().count(std::string(name)) > 0; }

void Messages::ThrowWrongArgument(const std::type_info& want, const std::type_info& got) {
    throw qx::ArgumentException(std::string("message argument of type ") + got.name() + " where " +
                                want.name() + " is expected");
}

int Messages::Deliver(Component& target, std::string_view name, const std::any& value) {
    auto it = Table().find(std::string(name));
    if (it == Table().end()) return 0;
    // A copy, because a handler may register another one under the same name and so reallocate the
    // stored vector.
    auto handlers = it->second;
    int ran = 0;
    Ref<Component> alive(&target);
    for (auto& h : handlers) {
        // An earlier handler may have destroyed the component.
        if (!alive) break;
        if (!h.accepts(target)) continue;
        // Counted before the call, so a handler that throws is logged but still counts as a
        // receiver.
        ++ran;
        try {
            h.invoke(target, value);
        } catch (...) {
            Debug::LogException(std::current_exception(), &target);
        }
    }
    return ran;
}

void GameObject::SendMessage(std::string_view method, const std::any& value,
                             SendMessageOptions options) {
    // An inactive or destroyed object returns without the missing-receiver error.
    if (!IsAlive() || !activeInHierarchy()) return;
    int received = 0;
    for (auto& b : GetComponents<Behaviour>())
        if (b) received += Messages::Deliver(*b, method, value);
    if (received == 0 && options == SendMessageOptions::RequireReceiver)
        Debug::LogError("SendMessage " + std::string(method) + " has no receiver!", this);
}

}  // namespace engine
