#include "testing/devserver/CityWorld.h"

#include "protocol/QX8_AnnihilateRobberRequest.h"
#include "protocol/QX8_AnnihilateRobberResponse.h"
#include "protocol/QX8_ClanFightBarbariansRequest.h"
#include "protocol/QX8_ClanFightBarbariansResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_DungeonResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_TradeCaravanRequest.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr int8_t kOpen = 0, kBuild = 7, kClear = 8, kCollect = 9, kCdEnd = 12;
constexpr int8_t kGoldBuild = 14, kPass = 17;
constexpr int32_t kLevelMap = 68040;
}  // namespace

CityWorld::Region& CityWorld::Of(const std::string& role) {
    auto [it, added] = roles_.try_emplace(role);
    if (added) {
        it->second = std::make_shared<msg::QX8_DungeonAllResponse>();
        ReadWorldFile("city_region.json", *it->second);
    }
    return it->second;
}

CityWorld::Region CityWorld::Held(const std::string& role) {
    std::lock_guard g(lock_);
    return Of(role);
}

std::vector<int32_t> CityWorld::Kinds() const {
    std::lock_guard g(lock_);
    return kinds_;
}

CityWorld::Building CityWorld::OwnBuilding(const Region& region, int32_t buildId) const {
    const auto& cities = region->get_DungeonMapResponse();
    if (!cities) return nullptr;
    for (const auto& [index, city] : *cities) {
        if (!city || city->get_User_id() != LoginRoad::kUserId || !city->get_BuildList()) continue;
        for (const auto& b : *city->get_BuildList())
            if (b && b->get_Build_id() == buildId) return b;
    }
    return nullptr;
}

bool CityWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    switch (request.type) {
        case kDungeonRequest:
            return OnDungeon(role, request, reply);
        case kTradeRequest: {
            auto asked = ReadRequest<msg::QX8_TradeCaravanRequest>(request);
            if (!asked) return false;
            if (asked->get_ReqType() != 4) {
                reply({WarningRecord(kNotServed)});
                return true;
            }
            msg::QX8_TradeCaravanListResponse answer(4);
            answer.set_Dungeon_id(asked->get_Dungeon_id());
            answer.set_TradeCaravanResponseList(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_TradeCaravanResponse>>>());
            reply({{kTradeResponse, RecordBytes(answer)}});
            return true;
        }
        case kBarbarianRequest: {
            if (!ReadRequest<msg::QX8_ClanFightBarbariansRequest>(request)) return false;
            // No invasion under way: the answer without an attack.
            reply({{kBarbarianResponse, RecordBytes(msg::QX8_ClanFightBarbariansResponse(0))}});
            return true;
        }
        case kBanditRequest: {
            if (!ReadRequest<msg::QX8_AnnihilateRobberRequest>(request)) return false;
            reply({{kBanditResponse, RecordBytes(msg::QX8_AnnihilateRobberResponse(0))}});
            return true;
        }
        default:
            return false;
    }
}

bool CityWorld::OnDungeon(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_DungeonRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    kinds_.push_back(asked->get_ReqType());
    auto& region = Of(role);
    const int8_t kind = asked->get_ReqType();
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
            msg::QX8_DungeonAllResponse answer = *region;
            answer.set_RespType(kOpen);
            reply({{kDungeonResponse, RecordBytes(answer)}});
            return true;
        }
        case kBuild:
        case kGoldBuild: {
            auto b = OwnBuilding(region, asked->get_Build_id());
            if (!b || (b->__isset.cd_time && b->get_Cd_time() > 0)) {
                reply({WarningRecord("That building cannot be upgraded now.")});
                return true;
            }
            b->set_Cd_time(kBuildSeconds);
            b->set_Max_cd_time(kBuildSeconds);
            answerWith(kBuild, b);
            return true;
        }
        case kClear:
        case kCdEnd: {
            auto b = OwnBuilding(region, asked->get_Build_id());
            if (!b || !b->__isset.cd_time || b->get_Cd_time() <= 0) {
                reply({WarningRecord("Nothing is being built there.")});
                return true;
            }
            b->set_Cd_time(0);
            b->set_Level(b->get_Level() + 1);
            answerWith(kind, b);
            return true;
        }
        case kCollect: {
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
            answer.set_CmdGoto("{\"Items\":[{\"sid\":" + std::to_string(kLevelMap) +
                               ",\"extraId\":" + std::to_string(kRegion) + "}]}");
            reply({{kDungeonResponse, RecordBytes(answer)}});
            return true;
        }
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
}

}  // namespace qx::devserver
