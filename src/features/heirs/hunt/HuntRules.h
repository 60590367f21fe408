#pragma once
// The hunt's client-side rules: merging the server's partial leader and task records into the
// screen's own, the order of the task rows, and the treasure box's fill level.
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/ChildrenKillBandit.h"
#include "protocol/ChildrenTask.h"

namespace qx::features::heirs {

namespace hmsg = com::tolvo::messages;

using LeaderRecord = std::shared_ptr<hmsg::ChildrenKillBandit>;
using TaskRecord = std::shared_ptr<hmsg::ChildrenTask>;
using TaskList = std::vector<TaskRecord>;

// Task states as the client treats them.
inline constexpr int8_t kTaskOffered = 1, kTaskRunning = 2, kTaskDone = 3, kTaskClaimed = 4;
// Answer kinds that change how a task list merges.
inline constexpr int8_t kRespRefreshList = 6;

// Copies the fields `fresh` has set into `known` (the id always). A set `allSecond` is taken
// too, so a new leader with a longer hang-up limit is not clamped to the first one's.
void MergeLeader(hmsg::ChildrenKillBandit& known, const hmsg::ChildrenKillBandit& fresh);

// Copies the set task fields (never the id or the icon) into `known`.
void MergeTask(hmsg::ChildrenTask& known, const hmsg::ChildrenTask& fresh);

// A refreshed list (kind 6) drops the offered tasks and appends the new ones; any other kind
// merges tasks by id into every known task of that id and appends the unknown ones in order.
void MergeTasks(TaskList& known, int8_t respType, const TaskList& fresh);

// The hunt screen's rows: neither offered nor claimed; state ascending, then time left
// descending (a stable order, so equal rows keep the list's order).
TaskList HuntRows(const TaskList& tasks);

// The box's fill level for hang-up time h: 2 above `high`, 1 above `low`, else 0.
int BoxLevel(int32_t h, int32_t low, int32_t high);

// The slider's fill: h / all within [0, 1]; an `all` of 0 or less is an empty box.
float HangUpFill(int32_t h, int32_t all);

}  // namespace qx::features::heirs
