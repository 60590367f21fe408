// The city's alliance activities in the dev world: the bonfire, the crusade, the supremacy page.
#include <algorithm>

#include "protocol/AllyBonfireInfo.h"
#include "protocol/BarbecueRefreshInfo.h"
#include "protocol/PlayerRankingPVPResponse.h"
#include "protocol/QX8_BonfireBarbecueRequest.h"
#include "protocol/QX8_BonfireBarbecueResponse.h"
#include "protocol/QX8_HunsRequest.h"
#include "protocol/QX8_HunsResponse.h"
#include "protocol/QX8_WorldDungeonPVPRequest.h"
#include "protocol/QX8_WorldDungeonPVPResponse.h"
#include "testing/devserver/CityWorld.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNoFire = "That bonfire request is not served here.";
constexpr const char* kNoCrusade = "That crusade request is not served here.";
constexpr const char* kNoSupremacy = "That supremacy request is not served here.";
}  // namespace

// The world file is read into a new state on every request, so what a branch changes in it reaches
// only that one answer. What must last between requests goes into the role's Fire in fires_.
bool CityWorld::OnBonfire(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_BonfireBarbecueRequest>(request);
    // An unreadable request returns false with no reply sent and no Fire made for the role. Every
    // later path replies once and returns true, refusals included.
    if (!asked) return false;
    // The lock is held until the method returns, so reply runs under it. std::mutex is not
    // recursive, so reply must not lead back into code that takes lock_.
    std::lock_guard g(lock_);
    auto& fire = fires_[role];
    msg::QX8_BonfireBarbecueResponse state;
    ReadWorldFileAs("city_bonfire.json", role, state);
    const int8_t kind = asked->get_ReqType();
    auto answer = [&](msg::QX8_BonfireBarbecueResponse& r) {
        reply({{kBonfireResponse, RecordBytes(r)}});
    };
    // Finds the player's own row by user id. It is the same object that the state's list holds, so
    // setting a field on it changes the state too. Null when the list is absent or has no such
    // row.
    auto own = [&]() -> std::shared_ptr<msg::AllyBonfireInfo> {
        if (!state.get_AllyBonfireInfoList()) return nullptr;
        for (const auto& p : *state.get_AllyBonfireInfoList())
            if (p && p->get_Userid() == LoginRoad::kUserId) return p;
        return nullptr;
    };
    switch (kind) {
        case 0:
            answer(state);
            return true;
        case 5: {
            // The city map's state: the fire's count-down and the player's dish.
            msg::QX8_BonfireBarbecueResponse r(5);
            r.set_FuncionId(state.get_FuncionId());
            r.set_Countdown(state.get_Countdown());
            r.set_MaxCountdown(state.get_MaxCountdown());
            r.set_BonfireText(state.get_BonfireText());
            r.set_Icon(0);
            // Without a row of his own the player has no dish to time, and the field stays unset.
            if (auto p = own()) r.set_BakedCountdown(p->get_Countdown());
            answer(r);
            return true;
        }
        case 3: {
            msg::QX8_BonfireBarbecueResponse r(3);
            // The minute is added to the file's count-down, not to an earlier answer: with 100 in
            // the file, every kindling answers 160.
            r.set_Countdown(state.get_Countdown() + 60);
            r.set_MaxCountdown(state.get_MaxCountdown());
            r.set_KindleCountdown(30);
            r.set_LogMsgList(std::make_shared<std::vector<std::string>>(
                std::vector<std::string>{"Captain kindled the fire"}));
            answer(r);
            return true;
        }
        case 7:
        case 8:
        case 1: {
            // Three kinds share this branch: 7 carries the seasonings alone, 8 the dish list as
            // the file has it, and 1 the dish list after the reroll below.
            msg::QX8_BonfireBarbecueResponse r(kind);
            if (kind == 7) r.set_BarbecueTypeInfoList(state.get_BarbecueTypeInfoList());
            auto info = state.get_BarbecueRefreshInfo();
            // Without refresh info in the file a reroll is not counted, and the answer goes out
            // without a dish list.
            if (kind == 1 && info) {
                // Each reroll reaches the next better dish, up to the best.
                fire.rerolls = std::min(fire.rerolls + 1, 2);
                info->set_RefreshNum(fire.rerolls);
                // The count stops at 2, so the first reroll gives 502, the second 503, and each
                // one after that 503 again.
                info->set_RefreshId(501 + fire.rerolls);
                info->set_FreeNum(0);
            }
            if (kind != 7) r.set_BarbecueRefreshInfo(info);
            answer(r);
            return true;
        }
        case 6: {
            fire.grilled = true;
            msg::QX8_BonfireBarbecueResponse r(6);
            auto p = own();
            // The row is changed before it goes into the answer, which carries this one row and
            // not the whole list.
            if (p) p->set_Countdown(60);
            r.set_AllyBonfireInfoList(
                std::make_shared<std::vector<std::shared_ptr<msg::AllyBonfireInfo>>>(
                    std::vector<std::shared_ptr<msg::AllyBonfireInfo>>{p}));
            r.set_BarbecueRefreshInfo(state.get_BarbecueRefreshInfo());
            r.set_LogMsgList(std::make_shared<std::vector<std::string>>(
                std::vector<std::string>{"Captain put a dish on the fire"}));
            answer(r);
            return true;
        }
        case 4: {
            msg::QX8_BonfireBarbecueResponse r(4);
            auto p = own();
            if (p) {
                p->set_ItemResource(nullptr);
                // The flag is lowered after the setter, because a generated setter of this style
                // raises it. With it down, the optional field is left out of the record, so the
                // row shows nothing more to collect.
                p->__isset.itemResource = false;
                p->set_Countdown(0);
            }
            r.set_AllyBonfireInfoList(
                std::make_shared<std::vector<std::shared_ptr<msg::AllyBonfireInfo>>>(
                    std::vector<std::shared_ptr<msg::AllyBonfireInfo>>{p}));
            answer(r);
            return true;
        }
        case 2: {
            // Another member's place: the captain calls him to the fire, once; the log says so.
            std::shared_ptr<msg::AllyBonfireInfo> member;
            // The player's own row is passed over, so he cannot call himself. An id that matches
            // no other row leaves member null and is refused below, before anything is remembered.
            if (state.get_AllyBonfireInfoList())
                for (const auto& p : *state.get_AllyBonfireInfoList())
                    if (p && p->get_Userid() == asked->get_AllyUserId() &&
                        p->get_Userid() != LoginRoad::kUserId)
                        member = p;
            if (!member) {
                reply({WarningRecord("That member has no place at the fire.")});
                return true;
            }
            const std::string name = member->get_UserName().value_or("");
            auto& called = fire.called;
            // The list of called members lasts between requests and is kept per role, so a second
            // call to the same member gets the warning and adds no duplicate.
            if (std::find(called.begin(), called.end(), member->get_Userid()) != called.end()) {
                reply({WarningRecord(name + " has been called to the fire already.")});
                return true;
            }
            called.push_back(member->get_Userid());
            // The answer goes out as kind 4, the kind collecting uses, with the called member's
            // row in place of the player's.
            msg::QX8_BonfireBarbecueResponse r(4);
            r.set_AllyBonfireInfoList(
                std::make_shared<std::vector<std::shared_ptr<msg::AllyBonfireInfo>>>(
                    std::vector<std::shared_ptr<msg::AllyBonfireInfo>>{member}));
            r.set_LogMsgList(std::make_shared<std::vector<std::string>>(
                std::vector<std::string>{"Captain called " + name + " to the fire"}));
            answer(r);
            return true;
        }
        default:
            reply({WarningRecord(kNoFire)});
            return true;
    }
}

