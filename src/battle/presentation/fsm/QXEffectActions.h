#pragma once
// The battle machines' actions that put effects on the field and hand the current skill's harm
// over to them, remove an effect, and put target roles into machine variables. Each works when
// its state is entered; effects load later and take the harm that is due when they arrive.
#include <cstdint>
#include <functional>

#include "battle/engine/role/QXFAIData.h"
#include "battle/engine/role/QXFAIRole.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "fsm/Action.h"
#include "fsm/Setting.h"

namespace qx::battle {
class QXFParticle;
}

namespace qx::battle::presentation::machines {

// Where the target effects go.
enum class QXFTargetType : int {
    None = 0,
    Target = 1,
    FixedPosition = 2,
    SelfTeam = 3,
    TargetTeam = 4
};
enum class QXFSelfType : int { None = 0, Self = 1 };
// Whether a target effect flies from the muzzle or is placed at its point.
enum class QXFEffectType : int { None = 0, Fly = 1, Immed = 2 };

// What one effect is to carry, and where it goes.
struct EffectLoad {
    int32_t effectId = 0;
    engine::Ref<engine::Transform> point;
    bool isWorld = false;
    bool setHitEffectId = false;
    int32_t hitEffectId = -1;
    bool hasTarget = false;
    engine::Ref<engine::GameObject> target;
    // Sets the harm on the loaded effect; empty: it carries none.
    std::function<void(QXFParticle&)> harm;
    bool isImmedTrigger = false;
};

// Loads the effect: in world space at the point's position and rotation under the battle world
// root, otherwise at the point itself. Once loaded (nothing on an error or no object) it takes,
// in order: hit effect id, target object, harm, immediate trigger, then Reduce and
// PrepareParticle(layer of the world root, 3000).
void SpawnEffect(EffectLoad load);

// The role's mount point for a flying effect's start; the role itself when it has none.
engine::Ref<engine::Transform> MuzzleOf(QXFAIRole& role, int muzzleId);

// The settings every effect creator has: the target group, the hit effect, the mount point on
// the target, world space, whether the effects carry harm, and the event sent when done.
class QXFTargetEffectAction : public ::fsm::Action {
  public:
    ::fsm::Setting<int> targetIndex{0};
    ::fsm::Setting<int> tid{0};
    ::fsm::Setting<int> targetPositionIndex{0};
    ::fsm::Setting<bool> isWorldTarget{false};
    ::fsm::Setting<bool> haveHarmTarget{false};
    ::fsm::EventName finishEvent;

    void Reset() override;
    void VisitSettings(::fsm::SettingVisitor& v) override;
};

// ... and of those that fire from the muzzle: the flying effect and the mount point it starts at.
class QXFMuzzleEffectAction : public QXFTargetEffectAction {
  public:
    ::fsm::Setting<int> rid{0};
    ::fsm::Setting<int> selfMuzzleId{QXFAIRole::kMuzzleElement};

    void Reset() override;
    void VisitSettings(::fsm::SettingVisitor& v) override;
};

// "CreateQXParticleObject": a self effect and target effects (at, or flying to, the shot target,
// a fixed cell, or every target of the skill).
class CreateQXParticleObject : public QXFMuzzleEffectAction {
  public:
    ::fsm::Setting<bool> mulTarget{false};
    ::fsm::Setting<int> targetType{0};
    ::fsm::Setting<int> effectType{0};
    ::fsm::Setting<bool> isImmedTriggerTarget{false};
    ::fsm::Setting<bool> enableStage{false};
    ::fsm::Setting<int> sid{0};
    ::fsm::Setting<int> selfType{0};
    ::fsm::Setting<int> selfPositionIndex{0};
    ::fsm::Setting<bool> isWorldSelf{false};
    ::fsm::Setting<bool> isImmedTriggerSelf{false};

    void Reset() override;
    void OnEnter() override;
    void VisitSettings(::fsm::SettingVisitor& v) override;

    void ProcessSelf(QXFAIRole& role, const engine::Ref<QXFAIData>& roleData);
    void ProcessTarget(QXFAIRole& role, const engine::Ref<QXFAIData>& roleData);

  private:
    // The harm of a self, Target or FixedPosition effect, decided when it has loaded.
    std::function<void(QXFParticle&)> SkillHarm(const engine::Ref<QXFAIData>& roleData) const;
};

// "CreateQXParticleObject1": one hit effect on every role of one harm group.
class CreateQXParticleObject1 : public QXFTargetEffectAction {
  public:
    void OnEnter() override;
};

// "CreateQXParticleObject2": one flying effect from the muzzle to every role of one harm group.
// Its targetPositionIndex is kept for authoring and not read.
class CreateQXParticleObject2 : public QXFMuzzleEffectAction {
  public:
    void OnEnter() override;
};

// "DestroyQXParticleObject": the effect that carries the machine goes back to its pool (an
// object without an effect is destroyed).
class DestroyQXParticleObject : public ::fsm::Action {
  public:
    void OnEnter() override;
};

// "QXGetTarget": stores the scene object of one target role (or none) in `storeValue`. Neither
// finishes nor sends an event.
class QXGetTarget : public ::fsm::Action {
  public:
    ::fsm::Setting<int> targetIndex{0};
    ::fsm::AnySetting storeValue;
    ::fsm::Setting<bool> mulTarget{false};

    void Reset() override;
    void OnEnter() override;
    void VisitSettings(::fsm::SettingVisitor& v) override;
};

// "QXGetTargetArray": stores the scene objects of the roles of one harm group in `storeValue`
// (its element kind becomes scene object). Neither finishes nor sends an event.
class QXGetTargetArray : public ::fsm::Action {
  public:
    ::fsm::Setting<int> targetIndex{0};
    ::fsm::ArraySetting storeValue{::fsm::VarType::SceneObject};

    void Reset() override;
    void OnEnter() override;
    void VisitSettings(::fsm::SettingVisitor& v) override;
};

// Registers the actions above and the plane skill under their type names.
void RegisterEffectActions();

}  // namespace qx::battle::presentation::machines
