/*
 * Moves the battle tank model and changes its look from code, with two small scripts beside it. A
 * shot runs as one coroutine that pushes turret and tank back and returns them to positions noted
 * beforehand. Buff looks live in buffList, from which the material lists of body and turret are
 * rebuilt; MeshBuff switches its type in and out of that list, and a change of arms resets it.
 * TankScript stands alone and watches the height of its own model.
 */
#include "battle/presentation/units/TankAni.h"

#include <algorithm>
#include <cmath>

#include "battle/engine/role/RoleMath.h"
#include "battle/presentation/effects/QXFEffectLoads.h"
#include "engine/Fields.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"

namespace qx::battle::presentation::units {

using engine::Ref;
using engine::Vector3;

// ---- TankAni

void TankAni::_OnAwake() {
    QXBaseBehaviour::_OnAwake();
    if (!animator) animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    RestTurret();
    // Filled before ClearBuffMaterial, which walks this list. trackMesh is not in it, so buff
    // looks leave the tracks alone.
    meshs = {bodyMesh, turretMesh};
    buffList = {0};
    ClearBuffMaterial();
}

void TankAni::_OnEable() {
    QXBaseBehaviour::_OnEable();
    RestTurret();
}

// The position noted here is where a recoil ends, so it has to be taken while the turret is at
// rest.
void TankAni::RestTurret() {
    if (!turret) return;
    turret->transform().set_localRotation(engine::Quaternion::identity());
    startTurretPosition = turret->transform().localPosition();
}

void TankAni::Update() {
    Vector3 p = transform().position();
    // Small heights are left alone: 0.8 stays, while 1.2 or -1.2 is put back to 0.
    if (std::abs(p.y) > 1) {
        p.y = 0;
        transform().set_position(p);
    }
}

Vector3 TankAni::TurretForward() const {
    const auto& t = turret ? turret->transform() : transform();
    return rolemath::Forward(t.rotation());
}

void TankAni::Attack() {
    AnimatorEnabled(false);
    // One recoil at a time: two would both move the tank, and the first to end would clear the
    // second's start, leaving the tank off its spot. A shot during a recoil starts over from rest.
    if (routine) {
        StopRoutine(routine);
        routine = {};
        if (turret && startTurretPosition)
            turret->transform().set_localPosition(*startTurretPosition);
        if (startTankPoinstion) transform().set_localPosition(*startTankPoinstion);
        startTankPoinstion.reset();
    }
    routine = StartRoutine(Shoot());
}

// Takes about 0.9 seconds. The turret jumps back by 1 and returns in ten steps of 0.1; the tank is
// pushed back by 0.3 and then returns in ten steps of 0.03.
engine::Routine TankAni::Shoot() {
    // The engine stand-in has no rigid bodies, so nothing turns kinematic here.
    if (routine && startTurretPosition && turret)
        turret->transform().set_localPosition(*startTurretPosition);
    startTankPoinstion = transform().localPosition();
    auto moveTurret = [this](float by) {
        if (!turret) return;
        auto& t = turret->transform();
        t.set_position(t.position() + TurretForward() * by);
    };
    auto moveTank = [this](float by) {
        transform().set_position(transform().position() + TurretForward() * by);
    };
    moveTurret(-1);
    co_await engine::WaitForSeconds(0.1f);
    moveTank(-0.3f);
    for (int i = 0; i < 10; ++i) {
        moveTurret(0.1f);
        co_await engine::WaitForSeconds(0.03f);
    }
    for (int i = 0; i < 10; ++i) {
        moveTank(0.03f);
        co_await engine::WaitForSeconds(0.05f);
    }
    // The steps follow the turret's direction at each moment, so a turret that turned meanwhile
    // would keep them from adding up to zero; writing the noted positions settles that and any
    // rounding.
    if (turret && startTurretPosition) turret->transform().set_localPosition(*startTurretPosition);
    if (startTankPoinstion)
        transform().set_localPosition({startTankPoinstion->x, 0, startTankPoinstion->z});
    startTankPoinstion.reset();
    routine = {};
}

void TankAni::ChangeArmsMaterial(int32_t type) {
    // An empty list stands for a tank without arms smoke.
    if (assSmoke.empty()) return;
    // Types 0 to 2 show one of the first three smokes, a negative type hides all three, and a type
    // above 2 leaves them as they are.
    if (type <= 2 && assSmoke.size() > 2) {
        for (size_t i = 0; i < 3; ++i)
            if (assSmoke[i]) assSmoke[i]->SetActive(false);
        if (type >= 0 && assSmoke[static_cast<size_t>(type)])
            assSmoke[static_cast<size_t>(type)]->SetActive(true);
    }
    ClearBuffMaterial();
    if (!QXLoader::Loader()) return;
    QXLoader::Load<engine::GameObject>(
        kArmsEffect, QXLResType::TemplateParticle, transform().position(), transform().rotation(),
        transform().parent().Get(), nullptr, {}, QXLoader::DefaultPrority, true, true);
}

// Works as a switch: from {0}, level 3 gives {0, 3}, and a second call with 3 gives {0} again.
// Sorting keeps the 0 in front of higher levels, and ChangeBuffMaterial relies on that because it
// skips the first entry.
void TankAni::ChangeMaterial(int32_t level) {
    auto it = std::find(buffList.begin(), buffList.end(), level);
    if (it != buffList.end())
        buffList.erase(it);
    else
        buffList.push_back(level);
    std::sort(buffList.begin(), buffList.end());
    ChangeBuffMaterial(level);
}

void TankAni::ChangeBuffMaterial(int32_t) {
    for (auto& mesh : meshs) {
        if (!mesh) continue;
        // Starts from the base material each time, so looks from earlier calls do not pile up.
        // With buffList {0, 2, 5} and four buff materials, the result is the base plus entry 2, as
        // 5 is out of range.
        std::vector<Ref<engine::Material>> list{mesh->sharedMaterial()};
        for (size_t i = 1; i < buffList.size(); ++i) {
            // A buff type without its material draws nothing extra.
            const int32_t t = buffList[i];
            if (t >= 0 && static_cast<size_t>(t) < BuffMaterials.size())
                list.push_back(BuffMaterials[static_cast<size_t>(t)]);
        }
        mesh->set_sharedMaterials(std::move(list));
    }
}

void TankAni::ClearBuffMaterial() {
    buffList = {0};
    for (auto& mesh : meshs)
        if (mesh && !mesh->sharedMaterials().empty())
            mesh->set_sharedMaterials({mesh->sharedMaterial()});
}

void TankAni::PlaySound(int32_t type) {
    if (type < 0 || type > 5) return;
    // Only a tank tagged as attacker speaks. Types 0 to 2 draw from the first range of ids and 3
    // to 5 from the second.
    if (!gameObject().CompareTag("Attacker")) return;
    if (type <= static_cast<int32_t>(SoundType::ManC))
        PlaySounds(101, 130, 0, 6);
    else
        PlaySounds(131, 152, 0, 6);
}

void TankAni::PlaySounds(int32_t soundIdMin, int32_t soundIdMax, float waitTimeMin,
                         float waitTimeMax) {
    const int32_t id = engine::Random::Range(soundIdMin, soundIdMax);
    const float wait = effects::SafeTime(engine::Random::Range(waitTimeMin, waitTimeMax));
    Ref<TankAni> self(this);
    QXTickHelper::Waitfor(
        [self, id] {
            if (self) effects::PlaySoundAt(id, self->transform());
        },
        wait, this);
}

void TankAni::AnimatorEnabled(bool enabled) {
    if (animator) animator->set_enabled(enabled);
}

void TankAni::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("turret", turret);
    v.Field("isMale", isMale);
    v.Field("animator", animator);
    v.Field("bodyMesh", bodyMesh);
    v.Field("turretMesh", turretMesh);
    v.Field("trackMesh", trackMesh);
    v.Field("assSmoke", assSmoke);
    v.Field("BuffMaterials", BuffMaterials);
}

