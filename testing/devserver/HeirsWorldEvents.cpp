// The dev world's consort events, her children's carousel and the children's suits.
// Family 231 kind 5 answers the consort's children (396 kind 5: each as ChildrenInfo with the
// child's general record, the first with a goto to its heir screen); kind 9 finishes her event
// (the event named, open, every condition met: progress reached, the favour condition at its
// total) and answers the changed event (state 1, breach set), her relation level one heart up and
// her next open event as current. Suit 239: 0 the child's suit (three body parts, Little Hu
// wearing a helm), 1 puts a spare piece on its body part, 2 takes a worn piece off, 3 and 6
// upgrade (all worn pieces, or the one named), 4 takes all off, 5 puts every spare piece on an
// empty slot of its body part; each answers 405 with the changed slots and the suit's totals.
// A consort, event, child or piece not held, a condition short, are warnings that change nothing.
#include <algorithm>
#include <string>

#include "protocol/BelleData.h"
#include "protocol/BelleEvent.h"
#include "protocol/ChildrenData.h"
#include "protocol/ChildrenInfo.h"
#include "protocol/ChildrenSuitAttributesAll.h"
#include "protocol/ChildrenSuitInfo.h"
#include "protocol/EventAward.h"
#include "protocol/QX8_ChildrenSuitRequest.h"
#include "protocol/QX8_ChildrenSuitResponse.h"
#include "protocol/QX8_FamilyRequest.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "testing/devserver/HeirsWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr int8_t kChildrenOf = 5, kFinish = 9;
constexpr int8_t kSuit = 0, kPutOn = 1, kTakeOff = 2, kUpgradeAll = 3, kTakeOffAll = 4,
                 kPutOnAll = 5, kUpgradeOne = 6;
constexpr int8_t kFavourCondition = 1;
// Relation levels count in hundredths of a heart, so a level of 250 is two and a half hearts.
constexpr int32_t kFinished = 1, kHeart = 100, kMaxSuitLevel = 10;
constexpr const char* kNoConsort = "There is no such consort.";
constexpr const char* kNoEvent = "She has no such event open.";
constexpr const char* kNotMet = "The event's conditions are not met yet.";
constexpr const char* kNoHeir = "You have no such heir.";
constexpr const char* kNoPiece = "There is no such suit piece.";
constexpr const char* kTopLevel = "That piece is at its highest level.";
constexpr const char* kNotServedSuit = "That suit request is not served here.";
constexpr const char* kNothingToUpgrade = "No piece worn can be upgraded.";
constexpr const char* kNothingWorn = "This heir wears no suit piece.";
constexpr const char* kNothingToPutOn = "You have no spare piece for an empty slot.";

// The instance number identifies a piece in requests, in the spare list and as its resource id.
// The part must be one of kParts, or no suit has a slot for it.
struct PieceShape {
    int32_t instance;
    int8_t part;
    const char* name;
    int8_t trait;
    int32_t icon;
};
// The suit pieces of the world: the first is worn by Little Hu, the others spare.
// Each with an item icon of its own (1002 to 1004 are the quality frames).
constexpr PieceShape kPieces[] = {{9601, 1, "Scholar's cap", 3, 7223},
                                  {9602, 2, "Riding boots", 2, 7224},
                                  {9603, 3, "Jade pendant", 4, 7225}};
// These are the slots each child is seeded with. The totals in onSuit spell the count out as /3,
// so a fourth part needs that text changed as well.
constexpr int8_t kParts[] = {1, 2, 3};

const PieceShape* ShapeOf(int32_t instance) {
    for (const auto& p : kPieces)
        if (p.instance == instance) return &p;
    return nullptr;
}

std::shared_ptr<msg::QX8_ResourceResponse> Scrolls(int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(std::string("Tailor's thread"));
    r->set_Resource_id(30301);
    r->set_Icon(7222);
    r->set_Num(num);
    return r;
}

// Fills a slot from a piece, or empties it when p is null. Only emptying touches the level, so a
// piece put into an empty slot starts at 0 and a caller that wants another level sets it after
// this call.
void Wear(msg::ChildrenSuitInfo& slot, const PieceShape* p) {
    slot.set_Instance_id(p ? p->instance : 0);
    if (!p) {
        slot.set_Level(0);
        slot.__isset.childrenSuitResource = false;
        slot.set_ChildrenSuitResource(nullptr);
        return;
    }
    auto res = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    res->set_Resource(std::string(p->name));
    res->set_Resource_id(p->instance);
    res->set_Num(1);
    res->set_Icon(p->icon);
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Name(std::string(p->name));
    d->set_Trait(p->trait);
    d->set_BodyPart(p->part);
    d->set_IconID(p->icon);
    d->set_Type(6);
    // The one attribute grows with the trait: the cap with trait 3 gives 300, the boots with trait
    // 2 give 200.
    auto attrs = std::make_shared<OrderedMap<int8_t, int32_t>>();
    (*attrs)[1] = 100 * p->trait;
    d->set_AttributeMap1(attrs);
    d->set_Description(std::string("Made for an heir."));
    res->set_WuqiDetail(d);
    slot.set_ChildrenSuitResource(res);
}

