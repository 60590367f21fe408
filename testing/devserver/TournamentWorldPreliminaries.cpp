// The contest's preliminaries as the tournaments' world plays them for a role sent there.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/GeneralFormation.h"
#include "protocol/PlayerAgainstDate.h"
#include "protocol/PlayerBattleReport.h"
#include "protocol/PlayerBattleReportInfo.h"
#include "protocol/PlayerCrossServiceRanking.h"
#include "protocol/PreliminaryRound.h"
#include "protocol/QX8_CrossServiceFightRequest.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNoFights = "No fights are left in the preliminaries.";
constexpr const char* kNoSuchRows = "Those formations cannot be swapped.";
constexpr const char* kNotInPreliminaries = "That part of the contest is not open now.";
constexpr const char* kNoSuchFight = "There is no such fight to watch.";

struct Opponent {
    int32_t user;
    const char* name;
    const char* server;
    int32_t score, rank, firstGeneral;
};
// Kept in step with kOpponentCount, which the code below uses as modulus and loop bound. The
// firstGeneral values lie 100 apart, so the ids that OpponentRows derives from them stay distinct
// between opponents.
const Opponent kOpponents[] = {{93001, "Lady Qiu", "S3", 140, 12, 3100},
                               {93002, "Iron Wen", "S5", 90, 31, 3200},
                               {93003, "Old Bai", "S2", 160, 8, 3300},
                               {93004, "Ma Su", "S7", 70, 40, 3400}};
constexpr int kOpponentCount = 4;

using General = std::shared_ptr<msg::QX8_GeneralResponse>;
// The one id serves as both leading constructor arguments and as the tail of the name, so fighter
// 3110 is called "Fighter 3110".
General Fighter(int32_t id, int64_t power, int8_t soldier) {
    auto g = std::make_shared<msg::QX8_GeneralResponse>(id, id, "Fighter " + std::to_string(id));
    g->set_General_fighting_capacity_long(power);
    g->set_Soldiers_type(soldier);
    return g;
}

// Match k's formation of `generals`.
std::shared_ptr<msg::GeneralFormation> Formation(int32_t match, std::vector<General> generals) {
    auto f = std::make_shared<msg::GeneralFormation>();
    f->set_Against_id(match);
    f->set_Index(static_cast<int8_t>(match));
    // The list is moved into a vector of its own, so a caller that passes its generals with
    // std::move must not read them afterwards.
    f->set_GeneralList(std::make_shared<std::vector<General>>(std::move(generals)));
    return f;
}

using Formations = std::vector<std::shared_ptr<msg::GeneralFormation>>;
// Ids are firstGeneral + 10 x match + position. Row 2 of the first opponent holds 3120 to 3124,
// with powers 3000 to 3400 and soldier types 1, 2, 3, 1, 2.
Formations OpponentRows(const Opponent& o) {
    Formations rows;
    for (int32_t match = 1; match <= TournamentWorld::kPreliminaryRows; ++match) {
        std::vector<General> g;
        for (int i = 0; i < 5; ++i)
            g.push_back(Fighter(o.firstGeneral + 10 * match + i, 3000 + 100 * i, (i % 3) + 1));
        rows.push_back(Formation(match, std::move(g)));
    }
    return rows;
}
}  // namespace

// Rows count from 1 and cells from 0. Row 2 becomes 1002 followed by kReserveGeneral + 21 to + 24;
// the step of 10 per row keeps reserve ids from repeating. PreliminaryStage later tells the two
// groups apart by comparing ids with kReserveGeneral.
std::map<int32_t, std::map<int32_t, int32_t>> TournamentWorld::PreliminaryStart() {
    // The captain's three generals lead the rows; the reserves fill them.
    std::map<int32_t, std::map<int32_t, int32_t>> rows;
    for (int32_t row = 1; row <= kPreliminaryRows; ++row)
        for (int32_t cell = 0; cell < 5; ++cell)
            rows[row][cell] = cell == 0 ? 1000 + row : kReserveGeneral + 10 * row + cell;
    return rows;
}

