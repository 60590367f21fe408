#include "ui/toolkit/RegisterEffects.h"

#include "engine/ComponentTypes.h"
#include "ui/toolkit/debug/RuntimeProfiler.h"
#include "ui/toolkit/effects/BlurMovie.h"
#include "ui/toolkit/effects/EffectTweeners.h"
#include "ui/toolkit/effects/ParticleGlow.h"
#include "ui/toolkit/effects/ParticleShapers.h"
#include "ui/toolkit/widgets/UIHint.h"

namespace qx {

void RegisterEffectComponents() {
    RegisterEffectTweeners();
    RegisterParticleGlowComponents();
    RegisterBlurMovie();
    RegisterParticleShapers();
    RegisterDebugComponents();
    engine::ComponentTypes::Register<UIHintPosition>("UIHintPosition");
    engine::ComponentTypes::Register<UIHintView>("UIHintView");
}

}  // namespace qx
