/*
 * Answers the army requests shown here, visits, tavern draws and formation saves, from per-role
 * state kept in memory. OnRequest picks a handler by request type; the handler parses the message,
 * takes lock_, loads the role's data on first use, checks the request, and only then changes state
 * and replies. The visit handler draws on the same gold purse that PayGold and ChargeGold change
 * for other worlds. Refusals are sent as warnings and still count as handled, while false means
 * that the message could not be read.
 */
#include "testing/devserver/ArmyWorld.h"

#include <algorithm>

#include "protocol/NewPlayerEmbattleRequest.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "protocol/NewPlayerEmbattleSequenceResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralLotteryAllResponse.h"
#include "protocol/QX8_GeneralLotteryRequest.h"
#include "protocol/QX8_GeneralLotteryResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralVisitAllResponse.h"
#include "protocol/QX8_GeneralVisitRequest.h"
#include "protocol/QX8_GeneralVisitResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

// The caller must already hold lock_, as Held and onFormation do; the mutex is not recursive, so
// locking here as well would deadlock. Seeding hangs on the insertion, so later calls leave saved
// formations alone.
ArmyWorld::Formations& ArmyWorld::Of(const std::string& role) {
    auto [it, added] = roles_.try_emplace(role);
    if (added) {
        // Every role starts from the formations the entry always listed.
        auto seed = LoginRoad::Formations();
        if (seed && seed->get_Sequence())
            for (const auto& f : *seed->get_Sequence())
                if (f) it->second[f->get_Embattle_type()] = f;
    }
    return it->second;
}

// Asking also seeds a role not seen before, which is why this is not const. The lookup uses find
// because indexing would add a null formation under an unknown type. A later save puts a new
// object in the map, so a pointer returned earlier keeps showing the old formation.
ArmyWorld::Formation ArmyWorld::Held(const std::string& role, int32_t type) {
    std::lock_guard g(lock_);
    auto& held = Of(role);
    auto it = held.find(type);
    return it == held.end() ? nullptr : it->second;
}

int32_t ArmyWorld::Saves() const {
    std::lock_guard g(lock_);
    return saves_;
}

int32_t ArmyWorld::Recruits() const {
    std::lock_guard g(lock_);
    return recruits_;
}

int32_t ArmyWorld::Visits() const {
    std::lock_guard g(lock_);
    return visitsMade_;
}

// A role without a purse reads as the starting gold and none is created, so this can stay const.
int64_t ArmyWorld::GoldOf(const std::string& role) const {
    std::lock_guard g(lock_);
    auto it = gold_.find(role);
    return it == gold_.end() ? startGold_ : it->second;
}

namespace {

// The gold one visit costs on a map: the sum of its gold conditions.
int64_t GoldPerVisit(const msg::QX8_GeneralVisitAllResponse& map) {
    // Several gold conditions add up and negative ones count as nothing: gold conditions of 30, 20
    // and -5 make 50 a visit.
    int64_t cost = 0;
    if (map.get_ConditionList())
        for (const auto& c : *map.get_ConditionList())
            if (c && c->get_Type() == ArmyWorld::kGoldCost) cost += std::max(c->get_Num(), 0);
    return cost;
}

// The push carries the whole balance after the change, not the difference, so call it once the
// purse is updated.
std::pair<int16_t, std::string> GoldPush(int64_t gold) {
    auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>(ArmyWorld::kGoldAttribute);
    a->set_Attribute_value(static_cast<int32_t>(gold));
    msg::UpdatePLayerAttributeListResponse list(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
            std::vector{a}));
    return {ArmyWorld::kAttributeList, RecordBytes(list)};
}

}  // namespace

std::pair<int16_t, std::string> ArmyWorld::PayGold(const std::string& role, int64_t gold) {
    std::lock_guard g(lock_);
    // The first payment opens the purse at the starting gold, so paying 40 into a new purse of 560
    // gives 600. A negative amount is raised to 0, and the unchanged balance is still pushed.
    auto purse = gold_.try_emplace(role, startGold_).first;
    purse->second += std::max<int64_t>(gold, 0);
    return GoldPush(purse->second);
}

std::optional<std::pair<int16_t, std::string>> ArmyWorld::ChargeGold(const std::string& role,
                                                                     int64_t gold) {
    std::lock_guard g(lock_);
    auto purse = gold_.try_emplace(role, startGold_).first;
    // A price equal to the balance passes: with 560 held, 560 leaves 0, while 561 returns nothing
    // and leaves the purse as it was.
    if (gold > purse->second) return std::nullopt;
    purse->second -= gold;
    return GoldPush(purse->second);
}

