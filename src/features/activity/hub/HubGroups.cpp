/*
 * Keeps the hub's entries sorted into groups and merges each new list into them. Groups are
 * changed in place behind shared pointers, so whoever got one from Find sees later merges and
 * removals.
 */
#include "features/activity/hub/HubGroups.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>

namespace qx::features::activity {

void HubGroups::Merge(const std::vector<QuestEntry>& list) {
    std::set<int32_t> named;
    // Where each (group, quest id) stands, filled for a held group when the list first touches
    // it: a search of the group for every entry made a long list's merge quadratic.
    const auto key = [](int32_t group, int32_t quest) {
        // Both halves pass through uint32_t so that a negative id can't spill over: group 1 with
        // quest -1 gives 0x00000001FFFFFFFF, where a sign-extended -1 would wipe out the group.
        return static_cast<uint64_t>(static_cast<uint32_t>(group)) << 32 |
               static_cast<uint32_t>(quest);
    };
    std::unordered_map<uint64_t, size_t> places;
    places.reserve(list.size());
    std::set<int32_t> indexed;
    for (const auto& entry : list) {
        if (!entry) continue;
        const int32_t group = entry->get_Group_id();
        named.insert(group);
        auto at = groups_.find(group);
        if (at == groups_.end()) {
            groups_[group] = std::make_shared<std::vector<QuestEntry>>(1, entry);
            indexed.insert(group);
            places.emplace(key(group, entry->get_QuestID()), 0);
            continue;
        }
        auto& entries = *at->second;
        if (indexed.insert(group).second)
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i]) places.emplace(key(group, entries[i]->get_QuestID()), i);
        // The place offered is where a push would land. If a group holds quests 10 and 11, quest
        // 12 gets place 2 and is appended, while quest 11 finds place 1 and is replaced there,
        // keeping its position.
        auto [same, added] = places.emplace(key(group, entry->get_QuestID()), entries.size());
        if (added)
            entries.push_back(entry);
        else
            entries[same->second] = entry;
    }
    // Collected first and erased afterwards, so the map isn't changed while it is being walked.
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
    // Compares pointers, not quest ids: an entry that a merge has since replaced is no longer
    // found.
    auto at = std::find(group->begin(), group->end(), entry);
    if (at == group->end()) return false;
    group->erase(at);
    if (!group->empty()) return false;
    groups_.erase(entry->get_Group_id());
    return true;
}

}  // namespace qx::features::activity
