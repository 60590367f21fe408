/*
 * Runs a small scripted battle of tanks, soldiers and buildings on top of shared helpers for
 * finding targets, drawing positions, turning, moving and waiting. A role first puts itself on the
 * navigation mesh, then varies its pace, spawns soldiers and starts a loop that picks the nearest
 * enemy, heads for it and attacks. Soldiers run a similar loop once Go is called. Both loops last
 * while the hp of the bound house is above zero, and attacks lower the hp of the house aimed at.
 * The routine handle in action marks an attack under way, and the attack clears it so that the
 * next can start.
 */
#include "battle/presentation/skirmish/NewguyScript.h"

#include <cmath>
#include <limits>

#include "base/Format.h"
#include "battle/engine/role/RoleMath.h"
#include "battle/presentation/effects/QXFEffectLoads.h"
#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "fsm/StockActions.h"
#include "navmesh/NavMesh.h"

namespace qx::battle::presentation::skirmish {

using engine::GameObject;
using engine::Random;
using engine::Ref;
using engine::Vector3;
namespace rm = rolemath;

namespace {
// A value of 10 comes back somewhere between 8 and 12.
float Vary(float v) { return v + Random::Range(-0.2f * v, 0.2f * v); }

// Up to five seconds, a second at a time, for the agent to stand on the mesh.
engine::Routine WaitForMesh(Ref<navmesh::NavMeshAgent> agent) {
    // An empty agent also waits the full five seconds. The routine ends without telling whether
    // the mesh was reached, so callers test isOnNavMesh again before they set a destination.
    for (int i = 0; i < 5 && !(agent && agent->isOnNavMesh()); ++i)
        co_await engine::WaitForSeconds(1);
}

// Each unit's range and speed vary by up to a fifth; its agent stops at that range.
void VaryPace(float& attackRange, float& moveSpeed, navmesh::NavMeshAgent* agent) {
    // The results overwrite the caller's fields, so a second call would vary values already
    // varied: 10 could drift to 6.4 or 14.4 after two. Call it once for each unit.
    attackRange = Vary(attackRange);
    moveSpeed = Vary(moveSpeed);
    if (agent) {
        agent->stoppingDistance = attackRange;
        agent->speed = moveSpeed;
    }
}

// Faces `at` at once.
void Face(engine::Transform& t, Vector3 at) {
    t.set_rotation(rm::LookRotation(at - t.position(), t.rotation()));
}

// One turning step of the facing toward the unit direction `dir`, `share` of the way.
void TurnToward(engine::Transform& t, Vector3 dir, float share) {
    // The share is of the angle still left, so repeated steps turn quickly at first and ever more
    // slowly near the goal.
    const Vector3 facing = rm::Normalized(rm::Slerp(rm::Forward(t.rotation()), dir, share));
    t.set_rotation(rm::LookRotation(facing, t.rotation()));
}

// The action is taken by value, so the routine keeps its own copy through the wait. An empty
// action is allowed and simply does nothing.
engine::Routine CallAfterRealtime(float duration, QXBaseBehaviour::Action action) {
    co_await engine::WaitForSecondsRealtime(effects::SafeTime(duration));
    if (action) action();
}

// Gives the game speed back when a slow-down ends or is stopped. A statics reset kills the
// owner before it drops the routine: the fresh engine's speed is left alone then.
struct SpeedRestore {
    // The speed found before the slow-down. The destructor writes it back both when the routine
    // finishes and when its frame is dropped early.
    float found;
    Ref<NewguyScript> owner;
    ~SpeedRestore() {
        if (owner) engine::Time::set_timeScale(found);
    }
};
}  // namespace

// ---- NewguyScript

Ref<GameObject> NewguyScript::FindNearestTarget(const engine::Transform& target,
                                                const std::string& tag, float range,
                                                bool isFarest) {
    // Stays empty when nothing with the tag lies within range, so callers test the result before
    // using it.
    Ref<GameObject> found;
    // The farthest search starts below zero so that even a target at distance 0 beats it; the
    // nearest search starts at infinity for the same reason.
    float best = isFarest ? -1.0f : std::numeric_limits<float>::infinity();
    for (const auto& go : GameObject::FindGameObjectsWithTag(tag)) {
        if (!go) continue;
        const float d = (go->transform().position() - target.position()).magnitude();
        // The range itself is excluded, and the negated test also drops a distance that is not a
        // number. With targets at 3, 7 and 12 and a range of 10, the nearest is 3 and the farthest
        // 7.
        if (!(d < range)) continue;
        // The strict comparison keeps the first one found when two are equally far.
        if (isFarest ? d > best : d < best) {
            best = d;
            found = go;
        }
    }
    return found;
}

// Gives an offset on the ground plane, not a world position; callers add it to their own point.
// The angle is in degrees and starts at the x axis, so 360 covers the whole ring and 90 a quarter
// of it.
Vector3 NewguyScript::RandPosition(float radiusMin, float radiusMax, float angel) {
    const float r = Random::Range(radiusMin, radiusMax);
    const float phi = Random::Range(0.0f, angel) * engine::kDeg2Rad;
    return {r * std::cos(phi), 0, r * std::sin(phi)};
}

Vector3 NewguyScript::RandInCircle(float radius) { return effects::RandomInDisc(radius); }

// Draws a point in a strip of the given width along one outer edge of a box centred on the origin.
// With a box of 4 by 6 and a width of 1, front gives x from -2 to 2 and z from 3 to 4. The corners
// beyond both edges are not covered.
Vector3 NewguyScript::RandAroundPositionInBox(float box_x, float box_z, float width, Side side) {
    const float hx = box_x / 2, hz = box_z / 2;
    // x is drawn before z, one draw per statement, so every build replays the same points.
    float x = 0, z = 0;
    switch (side) {
        case Side::front:
            x = Random::Range(-hx, hx);
            z = Random::Range(hz, hz + width);
            break;
        case Side::back:
            x = Random::Range(-hx, hx);
            z = Random::Range(-hz, -hz - width);
            break;
        case Side::left:
            x = Random::Range(-hx, -hx - width);
            z = Random::Range(-hz, hz);
            break;
        case Side::right:
            x = Random::Range(hx, hx + width);
            z = Random::Range(-hz, hz);
            break;
        default:
            // Any other side value gives the origin and draws no random number.
            return {};
    }
    return {x, 0, z};
}

// Lays out slots in rows of num, with x falling from 2 and each further row one unit back. For
// length 7 and num 5, slot 0 is (2, 0, -1), slot 4 is (-2, 0, -1) and slot 6 is (1, 0, -2).
std::optional<std::vector<Vector3>> NewguyScript::HorizontalArrange(int32_t length, int32_t num) {
    // Guards the division and remainder by num. No result means a bad row size, while a length of
    // zero gives a list that is present but empty.
    if (num < 1) return std::nullopt;
    std::vector<Vector3> slots;
    for (int32_t i = 0; i < length; ++i)
        slots.push_back({static_cast<float>(2 - i % num), 0, static_cast<float>(-(i / num) - 1)});
    return slots;
}

// A missing target reads as distance 0, which passes a test for being in range, so check the
// target before comparing.
float NewguyScript::CheckDistance(const Ref<GameObject>& target) const {
    return target ? CheckDistance(target->transform()) : 0.0f;
}
float NewguyScript::CheckDistance(const engine::Transform& target) const {
    return CheckDistance(target.position());
}
float NewguyScript::CheckDistance(Vector3 point) const {
    return (point - transform().position()).magnitude();
}

// This is a sum of distances, not a count: objects at 2, 3 and 5 give 10. It grows with more
// objects as well as with farther ones.
float NewguyScript::CheckCrowd(const std::string& tag) const {
    float sum = 0;
    for (const auto& go : GameObject::FindGameObjectsWithTag(tag))
        if (go) sum += CheckDistance(go);
    return sum;
}

void NewguyScript::LookAtUpdate(const engine::Transform& target, float turnSpeed) {
    TurnToward(transform(), rm::Normalized(target.position() - transform().position()),
               engine::Time::deltaTime() * turnSpeed);
}

// A gravity of 0 stands for the default of 9.8.
float NewguyScript::CalculateFlySpeed(float gravity, float dis, float angle) {
    return effects::LaunchSpeed(gravity == 0 ? 9.8f : gravity, dis, angle);
}

Vector3 NewguyScript::OutputInpectorEulers() const {
    return effects::InspectorEulers(transform().rotation());
}

engine::RoutineHandle NewguyScript::SmoothLookAt(Ref<engine::Transform> target, float turnSpeed,
                                                 float checkTime, float waitTime) {
    return StartRoutine(SmoothLookAtRoutine(std::move(target), turnSpeed, checkTime, waitTime));
}

engine::Routine NewguyScript::SmoothLookAtRoutine(Ref<engine::Transform> target, float turnSpeed,
                                                  float checkTime, float waitTime) {
    const float every = effects::SafeTime(checkTime);
    // The target may be destroyed during a wait, so it is tested again before each step uses it.
    for (float waited = 0; waited < waitTime && target;) {
        LookAtUpdate(*target, turnSpeed);
        waited += engine::Time::deltaTime();
        co_await engine::WaitForSeconds(every);
    }
}

engine::RoutineHandle NewguyScript::CurveMove(Vector3 point, float speed, float checkTime,
                                              float stopDis) {
    (void)checkTime;
    return StartRoutine(StraightMoveRoutine(point, speed, stopDis));
}

// Moves along the current facing and never turns; the point serves only to decide when to stop.
// The unit has to face the point beforehand, or the distance may not shrink to stopDis.
engine::Routine NewguyScript::StraightMoveRoutine(Vector3 point, float speed, float stopDis) {
    // An infinite or undefined speed would spoil the position at the first step.
    if (!std::isfinite(speed)) co_return;
    while (CheckDistance(point) > stopDis) {
        auto& t = transform();
        t.set_position(t.position() +
                       rm::Forward(t.rotation()) * (speed * engine::Time::deltaTime()));
        co_await engine::NextFrame();
    }
}

engine::RoutineHandle NewguyScript::CurveMove(Vector3 targetPosition, float moveSpeed,
                                              float turnSpeed, float minDis, float checkTime) {
    (void)checkTime;
    return StartRoutine(TurningMoveRoutine(targetPosition, moveSpeed, turnSpeed, minDis));
}

engine::Routine NewguyScript::TurningMoveRoutine(Vector3 targetPosition, float moveSpeed,
                                                 float turnSpeed, float minDis) {
    // Both speeds must be finite and above zero. With a moveSpeed of 0 the distance would never
    // shrink and the loop would not end.
    const auto usable = [](float v) { return std::isfinite(v) && v > 0; };
    if (!usable(moveSpeed) || !usable(turnSpeed)) co_return;
    while (CheckDistance(targetPosition) > minDis) {
        auto& t = transform();
        const float dt = engine::Time::deltaTime();
        const auto wanted = rm::LookRotation(targetPosition - t.position(), t.rotation());
        // The turn comes before the step, so the unit already moves along its new facing in the
        // same frame and its path bends toward the target.
        t.set_rotation(::fsm::Slerp(t.rotation(), wanted, dt * turnSpeed));
        t.set_position(t.position() + rm::Forward(t.rotation()) * (moveSpeed * dt));
        co_await engine::NextFrame();
    }
}

engine::RoutineHandle NewguyScript::BulletTime(float timeScale, float duration) {
    return StartRoutine(BulletTimeRoutine(timeScale, duration));
}

// A scale of zero, below zero or not finite is refused, and the game speed is then left untouched.
engine::Routine NewguyScript::BulletTimeRoutine(float timeScale, float duration) {
    if (!std::isfinite(timeScale) || !(timeScale > 0)) co_return;
    // The current speed has to be read before it is changed, since this is the value given back at
    // the end.
    SpeedRestore restore{engine::Time::timeScale(), Ref<NewguyScript>(this)};
    engine::Time::set_timeScale(timeScale);
    // Waits in real time so that the slow-down does not stretch itself: at a scale of 0.2, two
    // seconds of game time would last ten real ones.
    co_await engine::WaitForSecondsRealtime(effects::SafeTime(duration));
}

engine::RoutineHandle NewguyScript::WaitForSeconds(float duration, Action action) {
    return StartRoutineWaitForSeconds(effects::SafeTime(duration), std::move(action));
}

engine::RoutineHandle NewguyScript::WaitForSecondsRealtime(float duration, Action action) {
    return StartRoutine(CallAfterRealtime(duration, std::move(action)));
}

// ---- GuideRole

void GuideRole::Configure(navmesh::NavMeshAgent& agent) const {
    // This speed and the stopping distance below hold only until StartF, where VaryPace replaces
    // them with the unit's own varied values. The remaining settings stay.
    agent.speed = 1.5f;
    agent.angularSpeed = 1200;
    agent.acceleration = 1;
    agent.stoppingDistance = 3;
    agent.radius = 20;
    agent.height = 20;
}

void GuideRole::_OnStart() {
    NewguyScript::_OnStart();
    // Moving the grandparent moves this unit too, so it has to happen before PlaceOnMesh reads the
    // world position.
    if (auto parent = transform().parent())
        if (auto grand = parent->parent()) grand->set_localPosition({0, 0, 0});
    // A unit with any tag other than Attacker goes for the attackers.
    targetTag = gameObject().CompareTag("Attacker") ? "Defender" : "Attacker";
    engine::Debug::Log("areaId=" + std::to_string(navmesh::NavMesh::GetAreaFromName("Humanoid")));
    for (int32_t i = 0; i < navmesh::NavMesh::GetSettingsCount(); ++i) {
        const auto s = navmesh::NavMesh::GetSettingsByIndex(i);
        engine::Debug::Log(
            qx::Format("[agentTypeID={0}] [name={1}][agentRadius={2}] [agentHeight={3}]",
                       s.agentTypeID, s.name, s.agentRadius, s.agentHeight));
    }
    PlaceOnMesh();
}

// Searches for the mesh in three stages, each tried only if the one before fails, then provides
// the agent and starts the wait for it to settle.
void GuideRole::PlaceOnMesh() {
    using navmesh::NavMesh;
    const Vector3 here = transform().position();
    navmesh::NavMeshHit hit;
    bool found = NavMesh::SamplePosition(here, hit, 5000, NavMesh::AllAreas);
    // Holds the step at which the climbing search succeeded. It stays -1 when an earlier search
    // did, and only the log text depends on it.
    int32_t failed = -1;
    if (!found) {
        engine::Debug::Log("SamplePosition error");
        navmesh::NavMeshQueryFilter filter{NavMesh::GetSettingsByIndex(0).agentTypeID,
                                           NavMesh::AllAreas};
        found = NavMesh::SamplePosition(here, hit, 500, filter);
    }
    if (!found) {
        engine::Debug::Log("SamplePosition error 2");
        // Climbs from the start point in steps of 0.01, up to 99.99 above it, looking only 4 units
        // around each time. Step 250, for example, probes 2.5 above the start.
        for (int32_t step = 0; step < 10000 && !found; ++step) {
            Vector3 probe = here;
            probe.y += 0.01f * static_cast<float>(step);
            found = NavMesh::SamplePosition(probe, hit, 4, NavMesh::AllAreas);
            if (found) failed = step;
        }
    }
    if (found) {
        engine::Debug::Log(failed >= 0 ? "SamplePosition succ " + std::to_string(failed)
                                       : std::string("SamplePosition succ"));
        // Has to come before an agent is added below, because a new one binds to the place where
        // the object stands.
        transform().set_position(hit.position);
    }
    if (!navAgent) navAgent = gameObject().GetComponent<navmesh::NavMeshAgent>();
    // A fresh agent binds where it stands when it is enabled; one found here is moved over.
    const bool fresh = !navAgent;
    if (fresh) navAgent = gameObject().AddComponent<navmesh::NavMeshAgent>();
    Configure(*navAgent);
    // Without a mesh point, the agent is warped slightly above the start as a last attempt. The
    // outcome is only logged, and the start goes on either way.
    if (!found) {
        const bool warped = navAgent->Warp(here + Vector3(0, 0.08f, 0));
        engine::Debug::Log(std::string("newWarpResult=") + (warped ? "True" : "False"));
    } else if (!fresh) {
        navAgent->Warp(hit.position);
    }
    StartRoutine(MeshCheck());
}

// StartF runs even if the mesh was not reached in time. Such a unit gets no destination from its
// loop, but it can still attack what is in range.
engine::Routine GuideRole::MeshCheck() {
    co_await WaitForMesh(navAgent);
    StartF();
}

void GuideRole::StartF() {
    soldiers.clear();
    VaryPace(attackRange, moveSpeed, navAgent.Get());
    CreatSoldier();
    StartRoutine(DecisionLoop());
}

// Copies the template around the unit, half a unit to one unit away and under the same parent.
// Without a template, or with a count of zero, the role fights alone.
void GuideRole::CreatSoldier() {
    if (!soldier) return;
    for (int32_t i = 0; i < startSoldiersNum; ++i) {
        const Vector3 at = transform().position() + RandPosition(0.5f, 1, 360);
        auto copy = engine::Instantiate(Ref<engine::Object>(soldier), at, transform().rotation(),
                                        transform().parent().Get())
                        .As<GameObject>();
        if (!copy) continue;
        // The tag must be set before Go, which reads it to decide whom the soldier attacks.
        copy->set_tag(gameObject().tag());
        copy->SetActive(true);
        if (auto figure = copy->GetComponent<GuideSoldier>()) figure->Go();
        soldiers.push_back(copy);
    }
}

engine::Routine GuideRole::DecisionLoop() {
    while (guideHouse && guideHouse->hp > 0) {
        // The target is chosen afresh on each pass, so the unit switches as soon as another enemy
        // is nearer or the old one loses its tag. Update aims the turret at the same field.
        target = FindNearestTarget(transform(), targetTag, 1000, false);
        if (target) {
            if (navAgent && navAgent->isOnNavMesh())
                navAgent->SetDestination(target->transform().position());
            // One attack runs at a time, as action stays set until Attack clears it. The agent
            // stops at attackRange but fire opens at one and a half times that: with a range of
            // 10, below 15, while still driving up.
            if (!action && CheckDistance(target) < 1.5f * attackRange)
                action = StartRoutine(Attack(target));
        }
        co_await engine::WaitForSeconds(0.01f);
    }
    // The bound house is down (or gone): the tank blows up.
    if (navAgent) navAgent->set_enabled(false);
    // The effect is placed under the unit's parent, not under the unit, so that it outlives the
    // destruction that follows.
    if (dieParticle)
        engine::Instantiate(Ref<engine::Object>(dieParticle), transform().position(),
                            transform().rotation(), transform().parent().Get());
    engine::Destroy(Ref<engine::Object>(Ref<GameObject>(&gameObject())));
}

void GuideRole::Update() {
    if (!target || !turret) return;
    auto& t = turret->transform();
    offset = rm::Normalized(target->transform().position() - t.position());
    angle = rm::Angle(rm::Forward(t.rotation()), offset);
    if (angle > 0.1f) TurnToward(t, offset, 2 * engine::Time::deltaTime());
}

// Deals its damage at once and then waits out the reload. The aim is passed by value, so a new
// choice of target by the loop does not change an attack already begun.
engine::Routine GuideRole::Attack(Ref<GameObject> aim) {
    if (aim) {
        // Snaps the turret round, since the gradual turn in Update may not have finished when the
        // shot goes off.
        if (turret) Face(turret->transform(), aim->transform().position());
        if (animator) animator->SetTrigger("attack");
        if (shootParticle && firePoint)
            engine::Instantiate(Ref<engine::Object>(shootParticle),
                                firePoint->transform().position(),
                                firePoint->transform().rotation(), &firePoint->transform());
        if (hitParticle)
            engine::Instantiate(Ref<engine::Object>(hitParticle),
                                aim->transform().position() + RandPosition(0, 1, 360),
                                aim->transform().rotation(), transform().parent().Get());
        // Only a target that carries a GuideHouse loses hp; against others the attack is just for
        // show.
        if (auto h = aim->GetComponent<GuideHouse>()) h->Hit(10);
        co_await engine::WaitForSeconds(Random::Range(2.5f, 3.5f));
    }
    // Lets the decision loop start the next attack. It stands outside the test above, so an empty
    // aim does not leave the unit busy for good.
    action.reset();
}

// The agent is not visited here; PlaceOnMesh finds or adds it.
void GuideRole::VisitFields(engine::FieldVisitor& v) {
    NewguyScript::VisitFields(v);
    v.Field("guideHouse", guideHouse);
    v.Field("animator", animator);
    v.Field("shootParticle", shootParticle);
    v.Field("hitParticle", hitParticle);
    v.Field("dieParticle", dieParticle);
    v.Field("firePoint", firePoint);
    v.Field("turret", turret);
    v.Field("attackRange", attackRange);
    v.Field("moveSpeed", moveSpeed);
    v.Field("rotationSpeed_tank", rotationSpeed_tank);
    v.Field("rotationSpeed_turret", rotationSpeed_turret);
    v.Field("startSoldiersNum", startSoldiersNum);
    v.Field("soldier", soldier);
}

// ---- GuideSoldier

void GuideSoldier::_OnStart() {
    NewguyScript::_OnStart();
    if (!navAgent) navAgent = gameObject().GetComponent<navmesh::NavMeshAgent>();
    VaryPace(attackRange, moveSpeed, navAgent.Get());
}

void GuideSoldier::Go() {
    targetTag = gameObject().CompareTag("Attacker") ? "Defender" : "Attacker";
    // Looked up here as well as in _OnStart, so neither depends on the other having run first.
    if (!navAgent) navAgent = gameObject().GetComponent<navmesh::NavMeshAgent>();
    if (navAgent) {
        // Switched off now and on again a little later, so the agent binds to the mesh where the
        // copy has been placed. Run's wait for the mesh bridges the gap.
        navAgent->set_enabled(false);
        // The delayed call holds its own reference and tests it, as the agent may be gone by then.
        Ref<navmesh::NavMeshAgent> agent = navAgent;
        StartRoutineWaitEndOfFrame(
            [agent] {
                if (agent) agent->set_enabled(true);
            },
            2);
    }
    StartRoutine(Run());
}

engine::Routine GuideSoldier::Run() {
    co_await WaitForMesh(navAgent);
    while (guideHouse && guideHouse->hp > 0) {
        // Passes the agent's real speed to the animator, so the walk follows the actual movement
        // and not the wish to move.
        if (animator && navAgent) animator->SetFloat("moveSpeed", navAgent->velocity().magnitude());
        auto enemy = FindNearestTarget(transform(), targetTag, 1000, false);
        if (enemy) {
            if (navAgent && navAgent->isOnNavMesh())
                navAgent->SetDestination(enemy->transform().position());
            if (!action && CheckDistance(enemy) < attackRange) action = StartRoutine(Attack(enemy));
        }
        co_await engine::WaitForSeconds(0.1f);
    }
    Fall();
}

// The body stays in the scene. Without its tag, FindNearestTarget no longer offers it to the
// enemy, and with the agent off it stops moving.
void GuideSoldier::Fall() {
    if (navAgent) navAgent->set_enabled(false);
    if (animator) animator->SetTrigger("die");
    gameObject().set_tag("Untagged");
    if (shootParticle) shootParticle->SetActive(false);
    if (shootParticle1) shootParticle1->SetActive(false);
    // A random turn about the vertical axis keeps fallen soldiers from all lying the same way.
    const float yaw = static_cast<float>(Random::Range(0, 180));
    transform().set_rotation(transform().rotation() *
                             engine::Quaternion::AngleAxis(yaw, {0, 1, 0}));
    PlaySound(1101, 1105, 60);
}

engine::Routine GuideSoldier::Attack(Ref<GameObject> aim) {
    if (!aim) {
        // The early exit has to clear the handle too, or Run would take the soldier as busy and
        // never attack again.
        action.reset();
        co_return;
    }
    Face(transform(), aim->transform().position());
    // Fetched before the waits, so the later hit does not need the aim itself; the reference is
    // tested again when the damage is dealt.
    Ref<GuideHouse> house = aim->GetComponent<GuideHouse>();
    // Only a draw of 0 takes the other branch, so this one is by far the more common. Together
    // with the pause at the end it lasts between 2.2 and 3.8 seconds and takes 3 hp.
    if (Random::Range(0, 100) > 0) {
        if (animator) animator->SetTrigger("attack1");
        co_await engine::WaitForSeconds(0.1f);
        if (shootParticle1) shootParticle1->SetActive(true);
        co_await engine::WaitForSeconds(Random::Range(0.2f, 0.4f));
        if (house) house->Hit(3);
        co_await engine::WaitForSeconds(Random::Range(0.4f, 0.8f));
        if (shootParticle1) shootParticle1->SetActive(false);
        if (animator) animator->SetTrigger("stand");
    } else {
        if (animator) animator->SetTrigger("attack");
        if (shootParticle) {
            shootParticle->SetActive(true);
            shootParticle->SetActive(false);
        }
        if (house) house->Hit(1);
    }
    co_await engine::WaitForSeconds(Random::Range(1.5f, 2.5f));
    action.reset();
}

void GuideSoldier::PlaySound(int32_t rangeMin, int32_t rangeMax, int32_t probability) {
    effects::PlayRandomSoundAt(rangeMin, rangeMax, probability, transform());
}

void GuideSoldier::VisitFields(engine::FieldVisitor& v) {
    NewguyScript::VisitFields(v);
    v.Field("guideHouse", guideHouse);
    v.Field("navAgent", navAgent);
    v.Field("animator", animator);
    v.Field("shootParticle", shootParticle);
    v.Field("shootParticle1", shootParticle1);
    v.Field("dieParticle", dieParticle);
    v.Field("firePoint", firePoint);
    v.Field("attackRange", attackRange);
    v.Field("moveSpeed", moveSpeed);
    v.Field("rotationSpeed_tank", rotationSpeed_tank);
}

// ---- GuideHouse

void QXTextMesh::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("text", text);
}

