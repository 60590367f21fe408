/*
 * Binds six component type names to their classes, then lets the units area add its plane types.
 * It must run before QXFEffectTemplates::AddFolder, which needs the component types registered to
 * read its files; RegisterOnce makes repeated calls harmless.
 */
#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/effects/SceneEffectBehaviours.h"
#include "battle/presentation/effects/ShrapnelEffect.h"
#include "battle/presentation/effects/flyParticle.h"
#include "battle/presentation/units/PlayerPlaneObject.h"
#include "engine/ComponentTypes.h"

namespace qx::battle::presentation::effects {

void Register() {
    using Types = engine::ComponentTypes;
    Types::RegisterOnce<flyParticle>("flyParticle");
    Types::RegisterOnce<ShrapnelEffect>("ShrapnelEffect");
    Types::RegisterOnce<Camera_demo>("Camera_demo");
    Types::RegisterOnce<SoundManager>("SoundManager");
    Types::RegisterOnce<Arrows>("Arrows");
    Types::RegisterOnce<tazo_rotate>("tazo_rotate");
    units::RegisterPlaneTypes();
}

}  // namespace qx::battle::presentation::effects
