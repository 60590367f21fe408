#pragma once
// The dice march: three characters throw at a target of eleven rings (0 outside, 10 the centre).
// The server decides every throw; the screen marks the hit on the ring it names, shows the
// throw's awards, lists them by ring and sends new characters on. Beside it: the prize grid,
// the ranking and the next score award to claim.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/MarchNumAward.h"
#include "protocol/MarchRanking.h"
#include "protocol/QX8_PlayerMarchResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SubView.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::activity {

using MarchAward = std::shared_ptr<com::tolvo::messages::MarchNumAward>;
using MarchRank = std::shared_ptr<com::tolvo::messages::MarchRanking>;
using MarchResource = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

struct DiceRing {
    float radius = 0;
    int32_t points = 1;
};
// The ring's circle; none for a ring outside 0..10.
std::optional<DiceRing> RingOf(int32_t ring);
// Point k of the ring's evenly spaced points around the centre.
engine::Vector2 RingPoint(engine::Vector2 centre, const DiceRing& ring, int32_t k);
// The award rows of a throw: ring i with award i while both lists last, rings off the target
// left out.
std::vector<std::pair<int32_t, MarchResource>> AwardRows(const std::vector<int32_t>& rings,
                                                         const std::vector<MarchResource>& awards);

class DiceRankingItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kRank = 1, kName = 2, kScore = 3, kCell = 4, kBadge = 5;
    static constexpr int32_t kBadges = 100030;
    std::vector<engine::Ref<ItemData6>> award;
    void Init(const MarchRank& rank);
};

class DiceTargetItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kDesc = 1, kDone = 2, kCell = 3;
    std::vector<engine::Ref<ItemData6>> cells;
    void Init(const MarchAward& award);
};

class OperationalActivityDiceTip2 : public SupportWindowBackButtonView,
                                    public ISubViewContainerData {
  public:
    static constexpr int32_t TemplateId = 6907902;
    static constexpr int32_t kList = 1, kRow = 2;
    std::vector<engine::Ref<DiceTargetItem>> items;
    void Init(const std::vector<std::any>& datas) override;
};

// The throws' award lines, shown one by one as a feed that keeps its newest line in view.
class OperationalActivityDiceTip1 : public SupportWindowBackButtonView,
                                    public ISubViewContainerData {
  public:
    static constexpr int32_t TemplateId = 6907901;
    static constexpr int32_t kLine = 1, kGrid = 2, kScroll = 3;
    static constexpr float kFirstWait = 0.3f, kEmptyWait = 0.1f, kFade = 1.5f;
    using Texts = std::shared_ptr<std::vector<std::string>>;
    std::vector<engine::Ref<engine::GameObject>> lines;
    void Init(const std::vector<std::any>& datas) override;
    void ShowText(std::vector<std::string> texts);
    void OnScrollView();

  private:
    bool hooked_ = false;
};

class OperationalActivityDiceView
    : public QXSceneViewer<com::tolvo::messages::QX8_PlayerMarchResponse> {
  public:
    static constexpr int32_t SceneId = 97212;
    static constexpr int32_t CRETER_IMG = 27080000, ROLECOUNT = 3;
    static constexpr int32_t kBubble = 7, kStage = 9, kRole1 = 11, kArrived = 14, kTip = 15,
                             kAwardRows = 16, kAwardRow = 17, kThrows = 200, kTotal = 201,
                             kAccumCell = 202, kAccumDesc = 203, kClaim = 204, kRanking = 205,
                             kRankRow = 101, kAllClaimed = 206, kThrowAll = 300, kRecharge = 301,
                             kClaimTrigger = 303, kMark = 999, kMarks = 1001, kCentre = 1000,
                             kPrizeSlot = 2000, kPlayer = 207;
    static constexpr float kRowCellScale = 0.5f;
    static constexpr const char* kPlayerNameColour = "[00FF00]";
    // Parts of a character's own table.
    static constexpr int32_t kPortrait = 1, kWalkOn = 3, kThrow = 4, kWalkOff = 5, kCollider = 10,
                             kRoleName = 11;
    // Parts of an award row and of a hit mark.
    static constexpr int32_t kRowText = 1, kRowCell = 4, kMarkSprite = 1, kMarkTween = 2;
    static constexpr int32_t kNoThrows = 6166, kThrowsFormat = 6177, kClaimText = 6175,
                             kAllClaimedText = 6176, kCharacters = 120001, kClaimBadge = 300203;
    static constexpr float kBubbleSeconds = 3, kPopupDelay = 0.8f, kHitEvery = 0.2f,
                           kRowEvery = 0.2f, kCheckDelay = 0.15f, kRoleEvery = 0.15f,
                           kRoleWait = 0.2f, kCellScale = 0.7f;
    static constexpr int8_t kOpen = 0, kOne = 1, kAll = 2, kClaimed = 3, kRechargeKind = 4,
                            kThrowsLeft = 5, kLeave = 6, kRankPush = 7, kRefresh = 8;

    std::vector<MarchRank> cacheRanking, cacheRanking1;
    std::shared_ptr<std::vector<MarchAward>> marchNumAwards, marchNumAwards1;
    std::shared_ptr<com::tolvo::messages::QX8_PlayerMarchResponse> resetData;
    bool isPlayAnimation = false;
    std::deque<int32_t> _fireCounts;
    std::vector<MarchResource> _awardList;
    std::deque<int32_t> _indexs;
    std::vector<engine::Ref<DiceRankingItem>> diceRankingItems;
    int32_t totalStep = 0, residueNumber = 0;
    std::vector<engine::Ref<ItemData6>> uAward;
    bool _bAward = false;
    std::vector<int32_t> ranList;
    std::map<int32_t, std::string> _charlAttDict;
    bool hasCachedRanking = false;
    // The hit marks and award rows made, for tests and the dump.
    int32_t hits = 0;
    std::vector<std::string> rowTexts;
    std::vector<engine::Vector3> hitPlaces;

    void OnFunction(int32_t key) { _OnFunction(key); }
    // A throw's sound, one of 1001..1025 at random; nothing of the screen plays it yet.
    static void PlayAduio();
    void SetTotalStepNumber(int32_t n);
    void SetResidueNumber(int32_t n);
    void SetRoleCanClick(bool on);
    void GrayState(bool gray);
    void InitGridData(const std::vector<MarchResource>& list);
    void InitRankingData(const std::vector<MarchRank>& list);
    void SetAccumAward(const std::shared_ptr<std::vector<MarchAward>>& list);
    void CheckData();
    void CloseRewardView();
    engine::Vector3 GetTargetPosition(int32_t ring);
    static int32_t RandImg();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
    void _OnFunction(int keyEvent) override;

  private:
    void OnFire(int32_t ring);
    void GenAward(int32_t ring, const MarchResource& award);
    void OpenAwards();
    void AnimationMoveOut();
    void OpenFinishAnition();
    int32_t RandCharterImg();
    // Draws a character for slot k: its picture and name.
    IQXRefData* DressRole(int32_t k);
    IQXRefData* Role(int32_t k);
    void ApplyAll(const com::tolvo::messages::QX8_PlayerMarchResponse& r);
    void OpenRecharge(const com::tolvo::messages::QX8_PlayerMarchResponse& r);

    std::map<int32_t, std::vector<engine::Ref<ItemData6>>> prizeCells_;
    GameEventHandler closeHandler_;
    bool bubbleShown_ = false;
};

void RegisterDiceMarch();

}  // namespace qx::features::activity