void GuideHouse::_OnAwake() {
    NewguyScript::_OnAwake();
    // The units' loops end as soon as their house has no hp, so it must be full before any of them
    // starts.
    hp = maxHp;
}

// The hit that takes hp below zero only subtracts; the next one brings the building down. With 25
// hp and hits of 10, hp goes 15, 5, -5, and the fourth hit topples it. Units bound to the house
// already stop at -5.
void GuideHouse::Hit(int32_t demage) {
    if (hp < 0) {
        // It falls once: a later hit from an attack already under way must not hand the tag
        // again to buildings that have fallen since.
        if (fallen_) return;
        fallen_ = true;
        // The listed buildings become targets for the attackers from here on, while this one gives
        // up its own tag, so the attack moves on.
        for (auto& next : setTargetTag)
            if (next) next->set_tag("Defender");
        gameObject().set_tag("Untagged");
        SetActiveSceneObject(true);
        if (dieParticle) {
            dieParticle->SetActive(true);
            // Moved out to the parent, keeping its place in the world, before the house is
            // destroyed, so the effect does not vanish with it.
            dieParticle->transform().SetParent(transform().parent(), true);
        }
        if (house) engine::Destroy(Ref<engine::Object>(house));
        return;
    }
    hp -= demage;
    if (!hitNumber) return;
    auto number = engine::Instantiate(Ref<engine::Object>(hitNumber), transform().position(),
                                      transform().rotation(), &transform())
                      .As<GameObject>();
    if (!number) return;
    // The number shown is the damage times a random factor and does not match the hp lost: damage
    // 3 with a draw of 40 shows -120, while hp falls by 3. The wider type keeps the product from
    // overflowing.
    if (auto text = number->GetComponentInChildren<QXTextMesh>(true))
        text->text = "-" + std::to_string(static_cast<int64_t>(demage) * Random::Range(1, 100));
}

void GuideHouse::SetActiveSceneObject(bool isActive) {
    for (auto& go : setTargetActive)
        if (go) go->SetActive(isActive);
}

// The current hp is not visited, since _OnAwake fills it from maxHp.
void GuideHouse::VisitFields(engine::FieldVisitor& v) {
    NewguyScript::VisitFields(v);
    v.Field("maxHp", maxHp);
    v.Field("dieParticle", dieParticle);
    v.Field("setTargetActive", setTargetActive);
    v.Field("setTargetTag", setTargetTag);
    v.Field("house", house);
    v.Field("hitNumber", hitNumber);
}

}  // namespace qx::battle::presentation::skirmish
