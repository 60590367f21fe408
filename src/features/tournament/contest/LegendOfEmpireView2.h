#pragma once
// The contest's preliminaries (screen 68095): the player and the current opponent with their
// scores, the player's three formations against the opponent's, the fights and rounds left and a
// mark per round. From here the player fights the next round, swaps two rows, edits the
// formations and asks for the reports and the ranking.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/Math.h"
#include "features/tournament/contest/LegendOfEmpireManager.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace com::tolvo::messages {
class PreliminaryRound;
class PlayerAgainstDate;
class GeneralFormation;
}  // namespace com::tolvo::messages

namespace qx::features::tournament {

// One formation row: its generals' icons, an empty mark and the row's power.
class LegendOfEmpireAgainstItem : public QXRefBehaviour {
  public:
    using Formation = std::shared_ptr<com::tolvo::messages::GeneralFormation>;
    static constexpr int32_t kEmpty = 1, kIcons = 100, kPower = 200, kIconTemplate = 100020000;

    Formation Response;
    void Init(const Formation& value);
    const std::vector<engine::Ref<QXGeneralCard>>& GeneralFormation() const { return _cache; }

  private:
    std::vector<engine::Ref<QXGeneralCard>> _cache;
};

class LegendOfEmpireView2 : public QXSceneViewerNoneResponse, public IView {
  public:
    using Round = std::shared_ptr<com::tolvo::messages::PreliminaryRound>;
    using Player = std::shared_ptr<com::tolvo::messages::PlayerAgainstDate>;
    using Formation = std::shared_ptr<com::tolvo::messages::GeneralFormation>;
    using Cells = std::shared_ptr<OrderedMap<int32_t, int32_t>>;
    using Formations = OrderedMap<int32_t, Cells>;
    static constexpr int32_t SceneId = LegendOfEmpireManager::kPreliminariesScreen;
    static constexpr int32_t kMine = 1, kOther = 2, kFightsLeft = 3, kRounds = 4, kTarget = 5,
                             kMarks = 51, kMarkTexts = 61, kRows = 100, kSwapFirst = 500,
                             kSwapSecond = 501, kWaiting = 502, kOpponentChange = 503,
                             kEffectStarts = 601, kEffectParent = 999;
    static constexpr int32_t kScoreText = 2014, kRankText = 6157, kReportsTitle = 6160,
                             kNotFormed = 6165, kNoFightsLeft = 6166, kFightsText = 7066,
                             kRoundsText = 7067, kStateTexts = 22902, kWonMark = 41500060,
                             kLostMark = 41500070, kEffectTemplate = 110167, kReportsScreen = 68097,
                             kRankScreen = 68096;
    static constexpr int32_t kMinPerRow = 5;
    static constexpr const char* kWaitAnimation = "WaitAnimationTime";
    enum Code : int32_t { RankingList = 1, Reports = 2, SwapFirst = 3, SwapSecond = 4, Fight = 5 };
    enum Op : int8_t { Saved = 2, Swap = 3, Fought = 4, ReportList = 5, Ranking = 6 };

    Round _reponse;
    // The player's row -> the opponent's row of the same match, in display order.
    std::vector<std::pair<Formation, Formation>> _againstDict;
    engine::Vector3 _pos1{}, _pos2{}, _pos3{};
    engine::Ref<engine::GameObject> effect, effect1, effect2, effect3;
    float _dTime = 0.1f;
    float eTime = 0.5f;
    Round newData;
    std::shared_ptr<Formations> generalFormation;
    bool isPlayAnimationing = false;
    bool isServerReqseting = false;

    LegendOfEmpireView2();
    void InitData(const TBasePtr& data) override;
    void UpdateData(
        int32_t respType,
        const std::shared_ptr<com::tolvo::messages::QX8_CrossServiceFightResponse>& resp) override;
    void OnFunction(int32_t code);
    void FlyAnimation();
    void SwapOpponentAnimation();
    void WaitAnimationTime();
    // Whether every row shown holds at least five generals.
    bool IsFormation();

  protected:
    void _OnAwake() override;

  private:
    static Player Mine(const Round& round);
    static Player OtherThan(const Round& round, const Player& mine);
    void ShowCounts();
    void ShowMine(const Player& mine);
    void ShowOther(const Player& other, bool init);
    void Pair(const Player& mine, const Player& other, bool isInit);
    void FillFormationData();
    void SetRoundStates(const std::vector<int32_t>& states);
    void PlaySwap(int32_t successIndex);
    void OpenEditor(int32_t selected);
    engine::Ref<LegendOfEmpireAgainstItem> Row(int32_t element);
    static void Send(int8_t op, int8_t replaceIndex = 0, int8_t rankingType = 0,
                     const std::shared_ptr<Formations>& formations = nullptr);
};

void RegisterLegendOfEmpireView2();

}  // namespace qx::features::tournament
