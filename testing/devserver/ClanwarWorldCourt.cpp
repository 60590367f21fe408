// The clan war's court in the dev world: the kings' vote, the points' leaders and their salary,
// the war's ranking with its tasks, and the fiefs' offices with their officials.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/CabinetMemberInfo.h"
#include "protocol/CabinetPlayerInfo.h"
#include "protocol/ClanFightAward.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/ClanFightRanking.h"
#include "protocol/ClanOfficerResponse.h"
#include "protocol/ClanPointOfficialInfo.h"
#include "protocol/ClanPointOfficialPosition.h"
#include "protocol/ClanPointOfficialPositionAll.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/QX8_ClanPointOfficialRequest.h"
#include "protocol/QX8_ClanPointOfficialResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace {
namespace msg = com::tolvo::messages;
using W = ClanwarWorld;

template <class T>
using ListOf = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

template <class T>
ListOf<T> MakeList() {
    return std::make_shared<std::vector<std::shared_ptr<T>>>();
}

struct Person {
    int32_t user;
    const char* name;
};
// The captain and his two clan-mates.
const Person kPeople[] = {{LoginRoad::kUserId, W::kLeaderNames[0]},
                          {W::kMateUser, W::kLeaderNames[1]},
                          {W::kMateUser + 1, W::kLeaderNames[2]}};
// Null means the user is neither the captain nor one of his two clan-mates; onOfficial relies on
// this to refuse an office to anyone else.
const char* NameOf(int32_t user) {
    for (const auto& p : kPeople)
        if (p.user == user) return p.name;
    return nullptr;
}

// The points the captain's clan holds in the seeded war.
bool OwnPoint(int32_t point) {
    // k counts points from 0. The first three go to clans 1, 2 and 3. After that k % 4 == 3 leaves
    // a point with clan 0, and the rest follow 1 + k % 3: k = 3 gives 0, k = 4 gives 2, k = 5
    // gives 3 and k = 6 gives 1. Leaders counts on k = 6 being the captain's second point, so a
    // change here must be matched there.
    const int32_t k = point - W::kFirstPoint;
    if (k < 0 || k >= W::kPoints) return false;
    const int32_t clan = k < 3 ? k + 1 : (k % 4 == 3 ? 0 : 1 + k % 3);
    return clan == W::kCaptainClan;
}

// Read by office index with no check in Office, so the index must lie between 0 and kOffices - 1.
const char* kOfficeNames[W::kOffices] = {"Governor", "Marshal", "Steward"};

// What a candidate's profile card shows, as the server lists it: the figure's parts (none worn: 0
// hides a part) and the portrait, one of the three the dev content draws.
ListOf<msg::UpdatePlayerAttributeResponse> CardLooks(int32_t portrait) {
    auto list = MakeList<msg::UpdatePlayerAttributeResponse>();
    for (int16_t part : {107, 108, 109, 110, 111, 112}) {
        auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>(part);
        a->set_Attribute_value(0);
        list->push_back(a);
    }
    auto icon = std::make_shared<msg::UpdatePlayerAttributeResponse>(154);
    icon->set_Attribute_value(portrait);
    list->push_back(icon);
    return list;
}

// The clan must be 1, 2 or 3, since it indexes kPeople. Only clan 1's king is a real entry of that
// table; the others take an entry's id moved by 1000 times the clan, so clan 2 gets kMateUser +
// 2000 and cannot be mistaken for the clan-mate. The portrait is 1001, 1002 or 1003.
std::shared_ptr<msg::ClanOfficerResponse> King(int8_t clan, int32_t votes, bool voted) {
    auto k = std::make_shared<msg::ClanOfficerResponse>();
    k->set_ReqType(1);
    k->set_User_id(kPeople[clan - 1].user + (clan == 1 ? 0 : 1000 * clan));
    k->set_User_name(std::string(clan == 1 ? "Captain" : clan == 2 ? "Ardent" : "Sable"));
    k->set_Officer_name(std::string("King"));
    k->set_Vote_num(votes);
    k->set_IsOriginator(voted ? 1 : 0);
    k->set_ClanOfficeInfo(CardLooks(1000 + clan));
    return k;
}

