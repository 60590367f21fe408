/*
 * Keeps the state of each role's generals, bag, skills, fetters and ranks in memory and answers
 * the client's requests about them. OnRequest picks a handler by request type; the handler parses
 * the request, takes lock_, finds the role's Account through accountOf, then either replies with a
 * warning record or changes the account and replies with frames. A request that does not parse
 * gives false, while a refused one is still answered and gives true. The captain's account is
 * loaded from world files; another role's account is built on its first request from LoginRoad and
 * from reset copies of the captain's records. Records are shared by pointer, so a change made
 * through one list shows in the others, and answers mostly carry copies.
 */
#include "testing/devserver/GeneralsWorld.h"

#include <algorithm>
#include <tuple>

#include "protocol/GeneralMasterySkill.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/GeneralSwapInfo.h"
#include "protocol/GenralMedalSkill.h"
#include "protocol/GrowthLineResponse.h"
#include "protocol/NewGeneralRequest.h"
#include "protocol/PlayerGeneralWeaponBagResponse.h"
#include "protocol/PlayerWeaponRequest.h"
#include "protocol/PlayerWeaponResponse.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GeneralAdvanceAllResponse.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralAdvanceRequest.h"
#include "protocol/QX8_GeneralFetterRequest.h"
#include "protocol/QX8_GeneralFetterResponse.h"
#include "protocol/QX8_GeneralGrowthLineRequest.h"
#include "protocol/QX8_GeneralMasteryRequest.h"
#include "protocol/QX8_GeneralMasteryResponse.h"
#include "protocol/QX8_GeneralOfficialAllResponse.h"
#include "protocol/QX8_GeneralOfficialRequest.h"
#include "protocol/QX8_GeneralOfficialResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSkillRequest.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_GeneralSwapRequest.h"
#include "protocol/QX8_GeneralSwapResponse.h"
#include "protocol/QX8_GenralMedalRequest.h"
#include "protocol/QX8_GenralMedalResponse.h"
#include "protocol/QX8_GrowthLineResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerPrestigeRequest.h"
#include "protocol/QX8_PlayerPrestigeResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/WeaponBagResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/WorldIcons.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
// Two kinds of number stand side by side here: kGeneralList and kAttributePush name a reply frame,
// while kStateAttribute goes inside the attribute record that a kAttributePush frame carries.
constexpr int16_t kGeneralList = 305, kAttributePush = 41, kStateAttribute = 33;
// kBagList and kStackCount name frames; the level and exp attributes, like the two on the next
// line, are carried by kAttributePush.
constexpr int16_t kBagList = 307, kStackCount = 310, kLevelAttribute = 23, kExpAttribute = 25;
constexpr int16_t kNeedAttribute = 26, kStarAttribute = 28;
// The state of a star's required piece once it is on the general; a piece of a new star starts at
// 0.
constexpr int8_t kWorn = 2;
// The skill a star step brings: its id is this plus the star reached.
constexpr int32_t kStarSkill = 9200, kStarSkillIcon = 40103;
constexpr const char* kStarSkillName = "Rallying Cry";

// Compares the weapon id inside each body entry's detail record, so an entry without a detail
// never counts as worn. That is why onWeapon sets the detail on each instance it makes. A general
// with no body list wears nothing.
bool Worn(const msg::QX8_GeneralResponse& general, int32_t weaponId) {
    const auto& onBody = general.get_WeaponOnBody();
    if (!onBody) return false;
    return std::any_of(onBody->begin(), onBody->end(), [&](const auto& w) {
        return w && w->get_Detail() && w->get_Detail()->get_WeaponId() == weaponId;
    });
}

// The pieces a star asks for read as worn (state 2) when the general wears them, as the
// server lists them: the star's rows tell worn from wearable by that state alone.
void MarkWorn(msg::QX8_GeneralListResponse& generals) {
    if (!generals.get_GeneralList()) return;
    for (const auto& general : *generals.get_GeneralList()) {
        // A null general gives a null star, so the one test below covers a missing general, a
        // missing star and a star without pieces.
        const auto star = general ? general->get_GeneralStarWeapon() : nullptr;
        if (!star || !star->get_RequiredWeapon()) continue;
        // The state is written into the star's own record, and a piece that is not on the body
        // keeps the state it was loaded with.
        for (const auto& w : *star->get_RequiredWeapon())
            if (w && Worn(*general, w->get_WeaponId())) w->set_State(kWorn);
    }
}
}  // namespace

namespace {
// As the server lists a general: with its skills (the very records a raise changes), so the pages
// that read the general's own skills show them before any skill answer.
void LinkSkills(msg::QX8_GeneralListResponse& generals,
                const msg::QX8_GeneralSkillAllResponse& all) {
    if (!generals.get_GeneralList() || !all.get_ListResponse()) return;
    for (const auto& general : *generals.get_GeneralList()) {
        // A general that already carries a skill list keeps it.
        if (!general || general->get_ListResponse()) continue;
        auto own = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>>();
        // The pointers are pushed, not copies. onSkill changes these same records, so a later
        // general list shows the raised level with no second update.
        for (const auto& skill : *all.get_ListResponse())
            if (skill && skill->get_General_id() == general->get_General_id())
                own->push_back(skill);
        // A general with no skills is left without a list instead of getting an empty one.
        if (!own->empty()) general->set_ListResponse(own);
    }
}

// Key 1 holds attack and key 2 defence. The star pieces and onMedal use key 1 in the same way.
std::shared_ptr<OrderedMap<int8_t, int32_t>> AttackDefence(int32_t attack, int32_t defence) {
    auto m = std::make_shared<OrderedMap<int8_t, int32_t>>();
    (*m)[1] = attack;
    (*m)[2] = defence;
    return m;
}

// A fresh general's first advance: level 0, four war banners for the first step.
std::shared_ptr<msg::QX8_GeneralAdvanceInfoResponse> FirstAdvance(
    const msg::QX8_GeneralResponse& general) {
    // The current values given here and the next values set below form a pair: onAdvance moves the
    // next ones into the current ones and works out new next ones, so both sets must be filled
    // before the first step.
    auto info = std::make_shared<msg::QX8_GeneralAdvanceInfoResponse>(0, 1000, 200, 150);
    info->set_General_id(general.get_General_id());
    info->set_Trait(general.get_Trait());
    info->set_Next_trait(general.get_Trait() + 1);
    info->set_Image_id(general.get_Icon());
    info->set_Name(general.get_Name());
    // The two texts follow the rule of the bonus lambda in onAdvance, 2% for each level: level 0
    // reads +0% and level 1 reads +2%.
    info->set_Special_addStr("Attack +0%");
    info->set_NextSpecial_addStr("Attack +2%");
    // The next values are a tenth above the constructor's: 1000 gives 1100, 200 gives 220 and 150
    // gives 165. The fighting values follow the same rule, 2600 to 2860.
    info->set_Next_addHp(1100);
    info->set_Next_physicsAttack(220);
    info->set_Next_physicsDefense(165);
    // Fighting strength is kept in a plain and a long field, for the current and the next value
    // alike; onAdvance keeps each pair equal too.
    info->set_Fighting(2600);
    info->set_Fighting_long(2600);
    info->set_Next_fighting(2860);
    info->set_Next_fighting_long(2860);
    auto banner = std::make_shared<msg::QX8_ResourceResponse>();
    banner->set_Resource("War Banner");
    // onAdvance looks this id up in the bag and takes Num of it. It leaves the cost list as it is,
    // so each later step asks for four again.
    banner->set_Resource_id(20002);
    banner->set_Icon(20002);
    banner->set_Num(4);
    banner->set_ItemDetail(std::make_shared<msg::QX8_ItemDetailResponse>(
        0, 20002, "War Banner", 2, 1, 20002, 0, 1, "A banner that rallies the troops."));
    info->set_ItemConditionList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(1, banner));
    return info;
}

