#pragma once
// The conquest map (68020) as the region screens reach it without including its feature: the
// city's level map and region items reopen the map and hand it what was taken.
#include <cstdint>
#include <memory>
#include <string>

namespace qx {

class IConquerCapture {
  public:
    static constexpr int32_t ScreenId = 68020;
    virtual ~IConquerCapture() = default;
    // A region was conquered: the capture screen opens for it.
    virtual void CaptureSingleConquer(int32_t dungeonId) = 0;
    // A city's road was passed; the path itself is not read.
    virtual void CaptureDungeonLevel(const std::shared_ptr<const void>& path) = 0;
};

// The level map (68040, the city feature's) as the conquest map opens it for the region fought.
class ILevelMapSetup {
  public:
    static constexpr int32_t ScreenId = 68040;
    virtual ~ILevelMapSetup() = default;
    virtual void Init(int32_t mapId, const std::string& levelName) = 0;
};

// The single-city panel under the HUD's mount 4001 (the city feature's), as the conquest map
// shows it for the player's region.
class ISingleCityPanel {
  public:
    static constexpr int32_t TemplateId = 6801005, MountElement = 4001;
    virtual ~ISingleCityPanel() = default;
    virtual void Init(int32_t region) = 0;
};

// The region's dungeon panel (68004, the campaign feature's) as a special place on the city map
// opens it and names it after the region.
class IDungeonPanelTitle {
  public:
    static constexpr int32_t ScreenId = 68004;
    virtual ~IDungeonPanelTitle() = default;
    virtual void SetTitle(const std::string& text) = 0;
};

}  // namespace qx
