#pragma once
// The roster's part of the loopback game server: the captain's generals (world/generals.json),
// listed on the entry's general request and recruited when their soul is complete, and levelled
// up by experience books of the captain's bag (bag request kinds 7 and 8). Every other role is a
// new account: the entry's three generals at their first star and advance, with their weapons to
// wear, skills, fetters and ranks as a fresh player holds them, each role its own copy; the
// detail screen's requests are answered for it as for the captain, its own bag paying.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/QX8_BiographiesEventResponse.h"
#include "protocol/QX8_GeneralFetterAllResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralSkillAllResponse.h"
#include "protocol/QX8_GrowthLineResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/FeatureWorld.h"

namespace qx::devserver {

class GeneralsWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kGeneralRequest = 107;
    static constexpr int8_t kList = 0, kRecruit = 1;
    static constexpr int32_t kSoulComplete = 2;
    static constexpr const char* kNotRecruitable = "That general cannot be recruited yet.";
    static constexpr int16_t kBagRequest = 12;
    static constexpr int8_t kUseBooks = 7, kLevelUpAll = 8;
    // The experience book of the entry's bag and what one gives; the captain's level caps.
    static constexpr int32_t kBook = 20901, kBookExp = 150, kCaptainLevel = 60;
    static constexpr const char* kNoBooks = "Not enough experience books.";
    static constexpr const char* kAtLevelCap = "The general cannot pass your own level.";
    // The swap: 0 its cost, 1 the candidates, 2 the swap itself (levels exchanged here).
    static constexpr int16_t kSwapRequest = 216, kSwapAnswer = 378;
    static constexpr int8_t kSwapCost = 0, kSwapCandidates = 1, kSwapDo = 2;
    static constexpr const char* kNotSwappable = "Those generals cannot be swapped.";
    static constexpr const char* kNotRecruitedReason = "Not recruited yet.";
    // Prestige: 1 the levels, 0 a level up (all the points allow when full).
    static constexpr int16_t kPrestigeRequest = 181, kPrestigeAnswer = 343;
    static constexpr const char* kNoPrestigePoints = "Not enough prestige points.";
    // Weapons: 8 wears one, 9 every wearable slot, 6 the star once all four are worn.
    static constexpr int16_t kWeaponRequest = 106, kWeaponAnswer = 245;
    static constexpr int8_t kStarUp = 6, kWearOne = 8, kWearAll = 9;
    static constexpr const char* kNotWearable = "That weapon cannot be worn now.";
    static constexpr const char* kNotAllWorn = "Every slot must be worn first.";
    // Fetters: 0 lists a general's, 1 activates or raises one (world/fetters.json).
    static constexpr int16_t kFetterRequest = 153, kFetterAnswer = 314;
    static constexpr int8_t kFetterList = 0, kFetterAct = 1;
    static constexpr int32_t kFetterMaxLevel = 5;
    static constexpr const char* kFetterRefused = "That fetter cannot be raised now.";
    // Skills (world/skills.json): 0 lists a general's, 1 activates one or raises it by levels,
    // never above the general's level; a step costs the skill's books.
    static constexpr int16_t kSkillRequest = 150, kSkillAnswer = 311;
    // 3 raises every active skill of the general one level, while the level and the books allow,
    // answering the general's whole list.
    static constexpr int8_t kSkillList = 0, kSkillRaise = 1, kSkillRaiseAll = 3;
    static constexpr const char* kSkillRefused = "That skill cannot be raised now.";
    // Official ranks: 0 a general's ladder, 1 one rank up (the last rank grants a skill).
    static constexpr int16_t kOfficialRequest = 151, kOfficialAnswer = 312;
    static constexpr int8_t kOfficialInfo = 0, kOfficialUp = 1;
    static constexpr int32_t kOfficialRanks = 5;
    static constexpr const char* kOfficialRefused = "That general cannot be promoted now.";
    // Growth lines (world/growthlines.json): 1 lists a recruited general's lines.
    static constexpr int16_t kGrowthRequest = 229, kGrowthAnswer = 394;
    static constexpr int8_t kGrowthList = 1;
    static constexpr const char* kGrowthRefused = "That general has no growth lines to show.";
    // Mastery: 0 a recruited general's mastery, 1 unlocks its next skill.
    static constexpr int16_t kMasteryRequest = 241, kMasteryAnswer = 407;
    static constexpr int8_t kMasteryInfo = 0, kMasteryUp = 1;
    static constexpr const char* kMasteryRefused = "That mastery cannot be raised now.";
    // Medals: 0 a recruited general's medal, 1 unlocks it or raises it one level (up to 5).
    static constexpr int16_t kMedalRequest = 219, kMedalAnswer = 383;
    static constexpr int8_t kMedalInfo = 0, kMedalUp = 1;
    static constexpr int32_t kMedalTop = 5;
    static constexpr const char* kMedalRefused = "That medal cannot be raised now.";
    // A general's godheads (request 226): 1 the two slots, 15 takes one off, 21 looks one up,
    // 14 wears one of the world's spare godheads (world-held, the bag is the gear world's).
    // The evaluation page: 6 evaluates the bag's unidentified 8803, 11 re-evaluates the
    // identified 8802, 12 and 13 keep the new or the old identification.
    static constexpr int16_t kGodheadRequest = 226, kGodheadAnswer = 391;
    static constexpr int8_t kGodheadSlots = 1, kGodheadWear = 14, kGodheadTakeOff = 15,
                            kGodheadLook = 21;
    static constexpr const char* kGodheadRefused = "That godhead cannot be used now.";
    // The hexagram board (request 211): 0 the board, 1 unlocks it; both for a recruited general.
    static constexpr int16_t kHexagramRequest = 211, kHexagramAnswer = 375;
    static constexpr int8_t kHexagramBoard = 0, kHexagramUnlock = 1, kHexagramTotals = 6;
    static constexpr const char* kHexagramRefused = "That hexagram operation is not open here.";
    // Awakening (request 188): 0 the state, 1 one step up (to level 20).
    static constexpr int16_t kAwakenRequest = 188, kAwakenAnswer = 352;
    static constexpr int8_t kAwakenInfo = 0, kAwakenStep = 1;
    static constexpr int32_t kAwakenTop = 20;
    static constexpr const char* kAwakenRefused = "That general cannot awaken further now.";
    // Biographies (world/biographies.json; a sub-event's parent is its id / 10): 0 the events
    // still open, 2 a parent's sub-events, 3 a fight won (the next one opens), 1 claims a
    // finished sub-event (its parent waits for its own reward once the last is claimed) or a
    // parent waiting for its reward (it leaves).
    static constexpr int16_t kBiographyRequest = 182, kBiographyAnswer = 500;
    static constexpr int8_t kBioClaim = 1, kBioSubs = 2, kBioFight = 3, kBioList = 0;
    static constexpr const char* kBiographyRefused = "That biography event is not open now.";
    // The advance (request 152, kind 1): one level up to 5 for a recruited general whose costs
    // the captain's bag holds; the items leave the bag and the answer 313 brings the new state.
    static constexpr int16_t kAdvanceRequest = 152, kAdvanceAnswer = 313;
    static constexpr int8_t kAdvanceUp = 1;
    static constexpr int32_t kAdvanceTop = 5;
    static constexpr const char* kAdvanceRefused = "That general cannot advance now.";
    static constexpr const char* kAdvanceShort = "Not enough materials to advance.";
    // Experience to leave a level (the client's table 100042 holds the same).
    static int64_t LevelNeed(int32_t level);

