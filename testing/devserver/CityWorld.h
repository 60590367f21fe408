#pragma once
// The city feature's part of the dev game server: one multi-city region (3) where the player's
// city (index 1) stands beside an ally's (index 2), seeded from world/city_region.json. Request
// 158 opens it (kind 0), builds and upgrades with a short count-down (7, 14; done by 12 or 8),
// collects the outputs (9), passes an open road (17, answered with a goto to the level map) and
// lets the queue's first player into the free place (21);
// the level map (1) has three levels fought in order (2 clears the current one).
// Trade (177 kind 4) lists the region's caravans; the alliance board (161: 9 the logs, 14 a
// message, 15 read, 10 thanks) comes from world/city_alliance.json, a name search (161 kind 5)
// finds the players of world/city_players.json; the bonfire (215), the crusade (220) and the
// supremacy page (178) answer from their world files. CityWorldRegions.cpp adds the single-city
// region 11, the guarded site and disasters, the alliance's membership, the trade page, the
// barbarians' camp and siege and the bandits. A fight at a
// point of the tutorial's fight is left to the road. Other kinds are refused with a warning.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class QX8_AnnihilateRobberResponse;
class QX8_DungeonAllyAllResponse;
class QX8_DungeonAllResponse;
class QX8_DungeonAllyRequest;
class QX8_DungeonRequest;
class QX8_DungeonResponse;
class QX8_TradeCaravanListResponse;
class QX8_DungeonBuildResponse;
class QX9_MapLevelAttachData;
class QX9_MapLevelNode;
}  // namespace com::tolvo::messages

namespace qx::devserver {

class CityWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kDungeonRequest = 158, kDungeonResponse = 319;
    static constexpr int16_t kTradeRequest = 177, kTradeResponse = 339;
    static constexpr int16_t kBarbarianRequest = 222, kBarbarianResponse = 386;
    static constexpr int16_t kBanditRequest = 228, kBanditResponse = 393;
    static constexpr int16_t kAllyRequest = 161, kAllyResponse = 322;
    static constexpr int16_t kTreeRequest = 185, kTreeResponse = 349;
    static constexpr int16_t kBonfireRequest = 215, kBonfireResponse = 380;
    static constexpr int16_t kCrusadeRequest = 220, kCrusadeResponse = 480;
    static constexpr int16_t kSupremacyRequest = 178, kSupremacyResponse = 340;
    static constexpr int16_t kInfoRequest = 196, kInfoResponse = 354;
    // The captain's portrait on the alliance's rows: the general his profile starts with.
    static constexpr int32_t kCaptainPortrait = 10005;
    // The barbarians' next invasion and the bandits' stay, in seconds.
    static constexpr int32_t kInvasionSeconds = 3600, kBanditSeconds = 1800;
    // The captain's peach tree: its place, the experience a level takes, the fruit to pick.
    static constexpr int32_t kTreeBuild = 10004, kTreeType = 13, kTreeLevelExp = 100;
    static constexpr int32_t kTreeStock = 40, kTreeStartExp = 80;
    // Shakes a day and what each shake gives (silver), and the tree's gold.
    static constexpr int32_t kTreeShakes = 3, kShakeSilver = 100, kTreeGold = 20;
    static constexpr int32_t kRegion = 3;
    // Seconds a build or an upgrade takes here.
    static constexpr int32_t kBuildSeconds = 3;
    // The region's level map: three levels in a row, fought in order.
    static constexpr int32_t kFirstLevel = 1001, kLevels = 3;
    static constexpr const char* kNotServed = "That city request is not served here.";

    std::string Name() const override { return "city"; }
    std::vector<int16_t> RequestTypes() const override {
        return {kDungeonRequest,   kTradeRequest, kBarbarianRequest, kBanditRequest,
                kAllyRequest,      kTreeRequest,  kBonfireRequest,   kCrusadeRequest,
                kSupremacyRequest, kInfoRequest};
    }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;
    // The supremacy ranking's own row shows the level the player entered at.
    void OnPlayer(const std::string& role, const WorldPlayer& player) override;

    using Region = std::shared_ptr<com::tolvo::messages::QX8_DungeonAllResponse>;
    // The role's region as the world holds it now.
    Region Held(const std::string& role);
    // The dungeon request kinds received, in order.
    std::vector<int32_t> Kinds() const;

