/*
 * Checks the callback lists of a pooled event: records are added per kind, run by the matching
 * call, and used up by it. Most tests pass a local journal to their callbacks and compare its
 * lines afterwards, so both the order and the number of runs show. Create takes an event from a
 * shared pool and Release gives it back, which is why tests end by releasing what they still hold.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/QXFActionEvent.h"

namespace qx {
namespace {

using Ext = QXFActionEventExtension;
using Journal = std::vector<std::string>;

// The journal is captured by reference and must outlive the returned callback, while the text is
// copied. Arguments are appended in order, so "B" with {2, 3} writes "B:2:3". They must be stored
// as int, since any_cast throws on another type.
QXFActionEvent::OnActionEvent Note(Journal& journal, std::string text) {
    return [&journal, text](engine::Ref<IQXFAIRole>, const QXFActionArgs& args) {
        std::string line = text;
        for (const auto& a : args) line += ":" + std::to_string(std::any_cast<int>(a));
        journal.push_back(line);
    };
}

// Each kind runs its own list, first in first out, once.
TEST(QXFActionEventTest, EachKindRunsItsRecordsInOrderOnce) {
    // Default arguments don't carry through function pointers, so calls through add must pass the
    // argument list explicitly.
    struct Kind {
        const char* name;
        QXFActionEvent::Ptr (*add)(QXFActionEvent::Ptr, QXFActionEvent::OnActionEvent,
                                   QXFActionArgs);
        bool (*call)(const QXFActionEvent::Ptr&, engine::Ref<IQXFAIRole>);
    };
    const Kind kinds[] = {{"active", &Ext::AddActiveEvent, &Ext::CallActive},
                          {"update", &Ext::AddUpdateEvent, &Ext::CallUpdate},
                          {"stop", &Ext::AddStopEvent, &Ext::CallStop},
                          {"stopMotion", &Ext::AddStopMotionEvent, &Ext::CallStopMotion}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Journal journal;
        auto e = QXFActionEvent::Create();
        // The inner add finishes first and its returned event feeds the outer one, which fixes the
        // order as A, then B.
        kind.add(kind.add(e, Note(journal, "A"), {1}), Note(journal, "B"), {2, 3});
        EXPECT_TRUE(kind.call(e, nullptr));
        EXPECT_EQ(journal, (Journal{"A:1", "B:2:3"}));
        // The first call used the records up, so a repeat reports false and the journal stays at
        // two lines.
        EXPECT_FALSE(kind.call(e, nullptr));
        EXPECT_EQ(journal.size(), 2u);
        QXFActionEvent::Release(e);
    }
}

TEST(QXFActionEventTest, ACallOfOneKindLeavesTheOthers) {
    Journal journal;
    auto e = QXFActionEvent::Create();
    Ext::AddStopEvent(e, Note(journal, "stop"));
    EXPECT_FALSE(Ext::CallActive(e, nullptr));
    EXPECT_FALSE(Ext::CallStopMotion(e, nullptr));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(Ext::CallStop(e, nullptr));
    EXPECT_EQ(journal, (Journal{"stop"}));
    QXFActionEvent::Release(e);
}

TEST(QXFActionEventTest, ARecordAddedWhileRunningRunsInTheSameCall) {
    Journal journal;
    auto e = QXFActionEvent::Create();
    // The callback appends to the list that is being run. The record has to be picked up before
    // CallStop returns, so a length taken at the start would miss it.
    Ext::AddStopEvent(e, [&](engine::Ref<IQXFAIRole>, const QXFActionArgs&) {
        journal.push_back("first");
        Ext::AddStopEvent(e, Note(journal, "added"));
    });
    EXPECT_TRUE(Ext::CallStop(e, nullptr));
    EXPECT_EQ(journal, (Journal{"first", "added"}));
    QXFActionEvent::Release(e);
}

TEST(QXFActionEventTest, CloneTakesTheCallbacksOverAndReturnsTheSourceToThePool) {
    Journal journal;
    auto source = QXFActionEvent::Create();
    Ext::AddStopEvent(source, Note(journal, "stop"));
    Ext::AddActiveEvent(source, Note(journal, "active"));
    auto copy = QXFActionEvent::Clone(source);
    // Clone already gave the source back, so only the copy is released at the end.
    EXPECT_FALSE(source->IsLive());
    // The moved callback sits in cacheStop, not onStop, yet CallStop must still run it, and just
    // once.
    EXPECT_TRUE(copy->onStop->empty());
    EXPECT_EQ(copy->cacheStop->size(), 1u);
    EXPECT_TRUE(Ext::CallStop(copy, nullptr));
    EXPECT_FALSE(Ext::CallStop(copy, nullptr));
    EXPECT_TRUE(Ext::CallActive(copy, nullptr));
    EXPECT_EQ(journal, (Journal{"stop", "active"}));
    QXFActionEvent::Release(copy);
}

TEST(QXFActionEventTest, BoundCallbacksRunAfterTheEventsOwn) {
    Journal journal;
    auto e = QXFActionEvent::Create();
    Ext::AddStopEvent(e, Note(journal, "own"));
    auto other = QXFActionEvent::Create();
    Ext::AddStopEvent(other, Note(journal, "bound"));
    e->BindingEvent(other);
    // Binding null must neither fail nor drop the earlier binding.
    e->BindingEvent(nullptr);
    EXPECT_TRUE(Ext::CallStop(e, nullptr));
    EXPECT_EQ(journal, (Journal{"own", "bound"}));
    QXFActionEvent::Release(e);
}

TEST(QXFActionEventTest, PoolHandsBackReleasedEventsWithFreshLists) {
    auto& pool = QXFActionEvent::Pool();
    auto e = QXFActionEvent::Create();
    Journal journal;
    Ext::AddStopEvent(e, Note(journal, "left over"));
    // Kept for identity: the next Create must return this same object.
    QXFActionEvent* raw = e.get();
    QXFActionEvent::Release(e);
    EXPECT_FALSE(raw->IsLive());
    EXPECT_FALSE(Ext::HasStop(e));
    EXPECT_EQ(pool.countInactive(), 1);
    auto again = QXFActionEvent::Create();
    EXPECT_EQ(again.get(), raw);
    // Has reports that a list exists, not that it holds records: it is true here although CallStop
    // then finds nothing to run.
    EXPECT_TRUE(Ext::HasActive(again) && Ext::HasUpdate(again) && Ext::HasStop(again) &&
                Ext::HasStopMotion(again));
    EXPECT_FALSE(Ext::CallStop(again, nullptr));
    EXPECT_TRUE(journal.empty());
    QXFActionEvent::Release(again);
}

// A second release of an event that is no longer on top of the pool would hand it out twice.
TEST(QXFActionEventTest, ReleasingAnEventTwiceKeepsItOnceInThePool) {
    auto a = QXFActionEvent::Create();
    auto b = QXFActionEvent::Create();
    QXFActionEvent::Release(a);
    QXFActionEvent::Release(b);
    QXFActionEvent::Release(a);
    QXFActionEvent::Release(nullptr);
    // Four releases leave two entries, because the repeated one and the null add none.
    EXPECT_EQ(QXFActionEvent::Pool().countInactive(), 2);
    auto first = QXFActionEvent::Create();
    auto second = QXFActionEvent::Create();
    EXPECT_NE(first.get(), second.get());
    QXFActionEvent::Release(first);
    QXFActionEvent::Release(second);
}

TEST(QXFActionEventTest, AReleasedEventRunsNothingAndRefusesNewRecords) {
    auto e = QXFActionEvent::Create();
    QXFActionEvent::Release(e);
    EXPECT_FALSE(Ext::CallStop(e, nullptr));
    EXPECT_FALSE(Ext::CallStop(nullptr, nullptr));
    Journal journal;
    // Running a released event quietly returns false, but adding to it throws.
    EXPECT_THROW(Ext::AddStopEvent(e, Note(journal, "late")), InvalidOperationException);
}

TEST(QXFActionEventTest, ACallbackWhoseOwnerIsGoneIsTakenOffAndSkipped) {
    Journal journal;
    // Only the lifetime matters, not the value: the callback holds a weak pointer, so the reset
    // below expires it.
    auto owner = std::make_shared<int>(0);
    auto e = QXFActionEvent::Create();
    Ext::AddStopEvent(
        e, QXFActionEvent::OnActionEvent(
               std::weak_ptr<const void>(owner),
               [&](engine::Ref<IQXFAIRole>, const QXFActionArgs&) { journal.push_back("owned"); }));
    // An empty callback is accepted and must not stop the record after it.
    Ext::AddStopEvent(e, nullptr);
    Ext::AddStopEvent(e, Note(journal, "free"));
    owner.reset();
    EXPECT_TRUE(Ext::CallStop(e, nullptr));
    EXPECT_EQ(journal, (Journal{"free"}));
    QXFActionEvent::Release(e);
}

TEST(QXFActionEventTest, ACallbackMayReleaseItsOwnEvent) {
    Journal journal;
    auto e = QXFActionEvent::Create();
    Ext::AddStopEvent(e, [&](engine::Ref<IQXFAIRole>, const QXFActionArgs&) {
        journal.push_back("first");
        QXFActionEvent::Release(e);
    });
    Ext::AddStopEvent(e, Note(journal, "dropped"));
    // True because the first callback ran, even though its release discarded the second record.
    EXPECT_TRUE(Ext::CallStop(e, nullptr));
    EXPECT_EQ(journal, (Journal{"first"}));
    EXPECT_FALSE(e->IsLive());
}

}  // namespace
}  // namespace qx