// A fresh general's first star: the four pieces it asks for, none worn yet.
std::shared_ptr<msg::GeneralStarResponse> FirstStar(const msg::QX8_GeneralResponse& general) {
    auto star = std::make_shared<msg::GeneralStarResponse>(general.get_General_id(), 1, 0, 0, 1);
    // The next map is a tenth above the current one. On a star step onWeapon moves the next map
    // into the current place and derives a new one from it.
    star->set_AttributeMap(AttackDefence(100, 80));
    star->set_NextAttributeMap(AttackDefence(110, 88));
    auto weapons = std::make_shared<std::vector<std::shared_ptr<msg::WeaponDetailResponse>>>();
    // Only the first entry spells out its type; the other braces are built as the type deduced
    // from it. A star step adds 100 to each id, so 501 becomes 601 and then 701, and ids within
    // one set have to differ by less than 100 to stay apart from later sets.
    for (auto [id, name, icon] :
         {std::tuple<int32_t, const char*, int32_t>{501, "Iron Helm", 20001},
          {502, "Iron Mail", 20011},
          {503, "War Banner", 20002},
          {504, "Long Spear", 20012}}) {
        auto w = std::make_shared<msg::WeaponDetailResponse>(id, name, 1, 1, 1, icon, 0, 1,
                                                             "Worn for the second star.", icon);
        // Each piece has a map of its own, so changing one piece's attack leaves the other three
        // alone.
        auto attack = std::make_shared<OrderedMap<int8_t, int32_t>>();
        (*attack)[1] = 10;
        w->set_AttributeMap(attack);
        weapons->push_back(w);
    }
    star->set_RequiredWeapon(weapons);
    return star;
}

// The potential each of the entry's generals is born with (attribute 7).
int32_t PotentialOf(int32_t generalId) {
    return generalId == 1001 ? 14 : generalId == 1002 ? 12 : 13;
}
}  // namespace

// Builds the captain's account. The general list is created first because ReadWorldFile fills the
// object behind the pointer, and the linking comes last because it needs both the generals and the
// skills loaded. The bag comes from LoginRoad, not from a world file.
GeneralsWorld::GeneralsWorld() {
    captain_.generals = std::make_shared<msg::QX8_GeneralListResponse>();
    captain_.bag = LoginRoad::Bag();
    ReadWorldFile("generals.json", *captain_.generals);
    ReadWorldFile("fetters.json", captain_.fetters);
    ReadWorldFile("skills.json", captain_.skills);
    ReadWorldFile("growthlines.json", captain_.growth);
    ReadWorldFile("biographies.json", biographies_);
    // The captain's general 1001 starts at rank 2. onOfficial gives rank 1 only to a general that
    // has no entry, so this seed stays until a raise.
    captain_.officialRanks = {{1001, 2}};
    captain_.godheads = {{1001, {{1, 8801}}}};
    captain_.awakens = {{1001, 3}};
    LinkSkills(*captain_.generals, captain_.skills);
    // This reads the worn pieces and the star pieces of the loaded generals, so it has to follow
    // the read of generals.json.
    MarkWorn(*captain_.generals);
}

// Returns the first general with this id, or null when the list is missing or has no such id. The
// pointer is the account's own record, so what a caller sets on it stays. It takes no lock; the
// handlers call it while holding lock_.
std::shared_ptr<msg::QX8_GeneralResponse> GeneralsWorld::FindGeneral(
    const msg::QX8_GeneralListResponse& list, int32_t generalId) {
    if (!list.get_GeneralList()) return nullptr;
    for (const auto& general : *list.get_GeneralList())
        if (general && general->get_General_id() == generalId) return general;
    return nullptr;
}

// Builds the starting account of a role other than the captain. It reads captain_, so lock_ must
// be held, as it is when a handler comes here through accountOf. Ranks, masteries and medals start
// without entries, and their handlers add one at the first request.
GeneralsWorld::Account GeneralsWorld::newAccount() const {
    Account a;
    a.generals = LoginRoad::Generals();
    a.bag = LoginRoad::Bag();
    std::vector<int32_t> ids;
    // The list is used without a null test, so LoginRoad::Generals() has to come with its general
    // list set.
    for (const auto& general : *a.generals->get_GeneralList()) {
        if (!general) continue;
        ids.push_back(general->get_General_id());
        // The client needs the exp goal of the current level along with the general: at level 1
        // that is LevelNeed(1), which is 100.
        general->set_UpgradeNeedExp(LevelNeed(general->get_Level()));
        general->set_Potential(PotentialOf(general->get_General_id()));
        general->set_General_fighting_capacity_long(2600);
        // Potential is given twice, as a field of the general and as attribute 7 in its attribute
        // list, and both take the value from PotentialOf so that they agree.
        auto potential = std::make_shared<msg::UpdateGeneralAttributeResponse>(
            general->get_General_id(), int16_t{7});
        potential->set_Attribute_value(PotentialOf(general->get_General_id()));
        general->set_AttributeList(
            std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>(
                1, potential));
        // FirstAdvance copies the general's id, trait, icon and name, so these have to be in place
        // before the call.
        general->set_GeneralAdvanceInfoResponse(FirstAdvance(*general));
        general->set_GeneralStarWeapon(FirstStar(*general));
    }
    // Being in the list is enough here; the general's state is not looked at, so one that is not
    // recruited yet still brings its skills and fetters.
    const auto held = [&](int32_t id) { return std::count(ids.begin(), ids.end(), id) > 0; };
    // The generals' own skills, fetters and growth lines, as the game has them before any raise:
    // the skills a general starts with at level 1, the rest still to activate.
    auto skills = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>>();
    if (captain_.skills.get_ListResponse())
        for (const auto& s : *captain_.skills.get_ListResponse()) {
            if (!s || !held(s->get_General_id())) continue;
            // A copy keeps this role's raises out of the captain's record, which goes on changing
            // by itself.
            auto fresh = std::make_shared<msg::QX8_GeneralSkillResponse>(*s);
            fresh->set_Skill_level(fresh->get_IsActivation() ? 1 : 0);
            // Reads the level set one line earlier: an active skill gets 1 and then 2, one still
            // to activate gets 0 and then 1.
            fresh->set_Next_skill_level(fresh->get_Skill_level() + 1);
            skills->push_back(fresh);
        }
    a.skills.set_ListResponse(skills);
    // Linked only now, so the generals point at this account's fresh records, the ones onSkill
    // will raise for this role.
    LinkSkills(*a.generals, a.skills);
    auto fetters = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralFetterResponse>>>();
    if (captain_.fetters.get_ListGeneralFetter())
        for (const auto& f : *captain_.fetters.get_ListGeneralFetter()) {
            const auto& members = f ? f->get_General_list() : nullptr;
            // A fetter is kept only when the account lists every one of its members; one missing
            // general drops it. The null test also covers a null fetter.
            if (!members || !std::all_of(members->begin(), members->end(), held)) continue;
            auto fresh = std::make_shared<msg::QX8_GeneralFetterResponse>(*f);
            // State 0 with level 0 means not active yet; onFetter then brings it to state 1 and
            // level 1 in one request.
            fresh->set_State(0);
            fresh->set_Level(0);
            fetters->push_back(fresh);
        }
    a.fetters.set_ListGeneralFetter(fetters);
    // onGrowth changes no line and copies those it sends, so the captain's lines can be taken
    // without being reset.
    a.growth = captain_.growth;
    return a;
}

