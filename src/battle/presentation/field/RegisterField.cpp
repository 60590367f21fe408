/*
 * Connects the battle field code to the rest of the app in one call to Register. It installs the
 * exits that lead out of a fight, registers the component types under their names, adds a scene
 * dump kind for roles and registers the camera and role loader services. The exits look the field
 * up through HeldField at the moment they run, so they may be installed before a fight exists.
 */
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/field/BattleCameraService.h"
#include "battle/presentation/field/QXFAIAnimal.h"
#include "battle/presentation/field/QXFAIGeneral.h"
#include "battle/presentation/field/QXFAIPlayer.h"
#include "battle/presentation/field/QXFBattleFieldController.h"
#include "battle/presentation/field/QXFBattleGridMarkers.h"
#include "battle/presentation/field/QXFCameraAnimationController.h"
#include "battle/presentation/field/QXFCellCreator.h"
#include "battle/presentation/field/RoleLoaderService.h"
#include "engine/ComponentTypes.h"
#include "engine/SceneDump.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"

namespace qx::battle::presentation::field {

namespace {

// The field the battle playback holds, when there is one.
QXFBattleFieldController* HeldField() {
    // Asked first so that Instance() is not called when there is no loader.
    if (!QXFightLoader::HasInstance()) return nullptr;
    const auto ctrl = QXFightLoader::Instance().Controller();
    // The cast gives null both for an empty controller and for one of another class, so callers
    // need a single null check.
    return dynamic_cast<QXFBattleFieldController*>(ctrl.Get());
}

}  // namespace

void Register() {
    // The app's ways out of a fight (back to login, a tutorial step's release) reach the field.
    SetBattleFieldExits({[] {
                             // Does nothing when no field is held, for instance when the app
                             // leaves outside a fight.
                             if (auto* f = HeldField()) f->OnExit();
                         },
                         [] {
                             if (auto* f = HeldField()) f->ExitGuide();
                         }});
    // The string is the name the type is registered under, so renaming a class must not change it
    // unawares.
    engine::ComponentTypes::RegisterOnce<QXFCameraAnimationController>(
        "QXFCameraAnimationController");
    engine::ComponentTypes::RegisterOnce<QXFAIGeneral>("QXFAIGeneral");
    engine::ComponentTypes::RegisterOnce<QXFAIPlayer>("QXFAIPlayer");
    engine::ComponentTypes::RegisterOnce<QXFAISolider>("QXFAISolider");
    engine::ComponentTypes::RegisterOnce<QXFAIAnimal>("QXFAIAnimal");
    engine::ComponentTypes::RegisterOnce<QXFCell>("QXFCell");
    engine::ComponentTypes::RegisterOnce<QXFCellText>("QXFCellText");
    engine::ComponentTypes::RegisterOnce<QXFCellCreator>("QXFCellCreator");
    InstallRoleKinds();
    // An object counts as a role when it carries a QXFAIRole, which includes components derived
    // from it.
    engine::SceneDump::AddKind("role", [](const engine::GameObject& go) {
        return static_cast<bool>(go.GetComponent<QXFAIRole>());
    });
    RegisterBattleCameraService();
    engine::ComponentTypes::RegisterOnce<QXFBattleFieldController>("QXFBattleFieldController");
    engine::ComponentTypes::RegisterOnce<QXFBattleGridMarkers>("QXFBattleGridMarkers");
    RegisterRoleLoaderService();
}

}  // namespace qx::battle::presentation::field
