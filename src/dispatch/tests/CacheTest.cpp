/*
 * Drives the shared response cache through storing, taking back, type mismatch, empty entries and
 * reset. Records lie in one queue per id: Cache appends, TryGet takes the oldest as the class
 * asked for, and Count tells how many still wait. The tests work on one instance, so a record left
 * under an id stays there for later calls until it is taken or a reset drops it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dispatch/ResponseCacheMgr.h"
#include "framework/QXSingletonHelper.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/WarningResponse.h"

namespace qx::dispatch {
namespace {

namespace msg = com::tolvo::messages;

std::shared_ptr<msg::WarningResponse> Warning(const std::string& content) {
    auto w = std::make_shared<msg::WarningResponse>();
    w->set_WarningContent(content);
    return w;
}

TEST(ResponseCache, EachIdGivesItsRecordsBackOldestFirstAndIsForgottenWhenEmpty) {
    auto& cache = ResponseCacheMgr::Instance();
    cache.Cache(68010, Warning("first"));
    cache.Cache(1, Warning("other"));
    cache.Cache(68010, Warning("second"));
    EXPECT_EQ(cache.TryGet<msg::WarningResponse>(68010)->get_WarningContent(), "first");
    EXPECT_EQ(cache.TryGet<msg::WarningResponse>(68010)->get_WarningContent(), "second");
    EXPECT_EQ(cache.Count(68010), 0u);
    EXPECT_EQ(cache.TryGet<msg::WarningResponse>(68010), nullptr);
    EXPECT_EQ(cache.TryGet<msg::WarningResponse>(1)->get_WarningContent(), "other");
    // A list emptied and filled again.
    cache.Cache(68010, Warning("third"));
    EXPECT_EQ(cache.TryGet<msg::WarningResponse>(68010)->get_WarningContent(), "third");
}

TEST(ResponseCache, ARecordOfAnotherClassIsATypeErrorAndStaysFirstInLine) {
    auto& cache = ResponseCacheMgr::Instance();
    cache.Cache(5, Warning("kept"));
    cache.Cache(5, std::make_shared<msg::ConfirmmationResponse>());
    // The class is checked before the record leaves the queue, so the failed call costs nothing:
    // both records are still counted, and asking for the right class then gives them in order.
    EXPECT_THROW(cache.TryGet<msg::ConfirmmationResponse>(5), InvalidOperationException);
    EXPECT_EQ(cache.Count(5), 2u);
    EXPECT_EQ(cache.TryGet<msg::WarningResponse>(5)->get_WarningContent(), "kept");
    EXPECT_NE(cache.TryGet<msg::ConfirmmationResponse>(5), nullptr);
}

TEST(ResponseCache, ANoneCachedComesBackAsNone) {
    auto& cache = ResponseCacheMgr::Instance();
    cache.Cache(9, nullptr);
    cache.Cache(9, Warning("after"));
    // A null result alone does not mean an empty queue; the count falling from 2 to 1 shows that
    // an entry was taken.
    EXPECT_EQ(cache.TryGet<msg::WarningResponse>(9), nullptr);
    EXPECT_EQ(cache.Count(9), 1u);
}

TEST(ResponseCache, AResetDropsWhatThePreviousAccountCached) {
    auto& cache = ResponseCacheMgr::Instance();
    cache.Cache(68010, Warning("old account"));
    QXSingletonHelper::SingletonReset();
    // The reference was taken before the reset and is still used here, so the reset has to empty
    // this instance, not replace it.
    EXPECT_EQ(cache.Count(68010), 0u);
    EXPECT_EQ(cache.TryGet<msg::WarningResponse>(68010), nullptr);
}

}  // namespace
}  // namespace qx::dispatch
