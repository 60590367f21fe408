#pragma once

#include <deque>
#include <mutex>

#include "base/Callback.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "framework/QXSingleton.h"

namespace qx {

// Makes a new instance of a template (a scene object or another engine object) at once and hands
// it to the callback (through the guarded callback call), the error flag always false.
struct ObjectInstantiateHelper {
    using OnComplete = Callback<void(engine::Ref<engine::Object>, bool)>;

    // Under parent (keeping the template's local placement, taking the parent's layer) or at top
    // level; a scene object gets the position (world or local) and the local rotation. The
    // priority is accepted and ignored.
    static void Instantiate(const engine::Ref<engine::Object>& templ, const OnComplete& onComplete,
                            engine::Vector3 position, engine::Quaternion rotation,
                            engine::Transform* parent = nullptr, int priority = 0,
                            bool isWorldSpace = false);
    static void Instantiate(const engine::Ref<engine::Object>& templ, const OnComplete& onComplete,
                            int priority = 0, bool isWorldSpace = false) {
        Instantiate(templ, onComplete, engine::Vector3::zero(), engine::Quaternion::identity(),
                    nullptr, priority, isWorldSpace);
    }
};

// Queues instantiations and makes at most Max of them every Delay seconds of game time, so that
// background work never makes many instances in one frame. First in, first out.
class ObjectInstantiateAsyncHelper : public QXSingletonUpdate<ObjectInstantiateAsyncHelper> {
  public:
    static constexpr float Delay = 3.0f;
    static constexpr int Max = 5;

    struct InstantiateTask {
        engine::Ref<engine::Object> obj;
        ObjectInstantiateHelper::OnComplete onComplete;
        engine::Vector3 position;
        engine::Quaternion rotation;
        engine::Ref<engine::Transform> parent;
        int priority = 0;
        bool isWorldSpace = false;
    };

    // Safe from any thread; the priority is stored and does not change the order.
    void Instantiate(const engine::Ref<engine::Object>& templ,
                     ObjectInstantiateHelper::OnComplete onComplete, engine::Vector3 position,
                     engine::Quaternion rotation, engine::Transform* parent = nullptr,
                     int priority = 0, bool isWorldSpace = false);
    void Instantiate(const engine::Ref<engine::Object>& templ,
                     ObjectInstantiateHelper::OnComplete onComplete, int priority = 0,
                     bool isWorldSpace = false) {
        Instantiate(templ, std::move(onComplete), engine::Vector3::zero(),
                    engine::Quaternion::identity(), nullptr, priority, isWorldSpace);
    }
    std::size_t Pending() const;

    void OnSingletonUpdate(float deltaTime) override;
    // Forgets the queue; its callbacks are never called.
    void OnSingletonRelease() override;

  private:
    mutable std::recursive_mutex tasksSync_;
    std::deque<InstantiateTask> tasks;
    float _delayTime = 0;
};

}  // namespace qx
