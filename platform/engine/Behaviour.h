#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

// A component with a life cycle. The engine calls, on the main thread:
// - Awake once: inside AddComponent when the object is active in the hierarchy, else when the
//   object first becomes active (also when the behaviour itself is disabled);
// - OnEnable / OnDisable whenever "awake, enabled and active in the hierarchy" changes (SetActive
//   of the object or an ancestor, re-parenting, set_enabled, destruction);
// - Start once, at the Start step of the first frame in which it is enabled and active;
// - FixedUpdate, Update, LateUpdate each frame while enabled and active, once started;
// - OnDestroy when destroyed, only if it woke;
// - OnApplicationQuit and OnApplicationPause on every awake behaviour of active objects.
// An exception thrown by any of these is written to the console log and the loop goes on.
class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    bool isActiveAndEnabled() const;
    bool IsAwake() const { return awake_; }
    bool HasStarted() const { return started_; }

    // Runs the routine up to its first wait, then from the frame loop. Refused (console error,
    // empty handle) when the object is not active in the hierarchy.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed calls by name, in game time (scaled; a time scale of 0 holds them). The name must
    // have been registered with RegisterInvokable; an unknown name is a console error (once per
    // name and behaviour) and schedules nothing. They run at the frame's Update step, after the
    // behaviours' Update, and keep running while the behaviour is disabled or its object
    // inactive; destroying the behaviour or its object ends them.
    void Invoke(std::string_view name, float delaySeconds);
    // First after `delaySeconds`, then every `rateSeconds` (at most once a frame). A rate that
    // is not above 0 is a console error and schedules nothing.
    void InvokeRepeating(std::string_view name, float delaySeconds, float rateSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

    void VisitFields(FieldVisitor& visitor) override;

    ~Behaviour() override;

  protected:
    Behaviour();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    // The methods Invoke may call by name; registering a name again replaces its call.
    void RegisterInvokable(std::string name, std::function<void()> call);

  private:
    friend class World;
    // The frame steps. Overrides may sit at any access; the bodies here only note that the class
    // has nothing to do at that step, so the frame loop stops visiting it there. They are
    // private so that no override calls them and is taken for one without work.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();

    bool enabled_ = true;
    bool awake_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool destroyed_ = false;
    size_t slot_ = 0;             // index in the engine's creation-order list
    uint8_t idleSteps_ = 0;       // bit per frame step whose base body ran
    uint32_t stepSlots_[4] = {};  // indices in the engine's start and step lists
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
    std::map<std::string, std::function<void()>, std::less<>> invokables_;
    std::vector<std::string> unknownInvokes_;  // names already reported
};

}  // namespace engine
