#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/units/CountryFightTankAction.h"
#include "battle/presentation/units/QXAISolider.h"
#include "battle/presentation/units/TankAction.h"
#include "battle/presentation/units/TankAni.h"
#include "engine/ComponentTypes.h"
#include "engine/SceneDump.h"
#include "navmesh/NavMeshSurface.h"

namespace qx::battle::presentation::units {

void Register() {
    using Types = engine::ComponentTypes;
    navmesh::RegisterComponents();
    Types::RegisterOnce<TankAni>("TankAni");
    Types::RegisterOnce<MeshBuff>("MeshBuff");
    Types::RegisterOnce<TankAction>("TankAction");
    Types::RegisterOnce<TankScript>("TankScript");
    Types::RegisterOnce<Soldier_demo>("Soldier_demo");
    Types::RegisterOnce<QXAISolider>("QXAISolider");
    Types::RegisterOnce<Soldier>("Soldier");
    Types::RegisterOnce<CountryFightTankAction>("CountryFightTankAction");
    engine::SceneDump::AddKind("tank", [](const engine::GameObject& go) {
        return go.GetComponent<TankAni>() || go.GetComponent<TankScript>() ||
               go.GetComponent<CountryFightTankAction>();
    });
    if (!SoldierFigureHook()) SetSoldierFigureHook(&ReadySoldierFigure);
}

}  // namespace qx::battle::presentation::units
