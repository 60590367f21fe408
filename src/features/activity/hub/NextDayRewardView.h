/*
 * Declares the view and the row it uses for every award after the first. The view binds its rows
 * from the answer and runs the countdown over countDownTime.
 */
#pragma once
// What the second sign-in day gives, with the time until it can be taken.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::activity {

class NextDayRewardItem : public QXRefBehaviour {
  public:
    // Base of the star sprite names; starSpriteId is added to it.
    static constexpr int32_t POTENTIALINDEX = 5150000;
    // The first four are element ids, while kLabels is the dictionary key under which the row
    // labels are stored.
    static constexpr int32_t kIcon = 1, kImage = 2, kLabel = 4, kStar = 5, kLabels = 6299;
    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> Resp;
    int32_t starSpriteId = 8;
    void Init(const std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>& resource,
              int32_t index);
};

class NextDayRewardView : public QXSceneViewer<com::tolvo::messages::ActivityQuestResponse> {
  public:
    static constexpr int32_t SceneId = 97206;
    static constexpr int32_t kCountdown = 5, kFirstSprite = 6, kFirstSprite2 = 7, kFirstName = 9,
                             kGrid = 10, kFirstGroup = 12, kEntry = 20;
    static constexpr int8_t kSecondDay = 2;
    // Registering, starting and cancelling the repeat all go by this name.
    static constexpr const char* kTick = "TickTime";
    std::shared_ptr<com::tolvo::messages::ActivityQuestResponse> response;
    std::vector<engine::Ref<NextDayRewardItem>> nextDayRewardItem;
    // Seconds still to show, lowered by each tick.
    int32_t countDownTime = 0;
    // A time of -1 means no countdown and empties the text; any other value replaces the running
    // one.
    void SetCountDownTime(int32_t time);
    void TickTime();

  protected:
    void _OnAwake() override;
    void _OnInit() override;
};

void RegisterNextDayRewardView();

}  // namespace qx::features::activity