// The captain's role has its own member, and any other role gets its account at the first call.
// Since the call may add to accounts_, lock_ must be held both here and for as long as the
// reference is used.
GeneralsWorld::Account& GeneralsWorld::accountOf(const std::string& role) {
    if (role == LoginRoad::kCaptainRole) return captain_;
    auto it = accounts_.find(role);
    if (it == accounts_.end()) it = accounts_.emplace(role, newAccount()).first;
    return it->second;
}

// The exp needed to leave a level. Level 1 needs 100, level 2 needs 150, level 9 needs 500 and
// level 10 needs 600; both formulas give 500 at level 9, so the curve has no jump there. Below
// level 1 it gives 0, which useBooks reads as no step possible.
int64_t GeneralsWorld::LevelNeed(int32_t level) {
    if (level < 1) return 0;
    return level <= 9 ? 50 * (level + 1) : 100 * (level - 4);
}

// The change runs while lock_ is held, so it should work on the bag it is given and not call
// Books, General or OnRequest, which take lock_ themselves.
void GeneralsWorld::WithCaptainBag(const std::function<void(msg::QX8_PlayerBagResponse&)>& change) {
    std::lock_guard g(lock_);
    change(*captain_.bag);
}

int32_t GeneralsWorld::Books(int32_t itemId) { return Books(LoginRoad::kCaptainRole, itemId); }

namespace {
// Adds up all the stacks of the item, since one item may lie in several. A bag without a list
// holds 0.
int32_t Held(const msg::QX8_PlayerBagResponse& bag, int32_t itemId) {
    int32_t n = 0;
    if (bag.get_PlayerBag())
        for (const auto& stack : *bag.get_PlayerBag())
            if (stack && stack->get_ItemId() == itemId) n += stack->get_Nums();
    return n;
}
// Takes `owed` of an item from the bag's stacks in bag order; each stack's new count is pushed.
void Take(msg::QX8_PlayerBagResponse& bag, int32_t itemId, int64_t owed,
          std::vector<std::pair<int16_t, std::string>>& frames) {
    // Take does not report a shortage: with too few items it empties the stacks it finds and drops
    // the rest of the debt. Callers therefore compare with Held first, under the same lock.
    if (!bag.get_PlayerBag()) return;
    for (const auto& stack : *bag.get_PlayerBag()) {
        if (owed == 0) break;
        // Stacks already at 0 are passed over, so no frame is sent for a count that did not
        // change.
        if (!stack || stack->get_ItemId() != itemId || stack->get_Nums() == 0) continue;
        // With 5 owed and stacks of 3 and 4, the first pass takes 3 and leaves 0, the second takes
        // 2 and leaves 2, and two frames go out. The minimum never exceeds the stack's count, so
        // the cast back to 32 bits loses nothing.
        const int32_t take = static_cast<int32_t>(std::min<int64_t>(owed, stack->get_Nums()));
        // An emptied stack stays in the bag with a count of 0, so the other stacks keep their
        // places.
        stack->set_Nums(stack->get_Nums() - take);
        owed -= take;
        msg::QX8_PlayerBagItemUpdateResponse count;
        count.set_Instance_id(stack->get_InstanceID());
        count.set_Index(stack->get_Index());
        count.set_Nums(stack->get_Nums());
        frames.push_back({kStackCount, RecordBytes(count)});
    }
}
}  // namespace

// Returns null when the role has no such general. The pointer outlives the lock, so a caller that
// goes on to change the general takes lock_ again, as Recruited and onBag do.
std::shared_ptr<msg::QX8_GeneralResponse> GeneralsWorld::General(const std::string& role,
                                                                 int32_t generalId) {
    std::lock_guard g(lock_);
    return FindGeneral(*accountOf(role).generals, generalId);
}

int32_t GeneralsWorld::Books(const std::string& role, int32_t itemId) {
    std::lock_guard g(lock_);
    return Held(*accountOf(role).bag, itemId);
}

std::shared_ptr<msg::QX8_GeneralResponse> GeneralsWorld::General(int32_t generalId) {
    return General(LoginRoad::kCaptainRole, generalId);
}

// Marks a general as owned, state 0, without sending a frame. General takes lock_ itself and has
// released it before the guard here is made; the two lines must stay in this order. An unknown id
// changes nothing.
void GeneralsWorld::Recruited(const std::string& role, int32_t generalId) {
    auto general = General(role, generalId);
    std::lock_guard g(lock_);
    if (general) general->set_State(0);
}

// Tries the request types with a handler of their own first, and whatever is left is read as a
// NewGeneralRequest, which lists or recruits. A false result means that the request could not be
// read as what it was taken for.
bool GeneralsWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                              const Reply& reply) {
    if (request.type == kBagRequest) return onBag(role, request, reply);
    // No role is passed on: prestige level and points belong to the world and not to an Account,
    // so all roles share them.
    if (request.type == kPrestigeRequest) return onPrestige(request, reply);
    if (request.type == kSwapRequest) return onSwap(role, request, reply);
    if (request.type == kWeaponRequest) return onWeapon(role, request, reply);
    if (request.type == kFetterRequest) return onFetter(role, request, reply);
    if (request.type == kSkillRequest) return onSkill(role, request, reply);
    if (request.type == kOfficialRequest) return onOfficial(role, request, reply);
    if (request.type == kGrowthRequest) return onGrowth(role, request, reply);
    if (request.type == kMasteryRequest) return onMastery(role, request, reply);
    if (request.type == kMedalRequest) return onMedal(role, request, reply);
    if (request.type == kGodheadRequest) return onGodhead(role, request, reply);
    if (request.type == kHexagramRequest) return onHexagram(role, request, reply);
    if (request.type == kAwakenRequest) return onAwaken(role, request, reply);
    if (request.type == kBiographyRequest)
        return onBiography(role == LoginRoad::kCaptainRole, request, reply);
    if (request.type == kAdvanceRequest) return onAdvance(role, request, reply);
    auto asked = ReadRequest<msg::NewGeneralRequest>(request);
    if (!asked) return false;
    if (asked->get_ReqType() == kList) {
        // The guard covers the serialising as well, so no other request can change the generals
        // while they are written out.
        std::lock_guard g(lock_);
        reply({{kGeneralList, RecordBytes(*accountOf(role).generals)}});
        return true;
    }
    if (asked->get_ReqType() != kRecruit) {
        reply({WarningRecord("That general request is not served here.")});
        return true;
    }
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, asked->get_General_id());
    // Only a general whose state is kSoulComplete can be recruited. Once recruited it has state 0,
    // so the same request sent again is refused and changes nothing.
    if (!general || general->get_State() != kSoulComplete) {
        reply({WarningRecord(kNotRecruitable)});
        return true;
    }
    general->set_State(0);
    // The push carries only the changed attribute, the state with its new value 0, so the general
    // list need not be sent again.
    msg::UpdateGeneralAttributeResponse recruited(general->get_General_id(), kStateAttribute);
    recruited.set_Attribute_value(0);
    reply({{kAttributePush, RecordBytes(recruited)}});
    return true;
}

