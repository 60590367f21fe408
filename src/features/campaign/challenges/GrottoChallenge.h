/*
 * Splits the cave screen into tiers: the view holds the lists, texts and answer data, the
 * controller works the scene, and the camps and the chest article are the pieces standing in it.
 * The controller is addressed by camp id, and its moves, attacks and deaths take a callback, so a
 * caller can chain one step to the next. Layer and ranking rows are pooled behaviours, each filled
 * by Init from one protocol object. The three free functions keep the number work apart, so they
 * can be called without a view.
 */
#pragma once
// The magic cave: consecutive layers, each guarded by an enemy general; the open layer is fought
// through the pre-fight panel, and a won fight opens the next. Beside the layer list and the
// ranking a small scene plays it out: the player's camp of tanks on a row of three slabs, the
// enemy camp ahead; after a win the own camp attacks, the enemy dies and the slabs scroll on to
// the next enemy. All traffic is request 173 and its answer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "framework/PoolUnit.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/MagicCaveLayer.h"
#include "protocol/MagicCaveRanking.h"
#include "protocol/MagicCaveResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
// These are only named inside engine::Ref here, so a forward declaration is enough and includers
// do not pull in their headers.
class ResourceTemplateContrl;
class RoleSurface;
class PlayerSurface;
}  // namespace qx

namespace qx::features::campaign {

using LayerPtr = std::shared_ptr<com::tolvo::messages::MagicCaveLayer>;
using RankingPtr = std::shared_ptr<com::tolvo::messages::MagicCaveRanking>;
using ResourceList =
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>;

// The count of decimal digits of x (1 up to 9; the sign is not counted).
int32_t GetNumberBit(int64_t x);
// Whether the sweep elements show for these layers: the last passed layer (else the first) has
// an id whose remainder modulo 10^(digits-1) is above 10.
bool GrottoSweepShown(const std::vector<LayerPtr>& layers);
// A speed text read with a decimal point whatever the locale; none when it is not a whole
// number text (trailing text, empty, not finite).
std::optional<float> ReadSpeed(const std::string& text);

// One side's group of tanks in the scene. Init takes a role id and a count, while SwapInit takes
// surfaces that already exist; the Swap methods form a second set beside Init, Move and Recovery.
class GrottoChallengeCamp : public QXRefBehaviour {
  public:
    // The values equal kSelve and kEnemy of GrottoChallengeController, so the ids must be changed
    // in both places together.
    enum Camp : int32_t { Selve = 1, Enemy = 2 };
    static constexpr float kScale = 4;
    // Starts at 0, which is neither Selve nor Enemy, so a camp that has not been given a side can
    // be told from both.
    int32_t camp = 0;
    // The member hides the class of the same name within this class, so the type has to be written
    // qx::RoleSurface in this declaration and in SwapInit.
    std::vector<engine::Ref<qx::RoleSurface>> RoleSurface;
    engine::Ref<PlayerSurface> Master;
    std::vector<engine::Ref<engine::GameObject>> armys;

    int32_t GetCamp() const { return camp; }
    // Relative to the parent transform, so it is only comparable with positions under the same
    // parent.
    engine::Vector3 LocalPosition() const { return transform().localPosition(); }
    void SetLocalX(float x);
    void Init(int32_t roleId, int32_t num, const engine::Ref<engine::GameObject>& attachObj);
    // The callback receives a bool here but nothing in SwapMove, so one handler cannot be passed
    // to both as it stands.
    void Move(engine::Vector3 pos, float moveTime, qx::Callback<void(bool)> callBack, bool isFirst);
    void StopMove(bool isFirst);
    void Attack(Callback<void()> callBack);
    void Deadth(Callback<void()> callBack);
    void Recovery();
    void ApplyAnimatorSpeed(float speed);
    void SwapInit(const engine::Ref<PlayerSurface>& master,
                  const std::vector<engine::Ref<qx::RoleSurface>>& roleSurface);
    void SwapMove(engine::Vector3 pos, float moveTime, Callback<void()> callBack);
    void SwapRecovery();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnDestroy() override;