void CityWorld::OnPlayer(const std::string& role, const WorldPlayer& player) {
    std::lock_guard g(lock_);
    // A level of zero or less is ignored, so a level learned earlier stays in place.
    if (player.level > 0) levels_[role] = player.level;
}

// Neither kind reads or writes the world's shared maps, so lock_ is not taken here.
bool CityWorld::OnCrusade(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_HunsRequest>(request);
    if (!asked) return false;
    switch (asked->get_ReqType()) {
        case 0: {
            msg::QX8_HunsResponse r;
            ReadWorldFileAs("city_crusade.json", role, r);
            reply({{kCrusadeResponse, RecordBytes(r)}});
            return true;
        }
        case 1:
            // Sending the generals out is only acknowledged: the record carries its kind and
            // nothing is remembered, so a later kind 0 reads the same file state.
            reply({{kCrusadeResponse, RecordBytes(msg::QX8_HunsResponse(1))}});
            return true;
        default:
            reply({WarningRecord(kNoCrusade)});
            return true;
    }
}

bool CityWorld::OnSupremacy(const std::string& role, const ParsedRequest& request,
                            const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_WorldDungeonPVPRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    // Another region or kind is refused before the file is read; kind 1 for region 3, for example,
    // gets the warning.
    if (asked->get_Dungeon_id() != kRegion || (kind != 0 && kind != 2 && kind != 3 && kind != 5)) {
        reply({WarningRecord(kNoSupremacy)});
        return true;
    }
    msg::QX8_WorldDungeonPVPResponse r;
    ReadWorldFileAs("city_supremacy.json", role, r);
    // Zero stands for a level not known yet; the rows then keep the level the file gives them.
    int32_t level = 0;
    {
        std::lock_guard g(lock_);
        // The lock covers only this copy of the level and is free again before the reply. find is
        // used so that asking for the page adds no entry for the role.
        if (auto it = levels_.find(role); it != levels_.end()) level = it->second;
    }
    // The player can stand in both lists, so both are searched. The rows are shared pointers, so
    // setting the level here changes the response itself: a player who entered at 37 shows 37 in
    // each list that has him.
    for (const auto& list : {r.get_PlayerList(), r.get_DungeonAllyList()})
        if (list && level > 0)
            for (const auto& p : *list)
                if (p && p->get_User_id() == LoginRoad::kUserId) p->set_Level(level);
    // Set after the file is read, so that the asked kind replaces any kind the file holds. The
    // four kinds get the same full content and differ only in this field.
    r.set_RespType(kind);
    reply({{kSupremacyResponse, RecordBytes(r)}});
    return true;
}

}  // namespace qx::devserver
