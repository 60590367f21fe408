#pragma once
// The skirmish behind the hunt screen: the player's children in a formation, bandit waves in three
// groups, both sides walking at each other and striking. It is decoration only: nothing is sent,
// nothing decided; every finished attack hands the screen a point in UI space, from which the
// screen throws a loot icon into its box. The rules (settings, target search, state table) are in
// SkirmishRules.h; this component drives battle roles with them.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/engine/role/QXFAIRole.h"
#include "engine/Camera.h"
#include "engine/Fields.h"
#include "engine/Math.h"
#include "features/heirs/hunt/SkirmishRules.h"
#include "framework/QXBaseBehaviour.h"
#include "rx/Disposable.h"

namespace qx::features::heirs {

class ChildHookFightSimulator;

// One role on the field: a small state machine steering one battle role.
class ChildHookFightSimulateRole : public std::enable_shared_from_this<ChildHookFightSimulateRole> {
  public:
    using State = SkirmishState;
    using Ptr = std::shared_ptr<ChildHookFightSimulateRole>;

    engine::Ref<battle::QXFAIRole> Role;
    State mState = State::Idle;
    std::weak_ptr<ChildHookFightSimulateRole> mTarget;
    std::weak_ptr<ChildHookFightSimulateRole> mAttack;  // whoever has it as its target
    bool isBusy = false;
    engine::Vector3 bornPosition;
    int32_t team = 1;
    bool removed = false;  // left the field (stepped no more)

    float stopDistance = 0.1f, moveSpeed = 0.2f, revertDistance = 5, dispearDuration = 3;
    engine::Vector2 noisy{1, 1};
    int32_t mutliHurtRate = 50;
    std::vector<int32_t> skillIds;

    std::function<Ptr(const Ptr&)> FindTarget;
    std::function<std::vector<Ptr>(const Ptr&)> FindHurtTargets;
    std::function<void(const Ptr&)> onBlood;
    std::function<void(engine::Vector3)> onReward;
    std::function<void(const Ptr&)> onDelete;
    // Its state or the claim on it changed (what the target searches see of it).
    std::function<void(ChildHookFightSimulateRole&)> onChanged;

    // One step tick.
    void Step();
    void CallDeath();
    void OnEndAttack();
    void OnEndRevert();
    void OnHarm();
    // The action an attack plays: 120 without actions, the only one, else one drawn.
    int32_t GetSkillId() const;
    engine::Vector3 Position() const;
    bool Live() const { return mState != State::Dead; }
    // Gives back the removal timer and the battle role's hooks; the role is not pooled here.
    void DisposeTimer();

  private:
    friend class ChildHookFightSimulator;
    Ptr liveTarget() const;
    bool search();
    void moveTo(engine::Vector3 point, bool revert);
    engine::Vector3 noisyPoint(engine::Vector3 at) const;
    void startAttack(const Ptr& target);
    void kill(const Ptr& victim);
    void changed() {
        if (onChanged) onChanged(*this);
    }
    rx::DisposablePtr deleteTimer_;
    // Within a step pass: its place in the pass's lists, and where it stood at the pass's start
    // (nobody moves within a pass: moves run on the frames).
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    size_t slot_ = kNoSlot;
    engine::Vector3 passPosition_;
};

class ChildHookFightSimulator : public QXRefBehaviour {
  public:
    using RolePtr = ChildHookFightSimulateRole::Ptr;
    static constexpr int32_t kFormationConst = 10910;
    static constexpr int32_t kGameCamera = 1, kBloodParent = 2, kPanel = 4, kUICamera = 5,
                             kChildrenParent = 100, kGroupParent = 200, kGroups = 3;
    static constexpr int32_t kBoyModel = 2101, kGirlModel = 2201, kDefaultAction = 120;
    static constexpr int32_t kBloodTemplateBase = 501061000;
    static constexpr int32_t kChildTeam = 1, kBanditTeam = 2;
    static constexpr float kStepDelay = 0.5f, kStepPeriod = 0.2f, kSkillObjectAge = 8;
    // A formation setting places at most this many roles (hostile settings ask for billions).
    static constexpr int32_t kMaxFormationCount = 200;

    float stopDistance = 0.1f;
    float moveSpeed = 0.2f;
    float roundDuration = 0.8f;
    float revertDistance = 5;
    float dispearDuration = 3;
    int32_t maxEnemyCount = 30;
    int32_t maxForrmationDValue = 5;
    float hurtDistance = 1;
    float maxHurtCount = 3;
    engine::Vector2 noisy{1, 1};
    int32_t mutliHurtRate = 50;
    float fovDistance = 10;
    int32_t childrenCount = 0;

    std::vector<RolePtr> roles;
    int32_t realChildCount = 0;
    std::vector<SimulateFormationSetting> formations;
    engine::Ref<engine::Camera> gameCamera, uiCamera;
    std::function<void(engine::Vector3)> onDropItem;
    std::vector<int32_t> bloodTypes{401, 100, 102};
    // Blood numbers shown one after another stand this far apart (UI units), in turn over
    // `kBloodRows` rows: two kills on one spot show two numbers, not one pile.
    static constexpr float kBloodRowHeight = 32;
    static constexpr int kBloodRows = 4;
    int bloodRow = 0;

    // The formation generator's offsets for `count` roles of the setting (at most
    // kMaxFormationCount; none for a shape the generator refuses).
    static std::vector<engine::Vector2> Offsets(const SimulateFormationSetting& s, int32_t count,
                                                bool facingDown);

    void StartSimulate();
    void Clear();
    // The field and its roles on the game layer "Default" under a camera one above the screen's
    // UI camera (depth `uiDepth`); the panel with the blood numbers on "UI-8" under a camera two
    // above. Roles and numbers that arrive later take their parent's layer.
    void SetLayers(float uiDepth);
    bool Running() const { return dispatcher_ != nullptr; }

    // The simulator's questions, public for the roles and the tests.
    RolePtr FindTarget(const RolePtr& searcher);
    std::vector<RolePtr> FindHurtTargets(const RolePtr& killed);
    void OnBlood(const RolePtr& killed);
    void OnReward(engine::Vector3 position);
    void OnDelete(const RolePtr& role);
    void StepPass();
    void WaveTick();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnDestroy() override;

  private:
    void loadChildren();
    void loadEnemyModels();
    void attachRole(engine::Ref<battle::QXFAIRole> role, int32_t team,
                    std::vector<int32_t> actions);
    void load(int32_t roleId, int32_t parent, engine::Vector2 offset, int32_t team,
              std::vector<int32_t> actions);
    bool active() const;

    rx::DisposablePtr dispatcher_, dispatchLanucher_;
    // The searches' view of the roles: within a pass built once at its start and kept current
    // as states and claims change (each search reads it as it is); outside a pass built anew.
    std::vector<SkirmishRoleView> views_;
    std::vector<RolePtr> pass_;
    // The roles as they stood at the start of the running pass; the pass's view holds while the
    // list is unchanged.
    std::vector<RolePtr> passRoles_;
    bool inPass_ = false;
    bool passView() const { return inPass_ && passRoles_ == roles; }
    void refreshView(ChildHookFightSimulateRole& r);
    static SkirmishRoleView viewOf(const ChildHookFightSimulateRole& r, engine::Vector3 at);
    // An empty place in the list: nobody to find.
    static SkirmishRoleView deadView();
    uint64_t serial_ = 0;  // a Clear drops the loads still on their way
};

void RegisterSkirmish();

}  // namespace qx::features::heirs
