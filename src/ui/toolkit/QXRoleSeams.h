#pragma once
// What the role displays need of the battle side: its pooled roles, their motions and action
// events (QXFActionEvent.h), and the war-machine animation component. The battle playback and
// presentation implement these on their components; until then tests give their own.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "ui/toolkit/QXFActionEvent.h"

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

// The scene object the role lives on; none for a missing role.
inline engine::Ref<engine::GameObject> RoleObject(const engine::Ref<IQXFAIRole>& role) {
    if (!role) return {};
    auto* component = dynamic_cast<engine::Component*>(role.Get());
    return component ? engine::Ref<engine::GameObject>(&component->gameObject())
                     : engine::Ref<engine::GameObject>();
}

}  // namespace qx
