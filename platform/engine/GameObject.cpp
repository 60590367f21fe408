/*
 * Builds scene objects, attaches their components, searches the scene and requests destruction.
 * Ownership runs downwards: World holds the objects, an object holds its components, and callers
 * get Ref handles. Changes that affect the life cycle are first written to the object and then
 * reported to World, which therefore sees the new state. Searches by name or tag run over a
 * snapshot of handles, while path searches start from World's roots. Destroy only queues a
 * request, whereas DestroyImmediate goes straight to World.
 */
#include "engine/GameObject.h"

#include <typeindex>
#include <unordered_map>

#include "engine/Behaviour.h"
#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    // Room for the transform and the few components most objects get, so adding them does not
    // move the list each time.
    components_.reserve(4);
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = this;
    // The raw pointer stays valid when the component list grows, because the list moves the owning
    // pointers and not the transform itself. The transform is added directly, without Attach, so
    // World is not notified and componentsVersion_ stays 0.
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

Ref<GameObject> GameObject::Create(std::string name) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    // Taken before the move, which leaves go empty.
    GameObject* raw = go.get();
    World::RegisterObject(std::move(go));
    return Ref<GameObject>(raw);
}

void GameObject::SetActive(bool value) {
    if (!IsAlive()) return;
    // Setting the same value again stops here, so it does not make World go through the hierarchy.
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    World::UpdateHierarchy(*this);
}

void GameObject::set_layer(int layer) {
    // Both ends are allowed: 0 and 31 pass, -1 and 32 throw and leave the old layer in place.
    if (layer < 0 || layer > 31)
        throw qx::ArgumentOutOfRangeException("A layer must be in the range 0 to 31.", "layer");
    layer_ = layer;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // When this throws, the component is destroyed with the parameter that owns it, and the object
    // is unchanged.
    if (!IsAlive() || destroying_)
        throw qx::InvalidOperationException("Cannot add a component to the destroyed object '" +
                                            name_ + "'.");
    component->gameObject_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    ++componentsVersion_;
    // Must come last: Awake may run inside this call, and by then the component knows its object,
    // can be found by GetComponent and is counted in the version.
    World::OnComponentAttached(*this, *raw);
}

Ref<Component> GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) throw qx::ArgumentNullException("Value cannot be null.", "component");
    // A second transform would break the rule that transform_ is the only one and comes first in
    // the list.
    if (component->isTransform_)
        throw qx::InvalidOperationException("every scene object has its one transform");
    Component* raw = component.get();
    Attach(std::move(component));
    return Ref<Component>(raw);
}

Ref<Component> GameObject::AddComponent(std::string_view typeName) {
    // An unknown name throws in Create, before this object is touched.
    return AddComponent(ComponentTypes::Create(typeName));
}

std::vector<Ref<Component>> GameObject::Components() const {
    std::vector<Ref<Component>> out;
    for (const auto& c : components_) out.emplace_back(c.get());
    return out;
}

void GameObject::WalkSubtree(bool includeInactive,
                             const std::function<bool(const GameObject&)>& visit) const {
    // Depth first, the object before its children; stops when visit returns false.
    std::function<bool(const GameObject&)> walk = [&](const GameObject& go) {
        // Returning true skips this object and its subtree but lets the walk go on with its
        // siblings; false would end the whole walk. If the starting object is inactive, nothing is
        // visited.
        if (!includeInactive && !go.activeInHierarchy()) return true;
        if (!visit(go)) return false;
        for (Transform* child : go.transform_->ChildrenRaw())
            if (!walk(child->gameObject())) return false;
        return true;
    };
    walk(*this);
}

void GameObject::RememberFactory(const std::type_info& type,
                                 std::unique_ptr<Component> (*factory)()) {
    ComponentTypes::RememberFactory(type, factory);
}

