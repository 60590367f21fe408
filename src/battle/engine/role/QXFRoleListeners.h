#pragma once
// What a battle role's data pushes to the widgets that show it: its HUD bar, portraits and the
// player panels (UI listeners), and its skill button (skill listener). The presentation's widgets
// implement them on their engine components.
#include <cstdint>
#include <string>
#include <vector>

namespace qx::battle {

class QXFRoleUIListener {
  public:
    virtual ~QXFRoleUIListener() = default;
    virtual void UpdateHp(int64_t hp, int64_t maxHp, int64_t change, int8_t damageType,
                          int8_t defenseType, int64_t defenseValue, int64_t revertHP) = 0;
    virtual void UpdateDander(int32_t dander, int32_t maxDander, int32_t change) = 0;
    virtual void UpdateSkillDander(int32_t changeDander) = 0;
    virtual void UpdateDefense(int8_t defenseType, int64_t defenseValue) = 0;
    virtual void UpdateAttributeList(const std::vector<std::string>& attributeList) = 0;
    virtual void UpdateMP(int32_t mp) = 0;
};

class QXFRoleSkillListener {
  public:
    virtual ~QXFRoleSkillListener() = default;
    virtual void UpdateDander(int32_t dander) = 0;
    virtual void UpdateDeadState(bool isDead) = 0;
    virtual void UpdateSkillLockState(bool isLock) = 0;
};

// The widgets that show a role's death with an animation (the HUD bar and the portraits); a UI
// listener without it gets no dead state.
class QXFRoleDeadStateView {
  public:
    virtual ~QXFRoleDeadStateView() = default;
    virtual void UpdateDeadState(bool isDead, bool isSpring) = 0;
};

// The tank model script on a role's object: shows the arms look of a soldier-buff level.
class QXFRoleArmsLook {
  public:
    virtual ~QXFRoleArmsLook() = default;
    virtual void ChangeArmsMaterial(int32_t type) = 0;
};

}  // namespace qx::battle
