#pragma once
// The soldier figure's receiver of the battle engine's soldier events, and the older soldier
// component that only forwards hit-point changes to it.
#include <cstdint>
#include <string>

#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/role/QXFRoleSeams.h"
#include "battle/presentation/units/Soldier_demo.h"
#include "framework/QXBaseBehaviour.h"

namespace qx::battle::presentation::units {

class QXAISolider : public QXRefBehaviour, public IQXFSoldier {
  public:
    static constexpr const char* EventName_Die = "DIE";
    static constexpr const char* EventName_Hurt = "HURT";
    static constexpr const char* EventName_UnDizzy = "UNDIZZY";
    static constexpr const char* EventName_Ready = "READY";
    static constexpr const char* EventName_Reset = "RESET";
    static constexpr const char* EventName_Escape = "ESCAPE";
    static constexpr const char* EventName_Win = "WIN";
    static constexpr int32_t kHintType = 401;

    engine::Ref<QXFAIRole> general;

    engine::Ref<Soldier_demo> SoldierV2();
    engine::Ref<QXFAIRole> Role() override;

    void Event(SoliderAction action) override { Event(static_cast<int>(action)); }
    void Event(int e);
    void Event(const std::string& FsmEvent) { (void)FsmEvent; }
    void OnChangeHp(int32_t changeVal);

  private:
    engine::Ref<Soldier_demo> mSoldierV2;
    engine::Ref<QXFAIRole> _role;
};

// The older form of the soldier component: nothing of the system creates or calls it.
class Soldier : public engine::Behaviour {
  public:
    engine::Ref<QXFAIRole> MyGeneral;
    std::string TargetTag;
    float MoveSpeed = 5, AttackRange = 5, AttackRangeC = 0, SafeDistance = 5;
    bool IsAttackerSide = false;
    engine::Vector3 bornPosition;
    int32_t BufferId = 0;
    engine::Ref<engine::GameObject> WeaponA, WeaponB;
    bool IsDead = false;
    int32_t Hp = 0;

    engine::Ref<QXAISolider> ai();
    void ChangeHp(int32_t changeVal);
    void PlaySound(int32_t audioId);

  private:
    engine::Ref<QXAISolider> _ai;
};

}  // namespace qx::battle::presentation::units

namespace qx::battle::presentation::units {

// The figure hook of the battle engine's soldier creation: gives the figure its receiver, its
// behaviour, a navigation agent and a muzzle flash when it has none, gives the general an
// obstacle box and the ground a walkable surface when they have none, then readies the figure
// beside its general. A figure taken again from a pool starts alive.
engine::Ref<IQXFSoldier> ReadySoldierFigure(engine::GameObject& figure,
                                            engine::Ref<QXFAIRole> general);

}  // namespace qx::battle::presentation::units
