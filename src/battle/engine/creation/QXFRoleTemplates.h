#pragma once
// Role models where the engine stand-in has no model art: each is built in code from its row of
// the role table (an element table, a body with one animation state per motion, the role and its
// runtime data); the soldier group (role 30001) also carries its soldier behaviour. The template
// loader serves role templates so and hands every other request to the loader it wraps.
#include <cstdint>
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

struct QXFRoleTemplates {
    static constexpr float kMotionSeconds = 1.0f;
    // The model of role id; the row may be absent (then the body has only its idle state).
    static engine::Ref<engine::GameObject> Build(int32_t id);
};

class QXFRoleTemplateLoader final : public IQXL {
  public:
    explicit QXFRoleTemplateLoader(std::shared_ptr<IQXL> inner) : inner_(std::move(inner)) {}
    engine::Ref<engine::Object> Load(const std::type_info& type, int32_t id, QXLResType resType,
                                     engine::Vector3 position, engine::Quaternion rotation,
                                     engine::Transform* parent, engine::Ref<engine::Object> user,
                                     OnLoaded onLoaded, int32_t prority, bool firstPool,
                                     bool isWorldSpace) override;
    // Wraps the registered loader (or none) once; a second call changes nothing.
    static void Install();

  private:
    std::shared_ptr<IQXL> inner_;
};

}  // namespace qx::battle
