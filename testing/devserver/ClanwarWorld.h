#pragma once
// The clan-war feature's part of the dev game server: one seeded war of twelve points held by
// three clans (never a map of nine points or fewer, which the client takes for the guided war)
// and each role's two troops. The captain enters in clan 1 and is given the war's operation
// button. Request 189 kind 0 answers the full map with the role's troops (353 kind 0), kind 1 a
// point's details with its troops (353 kind 1), kind 19 marks a point (353 kind 19 with the
// point), kind 13 opens a point's battle (353 kind 13 with its troops, then 353 kind 21 with its
// first troop actions, then 353 kind 21 with the fallen point), kind 38 asks for or makes the day's
// force donation (353 kind 38 with the donation record, and an award after a donation), kind 3
// saves troop formations (four of the captain's free generals each, or none; negative ids are new
// troops, up to three) and kind 37 empties them, both answered with the troop list (353 of their
// kind); kinds 14 and 15 (leaving the battle, the map) answer an empty record of their kind; other
// kinds, unknown points, donations beyond the day's allowance and formations that break those rules
// are refused with a warning and change nothing.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class ClanFightTroopsResponse;
class ClanPointOfficialPosition;
class QX8_ClanFightCopyRequest;
class QX8_ClanFightMapResponse;
class QX8_ClanFightRequest;
}  // namespace com::tolvo::messages

namespace qx::devserver {

class ClanwarWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kWarRequest = 189, kMapResponse = 353;
    // The art of the war's awards: merit and the clan's silver.
    static constexpr int32_t kMeritIcon = 7220, kSilverIcon = 1;
    // Garrisons: request 227 kind 0 a point's stationed players and guarding troops, kind 10 its
    // troops (392 of the same kind); the captain is stationed on his clan's base.
    static constexpr int16_t kGarrisonRequest = 227, kGarrisonResponse = 392;
    static constexpr int8_t kGarrisonPoint = 0, kGarrisonTroops = 10;
    static constexpr int8_t kEnter = 0, kPointMenu = 1, kEnterBattle = 13, kExitBattle = 14,
                            kLeave = 15, kMark = 19, kActions = 21, kDonate = 38,
                            kSaveFormations = 3, kEmptyFormations = 37, kEvents = 9;
    // The troop lists: kind 2 the role's troops, 20 the clan's troops (the role's and two
    // clan-mates'), 4 sends picked troops to a point, 16 sends those picked from the clan's
    // troops out of a point (the garrison's 13) to it, 5 calls one back, 17 revives fallen ones;
    // each answered with 353 of its kind.
    static constexpr int8_t kOwnTroops = 2, kSendTroops = 4, kRecallTroop = 5, kRevive = 17,
                            kClanTroops = 20, kSendClanOut = 16;
    // The first-capture award of point 8 (its icon on the map): kind 28 asks for it, 30 claims it
    // once; both answered with 353 of their kind carrying the award. Kind 28 for another point of
    // the map is answered with an empty record, nothing to claim.
    static constexpr int8_t kAskAward = 28, kClaimAward = 30;
    static constexpr int32_t kAwardPoint = 7, kAwardIcon = 9201;
    static constexpr const char* kNoAward = "That point has no award to claim.";
    static constexpr int8_t kMarching = 1, kFallen = 2, kReady = 5;
    static constexpr int32_t kMateUser = 90100;
    static constexpr const char* kNoTroop = "None of those troops can do that.";
    static constexpr size_t kMaxTroops = 3;
    static constexpr const char* kBadFormation =
        "Each troop needs four different generals of yours, or none.";
    // The daily donation: its allowance and unit; the captain's forces.
    static constexpr int32_t kDonateMax = 10000, kDonateUnit = 100, kCaptainForces = 2550;
    static constexpr int16_t kForcesAttribute = 150;
    static constexpr const char* kTooMuch = "That is more than today's donation allows.";
    static constexpr int32_t kPoints = 12, kFirstPoint = 101;
    // The captain's clan's dungeon point: a tap on it, or the bar's copy key, opens the copy.
    static constexpr int32_t kDungeonPoint = 112;
    // What the captain is given on entering: a clan, his clan's base as his own point and his
    // station, and the operation button that opens the map.
    static constexpr int16_t kAttributesResponse = 38, kButtonsResponse = 125, kClanAttribute = 31;
    static constexpr int16_t kOwnPointAttribute = 168, kStationAttribute = 172;
    static constexpr int32_t kCaptainClan = 1, kWarButton = 4070;
    static constexpr int8_t kWarButtonGroup = 21, kAddButton = 1;
    static constexpr const char* kWarButtonCmd = R"({"Items":[{"Sid":68070}]})";
    static constexpr const char* kLeaderNames[3] = {"Captain", "Brann", "Vessa"};
    // A player the war's screens name besides the captain (a clan-mate, a ranked player of
    // another clan) as his profile shows him; none for an id they do not name.
    static std::optional<KnownPlayer> Known(int32_t userId);
    static constexpr int32_t kKnownLevel = 45;
    static constexpr int64_t kPowerPerContribution = 10;
    // Point 5 is being fought; point 10 cools down, a tap on it opens its first-capture award.
    static constexpr int32_t kFightSeconds = 600, kCoolDownSeconds = 300;
    static constexpr int32_t kFightPoint = 4, kCoolingPoint = 9;
    static constexpr const char* kNotServed = "That clan-war request is not served here.";
    static constexpr const char* kNoPoint = "There is no such point on the war map.";

