// The ladder of the tournament world: two ladders of five layers of four seats, the captain on
// the third layer of the first.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "protocol/FightRecord.h"
#include "protocol/LadderRanking.h"
#include "protocol/PlayerLadderInfo.h"
#include "protocol/QX8_CrossServiceLadderRequest.h"
#include "protocol/QX8_CrossServiceLadderResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
using Seats = std::vector<std::shared_ptr<msg::PlayerLadderInfo>>;
using Resources = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;
constexpr int64_t kCaptainPower = 60000, kFirstFight = 770000;
constexpr int16_t kAttrMaxHp = 4, kAttrHp = 47;
constexpr const char* kLadderNames[] = {"Bronze ladder", "Silver ladder"};
constexpr const char* kNoLadder = "There is no such ladder.";
constexpr const char* kNoLayer = "There is no such layer.";
constexpr const char* kNoSeat = "There is no such seat.";
constexpr const char* kOwnSeat = "That seat is already yours.";
constexpr const char* kNoChallenges = "You have no challenges left today.";
constexpr const char* kNoAward = "There is no award to collect.";
constexpr const char* kNoFight = "There is no such fight.";
constexpr const char* kSaidAlready = "You have already left a message for that fight.";
constexpr const char* kNotAvailable = "That is not open on the ladder.";

// Seats are numbered through all the layers from 1: with four to a layer, 1 to 4 are layer 1 and 9
// to 12 are layer 3. Ids below 1 need a test beforehand, as division rounds towards zero and seat
// 0 would come out as layer 1.
int32_t LayerOf(int32_t rankingId) { return (rankingId - 1) / TournamentWorld::kLadderSeats + 1; }
// The lowest seat of a layer, 9 for layer 3. FirstSeat(layer + 1) serves as the end of a layer's
// range.
int32_t FirstSeat(int32_t layer) { return (layer - 1) * TournamentWorld::kLadderSeats + 1; }
// Except for the captain, power depends on the seat and not on who holds it. Seat 13 gives 61000
// and seat 14 gives 58000, so the captain's 60000 beats holders from seat 14 down.
int64_t PowerOf(int32_t holder, int32_t rankingId) {
    return holder == LoginRoad::kUserId ? kCaptainPower : 100000 - 3000 * rankingId;
}

// Higher layers yield more: with five layers, layer 1 gives 500 gold and 50 merit, layer 5 gives
// 100 and 10.
std::shared_ptr<Resources> Output(int32_t layer) {
    auto gold = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    gold->set_Resource(std::string("Gold"));
    gold->set_Resource_id(20001);
    gold->set_Num(100 * (TournamentWorld::kLadderLayers + 1 - layer));
    gold->set_Icon(7201);
    auto merit = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    merit->set_Resource(std::string("Merit"));
    merit->set_Resource_id(20005);
    merit->set_Num(10 * (TournamentWorld::kLadderLayers + 1 - layer));
    merit->set_Icon(7220);
    return std::make_shared<Resources>(Resources{gold, merit});
}

std::string HolderName(int32_t holder) {
    static const char* const names[] = {"Lady Qiu", "Iron Wen",  "Old Bai",  "Ma Su",
                                        "Zhou Li",  "Tian Feng", "Han Dang", "Lu Kai"};
    if (holder == LoginRoad::kUserId) return "S1#Captain";
    // Worked out from the id alone, so a holder has the same name in each list. 93009 leaves 0 by
    // 3 and 1 by 8, which makes "S1#Iron Wen".
    return "S" + std::to_string(holder % 3 + 1) + "#" + names[holder % 8];
}

std::shared_ptr<msg::PlayerLadderInfo> SeatInfo(int32_t rankingId, int32_t holder) {
    auto s = std::make_shared<msg::PlayerLadderInfo>();
    s->set_Ranking_id(rankingId);
    s->set_User_id(holder);
    s->set_ResourceList(Output(LayerOf(rankingId)));
    // An empty seat has holder 0 and still shows its number and output, but no name, power or
    // picture.
    if (holder == 0) return s;
    s->set_Icon(7001 + holder % 5);
    s->set_UserName(HolderName(holder));
    s->set_Fighting_long(PowerOf(holder, rankingId));
    s->set_Trait(static_cast<int8_t>(holder % 4));
    return s;
}

