#pragma once
// The hub's quest-list panel with its rows, and its sign-in calendar with its days.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "features/activity/hub/IActivityData.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QianDaoAwardResponse.h"
#include "protocol/QianDaoResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/ActivityQuestRowSeams.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx {
class ItemData6;
class ResourceTemplateContrl;
}  // namespace qx

namespace qx::features::activity {

// One operational quest: description, awards, progress and the button of its state.
class OperationConcreteActivityItem : public QXRefBehaviour, public IActivityQuestRow {
  public:
    static constexpr int32_t TemplateId = 670100201;
    static constexpr int32_t kDesc = 1, kAwards = 2, kProgress = 3, kGo = 4, kClaim = 5,
                             kLabelled = 6;
    static constexpr const char* kTick = "TimeTick";

    QuestEntry Response;
    // The row's stage-1 position step as the template has it, taken when the row is made.
    TweenVector4 from, to;
    std::vector<engine::Ref<ItemData6>> itemData;
    int64_t showTime = 0;

    void Init(const QuestEntry& entry);
    // Puts the position step back to the template's own from and to.
    void ResetAnimation();
    // Drops the pending finish of a fly-out; onWaitTime gets how long the fly-out takes.
    void StopAnimation(const std::function<void(float)>& onWaitTime);
    void ShowQuest(const Quest& quest) override { Init(quest); }
    Quest ShownQuest() const override { return Response; }
    void OnFunction(int32_t code);
    void TimeTick();
    // Flies the row out from where it stands; hidden when it has flown (at once without a tween
    // group). Returns whether a fly-out runs.
    bool FlyOut(std::function<void()> onDone);

  protected:
    void _OnAwake() override;

  private:
    bool loading_ = false;
};

class OperationalActivityPanelOne : public QXRefBehaviour, public IActivityData {
  public:
    static constexpr int32_t TemplateId = 97202;
    static constexpr int32_t kGrid = 1, kScroll = 2;
    std::vector<engine::Ref<OperationConcreteActivityItem>> items;
    int32_t playCount = 0;

    void OnData(const QuestGroup& entries) override;
    void OnUpdateData(const QuestEntry&) override {}
    QuestEntry GetLocalData(int32_t questId) override;
    engine::Ref<engine::GameObject> GetSceneObject() override {
        return engine::Ref<engine::GameObject>(&gameObject());
    }

  private:
    void Relayout();
    rx::DisposablePtr relayout_;
};

struct ActivityClockItemData {
    int32_t Day = 0;
    int32_t State = 0;
    std::shared_ptr<com::tolvo::messages::QianDaoAwardResponse> AwardResponse;
};
using ClockData = std::shared_ptr<ActivityClockItemData>;

// One day of the sign-in calendar.
class OperationalActivityClockItem : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 670100501;
    static constexpr int32_t kDay = 1, kToday = 2, kAwards = 3, kSign = 4, kMissed = 5, kSigned = 6;
    static constexpr int32_t kDayFormat = 7025;
    static constexpr int8_t kSignIn = 1, kSignInAgain = 2;

    ClockData Data;
    // The day's award grid, loaded on the first bind and rebuilt on later ones.
    engine::Ref<ResourceTemplateContrl> ctrl;

    void Init(const ClockData& data);
    void UpdateState();
    void IsCurrentDay(int32_t currentDay);
    void OnFunction(int32_t code);

  private:
    void BuildAwards();
    bool loadingAwards_ = false;
};

class OperationalActivityPanelFour : public QXRefBehaviour, public IActivityData {
  public:
    static constexpr int32_t TemplateId = 97203;
    static constexpr int32_t kTable = 1, kScroll = 2, kTitle = 50, kDesc = 51;
    static constexpr float kCentreStrength = 6;
    std::shared_ptr<com::tolvo::messages::QianDaoResponse> Response;
    std::vector<engine::Ref<OperationalActivityClockItem>> items;

    void OnData(const QuestGroup& entries) override;
    void OnUpdateData(const QuestEntry& entry) override;
    // Springs the panel so that the day item of `today` comes to its middle.
    void CentreDay(int32_t today);
    QuestEntry GetLocalData(int32_t) override { return nullptr; }
    engine::Ref<engine::GameObject> GetSceneObject() override {
        return engine::Ref<engine::GameObject>(&gameObject());
    }
};

void RegisterOperationalActivityPanels();

}  // namespace qx::features::activity
