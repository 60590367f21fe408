#pragma once
// One flying or standing effect of a skill: it moves its effect from a start point toward an end
// point, applies the harm of its action piece once, and ends by time or on arrival. A registry
// keeps every live object with its launch time on the device's clock, so that a caller can end the
// old ones.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "battle/engine/role/QXFAIData.h"
#include "battlerecords/QXFRTSkill.h"
#include "battlerecords/QXFSkillData.h"
#include "engine/Transform.h"
#include "framework/QXBaseBehaviour.h"

namespace qx::battle {

class QXFAIRole;
class QXFParticle;

class QXFSkillObject : public QXBehaviour {
  public:
    using RTSkill = std::shared_ptr<msg::QXFRTSkill>;
    using SkillData = std::shared_ptr<msg::QXFSkillData>;
    // Roles hit by the caster's next pending hit, with their harm entries, in order.
    using HarmEntries = std::vector<std::pair<engine::Ref<QXFAIRole>, HarmRecord>>;

    static constexpr float moveDistance = 0.001f;
    static constexpr float _MinDistance = 1.0f;
    static constexpr int32_t kRenderQueue = 3000;
    static constexpr float kPitchLimit = 42.0f;
    static constexpr float kPitchScale = -45.0f;

    // Launches the current stage of a run-time skill from the caster.
    static void Lanuch(engine::Ref<QXFAIRole> lanucher, RTSkill skill);
    // Ends every object launched more than that many seconds ago by the device's clock.
    static void ClearByTime(float seconds);
    // The clock launch times are read from: the system clock unless a test puts its own.
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static Clock& LaunchClock();
    // How many objects are registered.
    static size_t LiveCount();

    // The points a selection names: mount points on roles, or a fight grid position. The team
    // selections read the given entries (the caster's own when none are given).
    static void GetTargetList(const engine::Ref<QXFAIRole>& lanucher, int8_t targetType,
                              int32_t positionIndex,
                              std::vector<engine::Ref<engine::Transform>>& list,
                              const HarmEntries* harmList = nullptr);

    void OnUpdate(float deltaTime);

    engine::Ref<QXFAIRole> lanucher() const { return _lanucher; }
    const RTSkill& skill() const { return _skill; }
    const SkillData& skillData() const { return _skillData; }
    engine::Ref<engine::Transform> host() const { return _host; }
    engine::Ref<engine::Transform> target() const { return _target; }
    engine::Ref<QXFParticle> templateData() const { return templateData_; }
    float lifeTime() const { return _lifeTime; }
    float flyDuration() const { return _flyDuration; }
    bool effectApplied() const { return _processSkillEffect; }
    bool ended() const { return _processDestroy; }
    bool flightEnded() const { return _processCollider; }

  protected:
    void _OnEable() override;
    void _OnDisable() override;
    void _OnDestroy() override;

  private:
    static void Lanuch(engine::Ref<engine::Transform> host, engine::Ref<engine::Transform> target,
                       engine::Ref<QXFAIRole> lanucher, SkillData skillData, RTSkill skill);
    static void LanuchPlayer(const engine::Ref<QXFAIRole>& lanucher, const SkillData& skillData);
    void Setup(engine::Ref<QXFParticle> effect, engine::Ref<QXFAIRole> lanucher,
               engine::Ref<engine::Transform> host, engine::Ref<engine::Transform> target,
               RTSkill skill, SkillData skillData);
    void ResetToBegin();
    void processSkillEffect();
    void DestroySkillObject();
    void PoolPush();
    void LetGoOfSkill();

    engine::Ref<QXFAIRole> _lanucher;
    RTSkill _skill;
    SkillData _skillData;
    engine::Ref<engine::Transform> _host;
    engine::Ref<engine::Transform> _target;
    engine::Ref<QXFParticle> templateData_;
    engine::Ref<engine::Transform> _tran;
    float _lifeTime = 0;
    float _flyDuration = 0;
    bool _processSkillEffect = false;
    bool _processDestroy = false;
    bool _processCollider = false;
    bool holdsSkill_ = false;
};

}  // namespace qx::battle
