/*
 * Holds one process-wide state of scene objects, behaviours, routines and delayed calls, and the
 * steps that move it through a frame. User callbacks run under Guard, so a throwing one is logged
 * and the others still get their turn. As a callback may destroy, move or start things, the loops
 * work on copies or check again after a call. DestroyNow informs the behaviours, unlinks the
 * object and buries it; FreeGraveyard deletes it later. Behaviours remember their index in the
 * flat lists, leave by writing null there, and CompactBehaviours closes the gaps.
 */
#include "engine/World.h"

#include <algorithm>

#include "base/StaticReset.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Time.h"

namespace engine {

namespace detail {
// Camera.cpp keeps the attached cameras, so that Camera::main() need not search the scene.
void CameraAttached(Camera& camera);
}  // namespace detail

namespace {
qx::StaticResetRegistration resetWorld([] { World::Reset(); });
// Slack in seconds for rounding in sums of doubles: 0.1 + 0.2 gives slightly more than 0.3, and a
// call due then should still run at time 0.3, not a frame later.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

World::State& World::S() {
    // Never destroyed: objects alive at exit must not outlive the statics their destructors use.
    static State* state = new State;
    return *state;
}

void World::LogGuarded(const Object* context) {
    // Works only inside a catch block, where Guard calls it; elsewhere current_exception() is
    // null.
    Debug::LogException(std::current_exception(), context);
}

// ---- objects -------------------------------------------------------------------------------

void World::RegisterObject(std::unique_ptr<GameObject> go) {
    auto& s = S();
    GameObject* raw = go.get();
    s.objects.push_back(std::move(go));
    // Lets DestroyNow erase the object without a search; a std::list iterator stays valid while
    // other objects come and go.
    raw->self_ = std::prev(s.objects.end());
    AddRoot(*raw->transform_);
    // Comes last because it may run Awake and OnEnable, which must find the object already listed
    // and rooted.
    UpdateHierarchy(*raw);
}

void World::AddRoot(Transform& t) { S().roots.push_back(&t); }

void World::RemoveRoot(Transform& t) {
    auto& roots = S().roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &t), roots.end());
}

void World::OnComponentAttached(GameObject&, Component& c) {
    if (c.asCamera_) detail::CameraAttached(*c.asCamera_);
    if (auto* b = c.asBehaviour_) {
        auto& s = S();
        b->slot_ = s.behaviours.size();
        s.behaviours.push_back(b);
        // A new behaviour enters all four lists and leaves one when it has no more use for it: the
        // start list as it starts, a step list once its idle bit is set.
        for (int i = 0; i < kLists; ++i) {
            b->stepSlots_[i] = static_cast<uint32_t>(s.lists[i].size());
            s.lists[i].push_back({b, false});
        }
        // May call Awake and OnEnable at once, so the slots must be set by now; MirrorReady looks
        // them up.
        SyncBehaviour(*b);
    }
}

// Brings Awake, OnEnable and OnDisable in line with the current flags. Calling it again without a
// change does nothing, and each flag is set before its callback, so a nested call does not repeat
// it.
void World::SyncBehaviour(Behaviour& b) {
    if (b.destroyed_ || !b.IsAlive()) return;
    GameObject& go = b.gameObject();
    if (go.inHierarchy_ && !b.awake_ && !go.destroying_) {
        b.awake_ = true;
        Guard(&b, [&] { b.Awake(); });
        // Awake may have destroyed its own behaviour. It may also have disabled it, which is why
        // `want` is worked out only afterwards.
        if (b.destroyed_) return;
    }
    bool want = b.awake_ && b.enabled_ && go.inHierarchy_ && !go.destroying_;
    if (want == b.enabledCalled_) return;
    b.enabledCalled_ = want;
    // RunPhase passes over entries that are not ready, so the mirror has to follow each change of
    // enabledCalled_ made here.
    MirrorReady(b);
    if (want) {
        Guard(&b, [&] { b.OnEnable(); });
    } else {
        Guard(&b, [&] { b.OnDisable(); });
    }
}

