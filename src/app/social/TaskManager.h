#pragma once
// The client store of the player's main quests, filled from the quest responses. It keeps the
// count of finished quests on the new-item tag, tells the tutorial of quest states and holds the
// latest quest notice for the quest trackers.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/BaseUpdateManger.h"
#include "protocol/QuestNotifyResponse.h"
#include "protocol/QuestProgressResponse.h"
#include "protocol/QuestResponse.h"

namespace qx {

using QuestResponsePtr = std::shared_ptr<com::tolvo::messages::QuestResponse>;
using QuestNotifyPtr = std::shared_ptr<com::tolvo::messages::QuestNotifyResponse>;

class ITaskNotify {
  public:
    virtual ~ITaskNotify() = default;
    virtual void OnUpdate(const QuestNotifyPtr& notice) = 0;
};

class TaskManager : public BaseUpdateManger<QuestResponsePtr, int32_t, TaskManager> {
  public:
    using Base = BaseUpdateManger<QuestResponsePtr, int32_t, TaskManager>;
    using Base::Init;
    using Base::Regist;
    using Base::Unregist;
    using Base::Update;

    static constexpr uint8_t TaskType_Main = 0;
    static constexpr int8_t FinishedState = 2;
    static constexpr int32_t FinishedTag = 601;
    static constexpr int32_t DailyQuestType = 2;
    static constexpr int32_t DailyScreen = 60401;
    static constexpr int32_t GuideKind_Quest = 3;

    void OnSingletonInit() override;

    void Regist(ITaskNotify* listener, bool getValueNow);
    void Unregist(ITaskNotify* listener);
    // Every quest of the list is kept, whatever its type; the notice listeners stay.
    void Init(const std::vector<QuestResponsePtr>* quests, bool clear) override;
    void Clear(bool callback) override;
    // Only main quests are kept from single quest responses.
    void Update(const QuestResponsePtr& quest) override;
    void Update(const QuestNotifyPtr& notice);
    void UpdateTask(const com::tolvo::messages::QuestProgressResponse& progress);
    void UpdateTaskState();

    const QuestNotifyPtr& questNotifyResponse() const { return questNotifyResponse_; }
    int32_t oldNum() const { return oldNum_; }

  private:
    QuestNotifyPtr questNotifyResponse_;
    std::vector<ITaskNotify*> notifyListeners_;
    int32_t oldNum_ = 0;
};

}  // namespace qx
