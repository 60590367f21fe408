#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

// Rendering objects without rendering: named shaders, materials with their properties, textures
// with a size, renderers with material lists. They are engine objects (owned by the engine,
// destroyed with Destroy/DestroyImmediate, handed out as Ref) but belong to no scene.

class Shader final : public Object {
  public:
    // The shaders the client knows; Find answers only these. Registering a known name returns
    // the shader already there. Float properties get their defaults on new materials.
    static Ref<Shader> Register(std::string name, qx::OrderedMap<std::string, float> floats = {},
                                int renderQueue = 3000);
    static Ref<Shader> Find(std::string_view name);
    static void WarmupAllShaders();
    static int warmupCount();

    std::string name() const override { return name_; }
    void set_name(std::string name) override { name_ = std::move(name); }
    int renderQueue() const { return renderQueue_; }
    const qx::OrderedMap<std::string, float>& floatDefaults() const { return floats_; }

  private:
    friend class AssetStore;
    Shader() = default;
    std::string name_;
    int renderQueue_ = 3000;
    qx::OrderedMap<std::string, float> floats_;
};

class Texture2D final : public Object {
  public:
    static Ref<Texture2D> Create(int width, int height);
    // Reads the size from PNG or JPEG bytes; false (texture unchanged) for anything else.
    bool LoadImage(const std::string& bytes, bool markNonReadable = false);
    // The PNG or JPEG bytes the last LoadImage took (none for a texture made by size only), for
    // whoever shows the image outside the engine.
    const std::shared_ptr<const std::string>& encoded() const { return encoded_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isReadable() const { return readable_; }
    // The sampling detail offset (negative: sharper), stored for the code that reads it.
    float mipMapBias() const { return mipMapBias_; }
    void set_mipMapBias(float bias) { mipMapBias_ = bias; }

    std::string name() const override { return name_; }
    void set_name(std::string name) override { name_ = std::move(name); }

  private:
    friend class AssetStore;
    Texture2D() = default;
    std::string name_;
    int width_ = 0, height_ = 0;
    std::shared_ptr<const std::string> encoded_;
    bool readable_ = true;
    float mipMapBias_ = 0;
};

class Material final : public Object {
  public:
    static Ref<Material> Create(const Ref<Shader>& shader);
    // A copy with the same shader, properties and render queue.
    static Ref<Material> Create(const Material& source);

    Ref<Shader> shader() const { return shader_; }
    // Keeps the properties already set.
    void set_shader(const Ref<Shader>& shader) { shader_ = shader; }
    // The material's own queue, or the shader's when none was set (-1).
    int renderQueue() const;
    void set_renderQueue(int queue) { renderQueue_ = queue; }

    bool HasProperty(std::string_view property) const;
    // 0 when the property is unknown.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    Ref<Texture2D> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, const Ref<Texture2D>& texture);
    Color color() const { return GetColor("_Color"); }
    void set_color(Color c) { SetColor("_Color", c); }
    Ref<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(const Ref<Texture2D>& t) { SetTexture("_MainTex", t); }

    std::string name() const override { return name_; }
    void set_name(std::string name) override { name_ = std::move(name); }

  private:
    friend class AssetStore;
    Material() = default;
    std::string name_;
    Ref<Shader> shader_;
    int renderQueue_ = -1;
    qx::OrderedMap<std::string, float> floats_;
    qx::OrderedMap<std::string, Color> colors_;
    qx::OrderedMap<std::string, Ref<Texture2D>> textures_;
};

// Draws nothing; keeps the shared materials and, from the first read of materials(), its own
// copies of them.
class Renderer : public Component {
  public:
    const std::vector<Ref<Material>>& sharedMaterials() const { return shared_; }
    void set_sharedMaterials(std::vector<Ref<Material>> materials);
    Ref<Material> sharedMaterial() const { return shared_.empty() ? Ref<Material>() : shared_[0]; }
    // The renderer's own instances: copies of the shared materials made on first use.
    const std::vector<Ref<Material>>& materials();
    bool enabled() const { return enabled_; }
    void set_enabled(bool e) { enabled_ = e; }
    void VisitFields(FieldVisitor& visitor) override;

  private:
    std::vector<Ref<Material>> shared_;
    std::vector<Ref<Material>> own_;
    bool ownMade_ = false;
    bool enabled_ = true;
};

// Engine-internal owner of the objects above.
class AssetStore {
  public:
    template <class T>
    static T* Make();
    static bool Destroy(Object& asset);
    static void Reset();
};

}  // namespace engine
