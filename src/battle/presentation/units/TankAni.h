#pragma once
// The tank model scripts: the battle tank's recoil, arms smoke, buff materials and crew voices
// (TankAni), a buff effect that adds its material to the tank around it while it lives
// (MeshBuff), and a model with a parachute that drops it on landing (TankScript).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/engine/role/QXFRoleListeners.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "framework/QXBaseBehaviour.h"

namespace qx::battle::presentation::units {

class TankAni : public QXBaseBehaviour, public QXFRoleArmsLook {
  public:
    enum class SoundType : int32_t {
        ManA = 0,
        ManB = 1,
        ManC = 2,
        WomanA = 3,
        WomanB = 4,
        WomanC = 5
    };
    static constexpr int32_t kArmsEffect = 2995;

    engine::Ref<engine::GameObject> turret;
    engine::RoutineHandle routine;
    bool isMale = false;
    std::optional<engine::Vector3> startTurretPosition;
    std::optional<engine::Vector3> startTankPoinstion;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Renderer> bodyMesh, turretMesh, trackMesh;
    std::vector<engine::Ref<engine::Renderer>> meshs;
    std::vector<engine::Ref<engine::GameObject>> assSmoke;
    std::vector<engine::Ref<engine::Material>> BuffMaterials;
    std::vector<int32_t> buffList{0};

    void Attack();
    void ChangeArmsMaterial(int32_t type) override;
    void ChangeMaterial(int32_t level);
    void ChangeBuffMaterial(int32_t level);
    void ClearBuffMaterial();
    void PlaySound(int32_t type);
    void PlaySounds(int32_t soundIdMin, int32_t soundIdMax, float waitTimeMin, float waitTimeMax);
    void AnimatorEnabled(bool enabled);
    template <class T>
    static bool CheckArrayLength(const std::vector<T>& array) {
        return !array.empty();
    }
    // The turret's forward direction in the world; the tank's own without a turret.
    engine::Vector3 TurretForward() const;

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void Update() override;

  private:
    engine::Routine Shoot();
    void RestTurret();
};

class MeshBuff : public QXBaseBehaviour {
  public:
    // The look of each buff material (the names are the program's own).
    enum class MeshBuffType : int32_t {
        基础贴图 = 0,  // base texture
        溜光效果 = 1,  // flowing light
        网格效果 = 2,  // grid
        电流BUFF = 3,  // electric current
        腐蚀BUFF = 4,  // corrosion
        困守BUFF = 5,  // trapped
        冰冻BUFF = 6,  // frozen
    };
    engine::Ref<TankAni> tankAni;
    MeshBuffType type = MeshBuffType::基础贴图;

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
};

class TankScript : public engine::Behaviour {
  public:
    std::string chineseName, englishName, country, tankType, rarity, intro;
    engine::Ref<engine::GameObject> parachute;

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    bool watching_ = false;
};

}  // namespace qx::battle::presentation::units
