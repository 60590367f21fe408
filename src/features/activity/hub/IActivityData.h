#pragma once
// What the activity hub asks of the panel it shows for a group of entries.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/QianDaoResponse.h"

namespace qx::features::activity {

using QuestEntry = std::shared_ptr<com::tolvo::messages::ActivityQuestMsgResponse>;
// A group's entries: the hub keeps the list and hands panels the live one.
using QuestGroup = std::shared_ptr<std::vector<QuestEntry>>;

// The entry the hub makes for the daily sign-in. Records are final, so the sign-in state rides
// on the entry's deleter: panels know the entry by that, not by its ids.
struct LocalActivityQuestMsgResponse {
    static constexpr int32_t kQuestId = -1, kGroupId = -999;
    static constexpr int8_t kShowType = -1;
    std::shared_ptr<com::tolvo::messages::QianDaoResponse> ClockResponse;

    void operator()(com::tolvo::messages::ActivityQuestMsgResponse* p) const { delete p; }
    static QuestEntry Make(std::shared_ptr<com::tolvo::messages::QianDaoResponse> clock) {
        return QuestEntry(new com::tolvo::messages::ActivityQuestMsgResponse(),
                          LocalActivityQuestMsgResponse{std::move(clock)});
    }
    // The sign-in part of the entry, or none for an ordinary quest.
    static LocalActivityQuestMsgResponse* Of(const QuestEntry& entry) {
        return std::get_deleter<LocalActivityQuestMsgResponse>(entry);
    }
};

class IActivityData {
  public:
    virtual ~IActivityData() = default;
    virtual void OnData(const QuestGroup& entries) = 0;
    virtual void OnUpdateData(const QuestEntry& entry) = 0;
    // The entry the panel shows for a claimed quest (it may start its own removal), or none.
    virtual QuestEntry GetLocalData(int32_t questId) = 0;
    virtual engine::Ref<engine::GameObject> GetSceneObject() = 0;
};

}  // namespace qx::features::activity