bool ArmyWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    // No lock is taken here because the handlers lock for themselves. A type that matches none of
    // these tests falls through to the formation handler.
    if (request.type == kVisitRequest) return onVisit(role, request, reply);
    if (request.type == kLotteryRequest) return onLottery(role, request, reply);
    if (request.type == kBanquetRequest) return onBanquet(role, request, reply);
    if (request.type == kTrainRequest) return onTraining(role, request, reply);
    if (request.type == kDrumRequest) return onDrum(role, request, reply);
    if (request.type == kCategoryRequest) return onCategory(role, request, reply);
    if (request.type == kSoulRequest) return onSoul(role, request, reply);
    return onFormation(role, request, reply);
}

// Needs lock_ held by the caller. Every dungeon id starts from the same world file, but under its
// own key, so visits on one map do not use up those on another.
ArmyWorld::VisitMap& ArmyWorld::MapOf(const std::string& role, int32_t dungeonId) {
    auto& held = visits_[{role, dungeonId}];
    if (!held) {
        held = std::make_shared<msg::QX8_GeneralVisitAllResponse>();
        ReadWorldFile("army_visits.json", *held);
    }
    return held;
}

bool ArmyWorld::onVisit(const std::string& role, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralVisitRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    const int32_t map = asked->get_Dungeon_id();
    auto& held = MapOf(role, map);
    if (asked->get_ReqType() == 0) {
        // The kind and map id are stamped on a copy, since the held entry comes from a file shared
        // by all maps.
        msg::QX8_GeneralVisitAllResponse answer(*held);
        answer.set_RespType(0);
        answer.set_Dungeon_id(map);
        reply({{kVisitResponse, RecordBytes(answer)}});
        return true;
    }
    if (asked->get_ReqType() != 1) {
        reply({WarningRecord(kNotServed)});
        return true;
    }
    std::shared_ptr<msg::QX8_GeneralVisitResponse> entry;
    if (held->get_VisitList())
        for (const auto& e : *held->get_VisitList())
            if (e && e->get_General_id() == asked->get_General_id()) entry = e;
    if (!entry) {
        reply({WarningRecord(kNotOnMap)});
        return true;
    }
    // Brings the number asked for into what is left: 5 asked with 3 left makes 3, 0 asked makes 1,
    // and with none left the result is below 1 and is refused. The cost below is charged for the
    // visits made, not those asked for.
    const int32_t made = std::min(std::max(asked->get_Visit_num(), 1), entry->get_Num());
    if (made < 1) {
        reply({WarningRecord(kNoVisits)});
        return true;
    }
    auto purse = gold_.try_emplace(role, startGold_).first;
    const int64_t cost = GoldPerVisit(*held) * made;
    // This is the last refusal; the purse and counters change only after it, so a refused visit
    // costs nothing.
    if (cost > purse->second) {
        reply({WarningRecord(kNoGold)});
        return true;
    }
    purse->second -= cost;
    entry->set_Num(entry->get_Num() - made);
    entry->set_CurrentDegree(std::min(entry->get_CurrentDegree() + made, entry->get_MaxDegree()));
    const int32_t wardMax = entry->get_Adam_war_max_num();
    // Must be read before the ward count rises, so that a ward recruits only on the visit that
    // fills it. With a maximum of 10 and a count of 9, three visits stop at 10 and recruit; the
    // next visit finds the ward full and does not. A maximum of 0 means there is no ward.
    const bool wardWasOpen = wardMax > 0 && entry->get_Adam_war_num() < wardMax;
    if (wardMax > 0) entry->set_Adam_war_num(std::min(entry->get_Adam_war_num() + made, wardMax));
    visitsMade_ += made;
    msg::QX8_GeneralVisitAllResponse answer;
    answer.set_RespType(1);
    answer.set_Dungeon_id(map);
    answer.set_VisitResponse(std::make_shared<msg::QX8_GeneralVisitResponse>(*entry));
    std::vector<std::pair<int16_t, std::string>> records{{kVisitResponse, RecordBytes(answer)}};
    if (cost > 0) records.push_back(GoldPush(purse->second));
    // The ward completed: the general joins the roster (its state pushed as recruited).
    if (wardWasOpen && entry->get_Adam_war_num() >= wardMax) {
        msg::UpdateGeneralAttributeResponse recruited(entry->get_Icon(), kStateAttribute);
        recruited.set_Attribute_value(0);
        records.emplace_back(kAttributePush, RecordBytes(recruited));
        ++recruits_;
        // Runs with lock_ held, so Recruited must not call back into this object's locking
        // methods. The general is passed by its icon, the same value the push above uses, not by
        // the id the request named.
        if (generals_) generals_->Recruited(role, entry->get_Icon());
    }
    reply(records);
    return true;
}