// Recomputes whether the object is active with its ancestors and passes a change down the tree. A
// child with activeSelf_ true under an inactive parent gets true && false, so false; where the
// value stays the same the walk stops.
void World::UpdateHierarchy(GameObject& go) {
    if (!go.IsAlive()) return;
    Transform* parent = go.transform_->parent_;
    bool now = go.activeSelf_ && (parent == nullptr || parent->gameObject().inHierarchy_);
    if (now == go.inHierarchy_) return;
    go.inHierarchy_ = now;
    // Callbacks may add or remove components, which would break a loop over components_ itself; a
    // Ref also shows when its behaviour has died.
    std::vector<Ref<Behaviour>> behaviours;
    for (auto& c : go.components_)
        if (auto* b = c->asBehaviour_) behaviours.emplace_back(b);
    // All routines of the object stop before the first OnDisable runs. SyncBehaviour by itself
    // stops none.
    if (!now)
        for (auto& b : behaviours) StopAll(*b);
    for (auto& b : behaviours) {
        if (go.inHierarchy_ != now) return;  // a callback changed it again and handled that
        if (b && &b->gameObject() == &go) SyncBehaviour(*b);
    }
    std::vector<Ref<Transform>> children;
    for (Transform* child : go.transform_->children_) children.emplace_back(child);
    for (auto& child : children) {
        if (go.inHierarchy_ != now) return;
        // An earlier callback may have destroyed the child or given it another parent, whose state
        // then counts instead.
        if (child && child->parent_ == go.transform_) UpdateHierarchy(child->gameObject());
    }
}

namespace {
// Lists a parent before its children; DestroyNow walks the result backwards to free children
// first.
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform().ChildrenRaw()) CollectSubtree(child->gameObject(), out);
}

std::vector<Ref<Behaviour>> BehavioursOf(const std::vector<GameObject*>& objects) {
    std::vector<Ref<Behaviour>> out;
    for (GameObject* g : objects)
        for (auto& b : g->GetComponents<Behaviour>()) out.push_back(b);
    return out;
}
}  // namespace

bool World::CanLeaveDyingTree(GameObject& go) {
    if (!go.destroying_) return false;
    std::vector<GameObject*> all;
    // The whole subtree is asked, since it would move as one: a single behaviour already marked
    // destroyed keeps it all in the dying tree.
    CollectSubtree(go, all);
    for (GameObject* g : all)
        for (auto& b : g->GetComponents<Behaviour>())
            if (b->destroyed_) return false;
    return true;
}

