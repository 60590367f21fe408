#pragma once
// The battle's game speed: the engine's global time scale as a speed factor (normal or fast
// battle) times a scale (set by the battle roles), or 0 while frozen (pause, tutorial steps,
// dialogs, skill animations).

#include <cstdint>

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

// Serves the app's battle toolkit seam (game-speed freeze, tween groups by id) from the toolkit.
void RegisterBattleToolkitService();

}  // namespace qx