// Hands out the role's own record, not a copy, so what onFamilyEvents sets through it stays in the
// world. Empty when there is no list or no consort with that id.
std::shared_ptr<msg::BelleData> ConsortOf(msg::QX8_FamilyResponse& all, int32_t id) {
    if (const auto& list = all.get_BelleDataList())
        for (const auto& b : *list)
            if (b && b->get_Id() == id) return b;
    return {};
}
}  // namespace

// Brings the favour conditions of the unfinished events in line with the favour degree in held,
// and puts those events into changed for the answer. Update the degree in held before calling.
void HeirsWorld::syncFavourConditions(msg::BelleData& held, msg::BelleData& changed) {
    const auto& events = held.get_BelleEventList();
    if (!events) return;
    auto touched = std::make_shared<std::vector<std::shared_ptr<msg::BelleEvent>>>();
    for (const auto& e : *events) {
        if (!e || e->get_State() == kFinished || !e->get_AwardList()) continue;
        auto awards = std::make_shared<std::vector<std::shared_ptr<msg::EventAward>>>();
        bool any = false;
        for (const auto& a : *e->get_AwardList()) {
            if (a && a->get_Type() == kFavourCondition) {
                // Progress stops at the total: favour 30 against a total of 50 gives 30, and
                // favour 80 gives 50, which the finish check in onFamilyEvents accepts.
                a->set_Complete(std::min(held.get_FavorDegree(), a->get_Total()));
                any = true;
            }
            // Conditions of other types go along unchanged, so the update carries the event's
            // whole list.
            awards->push_back(a);
        }
        if (!any) continue;
        auto update = std::make_shared<msg::BelleEvent>(e->get_Id());
        update->set_AwardList(awards);
        touched->push_back(update);
    }
    if (!touched->empty()) changed.set_BelleEventList(touched);
}

// Returns false, with out untouched and no reply sent, for kinds it does not serve. Otherwise it
// appends one record to out, sends all of out, including what the caller had put there, and
// returns true. The request's id names the consort and its index the event.
bool HeirsWorld::onFamilyEvents(Role& r, const msg::QX8_FamilyRequest& asked,
                                std::vector<std::pair<int16_t, std::string>>& out,
                                const Reply& reply) {
    const int8_t kind = asked.get_ReqType();
    if (kind != kChildrenOf && kind != kFinish) return false;
    auto held = ConsortOf(*r.concubines, asked.get_Id());
    if (!held) {
        out.push_back(WarningRecord(kNoConsort));
        reply(out);
        return true;
    }
    msg::QX8_FamilyResponse a(kind);
    if (kind == kChildrenOf) {
        auto kids = std::make_shared<std::vector<std::shared_ptr<msg::ChildrenInfo>>>();
        if (const auto& list = held->get_ChildrenDataList())
            for (const auto& c : *list) {
                if (!c) continue;
                auto info = std::make_shared<msg::ChildrenInfo>(c->get_Id());
                info->set_Relationship(std::string("Her child"));
                if (const auto& all = r.children->get_GeneralList())
                    for (const auto& g : *all)
                        if (g && g->get_General_id() == c->get_Id()) info->set_ChildrenData(g);
                if (kids->empty())
                    info->set_SkipStr(std::string(R"({"Items":[{"Sid":97301,"Msg":")") +
                                      std::to_string(c->get_Id()) + R"(","functionId":973601}]})");
                kids->push_back(info);
            }
        a.set_ChildrenDataList(kids);
        out.push_back({kFamilyResponse, RecordBytes(a)});
        reply(out);
        return true;
    }
    // A finished event does not match, so finishing the same event twice is refused and cannot
    // raise the relation level again.
    std::shared_ptr<msg::BelleEvent> event;
    if (const auto& list = held->get_BelleEventList())
        for (const auto& e : *list)
            if (e && e->get_Id() == asked.get_Index() && e->get_State() != kFinished) event = e;
    if (!event) {
        out.push_back(WarningRecord(kNoEvent));
        reply(out);
        return true;
    }
    // All conditions are checked before anything is written, so a refusal leaves the event as it
    // was. An event without a list has nothing to meet.
    if (const auto& awards = event->get_AwardList())
        for (const auto& c : *awards)
            if (c && c->get_Complete() < c->get_Total()) {
                out.push_back(WarningRecord(kNotMet));
                reply(out);
                return true;
            }
    // This has to come before the search for the next event below, which could otherwise pick this
    // event again.
    event->set_State(kFinished);
    event->set_BreachState(true);
    // The maximum is kept in whole hearts and the level in hundredths. With a maximum of 5, a
    // level of 300 becomes 400, while 450 becomes 500 and not 550.
    held->set_RelationLevel(
        std::min(held->get_RelationMaxLevel() * kHeart, held->get_RelationLevel() + kHeart));
    // The first unfinished event in list order becomes current; when none is left the old event id
    // stays. The list cannot be null here, because the event was found in it.
    for (const auto& e : *held->get_BelleEventList())
        if (e && e->get_State() != kFinished) {
            held->set_Event_id(e->get_Id());
            break;
        }
    auto changed = std::make_shared<msg::BelleData>(held->get_Id());
    changed->set_RelationLevel(held->get_RelationLevel());
    changed->set_Event_id(held->get_Event_id());
    auto update = std::make_shared<msg::BelleEvent>(event->get_Id());
    update->set_State(kFinished);
    update->set_BreachState(true);
    changed->set_BelleEventList(std::make_shared<std::vector<std::shared_ptr<msg::BelleEvent>>>(
        std::vector<std::shared_ptr<msg::BelleEvent>>{update}));
    a.set_BelleData(changed);
    out.push_back({kFamilyResponse, RecordBytes(a)});
    reply(out);
    return true;
}