// Destroys at once a game object with its subtree, a single component, or else an asset through
// AssetStore. A target that is dead or already being destroyed is left alone.
void World::DestroyNow(Object& target) {
    if (!target.IsAlive()) return;
    auto& s = S();
    if (auto* go = dynamic_cast<GameObject*>(&target)) {
        if (go->destroying_) return;
        std::vector<GameObject*> all;
        CollectSubtree(*go, all);
        // Marked before any callback: from here SyncBehaviour enables nothing in the tree, and a
        // nested DestroyNow on one of these objects returns at once.
        for (GameObject* g : all) g->destroying_ = true;
        auto behaviours = BehavioursOf(all);
        // First pass: each enabled behaviour in the tree gets OnDisable before any gets OnDestroy,
        // so OnDisable can still use its neighbours.
        for (auto& b : behaviours) {
            if (!b) continue;
            StopAll(*b);
            if (b->enabledCalled_) {
                b->enabledCalled_ = false;
                MirrorReady(*b);
                Behaviour* raw = b.Get();
                Guard(raw, [raw] { raw->OnDisable(); });
            }
        }
        for (auto& b : behaviours) {
            if (!b || b->destroyed_) continue;
            // Taken out of the tree by an earlier OnDestroy: it is no longer dying.
            if (!b->gameObject().transform().IsChildOf(*go->transform_)) continue;
            Behaviour* raw = b.Get();
            // Set before OnDestroy, so that the callback can neither start routines nor schedule
            // calls on this behaviour, and CanLeaveDyingTree now refuses its object.
            raw->destroyed_ = true;
            CancelInvokes(*raw, nullptr);
            // A behaviour that never had Awake gets no OnDestroy either.
            if (raw->awake_) Guard(raw, [raw] { raw->OnDestroy(); });
            // Catches routines started since the first pass, for example in OnDisable, when
            // destroyed_ was still false.
            StopAll(*raw);
        }
        if (!go->IsAlive()) return;
        // What left the tree lives on where it was put, enabled again as its new place says.
        std::vector<Ref<GameObject>> escaped;
        for (GameObject* g : all)
            if (g != go && !g->transform().IsChildOf(*go->transform_)) escaped.emplace_back(g);
        // All flags are cleared before the first SyncBehaviour below, whose callbacks may look at
        // other escaped objects.
        for (auto& g : escaped)
            if (g) g->destroying_ = false;
        for (auto& g : escaped) {
            if (!g) continue;
            for (auto& b : g->GetComponents<Behaviour>())
                if (b) SyncBehaviour(*b);
        }
        if (!go->IsAlive()) return;
        // Objects put under the dying tree by a callback go with it.
        std::vector<GameObject*> now;
        // Collected afresh, because callbacks may have taken objects out of the tree or put new
        // ones in.
        CollectSubtree(*go, now);
        for (GameObject* g : now)
            if (!g->destroying_) {
                g->destroying_ = true;
                // Newcomers get no OnDisable or OnDestroy here; their routines and delayed calls
                // just end.
                for (auto& b : g->GetComponents<Behaviour>()) {
                    StopAll(*b);
                    b->destroyed_ = true;
                    CancelInvokes(*b, nullptr);
                }
            }
        Transform& t = *go->transform_;
        if (t.parent_) {
            auto& siblings = t.parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
            t.parent_ = nullptr;
        } else {
            RemoveRoot(t);
        }
        // Backwards through a parent-first list: a parent P with child C was collected as P, C and
        // is buried as C, P.
        for (auto it = now.rbegin(); it != now.rend(); ++it) {
            GameObject* g = *it;
            for (auto& c : g->components_) {
                if (auto* b = c->asBehaviour_) Unlist(*b);
                c->Kill();
            }
            g->inHierarchy_ = false;
            g->Kill();
            // Ownership moves out before the erase, which would otherwise delete the object on the
            // spot while callers further up may still hold it.
            auto owned = std::move(*g->self_);
            s.objects.erase(g->self_);
            Bury(std::move(owned));
        }
        return;
    }
    auto* c = dynamic_cast<Component*>(&target);
    if (!c) {
        AssetStore::Destroy(target);
        return;
    }
    if (c->isTransform_) {
        Debug::LogError("Destroying the transform component is not permitted; destroy the object.",
                        c);
        return;
    }
    GameObject& go = c->gameObject();
    if (auto* b = c->asBehaviour_) {
        if (b->destroyed_) return;
        StopAll(*b);
        if (b->enabledCalled_) {
            b->enabledCalled_ = false;
            Guard(b, [b] { b->OnDisable(); });
        }
        b->destroyed_ = true;
        CancelInvokes(*b, nullptr);
        if (b->awake_) Guard(b, [b] { b->OnDestroy(); });
        StopAll(*b);
        Unlist(*b);
    }
    // OnDisable or OnDestroy may have destroyed the component already, or its whole object.
    if (!c->IsAlive()) return;
    // Searched for only after the callbacks, since these may add or remove components and shift
    // the vector.
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [c](const auto& p) { return p.get() == c; });
    if (it == go.components_.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    go.components_.erase(it);
    ++go.componentsVersion_;
    owned->Kill();
    Bury(std::move(owned));
}

void World::Bury(std::unique_ptr<Object> dead) { S().graveyard.push_back(std::move(dead)); }

void World::FreeGraveyard() {
    auto& s = S();
    // Destructors may bury more objects. Each batch is therefore moved out before it is freed, and
    // the loop goes on until nothing new arrives.
    while (!s.graveyard.empty()) {
        auto dead = std::move(s.graveyard);
        s.graveyard.clear();
        dead.clear();
    }
}

// ---- routines ------------------------------------------------------------------------------

std::vector<std::shared_ptr<detail::RoutineState>>& World::RoutinesOf(detail::RoutineState& st) {
    // Routines without an owner share one list; the others live with their behaviour, so StopAll
    // finds them there.
    return st.owner ? st.owner->routines_ : S().unowned;
}

