#pragma once
// What tween groups need of the screen that holds them, found among the group's parents: the
// pool-host list, the focus on an object and the UI camera. Screens implement it.

#include <functional>

#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace qx {

class nTweenGroup;

class ITweenScreen {
  public:
    virtual ~ITweenScreen() = default;
    // Adds the group once; the screen returns its pooled roles when it pools its content.
    virtual void RegistTweenPoolHost(nTweenGroup* group) = 0;
    // Brings `target` into view over `duration` seconds, then calls `onFinish`.
    virtual void OnFocus(engine::Ref<engine::GameObject> target, std::function<void()> onFinish,
                         float duration) = 0;
    // The screen's UI camera, possibly none.
    virtual engine::Ref<engine::Camera> GetUICam() = 0;
};

}  // namespace qx
