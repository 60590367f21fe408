/*
 * Answers a role's banquet requests: it shows the guests, holds a feast, refreshes the guests,
 * lists the roster or sets the locks, as the request kind says. Each request takes the world lock,
 * reads the roster afresh from the world file and works on the role's banquet record, which lasts
 * between requests. The locks one request sets decide which guests a later refresh may replace.
 */
#include <algorithm>

#include "protocol/EntertainRequest.h"
#include "protocol/EntertainResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/ArmyWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
std::shared_ptr<msg::QX8_ResourceResponse> Gold(int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(2));
    r->set_Resource("Gold");
    r->set_Num(num);
    r->set_Icon(300300);
    return r;
}

// Null entries are skipped, and a seed without a list gives an empty vector.
std::vector<int32_t> RosterIds() {
    msg::QX8_GeneralListResponse seed;
    ReadWorldFile("generals.json", seed);
    std::vector<int32_t> ids;
    if (seed.get_GeneralList())
        for (const auto& g : *seed.get_GeneralList())
            if (g) ids.push_back(g->get_General_id());
    return ids;
}
}  // namespace

bool ArmyWorld::onBanquet(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::EntertainRequest>(request);
    // An unreadable request returns false with no reply; every later path replies once and returns
    // true.
    if (!asked) return false;
    std::lock_guard g(lock_);
    auto& b = banquets_[role];
    const auto roster = RosterIds();
    // The first request seats the whole roster; a list that is still empty is tried again on the
    // next one.
    if (b.guests.empty()) b.guests = roster;
    const auto locked = [&b](int32_t id) {
        return std::find(b.locks.begin(), b.locks.end(), id) != b.locks.end();
    };
    const auto list = [](const std::vector<int32_t>& ids) {
        // A copy, so the answer does not share its vector with the role's record.
        return std::make_shared<std::vector<int32_t>>(ids);
    };
    msg::EntertainResponse answer(asked->get_ReqType());
    switch (asked->get_ReqType()) {
        case 0:
            answer.set_General_id_list(list(b.guests));
            answer.set_Lock_general_id_list(list(b.locks));
            answer.set_Tip_1("Hold a banquet to meet the guests.");
            answer.set_Tip_2("Locked guests stay through a refresh.");
            answer.set_Need_gold(Gold(100));
            answer.set_Refesh_gold(Gold(20));
            answer.set_Free_times(b.freeFeasts);
            answer.set_Free_refesh_times(b.freeRefreshes);
            answer.set_Free_time(b.freeFeasts > 0 ? 0 : kFeastCountDown);
            break;
        case 1: {
            if (b.freeFeasts > 0) --b.freeFeasts;
            auto awards =
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
            // Gifts grow with the place at the table: three guests bring 10, 20 and 30 gold.
            for (size_t i = 0; i < b.guests.size(); ++i) awards->push_back(Gold(10 * (1 + i)));
            answer.set_AwardResourceList(awards);
            answer.set_Tip_1("The guests brought gifts.");
            answer.set_Need_gold(Gold(100));
            answer.set_Free_times(b.freeFeasts);
            break;
        }
        case 2: {
            if (b.freeRefreshes > 0) --b.freeRefreshes;
            // The unlocked guests turn through the roster; locked ones keep their places.
            ++b.turn;
            // With roster 1 to 5, guest 2 locked and turn 1, free is 1, 3, 4, 5 and filling starts
            // at index 1, so guests 1, 2, 3, 4, 5 become 3, 2, 4, 5, 1.
            std::vector<int32_t> free;
            for (int32_t id : roster)
                if (!locked(id)) free.push_back(id);
            // The empty test keeps the modulo from dividing by zero when every roster id is
            // locked.
            size_t next = free.empty() ? 0 : static_cast<size_t>(b.turn) % free.size();
            for (auto& id : b.guests)
                if (!locked(id) && !free.empty()) id = free[next++ % free.size()];
            answer.set_General_id_list(list(b.guests));
            answer.set_Free_refesh_times(b.freeRefreshes);
            answer.set_Refesh_gold(Gold(20));
            break;
        }
        case 3:
            answer.set_General_id_list(list(roster));
            break;
        case 4: {
            // The new locks replace the old ones, so a request without a list unlocks everyone. At
            // most two are kept, and repeats or ids that are not current guests are dropped.
            b.locks.clear();
            if (const auto& wanted = asked->get_Lock_general_id_list())
                for (int32_t id : *wanted)
                    if (b.locks.size() < 2 && !locked(id) &&
                        std::find(b.guests.begin(), b.guests.end(), id) != b.guests.end())
                        b.locks.push_back(id);
            answer.set_Refesh_gold(Gold(20));
            break;
        }
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
    reply({{kBanquetResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
