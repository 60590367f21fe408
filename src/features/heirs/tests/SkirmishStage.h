#pragma once
// The hunt screen's skirmish as the client sets it up: battle roles with their machines and
// effects, the screen and the skirmish's templates, the seeded random source.
#include <cstdint>
#include <filesystem>

#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battle/presentation/effects/QXFEffectTemplates.h"
#include "battle/presentation/field/QXFAIFsmRole.h"
#include "engine/Random.h"
#include "features/heirs/hunt/ChildHookView.h"
#include "ui/framework/tests/ContentTemplates.h"

namespace qx::features::heirs::test {

template <class Loader>
void InstallSkirmishStage(Loader& loader) {
    const std::filesystem::path content(QX_CONTENT_SOURCE_DIR);
    battle::presentation::RegisterBattlePresentation();
    battle::presentation::field::LoadRoleMachines((content / "fsm").string());
    battle::presentation::effects::QXFEffectTemplates::AddFolder(content / "effects");
    // Role models and effects as the client makes them, in front of the screens' loader.
    battle::QXFRoleTemplateLoader::Install();
    battle::presentation::effects::QXFEffectTemplateLoader::Install();
    for (int32_t id : {ChildHookView::SceneId, 501061100, 501061102, 501061401})
        loader->Add(id, uitest::ContentTemplate(id));
    engine::Random::InitState(46);
}

}  // namespace qx::features::heirs::test
