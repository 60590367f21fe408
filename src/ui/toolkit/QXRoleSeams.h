#pragma once
// What the role displays need of the battle side: its pooled roles, their motions and action
// events (QXFActionEvent.h), the war-machine animation component, the role loader and the effect
// replay. The battle playback and presentation implement these on their components and register
// the services (RegisterBattlePresentation).
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Callback.h"
#include "engine/GameObject.h"
#include "framework/QXServices.h"
#include "ui/toolkit/QXFActionEvent.h"

namespace com::tolvo::messages {
class QXFRoleGenerateTemplete;
}  // namespace com::tolvo::messages

namespace qx {

enum class QXFMotionState : int32_t {
    None = 0,
    Idle = 1,
    Attack = 2,
    Run = 3,
    Walk = 4,
    Hurt = 5,
    Dead = 6,
    Respawn = 7,
    Win = 8,
    Enter = 9,
    RunFaster = 10,
    Other = 100,
};

// The kind under which a buffer sits on a role; a role replaces its buffers kind by kind, so
// the sources stay apart. All is a selector only (clearing All clears every kind).
enum class QXFBufferType : int32_t {
    Normal = 0,  // the fight script, action triggers, feature screens
    Self = 1,    // the role configuration's own buffers
    All = 2,
    Op = 3,  // the skill button's queued mark
};

class IQXFAIRole;

// A pooled battle role, a component on the role's scene object.
class IQXFAIRole {
  public:
    virtual ~IQXFAIRole() = default;
    virtual void PlayMotion(QXFMotionState state, std::shared_ptr<QXFActionEvent> event,
                            bool isIdle, float animSpeed, bool setEvent) = 0;
    // The motion of the role's motion table with that id.
    virtual void PlayMotionId(int32_t motionId, std::shared_ptr<QXFActionEvent> event, bool isIdle,
                              float animSpeed, bool setEvent) = 0;
    // Keeps the role's buffers of that type in step with the list.
    virtual void HandleBuffer(const std::vector<int32_t>& ids, QXFBufferType bufferType) = 0;
    virtual void PoolPush() = 0;
    // Every renderer under the role draws at that sorting order.
    virtual void SetSortingOrder(int32_t order) = 0;
    // The role's rigid body, when it has one, falls again: not kinematic, gravity on.
    virtual void ReleaseBody() = 0;
};

// The animation component of a war-machine template.
class ITankAction {
  public:
    virtual ~ITankAction() = default;
    virtual void Attack() = 0;
    virtual void Die() = 0;
    virtual void SetWheelSpeed(float speed) = 0;
    virtual void SetTrackSpeed(float speed) = 0;
};

// Makes battle roles outside a fight (no fight record). onLoaded gets the role, under `parent`
// when one is given; a load that fails calls nobody.
class IQXRoleLoader : public IService {
  public:
    using OnLoaded = Callback<void(engine::Ref<IQXFAIRole>)>;
    // The role table's record of roleId, else the model of that id.
    virtual void Load(int32_t roleId, engine::Transform* parent, OnLoaded onLoaded) = 0;
    // A role record as JSON text; a text that does not parse loads nothing.
    virtual void LoadRecord(const std::string& roleJson, engine::Transform* parent,
                            OnLoaded onLoaded) = 0;
    // A composite template (body and stacked models); none loads nothing.
    virtual void Load(std::shared_ptr<com::tolvo::messages::QXFRoleGenerateTemplete> templete,
                      engine::Transform* parent, OnLoaded onLoaded) = 0;
};

// Replays the battle effect on the object, preparing it first; the effect component is added
// when the object has none.
class IQXParticleReplay : public IService {
  public:
    virtual void Replay(engine::GameObject& go) = 0;
};

// The scene object the role lives on; none for a missing role.
inline engine::Ref<engine::GameObject> RoleObject(const engine::Ref<IQXFAIRole>& role) {
    if (!role) return {};
    auto* component = dynamic_cast<engine::Component*>(role.Get());
    return component ? engine::Ref<engine::GameObject>(&component->gameObject())
                     : engine::Ref<engine::GameObject>();
}

}  // namespace qx