// Two kinds spend books to level a general; any other kind is answered with the role's bag.
// General and Books take lock_ themselves, which is why the first checks stand before the guard
// and only the level check and the spending come after it.
bool GeneralsWorld::onBag(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_PlayerBagRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    if (kind != kUseBooks && kind != kLevelUpAll) {
        // Each role's bag as the books left it.
        std::lock_guard g(lock_);
        reply({{kBagList, RecordBytes(*accountOf(role).bag)}});
        return true;
    }
    auto general = General(role, asked->get_General_id());
    if (!general || general->get_State() != 0) {
        reply({WarningRecord("That general is not yours to level up.")});
        return true;
    }
    // Only kUseBooks names a count, so only that kind is checked here. A request to level up all
    // with no books gets through and is refused by useBooks when it finds none used.
    if (kind == kUseBooks && (asked->get_Instance_id() != kBook || asked->get_Num() < 1 ||
                              asked->get_Num() > Books(role, kBook))) {
        reply({WarningRecord(kNoBooks)});
        return true;
    }
    std::lock_guard g(lock_);
    if (general->get_Level() >= kCaptainLevel) {
        reply({WarningRecord(kAtLevelCap)});
        return true;
    }
    // INT32_MAX stands for no limit of the player's own; useBooks still stops at the books held
    // and at the level cap, and it counts the books again under this lock.
    useBooks(*general, *accountOf(role).bag, kind == kUseBooks ? asked->get_Num() : INT32_MAX,
             reply);
    return true;
}

// Serves three kinds: the cost and the candidates are only reported, while kSwapDo changes both
// generals. The asking general must be recruited for each of them.
bool GeneralsWorld::onSwap(const std::string& role, const ParsedRequest& request,
                           const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralSwapRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, asked->get_Id());
    if (!general || general->get_State() != 0) {
        reply({WarningRecord(kNotSwappable)});
        return true;
    }
    msg::QX8_GeneralSwapResponse answer(asked->get_ReqType());
    if (asked->get_ReqType() == kSwapCost) {
        // One field manual per swap.
        auto cost = std::make_shared<msg::QX8_ResourceResponse>(1);
        cost->set_Resource_id(kBook);
        cost->set_Icon(kBook);
        cost->set_Num(1);
        answer.set_Resource(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{cost}));
    } else if (asked->get_ReqType() == kSwapCandidates) {
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::GeneralSwapInfo>>>();
        for (const auto& other : *a.generals->get_GeneralList()) {
            // A general is not offered as its own partner.
            if (!other || other->get_General_id() == general->get_General_id()) continue;
            auto info = std::make_shared<msg::GeneralSwapInfo>();
            info->set_GeneralId(other->get_General_id());
            // An empty text marks a candidate that can be swapped now; one that is not recruited
            // is still listed, with the reason.
            info->set_Desc(other->get_State() == 0 ? "" : kNotRecruitedReason);
            list->push_back(info);
        }
        answer.set_GeneralSwapInfoList(list);
    } else if (asked->get_ReqType() == kSwapDo) {
        std::shared_ptr<msg::QX8_GeneralResponse> partner;
        for (const auto& other : *a.generals->get_GeneralList())
            if (other && other->get_General_id() == asked->get_SwapId()) partner = other;
        // Both sides must be recruited. The pointer comparison refuses a swap of a general with
        // itself, as both would then be the same record.
        if (!partner || partner == general || partner->get_State() != 0) {
            reply({WarningRecord(kNotSwappable)});
            return true;
        }
        // The dev world's swap: the two exchange their levels.
        const int16_t level = general->get_Level();
        general->set_Level(partner->get_Level());
        partner->set_Level(level);
        std::vector<std::pair<int16_t, std::string>> out;
        // With levels 10 and 4 the pushes carry 4 and 10: they are read after the exchange and go
        // out ahead of the swap answer, one for each general.
        for (const auto& changed : {general, partner}) {
            msg::UpdateGeneralAttributeResponse push(changed->get_General_id(), kLevelAttribute);
            push.set_Attribute_value(changed->get_Level());
            out.push_back({kAttributePush, RecordBytes(push)});
        }
        answer.set_GeneralResponse(std::make_shared<msg::QX8_GeneralResponse>(*general));
        out.push_back({kSwapAnswer, RecordBytes(answer)});
        reply(out);
        return true;
    } else {
        reply({WarningRecord(kNotSwappable)});
        return true;
    }
    reply({{kSwapAnswer, RecordBytes(answer)}});
    return true;
}

namespace {
// The points to leave a level: level 3 needs 30, level 4 needs 40.
int32_t PrestigeNeed(int32_t level) { return 10 * level; }
}  // namespace

// Writes the prestige table from the shared level and points. It takes no lock, so the caller must
// hold lock_, as onPrestige does.
std::string GeneralsWorld::prestigeAnswer() const {
    msg::QX8_PlayerPrestigeResponse answer;
    answer.set_RespType(0);
    answer.set_CurrentLv(prestigeLevel_);
    auto levels =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int8_t, int32_t>>>>();
    // The table runs one level past the current one, so the client can compare the present values
    // with those of the next step. At level 4 it holds entries 1 to 5, and entry 4 has 180 under
    // key 1.
    for (int32_t level = 1; level <= prestigeLevel_ + 1; ++level) {
        auto entry = std::make_shared<OrderedMap<int8_t, int32_t>>();
        (*entry)[1] = 100 + 20 * level;
        // Key 7 is left out below level 4; from there it grows by 5 a level, 5 at level 4 and 10
        // at level 5.
        if (level >= 4) (*entry)[7] = 5 * (level - 3);
        // The current entry names its level: the prestige tip reads it.
        if (level == prestigeLevel_) (*entry)[50] = level;
        (*entry)[60] = level == prestigeLevel_ ? prestigePoints_ : 0;
        (*entry)[61] = PrestigeNeed(level);
        (*entry)[62] = 10 * level;
        (*levels)[level] = entry;
    }
    answer.set_PlayerPrestigeMap(levels);
    return RecordBytes(answer);
}

// Type 0 raises the prestige and type 1 only asks for the table; both end in the same answer, so a
// raise shows its result at once.
bool GeneralsWorld::onPrestige(const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_PlayerPrestigeRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    if (asked->get_ReqType() == 0) {
        if (prestigePoints_ < PrestigeNeed(prestigeLevel_)) {
            reply({WarningRecord(kNoPrestigePoints)});
            return true;
        }
        // The first step has been paid for by the check above, and IsFull repeats it while the
        // points last. At level 3 with 75 points a full raise pays 30 and 40 and ends at level 5
        // with 5 points; a single raise ends at level 4 with 45.
        do {
            prestigePoints_ -= PrestigeNeed(prestigeLevel_);
            ++prestigeLevel_;
        } while (asked->get_IsFull() && prestigePoints_ >= PrestigeNeed(prestigeLevel_));
    } else if (asked->get_ReqType() != 1) {
        reply({WarningRecord("That prestige request is not served here.")});
        return true;
    }
    reply({{kPrestigeAnswer, prestigeAnswer()}});
    return true;
}

// Works on local copies of level and exp first, then writes the bag, the general and the frames
// together, so a refusal leaves everything as it was. The caller must hold lock_.
void GeneralsWorld::useBooks(msg::QX8_GeneralResponse& general, msg::QX8_PlayerBagResponse& bag,
                             int32_t books, const Reply& reply) {
    int32_t level = general.get_Level();
    int64_t exp = general.get_Exp();
    const int32_t held = Held(bag, kBook);
    int32_t used = 0;
    // The cap is tested before each book, so no book is spent on a general that has already
    // reached it, however many were asked for.
    while (used < books && used < held && level < kCaptainLevel) {
        ++used;
        exp += kBookExp;
        // One book may carry a general over several levels. With 260 exp at level 1 it pays 100,
        // then 150, and ends at level 3 with 10 left. The test for a need above 0 stops a level
        // below 1, whose need is 0, from rising for nothing.
        while (level < kCaptainLevel && LevelNeed(level) > 0 && exp >= LevelNeed(level)) {
            exp -= LevelNeed(level);
            ++level;
        }
    }
    if (used == 0) {
        reply({WarningRecord(kNoBooks)});
        return;
    }
    // Frames go out in a fixed order: the new stack counts, then level and exp need when the level
    // changed, and the exp last.
    std::vector<std::pair<int16_t, std::string>> out;
    Take(bag, kBook, used, out);
    if (level != general.get_Level()) {
        general.set_Level(static_cast<int16_t>(level));
        msg::UpdateGeneralAttributeResponse raised(general.get_General_id(), kLevelAttribute);
        raised.set_Attribute_value(level);
        out.push_back({kAttributePush, RecordBytes(raised)});
        // The need belongs to the level, so it changes along with it and is pushed right after it;
        // otherwise the client would measure the new exp against the old goal.
        general.set_UpgradeNeedExp(LevelNeed(level));
        msg::UpdateGeneralAttributeResponse need(general.get_General_id(), kNeedAttribute);
        need.set_Attribute_value_long(LevelNeed(level));
        out.push_back({kAttributePush, RecordBytes(need)});
    }
    general.set_Exp(exp);
    // Exp is pushed even when no level was gained, since each book used changes it. It goes in the
    // long value because exp is counted in 64 bits.
    msg::UpdateGeneralAttributeResponse gained(general.get_General_id(), kExpAttribute);
    gained.set_Attribute_value_long(exp);
    out.push_back({kAttributePush, RecordBytes(gained)});
    reply(out);
}

