// The detail screen's godhead, hexagram and awakening tabs: small per-general states of each
// role's recruited generals, answered whole on each request. The world's godheads are the
// captain's: another role wears none and has none to wear.
#include <algorithm>
#include <string>

#include "protocol/ArtifactBuildInfo.h"
#include "protocol/GeneralArtifactGroup.h"
#include "protocol/GeneralArtifactInfo.h"
#include "protocol/HexagramAttributesAll.h"
#include "protocol/HexagramInfo.h"
#include "protocol/QX8_ArtifactMakeRequest.h"
#include "protocol/QX8_ArtifactMakeResponse.h"
#include "protocol/QX8_GeneralAwakenRequest.h"
#include "protocol/QX8_GeneralAwakenResponse.h"
#include "protocol/QX8_GeneralHexagramRequest.h"
#include "protocol/QX8_GeneralHexagramResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/SpecialAttribute.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/WorldIcons.h"

namespace qx::devserver {

namespace {
namespace msg = com::tolvo::messages;
using Godhead = std::shared_ptr<msg::QX8_WuQiBagResponse>;

// The world's godheads by instance: 8801 worn by Vanguard, 8802 and 8803 (not identified yet)
// spare in the bag (world/gear_bag.json).
Godhead MakeGodhead(int32_t instance, int32_t slot) {
    // The detail id is the instance less 8800 and the icon takes the last digit, so 8802 gives id
    // 2 and icon 68802. An instance other than 8801 and 8802 gets the Star Disc's values: nothing
    // is rejected here.
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Id(instance - 8800);
    d->set_Name(instance == 8801 ? "Sun Disc" : instance == 8802 ? "Moon Disc" : "Star Disc");
    d->set_Type(101);
    d->set_Trait(instance == 8801 ? 4 : instance == 8802 ? 3 : 2);
    d->set_IconID(68800 + instance % 10);
    d->set_ArmsName("Blade");
    d->set_RequiredLevel(instance == 8803 ? 5 : 1);
    d->set_IdentifyState(instance == 8803 ? 0 : 1);
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(instance);
    e->set_Index(slot);
    e->set_Detail(d);
    return e;
}
// Both ends belong to the range, and the plan 8804 lies just outside it, so the plan cannot be
// looked at or worn as a godhead.
bool IsGodhead(int32_t instance) { return instance >= 8801 && instance <= 8803; }

// The bag's godheads the evaluation page takes (world/gear_bag.json): 8802 identified, 8803 not.
bool IsEvaluable(int32_t instance) { return instance == 8802 || instance == 8803; }

// A godhead of the bag as an evaluation leaves it: identified, with a name and a special
// attribute; a re-evaluation (`round` 1) draws other ones to compare with.
Godhead Identified(int32_t instance, int round) {
    // The two rounds differ only in the identified name and the attribute texts, so a comparison
    // shows the same disc on both sides. Nothing is remembered: equal arguments give equal
    // records, which is how keeping the old identification can return it long after it was first
    // sent.
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Id(instance - 8800);
    d->set_Name(instance == 8802 ? "Moon Disc" : "Star Disc");
    d->set_Type(101);
    d->set_Trait(instance == 8802 ? 3 : 2);
    d->set_IconID(68800 + instance % 10);
    d->set_ArmsName("Blade");
    d->set_BodyPartStr("Head");
    d->set_NeedStr("Any general");
    d->set_RequiredLevel(instance == 8802 ? 1 : 5);
    d->set_IdentifyState(1);
    d->set_IdentifyName(round == 0 ? "Keen" : "Fierce");
    // Several attributes share one string with # between them; a single one, as in the round 0
    // special, has no #.
    d->set_AttributeStr(round == 0 ? "Attack +24#Defence +12" : "Attack +30#Defence +8");
    d->set_SpecialAttributeStr(round == 0 ? "Critical +2%" : "Critical +3%#Dodge +1%");
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(instance);
    e->set_Num(1);
    e->set_Detail(d);
    return e;
}

// The godhead screen's groups (type 0) and evaluation levels (type 5).
constexpr int8_t kGodheadGroups = 0, kGodheadLevels = 5, kGodheadEvalLook = 10,
                 kGodheadBagLook = 19, kGodheadRecycle = 17;
// The evaluation page's operations: 6 evaluates, 11 re-evaluates (a comparison), 12 keeps the
// new identification, 13 keeps the old one.
constexpr int8_t kGodheadEvaluate = 6, kGodheadReevaluate = 11, kGodheadKeepNew = 12,
                 kGodheadKeepOld = 13;
// The forge page's operations: 2 the forge level and help, 3 a plan's cost and odds, 4 forges it.
constexpr int8_t kForgeInfo = 2, kForgeLook = 3, kForge = 4;
// The bag's plan (world/gear_bag.json).
constexpr int32_t kPlan = 8804;

// Only the experience varies, out of a fixed 100. The forge page opens at 20 and a forging answers
// 45, but no state keeps the 45, so the page asked for again shows 20.
std::shared_ptr<msg::ArtifactBuildInfo> ForgeLevel(int32_t exp) {
    auto info = std::make_shared<msg::ArtifactBuildInfo>();
    info->set_Name("Forge");
    info->set_Level(1);
    info->set_Exp(exp);
    info->set_ExpMax(100);
    info->set_LevelDesc("Forge level 1: plans make godheads of fine quality");
    return info;
}

// What forging the plan makes: a new disc, not identified yet.
Godhead Forged() {
    // The disc gets instance 8805, which IsGodhead does not accept, so a later look or wear
    // request that names it is refused.
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Id(5);
    d->set_Name("Dawn Disc");
    d->set_Type(101);
    d->set_Trait(3);
    d->set_IconID(68805);
    d->set_ArmsName("Blade");
    d->set_BodyPartStr("Head");
    d->set_NeedStr("Any general");
    d->set_RequiredLevel(1);
    d->set_IdentifyState(0);
    d->set_AttributeStr("Attack +16#Defence +6");
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(8805);
    e->set_Num(1);
    e->set_Detail(d);
    return e;
}
// The show tab walks these ids in this order and leaves out a general that the account lacks or
// whose state is not 0.
constexpr int32_t kRecruitable[] = {1001, 1002, 1003};

// Lists what one general wears by slot. `worn` maps slot to instance, so slot 1 with 8801 and slot
// 2 with 8802 give Sun Disc and Moon Disc. A general that wears nothing gets an empty map of
// names, not a null one.
std::shared_ptr<msg::GeneralArtifactGroup> Group(const msg::QX8_GeneralResponse& general,
                                                 const std::map<int32_t, int32_t>& worn) {
    auto group = std::make_shared<msg::GeneralArtifactGroup>();
    group->set_GroupId(general.get_General_id());
    group->set_GroupName(general.get_Name());
    auto names = std::make_shared<OrderedMap<int8_t, std::string>>();
    // The detail and the name are dereferenced without a check because MakeGodhead sets both for
    // whatever instance it is given.
    for (const auto& [slot, instance] : worn)
        names->insert(
            {static_cast<int8_t>(slot), *MakeGodhead(instance, slot)->get_Detail()->get_Name()});
    group->set_ArtifactMap(names);
    group->set_SoldiersId(general.get_Soldiers_type());
    return group;
}

// Built anew on each call, so a caller may change the entry it takes out without altering what the
// next levels request answers.
msg::QX8_ArtifactMakeResponse Levels() {
    msg::QX8_ArtifactMakeResponse answer(kGodheadLevels);
    answer.set_Desc("Put a godhead into the slot from the bag, then evaluate it.");
    auto info = std::make_shared<msg::ArtifactBuildInfo>();
    info->set_Name("Blade");
    info->set_Level(2);
    info->set_Exp(30);
    info->set_ExpMax(100);
    info->set_LevelDesc("Level 2: blades are evaluated with better odds");
    auto levels =
        std::make_shared<OrderedMap<std::string, std::shared_ptr<msg::ArtifactBuildInfo>>>();
    levels->insert({"Blade", info});
    answer.set_ArtifactBuildInfoMap(levels);
    return answer;
}
}  // namespace

// Describes a price and takes nothing: the handlers below put it into their answers and leave the
// account's resources alone.
std::shared_ptr<msg::QX8_ResourceResponse> GeneralsWorld::Silver(int32_t amount) {
    auto cost = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    cost->set_Resource("Silver");
    cost->set_Num(amount);
    cost->set_Icon(kMoneyIcon);
    return cost;
}

// False means only that the body did not read as the request; a refusal is a warning and still
// returns true. Branches that need no account state come first, then the groups, then the work on
// one general. A captain's type asked by another role skips its branch and ends in the last part,
// which refuses every type but slots, wear and take off.
bool GeneralsWorld::onGodhead(const std::string& role, const ParsedRequest& request,
                              const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ArtifactMakeRequest>(request);
    if (!asked) return false;
    const bool captain = role == LoginRoad::kCaptainRole;
    const int8_t type = asked->get_ReqType();
    if (type == kGodheadLook) {
        if (!captain || !IsGodhead(asked->get_InstanceId())) {
            reply({WarningRecord(kGodheadRefused)});
            return true;
        }
        reply({{kGodheadAnswer, RecordBytes(msg::QX8_ArtifactMakeResponse(type))}});
        return true;
    }
    if (captain && type == kGodheadLevels) {
        reply({{kGodheadAnswer, RecordBytes(Levels())}});
        return true;
    }
    // A godhead looked at from the screen's bag: what evaluating it costs and its odds.
    if (captain && (type == kGodheadEvalLook || type == kGodheadBagLook)) {
        // The instance is not read here, so each godhead looked at from the bag shows the same 300
        // silver and 80%.
        msg::QX8_ArtifactMakeResponse answer(type);
        answer.set_ConsumeResource(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(1,
                                                                                      Silver(300)));
        answer.set_BuildOddsStr("Odds: 80%");
        reply({{kGodheadAnswer, RecordBytes(answer)}});
        return true;
    }
    if (captain && type == kForgeInfo) {
        msg::QX8_ArtifactMakeResponse answer(type);
        answer.set_Desc("Put a plan into the furnace from the bag, then forge it.");
        answer.set_ArtifactBuildInfo(ForgeLevel(20));
        reply({{kGodheadAnswer, RecordBytes(answer)}});
        return true;
    }
    if (type == kForgeLook || type == kForge) {
        // The role is tested inside the branch, so another role gets its warning here instead of
        // falling through. The look and the forging share this check, and the plan is not marked
        // as used, so a forging can be repeated with the same result.
        if (!captain || asked->get_InstanceId() != kPlan) {
            reply({WarningRecord(kGodheadRefused)});
            return true;
        }
        msg::QX8_ArtifactMakeResponse answer(type);
        if (type == kForgeLook) {
            answer.set_ConsumeResource(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                    1, Silver(800)));
            answer.set_BuildOddsStr("Odds: 60%");
        } else {
            answer.set_ArtifactBuildInfo(ForgeLevel(45));
            answer.set_IdentifyResource(Forged());
        }
        reply({{kGodheadAnswer, RecordBytes(answer)}});
        return true;
    }
    if (type == kGodheadEvaluate || type == kGodheadReevaluate || type == kGodheadKeepNew ||
        type == kGodheadKeepOld) {
        // The choice rests on the instance alone and not on earlier requests: 8803 can be
        // evaluated again and again, and either keep operation works without a re-evaluation
        // before it.
        const int32_t instance = asked->get_InstanceId();
        // Only an unidentified godhead is evaluated, only an identified one evaluated again.
        const bool fits = captain && (type == kGodheadEvaluate     ? instance == 8803
                                      : type == kGodheadReevaluate ? instance == 8802
                                                                   : IsEvaluable(instance));
        if (!fits) {
            reply({WarningRecord(kGodheadRefused)});
            return true;
        }
        msg::QX8_ArtifactMakeResponse answer(type);
        if (type == kGodheadEvaluate) {
            answer.set_IdentifyResource(Identified(instance, 0));
            // `level` is a copy of the shared pointer, so the record outlives the temporary answer
            // it is taken from. Levels always inserts one entry, so begin() is there to read. The
            // experience then goes from 30 to 40 as the gain of this evaluation.
            auto level = Levels().get_ArtifactBuildInfoMap()->begin()->second;
            level->set_Exp(40);
            answer.set_ArtifactBuildInfo(level);
        } else if (type == kGodheadReevaluate) {
            answer.set_IdentifyResource(Identified(instance, 1));
            answer.set_ConsumeResource(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                    1, Silver(500)));
        } else if (type == kGodheadKeepOld) {
            // The old identification is the round 0 one, made again. Keeping the new one sets
            // nothing, so its answer carries only the type.
            answer.set_OrgResource(Identified(instance, 0));
        }
        reply({{kGodheadAnswer, RecordBytes(answer)}});
        return true;
    }
    // A missing list is tested before an empty one, as the pointer may be null. Either case falls
    // through to the refusal at the end, as does another role's request.
    if (captain && type == kGodheadRecycle && asked->get_InstanceIdList() &&
        !asked->get_InstanceIdList()->empty()) {
        reply({{kGodheadAnswer, RecordBytes(msg::QX8_ArtifactMakeResponse(type))}});
        return true;
    }
    // Every role's show tab opens on its recruited generals.
    if (type == kGodheadGroups) {
        // The lock starts here because the branches above read only constants and the request. It
        // is still held while the reply is called.
        std::lock_guard g(lock_);
        Account& a = accountOf(role);
        auto groups = std::make_shared<std::vector<std::shared_ptr<msg::GeneralArtifactGroup>>>();
        // State 0 is what counts as recruited. For a general that has worn nothing, a.godheads[id]
        // adds an empty entry, which Group shows as no names.
        for (int32_t id : kRecruitable)
            if (auto general = FindGeneral(*a.generals, id); general && general->get_State() == 0)
                groups->push_back(Group(*general, a.godheads[id]));
        msg::QX8_ArtifactMakeResponse answer(type);
        answer.set_ArtifactGroupList(groups);
        reply({{kGodheadAnswer, RecordBytes(answer)}});
        return true;
    }
    const int32_t id = asked->get_General_id();
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, id);
    // An unknown id gets an entry too, but it stays empty, because the refusal returns before
    // anything is written to it.
    auto& worn = a.godheads[id];
    const int32_t slot = asked->get_BodyPart();
    const bool known = type == kGodheadSlots || type == kGodheadWear || type == kGodheadTakeOff;
    // The general and the type are settled first, so the slot tests below run only for a request
    // that could succeed.
    bool refused = !general || general->get_State() != 0 || !known;
    // Erasing an empty slot would change nothing and yet answer like a success, so it is refused.
    // This needs no range test on the slot, since only an occupied one can match.
    if (!refused && type == kGodheadTakeOff) refused = !worn.count(slot);
    if (!refused && type == kGodheadWear) {
        const int32_t instance = asked->get_InstanceId();
        // The scan covers all the account's generals, the asking one included, so a godhead has to
        // be taken off before it can move. With 8801 in slot 1, wearing 8801 in slot 2 is refused;
        // wearing 8802 in slot 1 passes and replaces 8801.
        bool wornElsewhere = false;
        for (const auto& [g2, slots] : a.godheads)
            for (const auto& [s, i] : slots) wornElsewhere = wornElsewhere || i == instance;
        refused = !captain || (slot != 1 && slot != 2) || !IsGodhead(instance) || wornElsewhere;
    }
    if (refused) {
        reply({WarningRecord(kGodheadRefused)});
        return true;
    }
    // Every check is done by now, so a refused request leaves the slots as they were, and the
    // answer below is built from the changed map.
    if (type == kGodheadTakeOff) worn.erase(slot);
    if (type == kGodheadWear) worn[slot] = asked->get_InstanceId();
    msg::QX8_ArtifactMakeResponse answer(type);
    auto info = std::make_shared<msg::GeneralArtifactInfo>();
    info->set_Name(general->get_Name());
    info->set_Icon(general->get_Icon());
    info->set_Fighting(general->get_General_fighting_capacity_long());
    auto list = std::make_shared<std::vector<Godhead>>();
    // Slots, wear and take off all answer the whole set in ascending slot order, not just the slot
    // that changed.
    for (const auto& [s, instance] : worn) list->push_back(MakeGodhead(instance, s));
    info->set_ArtifactInfoList(list);
    answer.set_GeneralArtifactInfo(info);
    // The general's group as the godhead screen lists it, with what it wears now.
    answer.set_ArtifactGroupList(
        std::make_shared<std::vector<std::shared_ptr<msg::GeneralArtifactGroup>>>(
            1, Group(*general, worn)));
    reply({{kGodheadAnswer, RecordBytes(answer)}});
    return true;
}

