#pragma once
// Guarded callback and activation helpers used across the screens, the identity-card number
// check of the real-name form, and the press relay of pressable 3D models.
#include <string>
#include <string_view>

#include "base/Callback.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace qx {

class QXUtils {
  public:
    // Set, and bound to a target object that is still alive. A callback without an owner (a free
    // routine) does not count: views hand out member handlers only.
    template <class R, class... A>
    static bool IsValid(const Callback<R(A...)>& action) {
        return action.HasTarget() && action.HasOwner() && !action.Identity().owner.expired();
    }

    template <class R, class... A, class... Args>
    static void DoCallback(const Callback<R(A...)>& action, Args&&... args) {
        if (!IsValid(action)) return;
        InvokeGuarded(action, std::forward<Args>(args)...);
    }

    // A scene object or a component's object; anything else (or none) is left alone.
    static void SetActiveSafe(engine::Object* o, bool state);
    template <class T>
    static void SetActiveSafe(const engine::Ref<T>& o, bool state) {
        SetActiveSafe(static_cast<engine::Object*>(o.Get()), state);
    }
    // Touches the object's own flag only when it differs, so no redundant activation events.
    static void SetActive(const engine::Ref<engine::GameObject>& o, bool state);
};

class IDCardValidation {
  public:
    static bool CheckIDCard(std::string_view idNumber);
    static bool CheckIDCard18(std::string_view idNumber);
    static bool CheckIDCard15(std::string_view idNumber);
};

// On a pressable 3D model: the toolkit's press and click notifications become the model-press
// game event, which the city map listens to.
class ModelPhysics : public engine::Behaviour {
  public:
    void OnPress(bool isPress) { sendEvent(isPress); }
    void OnFunction() { sendEvent(true); }
    void sendEvent(bool isPress);

  protected:
    void Awake() override;
};

// Makes the components of this file known to templates by name. Safe to call again.
void RegisterToolkitUtilityComponents();

}  // namespace qx
