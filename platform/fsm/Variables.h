#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fsm/Value.h"

namespace fsm {

// One named variable of a machine. Its kind never changes; arrays keep their element kind.
struct Variable {
    std::string name;
    VarType type = VarType::Int;
    VarType element = VarType::Int;  // arrays only
    Value value;
};

// The variables of one machine, in declaration order. Entries keep their address for the
// machine's life, so settings linked to them hold a pointer.
class Variables {
  public:
    // Adds a variable with `initial`; the kind is the initial value's. Throws
    // qx::InvalidOperationException when the name is taken.
    Variable& Add(std::string name, Value initial);
    Variable* Find(std::string_view name);
    const Variable* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<Variable>>& All() const { return items_; }
    size_t size() const { return items_.size(); }

    // The value converted to T, or null when the variable is missing or of another kind.
    template <class T>
    std::optional<T> Get(std::string_view name) const {
        const Variable* v = Find(name);
        if (!v) return std::nullopt;
        auto converted = Convert(v->value, ValueTraits<T>::kind);
        if (!converted) return std::nullopt;
        return ValueTraits<T>::From(*converted);
    }
    // Stores `value` converted to the variable's kind; false (nothing changed) when the variable
    // is missing or the value does not fit it (an array of another element kind included).
    bool SetValue(std::string_view name, const Value& value);
    template <class T>
    bool Set(std::string_view name, const T& value) {
        return SetValue(name, ValueTraits<T>::To(value));
    }

  private:
    std::vector<std::unique_ptr<Variable>> items_;
    std::unordered_map<std::string, Variable*> byName_;
};

// Writes `value` into `var`, converted to its kind; false when it does not fit.
bool Assign(Variable& var, const Value& value);
// Replaces an array variable's items and element kind; false (unchanged) for a variable that
// is not an array.
bool StoreArray(Variable& var, Array array);

}  // namespace fsm
