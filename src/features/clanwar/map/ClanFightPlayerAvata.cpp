/*
 * Moves a figure between two map transforms, frame by frame. MoveTo counts the march and plays the
 * appear animation if the template has one; march then puts the body at the start, fixes a speed
 * and repeats a step until the goal is reached or gone. The counter marching_ goes up in MoveTo
 * and down again when march gives up or its last step runs, so a new way out of march has to keep
 * that balance.
 */
#include "features/clanwar/map/ClanFightPlayerAvata.h"

#include <cmath>
#include <memory>

#include "engine/ComponentTypes.h"
#include "engine/Time.h"
#include "framework/QXTickHelper.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using Ext = QXRefDataExtension;

float Distance(Vector3 a, Vector3 b) { return (b - a).magnitude(); }
}  // namespace

// Returns the goal itself once it is within one step, so the last move can't overshoot: from 0 to
// 10 by 4 gives 4, 8, 10. The test against zero keeps the division away from a zero distance.
Vector3 ClanFightPlayerAvata::Step(Vector3 at, Vector3 goal, float step) {
    const float left = Distance(at, goal);
    if (left <= step || left <= 0.f) return goal;
    return at + (goal - at) * (step / left);
}

void ClanFightPlayerAvata::motion(QXFMotionState state) {
    for (auto* role : roles)
        if (role) role->PlayMotion(state, nullptr, false, 1.f, false);
}

void ClanFightPlayerAvata::MoveTo(Ref<Transform> from, Ref<Transform> to, Done onFinish) {
    auto t = RefData();
    if (!t) return;
    Ref<ClanFightPlayerAvata> self(this);
    // Counted before the appear animation, so a figure still appearing is already under way.
    ++marching_;
    const auto go = [self, from, to, onFinish] {
        if (self) self->march(from, to, onFinish);
    };
    if (t->Exist(kAppear))
        Ext::StartAnimation(*t, kAppear, true, true, Ext::OnFinish(go));
    else
        go();
}

void ClanFightPlayerAvata::march(Ref<Transform> from, Ref<Transform> to, Done onFinish) {
    auto t = RefData();
    auto body = t ? t->GetEngineElementTransform(kBody) : Ref<Transform>();
    if (!body || !from || !to) {
        --marching_;
        return;
    }
    const float duration =
        t->IsThat<float>(kDuration) ? static_cast<float>(t->GetElement<float>(kDuration)) : 0.f;
    const float arrival =
        t->IsThat<float>(kArrival) ? static_cast<float>(t->GetElement<float>(kArrival)) : 0.f;
    // The template's distances are in the map's own units: the march runs in the body's parent
    // space, not in world units (the screen's scale would shrink or stretch them).
    auto parent = body->parent();
    const auto local = [parent](const Ref<Transform>& at) {
        return parent ? parent->InverseTransformPoint(at->position()) : at->position();
    };
    // Placed before the distance is measured, which reads the body's position back.
    body->set_localPosition(local(from));
    // A march without a duration lands at once rather than at an infinite speed.
    const float distance = Distance(body->localPosition(), local(to));
    // A distance of 300 and a duration of 2 give 150 units a second, or 3 units in a frame of 0.02
    // s.
    const float speed = duration > 0.f ? distance / duration : INFINITY;
    if (auto facing = t->GetEngineElementTransform(kFacing)) {
        facing->LookAt(to->position());
        // Only the turn about the vertical axis is kept, so the figure doesn't tilt; -90 becomes
        // 270.
        float yaw = std::fmod(facing->localEulerAngles().y, 360.f);
        if (yaw < 0.f) yaw += 360.f;
        facing->set_localEulerAngles({0.f, yaw, 0.f});
    }
    motion(QXFMotionState::Run);
    auto done = std::make_shared<bool>(false);
    auto tick = std::make_shared<rx::DisposablePtr>();
    Ref<ClanFightPlayerAvata> self(this);
    const auto step = [self, body, to, speed, arrival, onFinish, done, tick, local] {
        if (*done) return;
        bool arrived = false;
        if (body && to) {
            const float frame = engine::Time::deltaTime();
            // Worked out anew each frame, so a goal that moves is still met.
            const Vector3 goal = local(to);
            // Infinity is passed on unmultiplied, because a frame time of 0 would make it NaN.
            body->set_localPosition(
                Step(body->localPosition(), goal, std::isinf(speed) ? INFINITY : speed * frame));
            arrived = Distance(body->localPosition(), goal) <= arrival;
            if (!arrived) return;
            // Within the arrival distance the figure stands on its goal, not short of it.
            body->set_localPosition(goal);
        }
        *done = true;
        // The handle is still empty if a step runs before Repeat has returned; the done flag then
        // stops later ticks.
        if (*tick) (*tick)->Dispose();
        if (!self) return;
        --self->marching_;
        self->motion(QXFMotionState::Idle);
        if (arrived && onFinish) onFinish();
    };
    *tick = QXTickHelper::Repeat(QXTickHelper::Action(step), 1, this, rx::FramePoint::UpdatePass);
}

// Calls onFinish in either case: after the hide animation, or at once when there is none.
void ClanFightPlayerAvata::HideAvata(Done onFinish) {
    auto t = RefData();
    if (t && t->Exist(kHide)) {
        Ext::StartAnimation(*t, kHide, true, true, Ext::OnFinish([onFinish] {
            if (onFinish) onFinish();
        }));
        return;
    }
    if (onFinish) onFinish();
}

void RegisterAvata() {
    engine::ComponentTypes::RegisterOnce<ClanFightPlayerAvata>("ClanFightPlayerAvata");
}

}  // namespace qx::features::clanwar
