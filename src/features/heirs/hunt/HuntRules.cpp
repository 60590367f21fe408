/*
 * Holds the hunt's rules as plain functions on records and numbers, apart from any screen. The
 * merge functions change the known records in place and follow each record's set flags, so a
 * partial answer leaves the other fields alone. The remaining functions derive the visible rows
 * and the box's state without changing their input.
 */
#include "features/heirs/hunt/HuntRules.h"

#include <algorithm>

namespace qx::features::heirs {

// Each flag is checked before its field is read, which also keeps the dereferenced texts valid. An
// answer with only hangUpSecond set to 0 restarts the time and keeps name, rewards and limit.
void MergeLeader(hmsg::ChildrenKillBandit& known, const hmsg::ChildrenKillBandit& fresh) {
    known.set_Dungeon_general_id(fresh.get_Dungeon_general_id());
    const auto& s = fresh.__isset;
    if (s.dungeon_general_name) known.set_Dungeon_general_name(*fresh.get_Dungeon_general_name());
    if (s.leader_icon) known.set_Leader_icon(fresh.get_Leader_icon());
    if (s.leader_name) known.set_Leader_name(*fresh.get_Leader_name());
    if (s.required_level) known.set_Required_level(fresh.get_Required_level());
    if (s.hangUpSecond) known.set_HangUpSecond(fresh.get_HangUpSecond());
    if (s.additive_description) known.set_Additive_description(*fresh.get_Additive_description());
    if (s.fastKillNum) known.set_FastKillNum(fresh.get_FastKillNum());
    if (s.fastKillState) known.set_FastKillState(fresh.get_FastKillState());
    if (s.itemConditionList) known.set_ItemConditionList(fresh.get_ItemConditionList());
    if (s.leaderItemConditionList)
        known.set_LeaderItemConditionList(fresh.get_LeaderItemConditionList());
    if (s.killResource) known.set_KillResource(fresh.get_KillResource());
    if (s.fastResource) known.set_FastResource(fresh.get_FastResource());
    if (s.back_icon) known.set_Back_icon(fresh.get_Back_icon());
    if (s.allSecond) known.set_AllSecond(fresh.get_AllSecond());
}

void MergeTask(hmsg::ChildrenTask& known, const hmsg::ChildrenTask& fresh) {
    const auto& s = fresh.__isset;
    if (s.task_name) known.set_Task_name(*fresh.get_Task_name());
    if (s.itemCondition) known.set_ItemCondition(fresh.get_ItemCondition());
    if (s.consumeCondition) known.set_ConsumeCondition(fresh.get_ConsumeCondition());
    if (s.consume_sencond) known.set_Consume_sencond(fresh.get_Consume_sencond());
    if (s.state) known.set_State(fresh.get_State());
    if (s.button) known.set_Button(*fresh.get_Button());
    if (s.trait) known.set_Trait(fresh.get_Trait());
}

// With offered task 1 and running task 2 known, a refresh carrying task 5 leaves 2, 5. Another
// kind carrying 2 and 7 leaves 1, the updated 2, then 7.
void MergeTasks(TaskList& known, int8_t respType, const TaskList& fresh) {
    if (respType == kRespRefreshList) {
        std::erase_if(known,
                      [](const TaskRecord& t) { return !t || t->get_State() == kTaskOffered; });
        for (const auto& t : fresh)
            if (t) known.push_back(t);
        return;
    }
    TaskList added;
    for (const auto& t : fresh) {
        if (!t) continue;
        bool found = false;
        for (const auto& k : known)
            if (k && k->get_Task_id() == t->get_Task_id()) {
                MergeTask(*k, *t);
                found = true;
            }
        // New tasks are compared with the known list only, not with each other, so an unknown id
        // that occurs twice in one answer is appended twice.
        if (!found) added.push_back(t);
    }
    known.insert(known.end(), added.begin(), added.end());
}

TaskList HuntRows(const TaskList& tasks) {
    TaskList rows;
    // Null entries are dropped here, so the comparison below can dereference freely.
    for (const auto& t : tasks)
        if (t && t->get_State() != kTaskClaimed && t->get_State() != kTaskOffered)
            rows.push_back(t);
    // Running tasks with 30 and 90 seconds left and a done one come out as 90, 30, done.
    std::stable_sort(rows.begin(), rows.end(), [](const TaskRecord& a, const TaskRecord& b) {
        if (a->get_State() != b->get_State()) return a->get_State() < b->get_State();
        return a->get_Consume_sencond() > b->get_Consume_sencond();
    });
    return rows;
}

// Both bounds are exclusive: with low 100 and high 200, 100 gives 0, 101 and 200 give 1, and 201
// gives 2. The upper bound is tested first because a time above it normally exceeds the lower one
// too.
int BoxLevel(int32_t h, int32_t low, int32_t high) {
    if (h > high) return 2;
    if (h > low) return 1;
    return 0;
}

float HangUpFill(int32_t h, int32_t all) {
    if (all <= 0) return 0.f;
    // Converted to float before dividing, as 30 of 120 would be 0 in integers instead of 0.25.
    return std::clamp(static_cast<float>(h) / static_cast<float>(all), 0.f, 1.f);
}

}  // namespace qx::features::heirs
