#pragma once
// The army feature's part of the dev game server: each role's formations, seeded from the
// entry's formations. Request 110 kind 0 lists them (answer 251, as the entry always did), kind 1
// saves one formation and answers it back (251 with the saved formation); other kinds are
// refused with a warning and change nothing. Request 160 serves the visits: kind 0 lists the
// map's generals (321 kind 0, from world file army_visits.json, one copy per role and map),
// kind 1 visits one general (counters fall by the visits made, degree and ward progress rise;
// 321 kind 1 with the changed entry); a general without visits left, or one not on the map, is
// refused with a warning; each visit spends the map's gold cost (its condition list, type 2), a
// visit the role's gold cannot pay is refused, a paid one pushes the gold left (38); a visit that
// completes a general's ward also pushes that general's
// state as recruited (41, attribute 33). Request 172 serves the tavern: kind 0 lists the two pools
// (334 kind 0, from army_tavern.json, per role), kind 1 draws from one pool (334 kind 100 with the
// drawn generals, taken in turn from the role's roster seed; a free draw starts the pool's
// count-down, the right pool's draws left fall); an unknown pool or no draws left is refused.
// Request 175 serves the banquet (338): the guests are the role's roster seed, a refresh turns
// the unlocked ones, the locks reported (at most two guests) survive refreshes and reloads, free
// banquets and refreshes fall to zero and then cost gold, a banquet brings one award per guest.
// Request 159 serves soldier training (320): five types of ten levels, ten items a level; an
// item trained (kind 2) or the rest of a level at once (kind 4, sent with level 0), attributes
// growing by the items trained. Request 157 answers the war drum's information (318). Request 156
// serves each general's two soldier categories (317): three effects of three levels a chain, the
// first category active; a switch, a level list, an upgrade of the active chain's open effect.
// Request 154 serves each general's soul (315): ten levels, eight skills each unlocked at its
// place's level and grown up to the soul's level, one at a time or all at once.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class NewPlayerEmbattleSequenceResponse;
class QX8_GeneralVisitAllResponse;
class QX8_GeneralLotteryAllResponse;
}  // namespace com::tolvo::messages

namespace qx::devserver {

class GeneralsWorld;

class ArmyWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kEmbattleRequest = 110;
    static constexpr int16_t kEmbattleResponse = 251;
    static constexpr int8_t kList = 0, kSave = 1;
    static constexpr const char* kNotServed = "That formation request is not served here.";
    static constexpr int16_t kVisitRequest = 160, kVisitResponse = 321;
    static constexpr int16_t kAttributePush = 41, kStateAttribute = 33;
    static constexpr const char* kNoVisits = "No visits are left for that general.";
    static constexpr const char* kNotOnMap = "That general cannot be visited on this map.";
    static constexpr const char* kNoGold = "Not enough gold for that visit.";
    // The gold the entry pushes (player attribute 9), each role's purse before its first visit.
    static constexpr int16_t kAttributeList = 38, kGoldAttribute = 9;
    static constexpr int64_t kStartGold = 560;
    static constexpr int32_t kGoldCost = 2;
    static constexpr int16_t kLotteryRequest = 172, kLotteryResponse = 334;
    static constexpr int32_t kFreeCountDown = 600;
    static constexpr const char* kNoPool = "That draw is not offered here.";
    static constexpr const char* kNoDraws = "No draws are left in that pool.";
    static constexpr int16_t kBanquetRequest = 175, kBanquetResponse = 338;
    static constexpr int32_t kFreeFeasts = 2, kFreeRefreshes = 2, kFeastCountDown = 7200;
    static constexpr int16_t kTrainRequest = 159, kTrainResponse = 320;
    static constexpr int16_t kDrumRequest = 157, kDrumResponse = 318;
    static constexpr int32_t kTrainTypes = 5, kTrainLevels = 10, kTrainItems = 10;
    static constexpr int16_t kCategoryRequest = 156, kCategoryResponse = 317;
    static constexpr int32_t kCategoryEffects = 3, kCategoryMaxLevel = 3;
    static constexpr int16_t kSoulRequest = 154, kSoulResponse = 315;
    static constexpr int32_t kSoulSkills = 8, kSoulMaxLevel = 10, kSoulSkillBase = 7001;

