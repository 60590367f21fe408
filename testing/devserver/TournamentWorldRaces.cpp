// The race rankings as the tournaments' world answers them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/QX8_RaceRankingRequest.h"
#include "protocol/QX8_RaceRankingResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/RacePlayerRanking.h"
#include "protocol/RaceRankingAttacthInfo.h"
#include "protocol/RaceRankingType.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNoSuchRace = "There is no such race.";
// JSON nested three deep: Request is a string holding JSON, and its own request field is again a
// string holding JSON. Each level adds a layer of escaping, so an edit inside must keep the
// backslash counts.
constexpr const char* kRaceLink =
    R"({"Items":[{"sid":60203,"Request":"{\"requestType\":83,\"request\":\"{\\\"reqType\\\":0}\"}"}]})";

struct RaceRow {
    int32_t type;
    const char* name;
    int8_t state;
    int players;
    int32_t secondsLeft;
    bool link;
};
// The order here is the order of the menu. `players` sets how many rows Players builds, and `link`
// decides whether a standing carries kRaceLink.
const RaceRow kRaceTable[] = {
    {TournamentWorld::kPowerRace, "Power race", 1, 9, 3 * 86400 + 7200, true},
    {TournamentWorld::kRealmRace, "Realm race", 1, 5, 86400, false},
    {TournamentWorld::kPlacesRace, "Arena race", 1, 3, 7200, false},
    {TournamentWorld::kEndedRace, "Siege race", TournamentWorld::kRaceEnded, 1, 0, false}};
// "Captain" sits at index 2 because Players gives the captain's user id to that same index; moving
// one means moving the other.
const char* const kNames[] = {"Lady Qiu", "Iron Wen",  "Captain",  "Old Bai", "Ma Su",
                              "Zhou Li",  "Tian Feng", "Han Dang", "Lu Kai"};

// The pointer leads into the constant table, so it stays valid and is not to be freed. An unknown
// type gives null, which the caller turns into a warning.
const RaceRow* FindRace(int32_t type) {
    for (const auto& r : kRaceTable)
        if (r.type == type) return &r;
    return nullptr;
}

std::shared_ptr<msg::QX8_ResourceResponse> Award(int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(std::string("Gold"));
    r->set_Resource_id(20001);
    r->set_Num(num);
    r->set_Icon(7201);
    return r;
}

// A race's players, best first; the captain third. The realm race has none of the second realm.
std::shared_ptr<std::vector<std::shared_ptr<msg::RacePlayerRanking>>> Players(const RaceRow& race) {
    auto out = std::make_shared<std::vector<std::shared_ptr<msg::RacePlayerRanking>>>();
    for (int i = 0; i < race.players; ++i) {
        auto p = std::make_shared<msg::RacePlayerRanking>();
        p->set_UserId(i == 2 ? LoginRoad::kUserId : 94000 + i);
        p->set_UserName(std::string(kNames[i % 9]));
        p->set_Icon(1001 + i);
        p->set_Ranking(i + 1);
        // Scores fall by 1000 a place, so the third player has 96000 and the list is already in
        // order.
        p->set_RaceRanking(int64_t{98'000} - 1'000 * i);
        if (race.type == TournamentWorld::kRealmRace)
            p->set_Clan(static_cast<int8_t>(i % 2 ? 3 : 1));
        // Only the first three places carry an award, of 300, 200 and 100; for the rest the field
        // is left unset.
        if (i < 3)
            p->set_Resource(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                    std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{Award(300 - 100 * i)}));
        out->push_back(p);
    }
    return out;
}
}  // namespace

// False means only that the body did not read. An unknown race or request kind counts as handled:
// it gets a warning and returns true. No lock is needed, as the answers come from constant tables
// and the request.
bool TournamentWorld::OnCompetition(const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_RaceRankingRequest>(request);
    if (!asked) return false;
    msg::QX8_RaceRankingResponse a(asked->get_ReqType());
    if (asked->get_ReqType() == kRaceMenu) {
        auto menu = std::make_shared<std::vector<std::shared_ptr<msg::RaceRankingType>>>();
        for (const auto& r : kRaceTable) {
            auto t = std::make_shared<msg::RaceRankingType>();
            t->set_Race_type(r.type);
            t->set_Name(std::string(r.name));
            t->set_State(r.state);
            menu->push_back(t);
        }
        a.set_RaceRankingTypeList(menu);
    } else if (asked->get_ReqType() == kRaceStanding) {
        // Looked up before anything is filled in, so an unknown race is answered with the warning
        // alone and never with a half-built standing.
        const RaceRow* race = FindRace(asked->get_Race_type());
        if (!race) {
            reply({WarningRecord(kNoSuchRace)});
            return true;
        }
        a.set_RacePlayerRankingList(Players(*race));
        auto info = std::make_shared<msg::RaceRankingAttacthInfo>(race->type);
        info->set_MyRankingDesc("My place: 3");
        // The literal does not fit 32 bits, so the sum is done in a 64-bit type and prints as
        // 4999800000.
        info->set_MyLevelDesc(std::string("My score: ") + std::to_string(5'000'000'000 - 200'000));
        // A remaining time in seconds, not a clock time: the power race sends 3 x 86400 + 7200 =
        // 266400.
        info->set_EndTime(race->secondsLeft);
        if (race->link) info->set_OpenLink(std::string(kRaceLink));
        a.set_RaceRankingAttacthInfo(info);
    } else {
        reply({WarningRecord(kNoSuchRace)});
        return true;
    }
    reply({{kCompetitionResponse, RecordBytes(a)}});
    return true;
}

}  // namespace qx::devserver
