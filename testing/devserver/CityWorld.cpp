/*
 * Answers the dev server's requests about one region: its cities and buildings, its level map, its
 * alliance and its fruit tree. Each role has its own state, read from a JSON world file or started
 * from defaults on first use, and requests change it in place, so later answers show earlier ones.
 * A handler parses the request, takes lock_, then either refuses with a warning or applies the
 * change and replies with a serialised record. The helpers that fetch the held state take no lock
 * themselves and rely on the caller's. Dungeon and alliance requests are first offered to a second
 * handler, and the switch here sees what that one leaves.
 */
#include "testing/devserver/CityWorld.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "protocol/AllyChatResponse.h"
#include "protocol/QX8_AnnihilateRobberRequest.h"
#include "protocol/QX8_AnnihilateRobberResponse.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_BuildFunctionRequest.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_ClanFightBarbariansRequest.h"
#include "protocol/QX8_ClanFightBarbariansResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonAllyAllResponse.h"
#include "protocol/QX8_DungeonAllyLogResponse.h"
#include "protocol/QX8_DungeonAllyRequest.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "protocol/QX8_DungeonInfoRequest.h"
#include "protocol/QX8_DungeonInfoResponse.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_DungeonResponse.h"
#include "protocol/QX8_GeneralVisitResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_TradeCaravanRequest.h"
#include "protocol/QX9_MapLevelAttachData.h"
#include "protocol/QX9_MapLevelBackground.h"
#include "protocol/QX9_MapLevelItem.h"
#include "protocol/QX9_MapLevelNode.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/WorldIcons.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
// Request kinds, reused as the response type of the answer. The exception is kGoldBuild, which is
// only asked: its answer goes out as kBuild.
constexpr int8_t kOpen = 0, kBuild = 7, kClear = 8, kCollect = 9, kCdEnd = 12;
constexpr int8_t kGoldBuild = 14, kPass = 17, kLevelMapKind = 1, kFightKind = 2, kFreePlace = 21;
// Who waits in the region's queue for a free place, and the city index that stands empty.
constexpr int32_t kQueued = 90004, kFreeCity = 3;
// The sid that kind 17 puts in its goto command. It is not a request kind: the level map itself is
// asked with kLevelMapKind.
constexpr int32_t kLevelMap = 68040;
constexpr int32_t kPointTemplate = 6804001;

// Builds one attackable point of the level map. Points differ only in id, x and name, and y 0 puts
// them all on one row.
std::shared_ptr<msg::QX9_MapLevelItem> Point(int32_t id, int16_t x, const std::string& name) {
    auto p = std::make_shared<msg::QX9_MapLevelItem>();
    p->set_Id(id);
    p->set_TemplateID(kPointTemplate);
    p->set_X(x);
    p->set_Y(0);
    p->set_LevelName(name);
    p->set_GotoCmd(std::string("68005"));
    return p;
}

// The general met at the second level, on his way to being recruited.
std::shared_ptr<msg::QX8_GeneralVisitResponse> Visit() {
    auto v = std::make_shared<msg::QX8_GeneralVisitResponse>();
    v->set_General_id(4100);
    v->set_Name(std::string("Wen Yuan"));
    v->set_Icon(4100);
    v->set_State(0);
    v->set_Adam_war_num(1);
    v->set_Adam_war_max_num(3);
    v->set_ShowType(0);
    v->set_StarNum(3);
    v->set_Clan(1);
    v->set_Category_id(2);
    return v;
}
}  // namespace

// Picks what a won level leaves behind. The last level is tested first, so it gets type -1
// whatever else it is; then the first gets 1, and those between get 2 with the boss's talk.
std::shared_ptr<msg::QX9_MapLevelAttachData> CityWorld::LevelAttachment(int32_t level) {
    // The first level leaves an award marker, the second a boss's word, the last ends the region.
    auto a = std::make_shared<msg::QX9_MapLevelAttachData>();
    if (level == kFirstLevel + kLevels - 1) {
        a->set_Type(-1);
    } else if (level == kFirstLevel) {
        a->set_Type(1);
    } else {
        a->set_Type(2);
        // The two raw strings join into one JSON object. Its icon 4100 is the same as that of the
        // general Visit() builds, so a change to one needs the other.
        a->set_JsonData(std::string(
            R"({"bossGeneralIcon": 4100, "bossGeneralTalk": "You will not pass again.", )"
            R"("addVisitNum": 1})"));
    }
    return a;
}

