/*
 * Opens the dungeon panel when a special place on the city map is tapped. The tap passes through
 * OnFunction, which takes the region and its name from the parent view, loads the panel and, once
 * it is there, requests the region's maps and sets the title.
 */
#include "features/city/map/DungeonCitySpPosition.h"

#include <string>

#include "engine/ComponentTypes.h"
#include "features/city/map/DungeonCityView.h"
#include "requests/RequestFactory.h"
#include "ui/framework/ConquestSeams.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"

namespace qx::features::city {

void DungeonCitySpPosition::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("ParentView", ParentView);
    v.Field("BuildPosId", BuildPosId);
}

void DungeonCitySpPosition::OnFunction() {
    // Both bounds are included; places outside them ignore the tap, as does an item without a
    // parent view.
    if (BuildPosId < kFirstPanelPlace || BuildPosId > kLastPanelPlace || !ParentView) return;
    // The region and its name as they stand at the tap.
    const int32_t region = ParentView->DungeonId();
    const std::string name = ParentView->DungeonName();
    SceneMgr::Instance().LoadAsync(
        IDungeonPanelTitle::ScreenId,
        [region, name](const SceneMgr::Viewer& viewer) {
            // A failed load sends no request. A screen of another type still gets the request but
            // no title.
            if (!viewer) return;
            RequestFactory::Send_QX8_DungeonRequest(kAskMaps, region, 0, 0, 0, 0, 0, 0, 0);
            if (auto* panel = dynamic_cast<IDungeonPanelTitle*>(viewer.Get()))
                panel->SetTitle(name);
        },
        false, false);
}

void RegisterSpPosition() {
    engine::ComponentTypes::RegisterOnce<DungeonCitySpPosition>("DungeonCitySpPosition");
    // Lets a trigger reach the handler by this name.
    QXTriggerDelegate::Register<DungeonCitySpPosition>("OnFunction",
                                                       &DungeonCitySpPosition::OnFunction);
}

}  // namespace qx::features::city
