/*
 * Serves two upgrades of a role: the training of its soldier types and the level of its war drum.
 * Training walks through a fixed number of items on each level, and finishing the last item opens
 * the next level. The drum has a single level per role that rises by one at a time. Both handlers
 * take the world lock, change the stored progress first where the kind asks for it, and then build
 * the answer from it.
 */
#include <algorithm>
#include <string>

#include "protocol/QX8_FightDrumAllResponse.h"
#include "protocol/QX8_FightDrumRequest.h"
#include "protocol/QX8_FightDrumResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainAllResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainAttResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainRequest.h"
#include "protocol/QX8_PlayerSoldiersTrainResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainTypeResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/ArmyWorld.h"
#include "testing/devserver/WorldIcons.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
// Indexed by soldier type minus one; kTrainTypes must not exceed the number of names.
const char* const kTypeNames[] = {"Foot", "Gunners", "Cavalry", "Archers", "Crossbows"};

std::shared_ptr<msg::QX8_ResourceResponse> Money(int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource("Money");
    r->set_Num(num);
    r->set_Icon(kMoneyIcon);
    return r;
}
}  // namespace

bool ArmyWorld::onTraining(const std::string& role, const ParsedRequest& request,
                           const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_PlayerSoldiersTrainRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    const int32_t type = asked->get_Soldiers_id();
    const auto typeRecord = [&](int32_t id) {
        // Looking up a type not yet trained adds its record with the starting values.
        const auto& t = training_[{role, id}];
        auto r = std::make_shared<msg::QX8_PlayerSoldiersTrainTypeResponse>();
        r->set_Soldiers_id(id);
        r->set_Level(t.level);
        r->set_Max_level(kTrainLevels);
        r->set_Name(kTypeNames[id - 1]);
        // Once the last level is finished the stored level stands at kTrainLevels + 1, which is
        // how a fully trained type is told from one still on its last level.
        r->set_IsCanUpgrade(t.level <= kTrainLevels);
        return r;
    };
    // The items of `level` for the type: all trained below its level, `trained` on it.
    const auto items = [&](int32_t level) {
        // Looked up on every call, so the list shows whatever the request has changed before it.
        const auto& t = training_[{role, type}];
        auto list =
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_PlayerSoldiersTrainResponse>>>();
        for (int32_t k = 0; k < kTrainItems; ++k) {
            auto i = std::make_shared<msg::QX8_PlayerSoldiersTrainResponse>();
            i->set_Soldiers_id(type);
            i->set_Level(level);
            // Item 2 of level 3 gets id 302.
            i->set_Train_id(level * 100 + k + 1);
            // The doubled backslash puts a backslash and the letter n into the name, not a line
            // break.
            i->set_Name(std::string("Drill\\n") + std::to_string(k + 1));
            i->set_Desc("Attack +" + std::to_string(level * (k + 1)));
            // With level 4 and two items trained, all items of levels 1 to 3 are done, and on
            // level 4 the ones with k 0 and 1.
            const bool done = level < t.level || (level == t.level && k < t.trained);
            i->set_State(static_cast<int8_t>(done ? 1 : 0));
            auto costs =
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
            // Item 2 of level 3 costs 10 * 3 * 2 = 60.
            costs->push_back(Money(10 * level * (k + 1)));
            i->set_UpgradeConditionList(costs);
            list->push_back(i);
        }
        return list;
    };
    msg::QX8_PlayerSoldiersTrainAllResponse answer;
    answer.set_RespType(asked->get_ReqType());
    // Guards every use of the type as an index into the names.
    const bool known = type >= 1 && type <= kTrainTypes;
    switch (asked->get_ReqType()) {
        case 0: {
            auto list = std::make_shared<
                std::vector<std::shared_ptr<msg::QX8_PlayerSoldiersTrainTypeResponse>>>();
            for (int32_t id = 1; id <= kTrainTypes; ++id) list->push_back(typeRecord(id));
            answer.set_TypeListResponse(list);
            break;
        }
        case 1:
            if (!known || asked->get_Level() < 1 || asked->get_Level() > kTrainLevels) {
                reply({WarningRecord(kNotServed)});
                return true;
            }
            answer.set_ListResponse(items(asked->get_Level()));
            break;
        case 2:
        case 4: {
            // An unknown type is looked up under 0, an entry that is never trained because the
            // next test refuses it.
            auto& t = training_[{role, known ? type : 0}];
            if (!known || t.level > kTrainLevels) {
                reply({WarningRecord(kNotServed)});
                return true;
            }
            // Kept apart because the stored level may rise below, while the answer shows the level
            // the work was done on.
            const int32_t level = t.level;
            if (asked->get_ReqType() == 2) {
                // The count rises before the list is built, so the item picked out of it, at the
                // old count, is already marked done.
                const int32_t k = t.trained++;
                auto list = items(level);
                answer.set_TrainResponse((*list)[static_cast<size_t>(k)]);
            } else {
                // Kind 4 finishes all remaining items of the level at once, so the test below
                // always moves the type on.
                t.trained = kTrainItems;
                answer.set_ListResponse(items(level));
            }
            // The next level starts with no item trained. After the last level this leaves
            // kTrainLevels + 1, and further training is refused above.
            if (t.trained >= kTrainItems) {
                ++t.level;
                t.trained = 0;
            }
            break;
        }
        case 3: {
            if (!known) {
                reply({WarningRecord(kNotServed)});
                return true;
            }
            const auto& t = training_[{role, type}];
            auto att = std::make_shared<msg::QX8_PlayerSoldiersTrainAttResponse>();
            att->set_Soldiers_id(type);
            auto props = std::make_shared<OrderedMap<int8_t, int32_t>>();
            // Counts all items ever trained: the full levels below the current one plus those on
            // it. Seven items give 35 under key 9 and 140 under key 4.
            const int32_t done = (t.level - 1) * kTrainItems + t.trained;
            props->insert({9, 5 * done});
            props->insert({4, 20 * done});
            att->set_Total_property(props);
            // An untrained type gets its totals as zeros and no text.
            if (done > 0)
                att->set_All_desc(std::string(kTypeNames[type - 1]) + " hardened by training");
            answer.set_AttResponse(att);
            break;
        }
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
    reply({{kTrainResponse, RecordBytes(answer)}});
    return true;
}

bool ArmyWorld::onDrum(const std::string& role, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_FightDrumRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    constexpr int32_t kMaxLevel = 9;
    // A new role starts at level 1, and a stored level is left alone.
    auto& level = drumLevels_.try_emplace(role, 1).first->second;
    if (asked->get_ReqType() == 1) {
        // Refused before the increment, so the level never passes the maximum and the ladder below
        // always contains it.
        if (level >= kMaxLevel) {
            reply({WarningRecord(kNotServed)});
            return true;
        }
        ++level;
    } else if (asked->get_ReqType() != 0) {
        reply({WarningRecord(kNotServed)});
        return true;
    }
    msg::QX8_FightDrumAllResponse answer;
    answer.set_RespType(asked->get_ReqType());
    answer.set_Level(level);
    answer.set_Max_level(kMaxLevel);
    auto ladder = std::make_shared<std::vector<std::shared_ptr<msg::QX8_FightDrumResponse>>>();
    // Both kinds send the whole ladder, not just the current step. Level 3 reads 6% and costs 300.
    for (int32_t l = 1; l <= kMaxLevel; ++l) {
        auto d = std::make_shared<msg::QX8_FightDrumResponse>();
        d->set_Level(l);
        d->set_Name("Drum " + std::to_string(l));
        d->set_Desc("Troops attack " + std::to_string(2 * l) + "% harder");
        auto costs = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        costs->push_back(Money(100 * l));
        d->set_UpgradeConditionList(costs);
        ladder->push_back(d);
    }
    answer.set_DrumList(ladder);
    reply({{kDrumResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
