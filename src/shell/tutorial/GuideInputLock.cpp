/*
 * Holds the player's input locked for a set time and lets it go by timer, by Clear or on
 * destruction. Each change goes through Apply, which records it and calls the installed switch, or
 * the toolkit's lock if none is installed. The switch is shared by all instances, while timer and
 * token belong to one.
 */
#include "shell/tutorial/GuideInputLock.h"

#include "base/StaticReset.h"
#include "framework/QXTickHelper.h"
#include "widgets/Events.h"

namespace qx::shell::tutorial {

namespace {

struct SwitchHolder {
    GuideInputLock::Switch sw;
    SwitchHolder() {
        // An installed switch is dropped on a static reset too, which brings back the default.
        RegisterStaticReset([this] { sw = nullptr; });
    }
};

GuideInputLock::Switch& CurrentSwitch() {
    static SwitchHolder holder;
    return holder.sw;
}

void DefaultSwitch(bool locked) {
    widgets::UICamera::SetInputLocked(widgets::InputLock::Guide, locked);
}

}  // namespace

GuideInputLock::GuideInputLock() = default;

GuideInputLock::~GuideInputLock() {
    if (timer_) timer_->Dispose();
    if (locked_) Apply(false);
}

void GuideInputLock::SetSwitch(Switch sw) { CurrentSwitch() = std::move(sw); }
void GuideInputLock::ResetSwitch() { CurrentSwitch() = nullptr; }

void GuideInputLock::Apply(bool locked) {
    locked_ = locked;
    if (auto& sw = CurrentSwitch())
        sw(locked);
    else
        DefaultSwitch(locked);
}

void GuideInputLock::LockFor(double seconds) {
    if (timer_) timer_->Dispose();
    const uint64_t token = ++token_;
    Apply(true);
    std::weak_ptr<Alive> alive = alive_;
    timer_ = QXTickHelper::Waitfor(QXTickHelper::Action([this, alive, token] {
                                       // Only the lock this timer was made for may release it.
                                       if (alive.expired() || token != token_) return;
                                       timer_.reset();
                                       Apply(false);
                                   }),
                                   seconds, nullptr, true);
}

void GuideInputLock::Clear() {
    if (timer_) {
        timer_->Dispose();
        timer_.reset();
    }
    // A callback of the cancelled timer that still arrives finds a different token and does
    // nothing.
    ++token_;
    if (locked_) Apply(false);
}

}  // namespace qx::shell::tutorial
