#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fsm/Variables.h"

namespace fsm {

// A setting of an action: none, a constant, or a link to a machine variable read (and written)
// through at every use.
class SettingBase {
  public:
    enum class Mode { None, Constant, Link };
    virtual ~SettingBase() = default;

    virtual VarType kind() const = 0;
    // The element kind of an array setting.
    VarType element() const { return element_; }
    Mode mode() const { return mode_; }
    bool IsNone() const { return mode_ == Mode::None; }
    bool IsLinked() const { return mode_ == Mode::Link; }
    const std::string& linkName() const { return link_; }
    // The linked variable once bound, else null.
    const Variable* linked() const { return var_; }

    // Links to the variable of that name; it is looked up when the action is bound to its
    // machine.
    void Link(std::string variable) {
        mode_ = Mode::Link;
        link_ = std::move(variable);
        var_ = nullptr;
    }
    void SetNone() {
        mode_ = Mode::None;
        link_.clear();
        var_ = nullptr;
    }
    // Whether the description states the kind (AnySetting) rather than the action.
    virtual bool declaresKind() const { return false; }
    // Resolves the link in `vars`; false when the variable is missing or of a kind that cannot
    // stand for this setting. Constants and none always bind.
    virtual bool Bind(Variables& vars) {
        if (mode_ != Mode::Link) return true;
        Variable* v = vars.Find(link_);
        if (!v || !Convertible(v->type, kind())) return false;
        var_ = v;
        return true;
    }
    // A constant from a value of a convertible kind; false (unchanged) when it does not fit.
    virtual bool SetConstantValue(const Value& value) = 0;
    // The current value (of the link, or the constant, or the kind's default for none).
    virtual Value CurrentValue() const = 0;

  protected:
    Mode mode_ = Mode::None;
    VarType element_ = VarType::Int;
    std::string link_;
    Variable* var_ = nullptr;
};

template <class T>
class Setting : public SettingBase {
  public:
    Setting() = default;
    Setting(T value) : value_(std::move(value)) { mode_ = Mode::Constant; }

    VarType kind() const override { return ValueTraits<T>::kind; }

    // The linked variable's value, or the constant (the default value for none or an unbound
    // link).
    T Get() const {
        if (mode_ == Mode::Link && var_) {
            if (var_->type == kind()) return ValueTraits<T>::From(var_->value);
            if (auto converted = Convert(var_->value, kind()))
                return ValueTraits<T>::From(*converted);
        }
        return value_;
    }
    // Writes through a link; otherwise makes the setting this constant.
    void Set(const T& value) {
        if (mode_ == Mode::Link && var_) {
            Assign(*var_, ValueTraits<T>::To(value));
            return;
        }
        SetConstant(value);
    }
    // Replaces whatever the setting held (a link included) with a constant.
    void SetConstant(T value) {
        mode_ = Mode::Constant;
        link_.clear();
        var_ = nullptr;
        value_ = std::move(value);
    }
    Setting& operator=(T value) {
        SetConstant(std::move(value));
        return *this;
    }

    bool SetConstantValue(const Value& value) override {
        auto converted = Convert(value, kind());
        if (!converted) return false;
        SetConstant(ValueTraits<T>::From(*converted));
        return true;
    }
    Value CurrentValue() const override { return ValueTraits<T>::To(Get()); }

  protected:
    T value_{};
};

// An array setting of one element kind.
class ArraySetting : public Setting<Array> {
  public:
    explicit ArraySetting(VarType element = VarType::Int) {
        element_ = element;
        value_.element = element;
    }
    bool SetConstantValue(const Value& value) override {
        if (value.type() != VarType::Array) return false;
        Variable scratch{"", VarType::Array, element_, Value(Array{element_, {}})};
        if (!Assign(scratch, value)) return false;
        SetConstant(std::get<Array>(scratch.value.data));
        return true;
    }
    // Replaces the array, element kind included: through a link the variable takes the new
    // element kind (the one change of kind a variable allows), else the constant does.
    void StoreArray(Array array) {
        if (mode_ == Mode::Link && var_) {
            fsm::StoreArray(*var_, std::move(array));
            return;
        }
        element_ = array.element;
        SetConstant(std::move(array));
    }
};

// A setting of any kind, stated by the description: {"type": "int", "value": 3} for a
// constant, {"var": "n"} for a link (of the variable's kind; with "type" as well the variable
// must convert to it), null for none. For argument lists and result stores of any kind.
class AnySetting : public SettingBase {
  public:
    VarType kind() const override { return kind_; }
    bool declaresKind() const override { return true; }
    // The kind a link must convert to; without it a link takes its variable's kind.
    void Declare(VarType kind, VarType element = VarType::Int) {
        kind_ = kind;
        element_ = element;
        declared_ = true;
    }
    bool Bind(Variables& vars) override {
        if (mode_ != Mode::Link) return true;
        Variable* v = vars.Find(link_);
        if (!v || (declared_ && !Convertible(v->type, kind_))) return false;
        if (!declared_) {
            kind_ = v->type;
            element_ = v->element;
        }
        var_ = v;
        return true;
    }
    bool SetConstantValue(const Value& value) override {
        mode_ = Mode::Constant;
        link_.clear();
        var_ = nullptr;
        value_ = value;
        kind_ = value.type();
        if (kind_ == VarType::Array) element_ = std::get<Array>(value.data).element;
        declared_ = true;
        return true;
    }
    // The linked variable's value converted to the kind, or the constant; none: the default.
    Value CurrentValue() const override {
        if (mode_ == Mode::Link && var_) {
            if (auto converted = Convert(var_->value, kind_)) return *converted;
            return Value::Default(kind_, element_);
        }
        if (mode_ == Mode::Constant) return value_;
        return Value::Default(kind_, element_);
    }
    // Writes through the link; false when there is none or the value does not fit.
    bool Store(const Value& value) { return mode_ == Mode::Link && var_ && Assign(*var_, value); }
    // The kind is known: a constant, a bound link, or a declared kind.
    bool HasKind() const { return declared_ || (mode_ == Mode::Link && var_); }

  private:
    VarType kind_ = VarType::Int;
    bool declared_ = false;
    Value value_;
};

// An event an action sends; empty for none. Events are names, never linked.
struct EventName {
    std::string name;
    EventName() = default;
    EventName(std::string n) : name(std::move(n)) {}
    EventName(const char* n) : name(n) {}
    bool empty() const { return name.empty(); }
};

// Walks an action's settings by name: the description loader, the binder and tools use it.
class SettingVisitor {
  public:
    virtual ~SettingVisitor() = default;
    virtual void Field(std::string_view name, SettingBase& setting) = 0;
    virtual void Event(std::string_view name, EventName& event) = 0;
    // A list of records, each with settings of its own.
    template <class T, class F>
    void List(std::string_view name, std::vector<T>& items, F each) {
        ListOf(
            name, items.size(), [&](size_t n) { items.resize(n); },
            [&](size_t i, SettingVisitor& v) { each(v, items[i]); });
    }

  protected:
    virtual void ListOf(std::string_view name, size_t size,
                        const std::function<void(size_t)>& resize,
                        const std::function<void(size_t, SettingVisitor&)>& element) = 0;
};

}  // namespace fsm
