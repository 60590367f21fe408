/*
 * Exercises the object and collection pools: a released object must be the one the next Get
 * returns, counts must follow what was made and lent, and a repeated release must be logged rather
 * than stored twice. Log texts are read through a capturing logger. The list pools are reached
 * through static calls, so their counts outlive a single Get or Release, and some checks compare
 * against a count taken just before. The last test covers the short forms of the project's
 * nickname.
 */
#include <gtest/gtest.h>

#include <thread>

#include "framework/CollectionPools.h"
#include "framework/QXConfigure.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

struct Capture : IXLogger {
    std::vector<std::string> texts;
    bool HandleMessage(XLogger::Message m) override {
        // Keeps what follows the first ']'. Without one, find gives npos, npos + 1 wraps to 0, and
        // the whole text is kept.
        texts.push_back(m.text.substr(m.text.find(']') + 1));
        return false;
    }
};

TEST(ObjectPoolTest, CountsAndReuse) {
    core::ObjectPool<std::string> pool;
    auto a = pool.Get();
    EXPECT_EQ(pool.countAll(), 1);
    EXPECT_EQ(pool.countActive(), 1);
    EXPECT_EQ(pool.countInactive(), 0);
    pool.Release(a);
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(pool.countInactive(), 1);
    EXPECT_EQ(pool.Get(), a);
}

TEST(ObjectPoolTest, ReleasingTheLastReleasedObjectAgainIsLoggedAndIgnored) {
    auto capture = std::make_shared<Capture>();
    XLogger::Regist(capture);
    core::ObjectPool<std::string> pool;
    auto x = pool.Get();
    pool.Release(x);
    pool.Release(x);
    ASSERT_EQ(capture->texts.size(), 1u);
    // The object's text: its type's readable name, or its own ToString.
    EXPECT_EQ(capture->texts[0].rfind("ObjectPool Release Error [std::", 0), 0u);
    // The first Get returns x and the second must not. Had the repeated release stored x twice,
    // two callers would now share it.
    EXPECT_EQ(pool.Get(), x);
    EXPECT_NE(pool.Get(), x);

    struct Named {
        std::string ToString() const { return "envelope 7"; }
    };
    core::ObjectPool<Named> named;
    auto n = named.Get();
    named.Release(n);
    named.Release(n);
    ASSERT_EQ(capture->texts.size(), 2u);
    EXPECT_EQ(capture->texts[1], "ObjectPool Release Error [envelope 7]");
}

TEST(CollectionPoolsTest, CollectionsComeBackEmptyAndTheFamiliesAreSeparate) {
    auto list = core::ListPool<int>::Get();
    list->assign({1, 2, 3});
    core::ListPool<int>::Release(list);
    auto again = core::ListPool<int>::Get();
    EXPECT_EQ(again, list);
    EXPECT_TRUE(again->empty());
    // Given back before the next check, so the list lies idle in the core family; a store shared
    // by both families would hand it out there.
    core::ListPool<int>::Release(again);
    EXPECT_NE(utility::ListPool<int>::Get(), list);

    auto builder = QXPoolAnything::GetStringBuilder();
    *builder = "text";
    StringBuildingExtension::Release(builder);
    auto reused = QXPoolAnything::GetStringBuilder();
    EXPECT_EQ(reused, builder);
    EXPECT_TRUE(reused->empty());
}

TEST(CollectionPoolsTest, TakeRunReturnTakesNothingForAnAbsentActionAndKeepsAThrowingOnesList) {
    // A baseline rather than a fixed number, as the static pool may already have made lists.
    const int before = core::ListPool<int>::pool().countAll();
    QXPoolAnything::DoList<int>(std::function<void(std::vector<int>&)>());
    EXPECT_EQ(core::ListPool<int>::pool().countAll(), before);

    EXPECT_THROW(
        QXPoolAnything::DoList<int>([](std::vector<int>&) { throw std::runtime_error("x"); }),
        std::runtime_error);
    // The list was not given back: the pool has none idle and makes a new one.
    auto& pool = core::ListPool<int>::pool();
    EXPECT_EQ(pool.countInactive(), 0);
    const int made = pool.countAll();
    core::ListPool<int>::Get();
    EXPECT_EQ(pool.countAll(), made + 1);
}

TEST(CollectionPoolsTest, CorePoolsAreSafeAcrossThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                auto l = core::ListPool<int>::Get();
                EXPECT_TRUE(l->empty());
                l->push_back(i);
                // The list is given up with std::move because another thread may receive it right
                // after the release.
                core::ListPool<int>::Release(std::move(l));
            }
        });
    }
    for (auto& t : threads) t.join();
    auto& pool = core::ListPool<int>::pool();
    // Each thread holds one list at a time, so four threads need at most four.
    EXPECT_LE(pool.countAll(), 4);
    EXPECT_EQ(pool.countActive(), 0);
}

TEST(QXConfigureTest, SimpleFormsFollowTheNickName) {
    EXPECT_EQ(QXConfigure::ProjectNickName(), "QX-8");
    EXPECT_TRUE(QXConfigure::IsCanQuit());
    QXConfigure::ProjectNickName() = "QX-9";
    EXPECT_EQ(QXConfigure::ProjectNickNameSimpleLower(), "qx9");
    EXPECT_EQ(QXConfigure::ProjectNickNameSimple(), "qx9");
    EXPECT_EQ(QXConfigure::ProjectNickNameSimpleUpper(), "QX9");
    // The forms follow each new name, and every hyphen goes, not just the first: "Ab-c-D" gives
    // "ABCD".
    QXConfigure::ProjectNickName() = "Ab-c-D";
    EXPECT_EQ(QXConfigure::ProjectNickNameSimpleUpper(), "ABCD");
}

}  // namespace
}  // namespace qx