// Puts star pieces on a general, one or all at once, and raises the star when the whole set is
// worn. The pieces that can be worn come from the general's current star, not from the bag.
bool GeneralsWorld::onWeapon(const std::string& role, const ParsedRequest& request,
                             const Reply& reply) {
    auto asked = ReadRequest<msg::PlayerWeaponRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, asked->get_General_id());
    const auto star = general ? general->get_GeneralStarWeapon() : nullptr;
    const auto required = star ? star->get_RequiredWeapon() : nullptr;
    // The lookups above pass null along, so this test refuses a missing general, one not
    // recruited, one without a star and a star that asks for nothing.
    if (!general || general->get_State() != 0 || !required || required->empty()) {
        reply({WarningRecord(kNotWearable)});
        return true;
    }
    const int32_t id = general->get_General_id();
    // A slot can be worn when the general's level reaches the weapon's (materials are free here).
    auto wearable = [&](const msg::WeaponDetailResponse& w) {
        return !Worn(*general, w.get_WeaponId()) && general->get_Level() >= w.get_RequiredLevel();
    };
    // Marks the star's piece as worn and puts a new instance on the body that points at that same
    // record, so Worn finds it by its id from then on. Instance numbers come from one counter for
    // the whole world, so two roles do not get the same one.
    auto wear = [&](const std::shared_ptr<msg::WeaponDetailResponse>& w) {
        w->set_State(kWorn);
        auto instance = std::make_shared<msg::WeaponBagResponse>(
            nextWeaponInstance_++, 1, w->get_WeaponId(), id, int16_t{0}, int8_t{0});
        instance->set_Detail(w);
        // The body list may be missing until the first piece is put on.
        if (!general->get_WeaponOnBody())
            general->set_WeaponOnBody(
                std::make_shared<std::vector<std::shared_ptr<msg::WeaponBagResponse>>>());
        general->get_WeaponOnBody()->push_back(instance);
        return instance;
    };
    msg::PlayerWeaponResponse answer;
    answer.set_RespType(asked->get_ReqType());
    switch (asked->get_ReqType()) {
        case kWearOne: {
            std::shared_ptr<msg::WeaponDetailResponse> weapon;
            for (const auto& w : *required)
                if (w && w->get_WeaponId() == asked->get_Weapon_id() && wearable(*w)) weapon = w;
            if (!weapon) {
                reply({WarningRecord(kNotWearable)});
                return true;
            }
            answer.set_Weapon(wear(weapon));
            break;
        }
        case kWearAll: {
            auto worn = std::make_shared<std::vector<std::shared_ptr<msg::WeaponBagResponse>>>();
            // Each piece goes on the body before the next is tested, so a piece listed twice is
            // worn only once. Pieces that are already worn or need a higher level are passed over.
            for (const auto& w : *required)
                if (w && wearable(*w)) worn->push_back(wear(w));
            if (worn->empty()) {
                reply({WarningRecord(kNotWearable)});
                return true;
            }
            msg::PlayerGeneralWeaponBagResponse bag(worn);
            bag.set_General_id(id);
            answer.set_GeneralWeapon(std::make_shared<msg::PlayerGeneralWeaponBagResponse>(bag));
            // Each piece follows as a worn weapon of its own, as wearing one answers, so the
            // rows on screen mark every piece just worn.
            std::vector<std::pair<int16_t, std::string>> frames{
                {kWeaponAnswer, RecordBytes(answer)}};
            for (const auto& piece : *worn) {
                msg::PlayerWeaponResponse one;
                one.set_RespType(kWearOne);
                one.set_Weapon(piece);
                frames.push_back({kWeaponAnswer, RecordBytes(one)});
            }
            // Sent here because this case has several frames; the shared reply at the end sends
            // only one.
            reply(frames);
            return true;
        }
        // Nothing changes unless the full set is worn; then the star rises by one and a new star
        // record with a new set of pieces replaces the old one.
        case kStarUp: {
            for (const auto& w : *required)
                if (w && !Worn(*general, w->get_WeaponId())) {
                    reply({WarningRecord(kNotAllWorn)});
                    return true;
                }
            // The next star asks for the same pieces a grade up, none worn yet.
            const int32_t level = general->get_Star_lvl() + 1;
            general->set_Star_lvl(level);
            // Starting from a copy carries over the fields not set below and leaves the old record
            // whole, as its pieces and next attributes are still read.
            auto next = std::make_shared<msg::GeneralStarResponse>(*star);
            next->set_StarLvl(level);
            auto weapons =
                std::make_shared<std::vector<std::shared_ptr<msg::WeaponDetailResponse>>>();
            for (const auto& w : *required) {
                auto grade = std::make_shared<msg::WeaponDetailResponse>(*w);
                // A new id makes the piece a different weapon to Worn, so the old 501 does not
                // count for the new 601.
                grade->set_WeaponId(w->get_WeaponId() + 100);
                grade->set_StarLvl(level);
                grade->set_State(0);
                weapons->push_back(grade);
            }
            next->set_RequiredWeapon(weapons);
            // Each star step teaches the general a skill, shown on the result screen.
            next->set_Skill_id(kStarSkill + level);
            next->set_Skill_name(kStarSkillName);
            next->set_Skill_icon(kStarSkillIcon);
            // What was announced as next becomes current, and the new next is a tenth more in
            // whole numbers: 110 gives 121, while 88 gives 96 because 88 / 10 is cut to 8.
            if (auto before = star->get_NextAttributeMap()) {
                next->set_AttributeMap(before);
                auto after = std::make_shared<OrderedMap<int8_t, int32_t>>();
                for (const auto& [attribute, value] : *before)
                    (*after)[attribute] = value + value / 10;
                next->set_NextAttributeMap(after);
            }
            general->set_GeneralStarWeapon(next);
            // The worn set is used up by the star. The list is emptied and kept, so the next wear
            // can push into it.
            general->get_WeaponOnBody()->clear();
            answer.set_GeneralStarWeapon(next);
            msg::UpdateGeneralAttributeResponse raised(id, kStarAttribute);
            raised.set_Attribute_value(level);
            reply({{kAttributePush, RecordBytes(raised)}, {kWeaponAnswer, RecordBytes(answer)}});
            return true;
        }
        default:
            reply({WarningRecord(kNotWearable)});
            return true;
    }
    reply({{kWeaponAnswer, RecordBytes(answer)}});
    return true;
}