  private:
    using Building = std::shared_ptr<com::tolvo::messages::QX8_DungeonBuildResponse>;
    Region& Of(const std::string& role);
    Building OwnBuilding(const Region& region, int32_t buildId) const;
    bool OnDungeon(const std::string& role, const ParsedRequest& request, const Reply& reply);
    // The city the queue's first player founds on the region's free place (158 kind 21).
    std::shared_ptr<com::tolvo::messages::QX8_DungeonResponse> QueuedCity();
    // The region's alliance board: its logs, the ally who helped, the chat.
    bool OnAlly(const std::string& role, const ParsedRequest& request, const Reply& reply);
    using Board = std::shared_ptr<com::tolvo::messages::QX8_DungeonAllyAllResponse>;
    Board& BoardOf(const std::string& role);
    // The peach tree: kind 2 its flag, kind 1 picks the fruit (levels gained past the bar).
    bool OnTree(const std::string& role, const ParsedRequest& request, const Reply& reply);
    struct Tree {
        int32_t stock = kTreeStock, exp = kTreeStartExp, shakes = kTreeShakes;
    };

    static std::shared_ptr<com::tolvo::messages::QX9_MapLevelNode> LevelMap(int32_t cleared);
    static std::shared_ptr<com::tolvo::messages::QX9_MapLevelAttachData> LevelAttachment(
        int32_t level);
    // The alliance's bonfire (world/city_bonfire.json): the whole state (0), the city map's
    // fire state (5), kindling (3), the seasonings (7), a dish list (8), a reroll (1), grilling
    // (6), collecting (4) and calling another member to the fire (2).
    bool OnBonfire(const std::string& role, const ParsedRequest& request, const Reply& reply);
    // The crusade (world/city_crusade.json): the state (0) and sending the generals out (1).
    bool OnCrusade(const std::string& role, const ParsedRequest& request, const Reply& reply);
    // The supremacy page of region 3 (world/city_supremacy.json): the page (0), the count (3),
    // the award state (2) and the full ranking (5).
    bool OnSupremacy(const std::string& role, const ParsedRequest& request, const Reply& reply);
    struct Fire {
        int32_t rerolls = 0;
        bool grilled = false;
        // The members the captain has called to the fire (kind 2).
        std::vector<int32_t> called;
    };
    std::map<std::string, Fire> fires_;

    // ---- CityWorldRegions.cpp: the single-city region, the guarded site and disasters, the
    // alliance's membership, the trade page, the invasion and the bandits.
  public:
    // The single-city region (world/city_single.json, layout 9002): two maps of two guards each,
    // a chest per map and an elite event on the first.
    static constexpr int32_t kSingleRegion = 11;
    // The barbarians' camp and siege (on the town hall), and the seconds the camp stays.
    static constexpr int32_t kCampInstance = 7001, kSiegeInstance = 7002, kSiegedBuild = 10001;
    static constexpr int32_t kCampSeconds = 1800;
    // Seconds the captain's caravan travels once sent.
    static constexpr int32_t kCaravanSeconds = 40;

  private:
    // Kinds of 158 the multi-city answers do not cover: the single-city region (1, 2, 4, 6 for
    // region 11), the guarded site (15) and a disaster taken away (25); false for the rest.
    bool OnRegionDungeon(const std::string& role,
                         const com::tolvo::messages::QX8_DungeonRequest& asked, const Reply& reply);
    // Alliance membership: matching (2), leaving (3), the vote to expel (11), the free places
    // (12); false for the other kinds.
    bool OnAllyMembers(const std::string& role,
                       const com::tolvo::messages::QX8_DungeonAllyRequest& asked,
                       const Reply& reply);
    // The trade page and the map's caravans (177 kinds 1-5).
    bool OnTrade(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool OnBarbarian(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool OnBandits(const std::string& role, const ParsedRequest& request, const Reply& reply);
    Region& SingleOf(const std::string& role);
    using Caravans = std::shared_ptr<com::tolvo::messages::QX8_TradeCaravanListResponse>;
    Caravans& CaravansOf(const std::string& role);
    using Bandits = std::shared_ptr<com::tolvo::messages::QX8_AnnihilateRobberResponse>;
    Bandits& BanditsOf(const std::string& role);
    struct Invasion {
        bool come = false, campFought = false, siegeHeld = false, awardTaken = false;
    };
    struct Members {
        bool left = false;
        std::vector<int32_t> votes;
    };
    std::map<std::string, Region> singles_;
    std::map<std::string, Caravans> caravans_;
    std::map<std::string, Bandits> bandits_;
    std::map<std::string, Invasion> invasions_;
    std::map<std::string, Members> members_;

    mutable std::mutex lock_;
    std::map<std::string, int32_t> levels_;
    // The last level each role cleared (0 for none).
    std::map<std::string, int32_t> cleared_;
    std::map<std::string, Region> roles_;
    std::map<std::string, Board> boards_;
    Board players_;
    std::map<std::string, std::string> allyMessages_;
    std::map<std::string, Tree> trees_;
    std::vector<int32_t> kinds_;
};

}  // namespace qx::devserver