  private:
    // Takes only a target x, where Move and SwapMove are given a whole vector.
    void Tween(float x, float moveTime, std::function<void()> done);
    void FindSurfaces();
};

// The element number is scoped to this class: 1 is the animator here and the surface in
// GrottoChallengeArticle, without a clash.
class GrottoChallengeArticle_Chest : public QXRefBehaviour {
  public:
    static constexpr int32_t kAnimator = 1;
};

class GrottoChallengeArticle : public QXRefBehaviour {
  public:
    static constexpr int32_t kSurface = 1;
    engine::Ref<GrottoChallengeArticle_Chest> chest;
    engine::Vector3 LocalPosition() const { return transform().localPosition(); }
    void ShowChest();
    void OpenChest(Callback<void()> callBack);
    void DeleteChest();
    void ApplyAnimatorSpeed(float speed);
};

// Works the scene for the view: both camps, the chest article and the three background slabs.
// Callers name a side by the ids below rather than holding the camp objects, and CampOf turns such
// an id into the camp.
class GrottoChallengeController : public QXRefBehaviour {
  public:
    enum class EnemyInitType { Nomal = 0, Sweep = 1 };
    static constexpr int32_t kSelve = 1, kEnemy = 2, kArticle = 3, kSweepCamp = 4, kAttach = 400;
    static constexpr int32_t kDeathAnim = 1000, kCurrent = 2000, kNext = 2001, kRemain = 2002;
    static constexpr int32_t kSoldierTypes = 100033;
    // Horizontal distances of the scene. From kSelveX to kEnemyX is 670 units, less than half of
    // one 1400 slab, so a change to one value has to be weighed against the others.
    static constexpr float kSlab = 1400, kSelveX = -300, kEnemyX = 370, kSweepOut = 1280;

    engine::Ref<engine::GameObject> currentBackground, nextBackground, remainBackground;
    engine::Ref<engine::GameObject> emenyParent;
    // Both speeds begin at 0.5 and are held separately, so the pace of the animators and that of
    // the scrolling can differ.
    float animatorSpeed = 0.5f;
    float scroollSpeed = 0.5f;

    float AnimatorSpeed() const { return animatorSpeed; }
    // Only stores the value and touches no running animator; ApplySpeed is a separate call.
    void AnimatorSpeed(float v) { animatorSpeed = v; }
    float ScroollSpeed() const { return scroollSpeed; }
    void ScroollSpeed(float v) { scroollSpeed = v; }

    // Static, so a type can be mapped before a controller exists.
    static int32_t GetSoliderType(int32_t type);
    void InitSelveCamp(int32_t soliderId, int32_t num);
    void InitEnemyCamp(int32_t soliderId, int32_t num, EnemyInitType enemyInitType);
    // The three parameters share one type and the camp comes first, while InitSelveCamp and
    // InitEnemyCamp start with the soldier id; the compiler will not catch a swapped pair.
    void InitializedBattleCamp(int32_t camp, int32_t soliderType, int32_t num);
    void InitializedBattleArticle();
    void OpenChest(Callback<void()> callBack);
    void DeleteChest();
    // Takes the same arguments as StartMove, with the camp id after the callback. The callback of
    // both gets a bool, while those of Attack and Deadth get nothing.
    void StartFristMove(Callback<void(bool)> callBack, int32_t c, engine::Vector3 pos,
                        float moveTime);
    void StartMove(Callback<void(bool)> callBack, int32_t c, engine::Vector3 pos, float moveTime);
    void StopMove(bool isFirst);
    void Attack(Callback<void()> callBack, int32_t c);
    void Deadth(Callback<void()> callBack, int32_t c);
    void ScrollBackground(bool isFirst);
    void ProcessStop();
    void InitSweep(int32_t soliderType, int32_t num, Callback<void()> onFinish);
    void ApplySpeed(float speed);

  protected:
    void _OnStart() override;
    void Update() override;

