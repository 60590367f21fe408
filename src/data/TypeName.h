#pragma once
// The simple (namespace-free) class name of a type, as tags and table names use it.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "thrift/RecordInfo.h"

namespace qx::data {

namespace detail {
// The demangled name without namespaces or template arguments.
std::string SimpleName(const std::type_info& type);

template <class T>
struct Pointee {
    using type = T;
};
template <class T>
struct Pointee<std::shared_ptr<T>> {
    using type = T;
};
template <class T>
concept HasRecordInfo = requires {
    T::Info();
};
}  // namespace detail

// Records answer their generated class name; other types their demangled name. A shared pointer
// names what it points at.
template <class T>
std::string SimpleTypeName() {
    using U = typename detail::Pointee<std::remove_cvref_t<T>>::type;
    if constexpr (detail::HasRecordInfo<U>) {
        return U::Info().name;
    } else {
        return detail::SimpleName(typeid(U));
    }
}

}  // namespace qx::data
