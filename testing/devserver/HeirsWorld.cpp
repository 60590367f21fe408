/*
 * Answers heir and consort requests from state kept in memory for each role. OnRequest takes the
 * lock, gets the role's state, which is read from the world files on first use, and passes the
 * request to one handler chosen by its type. The children and family handlers change the stored
 * records in place and build their answers from them, so later requests see each change. In those
 * two a refusal is a warning and still counts as handled, while false means that the body did not
 * read as the request.
 */
#include "testing/devserver/HeirsWorld.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "protocol/BelleData.h"
#include "protocol/ChildrenAdvanceInfo.h"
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
#include "protocol/StudySkill.h"
#include "protocol/UpdateBelleResource.h"
#include "protocol/UpdateGeneralAttributeResponse.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNoSuchChild = "You have no such heir.";
constexpr const char* kNotServed = "That heir request is not served here.";
constexpr const char* kBadName = "An heir's name needs one to 24 letters, without line breaks.";
constexpr const char* kFullyCultivated = "This heir has learned all a tutor can teach.";
constexpr const char* kNoConcubine = "There is no such consort.";
constexpr const char* kNoGift = "She takes no such gift.";
constexpr const char* kFavourFull = "Her favour is full already.";
constexpr const char* kNoAbilities = "That general has nothing to teach.";
constexpr const char* kBadSlot = "That ability does not fit there.";
constexpr int32_t kSilverId = 20002, kGoldId = 20001;
// A slot and an ability travel as one number, slot times a million plus ability id: 10013 in slot
// 2 is 2010013. Division and remainder take it apart again, so ability ids must stay below a
// million.
constexpr int32_t kFactor = 1000000;

// One ability a master offers. It can be saved only when its state is 0 and its type equals that
// of the slot it goes into; abilities in other states are still listed. A scroll count of 0 means
// it is free.
struct Teaching {
    int32_t master, id;
    int8_t type, state;
    const char* name;
    int32_t scrolls;
};
// What the masters teach; 10011 is the one Little Hu learned from Vanguard.
const Teaching kTeachings[] = {
    {1001, 10011, 1, 0, "Iron Will", 2},      {1001, 10013, 2, 0, "Shield wall", 0},
    {1001, 10014, 3, 2, "Last stand", 5},     {1002, 10021, 2, 0, "Volley", 2},
    {1002, 10022, 1, 1, "Rain of arrows", 4},
};

// The pointer leads into a static table, so it can be kept without owning anything. An unknown id
// gives null, which onSave turns into a refusal.
const Teaching* TeachingOf(int32_t id) {
    for (const auto& t : kTeachings)
        if (t.id == id) return &t;
    return nullptr;
}

// The child's abilities by master, each with its slot: what the basic answer carries.
std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>> Studied(
    const msg::QX8_GeneralResponse& child) {
    auto out = std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>();
    const auto& skills = child.get_ListResponse();
    if (!skills) return out;
    // Slots count from 1, so index 0 is passed over, and onSave refuses slot 0 to match. A slot
    // with no ability or no master is left out. Slot 2 holding 10013 from master 1001 comes out as
    // 1001 with the value 2010013, the same form that a save sends in.
    for (size_t k = 1; k < skills->size(); ++k) {
        const auto& s = (*skills)[k];
        if (!s || s->get_Skill_id() == 0 || s->get_General_id() == 0) continue;
        // `list` refers to the entry inside the map, so filling the null pointer here stores the
        // new vector there.
        auto& list = (*out)[s->get_General_id()];
        if (!list) list = std::make_shared<std::vector<int32_t>>();
        list->push_back(static_cast<int32_t>(k) * kFactor + s->get_Skill_id());
    }
    return out;
}

template <class T>
using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

template <class T>
List<T> ListOf(std::vector<std::shared_ptr<T>> items) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

std::shared_ptr<msg::QX8_ResourceResponse> Cost(const char* name, int32_t id, int32_t num) {
    return HeirsResource(name, id, num);
}

std::shared_ptr<msg::UpdateGeneralAttributeResponse> Gain(int32_t child, int32_t id, int32_t v) {
    auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(child, id);
    a->set_Attribute_value(v);
    return a;
}

// The gains are totals for the level, not the gain of one step, and the price is for the level
// after it. Level 3 gives 120 and 75, and names 800 silver.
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

