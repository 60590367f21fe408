/*
 * Turns engine callbacks into hooks with fixed conditions: destruction work runs at most once per
 * behaviour and is skipped while the shared quitting flag is up. OnApplicationQuit raises that
 * flag if QXConfigure permits it. OnDestroy disposes the bound handles first and then calls
 * _OnDestroy, where QXBaseRefBehaviour gives its pool units back. The timed helpers move their
 * callbacks into the coroutines at the top and start those with StartRoutine.
 */
#include "framework/QXBaseBehaviour.h"

#include <algorithm>

#include "base/StaticReset.h"
#include "engine/Routine.h"
#include "framework/QXConfigure.h"
#include "framework/QXSettingHelper.h"
#include "framework/QXTickHelper.h"

namespace qx {
namespace {

struct Shared {
    bool applicationIsQuitting = false;
    Shared() {
        // Capturing this works because the one instance is the static inside shared(), which never
        // moves.
        RegisterStaticReset([this] { applicationIsQuitting = false; });
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

using Args = QXBaseBehaviour::Args;
using Action = QXBaseBehaviour::Action;

// The routines take their arguments by value because the coroutine frame outlives the call that
// starts it; a reference parameter could dangle after the first wait.
engine::Routine waitSeconds(float delay, QXBaseBehaviour::OnDoSomthing doSomthing, Args args) {
    co_await engine::WaitForSeconds(delay);
    doSomthing(args);
}

engine::Routine waitSecondsAction(float delay, Action action) {
    co_await engine::WaitForSeconds(delay);
    if (action) action();
}

engine::Routine repeatSeconds(float delay, float duration, QXBaseBehaviour::OnDoSomthing doSomthing,
                              QXBaseBehaviour::OnFinishRepeat finish, Args args) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    // The end test runs before each wait, so a test that is true at the start means doSomthing
    // never runs. With delay 1 and duration 2, the test runs at about 1 s, the action at 3 s
    // followed at once by the next test, then the action again at 5 s.
    while (!finish(args)) {
        co_await engine::WaitForSeconds(duration);
        doSomthing(args);
    }
}

engine::Routine repeatSecondsAction(float delay, float duration, Action action,
                                    QXBaseBehaviour::OnFinishRepeatSimple isFinish,
                                    Action onFinish) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    for (;;) {
        // onFinish runs only when this test passes; a routine stopped from outside ends without
        // it.
        if (isFinish()) {
            if (onFinish) onFinish();
            co_return;
        }
        co_await engine::WaitForSeconds(duration);
        if (action) action();
    }
}

engine::Routine repeatEndOfFrame(QXBaseBehaviour::OnDoSomthing doSomthing,
                                 QXBaseBehaviour::OnFinishRepeat finish, Args args) {
    while (!finish(args)) {
        co_await engine::WaitForEndOfFrame();
        doSomthing(args);
    }
}

engine::Routine repeatEndOfFrameAction(Action action, QXBaseBehaviour::OnFinishRepeatSimple finish,
                                       Action onFinish) {
    for (;;) {
        if (finish()) {
            if (onFinish) onFinish();
            co_return;
        }
        co_await engine::WaitForEndOfFrame();
        if (action) action();
    }
}

engine::Routine endOfFrames(Action action, int frameCount) {
    // With frameCount 3 the action runs after the third end of frame, counted from the start of
    // the routine.
    for (int i = 0; i < frameCount; ++i) co_await engine::WaitForEndOfFrame();
    if (action) action();
}

}  // namespace

bool QXBaseBehaviour::ApplicationIsQuitting() { return shared().applicationIsQuitting; }
// Raising the flag here has the same effect on OnDestroy as a real quit: no behaviour disposes its
// handles or runs _OnDestroy until it is lowered again.
void QXBaseBehaviour::SetApplicationIsQuitting(bool value) {
    shared().applicationIsQuitting = value;
}

void QXBaseBehaviour::AddDisposableOnDestroy(rx::DisposablePtr handle) {
    if (!handle) return;
    // After destruction no later OnDestroy would dispose a stored handle, so a late one is
    // disposed on arrival.
    if (calledDestroy) {
        handle->Dispose();
        return;
    }
    if (!disposablesOnDestroy) disposablesOnDestroy = std::make_shared<rx::CompositeDisposable>();
    disposablesOnDestroy->Add(std::move(handle));
}

void QXBaseBehaviour::ForceRaiseDispose() {
    if (!disposablesOnDestroy) return;
    // The group leaves the member before it is disposed, so a handle added by a dispose callback
    // lands in a fresh group and not in the one being taken down.
    auto group = std::move(disposablesOnDestroy);
    if (!group->IsDisposed()) group->Dispose();
}

void QXBaseBehaviour::OnDestroy() {
    // The quitting case returns before calledDestroy is set, so IsCalledDestroy stays false for
    // behaviours destroyed during a quit.
    if (shared().applicationIsQuitting || calledDestroy) return;
    // Set before any handle is disposed: a callback that binds another handle then gets it
    // disposed at once, and a nested OnDestroy returns early.
    calledDestroy = true;
    try {
        if (auto group = std::move(disposablesOnDestroy)) group->Dispose();
        _OnDestroy();
    } catch (...) {
        // Destruction work never escapes and is not logged; a throwing handle skips the rest.
    }
}

void QXBaseBehaviour::OnApplicationQuit() {
    // When quitting is not allowed, the flag stays down and _OnQuit is skipped, so a later
    // OnDestroy still does its full work.
    if (!QXConfigure::IsCanQuit()) return;
    shared().applicationIsQuitting = true;
    _OnQuit();
}

void QXBaseBehaviour::__s_auto(float delay) {
    if (!QXSettingHelper::GetBool(QXSettingHelper::Code::AutoMode, false)) return;
    QXTickHelper::Waitfor([this] { __s_auto_handle(); }, delay, this);
}

engine::RoutineHandle QXBaseBehaviour::StartRoutineWaitForSeconds(float delay,
                                                                  OnDoSomthing doSomthing,
                                                                  Args args) {
    return StartRoutine(waitSeconds(delay, std::move(doSomthing), std::move(args)));
}

engine::RoutineHandle QXBaseBehaviour::StartRoutineWaitForSeconds(float delay, Action action) {
    return StartRoutine(waitSecondsAction(delay, std::move(action)));
}

engine::RoutineHandle QXBaseBehaviour::StartRoutineRepeatWaitForSeconds(float delay, float duration,
                                                                        OnDoSomthing doSomthing,
                                                                        OnFinishRepeat finish,
                                                                        Args args) {
    return StartRoutine(
        repeatSeconds(delay, duration, std::move(doSomthing), std::move(finish), std::move(args)));
}

engine::RoutineHandle QXBaseBehaviour::StartRoutineRepeatWaitForSeconds(
    float delay, float duration, Action action, OnFinishRepeatSimple isFinish, Action onFinish) {
    return StartRoutine(repeatSecondsAction(delay, duration, std::move(action), std::move(isFinish),
                                            std::move(onFinish)));
}

engine::RoutineHandle QXBaseBehaviour::StartRoutineRepeatWaitEndOfFrame(OnDoSomthing doSomthing,
                                                                        OnFinishRepeat finish,
                                                                        Args args) {
    return StartRoutine(
        repeatEndOfFrame(std::move(doSomthing), std::move(finish), std::move(args)));
}

engine::RoutineHandle QXBaseBehaviour::StartRoutineRepeatWaitEndOfFrame(Action action,
                                                                        OnFinishRepeatSimple finish,
                                                                        Action onFinish) {
    return StartRoutine(
        repeatEndOfFrameAction(std::move(action), std::move(finish), std::move(onFinish)));
}

engine::RoutineHandle QXBaseBehaviour::StartRoutineWaitEndOfFrame(Action action, int frameCount) {
    if (frameCount <= 0) {
        // The action has finished before the return, so there is no routine to stop and the handle
        // is empty.
        if (action) action();
        return {};
    }
    return StartRoutine(endOfFrames(std::move(action), frameCount));
}

// ---- QXBaseRefBehaviour

engine::Ref<IQXRefData> QXBaseRefBehaviour::RefData() {
    // Only a found table is remembered; while the object has none, each call searches again.
    if (!_refData) _refData = gameObject().GetComponent<IQXRefData>();
    return _refData;
}

void QXBaseRefBehaviour::AddPoolUnits(engine::Ref<IPoolUnit> unit) {
    if (!poolUnits) poolUnits = std::make_unique<std::vector<engine::Ref<IPoolUnit>>>();
    // A unit is held once however often it is added, so RemovePoolUnits pushes it back only once.
    if (std::find(poolUnits->begin(), poolUnits->end(), unit) == poolUnits->end()) {
        poolUnits->push_back(std::move(unit));
    }
}

void QXBaseRefBehaviour::RemovePoolUnits() {
    if (!poolUnits) return;
    // A throwing give-back ends the loop and keeps the list.
    for (const auto& unit : *poolUnits) {
        if (unit) unit->PoolPush();
    }
    poolUnits.reset();
}

// An override in a derived class has to call this one, or call RemovePoolUnits itself, for the
// held units to go back on destruction.
void QXBaseRefBehaviour::_OnDestroy() {
    _refData = {};
    RemovePoolUnits();
}

}  // namespace qx
