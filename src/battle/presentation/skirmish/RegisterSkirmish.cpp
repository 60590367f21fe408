/*
 * Registers the tank, soldier, building and damage text behaviours by name with the engine's
 * component types, after the navigation mesh components whose agent the tank and soldier hold.
 */
#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/skirmish/NewguyScript.h"
#include "engine/ComponentTypes.h"
#include "navmesh/NavMeshSurface.h"

namespace qx::battle::presentation::skirmish {

void Register() {
    using Types = engine::ComponentTypes;
    navmesh::RegisterComponents();
    Types::RegisterOnce<GuideRole>("GuideRole");
    Types::RegisterOnce<GuideSoldier>("GuideSoldier");
    Types::RegisterOnce<GuideHouse>("GuideHouse");
    Types::RegisterOnce<QXTextMesh>("QXTextMesh");
}

}  // namespace qx::battle::presentation::skirmish
