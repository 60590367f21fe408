/*
 * Turns a component's type name or its C++ type into a new component, using three hash maps held
 * in one registry. The registry is built on first use, already filled with the engine's own types,
 * and later registrations add to it or replace entries. A full registration fills all three maps,
 * while remembering a type fills only the map keyed by type, so such a type can be copied but has
 * neither a name nor a look-up by name.
 */
#include "engine/ComponentTypes.h"

#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "base/Exception.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/OutlineHighlight.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"

namespace engine {
namespace {
// Looked up by a template's type text without copying it into a string first.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
struct Registry {
    // Both the hash and std::equal_to<> must be transparent for find to take a string_view; with
    // either one plain, a look-up would need a std::string.
    std::unordered_map<std::string, std::unique_ptr<Component> (*)(), NameHash, std::equal_to<>>
        byName;
    std::unordered_map<std::type_index, std::unique_ptr<Component> (*)()> byType;
    std::unordered_map<std::type_index, std::string> names;
};
// Returns the base pointer so that factories of different types share one plain function pointer
// type and fit in the same maps.
template <class T>
std::unique_ptr<Component> Make() {
    return std::unique_ptr<Component>(new T());
}

// The engine's own components are known by name from the start.
Registry Builtins() {
    Registry r;
    auto add = [&r](const char* name, const std::type_info& type,
                    std::unique_ptr<Component> (*f)()) {
        r.byName[name] = f;
        r.byType[std::type_index(type)] = f;
        r.names[std::type_index(type)] = name;
    };
    add("Camera", typeid(Camera), &Make<Camera>);
    add("Animator", typeid(Animator), &Make<Animator>);
    add("ParticleSystem", typeid(ParticleSystem), &Make<ParticleSystem>);
    add("Renderer", typeid(Renderer), &Make<Renderer>);
    add("OutlineHighlight", typeid(OutlineHighlight), &Make<OutlineHighlight>);
    add("BoxCollider3D", typeid(BoxCollider3D), &Make<BoxCollider3D>);
    add("Rigidbody", typeid(Rigidbody), &Make<Rigidbody>);
    return r;
}

Registry& R() {
    // Built on the first call, so code that registers a type during static initialisation finds
    // the built-in types already there.
    static Registry r = Builtins();
    return r;
}
}  // namespace

// The latest registration wins: reusing a name points it at the new factory. A type registered as
// "A" and then "B" can be created under both names, but NameOf gives "B".
void ComponentTypes::RegisterFactory(std::string name, const std::type_info& type,
                                     std::unique_ptr<Component> (*factory)()) {
    auto& r = R();
    r.byType[std::type_index(type)] = factory;
    r.names[std::type_index(type)] = name;
    // The name is moved here, in the last use, because the line before still has to copy it.
    r.byName[std::move(name)] = factory;
}

void ComponentTypes::RememberFactory(const std::type_info& type,
                                     std::unique_ptr<Component> (*factory)()) {
    // try_emplace leaves an existing entry alone, so adding a component by type never replaces a
    // factory that was registered earlier.
    R().byType.try_emplace(std::type_index(type), factory);
}

bool ComponentTypes::Contains(std::string_view name) {
    return R().byName.find(name) != R().byName.end();
}

std::unique_ptr<Component> ComponentTypes::Create(std::string_view name) {
    auto it = R().byName.find(name);
    if (it == R().byName.end())
        throw qx::KeyNotFoundException("unknown component type '" + std::string(name) + "'");
    // The new component belongs to the caller and has no scene object until GameObject::Attach
    // sets one.
    return it->second();
}

std::unique_ptr<Component> ComponentTypes::CreateByType(const std::type_info& type) {
    // The match is on the exact type: registering a base class does not make its derived classes
    // creatable.
    auto it = R().byType.find(std::type_index(type));
    if (it == R().byType.end())
        throw qx::NotSupportedException(std::string("cannot make a component of type ") +
                                        type.name());
    return it->second();
}

std::string ComponentTypes::NameOf(const std::type_info& type) {
    auto it = R().names.find(std::type_index(type));
    return it == R().names.end() ? std::string() : it->second;
}

}  // namespace engine
