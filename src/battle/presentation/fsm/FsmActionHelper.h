#pragma once

#include <functional>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "fsm/Action.h"
#include "fsm/Machine.h"

namespace qx::battle {

class QXFAIData;

// Binds a role's battle data into the stock actions of a state before the state runs: the skill
// it uses, the role it shoots at, the cell it moves to and its direction. One fixed table keyed
// by the action's exact class; a class that only derives from a key does not match, and actions
// without an entry keep what the machine description set. Each acting binder replaces a setting
// (a link included) with a constant copied at binding time; look-at targets are the objects
// themselves and so are followed.
class FsmActionHelper {
  public:
    using Binder = void (*)(::fsm::Action& fsa, QXFAIData& data);

    static const std::unordered_map<std::type_index, Binder>& ActionDict();

    static void BindProcessIntSwitch(::fsm::Action& fsa, QXFAIData& data);
    static void BindProcessRotationLerp(::fsm::Action& fsa, QXFAIData& data);
    static void BindProcessLookAt(::fsm::Action& fsa, QXFAIData& data);
    static void BindProcessMoveTowards(::fsm::Action& fsa, QXFAIData& data);
    static void BindProcessSmoothLookAt(::fsm::Action& fsa, QXFAIData& data);
    static void BindProcessSmoothLookAtDirection(::fsm::Action& fsa, QXFAIData& data);

    // Binds every action of `state` in list order; returns how many had an entry.
    static int BindState(const ::fsm::State& state, QXFAIData& data);
    // Binds the state of that name in `machine`; false when it is missing or has no actions.
    static bool BindState(const ::fsm::Machine& machine, std::string_view stateName,
                          QXFAIData& data);
};

}  // namespace qx::battle
