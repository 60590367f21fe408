#include "testing/devserver/TournamentWorld.h"

#include <algorithm>
#include <memory>

#include "protocol/PlayerRegister.h"
#include "protocol/QX8_CrossServiceFightRequest.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/ThisServerTopPlayer.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr int16_t kPortraitAttr = 154;
constexpr const char* kAlreadyRegistered = "You are already registered for this contest.";
constexpr const char* kNoSuchPlayer = "That player is not among this server's best.";
constexpr const char* kAlreadyWorshipped = "You have already worshipped that player today.";
constexpr const char* kNotOpen = "That part of the contest has not begun.";

std::shared_ptr<msg::QX8_ResourceResponse> Award(const char* name, int32_t id, int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(std::string(name));
    r->set_Resource_id(id);
    r->set_Num(num);
    return r;
}
}  // namespace

const std::vector<TournamentWorld::TopPlayer>& TournamentWorld::TopPlayers() {
    static const std::vector<TopPlayer> players = {
        {LoginRoad::kUserId, "Captain", 7001, "War zone 2: the last eight"},
        {90417, "Iron Wen", 7002, "War zone 2: the last four"},
        {90533, "Lady Qiu", 7003, "War zone 1: the champion"},
    };
    return players;
}

bool TournamentWorld::Registered(const std::string& role) {
    std::lock_guard g(lock_);
    return roles_[role].registered;
}

std::set<int32_t> TournamentWorld::Worshipped(const std::string& role) {
    std::lock_guard g(lock_);
    return roles_[role].worshipped;
}

std::string TournamentWorld::Stage(const Role& r) const {
    auto reg = std::make_shared<msg::PlayerRegister>();
    reg->set_RegisterState(r.registered ? 1 : 0);
    reg->set_Countdown(kCountdown);
    reg->set_IsFirst(0);
    reg->set_Activity_num(kRound);
    reg->set_AwardList(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{Award("Gold", 20001, 500),
                                                                Award("Banner", 20003, 2)}));
    auto players = std::make_shared<std::vector<std::shared_ptr<msg::ThisServerTopPlayer>>>();
    for (const auto& t : TopPlayers()) {
        auto p = std::make_shared<msg::ThisServerTopPlayer>();
        p->set_UserId(t.userId);
        p->set_Name(std::string(t.name));
        p->set_WarZoneProgress(std::string(t.progress));
        p->set_IsWorship(r.worshipped.contains(t.userId) ? 1 : 0);
        auto portrait = std::make_shared<msg::UpdatePlayerAttributeResponse>(kPortraitAttr);
        portrait->set_Attribute_value(t.portrait);
        p->set_Attribute(
            std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
                std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>{portrait}));
        players->push_back(p);
    }
    reg->set_ThisServerTopPlayerList(players);
    msg::QX8_CrossServiceFightResponse a(kStage);
    a.set_ShowType(kRegistrationStage);
    a.set_PlayerRegister(reg);
    return RecordBytes(a);
}

bool TournamentWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                                const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_CrossServiceFightRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    auto& r = roles_[role];
    switch (asked->get_ReqType()) {
        case kStage: {
            auto bytes = Stage(r);
            g.unlock();
            reply({{kContestResponse, bytes}});
            return true;
        }
        case kRegister: {
            if (r.registered) {
                g.unlock();
                reply({WarningRecord(kAlreadyRegistered)});
                return true;
            }
            r.registered = true;
            g.unlock();
            auto reg = std::make_shared<msg::PlayerRegister>();
            reg->set_RegisterState(1);
            msg::QX8_CrossServiceFightResponse a(kRegister);
            a.set_ShowType(kRegistrationStage);
            a.set_PlayerRegister(reg);
            reply({{kContestResponse, RecordBytes(a)}});
            return true;
        }
        case kWorship: {
            const int32_t user = asked->get_UserId();
            const auto& top = TopPlayers();
            const bool listed = std::any_of(
                top.begin(), top.end(), [user](const TopPlayer& t) { return t.userId == user; });
            const char* refusal = !listed                       ? kNoSuchPlayer
                                  : r.worshipped.contains(user) ? kAlreadyWorshipped
                                                                : nullptr;
            if (refusal) {
                g.unlock();
                reply({WarningRecord(refusal)});
                return true;
            }
            r.worshipped.insert(user);
            auto bytes = Stage(r);
            g.unlock();
            reply({{kContestResponse, bytes}});
            return true;
        }
        default:
            g.unlock();
            reply({WarningRecord(kNotOpen)});
            return true;
    }
}

}  // namespace qx::devserver
