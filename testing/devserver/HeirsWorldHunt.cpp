/*
 * Answers the bandit hunt for a role: a leader to fight, quick-kill or collect from, and tasks
 * that heirs are sent on. A request enters at onBandit, which seeds the role's hunt on first use,
 * looks up the task the id names, acts on the kind and ends in one reply, a warning or the answer.
 * A task goes from offered through running and done to claimed, and requests out of that order are
 * refused. Dispatching marks heirs busy with the task's id and claiming frees them, so the busy
 * map must change together with the task's state.
 */
#include <algorithm>
#include <string>

#include "protocol/ChildrenKillBandit.h"
#include "protocol/ChildrenTask.h"
#include "protocol/QX8_ChildrenBanditRequest.h"
#include "protocol/QX8_ChildrenBanditResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/HeirsWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr int8_t kOpen = 0, kFight = 1, kCollect = 2, kQuick = 3, kSpeedUp = 5, kRefresh = 6,
                 kDetail = 7, kDispatch = 8, kClaim = 9;
constexpr int8_t kOffered = 1, kRunning = 2, kDone = 3, kClaimed = 4;
constexpr int32_t kFirstLeader = 7001, kSlots = 2, kTaskSeconds = 600;
// The hunt's backdrop (content/art/lists/backdrops.json).
constexpr int32_t kCampBackdrop = 97310;
constexpr const char* kNoLeader = "That bandit leader is not on the road.";
constexpr const char* kNoTask = "There is no such task.";
constexpr const char* kWrongState = "That task cannot do that now.";
constexpr const char* kNoQuickKill = "No quick kills left today.";
constexpr const char* kBadParty = "Those heirs cannot go on this task.";
constexpr const char* kNotServedHunt = "That hunt request is not served here.";

using Resources = std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>;

std::shared_ptr<msg::QX8_ResourceResponse> Resource(const char* name, int32_t id, int32_t num) {
    return HeirsResource(name, id, num);
}

Resources Of(std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> list) {
    return std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::move(list));
}

// Any id but the first gives the second gang, so beating 7001 brings 7002 and beating that brings
// 7003 with the same names. Each new leader starts with three quick kills and 3000 hang-up
// seconds, whatever the one before had left.
std::shared_ptr<msg::ChildrenKillBandit> Leader(int32_t id) {
    auto l = std::make_shared<msg::ChildrenKillBandit>(id);
    const bool first = id == kFirstLeader;
    l->set_Dungeon_general_name(std::string(first ? "Red Scarf Gang" : "Black Ridge Gang"));
    l->set_Leader_name(std::string(first ? "Scarface Gu" : "One-eyed Ma"));
    l->set_Leader_icon(first ? 320001 : 320002);
    l->set_Required_level(first ? 1 : 99);
    l->set_HangUpSecond(3000);
    l->set_AllSecond(28800);
    l->set_Additive_description(std::string("Heirs bring back silver while you are away."));
    l->set_Back_icon(kCampBackdrop);
    l->set_ItemConditionList(
        Of({Resource("Silver", 20002, 500), Resource("Study scroll", 30001, 1)}));
    l->set_LeaderItemConditionList(Of({Resource("Gold", 20001, 50)}));
    l->set_FastKillNum(3);
    l->set_FastKillState(0);
    l->set_KillResource(Of({Resource("Gold", 20001, 20)}));
    l->set_FastResource(Of({Resource("Silver", 20002, 2000)}));
    return l;
}

// Icon, trait and reward follow from the id: task 2 gets icon 9731002, trait 2 and 300 * 3 = 900
// silver, while task 5 gets 300 because id % 5 wraps to 0. A done task has no gold price, as
// nothing is left to hurry.
std::shared_ptr<msg::ChildrenTask> NewTask(int32_t id, const char* name, int8_t state,
                                           int32_t left) {
    auto t = std::make_shared<msg::ChildrenTask>(id, 9731000 + id % 10);
    t->set_Task_name(std::string(name));
    t->set_State(state);
    t->set_Consume_sencond(left);
    t->set_Trait(id % 3);
    t->set_Button(std::string("Hurry"));
    t->set_ItemCondition(Of({Resource("Silver", 20002, 300 * (id % 5 + 1))}));
    if (state != kDone) t->set_ConsumeCondition(Of({Resource("Gold", 20001, 5)}));
    return t;
}