// Ends a routine once, whether it ran out or was stopped. The caller must hold its own shared_ptr,
// as the erase below may drop the list's reference while `state` is still in use.
void World::Finish(const std::shared_ptr<detail::RoutineState>& state) {
    if (state->finished) return;
    state->finished = true;
    std::exception_ptr error;
    if (state->top) {
        // The promise lives inside the coroutine frame, so its error is copied out before
        // destroy(). A routine stopped midway has none to report.
        if (state->top.done()) error = state->top.promise().error;
        auto top = std::exchange(state->top, {});
        top.destroy();
    }
    auto& list = RoutinesOf(*state);
    list.erase(std::remove(list.begin(), list.end(), state), list.end());
    if (error) Debug::LogException(error, state->owner);
}

RoutineHandle World::Start(Behaviour* owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (owner && (owner->destroyed_ || !owner->gameObject().activeInHierarchy())) {
        Debug::LogError("Routine couldn't be started because the game object '" + owner->name() +
                            "' is inactive or destroyed.",
                        owner);
        return {};
    }
    auto state = std::make_shared<detail::RoutineState>();
    // RegisterWait gets only a raw pointer and makes its weak reference from this one. A strong
    // reference here would keep the state alive forever.
    state->self = state;
    state->owner = owner;
    state->top = routine.Release();
    state->top.promise().state = state.get();
    // Listed before the first run, which may already finish it or stop all routines of the owner;
    // both go through this list.
    RoutinesOf(*state).push_back(state);
    // Runs at once up to the first wait; a routine that never waits has finished before the handle
    // is returned.
    Resume(state, state->top);
    return RoutineHandle(state);
}

// `h` is the coroutine that waited and may differ from `top`, but whether the routine is done is
// judged by `top`.
void World::Resume(const std::shared_ptr<detail::RoutineState>& state, std::coroutine_handle<> h) {
    if (state->stopped || state->finished) return;
    state->running = true;
    h.resume();
    state->running = false;
    // A Stop during the run only sets the flag, because a frame must not be destroyed while it
    // executes; the cleanup happens here instead.
    if (state->stopped || state->top.done()) Finish(state);
}

void World::Stop(const std::shared_ptr<detail::RoutineState>& state) {
    if (state->finished) return;
    state->stopped = true;
    if (!state->running) Finish(state);
}

void World::StopAll(Behaviour& b) {
    if (b.routines_.empty()) return;
    // Stop may erase from routines_ through Finish, so the loop needs a copy, which also keeps the
    // states alive.
    auto routines = b.routines_;
    for (auto& r : routines) Stop(r);
}

void World::RunWaits(bool endOfFrame) {
    auto& s = S();
    if (endOfFrame) {
        // Taken out first, so a routine that waits for the end of the frame again is resumed by
        // the next call, not in this loop.
        auto due = std::move(s.endOfFrameWaits);
        s.endOfFrameWaits.clear();
        for (auto& w : due)
            if (auto st = w.state.lock()) Resume(st, w.handle);
        return;
    }
    int frame = Time::frameCount();
    double now = Time::timeAsDouble();
    double real = Time::realtimeSinceStartupAsDouble();
    std::vector<detail::Wait> due;
    std::vector<detail::Wait> keep;
    auto waits = std::move(s.waits);
    s.waits.clear();
    // Most waits wait on: one allocation a frame instead of a growing list's.
    keep.reserve(waits.size());
    for (auto& w : waits) {
        auto st = w.state.lock();
        if (!st || st->finished) continue;
        bool ready = false;
        // A wait is tested no earlier than the frame after it began: one registered in frame 10 is
        // kept in frame 10 and tested in frame 11, even with zero seconds.
        if (w.frame < frame) {
            switch (w.kind) {
                case detail::WaitKind::NextFrame:
                    ready = true;
                    break;
                case detail::WaitKind::GameSeconds:
                    // A wait of 0.5 seconds begun at time 2.0 has the deadline 2.5 and resumes in
                    // the first run at or after it.
                    ready = now + kTimeEpsilon >= w.deadline;
                    break;
                case detail::WaitKind::RealSeconds:
                    ready = real + kTimeEpsilon >= w.deadline;
                    break;
                case detail::WaitKind::Until:
                case detail::WaitKind::While: {
                    bool holds = false;
                    // Guard swallows the exception, so this flag, cleared only when the predicate
                    // returns, is what shows that it threw. The routine is then stopped and its
                    // wait dropped.
                    bool failed = true;
                    Guard(st->owner, [&] {
                        holds = w.predicate && w.predicate();
                        failed = false;
                    });
                    if (failed) {
                        Stop(st);
                        continue;
                    }
                    ready = w.kind == detail::WaitKind::Until ? holds : !holds;
                    break;
                }
                case detail::WaitKind::EndOfFrame:
                    break;
            }
        }
        (ready ? due : keep).push_back(std::move(w));
    }
    // Waits registered while testing predicates come after the ones kept.
    for (auto& w : s.waits) keep.push_back(std::move(w));
    // Stored before anything resumes, because resumed routines add their next waits to s.waits.
    s.waits = std::move(keep);
    // Locked again, since a routine resumed earlier in this loop may have ended this one; Resume
    // also ignores stopped states.
    for (auto& w : due)
        if (auto st = w.state.lock()) Resume(st, w.handle);
}

