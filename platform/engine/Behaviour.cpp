#include "engine/Behaviour.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Behaviour::Behaviour() = default;

Behaviour::~Behaviour() {
    for (auto& st : routines_) {
        st->finished = true;
        st->owner = nullptr;
        if (st->top) std::exchange(st->top, {}).destroy();
    }
}

void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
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
    if (st && st->owner == this) World::Stop(st);
}

void Behaviour::StopAllRoutines() { World::StopAll(*this); }

void Behaviour::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("enabled", enabled_);
}

}  // namespace engine