// Lists the fetters a general belongs to, or activates or raises one of them. A fetter is one
// record for all its members, so a raise asked through one general counts for the others too.
bool GeneralsWorld::onFetter(const std::string& role, const ParsedRequest& request,
                             const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralFetterRequest>(request);
    if (!asked) return false;
    const int32_t id = asked->get_General_id();
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, id);
    auto member = [](const msg::QX8_GeneralFetterResponse& f, int32_t generalId) {
        const auto& ids = f.get_General_list();
        return ids && std::find(ids->begin(), ids->end(), generalId) != ids->end();
    };
    msg::QX8_GeneralFetterAllResponse answer(asked->get_ReqType());
    answer.set_General_id(id);
    if (asked->get_ReqType() == kFetterList) {
        // Another role, or a general the captain lacks, has none.
        auto list =
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralFetterResponse>>>();
        if (general && a.fetters.get_ListGeneralFetter())
            for (const auto& f : *a.fetters.get_ListGeneralFetter())
                if (f && member(*f, id))
                    list->push_back(std::make_shared<msg::QX8_GeneralFetterResponse>(*f));
        answer.set_ListGeneralFetter(list);
        reply({{kFetterAnswer, RecordBytes(answer)}});
        return true;
    }
    // Stays null for another request kind, an unknown fetter or a fetter that this general is not
    // part of, and the refusal below then covers them all.
    std::shared_ptr<msg::QX8_GeneralFetterResponse> fetter;
    if (general && asked->get_ReqType() == kFetterAct && a.fetters.get_ListGeneralFetter())
        for (const auto& f : *a.fetters.get_ListGeneralFetter())
            if (f && f->get_Fetter_id() == asked->get_Fetter_id() && member(*f, id)) fetter = f;
    // Looks up a member and reads one value from it with the getter passed in. A general that the
    // account does not list gives -1, which fails both tests below: it is neither 0 nor above a
    // fetter level.
    auto state = [&](int32_t memberId, auto get) -> int32_t {
        for (const auto& m : *a.generals->get_GeneralList())
            if (m && m->get_General_id() == memberId) return get(*m);
        return -1;
    };
    bool allowed = false;
    if (fetter && fetter->get_General_list()) {
        const auto& ids = *fetter->get_General_list();
        if (fetter->get_State() == 0) {
            // Activation needs every member recruited, which is state 0.
            allowed = std::all_of(ids.begin(), ids.end(), [&](int32_t m) {
                return state(m, [](const msg::QX8_GeneralResponse& r) { return r.get_State(); }) ==
                       0;
            });
        } else {
            const int32_t level = fetter->get_Level();
            // Each upgrade needs all the members' stars above the present fetter level: a fetter
            // at level 2 rises only if every member has star 3 or more. One member that lags
            // behind holds the whole fetter back.
            allowed =
                level < kFetterMaxLevel && std::all_of(ids.begin(), ids.end(), [&](int32_t m) {
                    return state(m, [](const msg::QX8_GeneralResponse& r) {
                               return static_cast<int32_t>(r.get_Star_lvl());
                           }) > level;
                });
        }
    }
    if (!allowed) {
        reply({WarningRecord(kFetterRefused)});
        return true;
    }
    // Activating starts at level 1; each upgrade adds one.
    if (fetter->get_State() == 0) fetter->set_State(1);
    // The level starts at 0, so activation brings it to 1 by the same line that later adds one per
    // upgrade.
    fetter->set_Level(fetter->get_Level() + 1);
    answer.set_GeneralFetter(std::make_shared<msg::QX8_GeneralFetterResponse>(*fetter));
    reply({{kFetterAnswer, RecordBytes(answer)}});
    return true;
}

// Lists a general's skills, raises all of them by one level, or raises or activates a single one.
// The stored records are changed in place, which also updates the lists linked by LinkSkills, and
// the answers carry copies.
bool GeneralsWorld::onSkill(const std::string& role, const ParsedRequest& request,
                            const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralSkillRequest>(request);
    if (!asked) return false;
    const int32_t id = asked->get_General_id();
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, id);
    using SkillList = std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>;
    msg::QX8_GeneralSkillAllResponse answer(asked->get_ReqType());
    if (asked->get_ReqType() == kSkillList) {
        // Another role, or a general the captain lacks, has none.
        auto list = std::make_shared<SkillList>();
        if (general && a.skills.get_ListResponse())
            for (const auto& s : *a.skills.get_ListResponse())
                if (s && s->get_General_id() == id)
                    list->push_back(std::make_shared<msg::QX8_GeneralSkillResponse>(*s));
        answer.set_ListResponse(list);
        reply({{kSkillAnswer, RecordBytes(answer)}});
        return true;
    }
    if (asked->get_ReqType() == kSkillRaiseAll) {
        if (!general || general->get_State() != 0 || !a.skills.get_ListResponse()) {
            reply({WarningRecord(kSkillRefused)});
            return true;
        }
        std::vector<std::pair<int16_t, std::string>> frames;
        auto list = std::make_shared<SkillList>();
        bool raised = false;
        for (const auto& s : *a.skills.get_ListResponse()) {
            if (!s || s->get_General_id() != id) continue;
            // Only field manuals are charged; another resource in the skill's price list adds
            // nothing to the cost.
            int32_t cost = 0;
            if (s->get_UpgradeResource())
                for (const auto& r : *s->get_UpgradeResource())
                    if (r && r->get_Resource_id() == kBook) cost += r->get_Num();
            // The bag is counted again for each skill, because the ones before it may have used
            // books. A skill that costs too much is passed over, and a cheaper one later in the
            // list can still rise. No skill goes above the general's level.
            if (s->get_IsActivation() && s->get_Skill_level() < general->get_Level() &&
                Held(*a.bag, kBook) >= cost) {
                Take(*a.bag, kBook, cost, frames);
                s->set_Skill_level(s->get_Skill_level() + 1);
                s->set_Next_skill_level(s->get_Skill_level() + 1);
                raised = true;
            }
            // Skills that did not rise are listed too, so the answer shows the whole set as it now
            // stands.
            list->push_back(std::make_shared<msg::QX8_GeneralSkillResponse>(*s));
        }
        // Take runs only together with a raise, so a refusal here has no spent books to undo.
        if (!raised) {
            reply({WarningRecord(kSkillRefused)});
            return true;
        }
        answer.set_ListResponse(list);
        frames.push_back({kSkillAnswer, RecordBytes(answer)});
        reply(frames);
        return true;
    }
    std::shared_ptr<msg::QX8_GeneralSkillResponse> skill;
    if (general && general->get_State() == 0 && asked->get_ReqType() == kSkillRaise &&
        a.skills.get_ListResponse())
        for (const auto& s : *a.skills.get_ListResponse())
            if (s && s->get_General_id() == id && s->get_Skill_id() == asked->get_Skill_id())
                skill = s;
    // Levels and cost are widened to 64 bits, so a huge number from the request cannot overflow
    // the sum or the product and slip past the checks.
    const int64_t levels = asked->get_Levels();
    const int64_t target = skill ? skill->get_Skill_level() + levels : 0;
    int32_t cost = 0;
    // Only an active skill is charged; for one still to activate the cost stays 0, so activation
    // takes no books.
    if (skill && skill->get_IsActivation() && skill->get_UpgradeResource())
        for (const auto& r : *skill->get_UpgradeResource())
            if (r && r->get_Resource_id() == kBook) cost += r->get_Num();
    // A skill may not pass the general's level: at general level 10 a skill at level 7 can take 3
    // levels but not 4. Activation is one step of exactly 1 and needs the skill's required level.
    // A skill is found only for an existing general, so general can be read here.
    const bool allowed = skill && levels >= 1 && target <= general->get_Level() &&
                         (skill->get_IsActivation() ||
                          (levels == 1 && general->get_Level() >= skill->get_RequiredLevel()));
    int32_t held = 0;
    if (a.bag->get_PlayerBag())
        for (const auto& stack : *a.bag->get_PlayerBag())
            if (stack && stack->get_ItemId() == kBook) held += stack->get_Nums();
    if (!allowed || static_cast<int64_t>(cost) * levels > held) {
        reply({WarningRecord(kSkillRefused)});
        return true;
    }
    std::vector<std::pair<int16_t, std::string>> frames;
    // Three levels at 2 books each take 6 books. When the skill is being activated the debt is 0
    // and Take stops at once, so no frame is added.
    Take(*a.bag, kBook, static_cast<int64_t>(cost) * levels, frames);
    if (!skill->get_IsActivation()) {
        skill->set_IsActivation(true);
        skill->set_Skill_level(1);
    } else {
        skill->set_Skill_level(static_cast<int32_t>(target));
    }
    skill->set_Next_skill_level(skill->get_Skill_level() + 1);
    answer.set_GeneralSkill(std::make_shared<msg::QX8_GeneralSkillResponse>(*skill));
    frames.push_back({kSkillAnswer, RecordBytes(answer)});
    reply(frames);
    return true;
}