namespace detail {
void RegisterWait(RoutineState* state, std::coroutine_handle<> h, WaitKind kind, double seconds,
                  std::function<bool()> predicate) {
    if (!state) throw qx::InvalidOperationException("a routine waited outside the routine runner");
    // A routine stopped from within its own run gets no new wait; Resume finishes it once it
    // suspends.
    if (state->stopped || state->finished) return;
    Wait w{state->self, h, kind, Time::frameCount(), 0, std::move(predicate)};
    if (kind == WaitKind::GameSeconds) w.deadline = Time::timeAsDouble() + seconds;
    if (kind == WaitKind::RealSeconds) w.deadline = Time::realtimeSinceStartupAsDouble() + seconds;
    auto& s = World::S();
    (kind == WaitKind::EndOfFrame ? s.endOfFrameWaits : s.waits).push_back(std::move(w));
}
}  // namespace detail

bool RoutineHandle::IsRunning() const {
    auto st = state_.lock();
    return st && !st->finished && !st->stopped;
}

void RoutineHandle::Stop() const {
    if (auto st = state_.lock()) World::Stop(st);
}

// With no owner, no object's destruction ends it: it runs until it finishes, is stopped through
// its handle, or World::Reset drops it.
RoutineHandle StartRoutine(Routine routine) { return World::Start(nullptr, std::move(routine)); }

// ---- frames --------------------------------------------------------------------------------

void World::RunHooks(FramePoint point) {
    // Hooks may change the hook list while they run. One added now waits for the next call, and
    // `alive` is read just before each call to skip one switched off by an earlier hook.
    std::vector<std::shared_ptr<Hook>> snapshot;
    for (auto& h : S().hooks)
        if (h->point == point) snapshot.push_back(h);
    for (auto& h : snapshot)
        if (h->alive) Guard(nullptr, h->fn);
}

void World::ProcessDestroys() {
    auto& s = S();
    // A destruction queued by a callback and already due is handled in the next pass of the same
    // call. The limit of 64 ends chains that keep queuing more; what is left stays pending.
    for (int pass = 0; pass < 64 && !s.pending.empty(); ++pass) {
        double now = Time::timeAsDouble();
        std::vector<PendingDestroy> due, keep;
        for (auto& p : s.pending) (p.due <= now + kTimeEpsilon ? due : keep).push_back(p);
        if (due.empty()) break;
        // Put back before destroying, as OnDestroy may add to s.pending.
        s.pending = std::move(keep);
        for (auto& p : due)
            if (p.target) DestroyNow(*p.target);
    }
}

// ---- delayed calls -------------------------------------------------------------------------

void World::ScheduleInvoke(Behaviour& owner, std::string_view name, double delay, double rate) {
    if (owner.destroyed_ || !owner.IsAlive()) return;
    // Only names registered in invokables_ can be called. An unknown one is logged once per
    // behaviour and name, so a repeated request does not flood the log.
    if (!owner.invokables_.contains(name)) {
        auto& told = owner.unknownInvokes_;
        if (std::find(told.begin(), told.end(), name) == told.end()) {
            told.emplace_back(name);
            Debug::LogError("Invoke: '" + owner.name() + "' has no method '" + std::string(name) +
                                "' to call by name.",
                            &owner);
        }
        return;
    }
    auto inv = std::make_shared<detail::Invocation>();
    inv->owner = &owner;
    inv->name = std::string(name);
    // A negative delay counts as zero: -1 asked for at time 3 is due at 3.
    inv->due = Time::timeAsDouble() + std::max(0.0, delay);
    inv->rate = rate;
    S().invokes.push_back(std::move(inv));
}