  private:
    engine::Ref<GrottoChallengeCamp> CampOf(int32_t id) const;
};

// A row of the layer list. It keeps the layer it shows, so whoever receives the row through
// Callback can read the layer from it.
class GrottoChallengePassItem : public QXRefPoolBehaviour {
  public:
    static constexpr int32_t kFrame = 1, kName = 2, kPassed = 3, kHidden = 4, kBox = 5;
    static constexpr int32_t kCurrentSprite = 25010071, kOtherSprite = 25010070;
    LayerPtr MagicCaveLayer;
    // Hands over the row itself, so one handler can serve many rows. The member hides the class
    // template of the same name, hence the qx:: in front.
    qx::Callback<void(engine::Ref<GrottoChallengePassItem>)> Callback;
    void Init(const LayerPtr& layer);
    void UpdateState(int8_t state);
    void OnFunction(int32_t code);
};

// A row of the ranking, also used for the player's own rank in mineRank. It keeps no copy of the
// ranking as a field, unlike the layer row.
class GrottoChallengeItem : public QXRefPoolBehaviour {
  public:
    static constexpr int32_t kRank = 1, kName = 2, kLayer = 3, kNumber = 4, kClan = 5;
    static constexpr int32_t kRankSprites = 100030, kClanTexts = 100056;
    void Init(const RankingPtr& ranking);
};

// The screen itself, typed by the answer it is filled from. It keeps awards and new lists in
// fields of their own, apart from the rows on display.
class GrottoChallengeView : public QXSceneViewer<com::tolvo::messages::MagicCaveResponse> {
  public:
    enum class GrottoState { Nomal = 0 };
    static constexpr int32_t SceneId = 97501;
    static constexpr int32_t kHidden = 1, kQuests = 2, kRankTemplate = 10, kRankList = 11;
    static constexpr int32_t kMine = 12, kLayerTemplate = 20, kLayerList = 21, kDrops = 23;
    static constexpr int32_t kFight = 24, kFightOther = 25, kSweep1 = 26, kSweep2 = 27;
    static constexpr int32_t kFade99 = 99, kFade498 = 498, kFade499 = 499, kTip1 = 100;
    static constexpr int32_t kTip2 = 101, kTip3 = 102, kReset = 103, kTimes = 104;
    static constexpr int32_t kLayerPower = 105, kPower = 106, kPassedImage = 200;
    static constexpr int32_t kPassedAnim = 201, kController = 500;
    static constexpr int32_t kGotoText = 100029, kOtherGotoText = 10002, kSpeeds = 999998;
    static constexpr int32_t kFormation = 6, kImagePriority = 50;
    static constexpr float kArriveX = -195;

    GrottoState currentGrottoState = GrottoState::Nomal;
    bool isInit = true;
    ResourceList cacheAwards;
    // These are pointers to lists, so null and an empty list are two different states and both
    // have to be reckoned with.
    std::shared_ptr<std::vector<LayerPtr>> updateData;
    std::shared_ptr<std::vector<RankingPtr>> updateData1;

    void OnFunction(int32_t code);
    void CurrentPass(const engine::Ref<GrottoChallengePassItem>& item);
    // All five arguments are strings, so a swapped pair still compiles; keep to the order reset,
    // fight, then the three tips.
    void FillTipsData(const std::string& reset, const std::string& fight, const std::string& tip1,
                      const std::string& tip2, const std::string& tip3);
    void FillFightPowerData(int64_t power);
    void SweepButtonState(const std::vector<LayerPtr>& layers);
    void AnimationCallBack(bool isFirst);

    // This and the three getters after it return references to members, which change as the view
    // refills; copy the Ref or the vector to hold on to it.
    const engine::Ref<GrottoChallengePassItem>& CurrentPassItem() const { return currentPass; }
    const std::vector<engine::Ref<GrottoChallengePassItem>>& PassItems() const {
        return challengePassItems;
    }
    const std::vector<engine::Ref<GrottoChallengeItem>>& RankItems() const { return rankItems; }
    const engine::Ref<GrottoChallengeItem>& MineRank() const { return mineRank; }
    // Returns the Ref by value, unlike the getters above, so the caller has a handle of its own.
    engine::Ref<GrottoChallengeController> Controller() const;

  protected:
    void _OnStart() override;
    void _OnInit() override;
    void _OnDestroy() override;
    void _OnCachePop() override;
    void PlayAnimOff(std::function<void()> callback) override;

  private:
    void ButtonState();
    void FillPassData(const std::vector<LayerPtr>& layers);
    void FillRankData(const std::vector<RankingPtr>& rankings);
    void FightAftermath();
    void AfterDeath();
    OutPtr GrottoScrollFinish(const InputPtr& input);
    void QueueAwards(const ResourceList& awards);

    std::vector<engine::Ref<GrottoChallengePassItem>> challengePassItems;
    engine::Ref<GrottoChallengePassItem> currentPass;
    engine::Ref<ResourceTemplateContrl> contrl;
    bool loadingAwards_ = false;
    std::vector<engine::Ref<GrottoChallengeItem>> rankItems;
    engine::Ref<GrottoChallengeItem> mineRank;
    GameEventHandler scrollFinish_;
    // Created anew with each view that is constructed, so two views do not start out sharing a
    // token.
    std::shared_ptr<int> handlerToken_ = std::make_shared<int>(0);
};

void RegisterGrottoChallenge();

}  // namespace qx::features::campaign
