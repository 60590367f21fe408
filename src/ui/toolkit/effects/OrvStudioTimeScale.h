#pragma once
// The battle's game speed: the engine's global time scale as a speed factor (normal or fast
// battle) times a scale (set by the battle roles), or 0 while frozen (pause, tutorial steps,
// dialogs, skill animations).

#include <cstdint>
#include <functional>

namespace qx {

class OrvStudioTimeScale {
  public:
    static void set_Factor(float v);
    static void set_Scale(float v);
    // The battle roles hand their scale in thousandths; below 1 runs at a hundredth.
    static void SetScaleThousandths(int32_t value);
    // The scale that many thousandths stand for (the one rule the action data read too).
    static float ScaleOfThousandths(int32_t value);
    static bool Frozen();
    static void set_Frozen(bool frozen);
    // Normal speed, not frozen.
    static void Reset();

    static float Factor();
    static float Scale();

  private:
    static float RealScale();
    static void set_RealScale(float v);
};

// The battle field's two ways out, served by the battle presentation (which the toolkit does not
// see): leave the field the playback holds, and release a fight held by a tutorial step. Unset,
// or without a field, they do nothing. Set once at registration; kept across static resets.
struct BattleFieldExits {
    std::function<void()> exit;
    std::function<void()> exitGuide;
};
void SetBattleFieldExits(BattleFieldExits exits);

// Serves the app's battle toolkit seam (the field's ways out, game-speed freeze, tween groups by
// id) from the toolkit.
void RegisterBattleToolkitService();

}  // namespace qx