std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>> Generals() {
    auto out = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
    const int64_t hp[] = {0, 3000, 9000};
    const int32_t kPortraits[] = {1001, 1002, 1003};
    for (int k = 0; k < 3; ++k) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>(1000 + k, 1 + k,
                                                            "General " + std::to_string(k + 1));
        // Each card shows the half-length picture of a general the art draws.
        g->set_Icon(kPortraits[k]);
        auto attrs =
            std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>();
        // Both pairs need the same type for the list to be deduced, hence the explicit int64_t on
        // the maximum.
        for (auto [id, value] :
             {std::pair{kAttrHp, hp[k]}, std::pair{kAttrMaxHp, int64_t{10000}}}) {
            auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(1000 + k, id);
            a->set_Attribute_value_long(value);
            attrs->push_back(a);
        }
        g->set_AttributeList(attrs);
        out->push_back(g);
    }
    return out;
}
}  // namespace

// Gives a copy of the captain's record. Before the first ladder request it fills in the starting
// values but leaves the seats empty, so OnLadder still builds them later and sets the same values
// again.
TournamentWorld::LadderRecord TournamentWorld::Ladder(const std::string& role) {
    std::lock_guard g(lock_);
    auto& r = roles_[role];
    if (r.seats.empty()) {
        // The first look at the ladder makes it.
        r.ladder.ladder = 0;
        r.ladder.layer = kCaptainLayer;
        r.ladder.rankingId = FirstSeat(kCaptainLayer);
        r.ladder.challengesLeft = kLadderChallenges;
    }
    return r.ladder;
}