// Builds the whole map as one page, a background paired with the points still standing. `cleared`
// is the id of the last level beaten, not a count, and 0 when none is.
std::shared_ptr<msg::QX9_MapLevelNode> CityWorld::LevelMap(int32_t cleared) {
    auto node = std::make_shared<msg::QX9_MapLevelNode>();
    node->set_Map_id(kRegion);
    auto bg = std::make_shared<msg::QX9_MapLevelBackground>();
    bg->set_BgIndex(0);
    // The page's backdrop and the road over it (drawn art, UI images).
    bg->set_ImgID(6804011);
    bg->set_LineID(6804020);
    using Items = std::vector<std::shared_ptr<msg::QX9_MapLevelItem>>;
    auto items = std::make_shared<Items>();
    for (int32_t i = 0; i < kLevels; ++i) {
        // A cleared point is left out rather than marked. The others keep their place, because x
        // and name come from i and not from the position in the list: once the first level is
        // cleared, the second is the first item, yet still at x 0 and still "Level 2".
        if (kFirstLevel + i <= cleared) continue;
        // The x runs -400, 0, 400 for i = 0, 1, 2.
        auto point = Point(kFirstLevel + i, static_cast<int16_t>(-400 + 400 * i),
                           "Level " + std::to_string(i + 1));
        if (i == 1) point->set_VisitResponse(Visit());
        items->push_back(point);
    }
    node->set_Levels(
        std::make_shared<std::vector<
            std::pair<std::shared_ptr<msg::QX9_MapLevelBackground>, std::shared_ptr<Items>>>>(
            std::vector<
                std::pair<std::shared_ptr<msg::QX9_MapLevelBackground>, std::shared_ptr<Items>>>{
                {bg, items}}));
    // The max keeps the target at the first level while the role's entry is still 0. Kind 2 works
    // out the attackable level in the same way, so the two must stay in step or the map would
    // point at a level that is refused.
    const int32_t next = std::max(kFirstLevel, cleared + 1);
    node->set_CurrentLevelIds(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{next}));
    return node;
}

// Returns the role's region, reading city_region.json only when the role is new. Later calls must
// not read it again, or finished buildings and filled places would be lost. Call it with lock_
// held.
CityWorld::Region& CityWorld::Of(const std::string& role) {
    auto [it, added] = roles_.try_emplace(role);
    if (added) {
        it->second = std::make_shared<msg::QX8_DungeonAllResponse>();
        ReadWorldFile("city_region.json", *it->second);
    }
    return it->second;
}

// The pointer returned shares the live record, so it goes on showing what later requests change
// after the lock is released.
CityWorld::Region CityWorld::Held(const std::string& role) {
    std::lock_guard g(lock_);
    return Of(role);
}

std::vector<int32_t> CityWorld::Kinds() const {
    std::lock_guard g(lock_);
    return kinds_;
}

// Finds a building in the player's own cities and returns the held record itself, so what a caller
// sets on it stays in the region. Null means that no city of the player has that id. Ownership is
// judged by LoginRoad::kUserId and not by the role, so each role's region has to list the player's
// city under that id.
CityWorld::Building CityWorld::OwnBuilding(const Region& region, int32_t buildId) const {
    const auto& cities = region->get_DungeonMapResponse();
    if (!cities) return nullptr;
    for (const auto& [index, city] : *cities) {
        // Cities of other players are passed over here, so a request that names one of their
        // buildings is refused just like an unknown id.
        if (!city || city->get_User_id() != LoginRoad::kUserId || !city->get_BuildList()) continue;
        for (const auto& b : *city->get_BuildList())
            if (b && b->get_Build_id() == buildId) return b;
    }
    return nullptr;
}

