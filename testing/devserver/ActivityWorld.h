#pragma once
// The activities' part of the dev game server, each account's state read from the world files
// activity_*.json and kept for the run.
// Quests that name a level ("Reach level 20") count the role's level (OnPlayer; the entry's 12
// before it is told). The hub (request 124): 0 answers the running quests of two groups (101: a
// claimable and an open quest; 102: one claimable quest a day and a bit from its end) with the
// seven-day sign-in, day 3 of it signable (440 kind 0); 1 claims a claimable quest (440 kind 1 with
// its id; the quest leaves the list). The sign-in (60, 1 with today's day): today becomes signed
// (440 kind 2 with the new calendar). The daily degree (90): 0 the degree 40 with three activities
// and three boxes (20, 40, 80); 1 opens a box the degree reaches, 4 claims an activity in state 2
// (+20 degree), 5 opens every box reached; each answered with the whole record and the changed box
// or activity (199). The hall: the month sign-in (136: 0 this month's calendar by the world clock's
// date, the days before today signed and today signable, 1 signs today), timed strength (119: 0 the
// list, 1 takes a gift in state 2), the limited-time activities (45, a running one ending three
// days from today) and the challenges (166, any tab). The escort (248): 0 the map (415: three
// convoys, the captain's own under way, one protected, one with a fallen troop; two own troops; 2
// escorts and 5 attacks left, state 1); 11 leaving; 18 the own convoy arrived (off the map, state 3
// with 20 s of cooling); 19 the cooling over (state 0); 15 a tomb (its text); 1 the pack (the own
// convoy with its goods: 1 to 3 troops, a price and an award; once the own convoy arrived, the next
// one, empty); 12 fills the own convoy's slots with the own troops named; 8 a convoy's details; 13
// two reports (a plunder by Iron Wen, a text line); 14 the gift (state 0). ActivityWorldEscort.cpp:
// 2 better goods (points doubled, one more of each award, three grades); 3 sends the prepared
// convoy off (onto the map for the goods' time, one escort fewer; not without escorts left or with
// fewer troops than the goods need); 4 hurries the own convoy to its end; 6 the line-up (troops
// with generals, kept with them as the roster names them, 300 power a general); 9 attacks another
// convoy's troop (not a protected convoy, not without attacks left) and 100 takes revenge the same
// way, or raises the owner's own fallen troop; 16 the tomb's owner's convoy as it stands; 17 the
// ranking (381, activity_escort_ranking.json). The treasure lottery (192, ActivityWorldGames.cpp):
// 0 the board (570: sixteen lattices, the main prize at 8 of 10, three point targets, two winners'
// lines, a free first draw, paid once it is spent; two hours left from the role's first look); 1
// and 2 draw one or ten lattices from a seeded sequence for 1 or 10 of the 15 tokens held (the
// first single draw free), each filling the main prize by one; 3 claims a claimable point target; 6
// the lucky-hero quests; 7 claims a claimable one. Draws beyond the tokens, claims of what is not
// claimable and the prize preview (5) are refused. Fishing (250, ActivityWorldGames.cpp): 0 the
// ponds (571: twelve ponds, 3 casts, 25 fish caught, rewards at 10 taken, 20 claimable, 100); 1
// casts at a pond with fish: one is caught, the rest flee to the next pond and the one five on,
// half each; 3 claims a claimable reward; 2 the ranking (381, activity_fishing_ranking.json). Casts
// without casts left or at an empty pond and other claims are refused. The dice march (214,
// ActivityWorldGames.cpp): 0 the board (572: six prizes, score 40, 3 throws, score awards at 30
// claimable, 60 and 100 open, three players ranked); 1 throws once and 2 every throw left, each
// hitting a ring of a seeded sequence for its score and the prize at that ring (the ranking and the
// score awards follow); 3 claims the first claimable score award; 4 today's recharge steps; 6
// leaving. Throws without throws left and claims of nothing are refused. Claims of what is not
// there to claim are refused with a warning. The card flip (236, ActivityWorldCards.cpp): 0 the
// cards (573: ten face down in five pairs, the target picture, 8 flips, 1 free deal); 1 turns a
// card: a face-down card whose picture matches a turned one completes the pair (both answered),
// else it is turned alone; 3 deals again (a free deal while there is one). Turns without flips or
// of a turned card, and buying (2), are refused. The hub's collection panel (207,
// ActivityWorldCards.cpp): 0 the collection (371: boxes at 10 opened, 20 and 40 closed, 15
// collected, two goods, one counting down 5 s, 2 to exchange); 1 exchanges one (+5 progress, boxes
// reached turn ready); 2 adds one of a goods; 3 opens a ready box; 4 ends a goods' countdown. The
// guess panel (206): 0 the two figures (370: 2 of 3 guessed right); 1 guesses (the first figure is
// right), 2 claims once the goal is reached. Exchanges without anything to exchange, second guesses
// and claims short of the goal are refused. The seven-day targets (186): 0 the quests of days 1 to
// 7 on day 2, the time left to the end of day 7 (350: day 1 one claimed and one claimable, day 2
// claimed, claimable and under way, day 5 claimable), 1 claims a claimable quest (350 kind 1 with
// it, claimed). Claims of anything else are refused. The newspaper (251): 0 the published issues
// (574), 1 the page to compose (five plates, 2 of 7 issues), 2 a choice (the issue as chosen so
// far), 3 publishes three chosen plates (the page shows it published; the seventh issue makes the
// reward claimable), 4 claims the reward. Publishing any other number of plates, a second issue of
// the day and claims of nothing are refused.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/devserver/FeatureWorld.h"
#include "testing/devserver/WorldClock.h"