// Seeded votes plus the player's own, which is derived from votedClan and not stored in a count.
// After a vote for clan 3 the results are 30, 0 and 11. The clan must be 1 to 3 here too.
int32_t Votes(int8_t clan, const W::Court& c) {
    static const int32_t seeded[] = {30, 0, 10};
    return seeded[clan - 1] + (c.votedClan == clan ? 1 : 0);
}

// Lists the captain's points only. A point without a leader still gets an entry, with just its
// point and clan set, so the base stays in the list after the captain steps down.
ListOf<msg::ClanFightPointLeader> Leaders(const W::Court& c) {
    auto list = MakeList<msg::ClanFightPointLeader>();
    for (int32_t k = 0; k < W::kPoints; ++k) {
        const int32_t point = W::kFirstPoint + k;
        if (!OwnPoint(point)) continue;
        auto l = std::make_shared<msg::ClanFightPointLeader>(point);
        l->set_ClanId(W::kCaptainClan);
        // The captain leads the base until he steps down; a clan-mate leads the second point.
        if (k == 0 && c.leads) {
            l->set_UserId(LoginRoad::kUserId);
            l->set_PlayerName(std::string(W::kLeaderNames[0]));
            l->set_Gold(c.gold);
            l->set_EfficacyNum(2400);
            l->set_HeadIcon(1001);
        } else if (k == 6) {
            l->set_UserId(W::kMateUser);
            l->set_PlayerName(std::string(W::kLeaderNames[1]));
            l->set_Gold(120);
            l->set_EfficacyNum(1800);
            l->set_HeadIcon(1002);
        }
        list->push_back(l);
    }
    return list;
}

// Builds the tasks anew from the court on each call, so a state must be changed before this is
// called for the client to see it. The number in the name, the goal and the merit follow the
// position in the list, not the quest id: the third task reads "Capture 3 points" and pays 30.
ListOf<msg::ClanFightAward> Tasks(const W::Court& c) {
    auto list = MakeList<msg::ClanFightAward>();
    int32_t n = 0;
    for (const auto& [quest, state] : c.tasks) {
        auto a = std::make_shared<msg::ClanFightAward>();
        a->set_Quest_id(quest);
        a->set_QuestName("Task " + std::to_string(++n));
        a->set_Icon(6807102);
        a->set_State(state);
        a->set_ProgressDesc("Capture " + std::to_string(n) + (n == 1 ? " point" : " points"));
        auto award = std::make_shared<msg::QX8_ResourceResponse>();
        award->set_Type(1);
        award->set_Resource(std::string("Merit"));
        award->set_Icon(ClanwarWorld::kMeritIcon);
        award->set_Num(10 * n);
        a->set_ListAward(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
            std::vector{award}));
        list->push_back(a);
    }
    return list;
}

// Clan 2's player, who holds an office of its base.
constexpr int32_t kArdent = 96001;
// The war's ranking, best first: the captain, his clan-mates and the other clans' players, with
// the portraits their profiles show.
struct Ranked {
    int32_t user;
    const char* name;
    int32_t clan, contribute, portrait;
};
// The order of the rows is the ranking: Ranking numbers them as they stand and does not sort, so a
// new row must go in at the place its contribution earns. ShownName and Known search the same
// rows.
const Ranked kRanked[] = {{W::kMateUser, W::kLeaderNames[1], 1, 9200, 1002},
                          {LoginRoad::kUserId, W::kLeaderNames[0], 1, 7100, 1001},
                          {kArdent, "Ardent", 2, 6400, 1003},
                          {96201, "Sable", 3, 5000, 1001},
                          {W::kMateUser + 1, W::kLeaderNames[2], 1, 3300, 1003},
                          {96002, "Quill", 2, 1200, 1002}};

// A name the war shows: a clan-mate's, else a ranked player's of another clan.
const char* ShownName(int32_t user) {
    // The clan's own table is asked first. Null is still possible for a user in neither table, and
    // Office then falls back to a general title.
    if (const char* name = NameOf(user)) return name;
    for (const auto& r : kRanked)
        if (r.user == user) return r.name;
    return nullptr;
}

