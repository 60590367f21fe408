/*
 * Holds quests in the base class's keyed store and derives from them the number in FinishedState,
 * which it publishes as a tag. Init fills the store in bulk, Update takes in one main quest and
 * UpdateTask applies progress to a quest already stored; each such change ends in a recount. Quest
 * notices take a separate path: the latest is kept and passed to the registered listeners. Those
 * are raw pointers the manager does not own, so a listener must unregister before it is destroyed.
 */
#include "app/social/TaskManager.h"

#include <algorithm>

#include "app/AppProbeSeams.h"
#include "app/AppScreens.h"
#include "app/AppSeams.h"

namespace qx {

void TaskManager::OnSingletonInit() {
    Base::OnSingletonInit();
    onGetKey = [](const QuestResponsePtr& quest) { return quest ? quest->get_QuestID() : 0; };
}

void TaskManager::Regist(ITaskNotify* listener, bool getValueNow) {
    if (!listener) return;
    if (std::find(notifyListeners_.begin(), notifyListeners_.end(), listener) !=
        notifyListeners_.end())
        return;
    notifyListeners_.push_back(listener);
    if (getValueNow && questNotifyResponse_) listener->OnUpdate(questNotifyResponse_);
}

void TaskManager::Unregist(ITaskNotify* listener) {
    auto it = std::find(notifyListeners_.begin(), notifyListeners_.end(), listener);
    if (it != notifyListeners_.end()) notifyListeners_.erase(it);
}

void TaskManager::Init(const std::vector<QuestResponsePtr>* quests, bool clear) {
    // The store's own emptying: the trackers listening for notices stay registered, and the
    // published count stays so that the recount below corrects the tag.
    if (clear) Base::Clear(false);
    Base::Init(quests, false);
    UpdateTaskState();
}

void TaskManager::Clear(bool callback) {
    notifyListeners_.clear();
    oldNum_ = 0;
    Base::Clear(callback);
}

void TaskManager::Update(const QuestResponsePtr& quest) {
    if (!quest || quest->get_QuestType() != TaskType_Main) return;
    Base::Update(quest, true);
    if (auto guide = app::Seam<IGuideConditions>("Reporting a quest state to the tutorial"))
        guide->UpdateGuideCondition(GuideKind_Quest, quest->get_QuestID(), quest->get_QuestState(),
                                    0, 0, false, false);
    UpdateTaskState();
}

void TaskManager::Update(const QuestNotifyPtr& notice) {
    questNotifyResponse_ = notice;
    if (!notice) return;
    // A listener may leave during its call; the others are still told.
    auto listeners = notifyListeners_;
    for (auto* listener : listeners) {
        // The copied list can still hold a listener that left during an earlier call and may be
        // gone, so each pointer is looked up in the live list before it is used. One that
        // registers during the loop waits for the next notice.
        if (std::find(notifyListeners_.begin(), notifyListeners_.end(), listener) !=
            notifyListeners_.end())
            listener->OnUpdate(notice);
    }
}

// Progress never adds a quest. Response type 1 removes the stored one, type 0 copies the state and
// the progress text into it, and another type only leads to the recount.
void TaskManager::UpdateTask(const com::tolvo::messages::QuestProgressResponse& progress) {
    auto it = Dict().find(progress.get_QuestID());
    if (it != Dict().end()) {
        if (progress.get_RespType() == 1) {
            Remove(progress.get_QuestID());
        } else if (progress.get_RespType() == 0) {
            // A shared pointer of its own keeps the record alive even if a callback of CallUpdate
            // removes the entry from the store.
            auto stored = it->second;
            if (stored) {
                stored->set_QuestState(progress.get_QuestState());
                stored->set_QuestTargetProgressDesc(progress.get_QuestTargetProgressDesc());
                CallUpdate(stored, progress.get_QuestID(), EUpdateType::Update);
            }
        }
        UpdateTaskState();
    }
    // Reached whether or not the quest is stored; the degree is requested only while the
    // daily-activity screen is open.
    if (progress.get_QuestType() != DailyQuestType) return;
    auto screens = app::Seam<IAppScreens>("Checking for the daily-activity screen");
    if (!screens) return;
    auto open = screens->OpenScreens();
    if (std::find(open.begin(), open.end(), DailyScreen) == open.end()) return;
    if (auto requests = app::Seam<IProbeRequests>("Asking for the daily-activity degree"))
        requests->SendActiveDegreeRequest(0, 0);
}

void TaskManager::UpdateTaskState() {
    int32_t count = 0;
    for (const auto& [key, quest] : Dict())
        if (quest && quest->get_QuestState() == FinishedState) ++count;
    // With oldNum_ at 2 and three finished quests the tag receives 3; a further recount that also
    // finds three stops here.
    if (count == oldNum_) return;
    oldNum_ = count;
    if (auto tags = app::Seam<INewTags>("Updating the finished-quest tag"))
        tags->Update(FinishedTag, count, false);
}

}  // namespace qx
