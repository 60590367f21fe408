/*
 * Keeps a machine's variables twice: as owned entries in declaration order, and in a name index
 * that points at them. Writes by name look up the entry and go through Assign, which converts to
 * the declared kind before it touches the variable. StoreArray is the way in that lets an array's
 * element kind change.
 */
#include "fsm/Variables.h"

#include "base/Exception.h"

namespace fsm {

Variable& Variables::Add(std::string name, Value initial) {
    if (byName_.contains(name))
        throw qx::InvalidOperationException("variable '" + name + "' is declared twice");
    auto var = std::make_unique<Variable>();
    var->name = std::move(name);
    // Both kinds are read here, before `initial` is moved from below.
    var->type = initial.type();
    if (var->type == VarType::Array) var->element = std::get<Array>(initial.data).element;
    var->value = std::move(initial);
    Variable* raw = var.get();
    // The raw pointer survives growth of items_, because the vector moves the owning pointers and
    // not the variables.
    byName_.emplace(raw->name, raw);
    items_.push_back(std::move(var));
    return *raw;
}

Variable* Variables::Find(std::string_view name) {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const Variable* Variables::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

bool Variables::SetValue(std::string_view name, const Value& value) {
    Variable* v = Find(name);
    return v && Assign(*v, value);
}

bool Assign(Variable& var, const Value& value) {
    auto converted = Convert(value, var.type);
    if (!converted) return false;
    if (var.type == VarType::Array) {
        Array& a = std::get<Array>(converted->data);
        if (a.element != var.element) {
            // An array of another element kind fits when every element converts.
            Array out{var.element, {}};
            for (const Value& item : a.items) {
                // Results gather in `out`, so a late failure leaves the variable as it was; {7.5f}
                // into an int array gives {7}.
                auto c = Convert(item, var.element);
                if (!c) return false;
                out.items.push_back(std::move(*c));
            }
            var.value = Value(std::move(out));
            return true;
        }
    }
    var.value = std::move(*converted);
    return true;
}

bool StoreArray(Variable& var, Array array) {
    if (var.type != VarType::Array) return false;
    var.element = array.element;
    var.value = Value(std::move(array));
    return true;
}

}  // namespace fsm
