#pragma once

#include <cstdint>
#include <vector>

#include "battle/engine/role/QXFRoleSeams.h"
#include "engine/Object.h"
#include "framework/QXSingleton.h"

namespace qx::battle {

// What the battle roles share over a fight: the immediate floating values alive over all roles
// (capped by the constant dictionary) and the roles' event hooks. A widget destroyed without its
// finish callback no longer counts, and a relogin starts from nothing.
class QXFBattleRoleState : public QXSingleton<QXFBattleRoleState> {
  public:
    int BloodCount();
    void AddBlood(engine::Ref<IQXFBloodUI> widget);
    void RemoveBlood(const engine::Ref<IQXFBloodUI>& widget);
    // Changes at every reset; callbacks of widgets made before it are ignored.
    uint64_t Generation() const { return generation_; }

    void OnSingletonReset() override;

  private:
    void Prune();
    std::vector<engine::Ref<IQXFBloodUI>> bloods_;
    uint64_t generation_ = 0;
};

}  // namespace qx::battle
