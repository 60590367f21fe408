#include "features/activity/hub/HubGroups.h"

#include <algorithm>
#include <set>

namespace qx::features::activity {

void HubGroups::Merge(const std::vector<QuestEntry>& list) {
    std::set<int32_t> named;
    for (const auto& entry : list) {
        if (!entry) continue;
        const int32_t group = entry->get_Group_id();
        named.insert(group);
        auto at = groups_.find(group);
        if (at == groups_.end()) {
            groups_[group] = std::make_shared<std::vector<QuestEntry>>(1, entry);
            continue;
        }
        auto& entries = *at->second;
        auto same = std::find_if(entries.begin(), entries.end(), [&](const QuestEntry& e) {
            return e && e->get_QuestID() == entry->get_QuestID();
        });
        if (same != entries.end())
            *same = entry;
        else
            entries.push_back(entry);
    }
    std::vector<int32_t> ended;
    for (const auto& [group, entries] : groups_)
        if (group != LocalActivityQuestMsgResponse::kGroupId && !named.count(group))
            ended.push_back(group);
    for (int32_t group : ended) groups_.erase(group);
}

std::vector<QuestEntry> HubGroups::Heads() const {
    std::vector<QuestEntry> heads;
    for (const auto& [group, entries] : groups_)
        if (entries && !entries->empty()) heads.push_back(entries->front());
    return heads;
}

QuestGroup HubGroups::Find(int32_t groupId) const {
    auto at = groups_.find(groupId);
    return at == groups_.end() ? QuestGroup() : at->second;
}

bool HubGroups::Remove(const QuestEntry& entry) {
    if (!entry) return false;
    auto group = Find(entry->get_Group_id());
    if (!group) return false;
    auto at = std::find(group->begin(), group->end(), entry);
    if (at == group->end()) return false;
    group->erase(at);
    if (!group->empty()) return false;
    groups_.erase(entry->get_Group_id());
    return true;
}

}  // namespace qx::features::activity
