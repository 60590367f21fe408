#pragma once
// The tournaments' part of the dev game server. The cross-server contest stands at its
// registration stage: three of this server's best players (the first is the walks' captain), a
// day and a half to the stage's end, round 3. Request 210: 0 answers the stage (374 kind 0, stage
// 1), 1 registers (374 kind 1 with the new state; a second time is refused), 7 worships a top
// player once (the stage again, with that card worshipped); a player off the list, a second
// worship and the later stages' sub-operations are refused with a warning. 0 with group 2 or 3
// moves the role on to the preliminaries or the finals (a dev goto reaches those stages so).
// The leaderboards (request 83): 0 answers three types (381 kind 0; only the first carries its
// twelve players, the captain among them; the third has nobody) and three leaders to worship (the
// second already worshipped); a type id answers that type's players (381 kind 1); 100 worships a
// leader's type once (nothing comes back; a second time is refused).
// The general ranking (request 246): 0 answers three races (382 kind 0: a month left, ten
// seconds left, closed); 1 with a race answers its players (382 kind 1: nine, two, or no list).
// The kings' fight (request 80, answers 416) stands at its third stage of seven, with a day to
// the next: 0 the stages and the formations of stages 2-6, 1 a stage's players (twelve entrants,
// then the bracket: those beaten before the stage reached are marked), 2 a match's two players
// with their generals, 3 supports a player once per stage, 4 a match's report (nothing to show),
// 5 the stage awards, 6 saves formations of stages not begun, 7 confirms them. The captain's
// main city gets the kings' fight button (function 4080), which opens the screen with request 0.
// The ladder (request 218, answers 552): two ladders of five layers of four seats; the captain
// holds a seat of the third layer of the first. 0 without a ladder answers the ladder list (13),
// with one its layers; 10 a layer's seats, 11 the seats taken per layer, 5 the own layer, 1
// challenges a seat (the captain takes an empty seat or beats a weaker holder and swaps with
// them; three challenges a day), 2 the ranking, 7 claims its award once, 3 the fight records,
// 6 replays a recorded fight, 8 avenges one (its opponent's layer), 9 leaves one message per
// fight, 4 notes the defence saved.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class QX8_CrossServiceFightRequest;
}

namespace qx::devserver {

class TournamentWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kLadderRequest = 218, kLadderResponse = 552;
    static constexpr int32_t kLadders = 2, kLadderLayers = 5, kLadderSeats = 4,
                             kLadderChallenges = 3, kCaptainLayer = 3, kLadderCountdown = 7200,
                             kLadderOutput = 3600;
    // What the ladder's buttons left on the world's side.
    struct LadderRecord {
        int32_t ladder = 0, layer = 0, rankingId = 0, challengesLeft = 0;
        std::set<int32_t> awardsClaimed;  // ladder types
        int32_t defencesSaved = 0;
        std::vector<int64_t> replays;
        std::map<int64_t, std::string> messages;              // fight -> message
        std::vector<std::pair<int32_t, int32_t>> challenges;  // ranking id, user id
    };
    LadderRecord Ladder(const std::string& role);

