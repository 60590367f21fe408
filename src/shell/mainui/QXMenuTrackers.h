#pragma once
// Two boxes of the main-city HUD: the next feature the player will unlock, and the current quest
// notice, which runs the quest when pressed.
#include <cstdint>
#include <memory>

#include "app/AppGuide.h"
#include "app/social/TaskManager.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "state/StateValues.h"
#include "uirecords/FeatureNoticeItem.h"

namespace qx::shell::mainui {

class QXMenuFeatureNotice : public QXRefThriftBehaviour<com::tolvo::messages::FeatureNoticeItem>,
                            public IPlayerUpdateListener,
                            public ISceneGuideController {
  public:
    static constexpr int kIcon = 1, kShortDesc = 2, kBox = 3;
    // Above the maps' threshold (50): a press opens the dialog over the map it was made on.
    static constexpr int32_t kDialog = 67052, kDialogPriority = 60;
    static constexpr int32_t kDungeonAttribute = 34, kLevelAttribute = 3;

    void OnFunction();
    OutPtr updateFeatureNotice(const InputPtr& input);
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;
    // Asks for the notice the player has reached.
    void Refresh();
    void activeGuide(const GuideItem&, std::function<void()>) override {}
    void saveGuide(const GuideItem&) override {}
    void handleGuide(int32_t) override { Refresh(); }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    GameEventHandler Handler();
    bool listening_ = false;
};

class QXTaskProgress : public QXRefThriftBehaviour<com::tolvo::messages::QuestNotifyResponse>,
                       public ITaskNotify {
  public:
    static constexpr int kQuestLabel = 1, kFinished = 2;
    static constexpr int32_t kFinishedText = 20501, kDailyScreen = 60401;
    static constexpr int8_t kMainQuest = 0, kDailyQuest = 2, kActivityQuest = 8;

    void OnFunction();
    void OnUpdate(const QuestNotifyPtr& notice) override;

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void SetPressable(bool pressable);
};

}  // namespace qx::shell::mainui