// Routes by request type. False tells the caller that nothing was answered here, as with a type
// not listed or an info request that cannot be read.
bool CityWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    switch (request.type) {
        case kDungeonRequest:
            return OnDungeon(role, request, reply);
        case kAllyRequest:
            return OnAlly(role, request, reply);
        case kTreeRequest:
            return OnTree(role, request, reply);
        case kTradeRequest:
            return OnTrade(role, request, reply);
        case kBarbarianRequest:
            return OnBarbarian(role, request, reply);
        // Answered without lock_, since it reads only the request and the role's name and touches
        // no held state.
        case kInfoRequest: {
            auto asked = ReadRequest<msg::QX8_DungeonInfoRequest>(request);
            if (!asked) return false;
            if (asked->get_ReqType() != 0 || asked->get_Dungeon_id() != kRegion) {
                reply({WarningRecord(kNotServed)});
                return true;
            }
            msg::QX8_DungeonInfoResponse answer(0);
            // The player, named as he is, leads with the larger figure.
            answer.set_AllyRankingInfoStr("1. " + role + "  1200\n2. Scout  900");
            answer.set_ProduceAllInfoStr(std::string("Farm: 120 grain an hour"));
            reply({{kInfoResponse, RecordBytes(answer)}});
            return true;
        }
        case kBonfireRequest:
            return OnBonfire(role, request, reply);
        case kCrusadeRequest:
            return OnCrusade(role, request, reply);
        case kSupremacyRequest:
            return OnSupremacy(role, request, reply);
        case kBanditRequest:
            return OnBandits(role, request, reply);
        default:
            return false;
    }
}

