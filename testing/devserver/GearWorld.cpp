/*
 * Answers a development server's requests about equipment, gems, techniques, banners, mounts,
 * badges, ranks, the dragon soul and formations from state held in memory. OnRequest takes the
 * lock, reads the request according to its type, finds the role's state through Of and passes both
 * to one handler, whose records go to the reply callback. Seed data is read once in the
 * constructor and deep-copied for a role on its first request, while the banner table stays
 * shared. A refused request yields a single warning record and, apart from first-use seeding,
 * leaves the role as it was. Handlers that move money push the new balance after their answer, all
 * from the one purse in Role, which ChargeMoney also draws on.
 */
#include "testing/devserver/GearWorld.h"

#include <algorithm>
#include <iterator>

#include "protocol/Artifice.h"
#include "protocol/ArtificeChild.h"
#include "protocol/ArtificePart.h"
#include "protocol/AttributesAll.h"
#include "protocol/Formation.h"
#include "protocol/QX8_ArtificeRequest.h"
#include "protocol/QX8_ArtificeResponse.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_BannerAllResponse.h"
#include "protocol/QX8_BannerLevelResponse.h"
#include "protocol/QX8_BannerRequest.h"
#include "protocol/QX8_BannerResponse.h"
#include "protocol/QX8_FormationAllResponse.h"
#include "protocol/QX8_FormationRequset.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_LoongSoulRequest.h"
#include "protocol/QX8_LoongSoulResponse.h"
#include "protocol/QX8_LoongSoulTraitResponse.h"
#include "protocol/QX8_MountsAllResponse.h"
#include "protocol/QX8_MountsRequest.h"
#include "protocol/QX8_MountsResponse.h"
#include "protocol/QX8_MountsSkinResponse.h"
#include "protocol/QX8_NobilityAllResponse.h"
#include "protocol/QX8_NobilityBadgeResponse.h"
#include "protocol/QX8_NobilityRequest.h"
#include "protocol/QX8_NobilityResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiAllResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiIntensifyResponse.h"
#include "protocol/QX8_WuQiRefineResponse.h"
#include "protocol/QX8_WuQiRequest.h"
#include "protocol/RenownInfo.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/WorldIcons.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
// Request kinds of the equipment message. The answer usually repeats the kind as its RespType,
// with two exceptions: kCombineAll is answered as kCombine, and kCombine also labels the bag
// merges sent after gem and technique changes.
constexpr int8_t kSlots = 0, kPutOn = 1, kTakeOff = 2, kAttributes = 6, kBag = 7;
constexpr int8_t kResonance = 13, kStrengthen = 5, kRefine = 8, kCombine = 4, kCombineAll = 11;
constexpr int8_t kInlay = 9, kUpgradeGem = 12, kDecompose = 3;
// The detail type that marks a gem. The same bag also holds wearable pieces (type 0) and technique
// materials (type 3), so lookups by instance id test the type as well.
constexpr int8_t kGem = 2;
// Message type of the attribute list push, which carries the new money balance.
constexpr int16_t kAttributeList = 38;
// A bag stack's new count (0 removes it).
constexpr int16_t kBagStackCount = 310;
// Money is resource kind 1.
constexpr int8_t kMoneyResource = 1;
// Attribute ids, used as the keys of every AttributeMap built here.
constexpr int8_t kAttack = 1, kDefence = 2, kTroops = 3;
constexpr const char* kNoPiece = "That piece is not in your bag.";
constexpr const char* kNoSlot = "That piece has no slot.";
constexpr const char* kNothingWorn = "Nothing is worn there.";

using Entry = std::shared_ptr<msg::QX8_WuQiBagResponse>;

// Wraps one bag entry as an equipment response. The entry is turned into bytes here, so moving it
// between bag and slot afterwards does not alter the record.
std::pair<int16_t, std::string> Answer(int32_t kind, const Entry& entry) {
    msg::QX8_WuQiAllResponse r;
    r.set_RespType(kind);
    r.set_BagResponse(entry);
    return {GearWorld::kEquipResponse, RecordBytes(r)};
}

using AttributeMap = OrderedMap<int8_t, int32_t>;

// A resource list with a single money row, used for prices and also for the rank salary. The
// amount is narrowed to 32 bits, so callers must keep it within that range.
std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>> MoneyCost(int64_t num) {
    auto cost = std::make_shared<msg::QX8_ResourceResponse>(kMoneyResource);
    cost->set_Num(static_cast<int32_t>(num));
    cost->set_Icon(kMoneyIcon);
    return std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector{cost});
}

// Skin i of a role whose skin states are `states` (the fourth is the cannon).
std::shared_ptr<msg::QX8_MountsSkinResponse> SkinAt(const std::vector<int8_t>& states, size_t i) {
    // The names follow the order of the role's skin states, so index 3 has to stay the cannon's.
    static constexpr const char* kNames[] = {"Plain Saddle", "Red Barding", "Gold Barding",
                                             "War Ballista"};
    auto s = std::make_shared<msg::QX8_MountsSkinResponse>();
    s->set_Mounts_skin_id(static_cast<int32_t>(i) + 1);
    // An index past the end reuses the last name instead of reading beyond the array.
    s->set_Name(kNames[std::min<size_t>(i, std::size(kNames) - 1)]);
    s->set_Icon(66101 + static_cast<int32_t>(i));
    s->set_Image(67101 + static_cast<int32_t>(i));
    // The speed bonus is display text derived from the position: skin 0 shows +2 and skin 3 shows
    // +8.
    s->set_Add_desc(std::string("Speed +") + std::to_string(2 * (i + 1)));
    s->set_State(states[i]);
    // State 0 is a skin not yet owned, and that is the one state that shows a price; 1 is owned
    // and 2 is worn.
    if (states[i] == 0) s->set_ResourceList(MoneyCost(GearWorld::kSkinCost));
    return s;
}

// The price of going from `level` to the next one: 400 at level 0, 2000 at level 4. The sum is
// done in 64 bits.
int64_t IntensifyCost(int32_t level) { return 400 * (static_cast<int64_t>(level) + 1); }
// Works like IntensifyCost at a steeper rate: 600 at level 0, 1800 at level 2.
int64_t RefineCost(int32_t level) { return 600 * (static_cast<int64_t>(level) + 1); }

// Strengthening adds to the weapon's attack and to every other slot's defence.
void FillIntensify(msg::QX8_WuQiIntensifyResponse& r, int32_t slot) {
    // Everything here is derived from the level already in the record, so the level must be set
    // first and this called again after each change. Slot 10 is the weapon. At level 3 it shows
    // attack 36, next 48 and a price of 1600, provided level 3 is below the top.
    const int8_t id = slot == 10 ? kAttack : kDefence;
    const int32_t level = r.get_Level();
    r.set_BodyPartId(slot);
    r.set_AttributeMap(std::make_shared<AttributeMap>(AttributeMap{{id, 12 * level}}));
    if (level < GearWorld::kTopIntensify) {
        r.set_NextAttributeMap(
            std::make_shared<AttributeMap>(AttributeMap{{id, 12 * (level + 1)}}));
        r.set_ResourceList(MoneyCost(IntensifyCost(level)));
    } else {
        // The same record is refilled after each step, so at the top level the preview and the
        // price must be cleared, or those of the step before would stay.
        r.set_NextAttributeMap(nullptr);
        r.set_ResourceList(nullptr);
    }
}

// Refining raises the piece's attributes by 5% a level and adds troops of its own.
void FillRefine(msg::QX8_WuQiRefineResponse& r, int32_t slot) {
    // As with strengthening, the level must be set before the call. Level 2 gives 10% and 16
    // troops, with 15%, 24 troops and a price of 1800 for the next step if level 2 is below the
    // top.
    const int32_t level = r.get_Refine_level();
    r.set_BodyPartId(slot);
    r.set_Add_attribute(5 * level);
    r.set_AttributeMap(std::make_shared<AttributeMap>(AttributeMap{{kTroops, 8 * level}}));
    if (level < GearWorld::kTopRefine) {
        r.set_Next_add_attribute(5 * (level + 1));
        r.set_NextAttributeMap(
            std::make_shared<AttributeMap>(AttributeMap{{kTroops, 8 * (level + 1)}}));
        r.set_ResourceList(MoneyCost(RefineCost(level)));
    } else {
        // The percentage is a plain number and cannot be unset like the map, so at the top the
        // next value repeats the current one.
        r.set_Next_add_attribute(5 * level);
        r.set_NextAttributeMap(nullptr);
        r.set_ResourceList(nullptr);
    }
}

// Sends the balance itself, not the difference, so it has to be built after the money has changed.
// The value is narrowed to 32 bits on the way out.
std::pair<int16_t, std::string> MoneyPush(int64_t money) {
    auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>(GearWorld::kMoneyAttribute);
    a->set_Attribute_value(static_cast<int32_t>(money));
    msg::UpdatePLayerAttributeListResponse list(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
            std::vector{a}));
    return {kAttributeList, RecordBytes(list)};
}