namespace com::tolvo::messages {
class ActivityQuestResponse;
class ActiveDegreeResponse;
class MonthQianDaoResponse;
class TimingStrengthListResponse;
class QX8_PlayerEscortResponse;
class QX8_PlayerEscortRequest;
class QX8_PlayerEscortTroops;
class QX8_TreasureResponse;
class QX8_FishingResponse;
class QX8_PlayerMarchResponse;
class QX8_ActivityLinkupResponse;
class QX8_ZodiacResponse;
class QX8_FortuneGodResponse;
class QX8_SevenTargetResponse;
class QX9_NewspaperResponse;
}  // namespace com::tolvo::messages

namespace qx::devserver {

struct WheelGames;

class ActivityWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kQuestRequest = 124, kQuestResponse = 440, kSignInRequest = 60;
    static constexpr int16_t kDegreeRequest = 90, kDegreeResponse = 199;
    static constexpr int16_t kMonthRequest = 136, kMonthResponse = 288;
    static constexpr int16_t kStrengthRequest = 119, kStrengthResponse = 266;
    static constexpr int16_t kHallRequest = 45, kHallResponse = 78;
    static constexpr int16_t kChallengeRequest = 166, kChallengeResponse = 328;
    static constexpr int16_t kEscortRequest = 248, kEscortResponse = 415;
    // The escort's and the fishing's rankings come as the leaderboard's record.
    static constexpr int16_t kTopResponse = 381;
    static constexpr int16_t kTreasureRequest = 192, kTreasureResponse = 570;
    static constexpr int32_t kTreasureTokens = 15;
    static constexpr int16_t kFishingRequest = 250, kFishingResponse = 571;
    static constexpr int16_t kMarchRequest = 214, kMarchResponse = 572;
    static constexpr int16_t kCardRequest = 236, kCardResponse = 573;
    static constexpr int16_t kZodiacRequest = 207, kZodiacResponse = 371;
    static constexpr int16_t kFortuneRequest = 206, kFortuneResponse = 370;
    static constexpr int16_t kSevenRequest = 186, kSevenResponse = 350;
    static constexpr int16_t kNewspaperRequest = 251, kNewspaperResponse = 574;
    static constexpr int32_t kNewspaperPlates = 3;
    static constexpr int32_t kActivityDegree = 20;
    static constexpr int8_t kTraceList = 99;
    // The prize wheel, the quiz, the consume cards and the general targets
    // (ActivityWorldWheel.cpp).
    static constexpr int16_t kWheelRequest = 91, kWheelResponse = 577;
    static constexpr int16_t kQuizRequest = 234, kQuizResponse = 575;
    static constexpr int16_t kConsumeRequest = 235, kConsumeResponse = 576;
    static constexpr int16_t kGeneralRequest = 179, kGeneralResponse = 578;