// One flag per general is the whole state. The board is served whether locked or not, unlocking
// works once, and the totals need an unlocked board.
bool GeneralsWorld::onHexagram(const std::string& role, const ParsedRequest& request,
                               const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralHexagramRequest>(request);
    if (!asked) return false;
    const int32_t id = asked->get_GeneralId();
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, id);
    const int8_t type = asked->get_ReqType();
    // A general asked about for the first time gets false here, so its board starts locked.
    // `unlocked` is a reference, so setting it below is what saves the unlock.
    bool& unlocked = a.hexagrams[id];
    if (!general || general->get_State() != 0 ||
        (type != kHexagramBoard && type != kHexagramUnlock && type != kHexagramTotals) ||
        (type == kHexagramUnlock && unlocked) || (type == kHexagramTotals && !unlocked)) {
        reply({WarningRecord(kHexagramRefused)});
        return true;
    }
    // Set before the answer is built, so the unlock answer already carries state 1 and the eight
    // slots, just as the next board request will.
    if (type == kHexagramUnlock) unlocked = true;
    msg::QX8_GeneralHexagramResponse answer(type);
    if (type == kHexagramTotals) {
        // No hexagram is set: no attribute lines, and the harmony line names level 0.
        auto totals = std::make_shared<msg::HexagramAttributesAll>();
        totals->set_AttributeMap1(std::make_shared<OrderedMap<int8_t, int32_t>>());
        totals->set_Desc(
            "Board totals\nEight slots open\nHarmony level 0.\nSet hexagrams to raise it\n");
        answer.set_AttributesAll(totals);
        reply({{kHexagramAnswer, RecordBytes(answer)}});
        return true;
    }
    answer.set_State(unlocked ? 1 : 0);
    // The price goes out with an open board as well as with a locked one.
    answer.set_UnblockResource(Silver(500));
    // A locked board sends an empty list, not a null one. An open board sends indexes 0 to 7 with
    // no other field set, since no hexagram is placed.
    auto slots = std::make_shared<std::vector<std::shared_ptr<msg::HexagramInfo>>>();
    if (unlocked)
        for (int8_t i = 0; i < 8; ++i) {
            auto slot = std::make_shared<msg::HexagramInfo>();
            slot->set_Index(i);
            slots->push_back(slot);
        }
    answer.set_HexagramInfoList(slots);
    reply({{kHexagramAnswer, RecordBytes(answer)}});
    return true;
}

