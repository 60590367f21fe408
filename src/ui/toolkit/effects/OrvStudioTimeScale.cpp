/*
 * Keeps the battle's speed factor, scale and frozen flag in one shared state and writes their
 * product to the engine's time scale. The setters store their value first and then pass the
 * product to set_RealScale, which holds it back while frozen; unfreezing recomputes it from the
 * stored values. BattleToolkit exposes the freeze, the field's exits and the tween groups to the
 * app as a service.
 */
#include "ui/toolkit/effects/OrvStudioTimeScale.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/AppGuide.h"
#include "base/StaticReset.h"
#include "engine/Time.h"
#include "framework/QXServices.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx {

namespace {

struct Speed {
    float factor = 1;
    float scale = 1;
    bool frozen = false;
};

Speed& State() {
    static Speed speed;
    // Registered once, on first use of the state; before that there is nothing to put back.
    static StaticResetRegistration reset([] { speed = Speed(); });
    return speed;
}

// A code table like the component registry: set when the battle registers, never reset.
BattleFieldExits& Exits() {
    static BattleFieldExits exits;
    return exits;
}

class BattleToolkit final : public IAppBattleToolkit {
  public:
    void BattleFieldExit() override {
        // Works on a copy, so the callback may replace the table while it runs. Calling an empty
        // std::function would throw, hence the test.
        if (const auto exit = Exits().exit) exit();
    }
    void BattleFieldExitGuide() override {
        if (const auto exitGuide = Exits().exitGuide) exitGuide();
    }
    bool TweenGroupExists(int32_t id) override { return nTweenGroup::Exist(id); }
    void StartTweenAnimation(int32_t id, std::function<void()> onEnd) override {
        nTweenGroup::StartAnimation(id, true, true, std::move(onEnd));
    }
    void SetFrozen(bool frozen) override { OrvStudioTimeScale::set_Frozen(frozen); }
};

}  // namespace

float OrvStudioTimeScale::Factor() { return State().factor; }
float OrvStudioTimeScale::Scale() { return State().scale; }
bool OrvStudioTimeScale::Frozen() { return State().frozen; }

// With a scale of 0.5, a factor of 2 runs the engine at 1. A factor set while frozen is kept and
// takes effect on unfreezing.
void OrvStudioTimeScale::set_Factor(float v) {
    auto& s = State();
    if (v == s.factor) return;
    s.factor = v;
    set_RealScale(s.scale * v);
}

void OrvStudioTimeScale::set_Scale(float v) {
    auto& s = State();
    if (v == s.scale) return;
    s.scale = v;
    set_RealScale(s.factor * v);
}

float OrvStudioTimeScale::ScaleOfThousandths(int32_t value) {
    // 1500 gives 1.5, while 0 and negative values give 0.01, so the game crawls rather than stops.
    return value < 1 ? 0.01f : static_cast<float>(value) / 1000.0f;
}

void OrvStudioTimeScale::SetScaleThousandths(int32_t value) {
    set_Scale(ScaleOfThousandths(value));
}

// A flag and not a count: one call with false ends the freeze, however many calls asked for it.
void OrvStudioTimeScale::set_Frozen(bool frozen) {
    auto& s = State();
    if (frozen == s.frozen) return;
    s.frozen = frozen;
    // The engine refuses negative scales; a negative factor or scale stops the game instead.
    engine::Time::set_timeScale(frozen ? 0.0f : std::max(s.scale * s.factor, 0.0f));
}

void OrvStudioTimeScale::Reset() {
    // Clears the frozen flag too, and the engine is then written directly, so this also ends a
    // freeze.
    State() = Speed();
    engine::Time::set_timeScale(1);
}

float OrvStudioTimeScale::RealScale() { return engine::Time::timeScale(); }

void OrvStudioTimeScale::set_RealScale(float v) {
    if (State().frozen) return;
    v = std::max(v, 0.0f);
    // Compared with the engine's own scale, so an equal value is not written again.
    if (RealScale() != v) engine::Time::set_timeScale(v);
}

void SetBattleFieldExits(BattleFieldExits exits) { Exits() = std::move(exits); }

void RegisterBattleToolkitService() {
    QXServices::Instance().Regist<IAppBattleToolkit>(std::make_shared<BattleToolkit>());
}

}  // namespace qx
