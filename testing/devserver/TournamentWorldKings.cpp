// The kings' fight of the tournament world, seven stages with the third reached, and the
// contest finals on the same bracket: two war zones, stages 3 to 7, the fourth reached.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "protocol/AdvanceAward.h"
#include "protocol/AdvanceGroup.h"
#include "protocol/EnterPlayerInfo.h"
#include "protocol/FinalsInfo.h"
#include "protocol/KingsFightRequest.h"
#include "protocol/KingsFightResponse.h"
#include "protocol/OprationNotifyListResponse.h"
#include "protocol/OprationNotifyResponse.h"
#include "protocol/QX8_CrossServiceFightRequest.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
using Player = std::shared_ptr<msg::EnterPlayerInfo>;
using PlayerList = std::vector<Player>;
constexpr int16_t kButtonsResponse = 125;
constexpr int8_t kAddButton = 1;
constexpr int32_t kEntrants = 32;
// Indexed by stage number, which starts at 1; the empty first name fills index 0.
constexpr const char* kStageNames[] = {
    "", "Entrants", "Last 32", "Last 16", "Quarter-finals", "Semi-finals", "Final", "Champion"};
constexpr const char* kNoMatch = "There is no such match.";
constexpr const char* kNotNow = "Support is open for the current stage only.";
constexpr const char* kSupportedAlready = "You have already supported a player in this stage.";
constexpr const char* kNoStage = "There is no such stage.";
constexpr const char* kNotFought = "This match has not been fought yet.";
constexpr const char* kReportMailed = "The match's fight report has reached your mail.";

// The index is the player's place in the draw, 0 being the captain. From 16 on the name is made
// up, so index 16 is "Warrior 17".
std::string NameOf(int index) {
    static const char* const names[] = {"Captain",   "Lady Qiu", "Iron Wen",  "Old Bai",
                                        "Ma Su",     "Zhou Li",  "Tian Feng", "Han Dang",
                                        "Lu Kai",    "Wei Yan",  "Cao Ren",   "Xu Sheng",
                                        "Ding Feng", "Pang De",  "Yue Jin",   "Li Dian"};
    return index < 16 ? names[index] : "Warrior " + std::to_string(index + 1);
}
// The captain keeps his login id, and the others count up from 92001. Support is stored and
// compared by these ids, so they must stay distinct for all 32 entrants.
int32_t UserOf(int index) { return index == 0 ? LoginRoad::kUserId : 92000 + index; }

std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>> Awards(int rank) {
    auto out = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    auto gold = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    gold->set_Resource(std::string("Gold"));
    gold->set_Resource_id(2);
    // Rank 1 gives 3000 gold and rank 3 gives 1000. The callers keep rank within 1 to 3; a rank of
    // 4 would give nothing.
    gold->set_Num(1000 * (4 - rank));
    gold->set_Icon(7201);
    out->push_back(gold);
    return out;
}

// The part of a player that depends on nothing but his index. The bracket, match and entrant lists
// build on a fresh copy, so what they set on it does not leak into one another.
Player Base(int index) {
    auto p = std::make_shared<msg::EnterPlayerInfo>();
    p->set_User_id(UserOf(index));
    p->set_UserName(NameOf(index));
    p->set_User_icon(1001 + index % 12);
    p->set_Clan_id(static_cast<int8_t>(1 + index % 3));
    return p;
}

}  // namespace

// Tries the top players first, then works backwards from the id by trying each entrant. With two
// war zones, 94003 is 92003 plus 2000: index 3 of zone 2, named "S2.Old Bai", with 57 and 97000 as
// the last two values. An id that fits nobody gives no value.
std::optional<KnownPlayer> TournamentWorld::Known(int32_t userId) {
    for (const auto& t : TopPlayers())
        if (t.userId == userId && userId != LoginRoad::kUserId)
            return KnownPlayer{t.name, t.portrait, 80, 900000};
    // The entrants: the kings' fight's and the first war zone's ids, the second zone's 2000 on.
    for (int zone = 0; zone <= kWarZones; zone += kWarZones)
        for (int index = 1; index < kEntrants; ++index) {
            if (UserOf(index) + 1000 * zone != userId) continue;
            const auto base = Base(index);
            const std::string prefix = zone ? "S" + std::to_string(zone) + "." : "";
            return KnownPlayer{prefix + NameOf(index), base->get_User_icon(), 60 - index,
                               100000 - 1000 * index};
        }
    return std::nullopt;
}