    // The captain's free generals from the world's roster, or those given.
    ClanwarWorld();
    explicit ClanwarWorld(std::set<int32_t> generals) : generals_(std::move(generals)) {}
    std::string Name() const override { return "clanwar"; }
    std::vector<int16_t> RequestTypes() const override {
        return {kWarRequest, kGarrisonRequest, kOfficialRequest, kCopyRequest};
    }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;
    void OnEntered(const std::string& role, const Reply& reply) override;

    // The points a role marked, in any order.
    std::set<int32_t> Marked(const std::string& role) const;

    // The role's troop of that id falls (state 2, back at no point); false when it has none.
    bool Fell(const std::string& role, int32_t troopId);

    // ---- the court (ClanwarWorldCourt.cpp): 189 kind 8 the kings (27 votes once), 31 the
    // points' leaders (32 the leaders' salary once, 34 steps down, 35 collects the leader's
    // gold), 7 the ranking and its tasks (23 collects one ready task, 39 all); 225 kind 6 the
    // fiefs (3 appoints to a vacant office of the captain's clan, 7 replaces and 8 removes an
    // official there, 9 claims the fief award once), answered with 390 of the same kind.
    static constexpr int16_t kOfficialRequest = 225, kOfficialResponse = 390;
    static constexpr int8_t kAskKings = 8, kVote = 27, kAskLeaders = 31, kLeadersSalary = 32,
                            kStepDown = 34, kLeaderGold = 35, kAskRanking = 7, kCollectTask = 23,
                            kCollectAllTasks = 39, kAskCandidates = 33;
    static constexpr int8_t kAskFiefs = 6, kAppoint = 3, kReplace = 7, kRemove = 8, kFiefAward = 9;
    static constexpr int32_t kOffices = 3, kLeaderGoldAmount = 500;
    static constexpr const char* kCourtRefused = "The court cannot do that.";
    struct Court {
        int32_t votedClan = 0;
        bool salaryTaken = false, leads = true, fiefClaimed = false;
        int32_t gold = kLeaderGoldAmount;
        std::map<int32_t, int32_t> tasks;                        // quest -> state
        std::map<std::pair<int32_t, int32_t>, int32_t> offices;  // (point, index) -> user
        bool seeded = false;
    };
    // The role's court, seeded on first use.
    Court CourtOf(const std::string& role);

    // ---- the officials' point screen (ClanwarWorldOfficials.cpp): 225 kind 0 a point's offices
    // with the seat fights used and allowed (1 and 2 fight for a held or a vacant office of the
    // captain's clan: he takes it, one fight used; 4 allows one more; 5 keeps the defence), each
    // answered with 390 of its kind; 227 kind 1 stations the captain, 2 takes him off his point,
    // 3 dismisses a stationed player, 12 withdraws the guards, 14 offers the role's ready troops
    // to guard (392 kind 14) and 15 makes the picked ones the guards (392 kind 10); 13 offers the
    // role's ready troops to go out of a point of the map (392 kind 13, picked as 189 kind 16).
    static constexpr int8_t kPointOffices = 0, kFightHeld = 1, kFightVacant = 2, kMoreFights = 4,
                            kKeepDefence = 5;
    static constexpr int8_t kStation = 1, kUnstation = 2, kDismiss = 3, kWithdraw = 12,
                            kOfferGuards = 14, kPickGuards = 15, kOfferClanOut = 13;
    static constexpr int32_t kSeatFights = 3;
    static constexpr const char* kNoFights = "No seat fights are left today.";
    struct Garrison {
        bool stationed = true;
        std::vector<int32_t> guards;  // the base's guarding troop ids; seeded with all
        bool seeded = false;
        int32_t fights = 0, maxFights = kSeatFights;
    };
    Garrison GarrisonOf(const std::string& role);

