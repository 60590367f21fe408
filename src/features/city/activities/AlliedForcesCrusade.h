/*
 * Declares a screen, the items placed on it and a separate panel, and fixes how they share data.
 * The view is typed on QX8_HunsResponse and keeps three collections: stage items and ranking rows
 * in vectors, fortified points in a map keyed by an int32_t. Stage items and rows hold shared
 * pointers to message records, and their inline getters fall back to 0 or false while no record is
 * set. A row also keeps a running kill figure apart from the record's, and has three callback
 * slots through which its owner can listen. Points declare just a PointState and no record.
 */
#pragma once
// The allied crusade: the alliance's kills against the Huns on one staged progress bar, with the
// fortified points of the stages, the members' ranking by kills and the player's own panel. The
// server's numbers are only animated between two answers.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/HunsProgressAward.h"
#include "protocol/HunsRanking.h"
#include "protocol/QX8_HunsResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx {
// A forward declaration is enough for the Ref member below; a source file that calls into the
// class needs its full header.
class FeedbackInformationContrl;
}

namespace qx::features::city {

// These values are not interchangeable with the constants in FortifiedPointItem: Fighting is 1,
// while 1 there is kStanding. Map one to the other explicitly instead of casting.
enum class PointState { Stoping = 0, Fighting = 1, Destroy = 2 };

class FortifiedPointItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kStanding = 1, kDestroyed = 2, kFire = 3, kArrow = 4;
    PointState CurrentState = PointState::Stoping;

    void SetState(PointState state);
    void ShowArrow(bool show);
    void EndFight();
};

class AlliedForcesCrusadeAwardItem : public QXRefBehaviour {
  public:
    using Stage = std::shared_ptr<com::tolvo::messages::HunsProgressAward>;
    static constexpr int32_t kIcon = 1, kThreshold = 2, kClaimed = 3, kClaimableAnim = 100;
    // Shared ownership, not a copy: a change made to the record through another pointer is visible
    // here too. Null until a stage is set.
    Stage Resp;
    int32_t Index = 0;

    void Init(const Stage& stage);
    void SetAwardState(int8_t state);
    // A missing record reads as 0, the same as a stage whose number is 0, so test Resp where the
    // difference matters.
    int64_t Threshold() const { return Resp ? Resp->get_ProgressNum() : 0; }
    void OnFunction(int32_t code);
};

class AlliedForcesCrusadeRankTagItem : public QXRefBehaviour {
  public:
    // kMedalDict has the same value as the constant of that name in AlliedForcesCrusadeView. They
    // are separate definitions, so change both together.
    static constexpr int32_t kMedal = 1, kNumber = 2, kMedalDict = 100030;
    void Init(int32_t number);
};

class AlliedForcesCrusadeRankItem : public QXRefBehaviour {
  public:
    using Ranking = std::shared_ptr<com::tolvo::messages::HunsRanking>;
    static constexpr int32_t kName = 1, kBar = 2, kKills = 3;
    Ranking Resp;
    // All three callbacks start empty, and calling an empty std::function throws, so test each one
    // before the call.
    std::function<void(int32_t, int32_t)> OnTime;
    std::function<void(int32_t)> OnRank;
    std::function<void(int32_t)> OnKillNum;

    void Init(const Ranking& record);
    void SetSoliderColor(engine::Color color);
    void SetScale(int64_t scale);
    void SetRank(int32_t rank);
    // The figure in the record, which can differ from the running one returned by
    // GetCurrentKillNum.
    int32_t KillTotalNum() const { return Resp ? Resp->get_Num() : 0; }
    // The cast cuts off the fraction, so 41.9 reads as 41 and a kill counts once it is complete.
    int32_t GetCurrentKillNum() const { return static_cast<int32_t>(_currentNum); }
    int64_t GetTotalPower() const { return Resp ? Resp->get_FightingPower() : 0; }
    // False both without a record and once the countdown is 0 or below.
    bool Fighting() const { return Resp && Resp->get_Countdown() > 0; }
    void TickTime();
    void CalculateData(float deltaTime);
    float BarValue();
    bool IsMine() const;

  protected:
    void _OnAwake() override;

  private:
    void MoveBar(float deltaTime, bool* settled);
    int64_t _scaleNum = 0;
    // A float keeps fractions between steps. Adding 0.4 three times gives 1.2, read as 1, while an
    // integer would drop each 0.4 and stay at 0.
    float _currentNum = 0;
    float _showCurrentNum = 0;
    bool _alignScale = false;
};

// The confirmation panel that sends the player's generals out.
class AlliedForcesCrusadeGeneralPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t TemplateId = 6907301;
    static constexpr int32_t kList = 1, kPower = 2, kOpen = 1000, kClose = 1001;
    static constexpr int32_t kCardTemplate = 100020000;
    int64_t totalPower = 0;

    void OnFunction(int32_t code);

  protected:
    void _OnEable() override;

  private:
    std::vector<engine::Ref<engine::GameObject>> cards_;
    bool closing_ = false;
};

