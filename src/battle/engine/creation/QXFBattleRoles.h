#pragma once
// The units of the fight script on the battle field as roles: their models from the tank cache
// pool (the player's avatar and the soldier groups through the role template loader), placed on
// their grid cells under the battle world root, with buffers, HUD and soldiers; and the questions
// the presentation asks about them. Serves the fight loader's roster and the roles' finder.
// Main thread only; models arrive later in the same thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "battle/engine/loader/FightLoaderSeams.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/role/QXFRoleSeams.h"
#include "engine/GameObject.h"
#include "framework/QXSingleton.h"
#include "protocol/FightFriendDataResponse.h"

namespace qx::battle {

// What the fight view offers the role area besides its loader seam; a view that implements it
// gets every loaded role's HUD and hands out the skill buttons of the attacker side.
class IQXFRoleViewHooks {
  public:
    virtual ~IQXFRoleViewHooks() = default;
    virtual void CreateRoleUI(engine::Ref<QXFAIRole> role) = 0;
    // The skill button of that role instance; none when there is none.
    virtual engine::Ref<QXFRoleSkillListener> GetSkillUI(int32_t roleInstanceId) = 0;
};

class QXFBattleRoles : public QXSingleton<QXFBattleRoles> {
  public:
    using RoleRef = engine::Ref<QXFAIRole>;
    using OnFinish = Callback<void()>;
    using Unit = std::shared_ptr<msg::FightFriendDataResponse>;

    static constexpr int32_t kAttackerTeam = 1;
    static constexpr int32_t kDefenderTeam = 2;
    static constexpr int32_t kAvatarGeneralId = 1;
    static constexpr int32_t kAvatarModel = 3000;
    static constexpr int32_t kSoliderRole = 30001;
    static constexpr int32_t kMaxSoliders = 30;
    static constexpr float kSoliderRadius = 2.0f;
    static constexpr float MinReducePercent = 0.5f;

    // Creates every unit of the held script; onFinish runs once the last role is registered (at
    // once for a script without units; never without a script).
    void Load(OnFinish onFinish);
    // One unit's role, asynchronously; a role created during the fight calls onFinish when placed.
    void CreateRole(Unit data, int8_t team, int32_t grid, OnFinish onFinish);

    // ---- soldiers
    void CreateSoliders(const RoleRef& role);
    void CreateSolider(const RoleRef& role);
    // How many soldier groups a unit of that potential gets on this device and frame rate.
    static int32_t SoliderCount(int32_t potential, bool lowMemory, bool lowFps, float fps);
    static void SetSoliderPosition(const RoleRef& role, engine::Transform& t, float radius);
    // A random point around the transform, at greater depth for team 2, smaller for the others.
    static engine::Vector3 GetPosition(engine::Transform& t, int32_t team, bool worldSpace,
                                       float radius);

    // ---- queries (roles whose object is gone are left out)
    std::vector<RoleRef> Roles() const;
    const std::map<bool, RoleRef>& Players() const { return players_; }
    RoleRef GetPlayer(bool attacker) const;
    RoleRef GetRole(int32_t instanceId) const;
    // The living generals of that team (0: both) that are no reinforcement, in list order.
    std::vector<RoleRef> GetGenerals(int32_t team) const;
    // The first target of the next action when the role attacks in it, else the nearest enemy.
    RoleRef FindNextTarget(const RoleRef& role) const;
    RoleRef GetNearestTarget(const RoleRef& role) const;
    bool RoleIsAllFree() const;
    bool AllEnemyIsDead() const;
    void ProcessAllRoles(const std::function<void(RoleRef)>& action) const;
    std::vector<QXFRoleSummary> RoleSummaries() const;

    // ---- changes
    void RemoveRole(const RoleRef& role);
    // Every role back to its pool, every model parked, the commanders and counters forgotten.
    void RemoveAllRoles();
    void RoleDead(const RoleRef& role);
    void RoleReborn(const RoleRef& role);
    void ClearDeadRole() {}
    void Win(int32_t team) { (void)team; }
    void EnableTankSmokeing();
    // The models back to the tank cache pool and the roles reset; the roles stay listed.
    void RecoveryTank();
    // Hides the battle world.
    void HideALL();

    int32_t loadResourceCount() const { return loadResourceCount_; }
    int32_t loadResourceIndex() const { return loadResourceIndex_; }
    // The loading bar's share of the roles: 0.9 to 1.0 as they arrive.
    float Progress() const;
    const std::map<int32_t, std::vector<engine::Ref<engine::GameObject>>>& Tanks() const {
        return _tanks;
    }

    // A relogin drops every role, model and counter of the previous fight.
    void OnSingletonReset() override;

  private:
    void OnLoadedRole(const RoleRef& role, int32_t team, int32_t grid, const OnFinish& onFinish);
    void OnModel(engine::Ref<engine::GameObject> model, int32_t image, bool parked, Unit data,
                 int32_t team, int32_t grid, OnFinish onFinish);
    void ParkModels();

    std::vector<RoleRef> roles_;
    std::map<bool, RoleRef> players_;
    std::map<int32_t, std::vector<engine::Ref<engine::GameObject>>> _tanks;
    int32_t loadResourceCount_ = 0;
    int32_t loadResourceIndex_ = 0;
    // Bumped whenever the field is cleared: a model that arrives for an older field is parked.
    uint64_t field_ = 0;
};

// The roster the fight loader clears and the finder the roles ask, both over the one instance.
class QXFBattleRoster final : public IQXFightRoleRoster, public IQXFRoleFinder {
  public:
    // A field that was never made has nothing to clear or answer; making it here could happen
    // inside the singletons' reset, which must not register a new one.
    void RemoveAllRoles() override {
        if (QXFBattleRoles::HasInstance()) QXFBattleRoles::Instance().RemoveAllRoles();
    }
    std::vector<QXFRoleSummary> RoleSummaries() override {
        if (!QXFBattleRoles::HasInstance()) return {};
        return QXFBattleRoles::Instance().RoleSummaries();
    }
    engine::Ref<QXFAIRole> GetRole(int32_t instanceId) override {
        if (!QXFBattleRoles::HasInstance()) return {};
        return QXFBattleRoles::Instance().GetRole(instanceId);
    }
    // Hands itself to the loader and the service locator where no one serves them yet.
    static void Serve();
};

}  // namespace qx::battle