// Serves the region's dungeon kinds under one lock, so that the check and the change it allows
// cannot be split by another request. An unreadable request returns false before anything is
// recorded.
bool CityWorld::OnDungeon(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_DungeonRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    // Recorded before any check, so Kinds() also lists the kinds that end in a refusal.
    kinds_.push_back(asked->get_ReqType());
    auto& region = Of(role);
    const int8_t kind = asked->get_ReqType();
    // Runs with lock_ already held and gets the first say: a kind it takes never reaches the
    // switch below.
    if (OnRegionDungeon(role, *asked, reply)) return true;
    // Answers with the one changed building instead of the whole region.
    auto answerWith = [&](int8_t respType, const Building& changed) {
        msg::QX8_DungeonAllResponse answer;
        answer.set_RespType(respType);
        answer.set_DungeonBuildResponse(changed);
        reply({{kDungeonResponse, RecordBytes(answer)}});
    };
    switch (kind) {
        case kOpen: {
            if (asked->get_Dungeon_id() != kRegion) {
                reply({WarningRecord("That region has no cities here.")});
                return true;
            }
            // The response type is set on a copy, so the held region keeps its own.
            msg::QX8_DungeonAllResponse answer = *region;
            answer.set_RespType(kOpen);
            reply({{kDungeonResponse, RecordBytes(answer)}});
            return true;
        }
        case kBuild:
        case kGoldBuild: {
            auto b = OwnBuilding(region, asked->get_Build_id());
            // cd_time is optional, so a building without one counts as idle. One with time left is
            // refused, which keeps a second order from restarting the wait.
            if (!b || (b->__isset.cd_time && b->get_Cd_time() > 0)) {
                reply({WarningRecord("That building cannot be upgraded now.")});
                return true;
            }
            b->set_Cd_time(kBuildSeconds);
            b->set_Max_cd_time(kBuildSeconds);
            // Both ways of building answer as kind 7, while kinds 8 and 12 below answer as
            // themselves.
            answerWith(kBuild, b);
            return true;
        }
        case kClear:
        case kCdEnd: {
            auto b = OwnBuilding(region, asked->get_Build_id());
            // Only a running build can be finished. The time is set to 0 below, so repeating the
            // request lands here and cannot raise the level twice.
            if (!b || !b->__isset.cd_time || b->get_Cd_time() <= 0) {
                reply({WarningRecord("Nothing is being built there.")});
                return true;
            }
            // The time left is not compared with any clock: kind 12 ends the wait at once, just as
            // kind 8 does.
            b->set_Cd_time(0);
            b->set_Level(b->get_Level() + 1);
            answerWith(kind, b);
            return true;
        }
        case kCollect: {
            // Resets the output time of every producing building the player owns, but keeps only
            // the last one met for the answer. It stays null when nothing produces, and that is
            // the refusal below.
            Building last;
            if (const auto& cities = region->get_DungeonMapResponse())
                for (const auto& [index, city] : *cities)
                    if (city && city->get_User_id() == LoginRoad::kUserId && city->get_BuildList())
                        for (const auto& b : *city->get_BuildList())
                            if (b && b->get_Output_period() > 0) {
                                b->set_Output_cd_time(0);
                                last = b;
                            }
            if (!last) {
                reply({WarningRecord("Nothing to collect.")});
                return true;
            }
            answerWith(kCollect, last);
            return true;
        }
        case kPass: {
            // The road leads on to the region's level map.
            msg::QX8_DungeonAllResponse answer;
            answer.set_RespType(kPass);
            // The command is JSON text built by hand: {"Items":[{"sid":68040,"extraId":R}]}, with
            // the region's id as R.
            answer.set_CmdGoto("{\"Items\":[{\"sid\":" + std::to_string(kLevelMap) +
                               ",\"extraId\":" + std::to_string(kRegion) + "}]}");
            reply({{kDungeonResponse, RecordBytes(answer)}});
            return true;
        }
        case kLevelMapKind: {
            msg::QX8_DungeonAllResponse answer;
            answer.set_RespType(kLevelMapKind);
            // cleared_[role] creates a 0 for a role that has not fought yet, which LevelMap reads
            // as nothing cleared.
            answer.set_MaplevelNode(LevelMap(cleared_[role]));
            reply({{kDungeonResponse, RecordBytes(answer)}});
            return true;
        }
        case kFightKind: {
            const int32_t level = asked->get_Dungeon_general_id();
            int32_t& cleared = cleared_[role];
            // Levels fall strictly in order. With nothing cleared only kFirstLevel passes, after
            // it only kFirstLevel + 1. Once the last is beaten the target equals kFirstLevel +
            // kLevels, which matches the first test, so the second is needed to refuse it.
            if (level != std::max(kFirstLevel, cleared + 1) || level >= kFirstLevel + kLevels) {
                reply({WarningRecord("That level cannot be attacked now.")});
                return true;
            }
            // Won: the point is cleared and the next one becomes the target.
            cleared = level;
            // Unlike kind 1, the answer carries only the changes to the map, as update items, and
            // not its pages.
            auto node = std::make_shared<msg::QX9_MapLevelNode>();
            node->set_Map_id(kRegion);
            auto gone = std::make_shared<msg::QX9_MapLevelItem>();
            gone->set_Id(level);
            // The beaten point goes out with template 0, the next one with the usual point
            // template.
            gone->set_TemplateID(0);
            using Items = std::vector<std::shared_ptr<msg::QX9_MapLevelItem>>;
            auto updates = std::make_shared<Items>(Items{gone});
            // There is no next point after the last level, though the current id below still moves
            // one past it, as LevelMap also gives it then.
            if (level + 1 < kFirstLevel + kLevels) {
                auto next = std::make_shared<msg::QX9_MapLevelItem>();
                next->set_Id(level + 1);
                next->set_TemplateID(kPointTemplate);
                updates->push_back(next);
            }
            node->set_UpdateItems(updates);
            node->set_CurrentLevelIds(
                std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{level + 1}));
            node->set_AttachData(LevelAttachment(level));
            msg::QX8_DungeonAllResponse answer;
            answer.set_RespType(kFightKind);
            answer.set_MaplevelNode(node);
            reply({{kDungeonResponse, RecordBytes(answer)}});
            return true;
        }
        case kFreePlace: {
            // The free-places button lets the queue in: its first player takes the empty city.
            auto& cities = region->get_DungeonMapResponse();
            // Three things must hold: a free place is left, the region has a city map, and index 3
            // is empty. After one success index 3 is taken, so a second press is refused even if
            // FreeNum is still above 0.
            if (region->get_FreeNum() <= 0 || !cities || cities->find(kFreeCity) != cities->end()) {
                reply({WarningRecord("Every place in the region is taken.")});
                return true;
            }
            (*cities)[kFreeCity] = QueuedCity();
            // The count drops together with the city's arrival, before the copy is made, so the
            // answer shows both.
            region->set_FreeNum(region->get_FreeNum() - 1);
            msg::QX8_DungeonAllResponse answer = *region;
            answer.set_RespType(kFreePlace);
            reply({{kDungeonResponse, RecordBytes(answer)}});
            return true;
        }
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
}

