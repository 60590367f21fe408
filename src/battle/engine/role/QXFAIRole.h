#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Callback.h"
#include "base/OrderedMap.h"
#include "battle/engine/role/QXFAIData.h"
#include "battle/engine/role/QXFRoleSeams.h"
#include "battlerecords/QXFAction.h"
#include "battlerecords/QXFActionData.h"
#include "battlerecords/QXFBufferTrigger.h"
#include "battlerecords/QXFMotion.h"
#include "battlerecords/QXFRTAction.h"
#include "battlerecords/QXFRTActionPiece.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "framework/ObjectPool.h"
#include "framework/PoolUnit.h"
#include "rx/Disposable.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx {
class nTweenGroup;
}

namespace qx::battle {

class QXFBufferObject;

// A floating hint waiting in a role's queue.
struct QXFHint {
    std::string text;
    int64_t val = 0;
    int32_t valType = 0;
    float delay = 0;
    engine::Ref<engine::Transform> target;
};

// Hooks the battle field controller sets while a battle scene lives; an unset hook is skipped.
struct QXFEventDelegate {
    using RoleHook = Callback<void(engine::Ref<QXFAIRole>)>;
    static RoleHook onDead;
    static RoleHook onReborn;
    static Callback<void(engine::Ref<QXFAIRole>, int32_t)> onUIEvent;
    static Callback<void(engine::Ref<QXFAIRole>, HarmRecord)> onHarm;
    static Callback<void(engine::Ref<QXFAIRole>, bool)> onFree;
    static void Clear();
};

// The behaviour on every battle unit and model piece: identity and parts through its element
// table, motions on its animation controller, free and busy, linked roles and soldiers, moves and
// facing, and floating hints. Pooled: the role loader takes it from the scene-object pools.
class QXFAIRole : public QXRefPoolBehaviour, public IQXFAIRole {
  public:
    enum class MoveMethod : int32_t { None = 0, ToPosition = 1, FollowTarget = 2 };

    static constexpr float FreeDelayTime = 0.5f;
    static constexpr const char* AnimEventFunctionName = "OnAnimatorEventEnd";
    static constexpr float TextureMipmapBias_UI = -2.0f;
    static constexpr float TextureMipmapBias_Normal = 0.0f;
    static constexpr int kAnimEventEndParameter = 100;
    static constexpr int kTeamElement = 50001;
    static constexpr int kGridElement = 50002;
    static constexpr int kAnimatorElement = 20000;
    static constexpr int kSmokeElement = 30001;
    static constexpr int kTurretElement = 70000;
    static constexpr int kMuzzleElement = 70001;
    static constexpr int kTurretTurnElement = 70002;
    static constexpr int kRendererElementBase = 1000;
    static constexpr int kDefaultBloodLimit = 200;
    static constexpr int kBloodLimitConst = 10825;
    static constexpr int32_t kSelectItemTemplate = 1680808;
    static constexpr float kSelectItemTime = 1.52f;

    static core::ObjectPool<QXFHint>& hintPool();
    // Immediate floating values alive over all roles.
    static int BloodCount();

    // ---- identity and parts
    engine::Ref<engine::GameObject> UObject() const { return cacheUObject_; }
    engine::Ref<QXFAIData> Data();
    int32_t TeamId();
    void SetTeamId(int32_t team);
    // The scene tag of its side ("Attacker" for team 1, "Defender" for team 2), which the
    // side's searches look for; a role of another team keeps its tag.
    void RestoreTeamTag();
    int32_t Grid();
    void SetGrid(int32_t grid);
    engine::Ref<engine::Animator> CharacterAnimator();
    void EnableAnimator(bool isEnable);
    void EnableSmokeing(bool isShow);
    engine::Ref<engine::Transform> Turret();
    engine::Ref<engine::Transform> Muzzle();
    engine::Ref<engine::Transform> GetCustomMuzzle(int posIndex);
    bool IsTurretTurn();
    // The role's renderers by element id; found under the role and entered as 1000 + i when the
    // table lists none.
    const OrderedMap<int, engine::Ref<engine::Renderer>>& Renders();
    void EnableRenders(bool isEnable);
    // Sets the detail bias of the main texture of every material of every renderer of Renders
    // (TextureMipmapBias_UI in model views, TextureMipmapBias_Normal in the field).
    void SetMipmapBias(float bias);
    void SetLayer(int layer);
    void PlayAudio(int32_t audioId);
    // The selection marker under the role (loaded on first show): shown, its animation started
    // over and hidden 1.52 s later; or hidden. A marker still loading takes the latest wish.
    void ShowSelectItem(bool isShow);
    // Drops the pending hide and hides the marker.
    void CleanTween();
    engine::Ref<engine::GameObject> SelectItem() const { return _selectGo; }
    // Puts the animation event receiver on the body's object, pointed at OnAnimatorEventEndL,
    // and gives every clip without events an end event "OnAnimatorEventEnd" with 100. Nothing
    // without an animation controller.
    void InitAnimatorEvent();
    // Hears the clips' end events; nothing in the base role.
    virtual void OnAnimatorEventEndL(int p) { (void)p; }

