/*
 * Turns a type_info into a bare class name by demangling it and trimming the text.
 */
#include "data/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace qx::data::detail {

std::string SimpleName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Drop template arguments, then every enclosing namespace or class.
    if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
    // The arguments must be gone by now: in a::Box<b::Item> the last "::" lies inside them.
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace qx::data::detail
