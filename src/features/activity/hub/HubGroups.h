#pragma once
// The hub's entries by group, in the order the groups first came.
#include <cstdint>
#include <vector>

#include "base/OrderedMap.h"
#include "features/activity/hub/IActivityData.h"

namespace qx::features::activity {

class HubGroups {
  public:
    // Merges a list answer. An entry of a quest id already held replaces the held one (a later
    // list is the newer word); a group the list does not name has ended and leaves, except the
    // sign-in's, which only a list with the sign-in state renews.
    void Merge(const std::vector<QuestEntry>& list);
    // The first entry of every group, in group order.
    std::vector<QuestEntry> Heads() const;
    QuestGroup Find(int32_t groupId) const;
    // Takes the entry out of its group; true when the group is left empty (and is gone).
    bool Remove(const QuestEntry& entry);
    const OrderedMap<int32_t, QuestGroup>& Groups() const { return groups_; }

  private:
    OrderedMap<int32_t, QuestGroup> groups_;
};

}  // namespace qx::features::activity