    // ---- free and busy, links, soldiers
    bool IsFree() const { return free_; }
    void SetIsFree(bool value);
    float busyTime() const { return busyTime_; }
    bool IsAllFree() const;
    void AddLinkRole(engine::Ref<QXFAIRole> role);
    void ClearLinkRoles() { links_.clear(); }
    virtual void ClearEvents() {}
    void AddSolider(engine::Ref<IQXFSoldier> s);
    int SoliderTotalSize() const;
    int SoliderRealSize() const;
    void SetSoliderSize(int value);
    void SoliderEvent(SoliderAction action, int sum);
    const std::vector<engine::Ref<IQXFSoldier>>* Soliders() const { return soliders_.get(); }

    engine::Ref<QXFAIRole> ParentRole;
    engine::Ref<QXFAIRole> ChildRole;
    engine::Ref<QXFAIRole> Target;
    bool UseSkilling = false;
    bool Moveing = false;
    bool IsSolider = false;
    bool waitforDelete() const { return waitforDelete_; }
    int32_t currentMotionId() const { return currentMotionId_; }
    int32_t cacheIdleId() const { return cacheIdleId_; }

    // ---- state hooks
    virtual void TriggerState(const std::string& stateName) { (void)stateName; }
    virtual void Hurt() {}
    virtual void Death() { TriggerState("DEATH"); }
    virtual void LookTarget() { TriggerState("LOOKTARGET"); }
    virtual void UseSkill(int32_t skillID);
    virtual void EnterReady() { TriggerState("READY"); }
    virtual void Move() { TriggerState("MOVE"); }
    virtual void Revive() {}
    virtual void Idle(int32_t motionId = 0, QXFActionEvent::Ptr actionEvent = nullptr);
    virtual void Hurt(int32_t motionId, QXFActionEvent::Ptr actionEvent);
    virtual void Dead(int32_t motionId, QXFActionEvent::Ptr actionEvent);
    virtual void Win();
    virtual void Respawn(int32_t motionId, QXFActionEvent::Ptr actionEvent);
    virtual void Move(engine::Vector3 position, QXFActionEvent::Ptr actionEvent, bool keepLookAt,
                      bool drawLine, bool isForceFree, QXFMotionState state, float speed,
                      float stopDistance);
    virtual void Reborn();
    // Stops the role's state machine and makes it start over; nothing in the base role.
    virtual void StopAndResetFsm() {}

    // End handlers with the action-event callback form.
    static void OnEndIdleAction(engine::Ref<IQXFAIRole> host, const QXFActionArgs& args);
    static void OnEndHurtAction(engine::Ref<IQXFAIRole> host, const QXFActionArgs& args);
    static void OnEndRespawnAction(engine::Ref<IQXFAIRole> host, const QXFActionArgs& args);
    void OnActiveDeadAction(engine::Ref<IQXFAIRole> host, const QXFActionArgs& args);
    void OnEndDeadAction(engine::Ref<IQXFAIRole> host, const QXFActionArgs& args);