    static constexpr int16_t kContestRequest = 210, kContestResponse = 374;
    static constexpr int16_t kTopRequest = 83, kTopResponse = 381;
    static constexpr int8_t kTopTypes = 0, kTopOneType = 1, kTopWorship = 100;
    static constexpr int8_t kPowerType = 1, kLevelType = 2, kRenownType = 3;
    static constexpr int16_t kRaceRequest = 246, kRaceResponse = 382;
    static constexpr int8_t kRaces = 0, kRacePlayers = 1;
    static constexpr int8_t kStage = 0, kRegister = 1, kWorship = 7;
    static constexpr int8_t kRegistrationStage = 1;
    static constexpr int32_t kCountdown = 129600, kRound = 3;
    static constexpr int16_t kKingsRequest = 80, kKingsResponse = 416;
    static constexpr int32_t kKingsScreen = 69078, kKingsButton = 4080, kKingsCountdown = 86400;
    static constexpr int32_t kKingsReached = 3, kStages = 7, kFirstMatch = 5000;
    static constexpr int8_t kKingsButtonGroup = 21;
    // The contest finals, for a role sent there (EnterFinals): two war zones, stages 3 to 7
    // on the kings' fight's bracket with the fourth reached; 210 sub-operations 10 (a match),
    // 11 (support once per stage), 12 (awards), 14 (a stage of a zone), 15 (saves the formations
    // of stages not begun), 6 (the ranking, as the preliminaries answer it).
    static constexpr int8_t kFinalsStage = 3, kFinalsDetails = 10, kFinalsSupport = 11,
                            kFinalsAwards = 12, kFinalsStep = 14, kFinalsSave = 15;
    static constexpr int32_t kFinalsFirst = 3, kFinalsReached = 4, kWarZones = 2,
                             kFinalsCountdown = 7200;
    static constexpr int64_t kFightIdBase = 880000;
    // 210 sub-operation 8 replays a fight both stages name (a report's round, a finals match
    // decided or under way): the fight itself comes by the battle's road, the answer (374 kind
    // 8) carries nothing to show; another fight id is refused.
    static constexpr int8_t kContestReplay = 8;
    // The contest's preliminaries, for a role sent there (EnterPreliminaries): three rows of five
    // against one opponent at a time, four opponents in turn, five fights; 210 sub-operations 2
    // (saves the rows), 3 (swaps rows n and n + 1), 4 (fights: the captain beats every other
    // opponent, the next one comes with the answer), 5 (a report per fight, a round per row), 6
    // (the war zone's four and the own server's three, the captain second; two likes).
    static constexpr int8_t kPreliminariesStage = 2, kPrelimSave = 2, kPrelimSwap = 3,
                            kPrelimFight = 4, kPrelimReports = 5, kPrelimRanking = 6;
    static constexpr int32_t kPreliminaryRows = 3, kPreliminaryFights = 5, kReserveGeneral = 2000,
                             kWinScore = 30, kLossScore = 5, kLikes = 2;

    // The race rankings (request 191, answer 550): 0 the menu of four races (the power race with
    // nine players and a way to the leaderboards, the realm race with five in realms 1 and 3,
    // the arena race ranking places only, and an ended race of one); 1 with a race its players
    // and the captain's standing; another race is refused.
    static constexpr int16_t kCompetitionRequest = 191, kCompetitionResponse = 550;
    static constexpr int8_t kRaceMenu = 0, kRaceStanding = 1, kRaceEnded = 2;
    static constexpr int32_t kPowerRace = 1, kRealmRace = 5, kPlacesRace = 6, kEndedRace = 7;
    // The gold-consumption event (request 223, answer 551): 0 five spenders (not the captain),
    // three rank tiers and the captain's three spending tiers (500, 1000, 5000 gold; 1000
    // spent); 1 claims a reached tier once (551 kind 1 with its award id), others are refused.
    static constexpr int16_t kGoldRequest = 223, kGoldResponse = 551;
    static constexpr int8_t kGoldFull = 0, kGoldClaim = 1;
    static constexpr int32_t kGoldSpent = 1000, kGoldCountdown = 5 * 86400;
    struct GoldTier {
        int32_t id, awardId, maxNum;
    };
    static const std::vector<GoldTier>& GoldTiers();

    struct TopPlayer {
        int32_t userId;
        const char* name;
        int32_t portrait;
        const char* progress;
    };
    static const std::vector<TopPlayer>& TopPlayers();

    // A player the tournaments' screens name (a kings' fight or finals entrant, a top player)
    // as his profile shows him; none for an id they do not name.
    static std::optional<KnownPlayer> Known(int32_t userId);

    std::string Name() const override { return "tournament"; }
    std::vector<int16_t> RequestTypes() const override {
        return {kContestRequest,     kTopRequest,  kRaceRequest,  kKingsRequest,
                kCompetitionRequest, kGoldRequest, kLadderRequest};
    }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;
    void OnEntered(const std::string& role, const Reply& reply) override;

