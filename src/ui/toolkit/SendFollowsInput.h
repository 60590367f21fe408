#pragma once
// A send button that follows its text box: greyed (shown, taking no press) while the box holds
// nothing to send, pressable once it does.
#include "engine/Object.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Controls.h"

namespace qx {

// Sets the button's state from what the box holds now; a missing box holds nothing.
inline void ShowSendFor(const widgets::Input* input, QXUIEventTrigger& send) {
    const bool empty = !input || input->value().empty();
    send.SetState(empty ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

// The button follows the box from now on, after each edit and each text set in code.
inline void SendFollowsInput(const engine::Ref<widgets::Input>& input,
                             const engine::Ref<QXUIEventTrigger>& send) {
    if (!send) return;
    ShowSendFor(input.Get(), *send);
    if (!input) return;
    input->changeListeners.Add([input, send] {
        if (input && send) ShowSendFor(input.Get(), *send);
    });
}

}  // namespace qx