// Only the fields that changed, as the server answers a change.
std::shared_ptr<msg::ChildrenTask> Changed(const msg::ChildrenTask& t) {
    auto c = std::make_shared<msg::ChildrenTask>(t.get_Task_id(), t.get_Icon());
    c->set_State(t.get_State());
    c->set_Consume_sencond(t.get_Consume_sencond());
    return c;
}
}  // namespace

// The leader doubles as the mark that seeding has run, so the tasks and nextTask must be set along
// with it. nextTask starts past the seeded ids 1 to 3.
void HeirsWorld::seedHunt(Role& r) {
    if (r.leader) return;
    r.leader = Leader(kFirstLeader);
    r.tasks = {NewTask(1, "Escort the salt carts", kOffered, kTaskSeconds),
               NewTask(2, "Scout the pass", kRunning, 120), NewTask(3, "Clear the ford", kDone, 0)};
    r.nextTask = 4;
}

// Seeds first, so a lookup made before the role's first hunt request finds the starting tasks. The
// result is the held record itself, not a copy, and can change after the lock is released.
std::shared_ptr<msg::ChildrenTask> HeirsWorld::Task(const std::string& role, int32_t id) {
    std::lock_guard g(lock_);
    auto& r = roleOf(role);
    seedHunt(r);
    for (const auto& t : r.tasks)
        if (t && t->get_Task_id() == id) return t;
    return nullptr;
}

