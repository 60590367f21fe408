#include "battle/presentation/units/CountryFightTankAction.h"

#include <cmath>

#include "battle/engine/role/RoleMath.h"
#include "engine/Fields.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"

namespace qx::battle::presentation::units {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {
// A world-space copy of `effect`, moved to `layer` when one is given.
Ref<GameObject> CopyOnLayer(const Ref<GameObject>& effect, Vector3 position,
                            engine::Quaternion rotation, int32_t layer) {
    auto copy =
        engine::Instantiate(Ref<engine::Object>(effect), position, rotation).As<GameObject>();
    if (copy && layer > 0) SceneObjectExtension::SetLayer(copy, layer, true);
    return copy;
}
}  // namespace

void CountryFightTankAction::TankMove(Ref<engine::Transform> point) {
    moveTarget_ = std::move(point);
    if (!moveTarget_) return;
    const float length = (moveTarget_->position() - transform().position()).magnitude();
    if (std::isfinite(moveTime) && moveTime > 0) {
        moveSpeed = length / moveTime;
    } else {
        // A move that takes no time arrives at once.
        moveSpeed = 0;
        transform().set_position(moveTarget_->position());
    }
}

void CountryFightTankAction::Update() {
    if (!moveTarget_) return;
    const Vector3 here = transform().position();
    const Vector3 there = moveTarget_->position();
    if ((there - here).magnitude() <= distance_) {
        moveTarget_ = {};
        if (OnMoveFinish) OnMoveFinish();
        return;
    }
    const float dt = engine::Time::deltaTime();
    const Vector3 d = rolemath::Normalized(there - here);
    const Vector3 forward = rolemath::Forward(transform().rotation());
    const Vector3 facing =
        rolemath::Angle(forward, d) < 0.1f
            ? there - here
            : rolemath::Normalized(rolemath::Slerp(forward, d, dt * rotationSpeed));
    transform().set_rotation(rolemath::LookRotation(facing, transform().rotation()));
    transform().set_position(here + d * (moveSpeed * dt));
    if (onMovePosition_) onMovePosition_(transform().position(), Ref<CountryFightTankAction>(this));
}

Ref<GameObject> CountryFightTankAction::Shot(const Ref<GameObject>& target, int32_t layer) {
    if (target)
        transform().set_rotation(rolemath::LookRotation(
            target->transform().position() - transform().position(), transform().rotation()));
    moveTarget_ = {};
    if (!shootParticle) return {};
    const auto& at = firePoint ? firePoint->transform() : transform();
    return CopyOnLayer(shootParticle, at.position(), at.rotation(), layer);
}

Ref<GameObject> CountryFightTankAction::HitCopy(const Ref<GameObject>& effect,
                                                const Ref<GameObject>& target, int32_t layer) {
    // A target gone meanwhile gets no hit.
    if (!effect || !target) return {};
    return CopyOnLayer(effect, target->transform().position(), transform().rotation(), layer);
}

void CountryFightTankAction::TankAttack(Ref<GameObject> target, int32_t isKezhiType, int32_t layer,
                                        OnShot onCallBack) {
    if (animator) animator->SetTrigger("attack");
    // Shot turns the tank to the target and ends its move.
    auto shot = Shot(target, layer);
    Ref<CountryFightTankAction> self(this);
    QXTickHelper::Waitfor(
        [self, target, isKezhiType, layer, shot, onCallBack] {
            if (!self) return;
            Ref<GameObject> counter, normal;
            if (isKezhiType == 1)
                counter = self->HitCopy(self->hitParticleKezhi, target, layer);
            else if (isKezhiType != 2)
                normal = self->HitCopy(self->hitParticle, target, layer);
            if (onCallBack) onCallBack(shot, counter, normal);
        },
        kHitDelay, this);
}

void CountryFightTankAction::TankAttack(Ref<GameObject> target, int32_t layer,
                                        std::function<void()> onCallBack) {
    Shot(target, layer);
    Ref<CountryFightTankAction> self(this);
    QXTickHelper::Waitfor(
        [self, target, layer, onCallBack] {
            if (!self) return;
            const bool counter = engine::Random::Range(0, 100) > 50;
            self->HitCopy(counter ? self->hitParticleKezhi : self->hitParticle, target, layer);
            if (onCallBack) onCallBack();
        },
        kHitDelay, this);
}

void CountryFightTankAction::TankDie(int32_t layer, OnRecovery onRecovery) {
    Ref<CountryFightTankAction> self(this);
    QXTickHelper::Waitfor(
        [self, layer] {
            if (!self || !self->dieParticle) return;
            auto boom =
                engine::Instantiate(Ref<engine::Object>(self->dieParticle),
                                    self->transform().position(), self->transform().rotation())
                    .As<GameObject>();
            if (!boom) return;
            SceneObjectExtension::SetLayer(boom, layer, true);
            if (auto map = QXServices::Instance().GetService<IClanFightMapEffects>())
                map->AddEffect(boom);
        },
        kDieEffectDelay, this);
    QXTickHelper::Waitfor(
        [self, onRecovery] {
            if (!self) return;
            Ref<GameObject> tank(&self->gameObject());
            if (onRecovery)
                onRecovery(tank);
            else
                engine::Destroy(Ref<engine::Object>(tank));
        },
        kDieDelay, this);
    moveTarget_ = {};
}

void CountryFightTankAction::TankDieUI() {
    Ref<CountryFightTankAction> self(this);
    QXTickHelper::Waitfor(
        [self] {
            if (self) self->HouseBoomUI();
        },
        kDieEffectDelay, this);
    engine::Destroy(Ref<engine::Object>(&gameObject()), kDieDelay);
    moveTarget_ = {};
}

void CountryFightTankAction::HouseBoomUI() {
    if (!dieParticle) return;
    engine::Instantiate(Ref<engine::Object>(dieParticle), transform().position(),
                        transform().rotation(), transform().parent().Get());
}

void CountryFightTankAction::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("shootParticle", shootParticle);
    v.Field("hitParticle", hitParticle);
    v.Field("hitParticleKezhi", hitParticleKezhi);
    v.Field("dieParticle", dieParticle);
    v.Field("firePoint", firePoint);
    v.Field("animator", animator);
    v.Field("moveTime", moveTime);
    v.Field("rotationSpeed", rotationSpeed);
    v.Field("Distance", distance_);
}

}  // namespace qx::battle::presentation::units
