#pragma once
// The campaign's part of the dev game server. The captain's progress: region 1 conquered (its
// satrap the general 1001, resources waiting), region 2 being fought, the rest locked; the
// attributes 32, 147, 163, 164 and the food (10) are pushed when the captain enters. Request 158:
// kind 19 answers a region's satrap state (319 kind 19), 16 appoints a general (0 dismisses) and
// answers the new state with the officials (163) again, 1 the level map of region 2 (two cleared
// stages to sweep, one to fight), 4 a cleared stage's sweep tip (319 kind 4), 5 sweeps it a
// number of times for food (319 kind 5, seeded drops); regions and stages off the world, and
// an uncleared stage, are refused with a warning. The home-city dungeon 51 (its map list, 158
// kind 1): two maps of region 2 taken, the third in play (a beaten guard, a guard and the boss to
// fight, an award), one of region 3 locked; kind 2 beats a guard of the map in play (319 kind 2
// with its merit), kind 6 claims the award once the boss is beaten. Every other dungeon request
// goes to the next world that serves the type (the city's). Request 165, the famous-general
// ladder (world/campaign_famous.json, answered under the type ResponseItemList gives its record):
// kind 0 the whole ladder, 1 a fight (a reachable enemy is beaten with three stars, the next one
// becomes reachable; a sweep's times are spent first), 2 claims a ready or beaten box, 3 sweeps a
// three-star enemy a number of times within the times left; others are refused.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class QX8_DungeonAllResponse;
class FamousGeneralResponse;
class MagicCaveResponse;
class QX8_HuarongRoadAllResponse;
class QX8_DungeonTrialsListResponse;
class GeneralOneVsOneResponse;
class QX8_DungeonEliteTrialResponse;
class QX8_ExpeditionAllReponse;
class PickPeachResponse;
class QX8_ChimenResponse;
}  // namespace com::tolvo::messages

namespace qx::devserver {

class CampaignWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kDungeonRequest = 158, kDungeonResponse = 319, kAttributes = 38;
    static constexpr int8_t kLevelMap = 1, kSweepTip = 4, kSweep = 5, kAppoint = 16;
    static constexpr int8_t kDriveOut = 18, kSatrapState = 19;
    static constexpr int32_t kConquered = 1, kCurrent = 2, kSatrap = 1001;
    static constexpr int32_t kFirstStage = 2001, kClearedStages = 2, kStages = 3;
    static constexpr int32_t kFood = 500, kFoodPerSweep = 30, kMaxSweeps = 99;
    static constexpr int32_t kHomeDungeon = 51, kMapInPlay = 2003, kBoss = 2303, kMerit = 40;
    static constexpr int8_t kFightGuard = 2, kClaimAward = 6;

    // `next` serves the dungeon requests this world leaves (may be null).
    explicit CampaignWorld(FeatureWorld* next) : next_(next) {}

    std::string Name() const override { return "campaign"; }
    static constexpr int16_t kFamousRequest = 165;
    // The magic cave (world/campaign_cave.json): 0 the whole cave, 1 fights the open layer (the
    // next one opens; the recorded first fight is played), 2 resets, 4 awards, 5 the quests, 6
    // claims a claimable quest; the hard mode: 3 its generals, 8 fights an open or passed one
    // (three stars, the next opens, the recorded fight played), 7 sweeps a three-star one once,
    // each within three attempts; the rest, and a fight on another layer or without fights left,
    // are refused.
    static constexpr int16_t kCaveRequest = 173;
    static constexpr int8_t kCaveFull = 0, kCaveFight = 1, kCaveReset = 2, kCaveAwards = 4;
    static constexpr int8_t kCaveQuests = 5, kCaveClaim = 6, kHardList = 3, kHardSweep = 7;
    static constexpr int8_t kHardFight = 8;
    // The co-operative road (world/campaign_road.json): 0 the page of five stages the player
    // stands on with the accumulated awards, 1 fights the first unpassed stage (passed when the
    // player's 3000 and the invited ally's power reach the stage's), 2 the allies, 3 invites one
    // that is free, 6 the idle drops, 7 the next page, 8 claims the accumulated awards; the rest
    // (the sweep, 4 and 5) and a fight on another stage are refused.
    static constexpr int16_t kRoadRequest = 200;
    static constexpr int8_t kRoadFull = 0, kRoadFight = 1, kRoadAllies = 2, kRoadInvite = 3;
    static constexpr int8_t kRoadIdle = 6, kRoadNextPage = 7, kRoadClaim = 8;
    // The dungeon trials (world/campaign_trials.json): 0 the trials (two open, one closed), 1 an
    // open trial's passes, 2 fights its first uncleared pass within the fights left and the
    // captain's level (30), answering the trial and the pass changed; the rest is refused.
    static constexpr int16_t kTrialsRequest = 170;
    static constexpr int8_t kTrialsList = 0, kTrialsPasses = 1, kTrialsFight = 2;
    static constexpr int32_t kTrialsLevel = 30;
    // The duels (world/campaign_duels.json): 0 the list, 2 refreshes it within the refreshes
    // left, 6 the stages of the open duel, 4 the strategies of a type, 1 fights the current stage
    // (it clears, the next becomes current); the rest (3 included) is refused.
    static constexpr int16_t kDuelRequest = 169;
    static constexpr int8_t kDuelList = 0, kDuelFight = 1, kDuelRefresh = 2, kDuelStrategies = 4;
    static constexpr int8_t kDuelStages = 6;
    // The elite trial (world/campaign_elite.json): 0 the maps (Wolf Pass in play with two of
    // eight nodes done, Iron Gorge locked, Ash Ridge fresh), 1 a map's details (its nodes: the
    // done ones, the open one, the rest not yet open), 2 fights the open node (beaten, its award
    // waiting; the answer marked as a fight's), 3 collects a beaten node's award (the next node
    // opens), 4 claims the award of a map whose nodes are all done; the rest is refused.
    static constexpr int16_t kEliteRequest = 217;
    static constexpr int8_t kEliteMaps = 0, kEliteDetails = 1, kEliteFight = 2;
    static constexpr int8_t kEliteCollect = 3, kEliteAward = 4;
    // The expedition (world/campaign_expedition.json): 0 the chapter (Frost Camp passed, Wolf
    // Hill to fight, Khan's Tent after it), 1 fights the current stage (passed, the next one
    // current, the first award counted up; the last one clears the chapter), 2 and 3 answer a
    // tip; the rest, and a fight on another stage, are refused.
    static constexpr int16_t kExpeditionRequest = 202;
    static constexpr int8_t kExpeditionChapter = 0, kExpeditionFight = 1;
    // Peach picking (world/campaign_peach.json): 0 the whole garden (one point taken by the
    // general 1001, one under attack, two waiting), 1 an attempt (the attacked point is taken,
    // the next one attacked; answered as new point states), 2 the squad; the rest is refused.
    static constexpr int16_t kPeachRequest = 76;
    // The anecdotes in both editions (212, 230; world/campaign_anecdote.json and
    // campaign_medal.json, one state each):
    // 0 the chapters (the ferry open, the hut locked), 1 a chapter's four stages (cleared ones,
    // the open one, locked ones), 2 the chapter, 3 a sweep within the sweeps left, 4 fights the
    // open stage (cleared, the next opens; the last clears the chapter and opens the next); the
    // rest is refused.
    static constexpr int16_t kChimenRequest = 212, kMedalRequest = 230;
    static constexpr int32_t kAnecdoteStages = 4;
    std::vector<int16_t> RequestTypes() const override {
        return {kDungeonRequest, kFamousRequest, kCaveRequest,  kRoadRequest,
                kTrialsRequest,  kDuelRequest,   kEliteRequest, kExpeditionRequest,
                kPeachRequest,   kChimenRequest, kMedalRequest};
    }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;
    void OnEntered(const std::string& role, const Reply& reply) override;

