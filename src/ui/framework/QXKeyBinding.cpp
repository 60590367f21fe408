/*
 * Keeps a shared keyboard state fed by Press and Release, and lets key bindings fire a widget's
 * event trigger from it. Key edges are stored as frame numbers and compared with the current
 * frame, so nothing has to clear them. Each binding polls in Update, checks text focus and
 * modifiers, and passes a press or a click on to the trigger found at start.
 */
#include "ui/framework/QXKeyBinding.h"

#include <map>

#include "base/StaticReset.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"

namespace qx {
namespace {

struct KeyState {
    bool held = false;
    // Frame in which the key reads as gone down; -1 until the first press.
    int downFrame = -1;
    int upFrame = -1;
};

struct Keyboard {
    std::map<int32_t, KeyState> keys;
    std::function<bool()> textFocus;
};

Keyboard& Keys() {
    static Keyboard keyboard;
    static StaticResetRegistration reset([] { keyboard = {}; });
    return keyboard;
}

// Looks up without inserting, so polling a key that was never pressed adds no entry.
const KeyState* Find(int32_t keyCode) {
    auto& keys = Keys().keys;
    auto it = keys.find(keyCode);
    return it == keys.end() ? nullptr : &it->second;
}

}  // namespace

void QXKeyInput::Press(int32_t keyCode) {
    auto& key = Keys().keys[keyCode];
    // Repeated presses of a held key make no new down edge.
    if (key.held) return;
    key.held = true;
    // The edge belongs to the next frame, so every Update of that frame sees it whatever the order
    // of components. A press during frame 100 reads as down throughout frame 101 and no longer in
    // 102.
    key.downFrame = engine::Time::frameCount() + 1;
}

void QXKeyInput::Release(int32_t keyCode) {
    auto& key = Keys().keys[keyCode];
    if (!key.held) return;
    key.held = false;
    key.upFrame = engine::Time::frameCount() + 1;
}

bool QXKeyInput::GetKey(int32_t keyCode) {
    const auto* key = Find(keyCode);
    return key && key->held;
}

// While an input lock is held no key goes down or up for anybody; the held state stays true to
// the keyboard so that modifiers read right once the lock is gone.
bool QXKeyInput::GetKeyDown(int32_t keyCode) {
    if (widgets::UICamera::inputLocked()) return false;
    const auto* key = Find(keyCode);
    return key && key->downFrame == engine::Time::frameCount();
}

bool QXKeyInput::GetKeyUp(int32_t keyCode) {
    if (widgets::UICamera::inputLocked()) return false;
    const auto* key = Find(keyCode);
    return key && key->upFrame == engine::Time::frameCount();
}

void QXKeyInput::SetTextInputFocus(std::function<bool()> focused) {
    Keys().textFocus = std::move(focused);
}

bool QXKeyInput::TextInputFocused() {
    const auto& focus = Keys().textFocus;
    // A callback that was set decides alone; without one, a selected input widget counts as focus.
    if (focus) return focus();
    return static_cast<bool>(widgets::Input::selection());
}

void QXUIKeyBinding::_OnStart() {
    QXBaseBehaviour::_OnStart();
    trigger = gameObject().GetComponent<QXUIEventTrigger>();
    // A binding on an object without an event trigger stays off.
    mEnable = static_cast<bool>(trigger);
}

void QXUIKeyBinding::Update() {
    if (!mEnable) return;
    // Numlock is exempt from the text focus check; other keys do nothing while the player is
    // typing.
    if (keyCode != QXKeyInput::Numlock &&
        (QXKeyInput::TextInputFocused() || keyCode == QXKeyInput::None))
        return;
    // Checked on every frame, so the modifier must hold at the key's release as well for a click.
    if (!IsModifierActive()) return;
    if (QXKeyInput::GetKeyDown(keyCode)) {
        mPress = true;
        if (action == Action::Press) OnBindingPress();
    }
    // A click needs a down edge seen by this binding first. If a key goes down and up within frame
    // 100, both edges read in 101, and the press noted above still gives the click.
    if (mPress && QXKeyInput::GetKeyUp(keyCode) && action == Action::Click) OnBindingClick();
    // Cleared only after the click check, which depends on it.
    if (QXKeyInput::GetKeyUp(keyCode)) mPress = false;
}

void QXUIKeyBinding::OnBindingPress() {
    if (mEnable && trigger) trigger->HandleTriggers(QXUIEventTrigger::EventType::OnPress);
}

void QXUIKeyBinding::OnBindingClick() {
    if (mEnable && trigger) trigger->HandleTriggers(QXUIEventTrigger::EventType::OnClick);
}

bool QXUIKeyBinding::IsModifierActive(Modifier modifier) {
    using K = QXKeyInput;
    switch (modifier) {
        case Modifier::Any:
            return true;
        case Modifier::Shift:
            return K::GetKey(K::LeftShift) || K::GetKey(K::RightShift);
        case Modifier::Ctrl:
            return K::GetKey(K::LeftControl) || K::GetKey(K::RightControl);
        case Modifier::Alt:
            return K::GetKey(K::LeftAlt) || K::GetKey(K::RightAlt);
        case Modifier::None:
            // None asks that no modifier be held, so a plain key binding does not fire during a
            // combination, whereas Any ignores modifiers.
            for (int32_t k : {K::LeftShift, K::RightShift, K::LeftControl, K::RightControl,
                              K::LeftAlt, K::RightAlt}) {
                if (K::GetKey(k)) return false;
            }
            return true;
    }
    return false;
}

void QXUIKeyBinding::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("keyCode", keyCode);
    v.Field("modifier", modifier);
    v.Field("action", action);
}

}  // namespace qx
