#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

// A template that cannot be read or built: the message names the template and the element.
class TemplateError : public qx::Exception {
  public:
    explicit TemplateError(std::string message, std::exception_ptr inner = nullptr)
        : qx::Exception(std::move(message), std::move(inner)) {}
    const char* TypeName() const override { return "TemplateError"; }
};

// A tree of scene objects with their components and serialised fields, ready to be built.
struct TemplateComponent {
    std::string type;                         // registered name (engine/ComponentTypes.h)
    const std::type_info* cppType = nullptr;  // set instead of a name by copies and the builder
    std::string id;                           // local id for references, may be empty
    FieldValue fields = FieldValue::Record();
};

struct TemplateNode {
    std::string name = "GameObject";
    std::string id;
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

class Template {
  public:
    std::string name;  // the file or the given name, for messages
    TemplateNode root;

    // JSON text (format in docs/engine.md). Throws TemplateError for malformed JSON, an unknown
    // key or component type, a duplicate id or a reference to no element.
    static std::shared_ptr<const Template> Parse(std::string_view json, std::string name);
    // Throws TemplateError when the file is missing or unreadable.
    static std::shared_ptr<const Template> LoadFile(const std::string& path);
    // A snapshot of a live object and its subtree: references inside become local ids.
    static std::shared_ptr<const Template> FromObject(const GameObject& root);

    // Builds the tree under `parent` (at the root when none) with the root's local placement.
    // Components are made and their fields set while the tree is still inactive, then the root
    // takes its active flag, so Awake sees the fields. On any error nothing is left in the scene
    // and TemplateError names the element.
    Ref<GameObject> Instantiate(Transform* parent = nullptr) const;

    std::string ToJson() const;
};

// Builds templates in code (tests):
//   auto t = TemplateBuilder("Panel").Id("panel")
//                .Component("QXRefData", FieldValue::Record({{"target",
//                FieldValue::LocalRef("label")}}))
//                .Child(TemplateBuilder("Label").Id("label").Component<Label>())
//                .Build();
class TemplateBuilder {
  public:
    explicit TemplateBuilder(std::string name);
    TemplateBuilder& Id(std::string id);
    TemplateBuilder& Active(bool active);
    TemplateBuilder& Layer(int layer);
    TemplateBuilder& Tag(std::string tag);
    TemplateBuilder& Position(Vector3 p);
    TemplateBuilder& Rotation(Quaternion r);
    TemplateBuilder& Scale(Vector3 s);
    TemplateBuilder& Component(std::string typeName, FieldValue fields = FieldValue::Record(),
                               std::string id = {});
    template <class T>
    TemplateBuilder& Component(FieldValue fields = FieldValue::Record(), std::string id = {}) {
        ComponentTypes_RememberType<T>();
        node_.components.push_back({{}, &typeid(T), std::move(id), std::move(fields)});
        return *this;
    }
    TemplateBuilder& Child(const TemplateBuilder& child);
    // Checks it as Parse does; throws TemplateError.
    std::shared_ptr<const Template> Build(std::string templateName = {}) const;
    const TemplateNode& Node() const { return node_; }

  private:
    template <class T>
    static void ComponentTypes_RememberType() {
        RememberType(typeid(T), [] { return std::unique_ptr<engine::Component>(new T()); });
    }
    static void RememberType(const std::type_info& type,
                             std::unique_ptr<engine::Component> (*factory)());
    TemplateNode node_;
};

}  // namespace engine
