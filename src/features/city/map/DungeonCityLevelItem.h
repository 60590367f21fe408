#pragma once
// The map's level (road) elements and function elements. A road leads from the city map to
// another region: open, guarded, or to the conquest map. A function element is a fixed point of
// the layout (the region leader's marker, alliance tips) that the screen shows or hides.
#include <cstdint>

#include "features/city/map/DungeonCityMapItem.h"
#include "protocol/QX8_DungeonPathResponse.h"
#include "state/StateValues.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class nTweenGroup;
}

namespace qx::features::city {

class DungeonCityLevelItem
    : public DungeonCityMapItem<com::tolvo::messages::QX8_DungeonPathResponse>,
      public IPlayerUpdateListener {
  public:
    // Road states.
    static constexpr int8_t kLevelGated = 0, kGuarded = 1, kOpen = 2, kConquest = 3;
    // Elements.
    static constexpr int32_t kTitle = 1, kGuard1 = 2, kGuard2 = 3, kGuard3 = 4, kMenu = 5;
    static constexpr int32_t kOpenedAnim = 7, kPortrait = 8, kFocusMarker = 9;
    static constexpr int32_t kRequiredLevel = 10, kRoad = 11, kFightCue = 12;
    static constexpr int32_t kMark1 = 13, kMark2 = 14, kMark3 = 15;
    // The focus marker stands this long.
    static constexpr float kFocusTime = 2.f;
    // Menu keys.
    static constexpr int32_t kTap = 1, kLocked = 2, kAct = 3, kClose = 4;
    static constexpr int32_t kRegionNames = 20401, kTitles = 20317, kLevelText = 20320;
    static constexpr int32_t kPlayerLevel = 3, kNotOpenText = 50001;

    // The road state last shown; 255 before the first record.
    uint8_t _state = 255;
    int32_t openedAnimations = 0;

    void OnFunction(int32_t keyCode);
    void setMenuVisiable(bool visiable);
    bool MenuVisible();
    // Closes the city map and opens the conquest map, handing it this road.
    void gotoConquer(bool byAnim);
    void showRoad();
    // Points at the road: the marker over a closed road, on the guard mark of an open one.
    void OnFocusAnim();
    bool FocusMarkerShown();
    // A gated road's required level follows the player's level without a new record.
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void ShowRequiredLevel(int32_t playerLevel);
    bool listening_ = false;
    rx::DisposablePtr focusHide_;
};

class DungeonCityFunctionItem : public DungeonCityMapItem<TBase> {
  public:
    // Played before the goto when the item's template names one.
    engine::Ref<nTweenGroup> anim;

    // The function type: the layout item's function id modulo 100.
    int32_t FunctionType() const { return FunctionId() % 100; }
    // The tap: the layout item's goto, after the animation when there is one.
    void OnFunction();
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void RunGoto();
};

void RegisterLevelItems();

}  // namespace qx::features::city
