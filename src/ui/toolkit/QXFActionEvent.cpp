/*
 * Queues callbacks by kind and runs each one once, drawing both the events and their lists from
 * pools. Each kind has a live list, filled by chaining, and a cache list, filled when another
 * event is bound; a call first joins the cache to the live list and then drains it from the front.
 * The pool's hooks hand out all eight lists and take them back together, so the presence of a list
 * tells whether an event may be used.
 */
#include "ui/toolkit/QXFActionEvent.h"

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "framework/CollectionPools.h"
#include "framework/XLogger.h"

namespace qx {

namespace {

using Records = QXFActionEvent::Records;
using RecordPool = core::ListPool<QXFActionEventAgr>;

QXFActionEvent::List TakeList() { return RecordPool::Get(); }

// Setting the reference to null is what makes IsLive false and ends a Run loop that is still
// draining this list.
void GiveBack(QXFActionEvent::List& list) {
    if (!list) return;
    for (auto& record : *list) QXFActionEventAgr::Release(record);
    RecordPool::Release(std::move(list));
    list = nullptr;
}

// Picks the list through a member pointer, so one helper serves the four kinds. Chaining onto a
// null or pooled event throws, whereas running one just returns false.
QXFActionEvent::List& Checked(const QXFActionEvent::Ptr& e,
                              QXFActionEvent::List QXFActionEvent::*l) {
    if (!e) throw ArgumentNullException("actionEvent");
    auto& list = (*e).*l;
    if (!list) throw InvalidOperationException("The action event was given back to its pool.");
    return list;
}

QXFActionEvent::Ptr Add(QXFActionEvent::Ptr e, QXFActionEvent::List QXFActionEvent::*l,
                        QXFActionEventAgr::OnActionEvent action, QXFActionArgs args) {
    Checked(e, l)->push_back(QXFActionEventAgr::Create(std::move(action), std::move(args)));
    return e;
}

bool Run(const QXFActionEvent::Ptr& e, QXFActionEvent::List QXFActionEvent::*live,
         QXFActionEvent::List QXFActionEvent::*cache, const engine::Ref<IQXFAIRole>& host) {
    if (!e || !e->IsLive()) return false;
    auto& cached = (*e).*cache;
    auto& list = (*e).*live;
    // A live event has all of its lists, so the check above is enough to dereference the cache
    // here.
    if (!cached->empty()) {
        // Bound records go behind the event's own: live {A} and cache {B, C} run as A, B, C. The
        // join happens once, before the loop, so what a callback binds meanwhile waits for the
        // next call of this kind.
        list->insert(list->end(), cached->begin(), cached->end());
        cached->clear();
    }
    bool took = false;
    // The list is looked at again after each record: a callback may add to it, or release the
    // event (which takes the list away).
    while (list && !list->empty()) {
        // The record leaves the list before its callback runs. A nested call of the same kind
        // therefore cannot run it again, and additions that reallocate the vector do not disturb
        // it.
        QXFActionEventAgr record = std::move(list->front());
        list->erase(list->begin());
        took = true;
        record.OnAction(host);
    }
    return took;
}

}  // namespace

// Holds the pool's hooks and is the one friend that may touch pooled_, the flag by which Release
// recognises a second return.
struct QXFActionEventPoolAccess {
    static void OnGet(QXFActionEvent& e) {
        e.pooled_ = false;
        for (auto l : {&QXFActionEvent::onActive, &QXFActionEvent::onUpdate,
                       &QXFActionEvent::onStop, &QXFActionEvent::onStopMotion,
                       &QXFActionEvent::cacheActive, &QXFActionEvent::cacheUpdate,
                       &QXFActionEvent::cacheStop, &QXFActionEvent::cacheStopMotion}) {
            e.*l = TakeList();
        }
    }
    static void OnRelease(QXFActionEvent& e) {
        e.pooled_ = true;
        for (auto l : {&QXFActionEvent::onActive, &QXFActionEvent::onUpdate,
                       &QXFActionEvent::onStop, &QXFActionEvent::onStopMotion,
                       &QXFActionEvent::cacheActive, &QXFActionEvent::cacheUpdate,
                       &QXFActionEvent::cacheStop, &QXFActionEvent::cacheStopMotion}) {
            GiveBack(e.*l);
        }
    }
    static bool Pooled(const QXFActionEvent& e) { return e.pooled_; }
};

QXFActionEventAgr QXFActionEventAgr::Create(OnActionEvent e, QXFActionArgs args) {
    return QXFActionEventAgr{std::move(e), std::move(args)};
}

void QXFActionEventAgr::OnAction(engine::Ref<IQXFAIRole> host) const {
    InvokeGuarded(onAction, host, args);
}

// The holder is a function-local static, so the pointer its reset callback captures stays valid. A
// reset replaces the pool object itself; fetch the pool anew for each use instead of keeping the
// reference.
core::ObjectPool<QXFActionEvent>& QXFActionEvent::Pool() {
    struct Holder {
        std::unique_ptr<core::ObjectPool<QXFActionEvent>> pool;
        static std::unique_ptr<core::ObjectPool<QXFActionEvent>> Make() {
            return std::make_unique<core::ObjectPool<QXFActionEvent>>(
                &QXFActionEventPoolAccess::OnGet, &QXFActionEventPoolAccess::OnRelease);
        }
        Holder() : pool(Make()) {
            RegisterStaticReset([this] { pool = Make(); });
        }
    };
    static Holder holder;
    return *holder.pool;
}

QXFActionEvent::Ptr QXFActionEvent::Create() { return Pool().Get(); }

void QXFActionEvent::Release(Ptr actionEvent) {
    if (!actionEvent) return;
    // The pool itself only notices the event it got back last; any event already in the pool
    // would otherwise be handed out twice.
    if (QXFActionEventPoolAccess::Pooled(*actionEvent)) {
        XLogger::LogWarning("QXFActionEvent released twice");
        return;
    }
    Pool().Release(std::move(actionEvent));
}

// Nothing is duplicated: e is emptied and pooled, so the caller must go on with the returned
// event. A null e gives a live event without callbacks.
QXFActionEvent::Ptr QXFActionEvent::Clone(Ptr e) {
    auto copy = Create();
    copy->BindingEvent(std::move(e));
    return copy;
}

void QXFActionEvent::BindingEvent(Ptr e) {
    // Binding an event to itself would end in releasing it while it is in use, so that case is
    // ignored like null.
    if (!e || e.get() == this) return;
    if (!IsLive()) throw InvalidOperationException("The action event was given back to its pool.");
    if (!e->IsLive()) return;
    // Copies the records despite its name; the originals go when e is released below, which
    // therefore has to come last.
    auto move = [](const List& from, const List& to) {
        if (!from || from->empty()) return;
        to->insert(to->end(), from->begin(), from->end());
    };
    move(e->onActive, cacheActive);
    move(e->onUpdate, cacheUpdate);
    move(e->onStop, cacheStop);
    move(e->onStopMotion, cacheStopMotion);
    Release(std::move(e));
}

using Ext = QXFActionEventExtension;

Ext::Ptr Ext::AddActiveEvent(Ptr e, OnActionEvent action, QXFActionArgs args) {
    return Add(std::move(e), &QXFActionEvent::onActive, std::move(action), std::move(args));
}
Ext::Ptr Ext::AddUpdateEvent(Ptr e, OnActionEvent action, QXFActionArgs args) {
    return Add(std::move(e), &QXFActionEvent::onUpdate, std::move(action), std::move(args));
}
Ext::Ptr Ext::AddStopEvent(Ptr e, OnActionEvent action, QXFActionArgs args) {
    return Add(std::move(e), &QXFActionEvent::onStop, std::move(action), std::move(args));
}
Ext::Ptr Ext::AddStopMotionEvent(Ptr e, OnActionEvent action, QXFActionArgs args) {
    return Add(std::move(e), &QXFActionEvent::onStopMotion, std::move(action), std::move(args));
}

bool Ext::HasActive(const Ptr& e) { return e && e->onActive; }
bool Ext::HasUpdate(const Ptr& e) { return e && e->onUpdate; }
bool Ext::HasStop(const Ptr& e) { return e && e->onStop; }
bool Ext::HasStopMotion(const Ptr& e) { return e && e->onStopMotion; }

bool Ext::CallActive(const Ptr& e, engine::Ref<IQXFAIRole> host) {
    // The live and cache lists passed here must be of the same kind, or bound callbacks would run
    // at the wrong moment.
    return Run(e, &QXFActionEvent::onActive, &QXFActionEvent::cacheActive, host);
}
bool Ext::CallUpdate(const Ptr& e, engine::Ref<IQXFAIRole> host) {
    return Run(e, &QXFActionEvent::onUpdate, &QXFActionEvent::cacheUpdate, host);
}
bool Ext::CallStop(const Ptr& e, engine::Ref<IQXFAIRole> host) {
    return Run(e, &QXFActionEvent::onStop, &QXFActionEvent::cacheStop, host);
}
bool Ext::CallStopMotion(const Ptr& e, engine::Ref<IQXFAIRole> host) {
    return Run(e, &QXFActionEvent::onStopMotion, &QXFActionEvent::cacheStopMotion, host);
}

}  // namespace qx
