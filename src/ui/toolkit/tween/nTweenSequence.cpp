/*
 * Plays tweens in stages ordered by an integer key. A sequence starts the groups whose sequenceId
 * matches its current one, and an animation does the same with sequences by id. In both, the first
 * member of a stage carries the callback into onNext, which moves to the next higher key or, when
 * none is left, runs the finish listeners. The animation hooks itself into a sequence's onFinished
 * list, so the end of that sequence is what drives the animation on. The path helper stands apart:
 * it sets up an nTween on its target and is called back by method name.
 */
#include "ui/toolkit/tween/nTweenSequence.h"

#include <algorithm>
#include <limits>

#include "engine/Debug.h"
#include "engine/Fields.h"
#include "ui/toolkit/tween/GameTweeners.h"

namespace qx {

void RunTweenFinishListeners(std::vector<widgets::EventDelegate>& listeners) {
    // The list is moved out first, so a listener that adds to it while running cannot invalidate
    // this loop. With a one-shot A and a persistent B that adds C, the list ends up as C, B.
    std::vector<widgets::EventDelegate> running = std::move(listeners);
    listeners.clear();
    for (const auto& d : running) {
        try {
            d.Execute();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
    for (auto& d : running) {
        if (!d.oneShot) listeners.push_back(std::move(d));
    }
}

namespace {

// The lowest key above `current` among the members, or none.
template <class T, class Key>
bool NextStage(const std::vector<engine::Ref<T>>& members, Key key, int32_t current, bool inclusive,
               int32_t& out) {
    // Keys may be unsorted, repeated or have gaps: with 3, 1, 7, 3 and current 1 the result is 3.
    // With inclusive set, current is ignored and the lowest key wins, even a negative one. out is
    // written only on success, so a caller's value survives when no live member is left.
    bool found = false;
    for (const auto& m : members) {
        if (!m) continue;
        int32_t k = key(*m);
        if ((inclusive || k > current) && (!found || k < out)) {
            out = k;
            found = true;
        }
    }
    return found;
}

}  // namespace

// ---- sequence ----

void nTweenSequence::OnStart() {
    if (groups.empty()) return;
    if (!NextStage(
            groups, [](nTweenGroup& g) { return g.sequenceId; }, 0, true, sequenceId)) {
        return;
    }
    StartStage();
}

void nTweenSequence::StartStage() {
    mFinished = false;
    bool first = true;
    engine::Ref<nTweenSequence> self(this);
    for (auto& g : groups) {
        if (!g || g->sequenceId != sequenceId) continue;
        if (first) {
            // Only the first group reports back; longer groups of the same stage are not stopped
            // when the next stage starts.
            g->SetFinish([self] {
                if (self) self->onNext();
            });
            first = false;
        }
        g->OnSafeStart(false, 1);
    }
}

void nTweenSequence::onNext() {
    int32_t next = 0;
    if (!NextStage(
            groups, [](nTweenGroup& g) { return g.sequenceId; }, sequenceId, false, next)) {
        mFinished = true;
        RunTweenFinishListeners(onFinished);
        return;
    }
    sequenceId = next;
    StartStage();
}

// The current sequenceId and mFinished are left out, so the visitor sees the set-up and not the
// progress of a run.
void nTweenSequence::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("groups", groups);
    v.Field("id", id);
    widgets::EventDelegate::VisitList(v, "onFinished", onFinished);
    v.Field("isBeginSelf", isBeginSelf);
}

// ---- animation ----

void nTweenAnimation::OnStart() {
    if (groups.empty()) return;
    if (!NextStage(
            groups, [](nTweenSequence& s) { return s.id; }, 0, true, sequenceId))
        return;
    StartStage();
}

void nTweenAnimation::StartStage() {
    bool first = true;
    engine::Ref<nTweenAnimation> self(this);
    for (auto& s : groups) {
        if (!s || s->id != sequenceId) continue;
        if (!s->gameObject().activeSelf()) s->gameObject().SetActive(true);
        if (first) {
            // Clearing drops any listeners the sequence already had, including those from its
            // visited fields, and keeps a replay from stacking a second onNext.
            s->onFinished.clear();
            s->onFinished.emplace_back([self] {
                if (self) self->onNext();
            });
        }
        s->OnStart();
        if (first && onCallbackSequenceId) onCallbackSequenceId(sequenceId);
        first = false;
    }
}

void nTweenAnimation::onNext() {
    // Hiding must come before sequenceId changes, since it picks the finished stage by that value.
    // The last stage is hidden too, before the finish listeners run.
    for (auto& s : groups) {
        if (s && s->id == sequenceId) s->gameObject().SetActive(false);
    }
    int32_t next = 0;
    if (!NextStage(
            groups, [](nTweenSequence& s) { return s.id; }, sequenceId, false, next)) {
        RunTweenFinishListeners(onFinished);
        return;
    }
    sequenceId = next;
    StartStage();
}

void nTweenAnimation::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("groups", groups);
    widgets::EventDelegate::VisitList(v, "onFinished", onFinished);
    v.Field("isBeginSelf", isBeginSelf);
}

// ---- path steps ----

void nTweenNodeList::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("pathId", pathId);
    v.Field("isLocal", isLocal);
    v.Field("pathLength", pathLength);
    v.Field("positionList", positionList);
}

void nTweenHelper::Play(std::function<void()> onFinish) {
    engine::GameObject& mover = target ? *target : gameObject();
    // Removed before the new component is added, so the mover does not carry the old movement
    // beside the new one.
    if (auto old = mover.GetComponent<nTween>()) engine::DestroyImmediate(old);
    callback = std::move(onFinish);
    if (!path) {
        // Nothing to walk: the movement is over as soon as it starts.
        OnEndPlay();
        return;
    }
    auto tween = mover.AddComponent<nTween>();
    tween->speed = speed;
    tween->easeType = easeType;
    tween->suppliedPath = path->ToArray();
    tween->lookAt = enableLookAt;
    // An axis is frozen only when its component equals exactly 1; 0 or 0.5 leaves it free.
    tween->lookAtFrozeX = lookAtF.x == 1;
    tween->lookAtFrozeY = lookAtF.y == 1;
    tween->lookAtFrozeZ = lookAtF.z == 1;
    tween->isLocal = isLocal;
    if (callback) {
        // The receiver is the helper's own object, because OnEndPlay lives here even when the
        // mover is another object. The name is a plain string, so renaming the method means
        // changing it as well.
        tween->EventReceiver = engine::Ref<engine::GameObject>(&gameObject());
        tween->CallFunctionName = "OnEndPlay";
    }
    tween->Play(false, 0, 0);
}

void nTweenHelper::OnEndPlay() {
    if (callback) callback();
}

void nTweenHelper::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("path", path);
    v.Field("target", target);
    v.Field("easeType", easeType);
    v.Field("enableLookAt", enableLookAt);
    v.Field("lookAtF", lookAtF);
    v.Field("speed", speed);
    v.Field("isLocal", isLocal);
}

}  // namespace qx
