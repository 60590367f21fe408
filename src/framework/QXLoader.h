#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "base/Callback.h"
#include "base/Exception.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace qx {

enum class QXLResType : int32_t {
    None = 0,
    TemplateRole = 10,
    TemplateParticle = 11,
    TemplateScene = 12,
    Template2DBoneAnimation = 13,
    TemplateUIScene = 15,
    TemplateUIComponent = 16,
    TemplateUIAtlas = 17,
    TemplateTiledMap = 18,
    TemplateUIParticle = 19,
    Audio = 20,
    TextureRoleHalfImage = 31,
    TextureRoleIcon = 32,
    TextureUIImage = 33,
    DepAsset = 40,
};
// The type's name, or its number for a value that names none.
std::string QXLResTypeName(QXLResType type);

// The combined resource id: type x 10^17 + id.
struct QXLOp {
    static constexpr int64_t RID_BASE = 100000000000000000LL;

    // A type whose product leaves the 64-bit range (above 92, or below -92) is refused.
    static int64_t GetResId(int32_t id, QXLResType resType);
    static QXLResType GetResType(int64_t rid) { return static_cast<QXLResType>(rid / RID_BASE); }
    static int32_t GetBaseId(int64_t rid) { return static_cast<int32_t>(rid % RID_BASE); }
};

// The registered loader's one operation. The result is delivered only through onLoaded; the
// return value is none. `type` is the kind asked for (a scene object, or an asset type). Its
// default priority is 0, the front's is DefaultPrority.
class IQXL {
  public:
    using OnLoaded = Callback<void(engine::Ref<engine::Object>, bool)>;
    virtual ~IQXL() = default;
    virtual engine::Ref<engine::Object> Load(const std::type_info& type, int32_t id,
                                             QXLResType resType, engine::Vector3 position,
                                             engine::Quaternion rotation,
                                             engine::Transform* parent = nullptr,
                                             engine::Ref<engine::Object> user = {},
                                             OnLoaded onLoaded = nullptr, int32_t prority = 0,
                                             bool firstPool = true, bool isWorldSpace = false) = 0;
};

// A loader laid over the registered one: it makes some scene objects itself and hands every
// other request (and every asset type) to the loader it wraps, or to none. Serve makes the object
// under parent, or gives none to pass the request on; the wrapper places it, world or local as
// asked, and reports it through onLoaded at once.
class QXLServingLoader : public IQXL {
  public:
    explicit QXLServingLoader(std::shared_ptr<IQXL> inner) : inner_(std::move(inner)) {}
    engine::Ref<engine::Object> Load(const std::type_info& type, int32_t id, QXLResType resType,
                                     engine::Vector3 position, engine::Quaternion rotation,
                                     engine::Transform* parent, engine::Ref<engine::Object> user,
                                     OnLoaded onLoaded, int32_t prority, bool firstPool,
                                     bool isWorldSpace) final;

  protected:
    virtual engine::Ref<engine::GameObject> Serve(int32_t id, QXLResType resType,
                                                  engine::Transform* parent) = 0;
    // Wraps the registered loader (or none) in a T once; a second call changes nothing.
    template <class T>
    static void InstallOver();

  private:
    std::shared_ptr<IQXL> inner_;
};

// The one entry point through which the system asks for a resource; it forwards to the
// registered loader.
class QXLoader {
  public:
    static constexpr int32_t MinPrority = 0;
    static constexpr int32_t DefaultPrority = 50;
    static constexpr int32_t MaxPrority = 100;

    static std::shared_ptr<IQXL>& Loader();

    template <class T>
    using OnLoaded = Callback<void(engine::Ref<T>, bool)>;

    // Fails at once (nothing queued, no callback) while no loader is registered.
    template <class T>
    static engine::Ref<T> Load(int32_t id, QXLResType type, engine::Vector3 position,
                               engine::Quaternion rotation, engine::Transform* parent = nullptr,
                               OnLoaded<T> onLoaded = nullptr,
                               engine::Ref<engine::Object> user = {},
                               int32_t prority = DefaultPrority, bool firstPool = true,
                               bool isWorldSpace = false) {
        auto& loader = Loader();
        if (!loader) throw InvalidOperationException("No loader is registered");
        auto result = loader->Load(typeid(T), id, type, position, rotation, parent, std::move(user),
                                   Untyped(std::move(onLoaded)), prority, firstPool, isWorldSpace);
        return result.template As<T>();
    }
    template <class T>
    static engine::Ref<T> Load(int32_t id, QXLResType type, OnLoaded<T> onLoaded = nullptr,
                               engine::Ref<engine::Object> user = {},
                               int32_t prority = DefaultPrority, bool firstPool = true,
                               bool isWorldSpace = false) {
        return Load<T>(id, type, engine::Vector3::zero(), engine::Quaternion::identity(), nullptr,
                       std::move(onLoaded), std::move(user), prority, firstPool, isWorldSpace);
    }

  private:
    // The same callback over the untyped result, keeping its owner.
    template <class T>
    static IQXL::OnLoaded Untyped(OnLoaded<T> typed) {
        if (!typed) return nullptr;
        auto call = [typed](engine::Ref<engine::Object> o, bool error) {
            typed(o.template As<T>(), error);
        };
        if (typed.HasOwner())
            return IQXL::OnLoaded(typed.Identity().owner, call, typed.Identity().key);
        return IQXL::OnLoaded(call);
    }
};

template <class T>
void QXLServingLoader::InstallOver() {
    auto& loader = QXLoader::Loader();
    if (std::dynamic_pointer_cast<T>(loader)) return;
    loader = std::make_shared<T>(loader);
}

}  // namespace qx
