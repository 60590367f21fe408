#pragma once

#include <any>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "engine/Object.h"
#include "framework/ObjectPool.h"

namespace qx {

class IQXFAIRole;

using QXFActionArgs = std::vector<std::any>;

// One stored callback of an action event with the arguments it was chained with. The callback
// may carry an owner; a callback whose owner is gone is taken off and skipped.
struct QXFActionEventAgr {
    using OnActionEvent = Callback<void(engine::Ref<IQXFAIRole>, const QXFActionArgs&)>;

    OnActionEvent onAction;
    QXFActionArgs args;

    static QXFActionEventAgr Create(OnActionEvent e, QXFActionArgs args);
    // Calls the callback with (host, args) unless it is empty or its owner is gone.
    void OnAction(engine::Ref<IQXFAIRole> host) const;
    static void Release(QXFActionEventAgr&) {}
};

// A pooled bundle of callbacks handed to a role with a motion, a move or an action: run when the
// thing becomes active, on each update, when it stops and when its motion stops. Events live in
// a shared pool; an event out of the pool owns its eight lists (from the list pool), an event in
// it owns none.
class QXFActionEvent {
  public:
    using OnActionEvent = QXFActionEventAgr::OnActionEvent;
    using Records = std::vector<QXFActionEventAgr>;
    using List = std::shared_ptr<Records>;
    using Ptr = std::shared_ptr<QXFActionEvent>;

    List onActive, onUpdate, onStop, onStopMotion;
    List cacheActive, cacheUpdate, cacheStop, cacheStopMotion;

    // An event from the pool (a new one when the pool is empty), with empty lists.
    static Ptr Create();
    // Back to the pool; null is ignored, and so is an event that is in the pool already.
    static void Release(Ptr actionEvent);
    // A new event that takes over e's callbacks (e goes back to the pool).
    static Ptr Clone(Ptr e);
    static core::ObjectPool<QXFActionEvent>& Pool();

    // Moves e's callbacks into this event's cache lists, in order, and releases e. They join the
    // live lists at this event's next call of their kind.
    void BindingEvent(Ptr e);

    // Whether the event is out of the pool (it then has its lists).
    bool IsLive() const { return onActive != nullptr; }

  private:
    friend struct QXFActionEventPoolAccess;
    bool pooled_ = false;
};

// Chaining and running; each Add appends one record and returns the same event.
struct QXFActionEventExtension {
    using Ptr = QXFActionEvent::Ptr;
    using OnActionEvent = QXFActionEvent::OnActionEvent;

    static Ptr AddActiveEvent(Ptr actionEvent, OnActionEvent action, QXFActionArgs args = {});
    static Ptr AddUpdateEvent(Ptr actionEvent, OnActionEvent action, QXFActionArgs args = {});
    static Ptr AddStopEvent(Ptr actionEvent, OnActionEvent action, QXFActionArgs args = {});
    static Ptr AddStopMotionEvent(Ptr actionEvent, OnActionEvent action, QXFActionArgs args = {});

    static bool HasActive(const Ptr& actionEvent);
    static bool HasUpdate(const Ptr& actionEvent);
    static bool HasStop(const Ptr& actionEvent);
    static bool HasStopMotion(const Ptr& actionEvent);

    // Runs the callbacks of one kind first in, first out, each once (a record added while they
    // run runs in the same call); true when at least one record was taken off. An event that is
    // null or in the pool runs nothing.
    static bool CallActive(const Ptr& actionEvent, engine::Ref<IQXFAIRole> host);
    static bool CallUpdate(const Ptr& actionEvent, engine::Ref<IQXFAIRole> host);
    static bool CallStop(const Ptr& actionEvent, engine::Ref<IQXFAIRole> host);
    static bool CallStopMotion(const Ptr& actionEvent, engine::Ref<IQXFAIRole> host);
};

}  // namespace qx