// The bag's stack of an item, grown by `count`, or a new entry of `detail` at the end; the
// entry that changed.
Entry GrowStack(std::vector<Entry>& bag, const msg::QX8_WuQiDetailResponse& detail, int32_t count) {
    // Stacks are matched by item id, not by instance id, so a returned gem joins the gems of its
    // own sort.
    auto it = std::find_if(bag.begin(), bag.end(), [&](const Entry& e) {
        return e && e->get_Detail() && e->get_Detail()->get_Id() == detail.get_Id();
    });
    if (it != bag.end()) {
        (*it)->set_Num((*it)->get_Num() + count);
        return *it;
    }
    // A new entry gets one more than the highest instance id in the bag: with 3 and 7 present it
    // becomes 8, and in an empty bag it becomes 1.
    int32_t top = 0;
    for (const auto& e : bag)
        if (e) top = std::max(top, e->get_Instance_id());
    auto entry = std::make_shared<msg::QX8_WuQiBagResponse>();
    entry->set_Instance_id(top + 1);
    entry->set_Wuqi_id(detail.get_Id());
    entry->set_Num(count);
    // The detail is copied because the caller passes the one held in a socket; the bag entry must
    // not change along with it.
    entry->set_Detail(detail.DeepCopy());
    bag.push_back(entry);
    return entry;
}

// A gem answer (kinds 9 and 12): the socket's new gem, then the bag's changed stacks as a merge
// (an emptied one with count 0, and out of the bag).
std::vector<std::pair<int16_t, std::string>> GemAnswers(
    int8_t kind, int32_t socket, const std::shared_ptr<msg::QX8_WuQiDetailResponse>& gem,
    std::vector<Entry>& bag, std::vector<Entry> changed) {
    // The answer maps one socket number to its new gem. `changed` holds the touched stacks with
    // their counts already updated by the caller.
    msg::QX8_WuQiAllResponse answer;
    answer.set_RespType(kind);
    answer.set_WuqiGem(
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QX8_WuQiDetailResponse>>>(
            OrderedMap<int32_t, std::shared_ptr<msg::QX8_WuQiDetailResponse>>{{socket, gem}}));
    msg::QX8_WuQiAllResponse merge;
    merge.set_RespType(kCombine);
    // The merge keeps its own list of pointers, so a stack erased from the bag just below is still
    // written out with count 0.
    merge.set_BagList(std::make_shared<std::vector<Entry>>(changed));
    for (const auto& e : changed)
        if (e->get_Num() < 1) bag.erase(std::remove(bag.begin(), bag.end(), e), bag.end());
    return {{GearWorld::kEquipResponse, RecordBytes(answer)},
            {GearWorld::kEquipResponse, RecordBytes(merge)}};
}
}  // namespace

// Reads the slot seeds and works out the strengthen and refine figures from their levels,
// overwriting what the file says about them. The file therefore has to give the levels but not the
// derived numbers. A slot without such a record keeps none until Upgrade makes one.
std::shared_ptr<msg::QX8_WuQiAllResponse> GearWorld::SeedSlots() {
    auto slots = std::make_shared<msg::QX8_WuQiAllResponse>();
    ReadWorldFile("gear_slots.json", *slots);
    if (const auto& list = slots->get_IndexList())
        for (const auto& s : *list) {
            if (!s) continue;
            if (const auto& r = s->get_WuqiIntensify()) FillIntensify(*r, s->get_Index());
            if (const auto& r = s->get_WuqiRefine()) FillRefine(*r, s->get_Index());
        }
    return slots;
}

// Loads the seeds that Of copies later, so no role can exist before they are read. `generals` may
// be null: the captain's starting souls are then skipped and Soul refuses feeding.
GearWorld::GearWorld(GeneralsWorld* generals)
    : generals_(generals),
      seedBag_(std::make_shared<msg::QX8_WuQiAllResponse>()),
      seedSlots_(SeedSlots()),
      seedTechniques_(std::make_shared<msg::QX8_ArtificeResponse>()),
      banners_(std::make_shared<msg::QX8_BannerAllResponse>()) {
    ReadWorldFile("gear_bag.json", *seedBag_);
    ReadWorldFile("gear_techniques.json", *seedTechniques_);
    ReadWorldFile("gear_banners.json", *banners_);
    // The captain starts with two soul items, so the dragon soul's feeding panel has something
    // to feed.
    if (!generals_) return;
    // Read into a local response first and then appended, so the items the captain's bag already
    // has are kept.
    msg::QX8_PlayerBagResponse souls;
    ReadWorldFile("gear_souls.json", souls);
    generals_->WithCaptainBag([&souls](msg::QX8_PlayerBagResponse& bag) {
        // The bag may come without a list, so one is created before anything is appended.
        if (!bag.get_PlayerBag())
            bag.set_PlayerBag(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_BagResponse>>>());
        if (souls.get_PlayerBag())
            for (const auto& s : *souls.get_PlayerBag()) bag.get_PlayerBag()->push_back(s);
    });
}

// Takes money on behalf of a caller outside the request path and returns the balance push for that
// caller to send. A price equal to the balance is accepted and leaves 0; a higher one gives
// nullopt and takes nothing. It takes lock_ itself, while the request handlers run under the lock
// OnRequest holds.
std::optional<std::pair<int16_t, std::string>> GearWorld::ChargeMoney(const std::string& role,
                                                                      int64_t money) {
    std::lock_guard g(lock_);
    Role& r = Of(role);
    if (money > r.money) return std::nullopt;
    r.money -= money;
    return MoneyPush(r.money);
}

// Finds the role's state or creates it on first use. The caller must hold lock_, and the returned
// reference is meant for use under that same lock.
GearWorld::Role& GearWorld::Of(const std::string& role) {
    auto it = roles_.find(role);
    if (it == roles_.end()) {
        // Deep copies keep one role's changes out of the seeds and out of the other roles. The
        // values fill the first members of Role in order: bag, slots, techniques.
        Role fresh{seedBag_->DeepCopy(), seedSlots_->DeepCopy(), seedTechniques_->DeepCopy()};
        // The handlers dereference the bag list without a check, so a role must never be stored
        // without one.
        if (!fresh.bag->get_BagList())
            fresh.bag->set_BagList(std::make_shared<std::vector<Entry>>());
        it = roles_.emplace(role, std::move(fresh)).first;
    }
    return it->second;
}

// kPutOn moves a bag entry into a slot; the other kind moves a worn piece back to the bag. A piece
// is in one of the two places at a time, so each move removes it on one side and adds it on the
// other.
GearWorld::Records GearWorld::Equip(Role& role, int8_t kind, int32_t instance, int32_t index) {
    auto& bag = *role.bag->get_BagList();
    const auto& slots = role.slots->get_IndexList();
    auto slotAt = [&slots](int32_t part) -> std::shared_ptr<msg::QX8_WuQiIndexResponse> {
        if (!slots) return nullptr;
        for (const auto& s : *slots)
            if (s && s->get_Index() == part) return s;
        return nullptr;
    };
    if (kind == kPutOn) {
        // Type 0 is a wearable piece; a gem or material with the right instance id is refused as
        // if it were not there.
        auto it = std::find_if(bag.begin(), bag.end(), [instance](const Entry& e) {
            return e && e->get_Instance_id() == instance && e->get_Detail() &&
                   e->get_Detail()->get_Type() == 0;
        });
        if (it == bag.end()) return {WarningRecord(kNoPiece)};
        // The slot comes from the piece's own body part, not from the index in the request.
        auto slot = slotAt((*it)->get_Detail()->get_BodyPart());
        if (!slot) return {WarningRecord(kNoSlot)};
        Records out;
        // The pointer is copied before the erase, which invalidates the iterator and drops the
        // bag's hold on the piece.
        const Entry piece = *it;
        bag.erase(it);
        // The piece worn before goes back to the bag first, so the slot ends with the new one.
        if (const auto& worn = slot->get_Wuqi()) {
            bag.push_back(worn);
            out.push_back(Answer(kTakeOff, worn));
        }
        slot->set_Wuqi(piece);
        out.push_back(Answer(kPutOn, piece));
        return out;
    }
    (void)index;
    std::shared_ptr<msg::QX8_WuQiIndexResponse> slot;
    // Taking off goes by the instance id of the worn piece, so all slots are searched and no slot
    // number is needed.
    if (slots)
        for (const auto& s : *slots)
            if (s && s->get_Wuqi() && s->get_Wuqi()->get_Instance_id() == instance) slot = s;
    if (!slot) return {WarningRecord(kNothingWorn)};
    // This copy keeps the piece alive between clearing the slot and adding it to the bag.
    const Entry worn = slot->get_Wuqi();
    slot->set_Wuqi(nullptr);
    bag.push_back(worn);
    return {Answer(kTakeOff, worn)};
}

