#pragma once
// The gear feature's part of the dev game server: each role's equipment bag, worn slots and
// techniques, seeded from world/gear_bag.json, world/gear_slots.json and
// world/gear_techniques.json. Request 164 answers 325: kind 7 the bag, 0 the slots, 13 the
// resonance grades, 6 the attribute totals of what is worn, 1 puts a piece of the bag on (the
// piece worn before comes back first, as a take-off), 2 takes a worn piece off, 5 strengthens
// and 8 refines a slot, 4 combines three gems of a stack into one of the next level and 11 as
// many as the stack and the money allow (both answered as kind 4 merges), 9 inlays a bag gem
// into a socket (the gem there before goes back to the bag), 12 raises a socket's gem a level
// with two of its level from the bag (each spends the role's money, pushed after the answer,
// and refuses when short or at the top level), 3 breaks the listed bag entries down for money
// (100 x quality each; answered with their deletion, then the money); request 208: kind
// 0 the techniques, 1 the renown record, 2 raises the renown level once its experience is full,
// 3 activates one part for its material piece from the bag (ids 0: the panel closed, answered
// with the renown record alone), 4 every part of a technique the bag holds the material of, 5
// the summary of the additions; each activation spends the piece (a kind 4 merge of the bag)
// and adds renown experience. Request 162 answers 323 from world/gear_banners.json: kind 0 the
// banner with its experience, 1 trains the current banner once for its level's money (1
// experience; a full banner gives way to the next one), refused when short, at the last banner's
// end or for another banner than the current one. Request 163 answers 324: kind 0 the role's
// mount, 1 upgrades it once for its money (1 experience; a full mount gives way to the next),
// refused when short, at the last mount's end or for another mount; 4 the summed additions;
// 2 the three skins (one worn, one owned, one locked), 3 unlocks a locked skin for its money
// (answer 3 with it, then the money), 6 wears an owned skin or, with id 0, takes them off.
// Request 168 serves the badges (330): kind 3 the list (one worn, one owned, one locked), 4
// unlocks a locked badge for its money, 5 wears an owned badge (the one worn before goes back to
// owned); kind 0 the rank and the next one with the salary state, 1 promotes once for the rank's
// money (1 experience; a full rank gives way to the next), 2 pays the salary once, 6 the names
// of every rank. Request 167 kind 0 answers 329 with the role's dragon soul (level 0: no bonuses
// yet, the next level's) and the potentials 9 to 14 to filter by; kind 1 feeds it the captain's
// soul stacks of the listed items (the generals' world keeps that bag): each stack gives its item's
// experience per piece and goes (310 with count 0), answered with kind 1 first; no stack of the
// list, or no such bag, is refused. Unlocking a mount skin (163 kind 3) also pushes 324 kind 7 with
// it, and reaching the last mount brings the war ballista, a fourth skin (owned) pushed as 324
// kind 8. Request 204 answers 368 with the role's three formations (two usable, one not yet): kind
// 0 the list, 2 and 3 train the named usable formation once for its money (1 experience; a full
// formation gains a level and a star), answered with it, its generals' fight gains and the money; 5
// saves the teams of the usable formations. Operations it does not model are refused with a warning
// and change nothing.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class Formation;
class QX8_ArtificeResponse;
class QX8_BannerAllResponse;
class QX8_MountsResponse;
class QX8_NobilityBadgeResponse;
class QX8_WuQiAllResponse;
}  // namespace com::tolvo::messages