    // ---- the clan copy dungeon (ClanwarWorldOfficials.cpp): 209 kind 0 the open instances (the
    // captain leads 501, waiting for members, with a clan-mate in it; a mate prepares 502), 11
    // enters one (373 kind 11 with it, the captain joining), 15 invites (leader only), 6 kicks a
    // member and 7 leaves (373 of their kind naming the player), 10 starts the fight (373 kind 11
    // with the instance fighting and its point), 4 fights a preparing copy at once (373 kind 4 with
    // the instance fighting), 5 opens it to the clan (373 kind 11, waiting), 8, 9 and 13 the
    // fight's join, recall and exit, 14 the attempts; each answered with 373, others refused.
    static constexpr int16_t kCopyRequest = 209, kCopyResponse = 373;
    static constexpr int8_t kCopyList = 0, kCopyEnter = 11, kCopyInvite = 15, kCopyKick = 6,
                            kCopyLeave = 7, kCopyStart = 10, kCopyPrepare = 4, kCopyOpen = 5,
                            kCopyJoin = 8, kCopyRecall = 9, kCopyExit = 13, kCopyTimes = 14;
    static constexpr int32_t kLedRoom = 501, kOtherRoom = 502, kCopyTimesLeft = 3, kRoomSize = 5;
    static constexpr const char* kCopyRefused = "The copy cannot do that.";
    struct CopyRoom {
        int32_t instance = 0, copy = 0, leader = 0;
        int8_t state = 0;
        std::vector<int32_t> members;
    };
    std::vector<CopyRoom> RoomsOf(const std::string& role);

    // ---- the copies, the copy awards and the clan award (ClanwarWorldAwards.cpp): 209 kind 1 the
    // copies to open (373 kind 1: two open, one for gold, one spent), 11 with a copy and no
    // instance opens an instance of it led by the player (373 kind 11, preparing; a copy the
    // player already leads enters that room), 12 buys the gold copy (373 kind 12 with the
    // copies), 2 the finished instances' awards (373 kind 2: one claimable, one not yet, one
    // claimed), 3 claims a claimable one (373 kind 3 with it claimed); 189 kind 0 carries the clan
    // award and its state, kind 24 claims it once (353 kind 24 with the state). Others refused.
    static constexpr int8_t kCopyCopies = 1, kCopyAwards = 2, kCopyClaim = 3, kCopyBuy = 12,
                            kClanClaim = 24;
    static constexpr int32_t kGoldCopy = 3, kSpentCopy = 4, kCopyPrice = 200, kFirstOpened = 601;
    static constexpr int32_t kClaimableAward = 401, kPendingAward = 402, kClaimedAward = 403;
    static constexpr int32_t kClanAwardMerit = 30, kClanAwardSilver = 5000;
    static constexpr const char* kCopyNames[] = {"Ember Pass", "Frost Hollow", "Ashen Keep",
                                                 "Sunken Vault"};
    struct CopyOffer {
        int32_t copy = 0;
        int8_t state = 0;
        int32_t gold = 0;
    };
    struct CopyAwardRow {
        int32_t instance = 0, copy = 0;
        int8_t state = 0;
    };
    struct CopyShelf {
        bool seeded = false, clanClaimed = false;
        std::vector<CopyOffer> copies;
        std::vector<CopyAwardRow> awards;
        int32_t nextInstance = kFirstOpened;
    };
    CopyShelf ShelfOf(const std::string& role);