namespace {
// Indexed by rank minus one, so there must be a name for every rank up to kOfficialRanks.
const char* const kRankNames[] = {"Sergeant", "Lieutenant", "Captain", "Major", "Marshal"};
constexpr int8_t kRankAttribute = 9;  // attack
}  // namespace

// Shows or raises a general's official rank. Showing sends the whole ladder of ranks, while
// raising sends only the rank just reached.
bool GeneralsWorld::onOfficial(const std::string& role, const ParsedRequest& request,
                               const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralOfficialRequest>(request);
    if (!asked) return false;
    const int32_t id = asked->get_General_id();
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, id);
    const int8_t type = asked->get_ReqType();
    if (!general || general->get_State() != 0 || (type != kOfficialInfo && type != kOfficialUp)) {
        reply({WarningRecord(kOfficialRefused)});
        return true;
    }
    // Ranks start at 1 for a general without an entry. This is a reference into the account's map,
    // so the increment below is stored at once.
    int32_t& rank = a.officialRanks.try_emplace(id, 1).first->second;
    if (type == kOfficialUp) {
        if (rank >= kOfficialRanks) {
            reply({WarningRecord(kOfficialRefused)});
            return true;
        }
        ++rank;
    }
    // Rank n adds 20 x n attack; the step to n + 1 costs 100 x n gold; the last grants a skill.
    auto record = [&](int32_t level) {
        auto r = std::make_shared<msg::QX8_GeneralOfficialResponse>();
        r->set_General_id(id);
        r->set_Official_level(level);
        r->set_Name(kRankNames[level - 1]);
        r->set_Image(61100 + level);  // the rank's insignia
        auto attrs = std::make_shared<OrderedMap<int8_t, int32_t>>();
        attrs->insert({kRankAttribute, 20 * level});
        r->set_AttributeMap(attrs);
        r->set_State(static_cast<int8_t>(level <= rank ? 1 : 0));
        // A rank below the top shows the price of the step after it; the top rank has no such step
        // and shows its skill instead.
        if (level < kOfficialRanks) {
            auto gold = std::make_shared<msg::QX8_ResourceResponse>();
            gold->set_Type(1);
            gold->set_Num(100 * level);
            gold->set_Resource("Gold");
            gold->set_Icon(kMoneyIcon);
            r->set_ListResponse(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                    std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{gold}));
        } else {
            auto skill = std::make_shared<msg::QX8_GeneralSkillResponse>();
            skill->set_Skill_id(9001);
            skill->set_General_id(id);
            skill->set_Skill_name("Commanding Voice");
            skill->set_Skill_icon(40102);
            skill->set_Desc("Every troop of the general fights a little harder.");
            r->set_Skill(skill);
        }
        return r;
    };
    msg::QX8_GeneralOfficialAllResponse answer;
    answer.set_Type(type);
    auto totals = std::make_shared<OrderedMap<int8_t, int32_t>>();
    int32_t attack = 0;
    // The bonuses of all ranks reached add up: rank 3 gives 20 + 40 + 60 = 120 attack.
    for (int32_t level = 1; level <= rank; ++level) attack += 20 * level;
    totals->insert({kRankAttribute, attack});
    answer.set_Total_property(totals);
    answer.set_Total_desc(std::string("Rank ") + kRankNames[rank - 1]);
    answer.set_Total_add_tupo(rank);
    auto texts = std::make_shared<std::vector<std::string>>();
    if (type == kOfficialInfo) {
        texts->push_back("rank_header#" + std::to_string(rank - 1));
        auto ladder =
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralOfficialResponse>>>();
        for (int32_t level = 1; level <= kOfficialRanks; ++level) ladder->push_back(record(level));
        answer.set_GeneralOfficialList(ladder);
    } else {
        answer.set_GeneralOfficial(record(rank));
    }
    // The field after the first # is 1 once the rank is high enough, here from rank 3 on; the
    // entry below waits for the top rank. The texts themselves must not contain a #, as it parts
    // the fields.
    texts->push_back(std::string("40101#") + (rank >= 3 ? "1" : "0") +
                     "#Steady Ranks#Troops hold their line.");
    texts->push_back(std::string("40102#") + (rank >= kOfficialRanks ? "1" : "0") +
                     "#Commanding Voice#Every troop fights a little harder.");
    answer.set_StrList(texts);
    reply({{kOfficialAnswer, RecordBytes(answer)}});
    return true;
}

// Only the list can be asked for, and only for a recruited general. A general without growth lines
// gets an empty list, not a warning.
bool GeneralsWorld::onGrowth(const std::string& role, const ParsedRequest& request,
                             const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralGrowthLineRequest>(request);
    if (!asked) return false;
    const int32_t id = asked->get_General_id();
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, id);
    if (!general || general->get_State() != 0 || asked->get_ReqType() != kGrowthList) {
        reply({WarningRecord(kGrowthRefused)});
        return true;
    }
    msg::QX8_GrowthLineResponse answer(kGrowthList);
    answer.set_General_id(id);
    auto lines = std::make_shared<std::vector<std::shared_ptr<msg::GrowthLineResponse>>>();
    if (a.growth.get_GrowthLineList())
        for (const auto& line : *a.growth.get_GrowthLineList())
            if (line && line->get_General_id() == id)
                lines->push_back(std::make_shared<msg::GrowthLineResponse>(*line));
    answer.set_GrowthLineList(lines);
    reply({{kGrowthAnswer, RecordBytes(answer)}});
    return true;
}