bool HeirsWorld::onBandit(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ChildrenBanditRequest>(request);
    if (!asked) return false;
    seedHunt(r);
    const int8_t kind = asked->get_ReqType();
    const int32_t id = asked->get_Id();
    msg::QX8_ChildrenBanditResponse a(kind);
    auto refuse = [&reply](const char* text) {
        reply({WarningRecord(text)});
        return true;
    };
    // The answer is captured by reference and written out only at the call, so its fields must be
    // set before send.
    auto send = [&reply, &a] {
        reply({{kBanditResponse, RecordBytes(a)}});
        return true;
    };
    // May stay null: for a fight or quick kill the id names a leader, so the check waits until a
    // kind needs a task.
    std::shared_ptr<msg::ChildrenTask> task;
    for (const auto& t : r.tasks)
        if (t && t->get_Task_id() == id) task = t;

    if (kind == kOpen) {
        a.set_ChildrenKillBandit(r.leader);
        a.set_ChildrenTask(
            std::make_shared<std::vector<std::shared_ptr<msg::ChildrenTask>>>(r.tasks));
        a.set_RefresResource(Of({Resource("Gold", 20001, 10)}));
        a.set_ItemCondition(Of({Resource("Gold", 20001, 0), Resource("Silver", 20002, 0)}));
        return send();
    }
    if (kind == kFight || kind == kQuick) {
        // A fight moves the leader to the next id, so repeating the request with the old id is
        // refused here.
        if (id != r.leader->get_Dungeon_general_id()) return refuse(kNoLeader);
        if (kind == kFight) {
            r.leader = Leader(id + 1);
            a.set_ChildrenKillBandit(r.leader);
            return send();
        }
        if (r.leader->get_FastKillState() != 1 && r.leader->get_FastKillNum() < 1)
            return refuse(kNoQuickKill);
        // Fast-kill state 1 passes the check above even with no kills left, and max then keeps the
        // count at 0 instead of -1.
        r.leader->set_FastKillNum(std::max(0, r.leader->get_FastKillNum() - 1));
        auto changed = std::make_shared<msg::ChildrenKillBandit>(id);
        changed->set_FastKillNum(r.leader->get_FastKillNum());
        a.set_ChildrenKillBandit(changed);
        return send();
    }
    if (kind == kCollect) {
        r.leader->set_HangUpSecond(0);
        auto changed =
            std::make_shared<msg::ChildrenKillBandit>(r.leader->get_Dungeon_general_id());
        changed->set_HangUpSecond(0);
        a.set_ChildrenKillBandit(changed);
        return send();
    }
    if (kind == kRefresh) {
        // Only offers nobody took are replaced; running, done and claimed tasks stay in the list.
        std::erase_if(r.tasks, [](const auto& t) { return t->get_State() == kOffered; });
        std::vector<std::shared_ptr<msg::ChildrenTask>> offered = {
            NewTask(r.nextTask, "Guard the granary", kOffered, kTaskSeconds),
            NewTask(r.nextTask + 1, "Track the horse thieves", kOffered, kTaskSeconds * 2)};
        // Ids are not reused: the first refresh makes tasks 4 and 5, the next 6 and 7, so a busy
        // entry cannot come to mean another task.
        r.nextTask += 2;
        r.tasks.insert(r.tasks.end(), offered.begin(), offered.end());
        a.set_ChildrenTask(
            std::make_shared<std::vector<std::shared_ptr<msg::ChildrenTask>>>(offered));
        a.set_RefresResource(Of({Resource("Gold", 20001, 10)}));
        return send();
    }
    if (kind != kSpeedUp && kind != kDetail && kind != kDispatch && kind != kClaim)
        return refuse(kNotServedHunt);
    if (!task) return refuse(kNoTask);
    const int8_t state = task->get_State();
    if (kind == kDetail) {
        // An offered task lists the heirs free to go; one under way or done, the heirs on it.
        std::vector<int32_t> ids;
        if (const auto& list = r.children->get_GeneralList())
            for (const auto& c : *list) {
                if (!c) continue;
                const auto on = r.busy.find(c->get_General_id());
                // An heir busy with task 4 is left out of an offered task 5 and listed for task 4.
                // After the claim task 4 lists nobody, as its entries are gone from the map.
                if (state == kOffered ? on == r.busy.end() : on != r.busy.end() && on->second == id)
                    ids.push_back(c->get_General_id());
            }
        a.set_Astrict_description(std::string("Heirs of any clan; at most two."));
        a.set_Astrict_num(kSlots);
        a.set_ChildrenIdList(std::make_shared<std::vector<int32_t>>(ids));
        std::vector<int32_t> recommended;
        if (!ids.empty()) recommended.push_back(ids.front());
        a.set_OneKeyChildrenIdList(std::make_shared<std::vector<int32_t>>(recommended));
        return send();
    }
    if (kind == kDispatch) {
        if (state != kOffered) return refuse(kWrongState);
        const auto& sent = asked->get_Children_ids();
        if (!sent || sent->empty() || sent->size() > static_cast<size_t>(kSlots))
            return refuse(kBadParty);
        std::vector<int32_t> seen;
        // The whole party is checked before anyone is marked busy, so a refusal changes nothing.
        // The seen list catches the same heir named twice, which the busy map cannot show yet.
        for (int32_t child : *sent) {
            bool own = false;
            if (const auto& list = r.children->get_GeneralList())
                for (const auto& c : *list)
                    if (c && c->get_General_id() == child) own = true;
            if (!own || r.busy.count(child) ||
                std::find(seen.begin(), seen.end(), child) != seen.end())
                return refuse(kBadParty);
            seen.push_back(child);
        }
        for (int32_t child : seen) r.busy[child] = id;
        task->set_State(kRunning);
        task->set_Consume_sencond(kTaskSeconds);
    } else if (kind == kSpeedUp) {
        if (state != kRunning) return refuse(kWrongState);
        // The heirs stay busy after hurrying; it is the claim that frees them.
        task->set_State(kDone);
        task->set_Consume_sencond(0);
    } else {
        if (state != kDone) return refuse(kWrongState);
        task->set_State(kClaimed);
        std::erase_if(r.busy, [id](const auto& b) { return b.second == id; });
    }
    a.set_ChildrenTask(std::make_shared<std::vector<std::shared_ptr<msg::ChildrenTask>>>(
        std::vector<std::shared_ptr<msg::ChildrenTask>>{Changed(*task)}));
    return send();
}

}  // namespace qx::devserver
