/*
 * Checks the fight's roles on a timer and, once one comes near, plays a clip and schedules the
 * destruction of its own object. Flee sets the flag that stops Update from scanning again, so the
 * destruction is scheduled once.
 */
#include "battle/presentation/field/QXFAIAnimal.h"

#include "battle/engine/creation/QXFBattleRoles.h"
#include "engine/Animator.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace qx::battle::presentation::field {

void QXFAIAnimal::VisitFields(engine::FieldVisitor& visitor) {
    engine::Behaviour::VisitFields(visitor);
    visitor.Field("destroyDelayTime", destroyDelayTime);
    visitor.Field("distance", distance);
    visitor.Field("animationName", animationName);
    visitor.Field("tick", tick);
}

void QXFAIAnimal::Update() {
    if (_actived) return;
    time += engine::Time::deltaTime();
    // Time past the tick is dropped, not carried over: with a tick of 0.5 and frames of 0.2
    // seconds, every third frame scans.
    if (!(time > tick)) return;
    time = 0;
    if (!QXFBattleRoles::HasInstance()) return;
    const engine::Vector3 here = transform().position();
    for (const auto& role : QXFBattleRoles::Instance().Roles()) {
        if (!role) continue;
        dis = (role->transform().position() - here).magnitude();
        if (dis <= distance) {
            Flee();
            return;
        }
    }
}

void QXFAIAnimal::Flee() {
    _actived = true;
    // The engine stand-in has one animation component: the animator plays the clip by name.
    if (auto animator = gameObject().GetComponentInChildren<engine::Animator>(true))
        if (animator->HasState(animationName)) animator->Play(animationName);
    // Runs whether or not the clip was found, so an animal without it still disappears after the
    // delay.
    engine::Destroy(engine::Ref<engine::Object>(&gameObject()), destroyDelayTime);
}

}  // namespace qx::battle::presentation::field