ListOf<msg::ClanFightRanking> Ranking() {
    auto list = MakeList<msg::ClanFightRanking>();
    int32_t rank = 0;
    for (const auto& r : kRanked) {
        auto row = std::make_shared<msg::ClanFightRanking>();
        row->set_Ranking_id(++rank);
        row->set_User_id(r.user);
        row->set_PlayerName(std::string(r.name));
        row->set_Clan_id(r.clan);
        row->set_Position(std::string("Member"));
        row->set_Contribute(r.contribute);
        auto award = std::make_shared<msg::QX8_ResourceResponse>();
        award->set_Type(1);
        award->set_Resource(std::string("Merit"));
        award->set_Icon(ClanwarWorld::kMeritIcon);
        // The merit falls by 10 a place, from 90 for the first to 40 for the sixth; a tenth row
        // would get 0.
        award->set_Num(100 - 10 * rank);
        row->set_ResourceResponse(award);
        list->push_back(row);
    }
    return list;
}

// Describes one office as the court holds it now. It looks the holder up by point and index on
// each call, so onOfficial can call it after a change and get the new state.
std::shared_ptr<msg::ClanPointOfficialPosition> Office(const W::Court& c, int32_t point,
                                                       int32_t index) {
    auto p = std::make_shared<msg::ClanPointOfficialPosition>();
    p->set_Point_id(point);
    p->set_Index(index);
    p->set_OfficialName(std::string(kOfficeNames[index]));
    auto it = c.offices.find({point, index});
    // A vacant office goes out with its point, index and name but no holder's record.
    if (it == c.offices.end()) return p;
    auto info = std::make_shared<msg::ClanPointOfficialInfo>();
    info->set_UserId(it->second);
    const char* name = ShownName(it->second);
    info->set_Name(std::string(name ? name : "Official"));
    info->set_Gold(50);
    info->set_EfficacyNum(1500);
    // Only office 0, the governor's, carries a countdown.
    info->set_Countdown(index == 0 ? 3600 : 0);
    auto icon = std::make_shared<msg::UpdatePlayerAttributeResponse>(154);
    icon->set_Attribute_value(1001);
    info->set_AttributeList(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
            std::vector{icon}));
    p->set_ClanPointOfficialInfo(info);
    return p;
}
}  // namespace

// Gives the class access to the helper above, which is local to this file. The court is passed in,
// so no lock is taken here.
std::shared_ptr<msg::ClanPointOfficialPosition> ClanwarWorld::officeOf(const Court& c,
                                                                       int32_t point,
                                                                       int32_t index) {
    return Office(c, point, index);
}

bool ClanwarWorld::ownPoint(int32_t point) { return OwnPoint(point); }

// Profiles of the other ranked players, taken from the constant table, so no lock is needed. The
// player himself gives no value although he is ranked, and so does an id the ranking lacks. Power
// is worked out from the contribution, so it keeps the order of the ranking.
std::optional<KnownPlayer> ClanwarWorld::Known(int32_t userId) {
    if (userId == LoginRoad::kUserId) return std::nullopt;
    for (const auto& r : kRanked)
        if (r.user == userId)
            return KnownPlayer{r.name, r.portrait, kKnownLevel,
                               kPowerPerContribution * r.contribute};
    return std::nullopt;
}

// Seeds a role's court on first use and returns a reference to the stored one, so changes last
// between requests. It does not lock; CourtOf, onCourt and onOfficial hold lock_ while they call
// it.
ClanwarWorld::Court& ClanwarWorld::courtOf(const std::string& role) {
    auto& c = court_[role];
    if (!c.seeded) {
        c.seeded = true;
        // Tasks in states 1, 3, 2, 0; the base's governor is the captain, its marshal a mate.
        c.tasks = {{1, 1}, {2, 3}, {3, 2}, {4, 0}};
        // Keys are point and office index, values the holder's user id. An office missing from the
        // map is vacant, so the base's third office starts empty. The last row puts clan 2's
        // player on a point the captain's clan does not hold.
        c.offices = {{{kFirstPoint, 0}, LoginRoad::kUserId},
                     {{kFirstPoint, 1}, kMateUser},
                     {{kFirstPoint + 1, 0}, kArdent}};
    }
    return c;
}

// Hands out a copy made under the lock, so the caller's view does not change with later requests.
ClanwarWorld::Court ClanwarWorld::CourtOf(const std::string& role) {
    std::lock_guard g(lock_);
    return courtOf(role);
}

