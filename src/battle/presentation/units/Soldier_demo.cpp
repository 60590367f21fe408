/*
 * Runs one figure as a chain of coroutines around shared state: the handle in action says whether
 * it is busy, and myPosition says which side it is heading for. SetMyTank has to come before
 * Ready, because Ready reads the tank's tag and picks a place from the box sizes. WaitForRush then
 * polls until the tank has moved off, and UpdateAction loops from there, starting Follow, Attack
 * or GoCover while action is empty. The event methods stop the running routines first and only
 * then start what replaces them.
 */
#include "battle/presentation/units/Soldier_demo.h"

#include <cmath>

#include "battle/engine/role/RoleMath.h"
#include "battle/presentation/effects/QXFEffectLoads.h"
#include "battle/presentation/units/TankAni.h"
#include "engine/Fields.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "framework/QXTickHelper.h"
#include "navmesh/NavMeshObstacle.h"

namespace qx::battle::presentation::units {

using engine::Random;
using engine::Ref;
using engine::Vector3;

namespace {
bool Below(int32_t percent) { return Random::Range(0, 100) < percent; }
}  // namespace

void Soldier_demo::SetMyTank(Ref<engine::GameObject> tank) {
    myTank_ = std::move(tank);
    if (!myTank_) return;
    // A role without an obstacle has a box of no size: its figures stand close around it.
    tankSize_x = tankSize_z = boxCenterZ = 0;
    if (auto box = myTank_->GetComponent<navmesh::NavMeshObstacle>()) {
        tankSize_x = box->size.x;
        tankSize_z = box->size.z;
        boxCenterZ = box->center.z;
    }
}

Ref<engine::Animator> Soldier_demo::animator() {
    // The search below starts at the figure's own object.
    if (!animator_) animator_ = gameObject().GetComponentInChildren<engine::Animator>(true);
    return animator_;
}

Ref<navmesh::NavMeshAgent> Soldier_demo::navAgent() {
    if (!navAgent_) navAgent_ = gameObject().GetComponent<navmesh::NavMeshAgent>();
    return navAgent_;
}

Vector3 Soldier_demo::ToWorld(Vector3 local) const {
    return myTank_ ? myTank_->transform().TransformPoint(local) : local;
}

// Zero without a tank reads as standing right beside it, so WaitForRush keeps waiting and
// UpdateAction does not start Follow.
float Soldier_demo::DistanceToTank() const {
    if (!myTank_) return 0;
    return (transform().position() - myTank_->transform().position()).magnitude();
}

void Soldier_demo::Trigger(const char* name) {
    if (auto a = animator()) a->SetTrigger(name);
}

// A trigger stays set until a transition uses it up, so an older pose left pending could still
// fire after the new one.
void Soldier_demo::ResetTriggers() {
    if (auto a = animator()) {
        a->ResetTrigger("crouch");
        a->ResetTrigger("prone");
        a->ResetTrigger("stand");
    }
}

void Soldier_demo::Move(Vector3 position) {
    if (auto agent = navAgent()) {
        // Attack leaves the agent stopped, and a new destination alone would not get it walking
        // again.
        agent->set_isStopped(false);
        agent->SetDestination(position);
    }
}

void Soldier_demo::PlaySound(int32_t rangeMin, int32_t rangeMax, int32_t probability) {
    effects::PlayRandomSoundAt(rangeMin, rangeMax, probability, transform());
}

// ---- places around the role

Vector3 Soldier_demo::TankSidePositionInBox() {
    const float hx = tankSize_x * 0.5f, hz = tankSize_z * 0.5f;
    // For a box 4 wide and 6 long with its centre at z 0.5, x falls 2 to 4 to either side and z
    // between -2.5 and 3.5.
    const float x = Below(51) ? Random::Range(hx, hx + 2) : Random::Range(-hx, -hx - 2);
    const float z = Random::Range(-hz, hz);
    return {x, 0, z + boxCenterZ};
}

// A 4 by 6 box with centre z 0.5 gives z from 4.5 to 7.5 in front and from -6.5 to -3.5 behind,
// and x from 3 to 6 on either side. The result does not travel with the tank.
Vector3 Soldier_demo::RandPositionInBox(MyPostion myPostion) {
    const float hx = tankSize_x * 0.5f, hz = tankSize_z * 0.5f;
    float x = 0, z = 0;
    switch (myPostion) {
        case MyPostion::front:
            x = Random::Range(-hx, hx);
            z = Random::Range(hz + 1, hz + 4);
            break;
        case MyPostion::side:
            x = Below(51) ? Random::Range(hx + 1, hx + 4) : Random::Range(-hx - 1, -hx - 4);
            z = Random::Range(-hz, hz);
            break;
        case MyPostion::back:
            x = Random::Range(-hx, hx);
            z = Random::Range(-hz - 1, -hz - 4);
            break;
    }
    return ToWorld({x, 0, z + boxCenterZ});
}

// Picks an angle and a distance of one to two box lengths, so a length of 6 gives a point 6 to 12
// away from the role's origin. With a length of 0 it is the origin itself.
Vector3 Soldier_demo::RandPosition() {
    const float r = Random::Range(tankSize_z, 2 * tankSize_z);
    const float a = static_cast<float>(Random::Range(0, 360)) * engine::kDeg2Rad;
    return {r * std::cos(a), 0, r * std::sin(a)};
}

// ---- start

void Soldier_demo::Ready() {
    if (auto agent = navAgent()) {
        agent->set_enabled(false);
        Ref<navmesh::NavMeshAgent> a = agent;
        StartRoutineWaitEndOfFrame(
            [a] {
                if (a) a->set_enabled(true);
            },
            1);
    }
    const bool attacker = myTank_ && myTank_->CompareTag("Attacker");
    IsAttackerSide = attacker;
    if (skin) skin->set_sharedMaterials({attacker ? materialAttacker : materialDefender});
    // A teamId other than 0 overrides the side read from the tag: 1 is the attacker, anything else
    // is not. The material follows the tag alone.
    if (teamId != 0) IsAttackerSide = teamId == 1;
    // startPosition is local to the tank, so Follow can turn it into a fresh world point as the
    // tank drives; bornPostion is a world point, and GoOut walks back to it.
    startPosition = TankSidePositionInBox();
    bornPostion = transform().position();
    StartRoutine(WaitForRush());
}

engine::Routine Soldier_demo::WaitForRush() {
    if (_countBreak < 1) co_return;
    co_await engine::WaitForSeconds(1);
    auto agent = navAgent();
    if (!agent || !agent->isOnNavMesh()) {
        co_await engine::WaitForSeconds(1);
        --_countBreak;
        co_return;
    }
    action = StartRoutine(Follow());
    StartUpdateSpeed();
    co_await engine::WaitForSeconds(1);
    // The tank counts as gone once it is more than one box length away: with a length of 6, a
    // distance of 6 still waits and 6.1 starts the action loop.
    if (DistanceToTank() > tankSize_z) {
        action = StartRoutine(Follow());
        StartRoutine(UpdateAction());
    } else {
        StartRoutine(WaitForRush());
    }
}

engine::Routine Soldier_demo::Follow() {
    myPosition = MyPostion::back;
    ResetTriggers();
    Trigger("stand");
    Move(ToWorld(startPosition));
    co_await engine::WaitForSeconds(1);
    const Vector3 place = ToWorld(startPosition);
    if ((transform().position() - place).magnitude() > 3.5f) {
        // Still on the way: the figure stays busy.
        action = StartRoutine(Follow());
    } else {
        action.reset();
    }
}

// RunAway and GoOut call this after the running routines were stopped, so the handle has to test
// false by then for the loop to start again.
void Soldier_demo::StartUpdateSpeed() {
    // One loop at a time: a second would only write the same values again.
    if (!speedLoop_) speedLoop_ = StartRoutine(UpdateSpeed());
}

engine::Routine Soldier_demo::UpdateSpeed() {
    for (;;) {
        auto agent = navAgent();
        if (agent) {
            // The pace depends on the place the figure is heading for, not on where it stands, and
            // a change of myPosition shows within about 0.1 seconds.
            switch (myPosition) {
                case MyPostion::front:
                    agent->speed = 2;
                    break;
                case MyPostion::side:
                    agent->speed = 5;
                    break;
                case MyPostion::back:
                    agent->speed = 10;
                    break;
            }
        }
        if (auto a = animator())
            a->SetFloat("moveSpeed",
                        !agent || agent->isStopped() ? 0.0f : agent->velocity().magnitude());
        co_await engine::WaitForSeconds(0.1f);
    }
}

engine::Routine Soldier_demo::UpdateAction() {
    while (!isDead) {
        // Nothing is chosen while a step runs. When the rolls all fail, action stays empty and the
        // next pass, about 0.01 seconds later, rolls again.
        if (!action) {
            if (DistanceToTank() > tankSize_z * 0.5f + 2) {
                action = StartRoutine(Follow());
            } else if (Below(51)) {
                action = StartRoutine(Attack());
            } else if (myPosition == MyPostion::back || myPosition == MyPostion::front) {
                if (!Below(51)) {
                    ResetTriggers();
                    Trigger("crouch");
                    action = StartRoutine(GoCover(MyPostion::side, 4, 5));
                }
            } else if (Random::Range(0, 100) >= 81) {
                ResetTriggers();
                Trigger("stand");
                action = StartRoutine(GoCover(MyPostion::back, 3, 4));
            } else if (!Below(51)) {
                ResetTriggers();
                Trigger("prone");
                action = StartRoutine(GoCover(MyPostion::front, 5, 6));
            }
        }
        co_await engine::WaitForSeconds(0.01f);
    }
}

engine::Routine Soldier_demo::GoCover(MyPostion to, float waitMin, float waitMax) {
    myPosition = to;
    Move(RandPositionInBox(to));
    // Arrival is not checked: Attack starts when the time is up and halts the figure wherever it
    // is.
    co_await engine::WaitForSeconds(Random::Range(waitMin, waitMax));
    action = StartRoutine(Attack());
}

engine::Routine Soldier_demo::Attack() {
    bool fire = false;
    if (!myTank_) {
        co_await engine::WaitForSeconds(Random::Range(1.0f, 2.0f));
    } else {
        if (auto agent = navAgent()) agent->set_isStopped(true);
        co_await engine::WaitForSeconds(0.3f);
        // Read after the wait: the role may have gone meanwhile.
        auto tank = myTank_ ? myTank_->GetComponent<TankAni>() : Ref<TankAni>();
        if (tank) {
            Vector3 dir = tank->TurretForward();
            dir.y = 0;
            transform().set_rotation(rolemath::LookRotation(dir, transform().rotation()));
            Trigger("attack");
            co_await engine::WaitForSeconds(0.3f);
            fire = true;
        } else {
            co_await engine::WaitForSeconds(Random::Range(1.0f, 2.0f));
        }
    }
    if (fire) {
        if (shootParticle) shootParticle->SetActive(true);
        PlaySound(1001, 1025, 50);
        co_await engine::WaitForSeconds(Random::Range(1.0f, 2.0f));
    }
    // Reached with or without a shot, so the effect goes off and the figure is free again even
    // without a tank.
    if (shootParticle) shootParticle->SetActive(false);
    action.reset();
}

engine::Routine Soldier_demo::RunAway() {
    if (isDead) co_return;
    StartUpdateSpeed();
    ResetTriggers();
    Trigger("stand");
    myPosition = MyPostion::back;
    Move(ToWorld(RandPosition()));
    co_await engine::WaitForSeconds(Random::Range(3.0f, 6.0f));
    action.reset();
    // BeHit stopped the previous loop together with everything else, so a new one has to begin
    // here. A figure hit before its tank rushed off thus skips the rest of WaitForRush.
    StartRoutine(UpdateAction());
}

// ---- events

void Soldier_demo::HideAfter(float seconds) {
    Ref<engine::GameObject> self(&gameObject());
    QXTickHelper::Waitfor(
        [self] {
            if (self) self->SetActive(false);
        },
        seconds, this);
}

void Soldier_demo::Die() {
    if (isDead) return;
    StopAllRoutines();
    isDead = true;
    if (auto agent = navAgent()) agent->set_isStopped(true);
    PlaySound(1101, 1105, 60);
    ResetTriggers();
    Trigger("die");
    HideAfter(4.0f);
}

void Soldier_demo::BeHit() {
    if (isDead) return;
    // Must come before the start below, or it would stop RunAway as well.
    StopAllRoutines();
    action = StartRoutine(RunAway());
}

void Soldier_demo::GoOut() {
    if (isDead) return;
    StopAllRoutines();
    // Here it means out of play, not fallen: later calls of Die, BeHit and Win return at once.
    isDead = true;
    ResetTriggers();
    Trigger("stand");
    myPosition = MyPostion::back;
    StartUpdateSpeed();
    Move(bornPostion);
    HideAfter(10.0f);
}

void Soldier_demo::Win() {
    if (isDead) return;
    StopAllRoutines();
    isDead = true;
    ResetTriggers();
    Trigger("stand");
    // The random delay makes figures that win together cheer at different moments.
    const float delay = Random::Range(0.0f, 3.0f);
    if (delay <= 0) {
        PlaySound(301, 310, 80);
        return;
    }
    Ref<Soldier_demo> self(this);
    QXTickHelper::Waitfor(
        [self] {
            if (self) self->PlaySound(301, 310, 80);
        },
        delay, this);
}

void Soldier_demo::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("firePoint", firePoint);
    v.Field("shootParticle", shootParticle);
    v.Field("materialAttacker", materialAttacker);
    v.Field("materialDefender", materialDefender);
    v.Field("skin", skin);
    v.Field("teamId", teamId);
}

}  // namespace qx::battle::presentation::units