    // A general a ward recruits is the generals' world's to level up from then on (when given).
    explicit ArmyWorld(int64_t startGold = kStartGold, GeneralsWorld* generals = nullptr)
        : startGold_(startGold), generals_(generals) {}
    std::string Name() const override { return "army"; }
    std::vector<int16_t> RequestTypes() const override {
        return {kEmbattleRequest, kVisitRequest, kLotteryRequest,  kBanquetRequest,
                kTrainRequest,    kDrumRequest,  kCategoryRequest, kSoulRequest};
    }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;

    using Formation = std::shared_ptr<com::tolvo::messages::NewPlayerEmbattleSequenceResponse>;
    // The role's formation of a type as the world holds it now; null when it has none.
    Formation Held(const std::string& role, int32_t type);
    // How many saves the world took.
    int32_t Saves() const;
    // How many visits the world made, over all roles and maps.
    int32_t Visits() const;
    // How many generals a completed ward brought, over all roles and maps.
    int32_t Recruits() const;
    // The role's gold as the world holds it now.
    int64_t GoldOf(const std::string& role) const;
    // Gold another world pays the role (an award claimed there) goes into this purse; the push
    // of the gold it now holds (38).
    std::pair<int16_t, std::string> PayGold(const std::string& role, int64_t gold);
    // Another world's price in gold comes out of the same purse: the push of what is left, or
    // none when the purse holds less (nothing is taken). A negative price gives it back.
    std::optional<std::pair<int16_t, std::string>> ChargeGold(const std::string& role,
                                                              int64_t gold);

  private:
    using Formations = std::map<int32_t, Formation>;
    using VisitMap = std::shared_ptr<com::tolvo::messages::QX8_GeneralVisitAllResponse>;
    bool onFormation(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onVisit(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onLottery(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onBanquet(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onTraining(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onDrum(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onCategory(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onSoul(const std::string& role, const ParsedRequest& request, const Reply& reply);
    VisitMap& MapOf(const std::string& role, int32_t dungeonId);
    Formations& Of(const std::string& role);

    mutable std::mutex lock_;
    int64_t startGold_;
    GeneralsWorld* generals_;
    std::map<std::string, int64_t> gold_;
    std::map<std::string, Formations> roles_;
    std::map<std::pair<std::string, int32_t>, VisitMap> visits_;
    using Tavern = std::shared_ptr<com::tolvo::messages::QX8_GeneralLotteryAllResponse>;
    std::map<std::string, Tavern> taverns_;
    std::map<std::string, size_t> drawn_;
    struct Banquet {
        std::vector<int32_t> guests, locks;
        int32_t freeFeasts = kFreeFeasts, freeRefreshes = kFreeRefreshes;
        int32_t turn = 0;
    };
    std::map<std::string, Banquet> banquets_;
    // Per role and type: the level and the items trained on it.
    struct Training {
        int32_t level = 1, trained = 0;
    };
    std::map<std::pair<std::string, int32_t>, Training> training_;
    std::map<std::string, int32_t> drumLevels_;
    // Per role and general: the active category (1 or 2) and each effect's level.
    struct Categories {
        int32_t active = 1;
        int32_t levels[2][kCategoryEffects] = {{1, 0, 0}, {0, 0, 0}};
    };
    std::map<std::pair<std::string, int32_t>, Categories> categories_;
    // Per role and general: the soul's level and its skills' levels.
    struct Soul {
        int32_t level = 1;
        int32_t skills[kSoulSkills] = {1, 0, 0, 0, 0, 0, 0, 0};
    };
    std::map<std::pair<std::string, int32_t>, Soul> souls_;
    int32_t saves_ = 0;
    int32_t visitsMade_ = 0;
    int32_t recruits_ = 0;
};

}  // namespace qx::devserver