// Takes lock_ itself, so a caller must not already hold it. Calling it again puts the rows back to
// the starting layout but leaves the score, rank, fights left and past results as they were.
void TournamentWorld::EnterPreliminaries(const std::string& role) {
    std::lock_guard g(lock_);
    auto& r = roles_[role];
    r.preliminaries = true;
    r.prelimRows = PreliminaryStart();
}

// Builds a full snapshot of the stage from the role, so changes to the role must be made before
// the call. It takes no lock: OnPreliminaries calls it while still holding one. `kind` goes into
// the response, which lets one builder answer both a save and a fight.
std::string TournamentWorld::PreliminaryStage(const Role& r, int8_t kind) const {
    auto round = std::make_shared<msg::PreliminaryRound>();
    round->set_LaveNum(static_cast<int8_t>(r.prelimLeft));
    round->set_TotalRounds(static_cast<int8_t>(kPreliminaryFights));
    auto states = std::make_shared<std::vector<int32_t>>(r.prelimStates);
    round->set_StateList(states);
    auto maps =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
    Formations mine;
    // Each row goes out twice: as a plain cell-to-id map in GeneralMaps and as a formation of
    // built fighters in the captain's own entry. Both come from the same pass, so they cannot
    // disagree.
    for (const auto& [row, cells] : r.prelimRows) {
        auto m = std::make_shared<OrderedMap<int32_t, int32_t>>();
        std::vector<General> generals;
        for (const auto& [cell, id] : cells) {
            m->insert_or_assign(cell, id);
            // An id of 0 marks an empty cell. It stays in the map sent to the client but yields no
            // fighter, so a formation can be shorter than its row. The soldier type follows the
            // cell, not the general: cell 4 gives 4 % 3 + 1 = 2.
            if (id)
                generals.push_back(Fighter(id, id < kReserveGeneral ? 5000 : 2500,
                                           static_cast<int8_t>(cell % 3 + 1)));
        }
        maps->insert_or_assign(row, m);
        mine.push_back(Formation(row, std::move(generals)));
    }
    round->set_GeneralMaps(maps);
    auto me = std::make_shared<msg::PlayerAgainstDate>();
    me->set_User_id(LoginRoad::kUserId);
    me->set_UserName(std::string("Captain"));
    me->set_IntegralNum(r.prelimScore);
    me->set_Ranking(r.prelimRank);
    me->set_ServerIdStr(std::string("S1"));
    me->set_Icon(1001);
    me->set_GeneralFormationList(std::make_shared<Formations>(mine));
    // The index grows with every fight and wraps round the table: 5 % 4 = 1 picks Iron Wen, whose
    // icon is then 1003. After a fight this is already the next opponent, because the index moves
    // before the stage is built.
    const auto& o = kOpponents[r.prelimOpponent % kOpponentCount];
    auto them = std::make_shared<msg::PlayerAgainstDate>();
    them->set_User_id(o.user);
    them->set_UserName(std::string(o.name));
    them->set_IntegralNum(o.score);
    them->set_Ranking(o.rank);
    them->set_ServerIdStr(std::string(o.server));
    them->set_Icon(1002 + r.prelimOpponent % kOpponentCount);
    them->set_GeneralFormationList(std::make_shared<Formations>(OpponentRows(o)));
    round->set_PlayerAgainstDateList(
        std::make_shared<std::vector<std::shared_ptr<msg::PlayerAgainstDate>>>(
            std::vector<std::shared_ptr<msg::PlayerAgainstDate>>{me, them}));
    msg::QX8_CrossServiceFightResponse a(kind);
    a.set_ShowType(kPreliminariesStage);
    a.set_PreliminaryRound(round);
    return RecordBytes(a);
}