    // ---- motions. A motion's action event runs its active callbacks when the motion starts and
    // its stop-motion, then stop callbacks when the motion's first pass ends (without an animation
    // controller: when the role is freed 0.5 s later); the event then goes back to its pool. A
    // motion cut off by another one drops its event uncalled.
    void PlayMotion(std::shared_ptr<msg::QXFRoleMotion> motion, QXFActionEvent::Ptr actionEvent,
                    bool isIdle, float animSpeed, bool setEvent);
    void PlayMotion(QXFMotionState state, QXFActionEvent::Ptr actionEvent, bool isIdle,
                    float animSpeed, bool setEvent) override;
    void PlayMotion(int32_t motionId, QXFActionEvent::Ptr actionEvent, bool isIdle, float animSpeed,
                    bool setEvent);
    void PlayMotionId(int32_t motionId, QXFActionEvent::Ptr actionEvent, bool isIdle,
                      float animSpeed, bool setEvent) override {
        PlayMotion(motionId, std::move(actionEvent), isIdle, animSpeed, setEvent);
    }

    // ---- movement and facing. A move's action event runs its active callbacks when the move
    // starts, its update callbacks at each step and its stop callbacks when the role arrives (or
    // StopMove(true)); a move replaced by another, or stopped with StopMove(false), drops it.
    void Move(engine::Ref<engine::Transform> target, QXFActionEvent::Ptr actionEvent,
              bool keepLookAt, bool drawLine, bool isForceFree, QXFMotionState state, float speed,
              float stopDistance);
    void StopMove(bool callback);
    void OnUpdateMove(float deltaTime);
    bool IsMoving() const { return _moveFlag; }
    MoveMethod moveMethod() const { return _moveMethod; }
    float moveSpeed() const { return _moveSpeed; }
    float theSpeed() const { return theSpeed_; }
    void LookAt(engine::Vector3 position);
    void LookAt(const engine::Ref<engine::Transform>& target);
    void LookAt(const engine::Ref<QXFAIRole>& target);
    void LookAtAsync(engine::Vector3 position, Callback<void()> onFinish, float speed);
    void LookAtAsync(const engine::Ref<engine::Transform>& target, Callback<void()> onFinish,
                     float speed);
    void LookAtAsync(const engine::Ref<QXFAIRole>& target, Callback<void()> onFinish, float speed);
    engine::Ref<engine::Transform> GetSafePosition(int index, bool safeMode);
    engine::Ref<engine::GameObject> FindClosetTarget();

    // ---- floating hints
    void AddHint(engine::Ref<engine::Transform> target, int64_t val, int32_t valType, float delay,
                 const std::string& text);
    void AddHint2(engine::Ref<engine::Transform> target, int64_t val, int32_t valType,
                  const std::string& text);
    bool isHintFree() const { return isHintFree_; }
    int QueuedHints() const { return hints_ ? static_cast<int>(hints_->size()) : 0; }
    const std::vector<engine::Ref<IQXFBloodUI>>& bloods() const { return bloods_; }

    // ---- per-frame update and action timeline
    // Harm entries of the current piece's next hit, by the role they hit, in the record's order.
    using HarmMap = OrderedMap<engine::Ref<QXFAIRole>, HarmRecord,
                               std::hash<engine::Ref<QXFAIRole>>, engine::RefSameObject>;
    HarmMap HarmList;
    // Set by callers that aim the shot; unset, the shot aims at the data's shot target, then at
    // Target.
    engine::Ref<QXFAIRole> shotTarget;
    static constexpr float kBusyLimit = 5.0f;

    // One frame: the move, the action timeline, and a role busy for more than 5 s is set free
    // without its linked roles. Time that is not a finite number of seconds of at least 0 is
    // skipped.
    void OnUpdate(float deltaTime);
    // An action of the action table; an id the table lacks does nothing.
    void ActiveAction(int32_t actionId, int32_t pieceSize, QXFActionEvent::Ptr actionEvent,
                      std::shared_ptr<msg::FightActionResponse> response);
    void ActiveAction(std::shared_ptr<msg::QXFAction> action, int32_t pieceSize,
                      QXFActionEvent::Ptr actionEvent,
                      std::shared_ptr<msg::FightActionResponse> response);
    // Plays a runtime action: busy at once, piece 0 starts and its data due at 0 fire now. The
    // event runs its active callbacks at the start and its stop callbacks when the last piece
    // ends; an action replaced by another, or a role given back, drops it uncalled. Runtime
    // copies the role made itself go back to their pools when replaced or when the role is given
    // back; a copy handed in stays its caller's.
    void ActiveAction(std::shared_ptr<msg::QXFRTAction> action, int32_t pieceSize,
                      QXFActionEvent::Ptr actionEvent);
    bool IsPlayingAction() const { return _actionFlag; }
    const std::shared_ptr<msg::QXFRTAction>& PlayingAction() const { return _action; }
    int32_t pieceIndex() const { return pieceIndex_; }
    // A motion command played on the role itself, whatever its target kind says.
    void ProcessQXFMotion(const msg::QXFMotion& motion);
    // Turns to the shot's target, then recoils (Shoot).
    void Shot();
    // The recoil of turret and body over 0.9 s of game time; frees the role at its end. Without
    // a turret it ends at once and the role stays busy.
    void Shoot();

