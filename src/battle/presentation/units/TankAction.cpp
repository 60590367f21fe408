/*
 * Plays the shot, the death and the rolling of a menu tank. _OnAwake has to run before Attack,
 * because it keeps in p2 the shot effect from which each new copy is made, while ShootParticle is
 * overwritten with the latest copy. Update moves the track texture and the wheels by a fixed step
 * per call.
 */
#include "battle/presentation/units/TankAction.h"

#include "battle/presentation/effects/QXFEffectLoads.h"
#include "engine/Fields.h"
#include "engine/ImageEffects.h"
#include "engine/ParticleSystem.h"
#include "engine/Transform.h"

namespace qx::battle::presentation::units {

using engine::Ref;

void TankAction::_OnAwake() {
    QXBaseBehaviour::_OnAwake();
    p2 = ShootParticle;
}

void TankAction::Attack() {
    if (p2) {
        ShootParticle = engine::Instantiate(p2, p2->transform().parent().Get(), false);
        if (ShootParticle) {
            // Off and on again, so that its particles start anew.
            ShootParticle->SetActive(false);
            ShootParticle->SetActive(true);
        }
    }
    if (animator) animator->ResetTrigger("attack");
    effects::PlaySoundAt(kShotSound, transform());
    if (animator) animator->SetTrigger("attack");
}

void TankAction::Die() {
    if (DieParticle) {
        DieParticle->SetActive(true);
        if (auto ps = DieParticle->GetComponent<engine::ParticleSystem>()) ps->Play();
    }
    effects::PlaySoundAt(kShotSound, transform());
    // The object stays for 1.6 seconds, which leaves the effect time to be seen.
    engine::Destroy(Ref<engine::Object>(&gameObject()), kDieSeconds);
}

void TankAction::Update() {
    // offset starts at 1, so with trackSpeed 1 the texture shift is 1.1 after the first call and
    // 1.2 after the second; a speed of 0 holds it at 0.
    offset += 0.1f;
    if (!track) return;
    const auto& own = track->materials();
    if (!own.empty() && own[0])
        engine::SetVector(*own[0], "_MainTex_ST", {1, 1, 0, offset * trackSpeed});
    for (auto& wheel : wheels) {
        if (!wheel) continue;
        auto& t = wheel->transform();
        t.set_localRotation(t.localRotation() *
                            engine::Quaternion::AngleAxis(wheelSpeed * 6, {1, 0, 0}));
    }
}

void TankAction::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("turret", turret);
    v.Field("ShootParticle", ShootParticle);
    v.Field("DieParticle", DieParticle);
    v.Field("animator", animator);
    v.Field("wheelSpeed", wheelSpeed);
    v.Field("trackSpeed", trackSpeed);
    v.Field("track", track);
    v.Field("wheels", wheels);
}

}  // namespace qx::battle::presentation::units