namespace {
// A null `name` matches all calls of the owner that are not cancelled.
bool Matches(const detail::Invocation& inv, const Behaviour& owner, const std::string_view* name) {
    return !inv.cancelled && inv.owner == &owner && (!name || inv.name == *name);
}
}  // namespace

void World::CancelInvokes(const Behaviour& owner, const std::string_view* name) {
    auto& list = S().invokes;
    for (auto& inv : list)
        if (Matches(*inv, owner, name)) inv->cancelled = true;
    std::erase_if(list, [](const auto& inv) { return inv->cancelled; });
}

bool World::HasInvokes(const Behaviour& owner, const std::string_view* name) {
    for (auto& inv : S().invokes)
        if (Matches(*inv, owner, name)) return true;
    return false;
}

void World::RunInvokes() {
    auto& s = S();
    if (s.invokes.empty()) return;
    const double now = Time::timeAsDouble();
    // Calls scheduled by these calls wait for the next frame; the earliest due goes first.
    std::vector<std::shared_ptr<detail::Invocation>> due;
    for (auto& inv : s.invokes)
        if (!inv->cancelled && inv->due <= now + kTimeEpsilon) due.push_back(inv);
    // Stable, so calls due at the same time run in the order they were scheduled.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->due < b->due; });
    for (auto& inv : due) {
        if (inv->cancelled) continue;
        Behaviour* owner = inv->owner;
        if (!owner || owner->destroyed_ || !owner->IsAlive()) {
            inv->cancelled = true;
            continue;
        }
        if (inv->rate > 0) {
            // Missed repetitions are skipped, never run in a burst.
            inv->due += inv->rate;
            if (inv->due <= now + kTimeEpsilon) inv->due = now + inv->rate;
        } else {
            // A single call is spent before it runs, so HasInvokes asked from inside it no longer
            // counts it.
            inv->cancelled = true;
        }
        auto found = owner->invokables_.find(inv->name);
        if (found == owner->invokables_.end() || !found->second) continue;
        auto call = found->second;  // the call may register names again
        Guard(owner, call);
    }
    std::erase_if(s.invokes, [](const auto& inv) { return inv->cancelled; });
}

// Writes null instead of erasing, so that loops running by index and the slots of others stay
// right. The pointer check makes a second call harmless and keeps the hole count exact.
void World::Unlist(Behaviour& b, int list) {
    auto& s = S();
    auto& items = s.lists[list];
    const uint32_t at = b.stepSlots_[list];
    if (at < items.size() && items[at].b == &b) {
        items[at] = {nullptr, false};
        ++s.holes[list];
    }
}

void World::MirrorReady(Behaviour& b) {
    auto& s = S();
    const bool ready = b.started_ && b.enabledCalled_ && !b.destroyed_;
    // Starts after the start list, for which RunStarts reads the behaviour's own flags instead of
    // `ready`.
    for (int i = kFixedList; i < kLists; ++i) {
        auto& items = s.lists[i];
        const uint32_t at = b.stepSlots_[i];
        if (at < items.size() && items[at].b == &b) items[at].ready = ready;
    }
}

void World::Unlist(Behaviour& b) {
    auto& s = S();
    if (b.slot_ < s.behaviours.size() && s.behaviours[b.slot_] == &b) {
        s.behaviours[b.slot_] = nullptr;
        ++s.holes[kLists];
    }
    for (int i = 0; i < kLists; ++i) Unlist(b, i);
}

void World::RunStarts() {
    auto& list = S().lists[kStartList];
    // The size is read anew each round, so behaviours added by a Start are reached in this same
    // call. Those not enabled yet stay listed for a later one.
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i].b;
        if (!b || b->started_ || !b->enabledCalled_ || b->destroyed_) continue;
        // Set before Start runs, so a Start that throws is not repeated.
        b->started_ = true;
        Unlist(*b, kStartList);
        MirrorReady(*b);
        Guard(b, [b] { b->Start(); });
    }
}

