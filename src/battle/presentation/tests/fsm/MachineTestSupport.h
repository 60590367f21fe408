/*
 * Helpers shared by the machine tests: they make a role, put a machine described in JSON on an
 * object, step the engine loop and count the logged errors.
 */
#pragma once

#include <string>

#include "battle/engine/role/QXFAIRole.h"
#include "battle/presentation/fsm/MachineActions.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "fsm/Description.h"
#include "fsm/Machine.h"
#include "ui/framework/QXRefData.h"

namespace qx::battle::machinetest {

// A battle role on an object of its own, as the role templates make it.
inline engine::Ref<QXFAIRole> MakeRole(const std::string& name) {
    auto go = engine::GameObject::Create(name);
    go->AddComponent<QXRefData>();
    return go->AddComponent<QXFAIRole>();
}

inline engine::Ref<::fsm::Machine> AddMachine(engine::GameObject& go, const std::string& json) {
    return ::fsm::Machine::Add(go, ::fsm::Description::Parse(json, "test.json"));
}

// Simulated time advances by n times delta, so Frames(30) covers three seconds at the default
// step.
inline void Frames(int n, float delta = 0.1f) { engine::Loop::StepFrames(n, delta); }

inline int Errors() {
    return static_cast<int>(engine::Debug::Messages(engine::LogType::Error).size());
}

}  // namespace qx::battle::machinetest
