// The activity world's games: the treasure lottery, fishing and the dice march.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "protocol/FishingInfo.h"
#include "protocol/FishingNumberRewardInfo.h"
#include "protocol/LatticeItemResponse.h"
#include "protocol/LuckyHeroQuest.h"
#include "protocol/LuckyHeroResponse.h"
#include "protocol/MainItemResponse.h"
#include "protocol/MarchNumAward.h"
#include "protocol/MarchRanking.h"
#include "protocol/QX8_FishingRequest.h"
#include "protocol/QX8_FishingResponse.h"
#include "protocol/QX8_PlayerMarchRequest.h"
#include "protocol/QX8_PlayerMarchResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TreasureRequest.h"
#include "protocol/QX8_TreasureResponse.h"
#include "protocol/ReceiveAwardResponse.h"
#include "protocol/TopResponse.h"
#include "testing/devserver/ActivityWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNothingToClaim = "There is nothing to claim there.";
constexpr const char* kNoDraws = "You have no draws left.";
// Answers the march's unknown kinds as well as the lottery's.
constexpr const char* kNotServed = "The lottery does not do that here.";
constexpr const char* kNoCasts = "You have no casts left.";
constexpr const char* kEmptyPond = "That pond is empty.";
constexpr const char* kNoSuchFishing = "There is no such fishing request.";
constexpr const char* kNoThrows = "You have no throws left.";
constexpr const char* kTreasureTip = "Every draw fills the dragon by one.";
// The single draw's state as the board shows it: 1 free, 2 paid.
constexpr int8_t kPaidDraw = 2;

// The responses take lists, so an answer that changes a single award or quest wraps it here.
template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> One(std::shared_ptr<T> item) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(
        std::vector<std::shared_ptr<T>>{std::move(item)});
}

// The same run of lattices every time the world starts: a small linear congruential step.
int32_t NextLattice(uint32_t& seed) {
    // Unsigned arithmetic wraps at 32 bits by definition, which the step relies on; a signed seed
    // would overflow. The result comes from bit 16 upward because the low bits of such a generator
    // repeat after few steps. A seed of 1 becomes 1103527590, whose upper half is 16838; modulo 16
    // that is 6, so lattice 7 of 1 to 16.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 16) % 16) + 1;
}
}  // namespace

