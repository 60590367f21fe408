/*
 * Gives behaviours their enabling, routine and delayed-call methods, mostly as thin calls into
 * World, which does the scheduling. What stays here is the per-object state: the enabled flag, the
 * idle-step bits, the routine list and the table of calls registered by name. The destructor
 * detaches all of that from World.
 */
#include "engine/Behaviour.h"

#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Behaviour::Behaviour() { asBehaviour_ = this; }

void Behaviour::FixedUpdate() { idleSteps_ |= 1u << World::kFixedList; }
void Behaviour::Update() { idleSteps_ |= 1u << World::kUpdateList; }
void Behaviour::LateUpdate() { idleSteps_ |= 1u << World::kLateList; }

Behaviour::~Behaviour() {
    World::CancelInvokes(*this, nullptr);
    for (auto& st : routines_) {
        // Routine states are shared and may outlive this object, so they are marked finished and
        // ownerless before the coroutine frame goes.
        st->finished = true;
        st->owner = nullptr;
        // Clears `top` before destroying the frame, so code run by the frame's destructors cannot
        // reach the handle again.
        if (st->top) std::exchange(st->top, {}).destroy();
    }
}

void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // On a dead behaviour only the flag changes.
    if (IsAlive()) World::SyncBehaviour(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return IsAlive() && enabled_ && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return World::Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    auto st = handle.state_.lock();
    // Ignores a handle whose state is gone or whose routine belongs to another behaviour.
    if (st && st->owner == this) World::Stop(st);
}

void Behaviour::StopAllRoutines() { World::StopAll(*this); }

void Behaviour::RegisterInvokable(std::string name, std::function<void()> call) {
    invokables_.insert_or_assign(std::move(name), std::move(call));
}

void Behaviour::Invoke(std::string_view name, float delaySeconds) {
    // A rate of 0 marks a single call, which is why InvokeRepeating must refuse it.
    World::ScheduleInvoke(*this, name, delaySeconds, 0);
}

void Behaviour::InvokeRepeating(std::string_view name, float delaySeconds, float rateSeconds) {
    // Written as a negation so that NaN is refused too.
    if (!(rateSeconds > 0)) {
        Debug::LogError("InvokeRepeating '" + std::string(name) + "': the rate must be above 0.",
                        this);
        return;
    }
    World::ScheduleInvoke(*this, name, delaySeconds, rateSeconds);
}

// A null name means every pending call of this behaviour.
void Behaviour::CancelInvoke() { World::CancelInvokes(*this, nullptr); }

void Behaviour::CancelInvoke(std::string_view name) { World::CancelInvokes(*this, &name); }

bool Behaviour::IsInvoking() const { return World::HasInvokes(*this, nullptr); }

bool Behaviour::IsInvoking(std::string_view name) const { return World::HasInvokes(*this, &name); }

void Behaviour::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("enabled", enabled_);
}

}  // namespace engine