// The name alone picks the icon, and a name that is not listed gets icon 0 instead of failing. The
// id is only passed on, so name and id have to be paired by the caller.
std::shared_ptr<msg::QX8_ResourceResponse> HeirsResource(const char* name, int32_t id,
                                                         int32_t num) {
    // The item icons of the art's list.
    static const std::map<std::string, int32_t> kIcons = {
        {"Gold", 7201},         {"Silk", 7202},       {"Jade", 7203},         {"Silver", 7217},
        {"Study scroll", 7218}, {"Medicament", 7219}, {"Scholar's cap", 7212}};
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(std::string(name));
    r->set_Resource_id(id);
    r->set_Num(num);
    const auto icon = kIcons.find(name);
    r->set_Icon(icon == kIcons.end() ? 0 : icon->second);
    return r;
}

// The next star is held at the highest one, so star equal to next is the sign that no star is
// left; both gain lists are then the same. Where star 3 can still be reached, star 2 shows 200 and
// 120 now, 300 and 180 next, and a price of 1500 silver.
std::shared_ptr<msg::ChildrenAdvanceInfo> Advance(int32_t child, int32_t star) {
    const int32_t next = std::min(star + 1, HeirsWorld::kMaxStar);
    auto a = std::make_shared<msg::ChildrenAdvanceInfo>(star, next);
    a->set_Children_id(child);
    a->set_AttrList(ListOf<msg::UpdateGeneralAttributeResponse>(
        {Gain(child, 1, 100 * star), Gain(child, 2, 60 * star)}));
    a->set_NextAttrList(ListOf<msg::UpdateGeneralAttributeResponse>(
        {Gain(child, 1, 100 * next), Gain(child, 2, 60 * next)}));
    // A star costs silver, as cultivating does; the highest star names no cost.
    a->set_ItemConditionList(ListOf<msg::QX8_ResourceResponse>(
        star < next ? std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{Cost(
                          "Silver", kSilverId, 500 * next)}
                    : std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{}));
    std::vector<std::shared_ptr<msg::StudySkill>> special;
    // Both abilities are listed at each star and only their state differs: at star 3 Born leader
    // has state 1 and Heir's pride still 0.
    for (const auto& [id, at, name] :
         {std::tuple{9501, 3, "Born leader"}, std::tuple{9502, 5, "Heir's pride"}}) {
        auto s = std::make_shared<msg::StudySkill>();
        s->set_Skill_id(id);
        s->set_Skill_name(std::string(name));
        s->set_Desc(std::string(name) + ", from star " + std::to_string(at) + ".");
        s->set_Skill_icon(id);
        s->set_StarLvl(at);
        s->set_State(star >= at ? 1 : 0);
        special.push_back(s);
    }
    a->set_Special_addStr(ListOf<msg::StudySkill>(special));
    return a;
}

// The null `children` pointer marks a role not seen before, so the files are read once per role
// and each role changes records of its own. Call it with lock_ held, because it may add to roles_.
HeirsWorld::Role& HeirsWorld::roleOf(const std::string& role) {
    auto& r = roles_[role];
    if (!r.children) {
        r.children = std::make_shared<msg::QX8_GeneralListResponse>();
        ReadWorldFile("heirs_children.json", *r.children);
        r.concubines = std::make_shared<msg::QX8_FamilyResponse>();
        ReadWorldFile("heirs_concubines.json", *r.concubines);
    }
    return r;
}

// The pointer shares the stored record, so names, power and abilities changed by later requests
// show through it. Null means that the role has no heir with this id.
std::shared_ptr<msg::QX8_GeneralResponse> HeirsWorld::Child(const std::string& role, int32_t id) {
    std::lock_guard g(lock_);
    const auto& list = roleOf(role).children->get_GeneralList();
    if (list)
        for (const auto& c : *list)
            if (c && c->get_General_id() == id) return c;
    return nullptr;
}

// Reading the level of an id not seen before adds a fresh state for it. Whether such an heir
// exists is not checked.
int32_t HeirsWorld::CultivationLevel(const std::string& role, int32_t id) {
    std::lock_guard g(lock_);
    return roleOf(role).states[id].level;
}