// The awakening level is the only state kept, starting from 0. Info and step give the same answer,
// except that a step first raises the level by one. At kAwakenTop a step is refused while info is
// still served.
bool GeneralsWorld::onAwaken(const std::string& role, const ParsedRequest& request,
                             const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralAwakenRequest>(request);
    if (!asked) return false;
    const int32_t id = asked->get_General_id();
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, id);
    const int8_t type = asked->get_ReqType();
    int32_t& level = a.awakens[id];
    if (!general || general->get_State() != 0 || (type != kAwakenInfo && type != kAwakenStep) ||
        (type == kAwakenStep && level >= kAwakenTop)) {
        reply({WarningRecord(kAwakenRefused)});
        return true;
    }
    if (type == kAwakenStep) ++level;
    // Attack grows by ten a level, so level 3 reads Attack +30.
    const auto state = [](int32_t l) {
        auto m = std::make_shared<OrderedMap<std::string, std::string>>();
        m->insert_or_assign("level", std::to_string(l));
        m->insert_or_assign("attack", "Attack +" + std::to_string(10 * l));
        return m;
    };
    msg::QX8_GeneralAwakenResponse answer;
    answer.set_RespType(type);
    answer.set_AwakenAttributeMap(state(level));
    // At the top the next level is held at the current one, so both maps are equal there; below
    // it, level 3 is followed by level 4 with Attack +40.
    answer.set_NextAwakenAttributeMap(state(std::min(level + 1, kAwakenTop)));
    auto specials = std::make_shared<std::vector<std::shared_ptr<msg::SpecialAttribute>>>();
    // The same three lines go out at each level. None is marked as reached; each only names the
    // level it needs.
    for (int32_t need : {2, 5, 8}) {
        auto s = std::make_shared<msg::SpecialAttribute>();
        s->set_NeedLvl(need);
        s->set_Desc("Awakened at level " + std::to_string(need));
        specials->push_back(s);
    }
    answer.set_SpecialList(specials);
    // The level is already raised here, so this is the price of the step after it: 100 silver at
    // level 0, 400 at level 3.
    answer.set_ResourceList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
            1, Silver(100 * (level + 1))));
    reply({{kAwakenAnswer, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