    // ---- harm. Hits queued per action piece; each landing applies the next hit of its piece.
    Callback<void()> onHarmExtend;
    // CurrentHarmData from deep copies of the action's attack targets, then split.
    void PreSkillHarmData();
    // Queues the harm of an action: one hit per piece with harmSum 1 or less, else harmSum hits
    // whose damage adds up to the entry's, the last one carrying every other effect.
    void PreprocessHarm(const msg::QXFAction& action, const msg::FightActionResponse& response);
    // Applies the next queued hit of the piece; without queued harm calls onHarmExtend. A
    // failure is logged and ends the call.
    void ProcessHarm(int pieceIndex);
    void Harm(const msg::HarmTargetResponse& response, bool isLastHarm, bool playMotion);
    void ProcessHarmData(const msg::HarmTargetResponse& response,
                         const Callback<void(engine::Ref<QXFAIRole>, int32_t)>& callBack);
    // Hits still queued for a piece (0 for a piece without a queue).
    int QueuedHits(int pieceIndex) const;

    // ---- buffers: the buffer objects on the role, in the order they were started
    // Keeps the role's buffers of that kind to the ids: cancels those missing, starts those the
    // kind lacks (an id listed twice starts twice); an empty list clears the kind. Then the
    // skill button is locked exactly when some buffer, of any kind, locks skills.
    void HandleBuffer(const std::vector<int32_t>& ids, QXFBufferType bufferType) override;
    // Starts buffer bid under that kind, shown when the role's source filter lets it through;
    // an id the buffer table lacks starts nothing. No look for the same id: twice starts twice.
    void ActiveBuffer(int32_t bid, QXFBufferType type);
    // Cancels the first buffer with that id, of any kind.
    void CancelBuffer(int32_t bid);
    // Cancels the buffers of a kind (All: every buffer); the skill lock stays as it was.
    void ClearBuffer(QXFBufferType bufferType);
    // Every buffer's effects go at once, without finish effects; the list empties.
    void DestroyAllBuff();
    // Shows the buffers of that source kind only; 0 shows them all.
    void SetBufferSrcType(uint8_t srcType);
    uint8_t bufferSrcType() const { return bufferSrcType_; }
    // Shows or hides every buffer, whatever the source filter.
    void SetBufferVisiable(bool visiable);
    const std::vector<engine::Ref<QXFBufferObject>>& buffers() const { return buffers_; }
    // The ids of the buffers of that kind (All: of every kind), in the order they were started.
    std::vector<int32_t> BufferIds(QXFBufferType bufferType) const;

    // The engine stand-in has neither sorting orders nor rigid bodies.
    void SetSortingOrder(int32_t order) override { (void)order; }
    void ReleaseBody() override {}

    // ---- pool life cycle
    void OnPoolPop() override;
    void OnPoolPush() override;
    void PoolPush() override;

  protected:
    void _OnAwake() override;
    void _OnDisable() override;