// Answers the court's kinds of the clan war request. True means a reply was sent, be it the answer
// or a refusal; false means the kind is not one of these and nothing was sent. A case that breaks
// out of the switch reaches the common reply at the end, so a refusal must return at once or two
// replies would go out.
bool ClanwarWorld::onCourt(const std::string& role, const msg::QX8_ClanFightRequest& asked,
                           const Reply& reply) {
    const int8_t kind = asked.get_ReqType();
    msg::QX8_ClanFightMapResponse answer;
    answer.set_RespType(kind);
    std::lock_guard g(lock_);
    auto& c = courtOf(role);
    const auto refuse = [&] { reply({WarningRecord(kCourtRefused)}); };
    switch (kind) {
        case kAskKings:
        case kVote: {
            const int8_t clan = static_cast<int8_t>(asked.get_Clan_id());
            if (kind == kVote) {
                // One vote for each court: votedClan is 0 until it is cast. The range test must
                // come before King and Votes, which index their tables with the clan.
                if (c.votedClan != 0 || clan < 1 || clan > 3) return refuse(), true;
                // Stored before the answer is built, because Votes adds the player's vote by
                // reading votedClan.
                c.votedClan = clan;
                answer.set_ClanOfficerResponse(King(clan, Votes(clan, c), true));
                break;
            }
            auto kings =
                std::make_shared<OrderedMap<int8_t, std::shared_ptr<msg::ClanOfficerResponse>>>();
            for (int8_t k = 1; k <= 3; ++k)
                kings->insert_or_assign(k, King(k, Votes(k, c), c.votedClan == k));
            answer.set_KingList(kings);
            break;
        }
        case kAskLeaders:
        case kLeadersSalary:
        case kStepDown:
        case kLeaderGold:
            // The four kinds share one answer, the leaders' list with the salary state, and differ
            // only in what they change first. A plain request for the list changes nothing.
            if (kind == kLeadersSalary) {
                if (c.salaryTaken) return refuse(), true;
                c.salaryTaken = true;
            } else if (kind == kStepDown || kind == kLeaderGold) {
                // Stepping down and taking the gold work only on the base and only while the
                // captain leads it. Once he has stepped down, gold he left there is refused as
                // well.
                if (asked.get_Point_id() != kFirstPoint || !c.leads) return refuse(), true;
                if (kind == kStepDown) c.leads = false;
                if (kind == kLeaderGold) {
                    // An empty purse is refused, so a second request straight after the first gets
                    // a warning and not an unchanged list.
                    if (c.gold < 1) return refuse(), true;
                    c.gold = 0;
                }
            }
            answer.set_PointLeaders(Leaders(c));
            answer.set_SalaryMsg(std::string("Leaders share 200 gold a day"));
            answer.set_SalaryState(c.salaryTaken ? 2 : 1);
            break;
        case kAskCandidates: {
            // The clan's members who may take the point's seat.
            auto members = std::make_shared<std::vector<std::shared_ptr<msg::CabinetMemberInfo>>>();
            int8_t index = 0;
            for (const auto& person : kPeople) {
                auto info = std::make_shared<msg::CabinetPlayerInfo>();
                info->set_User_id(person.user);
                info->set_User_name(std::string(person.name));
                info->set_Icon(1001);
                // The index sets the figures apart: 12000, 10000 and 8000 for capacity, 1500, 1200
                // and 900 for efficacy. It is raised only at set_Index below, so these lines still
                // see the member's own number.
                info->set_Max_fighting_capacity(12000 - 2000 * index);
                info->set_EfficacyNum(1500 - 300 * index);
                info->set_EfficacyNumToDay(100);
                info->set_Point_name(std::string("Point 1"));
                auto member = std::make_shared<msg::CabinetMemberInfo>();
                member->set_Index(index++);
                member->set_CabinetName(std::string("Member"));
                member->set_PlayerInfo(info);
                members->push_back(member);
            }
            answer.set_Point_id(asked.get_Point_id());
            answer.set_MemberInfoList(members);
            break;
        }
        case kAskRanking:
            answer.set_ClanFightRankingList(Ranking());
            answer.set_ClanFightAwardList(Tasks(c));
            break;
        case kCollectTask: {
            auto it = c.tasks.find(asked.get_Quest_id());
            // State 2 is the only one that can be collected, and collecting leads to 3. In the
            // seeded court that is quest 3 alone; quest 1 in state 1 or an unknown quest is
            // refused.
            if (it == c.tasks.end() || it->second != 2) return refuse(), true;
            it->second = 3;
            // The whole list is rebuilt because a task's number and merit come from its place in
            // it; the collected one is then picked out by quest id.
            const auto tasks = Tasks(c);
            for (const auto& a : *tasks)
                if (a->get_Quest_id() == it->first) answer.set_ClanFightAward(a);
            break;
        }
        case kCollectAllTasks: {
            bool any = false;
            // state is a reference into the court, so the assignment changes the stored task. With
            // nothing in state 2 the request is refused, as happens when it is sent twice in a
            // row.
            for (auto& [quest, state] : c.tasks)
                if (state == 2) state = 3, any = true;
            if (!any) return refuse(), true;
            answer.set_ClanFightAwardList(Tasks(c));
            break;
        }
        default:
            // Leaves the kind to the caller, without a reply.
            return false;
    }
    reply({{kMapResponse, RecordBytes(answer)}});
    return true;
}

