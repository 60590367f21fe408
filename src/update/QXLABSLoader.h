#pragma once
// The loader behind QXLoader: a resource comes from its pool, from the table of loaded bundles or
// from a new bundle load, and reaches the caller as a new instance (a scene object asked for) or
// as the bundle's main object (any other kind). Results come only through onLoaded. Main thread.
#include <memory>
#include <string_view>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "framework/QXLoader.h"
#include "update/ABSTaskItem4.h"

namespace qx {

class QXLABSLoader : public IQXL {
  public:
    engine::Ref<engine::Object> Load(const std::type_info& type, int32_t id, QXLResType resType,
                                     engine::Vector3 position, engine::Quaternion rotation,
                                     engine::Transform* parent, engine::Ref<engine::Object> user,
                                     OnLoaded onLoaded, int32_t prority, bool firstPool,
                                     bool isWorldSpace) override;
    // Loads asked for and not answered yet (a screen still coming together).
    static int InFlight();

  private:
    struct Request;
    static void OnRecord(const std::shared_ptr<Request>& request,
                         const std::shared_ptr<ABSTaskItem4>& record);
    static void Deliver(const std::shared_ptr<Request>& request, engine::Ref<engine::Object> result,
                        engine::Ref<engine::GameObject> made, bool error);
};

// A loader that loads nothing and calls nothing; nothing registers it.
class QXLResourceLoader : public IQXL {
  public:
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t, QXLResType, engine::Vector3,
                                     engine::Quaternion, engine::Transform*,
                                     engine::Ref<engine::Object>, OnLoaded, int32_t, bool,
                                     bool) override {
        return {};
    }
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t, QXLResType,
                                     engine::Ref<engine::Object>, OnLoaded, int32_t, bool, bool) {
        return {};
    }
};

// Resources built into the package, by path (engine::Resources), read at once; null when there
// is none. Text assets and templates (a template that does not parse is null too).
class QXResourceLoader {
  public:
    template <class T>
    static std::shared_ptr<const T> LoadResource(std::string_view path);
};

template <>
inline std::shared_ptr<const engine::TextAsset> QXResourceLoader::LoadResource(
    std::string_view path) {
    return engine::Resources::LoadTextAsset(path);
}

template <>
std::shared_ptr<const engine::Template> QXResourceLoader::LoadResource(std::string_view path);

}  // namespace qx