namespace qx::devserver {

class GeneralsWorld;

class GearWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kEquipRequest = 164;
    static constexpr int16_t kEquipResponse = 325;
    static constexpr int16_t kTechniqueRequest = 208;
    static constexpr int16_t kTechniqueResponse = 372;
    static constexpr int16_t kBannerRequest = 162;
    static constexpr int16_t kBannerResponse = 323;
    static constexpr const char* kLastBanner = "This banner cannot be trained further.";
    static constexpr const char* kNotCurrentBanner = "That is not your current banner.";
    static constexpr int16_t kNobilityRequest = 168;
    static constexpr int16_t kNobilityResponse = 330;
    static constexpr int32_t kBadgeCost = 2000;
    static constexpr const char* kNoBadge = "That badge cannot be changed so.";
    static constexpr int32_t kRankCount = 3, kRankExp = 2, kRankCost = 1500, kSalary = 300;
    static constexpr const char* kTopRank = "You hold the highest rank.";
    static constexpr const char* kSalaryPaid = "The salary has been paid already.";
    static constexpr const char* kRankNames[kRankCount] = {"Knight", "Baron", "Count"};
    static constexpr int16_t kSoulRequest = 167;
    static constexpr int16_t kSoulResponse = 329;
    static constexpr int32_t kSoulUpgrade = 100;
    // Soul stacks are bag items of goods type 8.
    static constexpr int8_t kSoulGoods = 8;
    // The potentials the feeding panel filters by (each with its button picture).
    static constexpr int32_t kFirstSoulTrait = 9, kLastSoulTrait = 14;
    static constexpr const char* kNoSoul = "None of those soul items is in your bag.";
    static constexpr int16_t kFormationRequest = 204;
    static constexpr int16_t kFormationResponse = 368;
    static constexpr int32_t kFormationExp = 3, kFormationCost = 500, kTeamSize = 5;
    static constexpr const char* kNoFormation = "That formation cannot be used yet.";
    static constexpr const char* kBadTeam = "A team holds at most five different generals.";
    // Formation `id` (1 to 3) at `level` with `exp` as the world answers it.
    static std::shared_ptr<com::tolvo::messages::Formation> FormationAt(int32_t id, int32_t level,
                                                                        int64_t exp);
    static constexpr int16_t kMountRequest = 163;
    static constexpr int16_t kMountResponse = 324;
    static constexpr int32_t kMountCount = 4, kMountCost = 1000, kMountExp = 2;
    static constexpr const char* kLastMount = "This mount cannot be upgraded further.";
    static constexpr const char* kNotCurrentMount = "That is not your current mount.";
    static constexpr int32_t kSkinCost = 3000;
    static constexpr const char* kNoSkin = "That skin cannot be changed so.";
    // The mounts' one skill, Gallop: active from the second mount, upgraded for
    // kMountSkillCost x its level up to kMountSkillTop.
    static constexpr int32_t kMountSkill = 7001, kMountSkillCost = 800, kMountSkillTop = 3;
    static constexpr const char* kSkillLocked = "That skill cannot be upgraded now.";
    // Pushes of 324 that answer no request: a new mount skin, a new cannon.
    static constexpr int8_t kNewSkinPush = 7, kNewCannonPush = 8;
    // The cannon the last mount brings, kept with the skins (skin id kCannonSkin).
    static constexpr int32_t kCannonSkin = 4;
    // Mount `step` (0 to kMountCount - 1) as the world answers it.
    static std::shared_ptr<com::tolvo::messages::QX8_MountsResponse> MountAt(
        int32_t step, int32_t exp, int32_t skillLevel = 1);
    static constexpr const char* kNotServed = "That is not available yet.";
    static constexpr const char* kNoMoney = "Not enough money.";
    static constexpr const char* kNothingPicked = "Pick something to break down.";
    static constexpr int64_t kDecomposeYield = 100;
    static constexpr const char* kTopLevel = "That slot is at its highest level.";
    static constexpr const char* kTooFewGems = "Three gems combine into one.";
    static constexpr const char* kNoSocket = "That socket cannot hold a gem.";
    static constexpr const char* kNoMaterial =
        "Nothing there can be activated with the materials in your bag.";
    static constexpr const char* kRenownNotFull = "Not enough renown yet.";
    // Renown: experience a level needs (x the level) and experience an activated part brings.
    static constexpr int32_t kRenownPerLevel = 100, kRenownPerPart = 60, kAdditionPerLevel = 5;
    // The money of a role on entry (the road's push of attribute 8), which slot upgrades spend.
    static constexpr int64_t kStartMoney = 12000;
    static constexpr int16_t kMoneyAttribute = 8;
    static constexpr int32_t kTopIntensify = 10, kTopRefine = 10;