    // The satrap of a region as the world holds it for the role (0 none, -1 not conquered).
    int32_t SatrapOf(const std::string& role, int32_t region);
    int32_t FoodOf(const std::string& role);
    // The sweep counts received, in order.
    std::vector<int32_t> Sweeps() const;
    // The state of a guard of the home dungeon's map in play (0 when it has none such).
    int32_t GuardState(const std::string& role, int32_t guard);
    bool AwardClaimed(const std::string& role);
    // The response type of a record's class in the content's response table (0 when none).
    static int16_t ResponseTypeOf(const std::string& className);

  private:
    using Regions = std::shared_ptr<com::tolvo::messages::QX8_DungeonAllResponse>;
    struct Role {
        // The role's name: the rankings' own rows read it.
        std::string name;
        Regions regions;
        int32_t food = kFood;
        uint32_t seed = 7;
        std::map<int32_t, int32_t> guards;  // the map in play's guards by id: their state
        bool awardClaimed = false;
        std::shared_ptr<com::tolvo::messages::FamousGeneralResponse> famous;
        std::shared_ptr<com::tolvo::messages::MagicCaveResponse> cave;
        int32_t caveFights = 3;
        int32_t eliteTimes = 3;
        std::shared_ptr<com::tolvo::messages::QX8_HuarongRoadAllResponse> road;
        int32_t roadPage = 0, roadAlly = 0;
        int64_t roadAllyPower = 0;
        std::shared_ptr<com::tolvo::messages::QX8_DungeonTrialsListResponse> trials;
        std::shared_ptr<com::tolvo::messages::GeneralOneVsOneResponse> duels;
        std::shared_ptr<com::tolvo::messages::QX8_DungeonEliteTrialResponse> elite;
        std::map<int32_t, int32_t> eliteBeaten;  // a map's node beaten, its award waiting
        std::shared_ptr<com::tolvo::messages::QX8_ExpeditionAllReponse> expedition;
        std::shared_ptr<com::tolvo::messages::PickPeachResponse> peach;
        // By edition: the chapters, and each chapter's stages cleared.
        std::map<int16_t, std::shared_ptr<com::tolvo::messages::QX8_ChimenResponse>> anecdotes;
        std::map<int16_t, std::map<int32_t, int32_t>> anecdoteCleared;
    };
    Role& Of(const std::string& role);
    bool OnFamous(Role& role, const ParsedRequest& request, const Reply& reply);
    bool OnCave(Role& role, const ParsedRequest& request, const Reply& reply);
    bool OnRoad(Role& role, const ParsedRequest& request, const Reply& reply);
    bool OnTrials(Role& role, const ParsedRequest& request, const Reply& reply);
    bool OnDuels(Role& role, const ParsedRequest& request, const Reply& reply);
    bool OnElite(Role& role, const ParsedRequest& request, const Reply& reply);
    bool OnExpedition(Role& role, const ParsedRequest& request, const Reply& reply);
    bool OnPeach(Role& role, const ParsedRequest& request, const Reply& reply);
    bool OnAnecdote(Role& role, const ParsedRequest& request, const Reply& reply);

    FeatureWorld* next_;
    mutable std::mutex lock_;
    std::map<std::string, Role> roles_;
    std::vector<int32_t> sweeps_;
};

}  // namespace qx::devserver