// Builds the city of the queued player 90004. The caller holds lock_, which also covers the
// loading of players_, a list shared by all roles and by the alliance's name search.
std::shared_ptr<msg::QX8_DungeonResponse> CityWorld::QueuedCity() {
    if (!players_) {
        players_ = std::make_shared<msg::QX8_DungeonAllyAllResponse>();
        ReadWorldFile("city_players.json", *players_);
    }
    // Stands in when the player file has no entry for 90004 or the entry has no name.
    std::string name = "Lancer";
    if (const auto& all = players_->get_UserListResponse())
        for (const auto& p : *all)
            if (p && p->get_User_id() == kQueued) name = p->get_User_name().value_or(name);
    auto city = std::make_shared<msg::QX8_DungeonResponse>();
    city->set_Dungeon_id(kRegion);
    city->set_Dungeon_name(std::string("Three Rivers"));
    city->set_Image(3001);
    city->set_Max_forces(800);
    city->set_User_id(kQueued);
    city->set_User_name(name);
    // A new city: its hall and a farm at their first level.
    using Builds = std::vector<Building>;
    auto builds = std::make_shared<Builds>();
    for (const auto& [buildId, type, image] :
         {std::tuple{30001, 0, 9110200}, std::tuple{30002, 1, 9110201}}) {
        auto b = std::make_shared<msg::QX8_DungeonBuildResponse>();
        b->set_Id(kQueued);
        b->set_User_id(kQueued);
        b->set_User_name(name);
        b->set_Dungeon_id(kRegion);
        b->set_Build_id(buildId);
        b->set_Build_type(type);
        b->set_Image(image);
        b->set_Level(1);
        builds->push_back(b);
    }
    city->set_BuildList(builds);
    return city;
}

// Works like Of, for the alliance record: city_alliance.json is read once for each role, and the
// thanks, chat lines and read marks made later live only in memory.
CityWorld::Board& CityWorld::BoardOf(const std::string& role) {
    auto [it, added] = boards_.try_emplace(role);
    if (added) {
        it->second = std::make_shared<msg::QX8_DungeonAllyAllResponse>();
        ReadWorldFile("city_alliance.json", *it->second);
    }
    return it->second;
}

