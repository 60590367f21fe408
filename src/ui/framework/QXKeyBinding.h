#pragma once
// A keyboard key (with an optional modifier) that presses or clicks the trigger on its object.
#include <cstdint>
#include <functional>

#include "engine/Behaviour.h"
#include "framework/QXBaseBehaviour.h"

namespace qx {

class QXUIEventTrigger;

// The keyboard as the frame sees it: a key that changes between frames goes down (or up) in the
// next frame; the held state changes at once.
class QXKeyInput {
  public:
    static constexpr int32_t None = 0;
    static constexpr int32_t Numlock = 300;
    static constexpr int32_t RightShift = 303, LeftShift = 304;
    static constexpr int32_t RightControl = 305, LeftControl = 306;
    static constexpr int32_t RightAlt = 307, LeftAlt = 308;

    static void Press(int32_t keyCode);
    static void Release(int32_t keyCode);
    static bool GetKey(int32_t keyCode);
    static bool GetKeyDown(int32_t keyCode);
    static bool GetKeyUp(int32_t keyCode);

    // Whether a text input has the keyboard: the selected input field unless another test is set.
    static void SetTextInputFocus(std::function<bool()> focused);
    static bool TextInputFocused();
};

class QXUIKeyBinding : public QXBaseBehaviour {
  public:
    enum class Action : int32_t { Press = 0, Click = 1 };
    enum class Modifier : int32_t { Any = 0, Shift = 1, Ctrl = 2, Alt = 3, None = 4 };

    int32_t keyCode = QXKeyInput::None;
    Modifier modifier = Modifier::Any;
    Action action = Action::Click;

    bool Enabled() const { return mEnable; }
    virtual void OnBindingPress();
    virtual void OnBindingClick();
    virtual bool IsModifierActive() { return IsModifierActive(modifier); }
    static bool IsModifierActive(Modifier modifier);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnStart() override;
    void Update() override;

  private:
    bool mPress = false;
    bool mEnable = true;
    engine::Ref<QXUIEventTrigger> trigger;
};

}  // namespace qx
