#pragma once
// A press on a screen's button found by its object's name, as a player's touch reaches it.
#include <string>

#include "engine/GameObject.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::uitest {

// Presses the trigger on the child named `name` of a screen's object; false without one.
inline bool PressNamed(engine::GameObject& root, const std::string& name) {
    for (auto& trigger : root.GetComponentsInChildren<QXUIEventTrigger>(true))
        if (trigger && trigger->gameObject().name() == name) {
            trigger->_onClick();
            return true;
        }
    return false;
}

}  // namespace qx::uitest
