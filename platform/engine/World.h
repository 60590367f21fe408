#pragma once

// Engine-internal: the state behind scene objects, behaviours, destruction and the frame loop.
// Other modules use the public headers only.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"

namespace engine {

namespace detail {
struct RoutineState {
    Routine::Handle top;
    Behaviour* owner = nullptr;
    std::weak_ptr<RoutineState> self;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

// A pending delayed call by name; `rate` above 0 repeats it.
struct Invocation {
    Behaviour* owner = nullptr;
    std::string name;
    double due = 0;
    double rate = 0;
    bool cancelled = false;
};

struct Wait {
    std::weak_ptr<RoutineState> state;
    std::coroutine_handle<> handle;
    WaitKind kind;
    int frame;        // frame count when the wait began
    double deadline;  // seconds waits
    std::function<bool()> predicate;
};
}  // namespace detail

class World {
  public:
    struct Hook {
        uint64_t id;
        FramePoint point;
        std::function<void()> fn;
        bool alive = true;
    };
    struct PendingDestroy {
        Ref<Object> target;
        double due;
    };

    enum : int { kStartList, kFixedList, kUpdateList, kLateList, kLists };

    struct State {
        std::list<std::unique_ptr<GameObject>> objects;  // creation order
        std::vector<Transform*> roots;
        std::vector<Behaviour*> behaviours;  // creation order; null once gone
        // Creation order too, each holding only who may still need that call: the not yet
        // started, and per frame step those whose class has work there. Null once left.
        // `ready` mirrors started, enabled and alive, so the steps pass over the others (pooled
        // and hidden objects, most of a scene) without touching them.
        struct Entry {
            Behaviour* b;
            bool ready;
        };
        std::vector<Entry> lists[kLists];
        size_t holes[kLists + 1] = {};  // nulls in each list, the last for `behaviours`
        std::vector<PendingDestroy> pending;
        std::vector<std::unique_ptr<Object>> graveyard;  // freed between frames
        std::vector<std::shared_ptr<Hook>> hooks;
        uint64_t nextHookId = 1;
        std::vector<detail::Wait> waits;
        std::vector<detail::Wait> endOfFrameWaits;
        std::vector<std::shared_ptr<detail::RoutineState>> unowned;
        std::vector<std::shared_ptr<detail::Invocation>> invokes;  // in scheduling order
        bool inFrame = false;
        bool inEndOfFrame = false;
        int depthOfFreeing = 0;
    };

    static State& S();

    // Life cycle.
    static void RegisterObject(std::unique_ptr<GameObject> go);
    static void OnComponentAttached(GameObject& go, Component& c);
    static void UpdateHierarchy(GameObject& go);
    static void SyncBehaviour(Behaviour& b);
    static void DestroyNow(Object& target);
    static void Bury(std::unique_ptr<Object> dead);
    static void FreeGraveyard();
    static void RemoveRoot(Transform& t);
    static void AddRoot(Transform& t);

    // Calls a user hook, logging what it throws.
    template <class Fn>
    static void Guard(const Object* context, Fn&& fn) {
        try {
            fn();
        } catch (...) {
            LogGuarded(context);
        }
    }
    static void LogGuarded(const Object* context);
    static void Unlist(Behaviour& b);
    static void Unlist(Behaviour& b, int list);
    static void MirrorReady(Behaviour& b);

    // Routines.
    static RoutineHandle Start(Behaviour* owner, Routine routine);
    static void Resume(const std::shared_ptr<detail::RoutineState>& state,
                       std::coroutine_handle<> h);
    static void Stop(const std::shared_ptr<detail::RoutineState>& state);
    static void StopAll(Behaviour& b);
    static void Finish(const std::shared_ptr<detail::RoutineState>& state);
    static std::vector<std::shared_ptr<detail::RoutineState>>& RoutinesOf(detail::RoutineState& st);
    static void RunWaits(bool endOfFrame);

    // Delayed calls.
    static void ScheduleInvoke(Behaviour& owner, std::string_view name, double delay, double rate);
    static void CancelInvokes(const Behaviour& owner, const std::string_view* name);
    static bool HasInvokes(const Behaviour& owner, const std::string_view* name);
    static void RunInvokes();

    // Frames.
    static void RunHooks(FramePoint point);
    static void ProcessDestroys();
    static void CarryOutQuit();
    static void CompactBehaviours();
    static void RunStarts();
    static void RunPhase(FramePoint point);
    static void Broadcast(const std::function<void(Behaviour&)>& call);
    static void BroadcastPause(bool paused);
    static bool IsDestroying(const GameObject& go) { return go.destroying_; }
    // A dying object may still be taken out of its tree (a pool taking back its unit in the
    // owner's OnDestroy) while none of its subtree has been told OnDestroy; it then lives on.
    static bool CanLeaveDyingTree(GameObject& go);

    // Statics reset: drops everything without callbacks.
    static void Reset();
};

}  // namespace engine
