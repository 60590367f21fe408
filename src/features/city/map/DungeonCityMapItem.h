#pragma once
// The base of the city map's items: the screen that holds them, the place id on the map and the
// layout item they stand for. The layout item's function id becomes the tutorial id of the
// item's trigger.
#include <cstdint>
#include <memory>

#include "engine/GameObject.h"
#include "framework/QXRefThriftBehaviour.h"
#include "tables/QXMapItem.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::features::city {

class DungeonCityView;

template <class T>
class DungeonCityMapItem : public QXRefThriftBehaviour<T> {
  public:
    engine::Ref<DungeonCityView> ParentView;
    // Kept in 32 bits: the place id of city 3 may wrap negative and is looked up as such.
    int32_t BuildPosId = 0;

    const std::shared_ptr<com::tolvo::messages::QXMapItem>& MapData() const { return mapData_; }
    void SetMapData(std::shared_ptr<com::tolvo::messages::QXMapItem> item) {
        mapData_ = std::move(item);
        if (!mapData_ || !mapData_->__isset.functionId) return;
        if (auto trigger = this->gameObject().template GetComponent<QXUIEventTrigger>())
            trigger->SetGuid(mapData_->get_FunctionId());
    }
    // The layout item's function id, 0 without one.
    int32_t FunctionId() const { return mapData_ ? mapData_->get_FunctionId() : 0; }

  private:
    std::shared_ptr<com::tolvo::messages::QXMapItem> mapData_;
};

}  // namespace qx::features::city
