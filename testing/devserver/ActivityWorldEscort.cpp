// The escort's requests beyond the map's own (ActivityWorld.cpp): the goods, sending a convoy off
// and hurrying it, the line-up, attacks and revenge, the tomb dialog's refusal and the ranking.
#include <algorithm>

#include "protocol/QX8_EscortTomb.h"
#include "protocol/QX8_EscortTroops.h"
#include "protocol/QX8_EscortWarReport.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerEscortGoods.h"
#include "protocol/QX8_PlayerEscortRequest.h"
#include "protocol/QX8_PlayerEscortResponse.h"
#include "protocol/QX8_PlayerEscortTroops.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/TopResponse.h"
#include "testing/devserver/ActivityWorld.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNoConvoy = "There is no convoy to prepare.";
constexpr const char* kUnderWay = "Your convoy is under way already.";
constexpr const char* kNotUnderWay = "Your convoy is not under way.";
constexpr const char* kNoEscorts = "You have no escorts left today.";
constexpr const char* kTooFewTroops = "The convoy needs more escort troops.";
constexpr const char* kTopGrade = "These are the best goods on offer.";
constexpr const char* kNoAttacks = "You have no attacks left today.";
constexpr const char* kProtected = "That convoy is protected for now.";
// Covers several refusals: no convoy of that user on the map, no troop with that id in it, or a
// troop that has already fallen.
constexpr const char* kNoTroop = "That troop is not on the map.";
constexpr const char* kNoTroops = "Pick generals for at least one troop.";
constexpr const char* kNoSuchRequest = "There is no such escort request.";
constexpr int32_t kTopGoods = 3;
// Generals add this much to a troop's fight power.
constexpr int32_t kPowerPerGeneral = 300;

using Convoy = std::shared_ptr<msg::QX8_PlayerEscortTroops>;

// Gives the list's own object, so a change made through the result shows in later answers. Null
// when the list is missing or holds no convoy of that user; null entries are stepped over.
Convoy Find(msg::QX8_PlayerEscortResponse& escort, int32_t user) {
    if (const auto& list = escort.get_PlayerEscortTroopsList())
        for (const auto& c : *list)
            if (c && c->get_User_id() == user) return c;
    return nullptr;
}

// A troop's slots as the line-up sent them (slot -> general id), each general as the roster's
// record names him (the world's roster file), one it does not know by his id alone.
std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<msg::QX8_GeneralResponse>>> SlotGenerals(
    const OrderedMap<int32_t, int32_t>& slots) {
    msg::QX8_GeneralListResponse roster;
    ReadWorldFile("generals.json", roster);
    auto held = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QX8_GeneralResponse>>>();
    for (const auto& [slot, id] : slots) {
        // A general id of 0 marks an empty slot, which gets no entry: slots {1: 7, 2: 0} come back
        // holding slot 1 alone.
        if (id == 0) continue;
        // The search runs on after a match, so a general listed twice in the roster is taken from
        // his last record.
        std::shared_ptr<msg::QX8_GeneralResponse> general;
        if (roster.get_GeneralList())
            for (const auto& g : *roster.get_GeneralList())
                if (g && g->get_General_id() == id) general = g;
        if (!general) general = std::make_shared<msg::QX8_GeneralResponse>(0, id, std::string());
        held->insert_or_assign(slot, general);
    }
    return held;
}

// Takes a null convoy as well as one without a troop list and answers null for both, so callers
// can pass OwnConvoy's result unchecked.
std::shared_ptr<msg::QX8_EscortTroops> TroopOf(const Convoy& convoy, int32_t id) {
    if (convoy && convoy->get_EscortTroops())
        for (const auto& t : *convoy->get_EscortTroops())
            if (t && t->get_Id() == id) return t;
    return nullptr;
}
}  // namespace

// The convoy on the map comes first; the pack in r.escortPack is used just when there is none.
// Keeping the pack on the role is what lets better goods last from one request to the next until
// the convoy leaves.
std::shared_ptr<msg::QX8_PlayerEscortTroops> ActivityWorld::OwnConvoy(Role& r) {
    if (auto own = Find(*r.escort, LoginRoad::kUserId)) return own;
    // Off the map (arrived): the next convoy is prepared from the first one's goods, empty.
    if (!r.escortPack) {
        auto seed = std::make_shared<msg::QX8_PlayerEscortResponse>();
        ReadAs("activity_escort.json", r.name, *seed);
        auto first = Find(*seed, LoginRoad::kUserId);
        // Nothing is kept on this path, so the next request tries the file again; callers must
        // expect null.
        if (!first) return nullptr;
        first->set_SurplusTime(0);
        first->set_EscortTroops(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_EscortTroops>>>());
        r.escortPack = first;
    }
    return r.escortPack;
}