// Raises the strengthen or refine level of one slot. The level belongs to the slot, not to the
// piece in it, so it stays when pieces are swapped and an empty slot can be raised too. Refusals
// are tested in the order slot, top level, money, before anything is paid.
GearWorld::Records GearWorld::Upgrade(Role& role, int8_t kind, int32_t slotIndex) {
    std::shared_ptr<msg::QX8_WuQiIndexResponse> slot;
    if (const auto& slots = role.slots->get_IndexList())
        for (const auto& s : *slots)
            if (s && s->get_Index() == slotIndex) slot = s;
    if (!slot) return {WarningRecord(kNoSlot)};
    msg::QX8_WuQiAllResponse answer;
    answer.set_RespType(kind);
    if (kind == kStrengthen) {
        // A slot never strengthened starts at level 0.
        auto record = slot->get_WuqiIntensify();
        if (!record) {
            // The new record stays local until the step is paid, so a refusal leaves the slot
            // without one.
            record = std::make_shared<msg::QX8_WuQiIntensifyResponse>();
            FillIntensify(*record, slotIndex);
        }
        const int32_t level = record->get_Level();
        if (level >= kTopIntensify) return {WarningRecord(kTopLevel)};
        if (role.money < IntensifyCost(level)) return {WarningRecord(kNoMoney)};
        // The price is taken from the old level, before the record moves on: a step from level 2
        // to 3 costs 1200.
        role.money -= IntensifyCost(level);
        record->set_Level(level + 1);
        // Refilled after the level changes, so the answer shows the new bonus together with the
        // next price.
        FillIntensify(*record, slotIndex);
        slot->set_WuqiIntensify(record);
        answer.set_IntensifyResponse(record);
    } else {
        auto record = slot->get_WuqiRefine();
        if (!record) {
            // As with strengthening, a missing refine record starts at level 0 and is attached to
            // the slot once the step is paid.
            record = std::make_shared<msg::QX8_WuQiRefineResponse>();
            FillRefine(*record, slotIndex);
        }
        const int32_t level = record->get_Refine_level();
        if (level >= kTopRefine) return {WarningRecord(kTopLevel)};
        if (role.money < RefineCost(level)) return {WarningRecord(kNoMoney)};
        role.money -= RefineCost(level);
        record->set_Refine_level(level + 1);
        FillRefine(*record, slotIndex);
        slot->set_WuqiRefine(record);
        answer.set_RefineResponse(record);
    }
    return {{kEquipResponse, RecordBytes(answer)}, MoneyPush(role.money)};
}

// Turns three gems of one stack into one of the next level, once or, with `all`, as often as the
// count and the money allow. The answer carries both touched stacks, followed by the balance.
GearWorld::Records GearWorld::Combine(Role& role, int32_t instance, bool all) {
    auto& bag = *role.bag->get_BagList();
    auto it = std::find_if(bag.begin(), bag.end(), [instance](const Entry& e) {
        return e && e->get_Instance_id() == instance && e->get_Detail() &&
               e->get_Detail()->get_Type() == kGem;
    });
    if (it == bag.end()) return {WarningRecord(kNoPiece)};
    // Holding the entry itself keeps `d` valid later on, when adding to the bag or erasing from it
    // invalidates iterators.
    const Entry stack = *it;
    const auto& d = *stack->get_Detail();
    // k is the number of gems to be made. A stack of 10 gives 3 with `all` and 1 without; a stack
    // of 2 gives 0 and is refused.
    int64_t k = all ? stack->get_Num() / 3 : (stack->get_Num() >= 3 ? 1 : 0);
    if (k == 0) return {WarningRecord(kTooFewGems)};
    // A negative price counts as 0, and the division below is skipped for a free gem.
    const int64_t unit = std::max(d.get_Synthesis_money(), 0);
    // Lowers k to what the role can pay: with 3 possible, a price of 100 and 250 money, 2 are
    // made. Zero after this step means that not even one is affordable, hence the different
    // warning.
    if (unit > 0) k = std::min(k, role.money / unit);
    if (k == 0) return {WarningRecord(kNoMoney)};
    role.money -= unit * k;
    stack->set_Num(static_cast<int32_t>(stack->get_Num() - 3 * k));
    // The next level is the item after this one; a stack of it grows or starts.
    const int32_t nextId = d.get_Id() + 1;
    auto next = std::find_if(bag.begin(), bag.end(), [nextId](const Entry& e) {
        return e && e->get_Detail() && e->get_Detail()->get_Id() == nextId;
    });
    Entry result;
    if (next != bag.end()) {
        result = *next;
        result->set_Num(static_cast<int32_t>(result->get_Num() + k));
    } else {
        // The bag has no stack of the next gem yet, so it gets an instance id one above the
        // highest in the bag, as in GrowStack.
        int32_t top = 0;
        for (const auto& e : bag)
            if (e) top = std::max(top, e->get_Instance_id());
        // The new gem's detail is put together from the Next fields of the gem consumed, since no
        // other description of it is at hand.
        auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
        detail->set_Id(nextId);
        detail->set_Type(kGem);
        detail->set_BodyPart(d.get_BodyPart());
        detail->set_Level(d.get_Level() + 1);
        detail->set_Name(d.get_Next_name());
        detail->set_IconID(d.get_Next_iconID());
        detail->set_Trait(d.get_Next_trait());
        if (d.get_NextAttributeMap())
            detail->set_AttributeMap1(std::make_shared<AttributeMap>(*d.get_NextAttributeMap()));
        result = std::make_shared<msg::QX8_WuQiBagResponse>();
        result->set_Instance_id(top + 1);
        result->set_Wuqi_id(nextId);
        result->set_Num(static_cast<int32_t>(k));
        result->set_Detail(detail);
        bag.push_back(result);
    }
    // The list is built before the empty stack is erased, so the stack still goes out with count
    // 0.
    auto changed = std::make_shared<std::vector<Entry>>(std::vector<Entry>{stack, result});
    if (stack->get_Num() < 1) bag.erase(std::find(bag.begin(), bag.end(), stack));
    msg::QX8_WuQiAllResponse answer;
    // A combine of everything is answered with this same kind.
    answer.set_RespType(kCombine);
    answer.set_BagList(changed);
    return {{kEquipResponse, RecordBytes(answer)}, MoneyPush(role.money)};
}

// Puts one gem from a bag stack into a socket. The slot is the one whose index equals the gem's
// body part; the request names just the stack and the socket.
GearWorld::Records GearWorld::Inlay(Role& role, int32_t instance, int32_t socket) {
    auto& bag = *role.bag->get_BagList();
    auto it = std::find_if(bag.begin(), bag.end(), [instance](const Entry& e) {
        return e && e->get_Instance_id() == instance && e->get_Num() > 0 && e->get_Detail() &&
               e->get_Detail()->get_Type() == kGem;
    });
    if (it == bag.end()) return {WarningRecord(kNoPiece)};
    const Entry stack = *it;
    std::shared_ptr<msg::QX8_WuQiIndexResponse> slot;
    if (const auto& slots = role.slots->get_IndexList())
        for (const auto& s : *slots)
            if (s && s->get_Index() == stack->get_Detail()->get_BodyPart()) slot = s;
    // A socket exists if its number is a key of the slot's gem map. An empty one still has its
    // key, with a null gem or one whose id is 0.
    if (!slot || !slot->get_WuqiGem() || !slot->get_WuqiGem()->contains(socket))
        return {WarningRecord(kNoSocket)};
    // The key is known to be present, so this does not insert one. `held` refers into the map, and
    // assigning to it below changes the slot itself.
    auto& held = (*slot->get_WuqiGem())[socket];
    std::vector<Entry> changed;
    // The count is lowered before the old gem returns. Replacing a gem with the same sort from a
    // single stack of 1 goes to 0 and back to 1, so GemAnswers sees 1 and keeps the stack.
    stack->set_Num(stack->get_Num() - 1);
    changed.push_back(stack);
    // The gem there before goes back to the bag.
    if (held && held->get_Id() != 0) changed.push_back(GrowStack(bag, *held, 1));
    // The socket gets its own copy of the detail, independent of the stack left in the bag.
    held = stack->get_Detail()->DeepCopy();
    return GemAnswers(kInlay, socket, held, bag, std::move(changed));
}

