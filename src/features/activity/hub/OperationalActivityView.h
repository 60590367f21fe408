#pragma once
// The operational activity hub: one entry button per activity group on the left, the selected
// group's panel on the right, chosen by the entry's show type.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "features/activity/hub/HubGroups.h"
#include "features/activity/hub/IActivityData.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/ActivityQuestResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::activity {

class OperationalActivityItem : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 6701001;
    static constexpr int32_t kTrigger = 1, kName = 2, kCountdown = 3, kCountdownLabel = 4, kNew = 5;
    static constexpr int32_t kBadge = 300100, kTimeFormat = 7040, kDayLimitDict = 999999;
    static constexpr int64_t kCoarse = 86401;

    QuestEntry Response;
    std::function<void(OperationalActivityItem&)> OnItemClickCallBack;
    int32_t _finishCount = 0;
    int64_t tickTime = 0;
    std::vector<int32_t> _groups;

    void Init(const QuestEntry& head, const QuestGroup& entries);
    bool IsExist(int32_t questId) const;
    void StrikingTip(int32_t num, int32_t mode);
    void TimeTick();
    void OnItemTrigger();
    void OnFunction();

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    void ShowTime(bool coarse);
};

class OperationalActivityView : public QXSceneViewer<com::tolvo::messages::ActivityQuestResponse> {
  public:
    static constexpr int32_t SceneId = 97201;
    static constexpr int32_t kTable = 1, kPanel = 2, kMessage = 3, kContainer = 999;
    static constexpr int32_t kPanelDict = 24101, kSignInName = 6073;
    static constexpr int8_t kList = 0, kClaim = 1, kSignIn = 2;

    std::map<int32_t, IActivityData*> showPanelDict;
    std::vector<engine::Ref<OperationalActivityItem>> items;
    HubGroups differDict;
    IActivityData* current = nullptr;

    void InitFunctionButton();
    void OpenFunctionPanel(OperationalActivityItem& item);
    void DisableSubPanel();

  protected:
    void _OnInit() override;
    void HandleGotoMsg(const std::string& msg) override;

  private:
    void OnClaim(int32_t questId);
    void OnSignIn();
    void BindHeads();
    uint64_t buildCount_ = 0;
    // Panels are components of objects the hub holds; a gone one is dropped.
    std::map<int32_t, engine::Ref<engine::GameObject>> panelObjects_;
    bool CurrentAlive() const;
    int32_t currentPanelId_ = 0;
    // The panel and group of the entry pressed last, and the panels on their way.
    int32_t wantedPanel_ = 0, wantedGroup_ = 0;
    std::set<int32_t> loadingPanels_;
};

void RegisterOperationalActivityView();

}  // namespace qx::features::activity