// Each request type ends in one reply and a true result, refusals included: those send a warning
// record and leave the escort's counts and troops as they were.
bool ActivityWorld::OnEscortMore(Role& r, const msg::QX8_PlayerEscortRequest& asked,
                                 const Reply& reply) {
    auto& escort = *r.escort;
    // Asked separately because OwnConvoy's result does not tell a travelling convoy from one still
    // being prepared.
    const bool onMap = Find(escort, LoginRoad::kUserId) != nullptr;
    auto warn = [&](const char* text) {
        reply({WarningRecord(text)});
        return true;
    };
    auto answer = [&](msg::QX8_PlayerEscortResponse& a) {
        reply({{kEscortResponse, RecordBytes(a)}});
        return true;
    };
    auto own = OwnConvoy(r);
    switch (asked.get_ReqType()) {
        case 2: {
            // Better goods: points doubled and one more award each time, up to the best.
            if (!own || !own->get_Goods()) return warn(kNoConvoy);
            if (onMap) return warn(kUnderWay);
            auto& goods = *own->get_Goods();
            // Goods 1 worth 10 points with 2 of an item become goods 2 with 20 points and 3 of it,
            // then goods 3 with 40 and 4; a third request stops here.
            if (goods.get_Id() >= kTopGoods) return warn(kTopGrade);
            goods.set_Id(goods.get_Id() + 1);
            goods.set_Integral(goods.get_Integral() * 2);
            if (const auto& items = goods.get_ItemResource())
                for (const auto& item : *items)
                    if (item) item->set_Num(item->get_Num() + 1);
            msg::QX8_PlayerEscortResponse a(0);
            a.set_PlayerEscortTroops(own);
            return answer(a);
        }
        case 3: {
            // Off it goes: onto the map for the goods' time, one escort fewer.
            if (!own || !own->get_Goods()) return warn(kNoConvoy);
            if (onMap) return warn(kUnderWay);
            if (escort.get_EscortCount() < 1) return warn(kNoEscorts);
            const auto& troops = own->get_EscortTroops();
            // Counted from the convoy's own troop list, not from the line-up saved by request 6.
            // At least one is needed even if the goods ask for 0; goods asking for 3 refuse a
            // convoy with 2.
            const int32_t filled = troops ? static_cast<int32_t>(troops->size()) : 0;
            if (filled < std::max(1, own->get_Goods()->get_TroopdsMinNum()))
                return warn(kTooFewTroops);
            // Off from the line's start: nothing travelled of the goods' time.
            own->set_SurplusTime(0);
            own->set_AllSurplusTime(own->get_Goods()->get_SurplusTime());
            own->set_TroopsNum(filled);
            // The same object moves from the pack to the map, so from here on OwnConvoy finds it
            // there. The pack is dropped with it; if it stayed, the convoy after this one would
            // start with these troops and improved goods instead of fresh ones from the file.
            escort.get_PlayerEscortTroopsList()->push_back(own);
            r.escortPack = nullptr;
            escort.set_EscortCount(escort.get_EscortCount() - 1);
            escort.set_EscortState(1);
            msg::QX8_PlayerEscortResponse a(0);
            a.set_PlayerEscortTroops(own);
            a.set_EscortCount(escort.get_EscortCount());
            a.set_EscortState(1);
            return answer(a);
        }
        case 4: {
            // Hurried: a second short of its end, which the client's clock then reports (18).
            if (!onMap) return warn(kNotUnderWay);
            // Own cannot be null here, since onMap means OwnConvoy found the convoy on the map.
            // SurplusTime holds the time travelled: out of 600 it becomes 599. The floor of 0
            // covers a total of 0, which would give -1.
            own->set_SurplusTime(std::max(0, own->get_AllSurplusTime() - 1));
            msg::QX8_PlayerEscortResponse a(0);
            a.set_PlayerEscortTroops(own);
            return answer(a);
        }
        case 6: {
            // The line-up: each troop with generals stands, stronger by its generals.
            const auto& lineup = asked.get_GeneralTroops();
            // Refuses just a missing or empty line-up. One whose troops all lack generals passes
            // and is answered with the saved list as it was, or an empty one if there was none.
            if (!lineup || lineup->empty()) return warn(kNoTroops);
            auto mine = escort.get_EscortTroopsList();
            if (!mine) {
                mine = std::make_shared<std::vector<std::shared_ptr<msg::QX8_EscortTroops>>>();
                escort.set_EscortTroopsList(mine);
            }
            for (const auto& [troopId, slots] : *lineup) {
                int32_t generals = 0;
                if (slots)
                    for (const auto& [slot, general] : *slots) generals += general != 0 ? 1 : 0;
                // A troop sent without generals is passed over, not removed: what was saved for it
                // earlier stays. A missing slot map counts as no generals too.
                if (generals == 0) continue;
                // The id is copied into the lambda under a new name because before C++20 a lambda
                // cannot capture a structured binding.
                auto at = std::find_if(mine->begin(), mine->end(), [id = troopId](const auto& t) {
                    return t && t->get_Id() == id;
                });
                std::shared_ptr<msg::QX8_EscortTroops> troop;
                // A known troop keeps its record and with it its fallen state, so saving the
                // line-up does not raise it. A new one starts standing.
                if (at != mine->end()) {
                    troop = *at;
                } else {
                    troop = std::make_shared<msg::QX8_EscortTroops>(
                        troopId, LoginRoad::kUserId, "Troop " + std::to_string(troopId));
                    troop->set_IsDie(0);
                    mine->push_back(troop);
                }
                // Set, not added, so saving twice gives the same strength: three generals make
                // 900. Slots cannot be null by now, as a null one counts no generals and was
                // skipped above.
                troop->set_Fighting(generals * kPowerPerGeneral);
                // Kept with its generals: the line-up opens again as it was saved.
                troop->set_General_list(SlotGenerals(*slots));
            }
            msg::QX8_PlayerEscortResponse a(0);
            a.set_EscortTroopsList(mine);
            return answer(a);
        }
        case 9:
        case 100: {
            const int32_t user = asked.get_Id();
            // The owner's button on his own fallen troop raises it again.
            if (user == LoginRoad::kUserId) {
                auto troop = TroopOf(own, asked.get_TroopId());
                if (!troop) return warn(kNoTroop);
                troop->set_IsDie(0);
                msg::QX8_PlayerEscortResponse a(0);
                a.set_PlayerEscortTroops(own);
                return answer(a);
            }
            // An attack, or revenge on who plundered: protection holds off only an attack.
            auto target = Find(escort, user);
            if (!target) return warn(kNoTroop);
            if (asked.get_ReqType() == 9 && target->get_ProtectCDTime() > 0)
                return warn(kProtected);
            auto troop = TroopOf(target, asked.get_TroopId());
            if (!troop || troop->get_IsDie() == 1) return warn(kNoTroop);
            // Last of the checks, so an attack refused for another reason spends nothing. Once
            // past it the troop falls at once; the strength saved by the line-up plays no part.
            if (escort.get_AttackCount() < 1) return warn(kNoAttacks);
            escort.set_AttackCount(escort.get_AttackCount() - 1);
            troop->set_IsDie(1);
            // Raised before use, so each report of this role gets a number one above the last.
            auto w = std::make_shared<msg::QX8_EscortWarReport>(++r.escortReports);
            w->set_Type(1);
            w->set_User_id(user);
            w->set_Troop_id(troop->get_Id());
            w->set_FightTroopsName(troop->get_TroopsName().value_or(""));
            w->set_Desc("Your troops beat " + target->get_User_name().value_or("") + "'s " +
                        troop->get_TroopsName().value_or("") + ".");
            msg::QX8_PlayerEscortResponse a(0);
            a.set_PlayerEscortTroops(target);
            a.set_AttackCount(escort.get_AttackCount());
            a.set_EscortWarReportList(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_EscortWarReport>>>(
                    std::vector<std::shared_ptr<msg::QX8_EscortWarReport>>{w}));
            reply({{kEscortResponse, RecordBytes(a)}, WarningRecord(w->get_Desc().value_or(""))});
            return true;
        }
        case 16: {
            // The tomb stays: the owner's convoy as it stands.
            auto owner = Find(escort, asked.get_Id());
            if (!owner) owner = own;
            if (!owner) return warn(kNoConvoy);
            msg::QX8_PlayerEscortResponse a(0);
            a.set_PlayerEscortTroops(owner);
            return answer(a);
        }
        case 17: {
            auto ranking = std::make_shared<msg::TopResponse>();
            ReadAs("activity_escort_ranking.json", r.name, *ranking);
            reply({{kTopResponse, RecordBytes(*ranking)}});
            return true;
        }
        default:
            return warn(kNoSuchRequest);
    }
}

}  // namespace qx::devserver
