#pragma once
// The seven-day targets: the days in a column (days after today grey and closed), the quests of
// the chosen day beside them with progress, awards and a claim button. The panel is loaded into
// a host screen that a goto names, with a title and a notify id the panel sends back.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_SevenTargetMsgResponse.h"
#include "protocol/QX8_SevenTargetResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
class ResourceTemplateContrl;
}  // namespace qx

namespace qx::features::activity {

using SevenQuest = std::shared_ptr<com::tolvo::messages::QX8_SevenTargetMsgResponse>;

// Something loaded into the host screen that takes the host's notify id.
class ISevenDayTargetParam {
  public:
    virtual ~ISevenDayTargetParam() = default;
    virtual void ExternalParam(int32_t value) = 0;
};

class PlayerGameTargetView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 97216;
    static constexpr int32_t kPanel = 1, kTitle = 2;
    int32_t notifyId = -1;

  protected:
    void HandleGotoExtraEvent(int32_t extraId) override;
    void HandleGotoMsg(const std::string& msg) override;
};

class SevenDayTargetLeftItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kDesc = 4, kBadge = 100, kIconPriority = 50;
    static constexpr int32_t kBadgeTemplate = 300200;
    SevenQuest Response;
    std::function<void(engine::Ref<SevenDayTargetLeftItem>)> OnClickItem;

    void Init(const SevenQuest& quest, int32_t currentDay);
    void ShowRedDot();
    void ClearRedDot();
    bool RedDot();
    int32_t Day() const { return Response ? Response->get_Group_id() : 0; }
    void OnFunction();
};

class SevenDayTargetRighItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kProgress = 1, kAwards = 2, kClaim = 4, kClaimed = 5, kUnknown = 6;
    static constexpr int32_t kBadgeTemplate = 300200;
    std::function<void(engine::Ref<SevenDayTargetRighItem>)> OnAward;
    SevenQuest Response;
    // The quest's award grid, loaded once and rebuilt for later quests.
    engine::Ref<ResourceTemplateContrl> ctrl;
    // Gives the claim animation's position steps their own values back; set while it runs.
    std::function<void()> restoreSteps;

    void Init(const SevenQuest& quest);
    void OnFunction();

  private:
    void BuildAwards();
    bool loadingAwards_ = false;
};

class SevenDayTargetPanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_SevenTargetResponse>,
      public ISevenDayTargetParam {
  public:
    static constexpr int32_t TemplateId = 97217;
    static constexpr int16_t kResponse = 350;
    static constexpr int32_t kTime = 1, kQuests = 2, kDays = 3, kDay = 5, kQuest = 6, kFrame = 10,
                             kDayPanel = 11, kQuestScroll = 12;
    static constexpr int32_t kTimePrefix = 6077, kFutureHint = 6078;
    static constexpr int8_t kLoad = 0, kClaim = 1;

    int32_t opration_notify_id = -1;
    int32_t groupId = 0;
    std::vector<engine::Ref<SevenDayTargetLeftItem>> leftItems;
    std::vector<engine::Ref<SevenDayTargetRighItem>> rightItems;
    std::map<int32_t, std::vector<SevenQuest>> dict;
    int32_t playCount = 0;
    engine::Ref<SevenDayTargetLeftItem> current;

    void ExternalParam(int32_t value) override { opration_notify_id = value; }
    void OnClickLeftItem(const engine::Ref<SevenDayTargetLeftItem>& item);
    void GetAward(const engine::Ref<SevenDayTargetRighItem>& item);
    void StartCollectAnimation(const engine::Ref<SevenDayTargetRighItem>& item);
    // Claimable first, claimed last; by quest id within a state.
    static void SortQuests(std::vector<SevenQuest>& quests);

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void FullLoad(const com::tolvo::messages::QX8_SevenTargetResponse& r);
    void QuestChanged(const com::tolvo::messages::QX8_SevenTargetResponse& r);
    void ShowDots(SevenDayTargetLeftItem& item);
};

void RegisterSevenDayTargets();

}  // namespace qx::features::activity