    GeneralsWorld();
    std::string Name() const override { return "generals"; }
    std::vector<int16_t> RequestTypes() const override {
        return {kGeneralRequest,  kBagRequest,     kSwapRequest,      kPrestigeRequest,
                kWeaponRequest,   kFetterRequest,  kSkillRequest,     kOfficialRequest,
                kGrowthRequest,   kMasteryRequest, kMedalRequest,     kGodheadRequest,
                kHexagramRequest, kAwakenRequest,  kBiographyRequest, kAdvanceRequest};
    }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;

    // The captain's general as the world holds it now; null when it has none of that id.
    std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> General(int32_t generalId);

    // Books of that item id in the captain's bag now.
    int32_t Books(int32_t itemId);
    // Another role's general and books: the entry's lists, kept per role from its first ask.
    std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> General(const std::string& role,
                                                                       int32_t generalId);
    int32_t Books(const std::string& role, int32_t itemId);
    // The role's general joined its roster by another world's way (a ward's visits): recruited,
    // as the pushed state says. Nothing for a general the role's lists do not hold.
    void Recruited(const std::string& role, int32_t generalId);
    // The captain's bag under the world's lock, for another world that changes it too.
    void WithCaptainBag(
        const std::function<void(com::tolvo::messages::QX8_PlayerBagResponse&)>& change);