class AlliedForcesCrusadeView : public QXSceneViewer<com::tolvo::messages::QX8_HunsResponse> {
  public:
    using Record = com::tolvo::messages::QX8_HunsResponse;
    using Ranking = std::shared_ptr<com::tolvo::messages::HunsRanking>;
    static constexpr int32_t SceneId = 97413;
    static constexpr int16_t ResponseType = 480;
    static constexpr int32_t FORTIFIEDPOINTINDEX = 71;
    // Some numbers serve twice: 100 and 101 are kAwardTemplate and kRowTemplate here, but also
    // kSendCode and kRankAwardCode below. Use the names, since a bare number does not tell which
    // list it belongs to.
    static constexpr int32_t kTime = 10, kSendings = 11, kSend = 12, kClip = 49, kRows = 50,
                             kTags = 51, kTotalKills = 52, kTotalPower = 53, kSumPower = 54,
                             kAwardTemplate = 100, kRowTemplate = 101, kTagTemplate = 102,
                             kMarchTemplate = 103, kMarch = 150, kBubbles = 152, kAwardCount = 200,
                             kFirstBar = 202, kMinRate = 203, kMaxRate = 204, kReadyAnim = 300,
                             kStateLabel = 301, kMine = 499, kMyRank = 500, kMyName = 501,
                             kMyKills = 502, kMyFighting = 503, kMyRankSprite = 504, kMyMedal = 505,
                             kRankUp = 520, kRankDown = 521, kOneKey = 600, kPanelMount = 999;
    static constexpr int32_t kSendCode = 100, kRankAwardCode = 101;
    static constexpr int8_t kReqRefresh = 0, kReqSend = 1, kReqClaim = 2, kReqRankAward = 5,
                            kReqClaimAll = 6;
    static constexpr int32_t kHintBusy = 6136, kSendingsText = 6201, kRankAwardText1 = 6202,
                             kRankAwardText2 = 6203, kRankDict = 10304, kColours = 10306,
                             kMedalDict = 100030;

    // Both list getters return a reference to the live vector, not a copy. Do not keep it, or
    // iterators into it, beyond the view's life or across a change to the list.
    const std::vector<engine::Ref<AlliedForcesCrusadeAwardItem>>& AwardItems() const {
        return crusadeAwardItems;
    }
    const std::vector<engine::Ref<AlliedForcesCrusadeRankItem>>& RankItems() const {
        return rankItems;
    }
    // Being const, this cannot use operator[] on _fortifiedPoints, which would insert an empty
    // entry for an unknown stage.
    engine::Ref<FortifiedPointItem> Point(int32_t stage) const;
    engine::Ref<FortifiedPointItem> FightingPoint() const { return _fightingItem; }
    int64_t TotalKillNum() const { return totalKillNum; }
    bool IsInit() const { return isInit; }
    bool SendDisabled() const { return sendDisabled_; }

    void OnFunction(int32_t code);
    void OnClickOneKey();
    void Update() override;

  protected:
    void _OnAwake() override;
    void _OnInit() override;

  private:
    void FirstData(const Record& r);
    void DataOvveride(const Record& r);
    Ranking TakeMine(const Record& r, bool zeroToo);
    void InitRankItem(const engine::Ref<AlliedForcesCrusadeRankItem>& row, const Ranking& record);
    engine::Ref<AlliedForcesCrusadeRankItem> NewRow(const Ranking& record);
    void FillMineData(const Ranking& record);
    void FillMineDataRank(int32_t rank);
    void FillMineDataState(int32_t countdown, int32_t fightNum);
    void FillMineDataKillNumber(int32_t kills);
    void FillItemColor();
    void SetPoint(int32_t stage, PointState state);
    void SetFightingItem(const engine::Ref<FortifiedPointItem>& point);
    void SetOneKeyButton(bool any);
    void Reposition();
    void March();
    void OpenGeneralPanel();
    void Bubbles();
    void SetMaxVal();

    std::vector<engine::Ref<AlliedForcesCrusadeAwardItem>> crusadeAwardItems;
    std::vector<engine::Ref<AlliedForcesCrusadeRankItem>> rankItems;
    int32_t _rankCount = 1;
    int32_t _awardNodeCount = 0;
    int32_t _stageIndex = 0;
    float _minRate = 0, _maxRate = 0;
    bool isInit = false;
    engine::Color _effectColor;
    engine::Ref<FeedbackInformationContrl> _feedbackContrl;
    std::map<int32_t, engine::Ref<FortifiedPointItem>> _fortifiedPoints;
    engine::Ref<FortifiedPointItem> _fightingItem;
    engine::Ref<AlliedForcesCrusadeAwardItem> targetItem;
    engine::Ref<AlliedForcesCrusadeGeneralPanel> panel_;
    int32_t _mineRank = 0;
    int32_t tempRank = 0;
    // Optional, so that having no key yet stays distinct from a key of 0.
    std::optional<int32_t> lastKey;
    float sortTime = 0, repositionTime = 0, totalKillElapseTime = 0;
    static constexpr float sortIntervalTime = 1.f, repositionIntervalTime = 0.2f,
                           totalKillRefreshTime = 10.f;
    // Wider than the 32-bit count of one row, which leaves room for sums: two rows of
    // 1,500,000,000 make 3,000,000,000, more than an int32_t can hold.
    int64_t totalKillNum = 0;
    int64_t totalFighting = 0;
    bool repeating_ = false;
    bool panelLoading_ = false;
    bool sendDisabled_ = false;
};

void RegisterCrusade();

}  // namespace qx::features::city