namespace {

// Stage g's players: those who won every stage before it (the lower index wins each match).
std::vector<int> StagePlayers(int g) {
    std::vector<int> out;
    const int step = 1 << (g - 2);
    for (int i = 0; i < kEntrants; i += step) out.push_back(i);
    return out;
}
// Kings' fight matches are of zone 0, the contest finals' of their war zone.
int32_t MatchId(int g, int pair, int zone = 0) {
    return TournamentWorld::kFirstMatch + zone * 1000 + g * 100 + pair;
}

// A player of stage g's bracket as that stage shows him: decided before the stage reached (the
// first of a pair won), open to support in it (one player per stage).
Player BracketPlayer(const std::map<int32_t, int32_t>& supported, int reached, int g, int pair,
                     int index, bool first) {
    auto p = Base(index);
    // The id is made for zone 0; for the finals InZone rewrites it afterwards.
    p->set_Against_id(MatchId(g, pair));
    p->set_SupportNum(10 + index);
    // In a decided stage the state tells the winner, 1, from the loser, 2, and support is closed.
    // From the stage reached on, the state is left unset, as no one has won yet.
    if (g < reached) {
        p->set_State(static_cast<int8_t>(first ? 1 : 2));
        p->set_IsBet(0);
        return p;
    }
    const auto s = supported.find(g);
    // 1 offers support while none is given in this stage, 2 marks the player supported, and 0
    // closes the rest of the stage once someone else was chosen.
    const int8_t bet = static_cast<int8_t>(s == supported.end()         ? 1
                                           : s->second == UserOf(index) ? 2
                                                                        : 0);
    p->set_IsBet(bet);
    // Counts the captain's own support on top of the base number: index 4 shows 14 before it and
    // 15 after. The support replies send the same 11 + index, so the two must change together.
    if (bet == 2) p->set_SupportNum(11 + index);
    return p;
}

// Stage g's pairs as players, decided or not; none for stages not begun.
std::shared_ptr<PlayerList> Bracket(const std::map<int32_t, int32_t>& supported, int reached,
                                    int g) {
    auto list = std::make_shared<PlayerList>();
    // An empty list, not null, stands for a stage not begun, so callers can pass it on without a
    // test.
    if (g > reached) return list;
    const auto players = StagePlayers(g);
    // Neighbours in the survivors' list meet: in stage 4, pair 2 is indexes 16 and 20. Testing k +
    // 1 leaves out a player without an opponent, so stage 7, with its one player, gives no pairs.
    for (size_t k = 0; k + 1 < players.size(); k += 2) {
        const int pair = static_cast<int>(k / 2);
        list->push_back(BracketPlayer(supported, reached, g, pair, players[k], true));
        list->push_back(BracketPlayer(supported, reached, g, pair, players[k + 1], false));
    }
    return list;
}

// Builds on BracketPlayer, so a match's detail shows the same state and support as its stage's
// list, then adds title, award and line-up. The first player must be the lower index, as he is the
// one marked as winner.
std::shared_ptr<PlayerList> MatchPlayers(const std::map<int32_t, int32_t>& supported, int reached,
                                         int g, int pair, int first, int second) {
    auto list = std::make_shared<PlayerList>();
    for (int side = 0; side < 2; ++side) {
        const int index = side == 0 ? first : second;
        auto p = BracketPlayer(supported, reached, g, pair, index, side == 0);
        p->set_Cabinet(std::string(side == 0 ? "Grand Marshal" : "Minister of War"));
        // What a support of this player earns when he wins: the row under his support button.
        p->set_Award(Awards(3));
        auto generals = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
        for (int k = 0; k < 3; ++k) {
            auto general = std::make_shared<msg::QX8_GeneralResponse>(
                1000 + k, 1 + k, std::string("General ") + std::to_string(k + 1));
            general->set_General_fighting_capacity_long(20000 + 1000 * k + index);
            // Each line-up general shows its own face and level on the match's detail.
            general->set_Icon(1002 + (index + k) % 11);
            general->set_Level(static_cast<int16_t>(30 + k));
            generals->push_back(general);
        }
        p->set_GeneralList(generals);
        list->push_back(p);
    }
    return list;
}

// The finals' players of a war zone: "S<zone>.<name>", other zones' players other ids.
std::shared_ptr<PlayerList> InZone(std::shared_ptr<PlayerList> list, int zone, int g) {
    for (auto& p : *list) {
        if (!p) continue;
        // Taking away the stage's first id for zone 0 leaves the pair number, from which the id is
        // made again with the zone in it.
        const int32_t match = p->get_Against_id() - MatchId(g, 0);
        p->set_Against_id(MatchId(g, match, zone));
        p->set_UserName("S" + std::to_string(zone) + "." + p->get_UserName().value_or(""));
        // Zone 1 keeps the plain ids. Known and the finals' support case count on the same
        // offsets, so a change here must be made there too.
        if (zone != 1) p->set_User_id(p->get_User_id() + 1000 * zone);
    }
    return list;
}

// The two players are bracket indexes, not user ids. Zone, stage and pair are filled in even when
// no match is found, so callers test first before they rely on the others.
struct Match {
    int zone = 0, stage = 0, pair = 0, first = -1, second = -1;
};
// The match an id names with its two players; first -1 when there is none.
Match FindMatch(int32_t againstId) {
    Match m;
    const int32_t id = againstId - TournamentWorld::kFirstMatch;
    m.zone = id / 1000;
    m.stage = id % 1000 / 100;
    m.pair = id % 100;
    // Must come before StagePlayers, whose shift needs a stage of 2 or more. The last stage is
    // left out as well, since its one player has no match.
    if (id < 0 || m.stage < 2 || m.stage >= TournamentWorld::kStages) return m;
    const auto players = StagePlayers(m.stage);
    const size_t k = static_cast<size_t>(m.pair) * 2;
    // Turns away pair numbers beyond the stage, such as pair 4 in stage 4, which has pairs 0 to 3.
    if (k + 1 >= players.size()) return m;
    m.first = players[k];
    m.second = players[k + 1];
    return m;
}
}  // namespace

