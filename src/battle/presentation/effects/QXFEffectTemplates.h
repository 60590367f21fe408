#pragma once
// The battle's effect templates and plane models where the engine stand-in has no art: templates
// in the engine's JSON format under the content's effects folder, one a file named
// "<kind>-<id>.json" (kind "particle" for effect templates, "role" for plane models). The loader
// serves those ids and hands every other request to the loader it wraps.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/Template.h"
#include "framework/QXLoader.h"

namespace qx::battle::presentation::effects {

struct QXFEffectTemplates {
    // The content's ids (docs/battle-effect-actions.md).
    static constexpr int32_t kHitEffect = 9100001;    // placed at its point, harm at once
    static constexpr int32_t kProjectile = 9100002;   // flies to its target, harm at the hit
    static constexpr int32_t kMuzzleFlash = 9100003;  // no harm of its own
    static constexpr int32_t kStrikePlane = 9200001;  // role template: a flying plane

    // Reads every template file of the folder (the component types must be registered); a file
    // with another name or a template that does not parse throws, naming the file.
    static void AddFolder(const std::filesystem::path& folder);
    static void Add(QXLResType type, int32_t id, std::shared_ptr<const engine::Template> t);
    static std::shared_ptr<const engine::Template> Find(QXLResType type, int32_t id);
    // Emptied by a statics reset too.
    static void Clear();
};

class QXFEffectTemplateLoader final : public QXLServingLoader {
  public:
    using QXLServingLoader::QXLServingLoader;
    // Wraps the registered loader (or none) once; a second call changes nothing. Install it
    // over the role template loader, so plane models are not taken for role models.
    static void Install() { InstallOver<QXFEffectTemplateLoader>(); }

  protected:
    engine::Ref<engine::GameObject> Serve(int32_t id, QXLResType resType,
                                          engine::Transform* parent) override;
};

}  // namespace qx::battle::presentation::effects
