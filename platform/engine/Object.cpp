/*
 * Gives each engine object its id and shared life token, builds its text form, and throws the
 * errors Ref raises for a bad handle.
 */
#include "engine/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace engine {
namespace {
// Incremented before use, so ids start at 1 and 0 is left for an empty Ref.
int nextInstanceId = 0;
}

Object::Object()
    : id_(++nextInstanceId),
      token_(std::make_shared<detail::ObjectLife>(detail::ObjectLife{id_})) {}
Object::~Object() = default;

std::string Object::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The buffer comes from malloc, so it is copied into out first and then freed; free accepts
    // the null of a failed call.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return out;
}

std::string Object::ToString() const { return name() + " (" + TypeName() + ")"; }

namespace detail {
void ThrowNotEngineObject(const std::type_info& type) {
    throw qx::ArgumentException(std::string("not an engine object behind ") + type.name());
}
void ThrowMissing(int id, bool everSet) {
    if (!everSet) throw qx::NullReferenceException("The object reference is empty.");
    throw MissingObjectError("The object of instance id " + std::to_string(id) +
                             " has been destroyed but you are still trying to access it.");
}
}  // namespace detail

}  // namespace engine