    bool Registered(const std::string& role);
    std::set<int32_t> Worshipped(const std::string& role);
    // The leaderboard types the role has worshipped.
    std::set<int8_t> WorshippedTypes(const std::string& role);
    // The kings' fight player the role has supported in a stage (0: none), and the formations
    // it saved, stage -> site -> general.
    int32_t Supported(const std::string& role, int32_t stage);
    std::map<int32_t, std::map<int32_t, int32_t>> KingsFormations(const std::string& role);
    // The gold tiers the role has claimed, by award id.
    std::set<int32_t> GoldClaimed(const std::string& role);

  private:
    struct Role {
        bool registered = false;
        std::set<int32_t> worshipped;
        std::set<int8_t> worshippedTypes{kLevelType};
        std::map<int32_t, int32_t> supported;  // stage -> player
        std::map<int32_t, std::map<int32_t, int32_t>> formations;
        int8_t formationState = 1;
        bool finals = false;
        std::map<int32_t, int32_t> finalsSupported;  // stage -> player
        std::map<int32_t, std::map<int32_t, int32_t>> finalsFormations;
        bool preliminaries = false;
        int32_t prelimLeft = kPreliminaryFights, prelimScore = 100, prelimRank = 20,
                prelimOpponent = 0;
        std::vector<int32_t> prelimStates;
        std::vector<int64_t> contestReplays;
        std::map<int32_t, std::map<int32_t, int32_t>> prelimRows;
        std::set<int32_t> goldClaimed;
        LadderRecord ladder;
        // ladder -> layer -> seat (ranking id) -> holder (0: empty); made on first use.
        std::map<int32_t, std::map<int32_t, std::map<int32_t, int32_t>>> seats;
    };
    static bool OnCompetition(const ParsedRequest& request, const Reply& reply);
    std::string GoldEvent(const Role& r) const;
    bool OnGold(const ParsedRequest& request, Role& r, std::unique_lock<std::mutex>& g,
                const Reply& reply);
    bool OnLadder(const ParsedRequest& request, Role& r, std::unique_lock<std::mutex>& g,
                  const Reply& reply);
    std::string PreliminaryStage(const Role& r, int8_t kind) const;
    // The contest's ranking (374 kind 6) of the stage `showType`.
    std::string ContestRanking(const Role& r, int8_t showType) const;
    bool OnPreliminaries(const com::tolvo::messages::QX8_CrossServiceFightRequest& asked, Role& r,
                         std::unique_lock<std::mutex>& g, const Reply& reply);
    std::string Stage(const Role& r) const;
    std::string FinalsStage(const Role& r) const;
    bool OnFinals(const com::tolvo::messages::QX8_CrossServiceFightRequest& asked, Role& r,
                  std::unique_lock<std::mutex>& g, const Reply& reply);
    static bool OnRace(const ParsedRequest& request, const Reply& reply);
    bool OnTop(const ParsedRequest& request, Role& r, std::unique_lock<std::mutex>& g,
               const Reply& reply);

    bool OnKings(const ParsedRequest& request, Role& r, std::unique_lock<std::mutex>& g,
                 const Reply& reply);

    std::mutex lock_;
    std::map<std::string, Role> roles_;

  public:
    // Moves the role's contest on to its finals.
    void EnterFinals(const std::string& role);
    // Moves the role's contest on to its preliminaries, with its rows as they start: the
    // captain's three generals lead them, reserves fill them.
    void EnterPreliminaries(const std::string& role);
    static std::map<int32_t, std::map<int32_t, int32_t>> PreliminaryStart();
    std::map<int32_t, std::map<int32_t, int32_t>> FinalsFormations(const std::string& role);
    // The fights the role asked to replay (210 sub-operation 8), in order.
    std::vector<int64_t> ContestReplays(const std::string& role);
};

}  // namespace qx::devserver