// False is returned just for a request that cannot be read, and nothing is sent from here then.
// Each request that is read gets one reply. The board is the lottery's lasting state: draws and
// claims change it and kind 0 sends it whole.
bool ActivityWorld::OnTreasure(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_TreasureRequest>(request);
    if (!asked) return false;
    auto& board = *r.treasure;
    const int8_t kind = asked->get_ReqType();
    switch (kind) {
        case 0: {
            board.set_RespType(0);
            // A draw's answer carries no tip, so the tip names no count that a draw would leave
            // standing; the bar itself counts.
            board.set_Tips(kTreasureTip);
            // Worked out afresh for each opening, since the role keeps the moment of the end while
            // the client is sent the seconds left.
            board.set_EndTime(WorldClock::SecondsUntil(r.treasureEnds));
            reply({{kTreasureResponse, RecordBytes(board)}});
            return true;
        }
        case 1:
        case 2: {
            // The free draw covers a single draw; ten at once cost ten tokens even while it is
            // unspent, and leave it unspent.
            const bool free = kind == 1 && board.get_FirstFree() == 1;
            const int32_t count = kind == 1 ? 1 : 10;
            // Ten draws are all or nothing: with 9 tokens they are refused before the board or the
            // seed changes.
            if (!free && r.tokens < count) {
                reply({WarningRecord(kNoDraws)});
                return true;
            }
            // The free draw spent, the single draw is paid from then on.
            if (free)
                board.set_FirstFree(kPaidDraw);
            else
                r.tokens -= count;
            msg::QX8_TreasureResponse a(kind);
            auto ids = std::make_shared<std::vector<int32_t>>();
            auto lines = std::make_shared<std::vector<std::shared_ptr<msg::LuckyHeroResponse>>>();
            auto& prize = *board.get_MainItem();
            bool won = false;
            for (int32_t k = 0; k < count; ++k) {
                const int32_t id = NextLattice(r.seed);
                ids->push_back(id);
                prize.set_HaveNum(prize.get_HaveNum() + 1);
                // Checked after each draw, not at the end, so draws past the full bar count toward
                // the next one. With a maximum of 100 and 95 filled, ten draws win on the fifth
                // and leave the bar at 5; won stays set so the answer still tells of it.
                if (prize.get_HaveNum() >= prize.get_MaxNum()) {
                    prize.set_HaveNum(0);
                    won = true;
                }
                // A lattice without a response yields no line though its id is still sent, so
                // there can be fewer lines than ids.
                for (const auto& l : *board.get_LatticeItemList())
                    if (l->get_GridId() == id && l->get_Response()) {
                        auto line = std::make_shared<msg::LuckyHeroResponse>();
                        line->set_WinningDesc(r.name + " won " +
                                              l->get_Response()->get_Resource().value_or("") +
                                              " x" + std::to_string(l->get_Response()->get_Num()));
                        lines->push_back(line);
                    }
            }
            r.draws += count;
            auto update = std::make_shared<msg::MainItemResponse>();
            update->set_HaveNum(prize.get_HaveNum());
            update->set_State(won ? 1 : 0);
            a.set_AwardIndexList(ids);
            a.set_MainItem(update);
            a.set_LuckyHeroList(lines);
            // The count shown starts from 5, so r.draws of 10 reads as 15. The target test below
            // uses the same sum and opens at r.draws of 15; the two must be kept in step.
            a.set_SmokeNumDesc("Draws today: " + std::to_string(5 + r.draws));
            a.set_FirstFree(board.get_FirstFree());
            // The twenty-draw target opens once the captain has drawn that often.
            for (const auto& t : *board.get_ReceiveAwardList())
                if (t->get_AwardId() == 2 && t->get_State() == 2 && 5 + r.draws >= 20) {
                    t->set_State(1);
                    a.set_ReceiveAwardList(One(std::make_shared<msg::ReceiveAwardResponse>(*t)));
                }
            // The board gathers the lines of all draws, so the next kind 0 shows these winners
            // too, while this answer carries the new lines alone.
            board.get_LuckyHeroList()->insert(board.get_LuckyHeroList()->end(), lines->begin(),
                                              lines->end());
            reply({{kTreasureResponse, RecordBytes(a)}});
            return true;
        }
        case 3: {
            auto& targets = *board.get_ReceiveAwardList();
            // Both the id and state 1 must match, so a second claim of the same target finds
            // nothing: the first one left it at 3.
            auto at = std::find_if(targets.begin(), targets.end(), [&](const auto& t) {
                return t->get_AwardId() == asked->get_AwardId() && t->get_State() == 1;
            });
            if (at == targets.end()) {
                reply({WarningRecord(kNothingToClaim)});
                return true;
            }
            (*at)->set_State(3);
            msg::QX8_TreasureResponse a(3);
            auto claimed = std::make_shared<msg::ReceiveAwardResponse>();
            claimed->set_AwardId((*at)->get_AwardId());
            claimed->set_State(3);
            a.set_ReceiveAwardList(One(claimed));
            reply({{kTreasureResponse, RecordBytes(a)}});
            return true;
        }
        case 5: {
            msg::QX8_TreasureResponse a(5);
            a.set_GeneralList(board.get_GeneralList());
            reply({{kTreasureResponse, RecordBytes(a)}});
            return true;
        }
        case 6: {
            msg::QX8_TreasureResponse a(6);
            a.set_LuckyHeroQuestList(board.get_LuckyHeroQuestList());
            reply({{kTreasureResponse, RecordBytes(a)}});
            return true;
        }
        case 7: {
            auto& quests = *board.get_LuckyHeroQuestList();
            // Quests use 1 for claimable as well, but end at 2 where the draw targets end at 3.
            auto at = std::find_if(quests.begin(), quests.end(), [&](const auto& q) {
                return q->get_QuestId() == asked->get_QuestId() && q->get_State() == 1;
            });
            if (at == quests.end()) {
                reply({WarningRecord(kNothingToClaim)});
                return true;
            }
            (*at)->set_State(2);
            msg::QX8_TreasureResponse a(7);
            a.set_LuckyHeroQuestList(One(std::make_shared<msg::LuckyHeroQuest>(**at)));
            reply({{kTreasureResponse, RecordBytes(a)}});
            return true;
        }
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
}

// The pond message is both the lasting state and the answer to kind 0. A cast changes that state
// first, then answers with a fresh message holding the ponds it touched, the new totals and the
// rewards.
bool ActivityWorld::OnFishing(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_FishingRequest>(request);
    if (!asked) return false;
    auto& ponds = *r.fishing;
    using Info = std::shared_ptr<msg::FishingInfo>;
    auto pond = [&](int32_t index) -> Info {
        for (const auto& p : *ponds.get_FishingInfoList())
            if (p->get_Index() == index) return p;
        return nullptr;
    };
    switch (asked->get_ReqType()) {
        case 0:
            ponds.set_ReqType(0);
            reply({{kFishingResponse, RecordBytes(ponds)}});
            return true;
        case 1: {
            const int32_t k = asked->get_Index();
            auto tapped = pond(k);
            if (ponds.get_Times() < 1) {
                reply({WarningRecord(kNoCasts)});
                return true;
            }
            if (!tapped || tapped->get_FishNumber() < 1) {
                reply({WarningRecord(kEmptyPond)});
                return true;
            }
            const int32_t fleeing = tapped->get_FishNumber() - 1;
            tapped->set_FishNumber(0);
            ponds.set_Times(ponds.get_Times() - 1);
            ponds.set_FishNumber(ponds.get_FishNumber() + 1);
            msg::QX8_FishingResponse a;
            a.set_ReqType(1);
            a.set_State(1);
            auto moved = std::make_shared<OrderedMap<int32_t, int32_t>>();
            auto infos = std::make_shared<std::vector<Info>>();
            infos->push_back(std::make_shared<msg::FishingInfo>(*tapped));
            // The fish flee to the next pond and to the one six on, round a ring of 12: from pond
            // 1 to 2 and 7, from 12 to 1 and 6.
            const int32_t to[2] = {k % 12 + 1, (k + 5) % 12 + 1};
            // The odd fish goes to the next pond: a pond of 4 has one caught and 3 fleeing, shared
            // 2 and 1.
            const int32_t share[2] = {(fleeing + 1) / 2, fleeing / 2};
            for (int i = 0; i < 2; ++i) {
                auto target = pond(to[i]);
                // With 1 fish fleeing the second share is 0, and that pond is left out of the
                // answer.
                if (!target || share[i] < 1) continue;
                target->set_FishNumber(target->get_FishNumber() + share[i]);
                (*moved)[to[i]] += share[i];
                infos->push_back(std::make_shared<msg::FishingInfo>(*target));
            }
            // Runs after the catch is counted, so the cast that reaches a reward's number opens it
            // in its own answer. States here go from 0 to 2 when open and to 1 when claimed, not
            // in rising order.
            for (const auto& reward : *ponds.get_RewardInfoList())
                if (reward->get_State() == 0 && ponds.get_FishNumber() >= reward->get_FishNumber())
                    reward->set_State(2);
            a.set_UpdateFishing(moved);
            a.set_FishingInfoList(infos);
            a.set_Times(ponds.get_Times());
            a.set_FishNumber(ponds.get_FishNumber());
            a.set_RewardInfoList(ponds.get_RewardInfoList());
            reply({{kFishingResponse, RecordBytes(a)}});
            return true;
        }
        case 3: {
            auto& rewards = *ponds.get_RewardInfoList();
            // The request's index means a reward id for this kind, where a cast reads it as a
            // pond.
            auto at = std::find_if(rewards.begin(), rewards.end(), [&](const auto& w) {
                return w->get_Id() == asked->get_Index() && w->get_State() == 2;
            });
            if (at == rewards.end()) {
                reply({WarningRecord(kNothingToClaim)});
                return true;
            }
            (*at)->set_State(1);
            msg::QX8_FishingResponse a;
            a.set_ReqType(3);
            a.set_RewardInfoList(ponds.get_RewardInfoList());
            a.set_FishNumber(ponds.get_FishNumber());
            reply({{kFishingResponse, RecordBytes(a)}});
            return true;
        }
        case 2: {
            auto ranking = std::make_shared<msg::TopResponse>();
            ReadWorldFile("activity_fishing_ranking.json", *ranking);
            reply({{kTopResponse, RecordBytes(*ranking)}});
            return true;
        }
        default:
            reply({WarningRecord(kNoSuchFishing)});
            return true;
    }
}

// Score, throws left and awards live in r.march. Throws step r.marchSeed, which is apart from the
// lottery's seed, so playing one game does not shift the other's run.
bool ActivityWorld::OnMarch(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_PlayerMarchRequest>(request);
    if (!asked) return false;
    auto& march = *r.march;
    const int8_t kind = asked->get_ReqType();
    auto answer = [&](msg::QX8_PlayerMarchResponse& a) {
        reply({{kMarchResponse, RecordBytes(a)}});
        return true;
    };
    switch (kind) {
        case 0:
            march.set_RespType(0);
            return answer(march);
        case 1:
        case 2: {
            if (march.get_MarchNum() < 1) {
                reply({WarningRecord(kNoThrows)});
                return true;
            }
            const int32_t throws = kind == 1 ? 1 : march.get_MarchNum();
            auto rings = std::make_shared<std::vector<int32_t>>();
            auto awards =
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
            const auto& prizes = *march.get_LatticeAwardList();
            auto lines = std::make_shared<std::vector<std::string>>();
            for (int32_t k = 0; k < throws; ++k) {
                r.marchSeed = r.marchSeed * 1103515245u + 12345u;
                // Rings run from 0 to 10. A seed of 1 steps to 1103527590, whose upper half 16838
                // gives 8 modulo 11. A ring of 0 adds no steps but still brings an award.
                const int32_t ring = static_cast<int32_t>((r.marchSeed >> 16) % 11);
                // Rings beyond the list wrap round: with 8 lattices, ring 9 brings the award at
                // index 1. The award is copied, so the answer's records are apart from the
                // board's.
                rings->push_back(ring);
                awards->push_back(std::make_shared<msg::QX8_ResourceResponse>(
                    *prizes[static_cast<size_t>(ring) % prizes.size()]));
                march.set_StepCount(march.get_StepCount() + ring);
                const auto& prize = *awards->back();
                lines->push_back("Ring " + std::to_string(ring) + ": " +
                                 prize.get_Resource().value_or(std::string()) + " x" +
                                 std::to_string(prize.get_Num()));
            }
            march.set_MarchNum(march.get_MarchNum() - throws);
            // The score awards open at 30, 60 and 100 (ids 1 to 3).
            for (const auto& a : *march.get_MarchNumAwardList()) {
                // Each award is tested on its own, so throwing all can open several: 65 steps open
                // the 30 and the 60. An id other than 1 or 2 needs 100. State 0 is required so
                // that a claimed award, at 2, is not opened again.
                const int32_t need = a->get_Id() == 1 ? 30 : a->get_Id() == 2 ? 60 : 100;
                if (a->get_State() == 0 && march.get_StepCount() >= need) a->set_State(1);
            }
            for (const auto& p : *march.get_MarchRankingList())
                if (p->get_UserId() == 90001) p->set_StepCount(march.get_StepCount());
            msg::QX8_PlayerMarchResponse a(kind);
            a.set_Index(rings);
            a.set_AwardList(awards);
            a.set_StepCount(march.get_StepCount());
            a.set_MarchNum(march.get_MarchNum());
            a.set_MarchRankingList(march.get_MarchRankingList());
            a.set_MarchNumAwardList(march.get_MarchNumAwardList());
            // Throwing all tells each throw's award as a line.
            if (kind == 2) a.set_MarchAwardStrList(lines);
            return answer(a);
        }
        case 3: {
            auto& list = *march.get_MarchNumAwardList();
            // Nothing in the request picks the award: the first open one in the list is taken, so
            // with two open the client has to ask twice.
            auto at = std::find_if(list.begin(), list.end(),
                                   [](const auto& a) { return a->get_State() == 1; });
            if (at == list.end()) {
                reply({WarningRecord(kNothingToClaim)});
                return true;
            }
            (*at)->set_State(2);
            msg::QX8_PlayerMarchResponse a(3);
            a.set_MarchNumAwardList(march.get_MarchNumAwardList());
            return answer(a);
        }
        case 4: {
            msg::QX8_PlayerMarchResponse a(4);
            a.set_PayGoldProgressList(march.get_PayGoldProgressList());
            a.set_Unit(march.get_Unit());
            return answer(a);
        }
        // Returns true like the answered kinds, but sends nothing.
        case 6:
            return true;
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
}

}  // namespace qx::devserver
