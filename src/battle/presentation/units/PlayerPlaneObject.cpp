#include "battle/presentation/units/PlayerPlaneObject.h"

#include <cmath>

#include "battle/engine/role/RoleMath.h"
#include "battle/presentation/effects/QXFEffectLoads.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "framework/QXTickHelper.h"
#include "fsm/Operations.h"

namespace qx::battle::presentation::units {

namespace {

using engine::Vector3;

float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

void Face(engine::Transform& t, Vector3 at) {
    t.set_rotation(rolemath::LookRotation(at - t.position(), t.rotation()));
}

}  // namespace

Vector3 PlayerPlaneObject::FallbackBoomPosition(bool attacker) {
    return {attacker ? 40070.0f : 39970.0f, 0, 39990.0f};
}

// ---- PlaneAni

void PlaneAni::_OnStart() {
    const float s = scaleInFight * engine::Random::Range(0.9f, 1.1f);
    transform().set_localScale({s, s, s});
    ReadyGo();
    PlaySound(0, 1);
}

void PlaneAni::ReadyGo() {
    action = {};
    StopAllRoutines();
    isAttcker = IsAttack();
    const bool attack = IsAttack();
    // One draw per statement: a replay must draw in the same order on every compiler.
    const int climb = engine::Random::Range(70, 100);
    startPosition = StartPosition() + Vector3(0, static_cast<float>(climb), attack ? -50.0f : 0);
    const int aimHeight = engine::Random::Range(100, 120);
    // Drawn between -10 (inclusive) and -20 (exclusive).
    const int aimShift = -10 - engine::Random::Range(0, 10);
    endPosition =
        EndPosition() + Vector3(0, static_cast<float>(aimHeight), static_cast<float>(aimShift));
    boomPosition = FallbackBoomPosition(attack);
    targetTag = attack ? "Defender" : "Attacker";
    moveSpeed_ = moveSpeed;
    bombs_ = 0;
    bombed_ = false;
    transform().set_position(startPosition);
    Face(transform(), endPosition);
    StartRoutine(PlaneMove());
}

void PlaneAni::PlaySound(float waitTimeMin, float waitTimMax) {
    if (soundId <= 0) return;
    const float delay = effects::SafeTime(engine::Random::Range(waitTimeMin, waitTimMax));
    const int32_t id = soundId;
    engine::Ref<PlaneAni> self(this);
    QXTickHelper::Waitfor(
        [self, id] {
            if (self) effects::PlaySoundAt(id, self->transform());
        },
        delay, this);
}

engine::Routine PlaneAni::PlaneMove() {
    auto& t = transform();
    for (;;) {
        const float dt = engine::Time::deltaTime();
        if (Distance(t.position(), endPosition) < kArriveDistance) {
            t.set_position(t.position() + Vector3(0, kOutOfSight, 0));
            co_await engine::WaitForSeconds(kRemoveDelay);
            t.set_localScale(Vector3::one());
            // Back to its pool when it came from one; otherwise the pool unit unloads it.
            PoolPush();
            co_return;
        }
        co_await engine::NextFrame();
        const Vector3 here = t.position();
        endPosition.y += here.y > 70 ? -downSpeed * dt : upSpeed * dt;
        endPosition.z += std::abs(here.x - kCentreX) > 5 ? rightSpeed * dt : -leftSpeed * dt;
        // One run per launch: the finished run's handle no longer tells that it happened.
        if (!bombed_ && Distance(here, endPosition) < Distance(here, startPosition)) {
            bombed_ = true;
            action = StartRoutine(PlaneAttack());
        }
        Face(t, endPosition);
        const float step = std::isfinite(moveSpeed_) ? moveSpeed_ * dt : 0;
        t.set_position(t.position() + rolemath::Forward(t.rotation()) * step);
    }
}

engine::Routine PlaneAni::PlaneAttack() {
    co_await engine::WaitForSeconds(1);
    targets = engine::GameObject::FindGameObjectsWithTag(targetTag);
    for (int i = 0; i < kBombs; ++i) {
        const auto n = static_cast<int>(targets.size());
        Vector3 at = boomPosition + effects::RandomInDisc(50);
        if (i < n && targets[static_cast<size_t>(i)])
            at =
                targets[static_cast<size_t>(i)]->transform().position() + effects::RandomInDisc(30);
        ++bombs_;
        effects::LoadWorldParticle(boomId, at, transform().rotation());
        co_await engine::WaitForSeconds(0.2f);
    }
}

void PlaneAni::VisitFields(engine::FieldVisitor& v) {
    PlayerPlaneObject::VisitFields(v);
    v.Field("scaleInFight", scaleInFight);
    v.Field("positionLeft", positionLeft);
    v.Field("positionRight", positionRight);
    v.Field("downSpeed", downSpeed);
    v.Field("upSpeed", upSpeed);
    v.Field("leftSpeed", leftSpeed);
    v.Field("rightSpeed", rightSpeed);
    v.Field("moveSpeed", moveSpeed);
    v.Field("boomId", boomId);
    v.Field("soundId", soundId);
}

// ---- BlancoBoom

float BlancoBoom::BlancoTap(int32_t boomId, float delay, int32_t num, float interval) {
    const float length = static_cast<float>(num) * interval + delay;
    if (!action) action = StartRoutine(PlaneAttack(boomId, delay, num, interval));
    return length;
}

engine::Routine BlancoBoom::PlaneAttack(int32_t boomId, float delay, int32_t num, float interval) {
    boomPosition = FallbackBoomPosition(gameObject().tag() == "Attacker");
    co_await engine::WaitForSeconds(effects::SafeTime(delay));
    targets = engine::GameObject::FindGameObjectsWithTag("Defender");
    for (int32_t i = 0; i < num; ++i) {
        Vector3 at = boomPosition + effects::RandomInDisc(40);
        if (i < static_cast<int32_t>(targets.size()) && targets[static_cast<size_t>(i)])
            at =
                targets[static_cast<size_t>(i)]->transform().position() + effects::RandomInDisc(20);
        effects::LoadWorldParticle(boomId, at, transform().rotation());
        co_await engine::WaitForSeconds(effects::SafeTime(interval));
    }
    action = {};
}

namespace {
void PlayOneOf(const std::vector<int32_t>& ids, engine::Transform& at) {
    if (ids.empty()) return;
    effects::PlaySoundAt(
        ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))], at);
}
}  // namespace

void BlancoBoom::PlaySound() { PlayOneOf(sounds, transform()); }
void BlancoBoom::PlaySound1() { PlayOneOf(sounds1, transform()); }

void BlancoBoom::VisitFields(engine::FieldVisitor& v) {
    PlayerPlaneObject::VisitFields(v);
    v.Field("sounds", sounds);
    v.Field("sounds1", sounds1);
}

void RegisterPlaneTypes() {
    engine::ComponentTypes::RegisterOnce<PlayerPlaneObject>("PlayerPlaneObject");
    engine::ComponentTypes::RegisterOnce<PlaneAni>("PlaneAni");
    engine::ComponentTypes::RegisterOnce<BlancoBoom>("BlancoBoom");
    ::fsm::Operations::Register("BlancoBoom", "BlancoTap", &BlancoBoom::BlancoTap);
    ::fsm::Operations::Register("BlancoBoom", "PlaySound", &BlancoBoom::PlaySound);
    ::fsm::Operations::Register("BlancoBoom", "PlaySound1", &BlancoBoom::PlaySound1);
    ::fsm::Operations::Register("PlaneAni", "ReadyGo", &PlaneAni::ReadyGo);
}

}  // namespace qx::battle::presentation::units
