#pragma once
// The caravan trade paths between the occupied cities of the region the city map shows: each
// city has two outgoing paths, one to each other city, and a path is usable ("through") only
// while its reverse is held too. Also shows the boss general's dialog when a level's boss falls.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/BusinessCenterLoaderManager.h"
#include "base/OrderedMap.h"
#include "framework/QXSingleton.h"
#include "network/GameEventManager.h"

namespace com::tolvo::messages {
class QX8_DungeonBuildResponse;
class QXMap;
}  // namespace com::tolvo::messages

namespace qx::features::city {

class DungeonCityCtrl : public QXSingleton<DungeonCityCtrl> {
  public:
    static constexpr int32_t kPassEffectTemplate = 79995;
    static constexpr int32_t kRecruitedDialog = 79994, kOtherDialog = 79996;

    struct CityMapping {
        std::string Name;
        int32_t StartCityIndex = 0;
        int32_t EndCityIndex = 0;
    };
    struct TradePath {
        int32_t UserId = 0;
        int32_t CityIndex = 0;
        int32_t PathId = 0;
        bool IsThrough = false;
        std::shared_ptr<const CityMapping> Mapping;
    };
    using PathPtr = std::shared_ptr<TradePath>;
    using PathList = std::vector<PathPtr>;
    using BuildList = std::shared_ptr<
        std::vector<std::shared_ptr<com::tolvo::messages::QX8_DungeonBuildResponse>>>;
    // City index -> that city's buildings, in the order the answer listed the cities.
    using CityBuildings = OrderedMap<int32_t, BuildList>;

    DungeonCityCtrl();
    void OnSingletonReset() override;

    void Start();
    void Destroy();

    void AddTradePathData(const std::shared_ptr<com::tolvo::messages::QXMap>& map,
                          const CityBuildings& buildings);
    void UpdateTradeState();
    // A random owner; none when no owner holds paths.
    std::optional<int32_t> RandomUser();
    PathPtr RandomPath(const PathList& paths);
    // The path of `paths` that leads from city `end` back to city `start`.
    PathPtr SpecifyPath(const PathList& paths, int32_t start, int32_t end) const;
    // The owner's own live list; null when the owner holds none.
    PathList* GetPathByUserId(int32_t userId);
    int32_t GetCityIndexByUserId(int32_t userId) const;
    int32_t GetUserIdByCityIndex(int32_t cityIndex) const;
    bool IsSatisfyTradeCondition() const { return tradePaths.size() > 1; }
    void RemoveTradePathData(int32_t userId);
    void ClearTradePath();

    OutPtr DungeonPassEvent(const InputPtr& input);

    // The path ids of a city, in table order; empty for an index outside the table.
    static const std::vector<int32_t>& PathIdsOf(int32_t cityIndex);
    static std::shared_ptr<const CityMapping> MappingOf(int32_t pathId);
    const OrderedMap<int32_t, PathList>& Paths() const { return tradePaths; }
    // Draws the random picks; tests seed it.
    std::mt19937& Random() { return random_; }

  private:
    OrderedMap<int32_t, PathList> tradePaths;
    std::mt19937 random_{std::random_device{}()};
    GameEventHandler passHandler_;
    bool started_ = false;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// The controller as the business-centre loader starts and stops it.
class DungeonCityCtrlService final : public qx::IDungeonCityCtrl {
  public:
    void Start() override;
    void Destroy() override;
};

void RegisterCityCtrl();

}  // namespace qx::features::city