// Upgrades a gem in place, using two more of its sort from the bag. The slot is named in the
// request here, unlike in Inlay, because the gem is already seated.
GearWorld::Records GearWorld::UpgradeGem(Role& role, int32_t slotIndex, int32_t socket) {
    std::shared_ptr<msg::QX8_WuQiIndexResponse> slot;
    if (const auto& slots = role.slots->get_IndexList())
        for (const auto& s : *slots)
            if (s && s->get_Index() == slotIndex) slot = s;
    if (!slot || !slot->get_WuqiGem() || !slot->get_WuqiGem()->contains(socket))
        return {WarningRecord(kNoSocket)};
    // A reference into the slot's map, so the assignment near the end replaces the seated gem.
    auto& held = (*slot->get_WuqiGem())[socket];
    if (!held || held->get_Id() == 0) return {WarningRecord(kNoPiece)};
    auto& bag = *role.bag->get_BagList();
    const int32_t id = held->get_Id();
    auto it = std::find_if(bag.begin(), bag.end(), [id](const Entry& e) {
        return e && e->get_Detail() && e->get_Detail()->get_Id() == id;
    });
    // The socket's gem and two of the bag's make the next level's.
    if (it == bag.end() || (*it)->get_Num() < 2) return {WarningRecord(kTooFewGems)};
    // The pointer keeps the stack and the `d` taken from it alive after GemAnswers may have erased
    // it from the bag.
    const Entry stack = *it;
    const auto& d = *stack->get_Detail();
    // The price is read from the bag stack's detail, not from the seated copy; a negative one
    // counts as 0.
    const int64_t cost = std::max(d.get_Synthesis_money(), 0);
    if (role.money < cost) return {WarningRecord(kNoMoney)};
    role.money -= cost;
    stack->set_Num(stack->get_Num() - 2);
    const int32_t nextId = id + 1;
    // If the bag has the next gem, its full detail is copied and its count stays as it is.
    // Otherwise the detail is built from the Next fields, as in Combine.
    auto known = std::find_if(bag.begin(), bag.end(), [nextId](const Entry& e) {
        return e && e->get_Detail() && e->get_Detail()->get_Id() == nextId;
    });
    std::shared_ptr<msg::QX8_WuQiDetailResponse> next;
    if (known != bag.end()) {
        next = (*known)->get_Detail()->DeepCopy();
    } else {
        next = std::make_shared<msg::QX8_WuQiDetailResponse>();
        next->set_Id(nextId);
        next->set_Type(kGem);
        next->set_BodyPart(d.get_BodyPart());
        next->set_Level(d.get_Level() + 1);
        next->set_Name(d.get_Next_name());
        next->set_IconID(d.get_Next_iconID());
        next->set_Trait(d.get_Next_trait());
        if (d.get_NextAttributeMap())
            next->set_AttributeMap1(std::make_shared<AttributeMap>(*d.get_NextAttributeMap()));
    }
    held = next;
    // A stack of exactly 2 is now at 0, so it is sent with that count and leaves the bag.
    auto records = GemAnswers(kUpgradeGem, socket, held, bag, {stack});
    records.push_back(MoneyPush(role.money));
    return records;
}

// Breaks bag entries down for money in two passes: the first finds and checks every id, the second
// pays and removes. A null or empty list is refused.
GearWorld::Records GearWorld::Decompose(Role& role,
                                        const std::shared_ptr<std::vector<int32_t>>& ids) {
    if (!ids || ids->empty()) return {WarningRecord(kNothingPicked)};
    auto& bag = *role.bag->get_BagList();
    std::vector<Entry> gone;
    for (int32_t id : *ids) {
        auto it = std::find_if(bag.begin(), bag.end(),
                               [id](const Entry& e) { return e && e->get_Instance_id() == id; });
        // One unknown or repeated id refuses the whole list, so nothing is half broken down.
        if (it == bag.end() || std::find(gone.begin(), gone.end(), *it) != gone.end())
            return {WarningRecord(kNoPiece)};
        // Pointers are collected rather than iterators, because the second pass erases from the
        // bag as it goes.
        gone.push_back(*it);
    }
    auto deleted = std::make_shared<std::vector<int32_t>>();
    for (const auto& e : gone) {
        const auto& d = e->get_Detail();
        // A trait below 1 and an entry without detail both count as 1, so each entry pays at least
        // kDecomposeYield; a trait of 3 pays three times that.
        role.money += kDecomposeYield * std::max<int64_t>(d ? d->get_Trait() : 0, 1);
        deleted->push_back(e->get_Instance_id());
        bag.erase(std::remove(bag.begin(), bag.end(), e), bag.end());
    }
    msg::QX8_WuQiAllResponse answer;
    answer.set_RespType(kDecompose);
    answer.set_DeleteList(deleted);
    return {{kEquipResponse, RecordBytes(answer)}, MoneyPush(role.money)};
}

// Returns false, without a reply, when the request body cannot be read. An unknown kind still
// counts as handled and is answered with a warning. The lock is held for the whole call, including
// the reply callback.
bool GearWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    std::lock_guard g(lock_);
    if (request.type == kEquipRequest) {
        auto r = ReadRequest<msg::QX8_WuQiRequest>(request);
        if (!r) return false;
        auto& state = Of(role);
        msg::QX8_WuQiAllResponse answer;
        answer.set_RespType(r->get_ReqType());
        // The cases that end in break fill `answer` and share the reply after the switch; the
        // others reply through a handler and return at once.
        switch (r->get_ReqType()) {
            case kBag:
                answer.set_BagList(state.bag->get_BagList());
                break;
            case kSlots:
                answer.set_IndexList(state.slots->get_IndexList());
                break;
            case kResonance:
                answer.set_ResonateList(state.slots->get_ResonateList());
                break;
            case kAttributes: {
                // Adds up the first attribute map of the worn pieces by attribute id: two pieces
                // with attack 30 and 12 give one entry of 42. The index operator starts a new id
                // at 0.
                auto total = std::make_shared<OrderedMap<int8_t, int32_t>>();
                if (const auto& slots = state.slots->get_IndexList())
                    for (const auto& s : *slots)
                        if (s && s->get_Wuqi() && s->get_Wuqi()->get_Detail())
                            if (const auto& m = s->get_Wuqi()->get_Detail()->get_AttributeMap1())
                                for (const auto& [id, value] : *m) (*total)[id] += value;
                answer.set_TotalAttributeMap(total);
                // Sent as an empty map rather than left unset.
                answer.set_SpecialAttributeMap(std::make_shared<OrderedMap<int8_t, int32_t>>());
                break;
            }
            case kCombine:
            case kCombineAll:
                reply(Combine(state, r->get_Instance_id(), r->get_ReqType() == kCombineAll));
                return true;
            case kInlay:
                reply(Inlay(state, r->get_Instance_id(), r->get_Index()));
                return true;
            case kUpgradeGem:
                // The slot index travels as the instance.
                reply(UpgradeGem(state, r->get_Instance_id(), r->get_Index()));
                return true;
            case kStrengthen:
                // For strengthening the slot index comes in the Id field, while refining below has
                // it in the instance field.
                reply(Upgrade(state, kStrengthen, r->get_Id()));
                return true;
            case kRefine:
                // The slot index travels as the instance.
                reply(Upgrade(state, kRefine, r->get_Instance_id()));
                return true;
            case kDecompose:
                reply(Decompose(state, r->get_Decompose_list()));
                return true;
            case kPutOn:
            case kTakeOff:
                reply(Equip(state, r->get_ReqType(), r->get_Instance_id(), r->get_Index()));
                return true;
            default:
                reply({WarningRecord(kNotServed)});
                return true;
        }
        reply({{kEquipResponse, RecordBytes(answer)}});
        return true;
    }
    if (request.type == kNobilityRequest) {
        auto n = ReadRequest<msg::QX8_NobilityRequest>(request);
        if (!n) return false;
        const int8_t kind = n->get_ReqType();
        // Ranks and badges share one message type. Kinds up to 2 and kind 6 concern the rank; the
        // rest, 3 to 5 among them, go to Badge with the badge id.
        reply(kind <= 2 || kind == 6 ? Nobility(Of(role), kind)
                                     : Badge(Of(role), kind, n->get_Id()));
        return true;
    }
    if (request.type == kSoulRequest) {
        auto d = ReadRequest<msg::QX8_LoongSoulRequest>(request);
        if (!d) return false;
        // The role's name goes along because feeding is tied to the captain's role.
        reply(Soul(role, Of(role), d->get_ReqType(), d->get_ListIds()));
        return true;
    }
    if (request.type == kMountRequest) {
        auto m = ReadRequest<msg::QX8_MountsRequest>(request);
        if (!m) return false;
        reply(Mount(Of(role), m->get_ReqType(), m->get_Mounts_id(), m->get_Skill_id()));
        return true;
    }
    if (request.type == kFormationRequest) {
        auto f = ReadRequest<msg::QX8_FormationRequset>(request);
        if (!f) return false;
        reply(Formations(Of(role), f->get_ReqType(), f->get_Id(), f->get_GenrealMap()));
        return true;
    }
    if (request.type == kBannerRequest) {
        auto b = ReadRequest<msg::QX8_BannerRequest>(request);
        if (!b) return false;
        reply(Banner(Of(role), b->get_ReqType(), b->get_Banner_id()));
        return true;
    }
    // There is no type test here: whatever did not match above is read as a technique request, so
    // a new request type needs its own branch before this point.
    auto r = ReadRequest<msg::QX8_ArtificeRequest>(request);
    if (!r) return false;
    reply(Technique(Of(role), r->get_ReqType(), r->get_Id(), r->get_ChildId(), r->get_PartId()));
    return true;
}