  private:
    // An amount of silver, as the pages' costs name it.
    static std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> Silver(int32_t amount);
    // One player's generals and what the detail screen's pages change of them.
    struct Account {
        std::shared_ptr<com::tolvo::messages::QX8_GeneralListResponse> generals;
        std::shared_ptr<com::tolvo::messages::QX8_PlayerBagResponse> bag;
        com::tolvo::messages::QX8_GeneralFetterAllResponse fetters;
        com::tolvo::messages::QX8_GeneralSkillAllResponse skills;
        com::tolvo::messages::QX8_GrowthLineResponse growth;
        // Official ranks (1 when not listed), mastery skills unlocked, medal levels (-1, locked,
        // when not listed) and awaken levels (0), by general.
        std::map<int32_t, int32_t> officialRanks, masteries, medals, awakens;
        // Godheads worn by slot (1, 2) per general, by instance id.
        std::map<int32_t, std::map<int32_t, int32_t>> godheads;
        // Hexagram boards unlocked, by general.
        std::map<int32_t, bool> hexagrams;
    };
    static std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> FindGeneral(
        const com::tolvo::messages::QX8_GeneralListResponse& list, int32_t generalId);
    // A new account: the entry's generals and bag, filled in as a fresh player's records are.
    Account newAccount() const;
    // Under the lock: the role's account, a new one made on its first ask.
    Account& accountOf(const std::string& role);
    bool onBag(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onSwap(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onPrestige(const ParsedRequest& request, const Reply& reply);
    bool onWeapon(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onFetter(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onSkill(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onOfficial(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onGrowth(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onMastery(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onMedal(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onGodhead(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onHexagram(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onAwaken(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool onBiography(bool captain, const ParsedRequest& request, const Reply& reply);
    bool onAdvance(const std::string& role, const ParsedRequest& request, const Reply& reply);
    std::string prestigeAnswer() const;
    // Takes up to `books` books (fewer when the level cap comes first) and answers with the
    // stacks' new counts and the general's new level and experience.
    void useBooks(com::tolvo::messages::QX8_GeneralResponse& general,
                  com::tolvo::messages::QX8_PlayerBagResponse& bag, int32_t books,
                  const Reply& reply);

    std::mutex lock_;
    // The captain's prestige: the level and the points held; each level needs 10 more.
    int32_t prestigeLevel_ = 3;
    int32_t prestigePoints_ = 25;
    // Weapon instances handed out for worn slots.
    int32_t nextWeaponInstance_ = 9100;
    // The captain's biography events; their times count from the world's start.
    com::tolvo::messages::QX8_BiographiesEventResponse biographies_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    // The captain's (Vanguard at rank 2 and awaken 3, wearing a godhead on slot 1).
    Account captain_;
    std::map<std::string, Account> accounts_;
};

}  // namespace qx::devserver
