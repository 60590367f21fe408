/*
 * Keeps shaders, materials and textures in one process-wide store and hands them out as Refs.
 * Objects enter through AssetStore::Make, filed under their own address, and leave through Destroy
 * or Reset, which call Kill before freeing them. Shaders are also indexed by name, so Register and
 * Find agree on one object per registered name. A material copies its shader's float defaults when
 * created and reads its own maps afterwards; a renderer copies its shared materials on the first
 * call to materials(). Textures take their size from image headers without decoding pixels.
 */
#include "engine/Assets.h"

#include <memory>
#include <unordered_map>

#include "base/StaticReset.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"

namespace engine {
namespace {
// `owned` holds the objects and is keyed by the pointer it owns; `shaders` holds plain pointers
// into it and keeps nothing alive.
struct Store {
    std::unordered_map<const Object*, std::unique_ptr<Object>> owned;
    qx::OrderedMap<std::string, Shader*> shaders;
    int warmups = 0;
};
Store& S() {
    static Store* s = new Store;  // outlives the scene at exit
    return *s;
}
qx::StaticResetRegistration resetAssets([] { AssetStore::Reset(); });

// The caller checks that four bytes exist at `at`. Each goes through unsigned char because a
// signed char of 0x80 or more would sign-extend over the higher bits. Bytes 00 00 01 00 give 256.
uint32_t Be32(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}
uint32_t Be16(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1]));
}

// Writes w and h only when it returns true, so a failed read leaves the caller's values alone.
bool ImageSize(const std::string& b, int& w, int& h) {
    static const char png[] = "\x89PNG\r\n\x1a\n";
    // The signature takes 8 bytes and the chunk length 4, which puts "IHDR" at 12, the width at 16
    // and the height at 20; hence the minimum of 24 bytes.
    if (b.size() >= 24 && b.compare(0, 8, png, 8) == 0 && b.compare(12, 4, "IHDR") == 0) {
        uint32_t pw = Be32(b, 16), ph = Be32(b, 20);
        // A side of 65536 passes and 65537 does not, which also keeps the casts to int positive.
        if (pw == 0 || ph == 0 || pw > 1u << 16 || ph > 1u << 16) return false;
        w = static_cast<int>(pw);
        h = static_cast<int>(ph);
        return true;
    }
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF &&
        static_cast<unsigned char>(b[1]) == 0xD8) {
        size_t i = 2;
        // Walks the JPEG segments from just after the start marker; four bytes cover a marker and
        // its length. Running out of data ends in false.
        while (i + 4 <= b.size()) {
            if (static_cast<unsigned char>(b[i]) != 0xFF) return false;
            unsigned marker = static_cast<unsigned char>(b[i + 1]);
            // Extra FF bytes may pad a marker, so step by one and let the second FF begin it.
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            // These markers stand alone, with no length field to read.
            if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
                i += 2;
                continue;
            }
            uint32_t len = Be16(b, i + 2);
            // C4, C8 and CC lie inside the frame header range but do not start a frame, so they
            // carry no size.
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
            if (sof) {
                // From i: marker 2 bytes, length 2, precision 1, height 2, width 2, nine in all.
                // Height comes before width.
                if (len < 7 || i + 9 > b.size()) return false;
                uint32_t jh = Be16(b, i + 5), jw = Be16(b, i + 7);
                if (jw == 0 || jh == 0) return false;
                w = static_cast<int>(jw);
                h = static_cast<int>(jh);
                return true;
            }
            // The length counts its own two bytes but not the marker: a segment at 2 with length
            // 16 puts the next marker at 20.
            if (len < 2 || i + 2 + len > b.size()) return false;
            i += 2 + len;
        }
    }
    return false;
}
}  // namespace

// Defined here rather than in the header, so other files can link only the types instantiated
// below. Plain new is used because the constructors are private and open to AssetStore as a
// friend, which std::make_unique is not.
template <class T>
T* AssetStore::Make() {
    auto made = std::unique_ptr<T>(new T());
    T* raw = made.get();
    S().owned.emplace(raw, std::move(made));
    return raw;
}
template Shader* AssetStore::Make<Shader>();
template Material* AssetStore::Make<Material>();
template Texture2D* AssetStore::Make<Texture2D>();

// Returns false, touching nothing, for an object the store does not own. After true the reference
// is dangling.
bool AssetStore::Destroy(Object& asset) {
    auto it = S().owned.find(&asset);
    if (it == S().owned.end()) return false;
    if (auto* shader = dynamic_cast<Shader*>(&asset)) S().shaders.erase(shader->name());
    // Taken out of the map before Kill, so the store no longer lists the object while Kill runs;
    // it is freed on return.
    auto owned = std::move(it->second);
    S().owned.erase(it);
    owned->Kill();
    return true;
}

// The store is emptied first, then every object is killed, and only then is any freed, as `old`
// goes out of scope. The warm-up count returns to 0 too.
void AssetStore::Reset() {
    Store old = std::move(S());
    S() = Store{};
    for (auto& [p, o] : old.owned) o->Kill();
}

