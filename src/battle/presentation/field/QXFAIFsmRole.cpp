/*
 * Connects battle roles to the state machines that play them, and equips role models with both. A
 * requested state is bound to the role's data and dispatched as an event, not sent to the machine
 * here. For new models, the installed callback adds the role component and then looks up two
 * machines by name, so the machine folder has to be loaded before a model is dressed.
 */
#include "battle/presentation/field/QXFAIFsmRole.h"

#include <any>
#include <memory>
#include <vector>

#include "battle/presentation/field/QXFAIGeneral.h"
#include "battle/presentation/field/QXFAIPlayer.h"
#include "battle/presentation/fsm/FsmActionHelper.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "fsm/Library.h"
#include "fsm/Operations.h"
#include "network/GameEventManager.h"

namespace qx::battle::presentation::field {

engine::Ref<::fsm::Machine> QXFAIFsmRole::StateMachine() {
    // Only a successful search is kept; while no machine is found, each call searches again.
    if (_stateMachine) return _stateMachine;
    for (const auto& m : gameObject().GetComponents<::fsm::Machine>()) {
        // The ticker is a Machine component too, and without this test it could be picked to play
        // skills.
        if (m && m->machineName() != kTickMachine) {
            _stateMachine = m;
            break;
        }
    }
    return _stateMachine;
}

void QXFAIFsmRole::TriggerState(const std::string& stateName) {
    auto machine = StateMachine();
    std::string name = stateName;
    // Binding comes before the dispatch, so the state's actions already hold the battle data when
    // the name reaches the machine.
    bool bound = machine && FsmActionHelper::BindState(*machine, stateName, *Data());
    // A machine without a playable skill state can skip the skill.
    if (!bound && name.find("SKILL") != std::string::npos) name = "SKIPSKILL";
    // An unbound "SKILL_3" goes out as "SKIPSKILL", while an unbound name without "SKILL" goes out
    // unchanged. The event is sent even when the machine is null.
    auto input = std::make_shared<InputEventParam>(std::vector<std::any>{machine, name});
    GameEventManager::Instance().Dispatch(GameEventConst::FINGHT_EXECUTE_EVENT, input);
}

void QXFAIFsmRole::StopAndResetFsm() {
    if (auto machine = StateMachine()) machine->StopAndReset();
}

void QXFAIFsmRole::TickFrame() {
    const float delta = engine::Time::deltaTime();
    std::vector<::fsm::Value> args{::fsm::Value(delta)};
    ::fsm::Operations::Call(engine::Ref<engine::Object>(this), "OnUpdate", args);
}

void QXFAIFsmRole::PlayDead() {
    auto e = QXFActionEvent::Create();
    // Both callbacks capture this reference and test it first, so they do nothing once it reads as
    // null.
    auto self = engine::Ref<QXFAIRole>(this);
    QXFActionEventExtension::AddActiveEvent(
        e, {self.Token(), [self](engine::Ref<IQXFAIRole> host, const QXFActionArgs& args) {
                if (self) self->OnActiveDeadAction(host, args);
            }});
    QXFActionEventExtension::AddStopEvent(
        e, {self.Token(), [self](engine::Ref<IQXFAIRole> host, const QXFActionArgs& args) {
                if (self) self->OnEndDeadAction(host, args);
            }});
    // The event is moved away here, so both handlers have to be attached before this call.
    Dead(0, std::move(e));
}

int32_t QXFAIFsmRole::CurrentOpType() {
    const auto& action = Data()->CurrentSkillRunTimeData;
    return action ? action->get_OpType() : 0;
}

void QXFAIFsmRole::Raise(int32_t eventId, bool withRole) {
    InputPtr input;
    if (withRole)
        input =
            std::make_shared<InputEventParam>(std::vector<std::any>{engine::Ref<QXFAIRole>(this)});
    // Without the role the input is null, not an empty parameter list; a handler of such an event
    // cannot read parameters from it.
    GameEventManager::Instance().Dispatch(eventId, input);
}

// ---- role models by kind

const char* MachineOf(QXFRoleKind kind) {
    switch (kind) {
        case QXFRoleKind::Commander:
            return "Commander";
        case QXFRoleKind::Solider:
        case QXFRoleKind::SoliderGroup:
            return "Solider";
        case QXFRoleKind::Animal:
            return "Animal";
        case QXFRoleKind::Tank:
            return "Tank";
        case QXFRoleKind::Plane:
            return "Plane";
        case QXFRoleKind::General:
            // Leaves the switch for the shared return below, which also covers a value outside the
            // enumerators.
            break;
    }
    return "General";
}

namespace {

void AddLibraryMachine(engine::GameObject& model, const std::string& name) {
    auto description = ::fsm::Library::Find(name);
    if (!description) {
        engine::Debug::LogWarning("no machine '" + name + "' for role model " + model.name());
        return;
    }
    auto machine = model.AddComponent<::fsm::Machine>();
    try {
        machine->SetDescription(std::move(description));
    } catch (const std::exception& e) {
        engine::Debug::LogException(e, machine.Get());
        // Removed at once, so that StateMachine() cannot find and keep a machine that has no
        // description.
        engine::DestroyImmediate(engine::Ref<engine::Object>(machine.Get()));
    }
}

engine::Ref<QXFAIRole> DressModel(engine::GameObject& model, QXFRoleKind kind) {
    engine::Ref<QXFAIRole> role;
    // A single Solider takes the last branch and becomes a QXFAIGeneral, although it shares its
    // machine name with the groups.
    if (kind == QXFRoleKind::Commander)
        role = model.AddComponent<QXFAIPlayer>();
    else if (kind == QXFRoleKind::SoliderGroup)
        role = model.AddComponent<QXFAISolider>();
    else
        role = model.AddComponent<QXFAIGeneral>();
    // If this lookup fails and the model had no other machine, only the ticker remains:
    // StateMachine() returns null and TriggerState turns skill states into "SKIPSKILL".
    AddLibraryMachine(model, MachineOf(kind));
    AddLibraryMachine(model, QXFAIFsmRole::kTickMachine);
    return role;
}

}  // namespace

void InstallRoleKinds() { QXFRoleTemplates::SetKindParts(&DressModel); }

size_t LoadRoleMachines(const std::string& folder) { return ::fsm::Library::AddFolder(folder); }

}  // namespace qx::battle::presentation::field