// Serves the alliance kinds from the role's board. The answer's kind and region are filled in
// first, each case adds its own part, and a refusal returns before the common reply at the end.
bool CityWorld::OnAlly(const std::string& role, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_DungeonAllyRequest>(request);
    if (!asked) return false;
    constexpr int8_t kState = 0, kSetMessage = 4, kSearch = 5, kLogs = 9, kThanks = 10, kChat = 14,
                     kRead = 15;
    std::lock_guard g(lock_);
    auto& board = BoardOf(role);
    // Asked before the region check, with lock_ held, so the kinds it takes are not bound by that
    // check.
    if (OnAllyMembers(role, *asked, reply)) return true;
    const int8_t kind = asked->get_ReqType();
    // Name search is left out of this list: it reads the list of players, not the region's board,
    // so it is served whatever region the request names.
    if (asked->get_Dungeon_id() != kRegion &&
        (kind == kState || kind == kSetMessage || kind == kLogs || kind == kThanks ||
         kind == kChat || kind == kRead)) {
        reply({WarningRecord("That region has no alliance here.")});
        return true;
    }
    msg::QX8_DungeonAllyAllResponse answer;
    answer.set_RespType(kind);
    answer.set_Dungeon_id(kRegion);
    switch (kind) {
        case kState: {
            // The captain and the cached allies: the member panel pads the free place itself.
            auto captain = std::make_shared<msg::QX8_DungeonAllyUserResponse>();
            captain->set_User_id(LoginRoad::kUserId);
            captain->set_User_name(std::string("Captain"));
            captain->set_Dungeon_id(kRegion);
            captain->set_City_index(1);
            captain->set_Level(42);
            captain->set_Online_state(1);
            captain->set_Icon(kCaptainPortrait);
            auto users =
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>(
                    std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>{captain});
            // The captain is put in front of the board's users for this answer only. He is not
            // added to the board, so repeated requests do not pile him up.
            if (const auto& cached = board->get_UserListResponse())
                for (const auto& u : *cached) users->push_back(u);
            answer.set_UserListResponse(users);
            // try_emplace stores the default text only for a role without one, so a message set
            // through kind 4 is kept.
            answer.set_Ally_msg(allyMessages_.try_emplace(role, "Hold the fords.").first->second);
            break;
        }
        case kSetMessage: {
            const std::string text = asked->get_Ally_msg().value_or(std::string());
            if (text.empty()) {
                reply({WarningRecord("An empty message is not kept.")});
                return true;
            }
            allyMessages_[role] = text;
            answer.set_Ally_msg(text);
            break;
        }
        case kSearch: {
            const std::string name = asked->get_Ally_msg().value_or(std::string());
            // Counts letters and not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). A
            // Chinese character of three bytes counts as one and is refused alone, though its
            // size() is 3.
            const auto letters = std::count_if(name.begin(), name.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            });
            if (letters < 2) {
                reply({WarningRecord("Type at least two letters of the name.")});
                return true;
            }
            // Everyone whose name holds the text, without regard to case; none is an empty list.
            if (!players_) {
                players_ = std::make_shared<msg::QX8_DungeonAllyAllResponse>();
                ReadWorldFile("city_players.json", *players_);
            }
            const auto fold = [](std::string text) {
                // Folds byte by byte. The cast to unsigned char is needed because tolower is
                // undefined for negative values, which the bytes of non-ASCII names can be.
                for (char& c : text)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return text;
            };
            auto found =
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>();
            if (const auto& all = players_->get_UserListResponse())
                for (const auto& p : *all)
                    if (p && fold(p->get_User_name().value_or(std::string())).find(fold(name)) !=
                                 std::string::npos)
                        found->push_back(p);
            answer.set_UserListResponse(found);
            break;
        }
        case kLogs:
            // The assignment replaces the whole answer, so the kind and region sent are those of
            // the board's record and not the ones set above.
            answer = *board;
            break;
        case kChat: {
            const std::string text = asked->get_Ally_msg().value_or(std::string());
            if (text.empty()) {
                reply({WarningRecord("An empty message is not sent.")});
                return true;
            }
            auto line = std::make_shared<msg::AllyChatResponse>(text, LoginRoad::kUserId);
            line->set_User_name(std::string("Captain"));
            line->set_Icon(kCaptainPortrait);
            line->set_ChatTime(std::string("10:00"));
            line->set_Msg_state(0);
            // The board may come without a chat list, and the push below needs one.
            if (!board->get_AllyChatList())
                board->set_AllyChatList(
                    std::make_shared<std::vector<std::shared_ptr<msg::AllyChatResponse>>>());
            board->get_AllyChatList()->push_back(line);
            // Only the new line is sent back; the board keeps the full talk.
            answer.set_AllyChatList(
                std::make_shared<std::vector<std::shared_ptr<msg::AllyChatResponse>>>(
                    std::vector<std::shared_ptr<msg::AllyChatResponse>>{line}));
            break;
        }
        case kRead:
            // Marks every held line as read. The lines are changed in the board itself, and the
            // answer carries just the kind and the region.
            if (const auto& chats = board->get_AllyChatList())
                for (auto& c : *chats)
                    if (c) c->set_Msg_state(1);
            break;
        case kThanks: {
            std::shared_ptr<msg::QX8_DungeonAllyUserResponse> ally;
            if (const auto& users = board->get_UserListResponse())
                for (const auto& u : *users)
                    if (u && u->get_User_id() == asked->get_User_id()) ally = u;
            // Covers both an unknown user and an ally whose thank flag is off.
            if (!ally || !ally->get_Thank()) {
                reply({WarningRecord("There is nobody to thank.")});
                return true;
            }
            // `ally` points into the board, so the flag stays off and a second thanks for the same
            // ally is refused.
            ally->set_Thank(false);
            auto log = std::make_shared<msg::QX8_DungeonAllyLogResponse>();
            log->set_User_id(LoginRoad::kUserId);
            log->set_Target_user_id(ally->get_User_id());
            log->set_Time(std::string("10:05"));
            log->set_Msg("You thanked " + ally->get_User_name().value_or(std::string()) + ".");
            if (!board->get_DungeonAllyLogList())
                board->set_DungeonAllyLogList(
                    std::make_shared<
                        std::vector<std::shared_ptr<msg::QX8_DungeonAllyLogResponse>>>());
            // The entry goes both into the board, where kind 9 will list it, and into this answer.
            board->get_DungeonAllyLogList()->push_back(log);
            answer.set_UserListResponse(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>(
                    std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>{ally}));
            answer.set_DungeonAllyLogResponse(log);
            break;
        }
        default:
            reply({WarningRecord("That alliance request is not served here.")});
            return true;
    }
    reply({{kAllyResponse, RecordBytes(answer)}});
    return true;
}

