#pragma once
// A special place on the city map: places 50-59 open the region's dungeon panel (68004) and ask
// for its maps; other places do nothing.
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "framework/QXBaseBehaviour.h"

namespace qx::features::city {

class DungeonCityView;

class DungeonCitySpPosition : public QXBaseBehaviour {
  public:
    static constexpr int32_t kFirstPanelPlace = 50, kLastPanelPlace = 59;
    static constexpr int8_t kAskMaps = 1;

    // Both set in the city map's template.
    engine::Ref<DungeonCityView> ParentView;
    int32_t BuildPosId = 0;

    void OnFunction();
    void VisitFields(engine::FieldVisitor& v) override;
};

void RegisterSpPosition();

}  // namespace qx::features::city