void TournamentWorld::OnEntered(const std::string& role, const Reply& reply) {
    if (role != LoginRoad::kCaptainRole) return;
    // The command is JSON packed in strings: the opening request is dumped into the request, which
    // is dumped into the button's command. Each inner level is therefore a string to be parsed
    // again, not a nested object.
    nlohmann::json opening = {{"ReqType", 0}};
    nlohmann::json request = {{"RequestType", kKingsRequest}, {"Request", opening.dump()}};
    // The extra pair of braces makes Items an array with one object in it; without it nlohmann
    // would build a plain object.
    nlohmann::json cmd = {{"Items", {{{"Sid", kKingsScreen}, {"Request", request.dump()}}}}};
    auto button = std::make_shared<msg::OprationNotifyResponse>();
    button->set_Id(kKingsButton);
    button->set_Type(kKingsButtonGroup);
    button->set_Icon(300504);
    button->set_FuncName(std::string("Kings' fight"));
    button->set_Cmd(cmd.dump());
    button->set_Priority(4);
    msg::OprationNotifyListResponse add;
    add.set_RespType(kAddButton);
    add.set_OprationNotifyResponse(button);
    reply({{kButtonsResponse, RecordBytes(add)}});
}

// Gives the user id supported in that stage of the kings' fight, or 0 when there is none. It locks
// for itself, so a caller holding the lock would block.
int32_t TournamentWorld::Supported(const std::string& role, int32_t stage) {
    std::lock_guard g(lock_);
    const auto& s = roles_[role].supported;
    auto it = s.find(stage);
    return it == s.end() ? 0 : it->second;
}