namespace detail {
void ForEachGameObject(const std::function<bool(GameObject&)>& visit) {
    // The handles are collected first because visit may create or destroy objects, which would
    // disturb a loop over World's own list. Objects created during the visit are not seen.
    std::vector<Ref<GameObject>> snapshot;
    for (auto& go : World::S().objects) snapshot.emplace_back(go.get());
    // A handle whose object was destroyed by an earlier visit tests false and is skipped.
    for (auto& go : snapshot)
        if (go && !visit(*go)) return;
}
}  // namespace detail

Ref<GameObject> GameObject::Find(std::string_view nameOrPath) {
    // Any slash makes this a path search, so an object whose own name contains one is not found by
    // that name.
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (!path.empty() && path[0] == '/') path.remove_prefix(1);
        // "/a/b/c" loses its leading slash and splits into first "a" and rest "b/c". "/a" leaves
        // rest empty, which matches only a root named "a", whereas plain "a" matches at any depth.
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
        for (Transform* root : World::S().roots) {
            GameObject& go = root->gameObject();
            if (go.name_ != first || !go.activeInHierarchy()) continue;
            if (rest.empty()) return Ref<GameObject>(&go);
            // Several roots may share a name; if this one lacks the rest of the path, or its match
            // is inactive, the loop tries the next.
            auto found = root->Find(rest);
            if (found && found->gameObject().activeInHierarchy())
                return Ref<GameObject>(&found->gameObject());
        }
        return {};
    }
    Ref<GameObject> found;
    detail::ForEachGameObject([&](GameObject& go) {
        if (go.activeInHierarchy() && go.name_ == nameOrPath) found = Ref<GameObject>(&go);
        // Returning false on the first match ends the scan.
        return !found;
    });
    return found;
}

Ref<GameObject> GameObject::FindWithTag(std::string_view tag) {
    // Gathers all matches before taking the first, so it costs a full scan even when the first
    // object matches.
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? Ref<GameObject>() : all.front();
}

std::vector<Ref<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<Ref<GameObject>> out;
    detail::ForEachGameObject([&](GameObject& go) {
        if (go.activeInHierarchy() && go.tag_ == tag) out.emplace_back(&go);
        return true;
    });
    return out;
}

// ---- component ------------------------------------------------------------------------------

GameObject& Component::gameObject() const { return *gameObject_; }
// These accessors go through gameObject_, which is set only after the component is constructed, so
// a component's constructor must not call them.
Transform& Component::transform() const { return gameObject_->transform(); }
std::string Component::name() const { return gameObject_->name(); }
void Component::set_name(std::string name) { gameObject_->set_name(std::move(name)); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
// By default a component describes no serialised fields; types that have some override this.
void Component::VisitFields(FieldVisitor&) {}

// ---- destruction ----------------------------------------------------------------------------

void Destroy(const Ref<Object>& object, float delaySeconds) {
    if (!object) return;
    // Checked when the request is made, so the error appears at the faulty call and nothing is
    // queued.
    if (dynamic_cast<Transform*>(object.Get())) {
        Debug::LogError("Destroying the transform component is not permitted; destroy the object.",
                        object.Get());
        return;
    }
    // Negative and NaN delays both fail the comparison and become 0.
    double delay = delaySeconds > 0 ? delaySeconds : 0;
    // The object stays alive and usable until World handles the queue. At game time 10 with a
    // delay of 2.5, the entry is due at 12.5.
    World::S().pending.push_back({object, Time::timeAsDouble() + delay});
}

void DestroyImmediate(const Ref<Object>& object) {
    if (!object) return;
    World::DestroyNow(*object);
}

void DontDestroyOnLoad(const Ref<Object>& object) {
    if (!object) return;
    GameObject* go = dynamic_cast<GameObject*>(object.Get());
    // A component stands for the object it sits on; any other kind of object is ignored below.
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object.Get())) go = &c->gameObject();
    if (!go) return;
    // The flag goes on the root, so marking a child "b" under "a" sets it on "a" and not on "b".
    auto root = go->transform().root();
    root->gameObject().dontDestroyOnLoad_ = true;
}

}  // namespace engine