    // ---- pushes on the world's clock (ClanwarWorldStream.cpp), to the connection a role entered
    // on (roles that never entered get every answer at once, as before): a point's battle opens
    // with its troops and first actions, then streams the rest (353 kind 21) in batches
    // kBattleStep apart, and the point falls after the last; leaving the battle or the map stops
    // it. A second after the map's entry the base's garrison is told (392 kind 0); a second after a
    // point's offices are shown a clan-mate takes a vacant one there (390 kind 2); a second after
    // the captain enters a room he leads with space, a clan-mate joins it (373 kind 11 naming him).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kBattleStep{1000}, kPushDelay{1000};
    static constexpr size_t kActionsPerBatch = 2;
    static constexpr int32_t kJoiningMate = kMateUser + 1;
    ~ClanwarWorld() override;
    // The world's clock from now on; with one given, pushes go only from Pump (no thread).
    void UseClock(Clock clock);
    // Sends the pushes that are due; how many records went.
    size_t Pump();
    // Pushes still waiting for the role.
    size_t Pending(const std::string& role) const;

  private:
    struct Stream;
    std::once_flag streamMade_;
    std::shared_ptr<Stream> stream_;
    Stream& stream();
    void keepPushes(const std::string& role, const Reply& reply);
    // False (nothing sent) when the role has no connection to push to.
    bool streamBattle(const std::string& role, int32_t point, const Reply& reply);
    void stopBattle(const std::string& role);
    void pushGarrison(const std::string& role);
    void pushOffice(const std::string& role, int32_t point);
    void pushRoomJoin(const std::string& role, int32_t instance);
    void pushLater(const std::string& role, bool battle, std::chrono::milliseconds delay,
                   std::function<std::vector<std::pair<int16_t, std::string>>()> make);
    static std::vector<std::pair<int16_t, std::string>> PointBattleRecords(int32_t point);

    // False when the request is none of the copy lists' (lock_ held, `rooms` the role's); opening
    // a copy sets `enter` to its room and leaves the answer to entering it.
    bool onCopyLists(const std::string& role,
                     const com::tolvo::messages::QX8_ClanFightCopyRequest& asked,
                     std::vector<CopyRoom>& rooms, const Reply& reply, int32_t& enter);
    // The clan award on the map's answer; kind 24's claim (false for other kinds). lock_ held.
    void clanAward(const std::string& role, com::tolvo::messages::QX8_ClanFightMapResponse& answer);
    bool onClanClaim(const std::string& role,
                     const com::tolvo::messages::QX8_ClanFightRequest& asked, const Reply& reply);
    CopyShelf& shelfOf(const std::string& role);
    std::map<std::string, CopyShelf> shelves_;
    // False when the request is none of the officials' screen's.
    bool onOfficials(const std::string& role, const ParsedRequest& request, const Reply& reply);
    Garrison& garrisonOf(const std::string& role);
    static std::shared_ptr<com::tolvo::messages::ClanPointOfficialPosition> officeOf(const Court& c,
                                                                                     int32_t point,
                                                                                     int32_t index);
    static bool ownPoint(int32_t point);
    std::map<std::string, Garrison> garrison_;
    bool onCopy(const std::string& role, const ParsedRequest& request, const Reply& reply);
    std::vector<CopyRoom>& roomsOf(const std::string& role);
    std::map<std::string, std::vector<CopyRoom>> rooms_;
    bool onCourt(const std::string& role, const com::tolvo::messages::QX8_ClanFightRequest& asked,
                 const Reply& reply);
    bool onOfficial(const std::string& role, const ParsedRequest& request, const Reply& reply);
    Court& courtOf(const std::string& role);
    std::map<std::string, Court> court_;
    bool onGarrison(const std::string& role, const ParsedRequest& request, const Reply& reply);
    using TroopList = std::vector<std::shared_ptr<com::tolvo::messages::ClanFightTroopsResponse>>;
    using Formations = qx::OrderedMap<int32_t, std::shared_ptr<qx::OrderedMap<int32_t, int32_t>>>;
    // Answers the troop lists' kinds; false when `kind` is none of them.
    bool onTroopList(const std::string& role,
                     const com::tolvo::messages::QX8_ClanFightRequest& asked, const Reply& reply);
    // The role's troops, seeded on first use; lock_ held.
    TroopList& troopsOf(const std::string& role);
    // Applies the formations when every one keeps the rules; false changes nothing.
    bool save(const std::string& role, const Formations& formations);

    mutable std::mutex lock_;
    std::set<int32_t> generals_;
    std::map<std::string, TroopList> troops_;
    std::map<std::string, std::set<int32_t>> marked_;
    std::map<std::string, int32_t> donated_;
    std::set<std::string> claimed_;
};

}  // namespace qx::devserver