// Handles the techniques, whose children consist of parts that are switched on with material
// pieces from the bag. Each part switched on earns renown, which kind 2 turns into renown levels.
GearWorld::Records GearWorld::Technique(Role& role, int8_t kind, int32_t id, int32_t childId,
                                        int32_t partId) {
    // Reads the role at the moment of the call, so an answer must be built after the renown has
    // changed. The experience needed grows with the level: at level 3 it is three times
    // kRenownPerLevel.
    auto renown = [&role] {
        auto info = std::make_shared<msg::RenownInfo>();
        info->set_Level(role.renownLevel);
        info->set_Exp(role.renownExp);
        info->set_MaxExp(kRenownPerLevel * role.renownLevel);
        info->set_Addition(kAdditionPerLevel * role.renownLevel);
        info->set_NextAddition(kAdditionPerLevel * (role.renownLevel + 1));
        return info;
    };
    auto answer = [&](int8_t respType) {
        msg::QX8_ArtificeResponse a;
        a.set_RespType(respType);
        a.set_RenownInfo(renown());
        return a;
    };
    const auto& techniques = role.techniques->get_ArtificeList();
    auto& bag = *role.bag->get_BagList();
    // The bag's stack of a material piece (kind 3), none without one.
    auto stackOf = [&bag](int32_t material) -> Entry {
        // Stacks with no count left are skipped, so a stack used up earlier in the same request is
        // not found again.
        for (const auto& e : bag)
            if (e && e->get_Num() > 0 && e->get_Detail() && e->get_Detail()->get_Type() == 3 &&
                e->get_Detail()->get_Id() == material)
                return e;
        return nullptr;
    };
    auto materialOf = [](const msg::ArtificePart& p) {
        // A part without a resource or detail gives material 0.
        const auto& res = p.get_ResourceResponse();
        return res && res->get_WuqiDetail() ? res->get_WuqiDetail()->get_Id() : 0;
    };
    switch (kind) {
        case 0: {
            msg::QX8_ArtificeResponse a;
            a.set_RespType(0);
            a.set_ArtificeList(techniques);
            return {{kTechniqueResponse, RecordBytes(a)}};
        }
        case 1:
            return {{kTechniqueResponse, RecordBytes(answer(1))}};
        case 2:
            // A level-up is requested explicitly and raises one level at a time. The threshold of
            // the old level is subtracted before the level rises, and what is left over counts
            // towards the next.
            if (role.renownExp < kRenownPerLevel * role.renownLevel)
                return {WarningRecord(kRenownNotFull)};
            role.renownExp -= kRenownPerLevel * role.renownLevel;
            ++role.renownLevel;
            return {{kTechniqueResponse, RecordBytes(answer(2))}};
        case 3:
        case 4: {
            // The panel closing sends kind 3 without ids: nothing to activate.
            if (kind == 3 && id == 0) return {{kTechniqueResponse, RecordBytes(answer(3))}};
            // Both kinds run through the same loop. Kind 3 is limited to one child and one
            // material, while kind 4 tries every inactive part of the technique.
            std::shared_ptr<msg::Artifice> technique;
            if (techniques)
                for (const auto& t : *techniques)
                    if (t && t->get_Id() == id) technique = t;
            if (!technique || !technique->get_ArtificeChildList())
                return {WarningRecord(kNotServed)};
            // The answer holds just the children and parts that changed, so a separate technique
            // is built instead of sending the stored one.
            auto changedTechnique = std::make_shared<msg::Artifice>();
            changedTechnique->set_Id(id);
            auto changedChildren =
                std::make_shared<std::vector<std::shared_ptr<msg::ArtificeChild>>>();
            std::vector<Entry> spent;
            for (const auto& child : *technique->get_ArtificeChildList()) {
                if (!child || !child->get_ArtificePartList()) continue;
                if (kind == 3 && child->get_ChildId() != childId) continue;
                auto changedChild = std::make_shared<msg::ArtificeChild>();
                changedChild->set_ChildId(child->get_ChildId());
                auto parts = std::make_shared<std::vector<std::shared_ptr<msg::ArtificePart>>>();
                for (const auto& part : *child->get_ArtificePartList()) {
                    if (!part || part->get_PartState() != 0) continue;
                    const int32_t material = materialOf(*part);
                    // The part id of the request is compared with the item id of the part's
                    // material.
                    if (kind == 3 && material != partId) continue;
                    auto stack = stackOf(material);
                    if (!stack) continue;
                    // Taken at once, so later parts see what is left: with a stack of 2 and three
                    // parts needing it, the first two are switched on and the third is skipped.
                    stack->set_Num(stack->get_Num() - 1);
                    // One stack can serve several parts but must appear once in the merge.
                    if (std::find(spent.begin(), spent.end(), stack) == spent.end())
                        spent.push_back(stack);
                    part->set_PartState(1);
                    role.renownExp += kRenownPerPart;
                    // Copied after the state is set, so the client receives the part as active.
                    parts->push_back(part->DeepCopy());
                }
                if (parts->empty()) continue;
                changedChild->set_ArtificePartList(parts);
                changedChildren->push_back(changedChild);
            }
            // An empty result means that no part was switched on and no material was used, so the
            // refusal has nothing to undo.
            if (changedChildren->empty()) return {WarningRecord(kNoMaterial)};
            changedTechnique->set_ArtificeChildList(changedChildren);
            msg::QX8_WuQiAllResponse merge;
            merge.set_RespType(kCombine);
            merge.set_BagList(std::make_shared<std::vector<Entry>>(spent));
            // Emptied stacks leave the bag after the merge has its own list of pointers, so they
            // are still sent with count 0.
            for (const auto& e : spent)
                if (e->get_Num() < 1) bag.erase(std::remove(bag.begin(), bag.end(), e), bag.end());
            // Built after the loop, so the renown in it includes what these parts earned.
            auto a = answer(kind);
            a.set_ArtificeList(std::make_shared<std::vector<std::shared_ptr<msg::Artifice>>>(
                std::vector{changedTechnique}));
            // The bag first, so the panel marks what is left when the parts arrive.
            return {{kEquipResponse, RecordBytes(merge)}, {kTechniqueResponse, RecordBytes(a)}};
        }
        case 5: {
            // Sums up the progress over all techniques. With one child complete and another at one
            // part of two, Num is 1 and SumNum is 2.
            auto all = std::make_shared<msg::AttributesAll>();
            auto childLines = std::make_shared<std::vector<std::string>>();
            auto partLines = std::make_shared<std::vector<std::string>>();
            int32_t complete = 0, children = 0;
            // A missing list is replaced by an empty one. The conditional yields a temporary
            // vector, which the range loop keeps alive until it ends.
            for (const auto& t :
                 techniques ? *techniques : std::vector<std::shared_ptr<msg::Artifice>>{}) {
                if (!t || !t->get_ArtificeChildList()) continue;
                for (const auto& c : *t->get_ArtificeChildList()) {
                    if (!c) continue;
                    ++children;
                    // A child counts as complete until an inactive part is met, so one without
                    // parts is complete.
                    bool done = true;
                    for (const auto& p : c->get_ArtificePartList()
                                             ? *c->get_ArtificePartList()
                                             : std::vector<std::shared_ptr<msg::ArtificePart>>{}) {
                        if (!p) continue;
                        if (p->get_PartState() == 0) {
                            done = false;
                            continue;
                        }
                        // Active parts are listed even when their child is unfinished, which is
                        // why the loop goes on after an inactive one.
                        const auto& res = p->get_ResourceResponse();
                        if (res && res->get_WuqiDetail())
                            partLines->push_back(res->get_WuqiDetail()->get_Name().value_or(""));
                    }
                    if (!done) continue;
                    ++complete;
                    childLines->push_back(c->get_ChildName().value_or(""));
                }
            }
            all->set_Num(complete);
            all->set_SumNum(children);
            all->set_ChildStr(childLines);
            all->set_PartStr(partLines);
            auto a = answer(5);
            a.set_AttributesAll(all);
            return {{kTechniqueResponse, RecordBytes(a)}};
        }
        default:
            return {WarningRecord(kNotServed)};
    }
}