void World::RunPhase(FramePoint point) {
    const int which = point == FramePoint::FixedStep    ? kFixedList
                      : point == FramePoint::Update     ? kUpdateList
                      : point == FramePoint::LateUpdate ? kLateList
                                                        : -1;
    if (which < 0) return;
    // The step's bit in idleSteps_ follows its list number: kUpdateList is 2, which gives 1 << 2 =
    // 4.
    const uint8_t bit = static_cast<uint8_t>(1u << which);
    for (size_t i = 0;; ++i) {
        auto& list = S().lists[which];  // a call may reset the world
        if (i >= list.size()) break;
        // Unlist also clears `ready`, so past this line `b` is not null.
        if (!list[i].ready) continue;
        Behaviour* b = list[i].b;
        if (!b->started_ || !b->enabledCalled_ || b->destroyed_) continue;
        if (which == kFixedList) {
            Guard(b, [b] { b->FixedUpdate(); });
        } else if (which == kUpdateList) {
            Guard(b, [b] { b->Update(); });
        } else {
            Guard(b, [b] { b->LateUpdate(); });
        }
        // Only the base body sets the bit: nothing to do at this step, ever.
        auto& after = S().lists[which];
        // Looked up again by index and pointer, because the call may have reset the world or
        // unlisted the behaviour.
        if (i < after.size() && after[i].b == b && (b->idleSteps_ & bit)) Unlist(*b, which);
    }
}

void World::Broadcast(const std::function<void(Behaviour&)>& call) {
    // Receivers are fixed before the first call. Disabled behaviours on active objects are
    // included; one destroyed along the way is skipped through its Ref.
    std::vector<Ref<Behaviour>> targets;
    for (Behaviour* b : S().behaviours)
        if (b && b->awake_ && !b->destroyed_ && !b->gameObject().destroying_ &&
            b->gameObject().activeInHierarchy())
            targets.emplace_back(b);
    for (auto& b : targets)
        if (b) Guard(b.Get(), [&] { call(*b); });
}

void World::CompactBehaviours() {
    auto& s = S();
    // Rewritten only when enough have left, so a frame without deaths costs nothing here.
    auto worth = [](size_t holes, size_t size) { return holes > 0 && holes * 8 >= size; };
    if (worth(s.holes[kLists], s.behaviours.size())) {
        auto& list = s.behaviours;
        // Moves the living entries forward in order and updates their slots. As indices shift,
        // this must not happen while a loop is walking the lists.
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[r]->slot_ = w;
            list[w++] = list[r];
        }
        list.resize(w);
        s.holes[kLists] = 0;
    }
    for (int i = 0; i < kLists; ++i) {
        if (!worth(s.holes[i], s.lists[i].size())) continue;
        auto& list = s.lists[i];
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r].b) continue;
            list[r].b->stepSlots_[i] = static_cast<uint32_t>(w);
            list[w++] = list[r];
        }
        list.resize(w);
        s.holes[i] = 0;
    }
}

void World::Reset() {
    auto& s = S();
    State old = std::move(s);
    // A moved-from State keeps its plain numbers, such as the hole counts and nextHookId, so it is
    // replaced by a new one.
    s = State{};
    // Routines are marked stopped before anything is torn down, so that Resume and RegisterWait
    // turn them away.
    for (auto& st : old.unowned) st->stopped = true;
    for (auto& go : old.objects) {
        for (auto& c : go->components_) {
            if (auto* b = c->asBehaviour_) {
                for (auto& st : b->routines_) st->stopped = true;
                b->destroyed_ = true;
            }
            c->Kill();
        }
        go->Kill();
    }
    // Waits hold handles into coroutine frames, so they go before the frames are destroyed below.
    old.waits.clear();
    old.endOfFrameWaits.clear();
    for (auto& st : old.unowned) {
        st->finished = true;
        if (st->top) std::exchange(st->top, {}).destroy();
    }
    // Runs only after all objects are marked dead, since destroying a frame runs the destructors
    // of its locals, which may look at other objects.
    for (auto& go : old.objects)
        for (auto& c : go->components_)
            if (auto* b = c->asBehaviour_) {
                for (auto& st : b->routines_) {
                    st->finished = true;
                    if (st->top) std::exchange(st->top, {}).destroy();
                }
                b->routines_.clear();
            }
    // Destructors run last; whatever they ask of the engine lands in the fresh state.
}

}  // namespace engine
