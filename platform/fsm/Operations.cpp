/*
 * Keeps one program-wide table of operations and calls them by the target's class, the name and
 * the argument kinds. Call derives the kinds from the given values, has Find choose an entry,
 * converts the values to that entry's parameter kinds and only then invokes it. Find remembers its
 * answers as pointers into the table, so even a lookup writes shared state.
 */
#include "fsm/Operations.h"

#include <deque>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/Debug.h"
#include "fsm/Variables.h"

namespace fsm {

namespace {
// A deque, because push_back leaves its existing elements where they are: the pointers kept in
// Answers and handed out by Find and All outlive later registrations.
std::deque<Operations::Operation>& Table() {
    static std::deque<Operations::Operation> table;
    return table;
}

// What Find answered, by the object's class, the name and the argument types: the answer rests on
// the table alone (an operation accepts an object by its class), and machines ask every frame.
// Emptied whenever the table changes.
using Answered = std::unordered_map<std::string, const Operations::Operation*>;
std::unordered_map<std::type_index, Answered>& Answers() {
    static std::unordered_map<std::type_index, Answered> answers;
    return answers;
}

// The name, then a byte per argument type.
std::string AnswerKey(std::string_view name, std::span<const ArgKind> params) {
    // Element kinds are left out of the key because Matches ignores them too; the two must agree,
    // or one cached answer would serve calls that match differently.
    std::string key(name);
    key += '\0';
    for (const ArgKind& k : params) key += static_cast<char>(k.type);
    return key;
}

bool Matches(const std::vector<ArgKind>& params, std::span<const ArgKind> given) {
    if (params.size() != given.size()) return false;
    for (size_t i = 0; i < params.size(); ++i) {
        if (params[i].type != given[i].type) return false;
    }
    return true;
}

std::string Signature(std::string_view name, std::span<const ArgKind> kinds) {
    std::string out(name);
    out += "(";
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (i) out += ", ";
        out += kinds[i].ToString();
    }
    return out + ")";
}
}  // namespace

std::string ArgKind::ToString() const {
    if (type != VarType::Array) return std::string(VarTypeName(type));
    return "array of " + std::string(VarTypeName(element));
}

void Operations::Add(Operation op) {
    // A remembered miss may now have a match, and a remembered base class entry may now lose to
    // one for the exact class.
    Answers().clear();
    for (Operation& existing : Table()) {
        if (existing.type == op.type && existing.name == op.name && existing.params == op.params) {
            // Replacing in place keeps the entry's address and its rank in registration order.
            existing = std::move(op);
            return;
        }
    }
    Table().push_back(std::move(op));
}

const Operations::Operation* Operations::Find(const engine::Object& target, std::string_view name,
                                              std::span<const ArgKind> params) {
    // A null already stored here is a remembered miss, so failed lookups skip the scan as well.
    auto [at, added] =
        Answers()[std::type_index(typeid(target))].try_emplace(AnswerKey(name, params), nullptr);
    if (!added) return at->second;
    const Operation* inherited = nullptr;
    for (const Operation& op : Table()) {
        if (op.name != name || !Matches(op.params, params) || !op.accepts(target)) continue;
        if (*op.type == typeid(target)) return at->second = &op;
        // Among base classes the first registered wins, not the nearest: if C derives from B and B
        // from A, with A's entry added before B's, a C gets A's.
        if (!inherited) inherited = &op;
    }
    return at->second = inherited;
}

std::vector<ArgKind> Operations::KindsOf(std::span<const Value> args) {
    std::vector<ArgKind> out;
    for (const Value& v : args) {
        ArgKind k{v.type()};
        if (k.type == VarType::Array) k.element = std::get<Array>(v.data).element;
        out.push_back(k);
    }
    return out;
}

std::optional<Value> Operations::Call(const engine::Ref<engine::Object>& target,
                                      std::string_view name, std::span<const Value> args) {
    auto kinds = KindsOf(args);
    if (!target) {
        engine::Debug::LogError("call of " + Signature(name, kinds) + " refused: no target object");
        return std::nullopt;
    }
    const Operation* op = Find(*target, name, kinds);
    if (!op) {
        engine::Debug::LogError("call of " + Signature(name, kinds) +
                                    " refused: " + target->ToString() + " has no such operation",
                                target.Get());
        return std::nullopt;
    }
    std::vector<Value> converted;
    converted.reserve(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // In range, since Find only returns an entry with as many parameters as there are
        // arguments.
        const ArgKind& want = op->params[i];
        // The types already match here, so the slot matters for arrays, whose element kind may
        // still differ from the parameter's.
        Variable slot{"", want.type, want.element, Value::Default(want.type, want.element)};
        if (!Assign(slot, args[i])) {
            engine::Debug::LogError("call of " + Signature(name, kinds) + " refused: argument " +
                                        std::to_string(i + 1) + " does not fit " + want.ToString(),
                                    target.Get());
            return std::nullopt;
        }
        converted.push_back(std::move(slot.value));
    }
    // A void operation also returns null, so the result alone does not tell success from refusal.
    return op->invoke(*target, converted);
}

std::vector<const Operations::Operation*> Operations::All() {
    std::vector<const Operation*> out;
    for (const Operation& op : Table()) out.push_back(&op);
    return out;
}

}  // namespace fsm