// The pair is favour first, relation level second. An unknown consort gives -1 for both, which
// keeps it apart from a consort whose favour is 0.
std::pair<int32_t, int32_t> HeirsWorld::Favour(const std::string& role, int32_t id) {
    std::lock_guard g(lock_);
    const auto& list = roleOf(role).concubines->get_BelleDataList();
    if (list)
        for (const auto& b : *list)
            if (b && b->get_Id() == id) return {b->get_FavorDegree(), b->get_RelationLevel()};
    return {-1, -1};
}

bool HeirsWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                           const Reply& reply) {
    // Held for the whole request, reply included, so the handlers and roleOf work on the role's
    // state without locking for themselves.
    std::lock_guard g(lock_);
    auto& r = roleOf(role);
    if (request.type == kChildrenRequest) return onChildren(r, request, reply);
    if (request.type == kBanditRequest) return onBandit(r, request, reply);
    if (request.type == kSuitRequest) return onSuit(r, request, reply);
    if (request.type == kBoardRequest) return onBoard(r, request, reply);
    if (request.type == kSuitBattleRequest) return onSuitBattle(r, request, reply);
    // A type that matches none of the tests above is read as a family request, so a new request
    // type needs its own test before this line.
    return onFamily(r, request, reply);
}

bool HeirsWorld::onChildren(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ChildrenRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    // Handled without any reply. It comes before the heir lookup, so an entry request that names
    // no known heir draws no warning.
    if (kind == kEntry) return true;
    // `child` shares the record in the role's list, so what the branches below set on it is kept
    // for later requests.
    std::shared_ptr<msg::QX8_GeneralResponse> child;
    if (const auto& list = r.children->get_GeneralList())
        for (const auto& c : *list)
            if (c && c->get_General_id() == asked->get_Children_id()) child = c;
    if (!child) {
        reply({WarningRecord(kNoSuchChild)});
        return true;
    }
    const int32_t id = child->get_General_id();
    // Taken by reference and only once the heir is known, so a refused id adds no state.
    auto& state = r.states[id];
    msg::QX8_ChildrenResponse a(kind);
    a.set_Children_id(id);
    if (kind == kBasic) {
        a.set_TopResourceList(ListOf<msg::QX8_ResourceResponse>(
            {Cost("Gold", kGoldId, 0), Cost("Silver", kSilverId, 0)}));
        a.set_ChildrenCultureInfo(Culture(id, state.level));
        a.set_ChildrenAdvanceInfo(Advance(id, state.star));
        a.set_ConditionJson(R"({"level":1})");
        a.set_GeneralSkillList(Studied(*child));
        reply({{kChildrenResponse, RecordBytes(a)}});
        return true;
    }
    // Both kinds do the same thing: one level more, and kPowerPerLevel added to the heir's stored
    // power. The limit is tested first, so the level does not pass it.
    if (kind == kCultivate || kind == kBreak) {
        if (state.level >= kMaxCultivation) {
            reply({WarningRecord(kFullyCultivated)});
            return true;
        }
        ++state.level;
        child->set_General_fighting_capacity_long(child->get_General_fighting_capacity_long() +
                                                  kPowerPerLevel);
        a.set_ChildrenCultureInfo(Culture(id, state.level));
        // The heir's whole record goes ahead of the answer, so a client that reads in order has
        // the new power when the page's answer arrives.
        reply({{kGeneral, RecordBytes(*child)}, {kChildrenResponse, RecordBytes(a)}});
        return true;
    }
    if (kind == kStar) {
        if (state.star >= kMaxStar) {
            reply({WarningRecord("This heir has every star already.")});
            return true;
        }
        // A star changes only this state and not the heir's record, so the record is not sent
        // again as it is after cultivating.
        ++state.star;
        a.set_ChildrenAdvanceInfo(Advance(id, state.star));
        reply({{kChildrenResponse, RecordBytes(a)}});
        return true;
    }
    if (kind == kMaster) {
        // Lists the abilities of the one master asked about; 1002 gives Volley and Rain of arrows.
        // A general with no row in the table gets a warning instead of an empty list.
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::StudySkill>>>();
        for (const auto& t : kTeachings) {
            if (t.master != asked->get_General_id()) continue;
            auto s = std::make_shared<msg::StudySkill>();
            s->set_Skill_id(t.id);
            s->set_Skill_type(t.type);
            s->set_Skill_name(std::string(t.name));
            s->set_Desc(std::string(t.name) + ", taught by a master.");
            s->set_Skill_icon(t.id);
            s->set_General_id(t.master);
            s->set_State(t.state);
            // Zero says that the heir has not learned the ability. The loop below puts the heir's
            // id here when one of the slots holds it.
            s->set_Children_id(0);
            if (const auto& skills = child->get_ListResponse())
                for (const auto& k : *skills)
                    if (k && k->get_Skill_id() == t.id) s->set_Children_id(id);
            // Shield wall is free, so a walk can save it whatever the captain owns.
            s->set_ResourceList(t.scrolls ? ListOf<msg::QX8_ResourceResponse>(
                                                {Cost("Study scroll", 30001, t.scrolls)})
                                          : ListOf<msg::QX8_ResourceResponse>({}));
            list->push_back(s);
        }
        if (list->empty()) {
            reply({WarningRecord(kNoAbilities)});
            return true;
        }
        a.set_General_id(asked->get_General_id());
        a.set_StudySkillList(list);
        reply({{kChildrenResponse, RecordBytes(a)}});
        return true;
    }
    if (kind == kSave) return onSave(child, *asked, reply);
    if (kind == kRename) {
        // A name that was not sent becomes an empty one and is refused with the others. The size
        // is counted in bytes, so a letter that takes several bytes in UTF-8 uses up more of the
        // limit.
        const std::string name = asked->get_ChildrenName().value_or(std::string());
        // The cast matters where char is signed: bytes from 0x80 up would be negative there, and
        // names with accented or Chinese letters would be refused as control characters.
        const bool control = std::any_of(name.begin(), name.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        if (name.empty() || name.size() > kMaxNameBytes || control) {
            reply({WarningRecord(kBadName)});
            return true;
        }
        // The stored record is renamed first, then the name alone is pushed as an attribute
        // change; no children answer follows.
        child->set_Name(name);
        msg::UpdateGeneralAttributeResponse push(id, kNameAttribute);
        push.set_Attribute_str(name);
        reply({{kAttributePush, RecordBytes(push)}});
        return true;
    }
    if (kind == kTotal) {
        // A fixed base plus what cultivating gave. At level 3 the first two come to 520 and 375,
        // and the third stays at 120.
        a.set_AttrList(ListOf<msg::UpdateGeneralAttributeResponse>(
            {Gain(id, 1, 400 + 40 * state.level), Gain(id, 2, 300 + 25 * state.level),
             Gain(id, 3, 120)}));
        reply({{kChildrenResponse, RecordBytes(a)}});
        return true;
    }
    reply({WarningRecord(kNotServed)});
    return true;
}

// Applies a save that maps each master to packed slot and ability values, with master 0 meaning
// that the slot is emptied. It works in three passes: check everything, empty slots, fill slots.
// One value that does not fit refuses the whole request.
bool HeirsWorld::onSave(const std::shared_ptr<msg::QX8_GeneralResponse>& child,
                        const msg::QX8_ChildrenRequest& asked, const Reply& reply) {
    const auto& skills = child->get_ListResponse();
    const auto& list = asked.get_GeneralSkillList();
    if (!skills || !list) {
        reply({WarningRecord(kBadSlot)});
        return true;
    }
    // Checked whole before anything changes.
    struct Change {
        size_t slot;
        // Null stands for emptying the slot.
        const Teaching* teaching;
    };
    std::vector<Change> changes;
    for (const auto& [master, values] : *list) {
        if (!values) continue;
        for (int32_t v : *values) {
            // 2010013 splits into slot 2 and ability 10013. A negative value ends up as slot 0 or
            // as a huge one after the cast, and the bounds test refuses both.
            const size_t slot = static_cast<size_t>(v / kFactor);
            const Teaching* t = master == 0 ? nullptr : TeachingOf(v % kFactor);
            // The bounds come first so that the slot is not indexed outside the list. The slot
            // must be activated even to be emptied. An ability must also belong to the master it
            // is listed under: 10013 fits a slot of type 2 under 1001, but not under 1002, and
            // 10014 is refused for its state.
            const bool fits = slot >= 1 && slot < skills->size() && (*skills)[slot] &&
                              (*skills)[slot]->get_IsActivation() &&
                              (master == 0 || (t && t->master == master && t->state == 0 &&
                                               t->type == (*skills)[slot]->get_Skill_type()));
            if (!fits) {
                reply({WarningRecord(kBadSlot)});
                return true;
            }
            changes.push_back({slot, t});
        }
    }
    // Emptying runs before filling, so a slot that one request both empties and fills ends up
    // filled, whichever of the two was listed first.
    for (const auto& c : changes) {
        if (c.teaching) continue;
        auto& s = (*skills)[c.slot];
        s->set_Skill_id(0);
        s->set_Skill_icon(0);
        s->set_Skill_name(std::string());
        s->set_Desc(std::string());
        s->set_General_id(0);
    }
    // When two abilities name the same slot, the one listed later stays.
    for (const auto& c : changes) {
        if (!c.teaching) continue;
        auto& s = (*skills)[c.slot];
        s->set_Skill_id(c.teaching->id);
        s->set_Skill_icon(c.teaching->id);
        s->set_Skill_name(std::string(c.teaching->name));
        s->set_Desc(std::string(c.teaching->name) + ", taught by a master.");
        s->set_General_id(c.teaching->master);
    }
    msg::QX8_ChildrenResponse a(kSave);
    a.set_Children_id(child->get_General_id());
    // Packed again from the stored slots and not copied from the request, so abilities in slots
    // that the request left out are in the answer too.
    a.set_GeneralSkillList(Studied(*child));
    reply({{kGeneral, RecordBytes(*child)}, {kChildrenResponse, RecordBytes(a)}});
    return true;
}

bool HeirsWorld::onFamily(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_FamilyRequest>(request);
    if (!asked) return false;
    std::vector<std::pair<int16_t, std::string>> out;
    // The children join the roster with the first family answer.
    if (!r.rosterSent) {
        // The flag is set as soon as the roster is queued, so each way out below has to send
        // `out`, refusals included. A reply with the warning alone would drop the roster, and
        // later requests would not send it again.
        r.rosterSent = true;
        out.push_back({kRoster, RecordBytes(*r.children)});
    }
    const int8_t kind = asked->get_ReqType();
    msg::QX8_FamilyResponse a(kind);
    if (kind == kHarem) {
        const size_t children =
            r.children->get_GeneralList() ? r.children->get_GeneralList()->size() : 0;
        // The two pictures are the player's own: his first consort's portrait and his first
        // heir's, and the counts beside them are theirs.
        size_t consorts = 0, won = 0;
        // Zero means that no picture is found yet. Consorts in state 0 count towards the total but
        // not as won, and their picture is not used: three consorts with one in state 0 read 2 of
        // 3.
        int32_t belleImage = 0;
        if (const auto& list = r.concubines->get_BelleDataList())
            for (const auto& b : *list) {
                if (!b) continue;
                ++consorts;
                if (b->get_State() == 0) continue;
                ++won;
                if (!belleImage) belleImage = b->get_Image();
            }
        // Summed from the stored records, so power gained by cultivating shows up here at the next
        // request.
        int64_t heirPower = 0;
        // The heir's picture is given by the general id, unlike the consort's, which has an image
        // field of its own.
        int32_t heirImage = 0;
        if (const auto& list = r.children->get_GeneralList())
            for (const auto& c : *list) {
                if (!c) continue;
                heirPower += c->get_General_fighting_capacity_long();
                if (!heirImage) heirImage = c->get_General_id();
            }
        a.set_BelleNumDesc("Consorts: " + std::to_string(won) + " of " + std::to_string(consorts));
        a.set_BelleFightingDesc("Favour power: 1800");
        a.set_ChildrenNumDesc("Heirs: " + std::to_string(children));
        a.set_ChildrenFightingDesc("Heir power: " + std::to_string(heirPower));
        // With no picture found the field stays unset instead of going out as 0.
        if (belleImage) a.set_BelleImage(belleImage);
        if (heirImage) a.set_ChildrenImage(heirImage);
        auto hunt =
            std::make_shared<msg::FamilyChallengeResponse>(1, std::string("Bandit hunt"), 3301);
        hunt->set_Times(2);
        hunt->set_MaxTimes(5);
        hunt->set_GotoCmd(std::string(R"({"Items":[{"Sid":97310}]})"));
        // The board and the suit battles open with their whole answers asked for (242, 240).
        auto board =
            std::make_shared<msg::FamilyChallengeResponse>(2, std::string("Military flag"), 3302);
        // The inner request is JSON text inside JSON text inside JSON, so the innermost quotes
        // carry three backslashes. Losing one of them would end a string early and break the
        // command.
        board->set_GotoCmd(std::string(
            R"({"Items":[{"Sid":97315},{"Request":"{\"RequestType\":242,\"Request\":\"{\\\"ReqType\\\":0}\"}"}]})"));
        auto suits =
            std::make_shared<msg::FamilyChallengeResponse>(3, std::string("Suit battles"), 3303);
        suits->set_GotoCmd(std::string(
            R"({"Items":[{"Sid":97316},{"Request":"{\"RequestType\":240,\"Request\":\"{\\\"ReqType\\\":0}\"}"}]})"));
        a.set_ChallengeList(ListOf<msg::FamilyChallengeResponse>({hunt, board, suits}));
    } else if (kind == kConcubines) {
        // This is the stored list itself, so it shows the favour that earlier gifts brought.
        a.set_BelleDataList(r.concubines->get_BelleDataList());
    } else if (kind == kFavour || kind == kFavourMost) {
        std::shared_ptr<msg::BelleData> held;
        if (const auto& list = r.concubines->get_BelleDataList())
            for (const auto& b : *list)
                if (b && b->get_Id() == asked->get_Id()) held = b;
        // Null when the consort is unknown, so the test below covers a missing consort, missing
        // gifts and an index out of range at once, and the warning then tells the first case from
        // the others.
        const auto& gifts = held ? held->get_UpdateResources() : nullptr;
        const int32_t index = asked->get_Index();
        if (!held || !gifts || index < 0 || static_cast<size_t>(index) >= gifts->size()) {
            out.push_back(WarningRecord(held ? kNoGift : kNoConcubine));
            reply(out);
            return true;
        }
        if (held->get_FavorDegree() >= held->get_MaxFavorDegree()) {
            out.push_back(WarningRecord(kFavourFull));
            reply(out);
            return true;
        }
        const int32_t gift = (*gifts)[static_cast<size_t>(index)]->get_FavorDegree();
        // One gift is capped at the maximum: 95 of 100 and a gift of 10 make 100. The other kind
        // goes straight to the maximum, whatever the gift is worth.
        const int32_t favour = kind == kFavourMost ? held->get_MaxFavorDegree()
                                                   : std::min(held->get_MaxFavorDegree(),
                                                              held->get_FavorDegree() + gift);
        held->set_FavorDegree(favour);
        // The maximum is in whole levels and the level in hundredths, so a maximum of 5 caps it at
        // 500. Filling the favour at once adds one kLevelPerUse, the same as a single gift.
        held->set_RelationLevel(
            std::min(held->get_RelationMaxLevel() * 100, held->get_RelationLevel() + kLevelPerUse));
        // A partial record for the answer, with the id and the values that moved. The new values
        // are set on both records before syncFavourConditions gets them.
        auto changed = std::make_shared<msg::BelleData>(held->get_Id());
        changed->set_FavorDegree(held->get_FavorDegree());
        changed->set_RelationLevel(held->get_RelationLevel());
        syncFavourConditions(*held, *changed);
        a.set_BelleData(changed);
        a.set_AttrUpdateList(std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"Favour +" + std::to_string(gift)}));
    } else if (kind == kConcubineSummary) {
        // This summary and the next are fixed texts, so gifts and cultivating do not change them.
        a.set_AttrUpdateList(std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"Attack +180", "Heirs' study +5%"}));
    } else if (kind == kChildrenSummary) {
        a.set_AttrUpdateList(std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"Attack +860", "Defence +540", "Troops +120"}));
    } else if (onFamilyEvents(r, *asked, out, reply)) {
        // onFamilyEvents was given both `out` and the reply, so nothing more is sent from here
        // once it has taken the request.
        return true;
    } else {
        out.push_back(WarningRecord(kNotServed));
        reply(out);
        return true;
    }
    // Reached only by the kinds that filled in `a`; refusals have replied and returned before
    // this.
    out.push_back({kFamilyResponse, RecordBytes(a)});
    reply(out);
    return true;
}

}  // namespace qx::devserver