// Returns false when the request does not read as a suit request, and true once it has replied.
// The lambdas below change the slots and the spare list and note each touched slot in changed,
// from which the tail builds a warning or the answer. A piece is either worn in one slot or listed
// in r.spare, and putOn and takeOff keep it so.
bool HeirsWorld::onSuit(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ChildrenSuitRequest>(request);
    if (!asked) return false;
    const int32_t child = asked->get_GeneralId();
    bool known = false;
    // Without a list known stays false, so past the check below the list exists and holds at least
    // this child, which the seeding relies on.
    if (const auto& all = r.children->get_GeneralList())
        for (const auto& g : *all) known = known || (g && g->get_General_id() == child);
    if (!known) {
        reply({WarningRecord(kNoHeir)});
        return true;
    }
    if (r.suits.empty()) {
        // Every child gets the three body parts; Little Hu wears the cap, the rest are spare.
        for (const auto& g : *r.children->get_GeneralList()) {
            if (!g) continue;
            for (int8_t part : kParts) {
                auto slot = std::make_shared<msg::ChildrenSuitInfo>(part);
                slot->set_ConsumeResource(
                    std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                        std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{Scrolls(2)}));
                auto find = Scrolls(1);
                slot->set_SuitFind(find);
                Wear(*slot, nullptr);
                r.suits[g->get_General_id()][part] = slot;
            }
        }
        // The level is set after Wear because Wear does not set one for a piece. Key 1 is the
        // cap's own body part.
        Wear(*r.suits.begin()->second[1], &kPieces[0]);
        r.suits.begin()->second[1]->set_Level(1);
        r.spare = {kPieces[1].instance, kPieces[2].instance};
    }
    auto& suit = r.suits[child];
    const int8_t kind = asked->get_ReqType();
    std::vector<std::shared_ptr<msg::ChildrenSuitInfo>> changed;
    // An empty slot has instance number 0, so a request for piece 0 must be stopped here or it
    // would match an empty slot.
    auto wornSlot = [&](int32_t instance) -> std::shared_ptr<msg::ChildrenSuitInfo> {
        for (auto& [part, slot] : suit)
            if (instance != 0 && slot->get_Instance_id() == instance) return slot;
        return {};
    };
    // Moves a spare piece into its slot, swapping out whatever is worn there. All checks come
    // first, so a false return has changed nothing.
    auto putOn = [&](int32_t instance) {
        const auto* p = ShapeOf(instance);
        auto it = std::find(r.spare.begin(), r.spare.end(), instance);
        if (!p || it == r.spare.end() || !suit.count(p->part)) return false;
        auto& slot = suit[p->part];
        if (slot->get_Instance_id() != 0) r.spare.push_back(slot->get_Instance_id());
        // Looked up again because the push_back above may have moved the vector's storage, which
        // leaves the earlier iterator invalid.
        r.spare.erase(std::find(r.spare.begin(), r.spare.end(), instance));
        Wear(*slot, p);
        changed.push_back(slot);
        return true;
    };
    // Needs a slot with a piece in it, or a 0 would land in the spare list. The number is saved
    // before Wear clears it. Clearing also drops the level: a piece taken off at level 4 goes back
    // into the empty slot at 0.
    auto takeOff = [&](const std::shared_ptr<msg::ChildrenSuitInfo>& slot) {
        r.spare.push_back(slot->get_Instance_id());
        Wear(*slot, nullptr);
        changed.push_back(slot);
    };
    // Level 9 can still go to 10; at 10 it returns false and the slot is not noted as changed.
    auto upgrade = [&](const std::shared_ptr<msg::ChildrenSuitInfo>& slot) {
        if (slot->get_Level() >= kMaxSuitLevel) return false;
        slot->set_Level(slot->get_Level() + 1);
        changed.push_back(slot);
        return true;
    };
    const char* refused = nullptr;
    if (kind == kPutOn) {
        if (!putOn(asked->get_Instance_id())) refused = kNoPiece;
    } else if (kind == kTakeOff) {
        if (auto slot = wornSlot(asked->get_Instance_id()))
            takeOff(slot);
        else
            refused = kNoPiece;
    } else if (kind == kUpgradeOne) {
        auto slot = wornSlot(asked->get_Instance_id());
        if (!slot)
            refused = kNoPiece;
        else if (!upgrade(slot))
            refused = kTopLevel;
    } else if (kind == kUpgradeAll) {
        for (auto& [part, slot] : suit)
            if (slot->get_Instance_id() != 0) upgrade(slot);
    } else if (kind == kTakeOffAll) {
        for (auto& [part, slot] : suit)
            if (slot->get_Instance_id() != 0) takeOff(slot);
    } else if (kind == kPutOnAll) {
        // Runs over a copy, because putOn adds to and erases from r.spare. Of two spares for one
        // part the first goes on and the second finds the slot taken.
        for (const int32_t instance : std::vector<int32_t>(r.spare)) {
            const auto* p = ShapeOf(instance);
            if (p && suit.count(p->part) && suit[p->part]->get_Instance_id() == 0) putOn(instance);
        }
    } else if (kind != kSuit) {
        refused = kNotServedSuit;
    }
    // A batch that changes no slot says why, as a refused single press does.
    if (!refused && changed.empty())
        refused = kind == kUpgradeAll   ? kNothingToUpgrade
                  : kind == kTakeOffAll ? kNothingWorn
                  : kind == kPutOnAll   ? kNothingToPutOn
                                        : nullptr;
    if (refused) {
        reply({WarningRecord(refused)});
        return true;
    }
    msg::QX8_ChildrenSuitResponse a(kind);
    if (kind == kSuit) {
        for (auto& [part, slot] : suit) changed.push_back(slot);
        auto tabs = std::make_shared<OrderedMap<int32_t, std::string>>();
        (*tabs)[1] = "Scholar";
        (*tabs)[2] = "Rider";
        a.set_SuitButton(tabs);
    }
    a.set_ChildrenSuitInfoList(
        std::make_shared<std::vector<std::shared_ptr<msg::ChildrenSuitInfo>>>(changed));
    // Counted over the whole suit, not only the changed slots. The cap alone at level 1 gives 1/3
    // and an attack of 100 + 20 = 120; a second piece at level 0 makes it 2/3 and 220.
    int32_t worn = 0, levels = 0;
    for (auto& [part, slot] : suit)
        if (slot->get_Instance_id() != 0) {
            ++worn;
            levels += slot->get_Level();
        }
    auto total = [](std::string title, std::string desc) {
        auto t = std::make_shared<msg::ChildrenSuitAttributesAll>();
        t->set_Title(std::move(title));
        t->set_Desc(std::move(desc));
        return t;
    };
    auto attrs = std::make_shared<std::vector<std::shared_ptr<msg::ChildrenSuitAttributesAll>>>();
    if (worn) {
        attrs->push_back(total("Pieces worn", std::to_string(worn) + "/3"));
        attrs->push_back(total("Attack", "+" + std::to_string(100 * worn + 20 * levels)));
    }
    a.set_AttrList(attrs);
    reply({{kSuitResponse, RecordBytes(a)}});
    return true;
}

}  // namespace qx::devserver
