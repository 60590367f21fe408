/*
 * Makes instances of engine templates, at once or from a queue. The async helper's Instantiate
 * only stores a task under tasksSync_; OnSingletonUpdate later takes tasks from the front and
 * passes them to ObjectInstantiateHelper::Instantiate, which places the instance and calls the
 * callback. Queued callbacks therefore run on the thread that ticks the singleton, whichever
 * thread queued them.
 */
#include "framework/ObjectInstantiate.h"

#include "base/Callback.h"
#include "framework/SceneExtensions.h"

namespace qx {

void ObjectInstantiateHelper::Instantiate(const engine::Ref<engine::Object>& templ,
                                          const OnComplete& onComplete, engine::Vector3 position,
                                          engine::Quaternion rotation, engine::Transform* parent,
                                          int /*priority*/, bool isWorldSpace) {
    auto result = engine::Instantiate(templ, parent, false);
    // A result that is not a scene object goes to the callback with no layer or placement set.
    if (auto go = result.As<engine::GameObject>()) {
        if (parent) SceneObjectExtension::SetLayer(go, parent->gameObject().layer(), true);
        if (isWorldSpace) {
            go->transform().set_position(position);
        } else {
            go->transform().set_localPosition(position);
        }
        go->transform().set_localRotation(rotation);
    }
    InvokeGuarded(onComplete, result, false);
}

void ObjectInstantiateAsyncHelper::Instantiate(const engine::Ref<engine::Object>& templ,
                                               ObjectInstantiateHelper::OnComplete onComplete,
                                               engine::Vector3 position,
                                               engine::Quaternion rotation,
                                               engine::Transform* parent, int priority,
                                               bool isWorldSpace) {
    std::lock_guard lock(tasksSync_);
    tasks.push_back(InstantiateTask{templ, std::move(onComplete), position, rotation,
                                    engine::Ref<engine::Transform>(parent), priority,
                                    isWorldSpace});
}

std::size_t ObjectInstantiateAsyncHelper::Pending() const {
    std::lock_guard lock(tasksSync_);
    return tasks.size();
}

void ObjectInstantiateAsyncHelper::OnSingletonUpdate(float deltaTime) {
    QXSingletonUpdate<ObjectInstantiateAsyncHelper>::OnSingletonUpdate(deltaTime);
    // _delayTime starts at 0, so the first tick with a positive deltaTime makes a batch; 12
    // waiting tasks go out as 5, 5 and 2, about Delay seconds apart.
    _delayTime -= deltaTime;
    if (_delayTime >= 0) return;
    _delayTime = Delay;
    // The batch runs under the lock: a callback that queues again re-enters it on this thread.
    std::lock_guard lock(tasksSync_);
    for (int i = 0; i < Max && !tasks.empty(); ++i) {
        // Taken out before the call, so a callback that queues more or clears the queue cannot
        // disturb the task in hand.
        InstantiateTask task = std::move(tasks.front());
        tasks.pop_front();
        // A parent destroyed while waiting counts as none.
        ObjectInstantiateHelper::Instantiate(task.obj, task.onComplete, task.position,
                                             task.rotation, task.parent.Get(), task.priority,
                                             task.isWorldSpace);
    }
}

void ObjectInstantiateAsyncHelper::OnSingletonRelease() {
    {
        // The inner scope drops the lock before the base class does its release work.
        std::lock_guard lock(tasksSync_);
        tasks.clear();
    }
    QXSingletonUpdate<ObjectInstantiateAsyncHelper>::OnSingletonRelease();
}

}  // namespace qx