bool ArmyWorld::onLottery(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralLotteryRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    auto& tavern = taverns_[role];
    if (!tavern) {
        tavern = std::make_shared<msg::QX8_GeneralLotteryAllResponse>();
        ReadWorldFile("army_tavern.json", *tavern);
    }
    if (asked->get_ReqType() == 0) {
        reply({{kLotteryResponse, RecordBytes(*tavern)}});
        return true;
    }
    std::shared_ptr<msg::QX8_GeneralLotteryResponse> pool;
    // The limit follows the position in the list, index 1, not the lottery type. If two pools
    // share a type, the later one is used.
    bool limited = false;  // the right pool counts its draws
    if (const auto& pools = tavern->get_ListResponse())
        for (size_t i = 0; i < pools->size(); ++i)
            if ((*pools)[i] && (*pools)[i]->get_Lottery_type() == asked->get_Lottery_type()) {
                pool = (*pools)[i];
                limited = i == 1;
            }
    // Only exactly 10 counts as a tenfold draw; any other number, such as 3, is treated as a
    // single one.
    const int32_t times = asked->get_Lottery_num() == 10 ? 10 : 1;
    if (asked->get_ReqType() != 1 || !pool) {
        reply({WarningRecord(kNoPool)});
        return true;
    }
    if (limited && pool->get_Surplus_lottery_num() < times) {
        reply({WarningRecord(kNoDraws)});
        return true;
    }
    if (limited) pool->set_Surplus_lottery_num(pool->get_Surplus_lottery_num() - times);
    // A single draw starts the count-down only when none is running, so further draws do not
    // restart it.
    if (times == 1 && pool->get_Cd_time() < 1) pool->set_Cd_time(kFreeCountDown);
    // The drawn generals come from the roster seed in turn.
    msg::QX8_GeneralListResponse seed;
    ReadWorldFile("generals.json", seed);
    auto drawn = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
    // An empty seed gives an empty draw and keeps the modulo below from dividing by zero.
    if (seed.get_GeneralList() && !seed.get_GeneralList()->empty()) {
        const auto& list = *seed.get_GeneralList();
        // The role's counter runs on across requests and pools and wraps at the end of the seed:
        // with 4 generals and 3 already drawn, the next two are at index 3 and then 0.
        for (int i = 0; i < times; ++i) drawn->push_back(list[drawn_[role]++ % list.size()]);
    }
    msg::QX8_GeneralLotteryAllResponse answer;
    answer.set_RespType(100);
    answer.set_GeneralResponseList(drawn);
    // The drawn generals go first, then the whole tavern with its updated draws and count-down.
    reply({{kLotteryResponse, RecordBytes(answer)}, {kLotteryResponse, RecordBytes(*tavern)}});
    return true;
}

bool ArmyWorld::onFormation(const std::string& role, const ParsedRequest& request,
                            const Reply& reply) {
    auto asked = ReadRequest<msg::NewPlayerEmbattleRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    auto& held = Of(role);
    if (asked->get_ReqType() == kList) {
        msg::NewPlayerEmbattleResponse answer(0);
        auto list = std::make_shared<std::vector<Formation>>();
        for (const auto& [type, f] : held) list->push_back(f);
        answer.set_Sequence(list);
        reply({{kEmbattleResponse, RecordBytes(answer)}});
        return true;
    }
    // A save that does not name its type is refused, since there would be no telling which
    // formation to replace.
    if (asked->get_ReqType() != kSave || !asked->__isset.embattle_type) {
        reply({WarningRecord(kNotServed)});
        return true;
    }
    const int32_t type = asked->get_Embattle_type();
    // Builds a new object from the old one rather than editing in place: pages the request leaves
    // out keep their content, and holders of the previous pointer see no change.
    auto saved = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
    if (auto old = held.find(type); old != held.end() && old->second) *saved = *old->second;
    saved->set_Embattle_type(type);
    using Page = OrderedMap<int32_t, int32_t>;
    // Gives the saved formation its own page, not shared with the request. A page marked as sent
    // but null is stored empty, which clears it.
    const auto copy = [](const std::shared_ptr<Page>& p) {
        return std::make_shared<Page>(p ? *p : Page());
    };
    if (asked->__isset.general_site) saved->set_General_site(copy(asked->get_General_site()));
    if (asked->__isset.general_site2) saved->set_General_site2(copy(asked->get_General_site2()));
    if (asked->__isset.general_site3) saved->set_General_site3(copy(asked->get_General_site3()));
    if (asked->__isset.general_site4) saved->set_General_site4(copy(asked->get_General_site4()));
    held[type] = saved;
    ++saves_;
    msg::NewPlayerEmbattleResponse answer(0);
    answer.set_Embattle(saved);
    reply({{kEmbattleResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
