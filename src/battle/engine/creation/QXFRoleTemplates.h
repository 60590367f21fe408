#pragma once
// Role models where the engine stand-in has no model art: each is built in code from its row of
// the role table (an element table, a body with one animation state per motion, the role and its
// runtime data); the soldier group (role 30001) also carries its soldier behaviour. The template
// loader serves role templates so and hands every other request to the loader it wraps.
#include <cstdint>
#include <functional>
#include <memory>

#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/role/QXFRoleSeams.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"

namespace qx::battle {

// A soldier group beside its general: hides when its soldiers fall or flee, shows when they
// come back.
class QXFSoliderGroup : public engine::Behaviour, public IQXFSoldier {
  public:
    engine::Ref<QXFAIRole> general;
    engine::Ref<QXFAIRole> Role() override { return gameObject().GetComponent<QXFAIRole>(); }
    void Event(SoliderAction action) override;
};

// What a role model is, by the range of its role id: 3000 and 36xxxx commanders, 30001 the
// soldier group, 31xxxx generals, 32xxxx soldiers, 33xxxx animals, 34xxxx tanks, 35xxxx planes;
// any other id is a general.
enum class QXFRoleKind : int32_t { General, Commander, Solider, SoliderGroup, Animal, Tank, Plane };

struct QXFRoleTemplates {
    static constexpr float kMotionSeconds = 1.0f;
    // Adds a model's role component for its kind, and what else the kind carries (its machines);
    // the presentation sets it, since the role classes are its own. Without it, or when it adds
    // none, the model carries a plain QXFAIRole.
    using KindParts =
        std::function<engine::Ref<QXFAIRole>(engine::GameObject& model, QXFRoleKind kind)>;

    static QXFRoleKind KindOf(int32_t id);
    // A code table: set once by the presentation's registration, kept across statics resets.
    static void SetKindParts(KindParts parts);
    // The model of role id; the row may be absent (then the body has only its idle state).
    static engine::Ref<engine::GameObject> Build(int32_t id);
};

class QXFRoleTemplateLoader final : public QXLServingLoader {
  public:
    using QXLServingLoader::QXLServingLoader;
    // Wraps the registered loader (or none) once; a second call changes nothing.
    static void Install() { InstallOver<QXFRoleTemplateLoader>(); }

  protected:
    engine::Ref<engine::GameObject> Serve(int32_t id, QXLResType resType,
                                          engine::Transform* parent) override;
};

}  // namespace qx::battle
