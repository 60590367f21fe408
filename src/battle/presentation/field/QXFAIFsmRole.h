#pragma once
// The battle roles the battle templates carry: a role driven by a state machine, and its kinds.
#include <cstddef>
#include <string>

#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/engine/role/QXFAIRole.h"
#include "fsm/Machine.h"

namespace qx::battle::presentation::field {

// A battle role whose states a state machine plays. Asking for a state binds the role's battle
// data into that state's actions and reports the machine and the state's name to the battle field
// controller (FINGHT_EXECUTE_EVENT, parameters engine::Ref<fsm::Machine> and std::string), which
// sends the name to the machine in a later frame. The machine calls the finish hooks by name.
class QXFAIFsmRole : public QXFAIRole {
  public:
    // The machine every role model carries beside its kind's machine: it calls "OnUpdate" once a
    // frame and plays no states.
    static constexpr const char* kTickMachine = "RoleTick";

    // The machine that plays the role's states: the first one on the object other than the
    // ticker, found on first use and kept.
    engine::Ref<::fsm::Machine> StateMachine();
    void TriggerState(const std::string& stateName) override;
    // The machine starts over from its start state when enabled again, and is disabled now.
    void StopAndResetFsm() override;
    virtual void OnReadyFinish() {}

    // The per-frame tick the ticker machine calls: the role's "OnUpdate(float)" operation with the
    // frame's game time (machine descriptions cannot read the frame time themselves).
    void TickFrame();
    // The death motion; the role leaves its side's searches when it begins and is freed and
    // cleared of buffers when it ends.
    void PlayDead();
    // The operation kind of the action being played (0 without one): machines tell an opening
    // skill (8) from the others by it.
    int32_t CurrentOpType();

  protected:
    // Raises a fight event with the role as its parameter 0 (none when `withRole` is false).
    void Raise(int32_t eventId, bool withRole);

  private:
    engine::Ref<::fsm::Machine> _stateMachine;
};

// The reference machine that models of that kind carry ("General", "Commander", "Solider",
// "Animal", "Tank", "Plane"; soldier groups take "Solider").
const char* MachineOf(QXFRoleKind kind);
// Makes the engine's role models carry their kind's role class (commanders QXFAIPlayer, soldier
// groups QXFAISolider, every other kind QXFAIGeneral), their kind's machine and the ticker, both
// from the machine library. A name the library lacks is logged and the model goes without it.
void InstallRoleKinds();
// Makes the machine descriptions of a folder (content/fsm of the built content) known by name;
// returns how many there were.
size_t LoadRoleMachines(const std::string& folder);

// A soldier group's role: the state-machine role with nothing of its own.
class QXFAISolider : public QXFAIFsmRole {};

}  // namespace qx::battle::presentation::field