  private:
    struct PendingMotion;
    void PlayMotionOn(QXFAIRole& role, const std::shared_ptr<msg::QXFRoleMotion>& motion,
                      bool isIdle, float animSpeed);
    void PlayMotionOn(QXFAIRole& role, const engine::Ref<engine::Animator>& animator,
                      const std::shared_ptr<msg::QXFRoleMotion>& motion, bool isIdle,
                      float animSpeed);
    void WatchMotion(QXFActionEvent::Ptr actionEvent, bool hasAnimator);
    void FinishMotionEvent(uint64_t serial);
    void DropMotionEvent();
    void DropMoveEvent();
    void FreeLater();
    void ArmFreeTimer(double now);
    void OnFreeDue();
    void ScheduleSelectHide();
    void OnSelectItemLoaded(engine::Ref<engine::GameObject> go, bool error);
    void ShowHint();
    engine::Ref<QXFAIRole> Self() { return engine::Ref<QXFAIRole>(this); }
    void StartMove(QXFActionEvent::Ptr actionEvent, bool keepLookAt, bool isForceFree,
                   QXFMotionState state, float speed, float stopDistance);
    void EndMove(bool runCallbacks);
    void StartAction(std::shared_ptr<msg::QXFRTAction> action, int32_t pieceSize,
                     QXFActionEvent::Ptr actionEvent, bool owned);
    void OnUpdateAction(float deltaTime);
    void RunDatum(const msg::QXFActionData& data, const msg::QXFRTActionPiece& piece);
    void StartPiece(const msg::QXFRTActionPiece& piece);
    void PlayMotionCommand(const msg::QXFMotion& motion);
    void ApplyMotionCommand(const msg::QXFMotion& motion, const engine::Ref<QXFAIRole>& selected);
    void TriggerBuffers(const msg::QXFBufferTrigger& trigger);
    bool Shows(const QXFBufferObject& buffer) const;
    void PruneBuffers();
    void DropAction();
    engine::Routine ShootRoutine();

    engine::Ref<engine::GameObject> cacheUObject_;
    engine::Ref<QXFAIData> _data;
    std::unique_ptr<OrderedMap<int, engine::Ref<engine::Renderer>>> renders_;
    std::unique_ptr<std::vector<engine::Ref<IQXFSoldier>>> soliders_;
    bool free_ = true;
    float busyTime_ = 0;
    bool waitforDelete_ = false;
    std::vector<engine::Ref<QXFAIRole>> links_;
    std::shared_ptr<std::vector<std::shared_ptr<QXFHint>>> hints_;
    bool isHintFree_ = true;
    std::vector<engine::Ref<IQXFBloodUI>> bloods_;
    int32_t currentMotionId_ = 0;
    int32_t cacheIdleId_ = 0;
    // The animator state name of currentMotionId_, made once per motion.
    std::string currentStateName_ = "0";
    int32_t currentStateNameId_ = 0;

    // The moments FreeLater frees the role at, earliest first, each with the calls that asked for
    // it; a single timer waits for the earliest, so a role moved every step keeps one timer.
    struct FreeDue {
        double at;
        int64_t calls;
    };
    std::vector<FreeDue> freeDue_;
    rx::DisposablePtr freeTimer_;
    uint64_t freeGeneration_ = 0;

    bool _moveFlag = false;
    MoveMethod _moveMethod = MoveMethod::None;
    engine::Vector3 _moveToPosition;
    float _moveSpeed = 0;
    float _moveStopDistance = 0;
    bool _moveKeepLookAt = false;
    engine::Ref<engine::Transform> _moveFollowTarget;
    engine::Vector3 toPos_;
    float theSpeed_ = 0;
    engine::Quaternion lookAtAsyncTarget_;
    QXFActionEvent::Ptr moveEvent_;

    QXFActionEvent::Ptr motionEvent_;
    uint64_t motionSerial_ = 0;
    rx::DisposablePtr motionWatch_;

    bool _actionFlag = false;
    std::shared_ptr<msg::QXFRTAction> _action;
    bool ownsAction_ = false;
    uint64_t actionSerial_ = 0;
    QXFActionEvent::Ptr actionEvent_;
    float _actionTime = 0;
    int32_t pieceIndex_ = 0;
    int32_t pieceSize_ = 0;

    uint8_t bufferSrcType_ = 0;
    std::vector<engine::Ref<QXFBufferObject>> buffers_;
    std::map<int, std::deque<HarmRecords>> harms_;

    engine::Ref<engine::GameObject> _selectGo;
    engine::Ref<nTweenGroup> _selectTween;
    rx::DisposablePtr _disp;
    bool selectLoading_ = false;
    bool selectWanted_ = false;
};

}  // namespace qx::battle
