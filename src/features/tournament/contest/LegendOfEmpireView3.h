#pragma once
// The contest's finals (screen 68098): one stage of one war zone at a time on the stage panels
// the kings' fight uses, the steps to the neighbouring stages and war zones, the notice with
// its countdown, and from there the match details, the awards and the ranking.
#include <cstdint>
#include <memory>
#include <string>

#include "base/OrderedMap.h"
#include "features/tournament/contest/LegendOfEmpireManager.h"
#include "features/tournament/kingsfight/StagePanelHost.h"
#include "network/GameEventListen.h"
#include "ui/framework/QXSceneViewer.h"

namespace com::tolvo::messages {
class FinalsInfo;
}

namespace qx::features::tournament {

class LegendOfEmpireView3 : public QXSceneViewerNoneResponse, public IView {
  public:
    using Finals = std::shared_ptr<com::tolvo::messages::FinalsInfo>;
    using Formations = OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>;
    static constexpr int32_t SceneId = LegendOfEmpireManager::kFinalsScreen;
    static constexpr int32_t kLayout = 24, kPreviousStage = 100, kNextStage = 101,
                             kPreviousZone = 102, kNextZone = 103;
    static constexpr int32_t kPanelTemplates = 24105, kTitleText = 7072, kRankTitle = 6162,
                             kRankScreen = 68102, kStageLabels = 10003;
    // Seconds a step waits for its answer before the arrows work again (constant of ours).
    static constexpr int32_t kAnswerWaitKey = 2510301, kAnswerWaitDefault = 5;
    static constexpr const char* kAnswerWait = "AnswerWaitOver";
    static constexpr float kFadeIn = 0.35f;
    enum Code : int32_t { Ranking = 1, Awards = 2, Formation = 3 };
    enum Op : int8_t {
        Stage = 0,
        RankingList = 6,
        Report = 8,
        Details = 10,
        Support = 11,
        AwardsAndNotes = 12,
        Step = 14,
        FormationsSaved = 15
    };

    StagePanelHost host{""};
    bool isInit = false;
    Finals _reponse;
    int32_t _scheduleProgress = 0, _myWarZone = 0, _maxScheduleProgress = 0,
            _minScheduleProgress = 0, _maxWarZone = 0;
    static constexpr int32_t _mineWarZone = 1;
    int32_t _opertaionProgress = 0, _opertaionWarZone = 0;
    Formations _generalFormation;
    bool isServerCallBack = true;

    LegendOfEmpireView3();
    void InitData(const TBasePtr& data) override;
    void UpdateData(
        int32_t respType,
        const std::shared_ptr<com::tolvo::messages::QX8_CrossServiceFightResponse>& resp) override;
    void OnFunction(int32_t code);
    void SetTitle(const std::string& title);
    void TickTime();
    void AnswerWaitOver();

  protected:
    void _OnAwake() override;
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;

  private:
    void ShowZoneButtons(int32_t zone);
    void ShowStageButtons(int32_t stage);
    void Navigate(int32_t code);
    void OnNavigated(const std::shared_ptr<com::tolvo::messages::QX8_CrossServiceFightResponse>& r);
    void SetLayoutButton(bool open);
    void OpenEditor();
    static void Send(int8_t op, int32_t groupId = 0, int32_t againstId = 0, int32_t warZone = 0,
                     int32_t userId = 0, int64_t fightId = 0, int8_t rankingType = 0,
                     const std::shared_ptr<Formations>& formations = nullptr);

    GameEventListen details_, support_;
};

void RegisterLegendOfEmpireView3();

}  // namespace qx::features::tournament