// Kind 0 shows the current banner and kind 1 pays for one point of experience on it. The role
// stores just the banner's id and experience; the rest is looked up in the shared table.
GearWorld::Records GearWorld::Banner(Role& role, int8_t kind, int32_t bannerId) {
    // Returns the shared record itself, so the result must be read and not modified, or every role
    // would see the change.
    auto find = [this](int32_t id) -> std::shared_ptr<msg::QX8_BannerResponse> {
        if (const auto& list = banners_->get_BannerResponseList())
            for (const auto& b : *list)
                if (b && b->get_Banner_id() == id) return b;
        return nullptr;
    };
    auto banner = find(role.bannerId);
    if (!banner || (kind != 0 && kind != 1)) return {WarningRecord(kNotServed)};
    Records records;
    if (kind == 1) {
        // The request has to name the banner the role holds now, so one sent for an earlier banner
        // is not charged to the new one.
        if (bannerId != role.bannerId) return {WarningRecord(kNotCurrentBanner)};
        // The last banner has next id 0. It can still be filled up to its maximum and is refused
        // after that.
        if (banner->get_Next_banner_id() == 0 && role.bannerExp >= banner->get_Max_exp())
            return {WarningRecord(kLastBanner)};
        // The price is the sum of the money rows in the first level entry. Other resource kinds
        // are not counted, and a missing list makes the step free.
        int64_t cost = 0;
        if (const auto& levels = banner->get_BannerList();
            levels && !levels->empty() && (*levels)[0])
            if (const auto& costs = (*levels)[0]->get_ResourceList())
                for (const auto& c : *costs)
                    if (c && c->get_Type() == kMoneyResource) cost += c->get_Num();
        if (role.money < cost) return {WarningRecord(kNoMoney)};
        role.money -= cost;
        // The increment comes first in the condition, so it happens on the last banner too. With a
        // maximum of 10, going from 9 to 10 switches to the next banner and starts again at 0.
        if (++role.bannerExp >= banner->get_Max_exp() && banner->get_Next_banner_id() != 0) {
            if (auto next = find(banner->get_Next_banner_id())) {
                role.bannerId = next->get_Banner_id();
                role.bannerExp = 0;
                banner = next;
            }
        }
    }
    // Filled after a possible switch, so id, experience and record belong to the same banner.
    msg::QX8_BannerAllResponse answer;
    answer.set_RespType(kind);
    answer.set_Banner_id(role.bannerId);
    answer.set_Exp(role.bannerExp);
    answer.set_BannerResponse(banner);
    records.push_back({kBannerResponse, RecordBytes(answer)});
    if (kind == 1) records.push_back(MoneyPush(role.money));
    return records;
}

// Builds the full description of a mount from three numbers kept in the role. Nothing is stored,
// so it has to be called again after any of them changes.
std::shared_ptr<msg::QX8_MountsResponse> GearWorld::MountAt(int32_t step, int32_t exp,
                                                            int32_t skillLevel) {
    static constexpr const char* kNames[kMountCount] = {"Grey Pony", "Bay Horse", "War Steed",
                                                        "Dragon Charger"};
    // The step counts from 0 and k from 1. Step 1 gives k = 2: id 102, "Bay Horse", speed +10 and
    // troops +40. The clamp keeps the name lookup inside the array.
    const int32_t k = std::clamp(step, 0, kMountCount - 1) + 1;
    auto m = std::make_shared<msg::QX8_MountsResponse>();
    m->set_Mounts_id(100 + k);
    m->set_Mounts_name(kNames[k - 1]);
    m->set_Icon(63000 + k);
    m->set_Image(64000 + k);
    // The last mount has 0 as its next image and next id.
    m->set_Next_image(k < kMountCount ? 64000 + k + 1 : 0);
    m->set_Next_id(k < kMountCount ? 100 + k + 1 : 0);
    m->set_Desc("Speed +" + std::to_string(5 * k) + "\\nTroops +" + std::to_string(20 * k));
    m->set_Probability_desc("Each upgrade adds 1 experience.");
    m->set_Exp(exp);
    m->set_Upgrade_exp(kMountExp);
    // The price is missing just for the last mount with full experience, the state in which Mount
    // refuses another upgrade.
    if (k < kMountCount || exp < kMountExp) m->set_ResourceList(MoneyCost(kMountCost));
    auto skill = std::make_shared<msg::QX8_GeneralSkillResponse>();
    const int32_t level = std::clamp(skillLevel, 1, kMountSkillTop);
    auto speed = [](int32_t l) { return "Speed +" + std::to_string(3 * l) + " on the march"; };
    skill->set_Skill_id(kMountSkill);
    skill->set_Skill_name("Gallop");
    skill->set_Skill_icon(65001);
    skill->set_Skill_level(level);
    skill->set_Desc(speed(level));
    // The skill becomes usable with the second mount; Mount reads this flag before selling a
    // level.
    skill->set_IsActivation(k >= 2);
    if (level < kMountSkillTop) {
        skill->set_Next_skill_name("Gallop");
        skill->set_Next_skill_icon(65001);
        skill->set_Next_skill_level(level + 1);
        skill->set_Next_desc(speed(level + 1));
        // The price is the current level times kMountSkillCost. Mount charges by the same formula,
        // so the two must be changed together.
        skill->set_UpgradeResource(MoneyCost(int64_t{kMountSkillCost} * level));
    }
    m->set_SkillList(std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>>(
        std::vector{skill}));
    return m;
}

// Handles the mount, its skill and its skins. The id in the request is a mount id for kinds 1 and
// 5 but a skin id, counted from 1, for kinds 3 and 6.
GearWorld::Records GearWorld::Mount(Role& role, int8_t kind, int32_t mountId, int32_t skillId) {
    msg::QX8_MountsAllResponse answer;
    answer.set_RespType(kind);
    // This is the state before the request. It serves the checks, while the kinds that change the
    // mount build a new record for their answer.
    auto current = MountAt(role.mountStep, role.mountExp, role.mountSkillLevel);
    switch (kind) {
        case 0:
            answer.set_MountsResponse(current);
            return {{kMountResponse, RecordBytes(answer)}};
        case 1: {
            if (mountId != current->get_Mounts_id()) return {WarningRecord(kNotCurrentMount)};
            // Taken before the experience rises, and still right afterwards, because the step
            // moves on just when this is not the last mount.
            const bool last = role.mountStep >= kMountCount - 1;
            if (last && role.mountExp >= kMountExp) return {WarningRecord(kLastMount)};
            if (role.money < kMountCost) return {WarningRecord(kNoMoney)};
            role.money -= kMountCost;
            // Each payment adds one point. Reaching kMountExp moves to the next mount with 0
            // points; on the last mount the points simply stay full.
            if (++role.mountExp >= kMountExp && !last) {
                ++role.mountStep;
                role.mountExp = 0;
            }
            answer.set_MountsResponse(MountAt(role.mountStep, role.mountExp, role.mountSkillLevel));
            Records out{{kMountResponse, RecordBytes(answer)}, MoneyPush(role.money)};
            // The last mount brings the cannon, owned at once.
            if (role.mountStep == kMountCount - 1 &&
                role.skins.size() < static_cast<size_t>(kCannonSkin)) {
                // The size test lets this happen once. The cannon must land at index kCannonSkin -
                // 1, so the list has to hold exactly the skins before it.
                role.skins.push_back(1);
                msg::QX8_MountsAllResponse obtained;
                obtained.set_RespType(kNewCannonPush);
                obtained.set_SkinResponse(SkinAt(role.skins, kCannonSkin - 1));
                out.push_back({kMountResponse, RecordBytes(obtained)});
            }
            return out;
        }
        case 5: {
            if (mountId != current->get_Mounts_id()) return {WarningRecord(kNotCurrentMount)};
            // MountAt puts exactly one skill in the list, so taking the first is valid.
            const auto& skill = current->get_SkillList()->front();
            // The skill must be the known one, unlocked by the second mount and below its top
            // level; all three failures share one warning.
            if (skillId != kMountSkill || !skill->get_IsActivation() ||
                role.mountSkillLevel >= kMountSkillTop)
                return {WarningRecord(kSkillLocked)};
            const int64_t cost = int64_t{kMountSkillCost} * role.mountSkillLevel;
            if (role.money < cost) return {WarningRecord(kNoMoney)};
            role.money -= cost;
            ++role.mountSkillLevel;
            answer.set_MountsResponse(MountAt(role.mountStep, role.mountExp, role.mountSkillLevel));
            return {{kMountResponse, RecordBytes(answer)}, MoneyPush(role.money)};
        }
        case 2:
        case 3:
        case 6: {
            auto skin = [&role](size_t i) { return SkinAt(role.skins, i); };
            const size_t n = role.skins.size();
            // Skin ids run from 1 to n, one more than the index in the list.
            const bool known = mountId >= 1 && static_cast<size_t>(mountId) <= n;
            // For an unknown id this is just a placeholder of 0; the code below tests `known`, or
            // an id of 0, before using it.
            const size_t at = known ? static_cast<size_t>(mountId) - 1 : 0;
            if (kind == 3) {
                // A skin can be bought in state 0 alone, so one already owned or worn is refused
                // without charge.
                if (!known || role.skins[at] != 0) return {WarningRecord(kNoSkin)};
                if (role.money < kSkinCost) return {WarningRecord(kNoMoney)};
                role.money -= kSkinCost;
                role.skins[at] = 1;
                answer.set_SkinResponse(skin(at));
                // The purchase is reported twice: as the answer to the request and as a separate
                // message of type kNewSkinPush.
                msg::QX8_MountsAllResponse obtained;
                obtained.set_RespType(kNewSkinPush);
                obtained.set_SkinResponse(skin(at));
                return {{kMountResponse, RecordBytes(answer)},
                        MoneyPush(role.money),
                        {kMountResponse, RecordBytes(obtained)}};
            }
            if (kind == 6) {
                // Id 0 means wearing no skin and is accepted. Any other id must belong to a skin
                // that is owned.
                if (mountId != 0 && (!known || role.skins[at] == 0))
                    return {WarningRecord(kNoSkin)};
                // Whatever is worn goes back to owned before the chosen skin is set to 2, so at
                // most one is worn.
                for (auto& state : role.skins)
                    if (state == 2) state = 1;
                if (mountId != 0) role.skins[at] = 2;
            }
            // Kind 2 comes straight here and changes nothing; kind 6 sends the same full list
            // after the change.
            auto list =
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_MountsSkinResponse>>>();
            for (size_t i = 0; i < n; ++i) list->push_back(skin(i));
            answer.set_SkinList(list);
            return {{kMountResponse, RecordBytes(answer)}};
        }
        case 4: {
            // The same figures as in MountAt, again with k counted from 1: the second mount shows
            // speed +10 and troops +40.
            const int32_t k = role.mountStep + 1;
            answer.set_Add_desc("Speed +" + std::to_string(5 * k) + "\nTroops +" +
                                std::to_string(20 * k));
            return {{kMountResponse, RecordBytes(answer)}};
        }
        default:
            return {WarningRecord(kNotServed)};
    }
}