bool GeneralsWorld::onMastery(const std::string& role, const ParsedRequest& request,
                              const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralMasteryRequest>(request);
    if (!asked) return false;
    const int32_t id = asked->get_General_id();
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, id);
    const int8_t type = asked->get_ReqType();
    static const char* const kNames[] = {"Steady Hand", "Keen Eye", "Iron Nerve"};
    constexpr int32_t kSkills = 3;
    // The number of skills opened so far, which is also the index of the next one to open. The
    // entry is made before the checks because they read it.
    int32_t& unlocked = a.masteries.try_emplace(id, 0).first->second;
    if (!general || general->get_State() != 0 || (type != kMasteryInfo && type != kMasteryUp) ||
        (type == kMasteryUp && unlocked >= kSkills)) {
        reply({WarningRecord(kMasteryRefused)});
        return true;
    }
    if (type == kMasteryUp) ++unlocked;
    // Builds skill i, counted from 0. An empty unlock condition marks it as open: with 1 unlocked,
    // skill 0 is open and skills 1 and 2 show the condition.
    auto skill = [&](int32_t i) {
        auto s = std::make_shared<msg::GeneralMasterySkill>(42001 + i);
        s->set_Skill_name(kNames[i]);
        s->set_Skill_icon(40111 + i);
        s->set_Desc("A mastery of the soldiers' craft.");
        s->set_UnlockCondition(i < unlocked ? "" : "Raise the mastery to unlock");
        return s;
    };
    msg::QX8_GeneralMasteryResponse answer;
    answer.set_ReqType(type);
    auto skills = std::make_shared<std::vector<std::shared_ptr<msg::GeneralMasterySkill>>>();
    // Asking shows all three skills; a raise shows only the one it has just opened. The count is
    // at least 1 after a raise, so the index cannot fall below 0.
    if (type == kMasteryInfo)
        for (int32_t i = 0; i < kSkills; ++i) skills->push_back(skill(i));
    else
        skills->push_back(skill(unlocked - 1));
    answer.set_GeneralMasterySkills(skills);
    answer.set_Attributes(std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"Attack +" + std::to_string(10 * unlocked)}));
    auto cost = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    // The price of the next skill: 100 silver with none open, 200 with one and 300 with two. With
    // all three open the list stays empty.
    if (unlocked < kSkills) {
        cost->push_back(Silver(100 * (unlocked + 1)));
    }
    answer.set_UpResource(cost);
    answer.set_Describe("Mastery opens its skills one by one.");
    reply({{kMasteryAnswer, RecordBytes(answer)}});
    return true;
}

bool GeneralsWorld::onMedal(const std::string& role, const ParsedRequest& request,
                            const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GenralMedalRequest>(request);
    if (!asked) return false;
    const int32_t id = asked->get_General_id();
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, id);
    const int8_t type = asked->get_ReqType();
    // A medal starts at -1, which means locked, so the first raise only brings it to level 0.
    int32_t& level = a.medals.try_emplace(id, -1).first->second;
    if (!general || general->get_State() != 0 || (type != kMedalInfo && type != kMedalUp) ||
        (type == kMedalUp && level >= kMedalTop)) {
        reply({WarningRecord(kMedalRefused)});
        return true;
    }
    if (type == kMedalUp) ++level;
    // A locked medal is displayed like level 0, because the attack and cost formulas below expect
    // no negative level.
    const int32_t shown = std::max(level, 0);
    // Held at the top level, so a finished medal shows the same level as its next one.
    const int32_t next = std::min(shown + 1, kMedalTop);
    msg::QX8_GenralMedalResponse answer(type);
    answer.set_MedalLevel(level);
    // A locked medal's next step is level 1: 0 would mark the shown level 0 as the top.
    answer.set_NextMedalLevel(level < 0 ? 1 : next);
    auto attack = [](int32_t l) {
        auto m = std::make_shared<OrderedMap<int8_t, int32_t>>();
        (*m)[1] = 20 * l;
        return m;
    };
    answer.set_AttributeMap(attack(shown));
    // The first raise of a locked medal leads to level 0, which gives no attack, so the next value
    // is 0 here. A medal at level 0 shows 20 next.
    answer.set_NextAttributeMap(attack(level < 0 ? 0 : next));
    auto cost = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    // The cost follows the shown level: 200 silver both while locked and at level 0, and 400 at
    // level 1. At the top the list is empty.
    if (level < kMedalTop) {
        cost->push_back(Silver(200 * (shown + 1)));
    }
    answer.set_ConsumeList(cost);
    auto skills = std::make_shared<std::vector<std::shared_ptr<msg::GenralMedalSkill>>>();
    for (auto [name, required, image] :
         {std::tuple<const char*, int32_t, int32_t>{"Valour", 1, 40121}, {"Renown", 3, 40122}}) {
        auto s = std::make_shared<msg::GenralMedalSkill>();
        s->set_Name(name);
        s->set_Image(image);
        s->set_RequiredLevel(required);
        // A locked medal counts as -1 and so grants neither skill; the first opens at level 1 and
        // the second at level 3.
        s->set_State(level >= required ? 1 : 0);
        s->set_Desc("Granted by the general's medal.");
        skills->push_back(s);
    }
    answer.set_GenralMedalSkillList(skills);
    reply({{kMedalAnswer, RecordBytes(answer)}});
    return true;
}

// Raises a general's advance level by one against the items in its cost list. The general's own
// advance record is changed, so the general list shows the step afterwards.
bool GeneralsWorld::onAdvance(const std::string& role, const ParsedRequest& request,
                              const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralAdvanceRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    Account& a = accountOf(role);
    auto general = FindGeneral(*a.generals, asked->get_General_id());
    // A missing general also ends up as null here, so the test below needs to look at info only
    // and can then read the general's state.
    auto info = general ? general->get_GeneralAdvanceInfoResponse() : nullptr;
    if (!info || general->get_State() != 0 || asked->get_ReqType() != kAdvanceUp ||
        info->get_Advance_level() >= kAdvanceTop) {
        reply({WarningRecord(kAdvanceRefused)});
        return true;
    }
    const auto& costs = info->get_ItemConditionList();
    // All the costs are checked in a pass of their own before anything is taken, so one missing
    // item leaves the whole bag untouched.
    if (costs)
        for (const auto& cost : *costs)
            if (cost && Held(*a.bag, cost->get_Resource_id()) < cost->get_Num()) {
                reply({WarningRecord(kAdvanceShort)});
                return true;
            }
    // The costs leave the stacks in bag order, each stack's new count pushed.
    std::vector<std::pair<int16_t, std::string>> frames;
    if (costs)
        for (const auto& cost : *costs)
            if (cost) Take(*a.bag, cost->get_Resource_id(), cost->get_Num(), frames);
    // One level and one star up; the next values are a tenth above the new ones.
    const int32_t level = info->get_Advance_level() + 1;
    const bool top = level >= kAdvanceTop;
    const auto bonus = [](int32_t l) { return "Attack +" + std::to_string(2 * l) + "%"; };
    info->set_Advance_level(level);
    info->set_Trait(info->get_Trait() + 1);
    // Reads the trait just raised: 3 becomes 4 and the next is 5. At the top there is no further
    // step, and 0 is sent.
    info->set_Next_trait(top ? 0 : info->get_Trait() + 1);
    info->set_Special_addStr(bonus(level));
    // The level is capped, so at the top the next text equals the current one.
    info->set_NextSpecial_addStr(bonus(std::min(level + 1, kAdvanceTop)));
    // The next values must move into the current ones before new next values are worked out from
    // them. Fighting goes from 2600 with 2860 next to 2860 with 3146 next.
    info->set_PhysicsAttack(info->get_Next_physicsAttack());
    info->set_PhysicsDefense(info->get_Next_physicsDefense());
    info->set_AddHp(info->get_Next_addHp());
    info->set_Fighting_long(info->get_Next_fighting_long());
    info->set_Next_physicsAttack(info->get_PhysicsAttack() * 1.1);
    info->set_Next_physicsDefense(info->get_PhysicsDefense() * 1.1);
    info->set_Next_addHp(info->get_AddHp() * 1.1);
    info->set_Next_fighting_long(info->get_Fighting_long() * 11 / 10);
    // The plain fields are copied from the long ones, so they have to come after both long values
    // are set.
    info->set_Fighting(static_cast<int32_t>(info->get_Fighting_long()));
    info->set_Next_fighting(static_cast<int32_t>(info->get_Next_fighting_long()));
    msg::QX8_GeneralAdvanceAllResponse answer(kAdvanceUp);
    answer.set_GeneralAdvance(std::make_shared<msg::QX8_GeneralAdvanceInfoResponse>(*info));
    frames.push_back({kAdvanceAnswer, RecordBytes(answer)});
    reply(frames);
    return true;
}

}  // namespace qx::devserver