    std::string Name() const override { return "activity"; }
    std::vector<int16_t> RequestTypes() const override {
        return {kQuestRequest,    kSignInRequest,  kDegreeRequest,    kMonthRequest,
                kStrengthRequest, kHallRequest,    kChallengeRequest, kEscortRequest,
                kTreasureRequest, kFishingRequest, kMarchRequest,     kCardRequest,
                kZodiacRequest,   kFortuneRequest, kSevenRequest,     kNewspaperRequest,
                kWheelRequest,    kQuizRequest,    kConsumeRequest,   kGeneralRequest};
    }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;
    void OnPlayer(const std::string& role, const WorldPlayer& player) override;
    // The level a role has before the road names it: the entry's own default.
    static constexpr int32_t kEntryLevel = 12;
    // The seven-day targets began at midnight the day before the role's first look and run seven
    // days; the treasure lottery runs two hours from the first look.
    static constexpr int32_t kSevenDays = 7, kSevenDay = 2;
    static constexpr std::chrono::seconds kTreasureRuns{7200};
    // The hall's running event ends this many days after today.
    static constexpr int32_t kHallEventDaysLeft = 3;

    // A world file whose own player, written "Captain" in the files, is named as the role.
    static void ReadAs(const std::string& file, const std::string& name, thrift::Record& record);

  private:
    struct Role {
        // The role's name: the own player's rows read it.
        std::string name;
        int32_t level = kEntryLevel;
        // The month the calendar was built for (year * 100 + month) and the days signed in it.
        int32_t monthOf = 0;
        std::shared_ptr<com::tolvo::messages::MonthQianDaoResponse> monthDays;
        WorldTime sevenEnds{}, treasureEnds{};
        std::shared_ptr<com::tolvo::messages::ActivityQuestResponse> hub;
        std::shared_ptr<com::tolvo::messages::ActiveDegreeResponse> daily;
        std::shared_ptr<com::tolvo::messages::MonthQianDaoResponse> month;
        std::shared_ptr<com::tolvo::messages::TimingStrengthListResponse> strength;
        std::shared_ptr<com::tolvo::messages::QX8_PlayerEscortResponse> escort;
        // The next convoy while the own one is off the map, and the reports numbered so far.
        std::shared_ptr<com::tolvo::messages::QX8_PlayerEscortTroops> escortPack;
        int32_t escortReports = 600;
        std::shared_ptr<com::tolvo::messages::QX8_TreasureResponse> treasure;
        int32_t tokens = kTreasureTokens, draws = 0;
        uint32_t seed = 192;
        std::shared_ptr<com::tolvo::messages::QX8_FishingResponse> fishing;
        std::shared_ptr<com::tolvo::messages::QX8_PlayerMarchResponse> march;
        uint32_t marchSeed = 214;
        // The card flip: the cards with their real pictures (face-down ones go out as backs).
        std::shared_ptr<com::tolvo::messages::QX8_ActivityLinkupResponse> cards;
        std::shared_ptr<com::tolvo::messages::QX8_ZodiacResponse> zodiac;
        std::shared_ptr<com::tolvo::messages::QX8_FortuneGodResponse> fortune;
        std::shared_ptr<com::tolvo::messages::QX8_SevenTargetResponse> seven;
        std::shared_ptr<com::tolvo::messages::QX9_NewspaperResponse> newspaper;
        std::shared_ptr<WheelGames> wheelGames;
    };
    Role& Of(const std::string& role);
    // The month's calendar as the clock's date stands: the days before today signed, today's
    // signable unless signed, the days after it still to come.
    void FitMonth(Role& r);
    // Quests that name a level, counted from the role's.
    void FitLevels(Role& r);
    bool OnQuest(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnSignIn(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnDegree(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnMonth(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnStrength(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnEscort(Role& r, const ParsedRequest& request, const Reply& reply);
    // ActivityWorldEscort.cpp: the own convoy (on the map, else the one being prepared; null
    // when the world has none), and the escort kinds the map itself does not answer.
    std::shared_ptr<com::tolvo::messages::QX8_PlayerEscortTroops> OwnConvoy(Role& r);
    bool OnEscortMore(Role& r, const com::tolvo::messages::QX8_PlayerEscortRequest& asked,
                      const Reply& reply);
    bool OnTreasure(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnFishing(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnMarch(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnCards(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnZodiac(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnFortune(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnSeven(Role& r, const ParsedRequest& request, const Reply& reply);
    bool OnNewspaper(Role& r, const ParsedRequest& request, const Reply& reply);
    // The wheel, the quiz, the consume cards and the general targets; false for other types.
    bool OnWheelGames(Role& r, const ParsedRequest& request, const Reply& reply);

    std::mutex lock_;
    std::map<std::string, Role> roles_;
};

}  // namespace qx::devserver
