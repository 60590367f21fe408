#include "testing/devserver/HeirsWorld.h"

#include <utility>

#include "protocol/ChildrenCultureInfo.h"
#include "protocol/FamilyChallengeResponse.h"
#include "protocol/QX8_ChildrenRequest.h"
#include "protocol/QX8_ChildrenResponse.h"
#include "protocol/QX8_FamilyRequest.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNoSuchChild = "You have no such heir.";
constexpr const char* kNotServed = "That heir request is not served here.";
constexpr const char* kFullyCultivated = "This heir has learned all a tutor can teach.";
constexpr int32_t kSilverId = 20002, kGoldId = 20001;

template <class T>
using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

template <class T>
List<T> ListOf(std::vector<std::shared_ptr<T>> items) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

std::shared_ptr<msg::QX8_ResourceResponse> Cost(const char* name, int32_t id, int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(std::string(name));
    r->set_Resource_id(id);
    r->set_Num(num);
    return r;
}

std::shared_ptr<msg::UpdateGeneralAttributeResponse> Gain(int32_t child, int32_t id, int32_t v) {
    auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(child, id);
    a->set_Attribute_value(v);
    return a;
}

std::shared_ptr<msg::ChildrenCultureInfo> Culture(int32_t child, int32_t level) {
    auto c = std::make_shared<msg::ChildrenCultureInfo>(level, HeirsWorld::kMaxCultivation);
    c->set_Children_id(child);
    c->set_AttrList(ListOf<msg::UpdateGeneralAttributeResponse>(
        {Gain(child, 1, 40 * level), Gain(child, 2, 25 * level)}));
    c->set_ItemConditionList(
        ListOf<msg::QX8_ResourceResponse>({Cost("Silver", kSilverId, 200 * (level + 1))}));
    if (level >= HeirsWorld::kMaxCultivation) {
        c->set_State(1);
        c->set_Title("Fully taught");
    }
    return c;
}
}  // namespace

HeirsWorld::Role& HeirsWorld::roleOf(const std::string& role) {
    auto& r = roles_[role];
    if (!r.children) {
        r.children = std::make_shared<msg::QX8_GeneralListResponse>();
        ReadWorldFile("heirs_children.json", *r.children);
    }
    return r;
}

std::shared_ptr<msg::QX8_GeneralResponse> HeirsWorld::Child(const std::string& role, int32_t id) {
    std::lock_guard g(lock_);
    const auto& list = roleOf(role).children->get_GeneralList();
    if (list)
        for (const auto& c : *list)
            if (c && c->get_General_id() == id) return c;
    return nullptr;
}

int32_t HeirsWorld::CultivationLevel(const std::string& role, int32_t id) {
    std::lock_guard g(lock_);
    return roleOf(role).states[id].level;
}

bool HeirsWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                           const Reply& reply) {
    std::lock_guard g(lock_);
    auto& r = roleOf(role);
    if (request.type == kChildrenRequest) return onChildren(r, request, reply);
    return onFamily(r, request, reply);
}

bool HeirsWorld::onChildren(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ChildrenRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    if (kind == kEntry) return true;
    std::shared_ptr<msg::QX8_GeneralResponse> child;
    if (const auto& list = r.children->get_GeneralList())
        for (const auto& c : *list)
            if (c && c->get_General_id() == asked->get_Children_id()) child = c;
    if (!child) {
        reply({WarningRecord(kNoSuchChild)});
        return true;
    }
    const int32_t id = child->get_General_id();
    auto& state = r.states[id];
    msg::QX8_ChildrenResponse a(kind);
    a.set_Children_id(id);
    if (kind == kBasic) {
        a.set_TopResourceList(ListOf<msg::QX8_ResourceResponse>(
            {Cost("Gold", kGoldId, 0), Cost("Silver", kSilverId, 0)}));
        a.set_ChildrenCultureInfo(Culture(id, state.level));
        a.set_ConditionJson(R"({"level":1})");
        reply({{kChildrenResponse, RecordBytes(a)}});
        return true;
    }
    if (kind == kCultivate || kind == kBreak) {
        if (state.level >= kMaxCultivation) {
            reply({WarningRecord(kFullyCultivated)});
            return true;
        }
        ++state.level;
        child->set_General_fighting_capacity_long(child->get_General_fighting_capacity_long() +
                                                  kPowerPerLevel);
        a.set_ChildrenCultureInfo(Culture(id, state.level));
        reply({{kGeneral, RecordBytes(*child)}, {kChildrenResponse, RecordBytes(a)}});
        return true;
    }
    if (kind == kTotal) {
        a.set_AttrList(ListOf<msg::UpdateGeneralAttributeResponse>(
            {Gain(id, 1, 400 + 40 * state.level), Gain(id, 2, 300 + 25 * state.level),
             Gain(id, 3, 120)}));
        reply({{kChildrenResponse, RecordBytes(a)}});
        return true;
    }
    reply({WarningRecord(kNotServed)});
    return true;
}

bool HeirsWorld::onFamily(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_FamilyRequest>(request);
    if (!asked) return false;
    std::vector<std::pair<int16_t, std::string>> out;
    // The children join the roster with the first family answer.
    if (!r.rosterSent) {
        r.rosterSent = true;
        out.push_back({kRoster, RecordBytes(*r.children)});
    }
    const int8_t kind = asked->get_ReqType();
    msg::QX8_FamilyResponse a(kind);
    if (kind == kHarem) {
        const size_t children = r.children->get_GeneralList() ? r.children->get_GeneralList()->size() : 0;
        a.set_BelleNumDesc("Consorts: 2 of 3");
        a.set_BelleFightingDesc("Favour power: 1800");
        a.set_ChildrenNumDesc("Heirs: " + std::to_string(children));
        a.set_ChildrenFightingDesc("Heir power: 5500");
        a.set_BelleImage(310001);
        a.set_ChildrenImage(310004);
        auto hunt = std::make_shared<msg::FamilyChallengeResponse>(1, std::string("Bandit hunt"), 3301);
        hunt->set_Times(2);
        hunt->set_MaxTimes(5);
        a.set_ChallengeList(ListOf<msg::FamilyChallengeResponse>({hunt}));
    } else if (kind == kChildrenSummary) {
        a.set_AttrUpdateList(std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"Attack +860", "Defence +540", "Troops +120"}));
    } else {
        out.push_back(WarningRecord(kNotServed));
        reply(out);
        return true;
    }
    out.push_back({kFamilyResponse, RecordBytes(a)});
    reply(out);
    return true;
}

}  // namespace qx::devserver
