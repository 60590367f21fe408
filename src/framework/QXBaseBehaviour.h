#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/IDisposableOnDestroy.h"
#include "framework/IQXRefData.h"
#include "rx/Disposable.h"

namespace qx {

// The base of every behaviour of the system: underscore hooks, a destruction that runs once and
// never while the application quits, handles bound to the destruction, and routine helpers.
class QXBaseBehaviour : public engine::Behaviour, public IDisposableOnDestroy {
  public:
    using Args = std::vector<std::any>;
    using OnDoSomthing = std::function<void(const Args&)>;
    using OnFinishRepeat = std::function<bool(const Args&)>;
    using OnFinishRepeatSimple = std::function<bool()>;
    using Action = std::function<void()>;

    // One flag shared by every behaviour of this family.
    static bool ApplicationIsQuitting();
    static void SetApplicationIsQuitting(bool value);

    engine::Transform& cachedTransform() { return transform(); }

    void AddDisposableOnDestroy(rx::DisposablePtr handle) final;
    bool IsCalledDestroy() const final { return calledDestroy; }
    // Disposes the bound handles now; later handles start a new group.
    void ForceRaiseDispose();

    virtual void _OnFunction(int keyEvent) { (void)keyEvent; }
    virtual void OnBack() {}

    void __s_call_auto__() { __s_auto(0.5f); }
    // With the automatic mode switched on, runs __s_auto_handle once after delay seconds of game
    // time, unless this behaviour is destroyed first.
    void __s_auto(float delay);

    engine::RoutineHandle StartRoutineWaitForSeconds(float delay, OnDoSomthing doSomthing,
                                                     Args args);
    engine::RoutineHandle StartRoutineWaitForSeconds(float delay, Action action);
    engine::RoutineHandle StartRoutineRepeatWaitForSeconds(float delay, float duration,
                                                           OnDoSomthing doSomthing,
                                                           OnFinishRepeat finish, Args args);
    engine::RoutineHandle StartRoutineRepeatWaitForSeconds(float delay, float duration,
                                                           Action action,
                                                           OnFinishRepeatSimple isFinish,
                                                           Action onFinish);
    engine::RoutineHandle StartRoutineRepeatWaitEndOfFrame(OnDoSomthing doSomthing,
                                                           OnFinishRepeat finish, Args args);
    engine::RoutineHandle StartRoutineRepeatWaitEndOfFrame(Action action,
                                                           OnFinishRepeatSimple finish,
                                                           Action onFinish);
    // With frameCount 0 or less the action runs at once, inside the call.
    engine::RoutineHandle StartRoutineWaitEndOfFrame(Action action, int frameCount);

  protected:
    virtual void _OnAwake() {}
    virtual void _OnStart() {}
    virtual void _OnEable() {}
    virtual void _OnDisable() {}
    virtual void _OnDestroy() {}
    virtual void _OnQuit() {}
    virtual void __s_auto_handle() {}

    void Awake() override { _OnAwake(); }
    void Start() override { _OnStart(); }
    void OnEnable() override { _OnEable(); }
    void OnDisable() override { _OnDisable(); }
    void OnDestroy() final;
    void OnApplicationQuit() final;

  private:
    std::shared_ptr<rx::CompositeDisposable> disposablesOnDestroy;
    bool calledDestroy = false;
};

class QXBehaviour : public QXBaseBehaviour {};

// A behaviour with an element table on its own object and the pool units it holds, which it
// gives back to their pools when it is destroyed.
class QXBaseRefBehaviour : public QXBaseBehaviour, public IQXRefDataBehaviour {
  public:
    // The first element table on this object, looked up once (none when it has none).
    engine::Ref<IQXRefData> RefData() override;
    void AddPoolUnits(engine::Ref<IPoolUnit> unit) override;
    // Gives every held unit back to its pool, in the order added, then forgets them.
    void RemovePoolUnits();

  protected:
    void _OnDestroy() override;

  private:
    engine::Ref<IQXRefData> _refData;
    std::unique_ptr<std::vector<engine::Ref<IPoolUnit>>> poolUnits;
};

class QXRefBehaviour : public QXBaseRefBehaviour {};

}  // namespace qx