std::string TournamentWorld::ContestRanking(const Role& r, int8_t showType) const {
    // The war zone's best (type 1) and the own server's by points (type 2), the captain
    // among them.
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::PlayerCrossServiceRanking>>>();
    // Fills one row and appends it to the shared list, so the order of the calls below is the
    // order sent. Power, level and likes are worked out from the rank: rank 2 has 88000, 58 and 4.
    auto entry = [&](int8_t type, int32_t rank, int32_t user, const std::string& name,
                     int32_t points) {
        auto e = std::make_shared<msg::PlayerCrossServiceRanking>();
        e->set_Type(type);
        e->set_RankingId(rank);
        e->set_UserId(user);
        e->set_Name(name);
        e->set_Integral(points);
        e->set_Fighting(90000 - 1000 * rank);
        e->set_ServerId(std::string(type == 1 ? "S" + std::to_string(rank + 1) : "S1"));
        e->set_ClanId(static_cast<int8_t>(1 + rank % 3));
        // Before the finals this is the number of fights already spent, the total less those left;
        // once the role is in the finals it is kStages.
        e->set_RoundsNum(r.finals ? kStages : kPreliminaryFights - r.prelimLeft);
        e->set_WarZone(1);
        e->set_Level(60 - rank);
        e->set_LikeNum(rank * 2);
        e->set_IsLike(false);
        e->set_AwardIcon(41500060);
        list->push_back(e);
    };
    for (int32_t k = 0; k < kOpponentCount; ++k)
        entry(1, k + 1, kOpponents[k].user, kOpponents[k].name, kOpponents[k].score);
    entry(2, 1, 94001, "Ding Feng", 180);
    entry(2, 2, LoginRoad::kUserId, "Captain", r.prelimScore);
    entry(2, 3, 94002, "Pang De", 60);
    msg::QX8_CrossServiceFightResponse a(kPrelimRanking);
    a.set_ShowType(showType);
    a.set_PlayerCrossServiceRankingList(list);
    a.set_WarZone(1);
    a.set_Countdown(kFinalsCountdown);
    a.set_SurplusLikeNum(kLikes);
    return RecordBytes(a);
}