// Hands out a copy made under the lock, so the caller can read it while requests go on changing
// the role. It holds what was saved, without the zeros that the replies fill in.
std::map<int32_t, std::map<int32_t, int32_t>> TournamentWorld::KingsFormations(
    const std::string& role) {
    std::lock_guard g(lock_);
    return roles_[role].formations;
}

// Entered with the lock held. False means an unreadable request, with nothing sent and the lock
// still held. In the other cases a reply is sent once the lock is released.
bool TournamentWorld::OnKings(const ParsedRequest& request, Role& r,
                              std::unique_lock<std::mutex>& g, const Reply& reply) {
    auto asked = ReadRequest<msg::KingsFightRequest>(request);
    if (!asked) return false;
    const auto refuse = RefuseUnlocking(g, reply);
    // The bytes are made before the unlock and sent after it, so the reply callback does not run
    // under the world's lock.
    auto answer = [&](const msg::KingsFightResponse& a) {
        auto bytes = RecordBytes(a);
        g.unlock();
        reply({{kKingsResponse, bytes}});
        return true;
    };
    // Reads the role at the moment of the call, so the save case must store its edits first. The
    // result has stages 2 to 6 with sites 0 to 5 in full; a site with nothing saved is 0, and a
    // saved site outside that range is not shown.
    auto formations = [&r] {
        auto map = std::make_shared<
            qx::OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
        for (int32_t key = 2; key <= 6; ++key) {
            auto sites = std::make_shared<OrderedMap<int32_t, int32_t>>();
            const auto saved = r.formations.find(key);
            for (int32_t site = 0; site < 6; ++site) {
                int32_t general = 0;
                if (saved != r.formations.end())
                    if (auto it = saved->second.find(site); it != saved->second.end())
                        general = it->second;
                sites->insert_or_assign(site, general);
            }
            map->insert_or_assign(key, sites);
        }
        return map;
    };
    switch (asked->get_ReqType()) {
        case 0: {
            msg::KingsFightResponse a(0);
            auto groups = std::make_shared<std::vector<std::shared_ptr<msg::AdvanceGroup>>>();
            for (int32_t s = 1; s <= kStages; ++s) {
                auto group = std::make_shared<msg::AdvanceGroup>();
                group->set_GroupId(s);
                group->set_GroupName(std::string(kStageNames[s]));
                groups->push_back(group);
            }
            a.set_AdvanceGroupList(groups);
            a.set_GroupPropress(kKingsReached);
            a.set_GeneralFormation(formations());
            return answer(a);
        }
        case 1: {
            const int32_t stage = asked->get_GroupId();
            // Refuses out-of-range stages before the code below uses the number. Stage 1 then has
            // its own branch, as Bracket needs at least stage 2.
            if (stage < 1 || stage > kStages) return refuse(kNoStage);
            msg::KingsFightResponse a(1);
            a.set_GroupPropress(stage);
            a.set_FormationState(r.formationState);
            auto list = std::make_shared<PlayerList>();
            if (stage == 1) {
                for (int i = 0; i < 12; ++i) {
                    // Swaps indexes 0 and 3, which puts the captain fourth with a contribution of
                    // 4100 and "Old Bai" first with 5000. The other places keep their index.
                    auto p = Base(i == 0 ? 3 : i == 3 ? 0 : i);
                    p->set_RankingId(i + 1);
                    p->set_Contribute(5000 - 300 * i);
                    if (i < 3) p->set_Award(Awards(i + 1));
                    list->push_back(p);
                }
                a.set_Content(std::string("Every entrant's contribution decides the draw."));
            } else if (stage <= kKingsReached) {
                list = Bracket(r.supported, kKingsReached, stage);
                // The stage being fought is the one that gets a countdown; finished and coming
                // stages are told apart by their text.
                if (stage == kKingsReached) {
                    a.set_Countdown(kKingsCountdown);
                    a.set_Content(std::string("The matches of this stage are yet to be fought."));
                } else {
                    a.set_Content(std::string("This stage is over."));
                }
            } else {
                a.set_Content(std::string("This stage has not begun."));
            }
            a.set_EnterPlayerInfoList(list);
            return answer(a);
        }
        case 2: {
            const auto m = FindMatch(asked->get_Against_id());
            // A match id from the finals decodes to zone 1 or more, so the zone test keeps those
            // out of the kings' fight.
            if (m.first < 0 || m.zone != 0 || m.stage > kKingsReached) return refuse(kNoMatch);
            msg::KingsFightResponse a(2);
            auto list =
                MatchPlayers(r.supported, kKingsReached, m.stage, m.pair, m.first, m.second);
            a.set_EnterPlayerInfoList(list);
            return answer(a);
        }
        case 3: {
            const auto m = FindMatch(asked->get_Against_id());
            // The tests run from the match to the stage, the player and the earlier support, and
            // the role is written after the last of them, so a refused request leaves no trace.
            if (m.first < 0 || m.zone != 0) return refuse(kNoMatch);
            if (m.stage != kKingsReached) return refuse(kNotNow);
            const int32_t user = asked->get_Bet_user_id();
            // The user must be one of the two in this very match; someone from another pair gives
            // -1 and is refused as no match.
            const int index = UserOf(m.first) == user    ? m.first
                              : UserOf(m.second) == user ? m.second
                                                         : -1;
            if (index < 0) return refuse(kNoMatch);
            if (r.supported.contains(m.stage)) return refuse(kSupportedAlready);
            // Keyed by stage, which is what limits support to one player in each. BracketPlayer
            // compares the stored id with UserOf, so that form of the id must be kept.
            r.supported[m.stage] = UserOf(index);
            msg::KingsFightResponse a(3);
            auto update = std::make_shared<msg::EnterPlayerInfo>();
            update->set_User_id(UserOf(index));
            update->set_IsBet(2);
            update->set_SupportNum(11 + index);
            a.set_EnterPlayerInfoList(std::make_shared<PlayerList>(PlayerList{update}));
            return answer(a);
        }
        case 4: {
            // A decided match's report goes to the mail; one still to come has none yet.
            const auto m = FindMatch(asked->get_Against_id());
            if (m.first < 0 || m.zone != 0 || m.stage > kKingsReached) return refuse(kNoMatch);
            if (m.stage == kKingsReached) return refuse(kNotFought);
            // Built by hand because the answer helper sends a single record, and here the warning
            // text has to travel in the same reply.
            auto bytes = RecordBytes(msg::KingsFightResponse(4));
            g.unlock();
            reply({{kKingsResponse, bytes}, WarningRecord(kReportMailed)});
            return true;
        }
        case 5: {
            msg::KingsFightResponse a(5);
            a.set_Content(std::string("Awards reach your mail when a stage ends."));
            auto awards = std::make_shared<std::vector<std::shared_ptr<msg::AdvanceAward>>>();
            for (int32_t s = 2; s <= kStages; ++s) {
                auto award = std::make_shared<msg::AdvanceAward>();
                award->set_Name(std::string(kStageNames[s]));
                award->set_Content(std::string("For every player of this stage"));
                // Keeps the rank within 1 to 3: stage 2 gives rank 3 and 1000 gold, stage 3 gives
                // rank 1 and 3000.
                award->set_Award(Awards(s % 3 + 1));
                awards->push_back(award);
            }
            a.set_AdvanceAwardList(awards);
            return answer(a);
        }
        case 6: {
            const auto& edited = asked->get_GeneralFormation();
            if (!edited) return refuse(kNoStage);
            // The keys are all checked before the first write, so one bad stage refuses the whole
            // edit and leaves the saved formations as they were.
            for (const auto& [key, sites] : *edited)
                if (key < 2 || key > 6) return refuse(kNoStage);
            // Stages already begun keep their formations.
            for (const auto& [key, sites] : *edited) {
                if (key < kKingsReached) continue;
                auto& kept = r.formations[key];
                // The new sites replace the old ones as a whole. A stage sent with no sites ends
                // up cleared, and the reply then shows zeros for it.
                kept.clear();
                if (sites)
                    for (const auto& [site, general] : *sites) kept[site] = general;
            }
            msg::KingsFightResponse a(6);
            a.set_GeneralFormation(formations());
            return answer(a);
        }
        case 7: {
            // Kept on the role, so later stage replies report the same state.
            r.formationState = 3;
            msg::KingsFightResponse a(7);
            a.set_FormationState(3);
            return answer(a);
        }
        default:
            return refuse(kNoStage);
    }
}