// Returns false only when the request cannot be read as this record. Unlike onCourt, it answers an
// unknown kind with a refusal and returns true.
bool ClanwarWorld::onOfficial(const std::string& role, const ParsedRequest& request,
                              const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ClanPointOfficialRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    const int32_t point = asked->get_Point_id(), index = asked->get_Index();
    msg::QX8_ClanPointOfficialResponse answer;
    answer.set_RespType(kind);
    std::lock_guard g(lock_);
    auto& c = courtOf(role);
    const auto refuse = [&] { reply({WarningRecord(kCourtRefused)}); };
    // Worked out for each kind but tested only by the three that change an office; the fiefs' list
    // and the award do not use the point or index.
    const bool inRange =
        point >= kFirstPoint && point < kFirstPoint + kPoints && index >= 0 && index < kOffices;
    switch (kind) {
        case kAskFiefs: {
            auto points = MakeList<msg::ClanPointOfficialPositionAll>();
            for (int32_t k = 0; k < kPoints; ++k) {
                auto all = std::make_shared<msg::ClanPointOfficialPositionAll>();
                all->set_Point_id(kFirstPoint + k);
                auto list = MakeList<msg::ClanPointOfficialPosition>();
                for (int32_t i = 0; i < kOffices; ++i)
                    list->push_back(Office(c, kFirstPoint + k, i));
                all->set_PositionList(list);
                // Every point is listed with its offices, whoever holds it; 1 marks those of the
                // captain's clan, the same points on which the changes below are accepted.
                all->set_AppointState(OwnPoint(kFirstPoint + k) ? 1 : 0);
                points->push_back(all);
            }
            answer.set_PointOfficialPositionList(points);
            break;
        }
        case kAppoint:
        case kReplace:
        case kRemove: {
            // The range is checked first, since Office reads the office's name by index without a
            // check.
            if (!inRange || !OwnPoint(point)) return refuse(), true;
            auto it = c.offices.find({point, index});
            const bool held = it != c.offices.end();
            if (kind == kAppoint) {
                // Appointing needs a vacant office and a member of the clan. The seeded governor's
                // seat is held, so it can only be replaced or removed.
                if (held || !NameOf(asked->get_UserId())) return refuse(), true;
                c.offices[{point, index}] = asked->get_UserId();
            } else if (!held || it->second != asked->get_UserId()) {
                return refuse(), true;
            } else if (kind == kReplace) {
                if (!NameOf(asked->get_Replace_userId())) return refuse(), true;
                it->second = asked->get_Replace_userId();
            } else {
                // The iterator is invalid after this; the answer below does not use it but looks
                // the office up again and shows it vacant.
                c.offices.erase(it);
            }
            answer.set_ClanPointOfficialPositionList(
                std::make_shared<std::vector<std::shared_ptr<msg::ClanPointOfficialPosition>>>(
                    std::vector{Office(c, point, index)}));
            break;
        }
        case kFiefAward:
            // The award can be taken once for each court; the flag also gives the state sent with
            // every answer below.
            if (c.fiefClaimed) return refuse(), true;
            c.fiefClaimed = true;
            break;
        default:
            return refuse(), true;
    }
    // Set after the switch so that each successful answer carries the description and the current
    // award state, 2 once claimed and 1 before.
    answer.set_Desc(std::string("Offices pay their holders each day"));
    answer.set_AwardState(c.fiefClaimed ? 2 : 1);
    reply({{kOfficialResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