    // The seeded slots with their strengthening and refine records completed by the world's
    // rules (attributes now and next, the cost), as a role starts with them.
    static std::shared_ptr<com::tolvo::messages::QX8_WuQiAllResponse> SeedSlots();

    // Feeding the dragon soul takes soul stacks from the captain's bag that `generals` keeps;
    // without it feeding is refused.
    explicit GearWorld(GeneralsWorld* generals = nullptr);
    std::string Name() const override { return "gear"; }
    std::vector<int16_t> RequestTypes() const override {
        return {kEquipRequest,    kTechniqueRequest, kBannerRequest,   kMountRequest,
                kNobilityRequest, kSoulRequest,      kFormationRequest};
    }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;
    // Another world's price in money comes out of the role's money: the push of what is left,
    // or none when the role holds less (nothing is taken). A negative price gives it back.
    std::optional<std::pair<int16_t, std::string>> ChargeMoney(const std::string& role,
                                                               int64_t money);

  private:
    using Records = std::vector<std::pair<int16_t, std::string>>;
    struct Role {
        std::shared_ptr<com::tolvo::messages::QX8_WuQiAllResponse> bag;
        std::shared_ptr<com::tolvo::messages::QX8_WuQiAllResponse> slots;
        std::shared_ptr<com::tolvo::messages::QX8_ArtificeResponse> techniques;
        int64_t money = kStartMoney;
        int32_t renownLevel = 1, renownExp = 0;
        int32_t bannerId = 1, bannerExp = 0;
        int32_t mountStep = 0, mountExp = 0, mountSkillLevel = 1;
        // The skins' states (0 locked, 1 owned, 2 worn), skin id = index + 1.
        std::vector<int8_t> skins{1, 2, 0};
        int32_t rankStep = 0, rankExp = 0, salaryState = 0;
        int32_t soulLevel = 0, soulExp = 0;
        struct Drill {
            int32_t level = 1;
            int64_t exp = 0;
            std::vector<int32_t> team;
        };
        std::map<int32_t, Drill> drills{};
        std::vector<std::shared_ptr<com::tolvo::messages::QX8_NobilityBadgeResponse>> badges{};
    };
    Role& Of(const std::string& role);
    Records Equip(Role& role, int8_t kind, int32_t instance, int32_t index);
    Records Upgrade(Role& role, int8_t kind, int32_t slotIndex);
    Records Combine(Role& role, int32_t instance, bool all);
    Records Inlay(Role& role, int32_t instance, int32_t socket);
    Records UpgradeGem(Role& role, int32_t slotIndex, int32_t socket);
    Records Decompose(Role& role, const std::shared_ptr<std::vector<int32_t>>& ids);
    Records Technique(Role& role, int8_t kind, int32_t id, int32_t childId, int32_t partId);
    Records Banner(Role& role, int8_t kind, int32_t bannerId);
    Records Mount(Role& role, int8_t kind, int32_t mountId, int32_t skillId = 0);
    Records Badge(Role& role, int8_t kind, int32_t badgeId);
    Records Nobility(Role& role, int8_t kind);
    Records Soul(const std::string& name, Role& role, int8_t kind,
                 const std::shared_ptr<std::vector<int32_t>>& ids);
    Records Formations(
        Role& role, int8_t kind, int32_t id,
        const std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>& teams);

    GeneralsWorld* generals_ = nullptr;
    std::mutex lock_;
    std::shared_ptr<com::tolvo::messages::QX8_WuQiAllResponse> seedBag_;
    std::shared_ptr<com::tolvo::messages::QX8_WuQiAllResponse> seedSlots_;
    std::shared_ptr<com::tolvo::messages::QX8_ArtificeResponse> seedTechniques_;
    std::shared_ptr<com::tolvo::messages::QX8_BannerAllResponse> banners_;
    std::map<std::string, Role> roles_;
};

}  // namespace qx::devserver