void TournamentWorld::EnterFinals(const std::string& role) {
    std::lock_guard g(lock_);
    roles_[role].finals = true;
}

std::vector<int64_t> TournamentWorld::ContestReplays(const std::string& role) {
    std::lock_guard g(lock_);
    return roles_[role].contestReplays;
}

std::map<int32_t, std::map<int32_t, int32_t>> TournamentWorld::FinalsFormations(
    const std::string& role) {
    std::lock_guard g(lock_);
    return roles_[role].finalsFormations;
}

// Shows war zone 1 at the stage reached. It reads the role without locking, so the caller must
// hold the lock.
std::string TournamentWorld::FinalsStage(const Role& r) const {
    auto f = std::make_shared<msg::FinalsInfo>();
    f->set_GroupPropress(kFinalsReached);
    f->set_WarZone(1);
    f->set_MaxWarZone(kWarZones);
    f->set_MinPropress(kFinalsFirst);
    f->set_MaxPropress(kStages);
    f->set_Countdown(kFinalsCountdown);
    f->set_Content(std::string("The finals' matches are yet to be fought."));
    f->set_LayoutState(1);
    f->set_EnterPlayerInfoList(
        InZone(Bracket(r.finalsSupported, kFinalsReached, kFinalsReached), 1, kFinalsReached));
    msg::QX8_CrossServiceFightResponse a(kStage);
    a.set_ShowType(kFinalsStage);
    a.set_FinalsInfo(f);
    return RecordBytes(a);
}

