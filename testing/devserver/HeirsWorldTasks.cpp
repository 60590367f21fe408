// The military-flag board's prop tasks of the dev world, answered in front of the activity world.
#include <memory>
#include <string>
#include <vector>

#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityQuestRequest.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/HeirsWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kCannotClaim = "That board task cannot be claimed.";

// The state here is where the task starts for a new role; the current one lives in the role's own
// map.
struct TaskShape {
    int32_t id;
    const char* name;
    const char* desc;
    int8_t state;
    int32_t award;  // silver
};
constexpr TaskShape kTasks[] = {
    {3101, "Pilgrim", "Reach the Old temple", HeirsBoardTasks::kToClaim, 500},
    {3102, "Bandit bane", "Beat the boss of the Bandit pass", HeirsBoardTasks::kToDo, 800},
    {3103, "First steps", "Move once on the board", HeirsBoardTasks::kClaimed, 200},
};

// The state comes as an argument because the role may have moved on from the one in the table.
std::shared_ptr<msg::ActivityQuestMsgResponse> Task(const TaskShape& t, int8_t state) {
    auto q = std::make_shared<msg::ActivityQuestMsgResponse>(t.id, std::string(t.name));
    q->set_QuestDesc(std::string(t.desc));
    q->set_QuestState(state);
    // Silver with its icon, or the award's cell would show no picture.
    auto award = HeirsResource("Silver", 1, t.award);
    q->set_ResourceList(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{award}));
    return q;
}
}  // namespace

// Call it with lock_ held. A role's map is filled from the table only when the role is first seen,
// so later calls keep what was claimed.
std::map<int32_t, int8_t>& HeirsBoardTasks::tasksOf(const std::string& role) {
    auto [it, fresh] = roles_.try_emplace(role);
    if (fresh)
        for (const auto& t : kTasks) it->second[t.id] = t.state;
    return it->second;
}

// Asking about an unseen role seeds it. A task the board lacks gives 0.
int8_t HeirsBoardTasks::TaskState(const std::string& role, int32_t questId) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto& tasks = tasksOf(role);
    const auto it = tasks.find(questId);
    return it == tasks.end() ? 0 : it->second;
}

bool HeirsBoardTasks::OnRequest(const std::string& role, const ParsedRequest& request,
                                const Reply& reply) {
    auto asked = ReadRequest<msg::ActivityQuestRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    {
        // The lock covers the check and the change of a claim together, so two claims at once
        // cannot both pass. It ends with this block, before rest_ is called, so the world behind
        // does not run under it.
        std::lock_guard<std::mutex> hold(lock_);
        auto& tasks = tasksOf(role);
        if (kind == 0 && asked->get_QuestType() == kBoardQuestType) {
            msg::ActivityQuestResponse a;
            a.set_RespType(0);
            a.set_QuestType(kBoardQuestType);
            auto list =
                std::make_shared<std::vector<std::shared_ptr<msg::ActivityQuestMsgResponse>>>();
            for (const auto& t : kTasks) list->push_back(Task(t, tasks[t.id]));
            a.set_ActivityQuestMsgList(list);
            reply({{kQuestResponse, RecordBytes(a)}});
            return true;
        }
        // A claim is recognised by kind 1 and a quest id of the board; the quest type is not
        // looked at.
        if (auto it = tasks.find(asked->get_QuestID()); kind == 1 && it != tasks.end()) {
            if (it->second != kToClaim) {
                reply({WarningRecord(kCannotClaim)});
                return true;
            }
            it->second = kClaimed;
            msg::ActivityQuestResponse a;
            a.set_RespType(1);
            a.set_QuestID(it->first);
            reply({{kQuestResponse, RecordBytes(a)}});
            return true;
        }
    }
    // Anything that is neither the board's list nor a claim on one of its tasks goes on unchanged;
    // without a world behind this one it gets the warning.
    if (rest_) return rest_->OnRequest(role, request, reply);
    reply({WarningRecord(kCannotClaim)});
    return true;
}

}  // namespace qx::devserver