// Lists, buys and wears badges. They are created for the role on its first badge request,
// whichever kind that is.
GearWorld::Records GearWorld::Badge(Role& role, int8_t kind, int32_t badgeId) {
    if (role.badges.empty()) {
        const char* names[] = {"Iron Signet", "Silver Signet", "Gold Signet"};
        for (int32_t id = 1; id <= 3; ++id) {
            auto b = std::make_shared<msg::QX8_NobilityBadgeResponse>();
            b->set_Badge_id(id);
            b->set_Name(names[id - 1]);
            b->set_Icon(66000 + id);
            b->set_Desc("Troops +" + std::to_string(10 * id));
            b->set_State(3 - id);  // worn, owned, locked
            if (id == 3) b->set_ResourceList(MoneyCost(kBadgeCost));
            role.badges.push_back(b);
        }
    }
    using List = std::vector<std::shared_ptr<msg::QX8_NobilityBadgeResponse>>;
    msg::QX8_NobilityAllResponse answer;
    answer.set_RespType(kind);
    // Stays null for an unknown id. Listing ignores it, while buying and wearing check for it.
    std::shared_ptr<msg::QX8_NobilityBadgeResponse> badge;
    for (const auto& b : role.badges)
        if (b->get_Badge_id() == badgeId) badge = b;
    switch (kind) {
        case 3:
            answer.set_BadgeList(std::make_shared<List>(role.badges));
            return {{kNobilityResponse, RecordBytes(answer)}};
        case 4:
            // Buying needs a badge in state 0, so one already owned is refused before any money is
            // taken.
            if (!badge || badge->get_State() != 0) return {WarningRecord(kNoBadge)};
            if (role.money < kBadgeCost) return {WarningRecord(kNoMoney)};
            role.money -= kBadgeCost;
            badge->set_State(1);
            answer.set_BadgeResponse(badge);
            return {{kNobilityResponse, RecordBytes(answer)}, MoneyPush(role.money)};
        case 5: {
            // State 1 is owned but not worn, so both a locked badge and the one already worn are
            // refused.
            if (!badge || badge->get_State() != 1) return {WarningRecord(kNoBadge)};
            auto changed = std::make_shared<List>();
            // The badge worn so far is taken off before the new one is set to 2; the other way
            // round, this loop would reset the new one as well. In the starting state, wearing
            // badge 2 sends badge 1 with state 1 and badge 2 with state 2.
            for (const auto& b : role.badges)
                if (b->get_State() == 2) {
                    b->set_State(1);
                    changed->push_back(b);
                }
            badge->set_State(2);
            changed->push_back(badge);
            answer.set_BadgeList(changed);
            return {{kNobilityResponse, RecordBytes(answer)}};
        }
        default:
            return {WarningRecord(kNotServed)};
    }
}

namespace {
// Rank `step`: its bonuses and salary grow with it; the last rank has no cost.
std::shared_ptr<msg::QX8_NobilityResponse> RankAt(int32_t step, int32_t exp) {
    // `step` counts from 0 and indexes the rank names, so it must be below kRankCount. Step 1
    // becomes rank 2, with attack 20, defence 10 and twice the base salary.
    auto r = std::make_shared<msg::QX8_NobilityResponse>();
    const int32_t k = step + 1;
    r->set_Id(k);
    r->set_Name(GearWorld::kRankNames[step]);
    r->set_Icon(67000 + k);
    r->set_Badge_icon(66000 + k);
    r->set_Level(k);
    r->set_Exp(exp);
    r->set_Max_exp(GearWorld::kRankExp);
    r->set_AwardList(MoneyCost(static_cast<int64_t>(GearWorld::kSalary) * k));
    if (step < GearWorld::kRankCount - 1) r->set_UpgradeList(MoneyCost(GearWorld::kRankCost));
    r->set_AttributeMap(
        std::make_shared<AttributeMap>(AttributeMap{{kAttack, 10 * k}, {kDefence, 5 * k}}));
    r->set_Suppress_desc("Suppresses ranks below " + std::string(GearWorld::kRankNames[step]));
    r->set_Badge_desc("Badge of the " + std::string(GearWorld::kRankNames[step]));
    return r;
}
}  // namespace

// Shows the rank, raises it, pays the salary and lists the rank names, for kinds 0, 1, 2 and 6.
GearWorld::Records GearWorld::Nobility(Role& role, int8_t kind) {
    msg::QX8_NobilityAllResponse answer;
    answer.set_RespType(kind);
    // Fills the answer with the current rank and, unless it is the top one, a preview of the next
    // with 0 experience. It reads the role when called, so kind 1 calls it after the change.
    auto ranks = [&] {
        std::vector<std::shared_ptr<msg::QX8_NobilityResponse>> list{
            RankAt(role.rankStep, role.rankExp)};
        if (role.rankStep < kRankCount - 1) list.push_back(RankAt(role.rankStep + 1, 0));
        answer.set_NobilityList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_NobilityResponse>>>(list));
    };
    switch (kind) {
        case 0:
            ranks();
            answer.set_AwardState(role.salaryState);
            return {{kNobilityResponse, RecordBytes(answer)}};
        case 1:
            if (role.rankStep >= kRankCount - 1) return {WarningRecord(kTopRank)};
            if (role.money < kRankCost) return {WarningRecord(kNoMoney)};
            role.money -= kRankCost;
            // Each payment adds one point, and the one that reaches kRankExp moves up a rank and
            // starts again at 0.
            if (++role.rankExp >= kRankExp) {
                ++role.rankStep;
                role.rankExp = 0;
            }
            ranks();
            return {{kNobilityResponse, RecordBytes(answer)}, MoneyPush(role.money)};
        case 2:
            // The salary is paid while the state is 0 and the state is then set to 1, so a second
            // request is refused.
            if (role.salaryState != 0) return {WarningRecord(kSalaryPaid)};
            role.salaryState = 1;
            // Matches the award shown by RankAt: at step 2 the role receives three times kSalary.
            role.money += static_cast<int64_t>(kSalary) * (role.rankStep + 1);
            answer.set_AwardState(role.salaryState);
            return {{kNobilityResponse, RecordBytes(answer)}, MoneyPush(role.money)};
        case 6:
            answer.set_NobilityNameList(std::make_shared<std::vector<std::string>>(
                std::begin(kRankNames), std::end(kRankNames)));
            return {{kNobilityResponse, RecordBytes(answer)}};
        default:
            return {WarningRecord(kNotServed)};
    }
}