bool TournamentWorld::OnFinals(const msg::QX8_CrossServiceFightRequest& asked, Role& r,
                               std::unique_lock<std::mutex>& g, const Reply& reply) {
    // A zone of 0 leaves the field unset, for answers that belong to no war zone. The info may be
    // null, as the replay case passes it.
    auto answer = [&](int8_t kind, const std::shared_ptr<msg::FinalsInfo>& f, int32_t zone) {
        msg::QX8_CrossServiceFightResponse a(kind);
        a.set_FinalsInfo(f);
        if (zone) a.set_WarZone(zone);
        auto bytes = RecordBytes(a);
        g.unlock();
        reply({{kContestResponse, bytes}});
        return true;
    };
    const auto refuse = RefuseUnlocking(g, reply);
    auto f = std::make_shared<msg::FinalsInfo>();
    switch (asked.get_ReqType()) {
        case kFinalsStep: {
            const int32_t stage = asked.get_GroupId(), zone = asked.get_WarZone();
            // Checked before Bracket and InZone use the numbers. A stage not begun is still
            // accepted: it gets an empty list and its own text.
            if (stage < kFinalsFirst || stage > kStages || zone < 1 || zone > kWarZones)
                return refuse(kNoStage);
            f->set_EnterPlayerInfoList(
                InZone(Bracket(r.finalsSupported, kFinalsReached, stage), zone, stage));
            f->set_LayoutState(1);
            f->set_Content(std::string(stage < kFinalsReached   ? "This stage is over."
                                       : stage > kFinalsReached ? "This stage has not begun."
                                                                : ""));
            return answer(kFinalsStep, f, zone);
        }
        case kFinalsDetails: {
            const auto m = FindMatch(asked.get_Against_id());
            if (m.first < 0 || m.zone < 1 || m.zone > kWarZones || m.stage > kFinalsReached)
                return refuse(kNoMatch);
            // The fight id is the match id moved up by a fixed base. The replay case computes the
            // same sum to check a request, so both must use one rule.
            f->set_FightId(kFightIdBase + asked.get_Against_id());
            f->set_EnterPlayerInfoList(InZone(
                MatchPlayers(r.finalsSupported, kFinalsReached, m.stage, m.pair, m.first, m.second),
                m.zone, m.stage));
            return answer(kFinalsDetails, f, m.zone);
        }
        case kFinalsSupport: {
            const auto m = FindMatch(asked.get_Against_id());
            if (m.first < 0 || m.zone < 1 || m.zone > kWarZones) return refuse(kNoMatch);
            if (m.stage != kFinalsReached) return refuse(kNotNow);
            // Finals requests carry the ids InZone gave out. In zone 2 index 4 is 94004, so the
            // offset of 2000 is added to 92004 before comparing.
            const int32_t offset = m.zone == 1 ? 0 : 1000 * m.zone, user = asked.get_UserId();
            const int index = UserOf(m.first) + offset == user    ? m.first
                              : UserOf(m.second) + offset == user ? m.second
                                                                  : -1;
            if (index < 0) return refuse(kNoMatch);
            if (r.finalsSupported.contains(m.stage)) return refuse(kSupportedAlready);
            // Stored without the zone's offset, because BracketPlayer compares plain ids before
            // InZone shifts them. The reply below sends the shifted id the client asked with.
            r.finalsSupported[m.stage] = UserOf(index);
            auto update = std::make_shared<msg::EnterPlayerInfo>();
            update->set_User_id(user);
            update->set_IsBet(2);
            update->set_SupportNum(11 + index);
            f->set_EnterPlayerInfoList(std::make_shared<PlayerList>(PlayerList{update}));
            return answer(kFinalsSupport, f, m.zone);
        }
        case kFinalsAwards: {
            f->set_Content(std::string("Finals awards reach your mail when the contest ends."));
            auto awards = std::make_shared<std::vector<std::shared_ptr<msg::AdvanceAward>>>();
            for (int32_t s = kFinalsFirst; s <= kStages; ++s) {
                auto award = std::make_shared<msg::AdvanceAward>();
                award->set_Name(std::string(kStageNames[s]));
                award->set_Content(std::string("For every finalist of this stage"));
                award->set_Award(Awards(s % 3 + 1));
                awards->push_back(award);
            }
            f->set_AdvanceAwardList(awards);
            return answer(kFinalsAwards, f, 0);
        }
        case kFinalsSave: {
            const auto& edited = asked.get_GenrealMap();
            if (!edited) return refuse(kNoStage);
            // Stages already begun keep their formations.
            for (const auto& [key, sites] : *edited) {
                // Stages outside the range are passed over and the rest of the edit is kept,
                // whereas the kings' fight refuses the whole edit for a bad key.
                if (key < kFinalsReached || key > kStages) continue;
                auto& kept = r.finalsFormations[key];
                kept.clear();
                if (sites)
                    for (const auto& [site, general] : *sites) kept[site] = general;
            }
            // Copies just what is saved, after the edit: stages and sites never saved are absent,
            // not filled with zeros as in the kings' fight.
            auto map = std::make_shared<
                OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
            for (const auto& [key, sites] : r.finalsFormations) {
                auto cells = std::make_shared<OrderedMap<int32_t, int32_t>>();
                for (const auto& [site, general] : sites) cells->insert_or_assign(site, general);
                map->insert_or_assign(key, cells);
            }
            f->set_GeneralFormation(map);
            return answer(kFinalsSave, f, 0);
        }
        case kContestReplay: {
            // A match's fight, as its details name it: decided or under way.
            const auto m = FindMatch(asked.get_Against_id());
            // The fight id must be the very one the details gave for this match, so a fight id
            // paired with another match is refused and not recorded.
            if (m.first < 0 || m.zone < 1 || m.zone > kWarZones || m.stage > kFinalsReached ||
                asked.get_Fight_id() != kFightIdBase + asked.get_Against_id())
                return refuse(kNoMatch);
            r.contestReplays.push_back(asked.get_Fight_id());
            return answer(kContestReplay, nullptr, 0);
        }
        case kPrelimRanking: {
            // Built from the role while the lock is held, then sent after the unlock.
            auto bytes = ContestRanking(r, kFinalsStage);
            g.unlock();
            reply({{kContestResponse, bytes}});
            return true;
        }
        default:
            return refuse(kNoStage);
    }
}

}  // namespace qx::devserver