// ---- shader ---------------------------------------------------------------------------------

Ref<Shader> Shader::Register(std::string name, qx::OrderedMap<std::string, float> floats,
                             int renderQueue) {
    auto it = S().shaders.find(name);
    // For a known name the floats and queue passed in are ignored.
    if (it != S().shaders.end()) return Ref<Shader>(it->second);
    Shader* s = AssetStore::Make<Shader>();
    // Copied, since the name is moved into the index below.
    s->name_ = name;
    s->floats_ = std::move(floats);
    s->renderQueue_ = renderQueue;
    S().shaders.insert_or_assign(std::move(name), s);
    return Ref<Shader>(s);
}

Ref<Shader> Shader::Find(std::string_view name) {
    auto it = S().shaders.find(std::string(name));
    return it == S().shaders.end() ? Ref<Shader>() : Ref<Shader>(it->second);
}

void Shader::WarmupAllShaders() { ++S().warmups; }
int Shader::warmupCount() { return S().warmups; }

// ---- texture --------------------------------------------------------------------------------

Ref<Texture2D> Texture2D::Create(int width, int height) {
    Texture2D* t = AssetStore::Make<Texture2D>();
    t->width_ = width < 0 ? 0 : width;
    t->height_ = height < 0 ? 0 : height;
    return Ref<Texture2D>(t);
}

bool Texture2D::LoadImage(const std::string& bytes, bool markNonReadable) {
    int w = 0, h = 0;
    if (!ImageSize(bytes, w, h)) return false;
    width_ = w;
    height_ = h;
    // A fresh string each time, so holders of an earlier encoded() pointer keep the old bytes.
    encoded_ = std::make_shared<const std::string>(bytes);
    readable_ = !markNonReadable;
    return true;
}

// ---- material -------------------------------------------------------------------------------

Ref<Material> Material::Create(const Ref<Shader>& shader) {
    Material* m = AssetStore::Make<Material>();
    m->shader_ = shader;
    // Without a shader the material starts unnamed and with no properties.
    if (shader) {
        m->name_ = shader->name();
        m->floats_ = shader->floatDefaults();
    }
    return Ref<Material>(m);
}

Ref<Material> Material::Create(const Material& source) {
    Material* m = AssetStore::Make<Material>();
    m->name_ = source.name_;
    m->shader_ = source.shader_;
    // Copies the raw field, so -1 still defers to the shader in the copy. Textures are shared
    // through their Refs, not duplicated.
    m->renderQueue_ = source.renderQueue_;
    m->floats_ = source.floats_;
    m->colors_ = source.colors_;
    m->textures_ = source.textures_;
    return Ref<Material>(m);
}

int Material::renderQueue() const {
    // 0 counts as an own queue; any negative value defers. With -1, a shader registered at 3000
    // gives 3000, and no shader gives 2000.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : 2000;
}

bool Material::HasProperty(std::string_view p) const {
    std::string key(p);
    // The shader's defaults are asked as well, because set_shader does not copy them into floats_.
    return floats_.contains(key) || colors_.contains(key) || textures_.contains(key) ||
           (shader_ && shader_->floatDefaults().contains(key));
}

float Material::GetFloat(std::string_view p) const {
    auto it = floats_.find(std::string(p));
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetFloat(std::string_view p, float v) {
    floats_.insert_or_assign(std::string(p), v);
}
Color Material::GetColor(std::string_view p) const {
    auto it = colors_.find(std::string(p));
    return it == colors_.end() ? Color::white() : it->second;
}
void Material::SetColor(std::string_view p, Color v) {
    colors_.insert_or_assign(std::string(p), v);
}
Ref<Texture2D> Material::GetTexture(std::string_view p) const {
    auto it = textures_.find(std::string(p));
    return it == textures_.end() ? Ref<Texture2D>() : it->second;
}
void Material::SetTexture(std::string_view p, const Ref<Texture2D>& t) {
    // An empty Ref is stored like any other, so HasProperty then answers true for the name.
    textures_.insert_or_assign(std::string(p), t);
}

// ---- renderer -------------------------------------------------------------------------------

void Renderer::set_sharedMaterials(std::vector<Ref<Material>> materials) {
    shared_ = std::move(materials);
    // Drops the copies of the old list, so the next materials() call copies the new one.
    own_.clear();
    ownMade_ = false;
}

const std::vector<Ref<Material>>& Renderer::materials() {
    // A flag rather than own_.empty(), since an empty shared list also counts as copied.
    if (!ownMade_) {
        ownMade_ = true;
        own_.clear();
        // Empty slots stay empty, keeping indices equal to those of the shared list.
        for (auto& m : shared_) own_.push_back(m ? Material::Create(*m) : Ref<Material>());
    }
    return own_;
}

void Renderer::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("enabled", enabled_);
    visitor.Field("sharedMaterials", shared_);
}

}  // namespace engine