// Kind 0 shows the dragon soul and kind 1 first feeds it the chosen soul items. The items come
// from the captain's bag in GeneralsWorld, while level and experience are kept in this role.
GearWorld::Records GearWorld::Soul(const std::string& name, Role& role, int8_t kind,
                                   const std::shared_ptr<std::vector<int32_t>>& ids) {
    if (kind != 0 && kind != 1) return {WarningRecord(kNotServed)};
    Records pushes;
    if (kind == 1) {
        // Feeding reaches the captain's bag and no other, so other roles are refused, as is a
        // request without a list.
        if (!generals_ || name != LoginRoad::kCaptainRole || !ids) return {WarningRecord(kNoSoul)};
        int64_t gain = 0;
        generals_->WithCaptainBag([&](msg::QX8_PlayerBagResponse& bag) {
            auto& stacks = bag.get_PlayerBag();
            if (!stacks) return;
            // The predicate also adds up the gain and records the removals. erase_if applies it
            // once to each stack, so nothing is counted twice.
            std::erase_if(*stacks, [&](const std::shared_ptr<msg::QX8_BagResponse>& stack) {
                const auto* detail = stack ? stack->get_ItemDetail().get() : nullptr;
                // A stack is eaten if it is a soul item, has a count and its item id is in the
                // list. Other stacks named in the request stay untouched.
                if (!detail || detail->get_SingleGoodsType() != kSoulGoods ||
                    stack->get_Nums() < 1 ||
                    std::find(ids->begin(), ids->end(), stack->get_ItemId()) == ids->end())
                    return false;
                // The whole stack goes at once: 3 items worth 50 each give 150.
                gain += static_cast<int64_t>(detail->get_Exp()) * stack->get_Nums();
                msg::QX8_PlayerBagItemUpdateResponse gone;
                gone.set_Instance_id(stack->get_InstanceID());
                gone.set_Index(stack->get_Index());
                gone.set_Nums(0);
                pushes.push_back({kBagStackCount, RecordBytes(gone)});
                return true;
            });
        });
        // Judged by the stacks removed rather than the experience gained, so a soul worth 0 still
        // counts as fed.
        if (pushes.empty()) return {WarningRecord(kNoSoul)};
        // One feeding can raise several levels. Starting from zero experience, a gain of two and a
        // half times kSoulUpgrade gives 2 levels and leaves half of one. A negative total counts
        // as 0.
        int64_t exp = role.soulExp + std::max<int64_t>(gain, 0);
        role.soulLevel += static_cast<int32_t>(exp / kSoulUpgrade);
        role.soulExp = static_cast<int32_t>(exp % kSoulUpgrade);
    }
    msg::QX8_LoongSoulResponse answer;
    answer.set_RespType(kind);
    answer.set_Level(role.soulLevel);
    answer.set_Exp(role.soulExp);
    answer.set_Upgrade(kSoulUpgrade);
    auto bonus = [](int32_t level) {
        return std::make_shared<AttributeMap>(
            AttributeMap{{kAttack, 20 * level}, {kTroops, 50 * level}});
    };
    // Level 0 has no bonus, so the map stays unset; the next one is sent regardless and shows
    // attack 20 and troops 50 at that point.
    if (role.soulLevel > 0) answer.set_AttributeMap(bonus(role.soulLevel));
    answer.set_NextAttributeMap(bonus(role.soulLevel + 1));
    // The feeding panel's filter choices: the potentials of the generals whose souls it lists.
    auto traits = std::make_shared<std::vector<std::shared_ptr<msg::QX8_LoongSoulTraitResponse>>>();
    for (int32_t potential = kFirstSoulTrait; potential <= kLastSoulTrait; ++potential) {
        auto trait = std::make_shared<msg::QX8_LoongSoulTraitResponse>();
        trait->set_Trait(potential);
        trait->set_Desc("potential-" + std::to_string(potential));
        traits->push_back(trait);
    }
    answer.set_TraitList(traits);
    // The soul's answer goes first, followed by one count-0 record for each stack eaten.
    Records out{{kSoulResponse, RecordBytes(answer)}};
    out.insert(out.end(), pushes.begin(), pushes.end());
    return out;
}

// Describes one formation from its id, level and experience. The team is not known here and is
// added by Formations.
std::shared_ptr<msg::Formation> GearWorld::FormationAt(int32_t id, int32_t level, int64_t exp) {
    static constexpr const char* kNames[] = {"Crane Wing", "Fish Scale", "Long Snake"};
    auto f = std::make_shared<msg::Formation>();
    // Ids outside 1 to 3 fall back to the nearest one. Formation 3 is the one that cannot be used:
    // it has state 0, no price and a note instead of its level.
    const int32_t k = std::clamp(id, 1, 3);
    const bool usable = k != 3;
    f->set_Id(k);
    f->set_Name(kNames[k - 1]);
    f->set_State(usable ? 1 : 0);
    f->set_Level(level);
    f->set_LevelDesc(usable ? "Lv." + std::to_string(level) : "Opens at level 30");
    // Stars start at 0 on level 1 and rise with each level. The third bonus below follows them:
    // level 3 gives 30, 15 and 10.
    f->set_StarLevel(level - 1);
    f->set_StarIcon(40010001);  // a gold star (ui atlas)
    f->set_FightExp(exp);
    f->set_MaxFightExp(kFormationExp);
    // The placeholder is sent as it stands; nothing here fills it in.
    f->set_Title("{0} of the team");
    f->set_AdditionStr(k == 1 ? "Attack" : "Defence");
    f->set_Add1(10 * level);
    f->set_Add2(5 * level);
    f->set_Add3(5 * (level - 1));
    f->set_BattleStr(k == 1 ? "Strikes the flanks first." : "Holds the line.");
    f->set_StarStr("Star bonus {0}%");
    f->set_EffectStr("");
    if (usable) f->set_ConsumeResource(MoneyCost(kFormationCost));
    return f;
}

// Lists the formations, trains one for money or stores new teams, for kinds 0, 2 and 3, and 5.
GearWorld::Records GearWorld::Formations(
    Role& role, int8_t kind, int32_t id,
    const std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>& teams) {
    // The first request creates the three drills, two of them with a team. The bare index on the
    // last line adds formation 3 with default values, so that it is listed too.
    if (role.drills.empty()) {
        role.drills[1].team = {1001, 1002};
        role.drills[2].team = {1003};
        role.drills[3];
    }
    auto record = [](int32_t fid, const Role::Drill& d) {
        // The team is attached to usable formations alone, so formation 3 goes out without a list.
        auto f = FormationAt(fid, d.level, d.exp);
        if (f->get_State() == 1)
            f->set_BattleGeneralIdList(std::make_shared<std::vector<int32_t>>(d.team));
        return f;
    };
    msg::QX8_FormationAllResponse answer;
    answer.set_RespType(kind);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::Formation>>>();
    // Adds 10 per level over the usable formations, with defence at half of it: levels 2 and 1
    // give attack 30 and defence 15. It is called after training, so the text shows the new level.
    auto summary = [&role] {
        int32_t attack = 0;
        for (const auto& [fid, d] : role.drills)
            if (fid != 3) attack += 10 * d.level;
        return "Attack +" + std::to_string(attack) + "\nDefence +" + std::to_string(attack / 2);
    };
    switch (kind) {
        case 0:
            for (const auto& [fid, d] : role.drills) list->push_back(record(fid, d));
            break;
        case 2:
        case 3: {
            // Looked up with find, since indexing would create a drill for an unknown id.
            auto it = role.drills.find(id);
            if (it == role.drills.end() || id == 3) return {WarningRecord(kNoFormation)};
            if (role.money < kFormationCost) return {WarningRecord(kNoMoney)};
            role.money -= kFormationCost;
            auto& d = it->second;
            // The payment that reaches kFormationExp raises the level and starts the experience
            // again at 0.
            if (++d.exp >= kFormationExp) {
                ++d.level;
                d.exp = 0;
            }
            list->push_back(record(id, d));
            // One gain for each general in the team, based on the level after training: a team of
            // two at level 2 gets 50 and 50.
            auto gains = std::make_shared<std::vector<int64_t>>();
            for (size_t i = 0; i < d.team.size(); ++i) gains->push_back(int64_t{25} * d.level);
            answer.set_BattleGeneralFightList_long(gains);
            answer.set_FormationList(list);
            answer.set_AttributesStr(summary());
            return {{kFormationResponse, RecordBytes(answer)}, MoneyPush(role.money)};
        }
        case 5: {
            if (!teams) return {WarningRecord(kBadTeam)};
            // All teams are checked before the first is stored, so one bad entry leaves every team
            // as it was.
            for (const auto& [fid, generals] : *teams) {
                // An unusable formation's team may come back only empty.
                const bool empty = !generals || generals->empty();
                if (!role.drills.contains(fid) || (fid == 3 && !empty))
                    return {WarningRecord(kNoFormation)};
                // A copy is sorted so that duplicates become neighbours, while the team keeps the
                // order it was sent in: 1003, 1001, 1003 sorts to 1001, 1003, 1003 and is refused.
                std::vector<int32_t> seen = generals ? *generals : std::vector<int32_t>{};
                std::sort(seen.begin(), seen.end());
                if (seen.size() > kTeamSize ||
                    std::adjacent_find(seen.begin(), seen.end()) != seen.end())
                    return {WarningRecord(kBadTeam)};
            }
            // A null list clears a team, and a formation not named in the request keeps its own.
            for (const auto& [fid, generals] : *teams)
                if (fid != 3) role.drills[fid].team = generals ? *generals : std::vector<int32_t>{};
            // The complete list goes back, as for kind 0, not just the teams that changed.
            for (const auto& [fid, d] : role.drills) list->push_back(record(fid, d));
            break;
        }
        default:
            return {WarningRecord(kNotServed)};
    }
    answer.set_FormationList(list);
    answer.set_AttributesStr(summary());
    return {{kFormationResponse, RecordBytes(answer)}};
}

}  // namespace qx::devserver