// Serves the fruit tree. The growth, the fruit in stock and the shakes left are in trees_, but the
// level and picture belong to the building in the region, so a grown tree also shows when the
// region is opened.
bool CityWorld::OnTree(const std::string& role, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_BuildFunctionRequest>(request);
    if (!asked) return false;
    // Kinds: 0 the state, 1 pick the fruit, 2 the fruit flag, 3 a shake.
    constexpr int8_t kState = 0, kPick = 1, kShake = 3;
    std::lock_guard g(lock_);
    auto tree = OwnBuilding(Of(role), kTreeBuild);
    const int8_t kind = asked->get_ReqType();
    // The tree must exist in the player's city, and the request must name its region, id and type.
    // The range test lets through kinds 0 to 3; after it, the last branch below can only mean kind
    // 2.
    if (!tree || asked->get_Dungeon_id() != kRegion || asked->get_Build_id() != kTreeBuild ||
        asked->get_Build_type() != kTreeType || kind < kState || kind > kShake) {
        reply({WarningRecord(kNotServed)});
        return true;
    }
    auto& state = trees_[role];
    msg::QX8_BuildFunctionResponse answer(kind);
    answer.set_Dungeon_id(kRegion);
    answer.set_Build_id(kTreeBuild);
    answer.set_Build_type(kTreeType);
    auto silver = [] {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        r->set_Resource(std::string("Silver"));
        r->set_Num(kShakeSilver);
        r->set_Icon(kMoneyIcon);
        return r;
    };
    if (kind == kState || kind == kShake) {
        // The tree's panel: its shakes, what a shake gives, its growth and its gold.
        if (kind == kShake) {
            // Checked before the count goes down, so it stops at 0.
            if (state.shakes < 1) {
                reply({WarningRecord("The tree has no shakes left today.")});
                return true;
            }
            --state.shakes;
            auto award = std::make_shared<msg::QX8_AwardResponse>(static_cast<int8_t>(0));
            award->set_ListResponse(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                    std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{silver()}));
            answer.set_AwardResponse(award);
        } else {
            // The plain state names the silver a shake would give; a shake sends the same silver
            // as an award.
            answer.set_Response(silver());
        }
        answer.set_Type(0);
        answer.set_ShakeNum(state.shakes);
        answer.set_MaxShakeNum(kTreeShakes);
        answer.set_GoldNum(kTreeGold);
    } else if (kind == kPick) {
        if (state.stock < 1) {
            reply({WarningRecord("There is no fruit to pick.")});
            return true;
        }
        // Answer 1 names what was picked; every full bar is a level with its picture.
        answer.set_Not_peach_exp(state.stock);
        // The stock moves into the growth and is then emptied, so picking again at once is
        // refused. The amount had to be put in the answer before this.
        state.exp += state.stock;
        state.stock = 0;
        auto images = std::make_shared<std::vector<int32_t>>();
        // A loop, since one pick can fill the bar more than once; what is left over stays as
        // growth. With 10 missing and 30 picked, the tree gains a level and 20 remain, if a bar is
        // longer than 20.
        while (state.exp >= kTreeLevelExp) {
            state.exp -= kTreeLevelExp;
            tree->set_Level(tree->get_Level() + 1);
            // The picture's id is 1300 plus the new level, so reaching level 5 gives 1305. Each
            // level passed adds its picture in order, and the building keeps the last.
            images->push_back(1300 + tree->get_Level());
            tree->set_Image(1300 + tree->get_Level());
        }
        answer.set_Images(images);
    } else {
        answer.set_Not_peach_exp(state.stock);
    }
    // Shared by all kinds and set last, so after a pick these figures are those left once the
    // levels were gained.
    answer.set_Peach_exp(state.exp);
    answer.set_Max_peach_exp(kTreeLevelExp);
    answer.set_Level(tree->get_Level());
    reply({{kTreeResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