bool TournamentWorld::OnLadder(const ParsedRequest& request, Role& r,
                               std::unique_lock<std::mutex>& g, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_CrossServiceLadderRequest>(request);
    if (!asked) return false;
    auto& L = r.ladder;
    // Empty seats mean the ladder was not built yet. From then on this block is skipped, so moves
    // and spent challenges stay.
    if (r.seats.empty()) {
        L.ladder = 0;
        L.layer = kCaptainLayer;
        L.rankingId = FirstSeat(kCaptainLayer);
        L.challengesLeft = kLadderChallenges;
        for (int32_t ladder = 0; ladder < kLadders; ++ladder)
            for (int32_t layer = 1; layer <= kLadderLayers; ++layer)
                for (int32_t id = FirstSeat(layer); id < FirstSeat(layer + 1); ++id)
                    // The first layer is full; every third seat further down is empty.
                    r.seats[ladder][layer][id] =
                        layer > 1 && id % 3 == 0 ? 0 : 93000 + 100 * ladder + id;
        // Must follow the loops: seat 9 divides by three, so they have just left it empty, and the
        // captain takes it over. On the second ladder seat 9 stays empty.
        r.seats[0][kCaptainLayer][L.rankingId] = LoginRoad::kUserId;
    }
    const auto refuse = RefuseUnlocking(g, reply);
    const int8_t op = asked->get_ReqType();
    const int32_t ladder = asked->get_LadderType();
    msg::QX8_CrossServiceLadderResponse a(op);
    a.set_LadderType(static_cast<int8_t>(ladder));
    // Takes the ladder from the request, and indexing would create an entry that is not there.
    // Call it after the ladder is checked, with a layer in range.
    auto seatsOf = [&](int32_t layer) {
        auto list = std::make_shared<Seats>();
        for (const auto& [id, holder] : r.seats[ladder][layer])
            list->push_back(SeatInfo(id, holder));
        return list;
    };
    // The opening request has no ladder yet and sends a negative one. It is answered with the
    // captain's ladder and the names, ahead of the range check that would refuse it.
    if (op == 0 && ladder < 0) {
        a.set_RespType(13);
        a.set_LadderType(static_cast<int8_t>(L.ladder));
        a.set_LadderList(std::make_shared<std::vector<std::string>>(
            std::vector<std::string>(std::begin(kLadderNames), std::end(kLadderNames))));
        g.unlock();
        // The response holds its own data, not references into the role, so it can be turned into
        // bytes after the unlock.
        reply({{kLadderResponse, RecordBytes(a)}});
        return true;
    }
    if (ladder < 0 || ladder >= kLadders) return refuse(kNoLadder);
    const bool mine = ladder == L.ladder;
    // 0 says that the captain has no seat on the ladder asked about.
    const int32_t ownLayer = mine ? L.layer : 0;
    switch (op) {
        case 0:
            a.set_TatolLayerNum(kLadderLayers);
            a.set_MaxPlayerNum(kLadderSeats);
            a.set_MyLayerNum(ownLayer);
            a.set_ChallengeNum(L.challengesLeft);
            a.set_CountDown(kLadderCountdown);
            // Output belongs to the captain's own ladder. On the other one ownLayer is 0, for
            // which Output would give 600 gold, an amount of no real layer.
            if (mine) {
                a.set_Duration(kLadderOutput);
                a.set_ResourceList(Output(ownLayer));
            }
            a.set_ShopCmdGoTo(std::string("{\"Items\":[{\"sid\":60203}]}"));
            break;
        case 1: {
            const int32_t id = asked->get_Ranking_id();
            // The test for 1 comes first because LayerOf would place seat 0 in layer 1.
            const int32_t layer = id >= 1 ? LayerOf(id) : 0;
            if (layer < 1 || layer > kLadderLayers) return refuse(kNoSeat);
            auto& seats = r.seats[ladder][layer];
            const int32_t holder = seats[id];
            // The client names the holder it saw, 0 for an empty seat. If the seat has changed
            // hands since, the challenge is refused and costs nothing.
            if (holder != asked->get_User_id()) return refuse(kNoSeat);
            if (holder == LoginRoad::kUserId) return refuse(kOwnSeat);
            if (L.challengesLeft < 1) return refuse(kNoChallenges);
            // All refusals lie above this point, so a challenge is spent and recorded just when
            // the fight takes place.
            --L.challengesLeft;
            L.challenges.emplace_back(id, holder);
            const bool won = holder == 0 || PowerOf(holder, id) < kCaptainPower;
            // The size is read after the record is added, so the first fight is 770001. The later
            // cases find the record again as fight number minus 770000 minus 1.
            const int64_t fight = kFirstFight + static_cast<int64_t>(L.challenges.size());
            a.set_PlayerLadderInfo(SeatInfo(id, holder));
            // A win on the other ladder is recorded but moves nobody.
            if (won && mine) {
                // The captain and the seat's holder change places.
                r.seats[ladder][L.layer][L.rankingId] = holder;
                seats[id] = LoginRoad::kUserId;
                L.layer = layer;
                L.rankingId = id;
                a.set_Duration(0);
            }
            a.set_State(won ? 12 : 22);
            a.set_Fight_id(fight);
            a.set_GeneralList(Generals());
            a.set_MyLayerNum(L.layer);
            a.set_ChallengeNum(L.challengesLeft);
            a.set_ResourceList(Output(L.layer));
            a.set_PlayerLadderInfoList(seatsOf(layer));
            break;
        }
        case 2:
        case 7: {
            // Only the first ladder has an award, and it can be collected once.
            const bool open = ladder == 0 && !L.awardsClaimed.contains(ladder);
            if (op == 7) {
                if (!open) return refuse(kNoAward);
                L.awardsClaimed.insert(ladder);
            }
            a.set_CountDown(kLadderCountdown);
            // The claim is tested first because open was worked out before the insert and is still
            // true here. 2 is collected, 1 can be collected, 0 is none.
            a.set_Award_state(static_cast<int8_t>(op == 7 || L.awardsClaimed.contains(ladder) ? 2
                                                  : open                                      ? 1
                                                                                              : 0));
            if (op == 7) break;
            auto ranks = std::make_shared<std::vector<std::shared_ptr<msg::LadderRanking>>>();
            // The limit of 12 is tested between layers, so a layer once begun is listed in full.
            // On the untouched first ladder the layers add 4, 3, 3 and 3, and the list ends with
            // 13.
            for (int32_t layer = 1; layer <= kLadderLayers && ranks->size() < 12; ++layer)
                for (const auto& [id, holder] : r.seats[ladder][layer]) {
                    if (holder == 0) continue;
                    auto e = std::make_shared<msg::LadderRanking>(id);
                    e->set_User_id(holder);
                    e->set_PlayerName(HolderName(holder));
                    e->set_Score(static_cast<int32_t>(PowerOf(holder, id) / 10));
                    e->set_ResourceList(Output(layer));
                    ranks->push_back(e);
                }
            a.set_LadderRankingList(ranks);
            break;
        }
        case 3: {
            auto records = std::make_shared<std::vector<std::shared_ptr<msg::FightRecord>>>();
            for (size_t k = 0; k < L.challenges.size(); ++k) {
                const auto [id, holder] = L.challenges[k];
                auto f =
                    std::make_shared<msg::FightRecord>(kFirstFight + static_cast<int64_t>(k) + 1);
                // Nothing about the result is stored. The recorded seat and holder give the same
                // outcome as in the challenge, so the rule must be the same in both places.
                f->set_Fight_state(holder == 0 || PowerOf(holder, id) < kCaptainPower ? 1 : 2);
                f->set_Target_user_id(holder);
                f->set_TargetName(holder ? HolderName(holder) : std::string("Nobody"));
                f->set_TargetLvl(40 + id);
                f->set_FightDesc("Seat " + std::to_string(id));
                f->set_FightTime(600 * static_cast<int32_t>(k + 1));
                records->push_back(f);
            }
            a.set_FightRecordList(records);
            break;
        }
        case 4:
            ++L.defencesSaved;
            break;
        case 5:
            // Without a seat on this ladder the captain is shown its top layer.
            a.set_LayerNum(ownLayer > 0 ? ownLayer : 1);
            a.set_PlayerLadderInfoList(seatsOf(ownLayer > 0 ? ownLayer : 1));
            break;
        case 6:
        case 8:
        case 9: {
            const int64_t fight = asked->get_Fight_id();
            const int64_t k = fight - kFirstFight - 1;
            // Turns away fights that did not happen, before the number is used as an index: 770003
            // is index 2 and needs three recorded challenges.
            if (k < 0 || k >= static_cast<int64_t>(L.challenges.size())) return refuse(kNoFight);
            const auto [id, holder] = L.challenges[static_cast<size_t>(k)];
            if (op == 6) {
                L.replays.push_back(fight);
            } else if (op == 9) {
                // One message to a fight, and it must go to the opponent recorded for it. Even a
                // missing text is stored, as an empty string, and counts as the message.
                if (L.messages.contains(fight)) return refuse(kSaidAlready);
                if (asked->get_User_id() != holder) return refuse(kNoFight);
                L.messages[fight] = asked->get_LeavingMsg().value_or(std::string());
            } else {
                // The opponent's seat now: where the captain's last win sent them, or theirs.
                int32_t layer = LayerOf(id);
                // Starts from the seat fought over and is corrected if the holder sits elsewhere.
                // When the captain takes seat 14 from 93014, that player moves to seat 9, so the
                // answer is layer 3 and not 4. Holder 0 is skipped, since many seats share it.
                for (const auto& [l, seats] : r.seats[ladder])
                    for (const auto& [sid, h] : seats)
                        if (h == holder && holder != 0) layer = l;
                a.set_LayerNum(layer);
                a.set_Target_user_id(holder);
                a.set_PlayerLadderInfoList(seatsOf(layer));
            }
            break;
        }
        case 10: {
            const int32_t layer = asked->get_LayerNum();
            // Checked before seatsOf, which would otherwise add an empty layer to the ladder.
            if (layer < 1 || layer > kLadderLayers) return refuse(kNoLayer);
            a.set_LayerNum(layer);
            a.set_PlayerLadderInfoList(seatsOf(layer));
            break;
        }
        case 11: {
            auto taken = std::make_shared<OrderedMap<int32_t, int32_t>>();
            for (const auto& [layer, seats] : r.seats[ladder]) {
                int32_t n = 0;
                // Adds 1 for a taken seat and 0 for an empty one: at the start layer 2 counts 3 of
                // its 4, as seat 6 is empty.
                for (const auto& [id, holder] : seats) n += holder != 0;
                (*taken)[layer] = n;
            }
            a.set_LayerPlayerNumMap(taken);
            a.set_MaxPlayerNum(kLadderSeats);
            break;
        }
        default:
            return refuse(kNotAvailable);
    }
    // The cases that break meet here; the refusals and the opening answer have already replied and
    // returned.
    g.unlock();
    reply({{kLadderResponse, RecordBytes(a)}});
    return true;
}

}  // namespace qx::devserver
