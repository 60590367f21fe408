#pragma once
// The behaviour of the battle scene that plays the fight the loader holds: it opens the fight
// HUD, loads the fight scene and the roles, plays the opening (camera, command skills, the run
// onto the field), then the record's actions one after another through the roles' machines, and
// ends with the result screen. It decides nothing: harm, deaths and the winner come from the
// record and from what the machines report on the event bus. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "battle/engine/loader/FightLoaderSeams.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/presentation/field/FightFieldSeams.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "framework/QXBaseBehaviour.h"
#include "fsm/Machine.h"
#include "network/GameEventManager.h"
#include "protocol/FightActionResponse.h"
#include "protocol/HarmTargetResponse.h"
#include "rx/Disposable.h"

namespace qx::battle::presentation::field {

namespace msg = ::com::tolvo::messages;

class QXFBattleFieldController : public QXRefBehaviour,
                                 public IQXFBattleFieldController,
                                 public IQXFBattleField {
  public:
    using Action = std::shared_ptr<msg::FightActionResponse>;
    using RoleRef = engine::Ref<QXFAIRole>;

    struct ExecuteFsm {
        engine::Ref<fsm::Machine> ExecuteFsmInstance;
        std::string ExecuteEventName;
        void Clear() {
            ExecuteFsmInstance = {};
            ExecuteEventName.clear();
        }
    };

    // Screens and scene the controller opens.
    static constexpr int32_t kFightHud = 50106;
    static constexpr int32_t kChildFightHud = 50107;
    static constexpr int32_t kResultPanel = 68006;
    static constexpr int32_t kChildResultView = 60915;
    // Constant-dictionary ints of the team zoom.
    static constexpr int32_t kZoomWidth = 10820;
    static constexpr int32_t kZoomDepth = 10821;
    static constexpr int32_t kZoomMin = 10814;
    static constexpr int32_t kZoomMax = 10815;
    // How long (game seconds) a wait for a report from a machine, a role model or a screen may
    // last before the controller gives it up and goes on; and how many waits given up in a row
    // end the fight.
    static constexpr float kReportTimeout = 10.0f;
    static constexpr int32_t kSilentWaitsToEnd = 3;

    // ---- fields (those from the scene template first)
    engine::Ref<engine::Camera> mCamera;
    engine::Ref<engine::Transform> sceneRoot;
    engine::Ref<engine::Transform> teamCenter;
    engine::Vector3 teamCenterPosition;
    engine::Vector3 teamSize;
    float teamSizePercent = 1;
    int32_t followCamTeamId = 9;
    int32_t moveToFightCount = 0;
    int32_t moveToFightSum = 0;
    bool isInFightPosition = false;
    bool _moveToCell = false;
    bool _nextAction = false;
    int32_t round = 0;
    bool _sendNextReq = false;
    Action currentAction;
    int32_t cmdSkillCount = 0;
    int32_t cmdSkillSum = 0;
    bool isShowFightResult = false;
    std::vector<ExecuteFsm> _executeFsms;
    float updateFrameTime = 0;
    std::function<void()> onFightReadyFinish;
    int32_t enterRoleSize = 0;
    int32_t _moveSum = 0;
    std::vector<int32_t> _deadList;
    std::vector<RoleRef> campList1;
    std::vector<RoleRef> campList2;
    bool _isFightEnd = false;
    std::function<void()> guideOp;

    int32_t Round() const { return round; }

    // ---- the engine's seam
    void CallNextAction(bool fromNetData) override;
    void CallFightResult(bool isForce, bool sendReq) override;
    // ---- the screens' seam
    void OnSkip() override;
    void OnExit() override;
    void Replay() override;
    bool IsShowFightResult() const override { return isShowFightResult; }
    // Releases a fight held by a tutorial step.
    void ExitGuide();

    // ---- play-back
    void ProcessFightAction(Action action);
    void ProcessAction(Action action);
    void ProcessHarmData(RoleRef role, const std::shared_ptr<msg::HarmTargetResponse>& harm);
    void ProcessHarmData(const HarmGroups& harmDatas);
    void NextAction();

    void VisitFields(engine::FieldVisitor& v) override;

    // What the controller waits for at this moment ("" when nothing); for the watchdog and tests.
    const std::string& WaitingFor() const { return waitingFor_; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

    virtual void LoadScene(std::function<void()> onFinish);
    virtual void ActiveCmdSkill();
    virtual void MoveToFight(std::function<void()> onFinish);
    virtual void StartFightHandle();

  private:
    // ---- opening
    void StartLoad();
    void OnHudLoaded(engine::Ref<IQXFightView> hud);
    void LoadRoles();
    void StartFight();
    void startFightActiveCmdSkill();
    void StartCmdSkill(const Action& action);
    void EndCmdSkill();
    void afterCmdSkill();
    void beginFight();
    void GuideGate(int8_t conditionType, int32_t advanceValue, std::function<void()> next,
                   bool always = false);
    void FailLoad(const std::string& why);

    // ---- per frame
    void OnUpdate(float deltaTime);
    void updateTeamCenter();

    // ---- play-back pieces
    void ProcessFightActionHandle();
    void ProcessEnterAction(const Action& action);
    void onEnterRole();
    void ProcessExitAction(const Action& action);
    void ProcessBufferEffectAction(const Action& action);
    void ReviveAction(const Action& action);
    void normalFightAction(const Action& action);
    bool doFightAction(const RoleRef& attacker, const Action& action);
    void AddFightLog(const msg::FightActionResponse& action);
    void CheckDeadStateCamp(const RoleRef& deathRole);
    bool SomeCampAllDead() const;
    void AdvanceOnce();
    bool MoveToCells(const Action& action);
    void CallFightResultWait(bool isForce, bool sendReq);
    void LoadFightResult();
    void SendFightEnd(bool sendReq);
    // An action not played (its reason logged and told to the observer); play-back goes on.
    void SkipAction(const msg::FightActionResponse& action, const std::string& why);
    // A skill given up: lands the harm of its record that has not landed here yet, in the
    // record's order, drops what its attacker still holds to hand out and ends its skill as a
    // report would.
    void LandHarmOfSkillGivenUp(const Action& action);

    // ---- event handlers
    OutPtr OnExecuteEvent(const InputPtr& input);
    OutPtr OnReadyFinish(const InputPtr& input);
    OutPtr OnSkillFinish(const InputPtr& input);
    OutPtr OnMoveFinish(const InputPtr& input);
    OutPtr OnHurtProcess(const InputPtr& input);
    OutPtr OnHurtProcessTeam(const InputPtr& input);
    OutPtr OnBlessingSkillFinish(const InputPtr& input);
    GameEventHandler Handler(OutPtr (QXFBattleFieldController::*member)(const InputPtr&),
                             const void* key);
    void RegisterHandlers(bool add);

    // ---- timers bound to this fight (dropped by a replay) and to the controller
    void After(float seconds, std::function<void()> action, bool realTime = false);
    void Expect(const std::string& what);
    void Reported();
    void GiveUpWait();

    engine::Ref<IQXFightHud> Hud() const;
    engine::Ref<QXFBattleFieldController> Self() {
        return engine::Ref<QXFBattleFieldController>(this);
    }

    std::shared_ptr<rx::CompositeDisposable> fightTimers_ =
        std::make_shared<rx::CompositeDisposable>();
    std::string waitingFor_;
    float silence_ = 0;
    int32_t silentWaits_ = 0;
    bool hudDone_ = false;
    bool scenePlaced_ = false;
    bool advancing_ = false;
    bool advanceAgain_ = false;
    bool opened_ = false;
    // Harm records landed since the skill action playing started: the record's own or the
    // attacker's copies that its machine hands out.
    std::vector<HarmRecord> landed_;
    // Every record of the last skill given up, all landed then: a late effect carrying one
    // lands nothing.
    std::vector<HarmRecord> givenUp_;
};

}  // namespace qx::battle::presentation::field
