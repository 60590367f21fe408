#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

// A serialised field value: what templates hold and what instantiation copies. References name
// an element of the same tree by local id, or an object outside it.
struct FieldValue {
    enum class Kind { Null, Bool, Int, Float, String, Array, Object, Reference };
    Kind kind = Kind::Null;
    bool b = false;
    int64_t i = 0;
    double d = 0;
    std::string s;  // text; the local id of a reference
    std::vector<FieldValue> items;
    std::vector<std::pair<std::string, FieldValue>> members;
    Ref<Object> external;  // reference to an object outside the tree (s empty)

    static FieldValue Bool(bool v);
    static FieldValue Int(int64_t v);
    static FieldValue Float(double v);
    static FieldValue String(std::string v);
    static FieldValue Array(std::vector<FieldValue> v = {});
    static FieldValue Record(std::vector<std::pair<std::string, FieldValue>> v = {});
    static FieldValue LocalRef(std::string id);
    static FieldValue ExternalRef(Ref<engine::Object> target);

    const FieldValue* Find(std::string_view member) const;
    void Set(std::string name, FieldValue value);
    bool IsNumber() const { return kind == Kind::Int || kind == Kind::Float; }
    double AsDouble() const { return kind == Kind::Int ? static_cast<double>(i) : d; }
};

// A reference field seen without its type: what it points at, and whether an object fits.
class RefSlot {
  public:
    virtual ~RefSlot() = default;
    virtual Object* Get() const = 0;
    // Sets the reference when `target` (or null) fits the field's type; false when it does not.
    virtual bool Set(Object* target) = 0;
    virtual bool Accepts(Object* target) const = 0;
};

class FieldVisitor;

// A list field seen without its element type.
class ListSlot {
  public:
    virtual ~ListSlot() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    // Visits element i as the field named "".
    virtual void VisitElement(size_t i, FieldVisitor& v) = 0;
};

// Components describe their serialised fields by visiting them; the same description serves the
// template reader, the copy made by instantiation and the writer. Each Field call names one
// member; a missing member keeps its current value when reading.
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;
    virtual void Field(std::string_view name, bool& v) = 0;
    virtual void Field(std::string_view name, int32_t& v) = 0;
    virtual void Field(std::string_view name, int64_t& v) = 0;
    virtual void Field(std::string_view name, float& v) = 0;
    virtual void Field(std::string_view name, double& v) = 0;
    virtual void Field(std::string_view name, std::string& v) = 0;
    virtual void Field(std::string_view name, Vector2& v) = 0;
    virtual void Field(std::string_view name, Vector3& v) = 0;
    virtual void Field(std::string_view name, Quaternion& v) = 0;
    virtual void Field(std::string_view name, Color& v) = 0;
    virtual void RefField(std::string_view name, RefSlot& slot) = 0;
    virtual void ListField(std::string_view name, ListSlot& list) = 0;
    // A nested record of fields.
    virtual void Struct(std::string_view name, const std::function<void(FieldVisitor&)>& visit) = 0;

    template <class T>
    void Field(std::string_view name, Ref<T>& ref);
    template <class T>
    void Field(std::string_view name, std::vector<T>& list);
    // A list of records: visit(FieldVisitor&, T&) describes one element.
    template <class T, class F>
    void StructList(std::string_view name, std::vector<T>& list, F visit);
    // An enum stored as its number.
    template <class E>
    requires std::is_enum_v<E>
    void Field(std::string_view name, E& v) {
        int64_t n = static_cast<int64_t>(v);
        Field(name, n);
        v = static_cast<E>(n);
    }
};

namespace detail {

template <class T>
class TypedRefSlot final : public RefSlot {
  public:
    explicit TypedRefSlot(Ref<T>& r) : r_(r) {}
    Object* Get() const override {
        T* p = r_.Get();
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return p;
        } else {
            return dynamic_cast<Object*>(p);
        }
    }
    bool Accepts(Object* target) const override {
        return target == nullptr || dynamic_cast<T*>(target) != nullptr;
    }
    bool Set(Object* target) override {
        if (!Accepts(target)) return false;
        r_ = target ? Ref<T>(dynamic_cast<T*>(target)) : Ref<T>();
        return true;
    }

  private:
    Ref<T>& r_;
};

template <class T, class F>
class VectorSlot final : public ListSlot {
  public:
    VectorSlot(std::vector<T>& v, F visit) : v_(v), visit_(std::move(visit)) {}
    size_t Size() const override { return v_.size(); }
    void Resize(size_t n) override { v_.resize(n); }
    void VisitElement(size_t i, FieldVisitor& visitor) override { visit_(visitor, v_[i]); }

  private:
    std::vector<T>& v_;
    F visit_;
};

}  // namespace detail

template <class T>
void FieldVisitor::Field(std::string_view name, Ref<T>& ref) {
    detail::TypedRefSlot<T> slot(ref);
    RefField(name, slot);
}

template <class T>
void FieldVisitor::Field(std::string_view name, std::vector<T>& list) {
    auto each = [](FieldVisitor& v, T& element) {
        if constexpr (std::is_same_v<T, bool>) {
            static_assert(!std::is_same_v<T, bool>, "use std::vector<char> or int for flags");
        } else {
            v.Field("", element);
        }
    };
    detail::VectorSlot<T, decltype(each)> slot(list, each);
    ListField(name, slot);
}

template <class T, class F>
void FieldVisitor::StructList(std::string_view name, std::vector<T>& list, F visit) {
    auto each = [&visit](FieldVisitor& v, T& element) {
        v.Struct("", [&](FieldVisitor& inner) { visit(inner, element); });
    };
    detail::VectorSlot<T, decltype(each)> slot(list, each);
    ListField(name, slot);
}

}  // namespace engine