// ---- MeshBuff

void MeshBuff::_OnStart() {
    QXBaseBehaviour::_OnStart();
    // Looks upwards, so the effect must already hang under the tank when it starts. With no tank
    // found, neither this nor _OnDestroy changes a look.
    tankAni = gameObject().GetComponentInParent<TankAni>();
    if (tankAni) tankAni->ChangeMaterial(static_cast<int32_t>(type));
}

void MeshBuff::_OnDestroy() {
    // Its look goes with it. An arms reset in between may have dropped the type already; a
    // toggle would then put the look back on a tank that no longer has the buff.
    const auto level = static_cast<int32_t>(type);
    if (tankAni && std::find(tankAni->buffList.begin(), tankAni->buffList.end(), level) !=
                       tankAni->buffList.end())
        tankAni->ChangeMaterial(level);
    QXBaseBehaviour::_OnDestroy();
}

void MeshBuff::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("type", type);
}

// ---- TankScript

void TankScript::Start() { watching_ = static_cast<bool>(parachute); }

void TankScript::Update() {
    if (!watching_) return;
    // One landing is enough: after it watching_ stays off, and a later climb does not bring the
    // parachute back.
    if (transform().position().y < 1) {
        if (parachute) parachute->SetActive(false);
        watching_ = false;
    }
}

void TankScript::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("chineseName", chineseName);
    v.Field("englishName", englishName);
    v.Field("country", country);
    v.Field("tankType", tankType);
    v.Field("rarity", rarity);
    v.Field("intro", intro);
    v.Field("parachute", parachute);
}

}  // namespace qx::battle::presentation::units