// Expects `g` to hold the lock on entry, since `r` is read and changed under it. Each case ends in
// `send` or `refuse`, and nothing may touch `r` after either.
bool TournamentWorld::OnPreliminaries(const msg::QX8_CrossServiceFightRequest& asked, Role& r,
                                      std::unique_lock<std::mutex>& g, const Reply& reply) {
    // The bytes are complete before this runs, because the argument is evaluated first. Only then
    // is the lock released, so the reply callback runs without it and may lead back into the world
    // without deadlock.
    auto send = [&](std::string bytes) {
        g.unlock();
        reply({{kContestResponse, std::move(bytes)}});
        return true;
    };
    const auto refuse = RefuseUnlocking(g, reply);
    switch (asked.get_ReqType()) {
        case kPrelimSave: {
            // A request without a map changes nothing and is still answered with the current
            // stage.
            if (const auto& edited = asked.get_GenrealMap())
                for (const auto& [row, cells] : *edited) {
                    // Skipping rows outside 1 to kPreliminaryRows also keeps the operator[] below
                    // from adding new ones. The other rows of the same request are still saved.
                    if (row < 1 || row > kPreliminaryRows || !cells) continue;
                    auto& kept = r.prelimRows[row];
                    // A row that is sent replaces the kept one whole: cells missing from the
                    // request are gone, while rows missing from it stay untouched.
                    kept.clear();
                    for (const auto& [cell, id] : *cells) kept[cell] = id;
                }
            return send(PreliminaryStage(r, kPrelimSave));
        }
        case kPrelimSwap: {
            const int32_t s = asked.get_ReplaceFormationIndex();
            // Row s trades places with row s + 1, so the last row is not a valid index. With three
            // rows only 1 and 2 pass.
            if (s < 1 || s >= kPreliminaryRows) return refuse(kNoSuchRows);
            std::swap(r.prelimRows[s], r.prelimRows[s + 1]);
            msg::QX8_CrossServiceFightResponse a(kPrelimSwap);
            a.set_ShowType(kPreliminariesStage);
            a.set_SuccessIndex(static_cast<int8_t>(s));
            return send(RecordBytes(a));
        }
        case kPrelimFight: {
            if (r.prelimLeft <= 0) return refuse(kNoFights);
            // The captain beats every other opponent in turn.
            const bool won = r.prelimOpponent % 2 == 0;
            // The outcome above depends on the opponent index, so it is settled before that index
            // moves on. Indexes 0 and 2 are wins, 1 and 3 are losses.
            --r.prelimLeft;
            r.prelimScore += won ? kWinScore : kLossScore;
            if (won && r.prelimRank > 1) r.prelimRank -= 2;
            // One entry is added per fight, 1 for a win and 0 for a loss. The position in this
            // list is the fight number that the reports and the replay ids are built on.
            r.prelimStates.push_back(won ? 1 : 0);
            ++r.prelimOpponent;
            return send(PreliminaryStage(r, kPrelimFight));
        }
        case kPrelimReports: {
            // One report per fight fought, each of the three rows' rounds.
            auto reports =
                std::make_shared<std::vector<std::shared_ptr<msg::PlayerBattleReport>>>();
            // The opponent is found again from the fight number by the same modulo that
            // PreliminaryStage uses, so the fifth fight (f = 4) is against the first opponent
            // again.
            for (size_t f = 0; f < r.prelimStates.size(); ++f) {
                const auto& o = kOpponents[f % kOpponentCount];
                auto report = std::make_shared<msg::PlayerBattleReport>();
                report->set_FightMsg(
                    std::string(r.prelimStates[f] == 1 ? "You beat " : "You lost to ") + o.name);
                auto rounds =
                    std::make_shared<std::vector<std::shared_ptr<msg::PlayerBattleReportInfo>>>();
                for (int32_t row = 1; row <= kPreliminaryRows; ++row) {
                    auto round = std::make_shared<msg::PlayerBattleReportInfo>();
                    // The middle row goes against the overall result, so a won fight reads 1, 0, 1
                    // and a lost one 0, 1, 0. The majority of three rows thus agrees with the
                    // report's text.
                    round->set_FightState(
                        static_cast<int8_t>(row == 2 ? 1 - r.prelimStates[f] : r.prelimStates[f]));
                    // The 64-bit cast keeps the product wide. Fight 2, row 3 gets kFightIdBase +
                    // 203, which the replay case below takes apart again, so both must change
                    // together.
                    round->set_FightId(kFightIdBase + 100 * static_cast<int64_t>(f) + row);
                    round->set_Icon(1000 + row);
                    // Half-length images the content holds (generals 1004-1012).
                    round->set_TargetIcon(
                        1004 + (3 * static_cast<int32_t>(f % kOpponentCount) + row - 1) % 9);
                    rounds->push_back(round);
                }
                report->set_PlayerBattleReportInfoList(rounds);
                reports->push_back(report);
            }
            msg::QX8_CrossServiceFightResponse a(kPrelimReports);
            a.set_ShowType(kPreliminariesStage);
            a.set_PlayerBattleReportList(reports);
            return send(RecordBytes(a));
        }
        case kPrelimRanking:
            return send(ContestRanking(r, kPreliminariesStage));
        case kContestReplay: {
            // A round of a fight fought: its report names it kFightIdBase + 100 x fight + row.
            const int64_t k = asked.get_Fight_id() - kFightIdBase;
            // An offset of 203 splits into fight 2 and row 3. With three fights fought, fights 0
            // to 2 pass; an offset of 200 fails because its row is 0.
            const int64_t fight = k / 100, row = k % 100;
            if (k < 0 || fight >= static_cast<int64_t>(r.prelimStates.size()) || row < 1 ||
                row > kPreliminaryRows)
                return refuse(kNoSuchFight);
            // Recorded only once the id has passed the checks, so the list holds no refused ids.
            // The answer itself carries just the request kind and the stage.
            r.contestReplays.push_back(asked.get_Fight_id());
            msg::QX8_CrossServiceFightResponse a(kContestReplay);
            a.set_ShowType(kPreliminariesStage);
            return send(RecordBytes(a));
        }
        default:
            return refuse(kNotInPreliminaries);
    }
}

}  // namespace qx::devserver
