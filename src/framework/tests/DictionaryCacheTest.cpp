/*
 * Pins down the cache's rules for adding, visiting, trimming and producing values, first on one
 * thread and then under concurrent use. The two constructor numbers are the capacity, which a trim
 * goes down to, and the maximum, which has to be passed before an addition trims. Values come from
 * Set and TryAdd, from a find method given at construction, or from a producer passed to GetItem.
 * Small bounds such as 2 and 3 make each trim easy to follow by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "framework/DictionaryCache.h"

namespace qx {
namespace {

using Cache = DictionaryCache<std::string, int>;

TEST(DictionaryCacheTest, TrimKeepsTheMostRecentlyUsed) {
    Cache cache(2, 3);
    cache.Set("a", 1);
    cache.Set("b", 2);
    cache.Set("c", 3);
    EXPECT_EQ(cache.Count(), 3);          // no trim at the maximum itself
    EXPECT_TRUE(cache.ContainsKey("b"));  // no visit: does not protect b
    EXPECT_EQ(cache.Get("a"), 1);
    // The fourth entry passes the maximum of 3, and the trim goes down to the capacity of 2. The
    // new d stays, and so does a, the oldest by insertion, because Get visited it.
    cache.Set("d", 4);
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_TRUE(cache.ContainsKey("a"));
    EXPECT_TRUE(cache.ContainsKey("d"));
    EXPECT_FALSE(cache.ContainsKey("b"));
    EXPECT_FALSE(cache.ContainsKey("c"));
}

TEST(DictionaryCacheTest, NoTrimWithoutAUsableBound) {
    // Trimming needs 0 < capacity < maximum. The pairs break this in turn: capacity equal to the
    // maximum, above it, zero, a maximum of zero, and a negative capacity. All ten entries must
    // then stay.
    const std::pair<int, int> bounds[] = {{3, 3}, {4, 3}, {0, 3}, {2, 0}, {-1, 3}};
    for (auto [capacity, maximum] : bounds) {
        SCOPED_TRACE(std::to_string(capacity) + "/" + std::to_string(maximum));
        Cache cache(capacity, maximum);
        for (int i = 0; i < 10; ++i) cache.Set(std::to_string(i), i);
        EXPECT_EQ(cache.Count(), 10);
    }
}

TEST(DictionaryCacheTest, AdditionResultsAndOverwrites) {
    Cache cache;
    // Starts at -1 so that the 0 expected below proves TryAdd wrote to it.
    int resulting = -1;
    EXPECT_TRUE(cache.TryAdd("k", 1, false, resulting));
    EXPECT_EQ(resulting, 0);
    // On a duplicate key, resulting receives the stored 1 and the offered 2 is discarded. After a
    // successful add it held 0, not the value added.
    EXPECT_FALSE(cache.TryAdd("k", 2, false, resulting));
    EXPECT_EQ(resulting, 1);
    EXPECT_EQ(cache.Get("k"), 1);
    // False here means that no new key was added; the value is still overwritten.
    EXPECT_FALSE(cache.Set("k", 3));
    EXPECT_EQ(cache.Get("k"), 3);
    EXPECT_TRUE(cache.Remove("k"));
    EXPECT_FALSE(cache.Remove("k"));
    EXPECT_EQ(cache.Count(), 0);
}

TEST(DictionaryCacheTest, FindMethodFillsOnlyForProducedValues) {
    Cache cache([](const std::string& key) -> std::optional<int> {
        if (key == "none") return std::nullopt;
        return static_cast<int>(key.size());
    });
    // A find method that returns nullopt yields the value type's default, 0, and leaves no entry
    // behind.
    EXPECT_EQ(cache.GetOrAdd("none"), 0);
    EXPECT_FALSE(cache.ContainsKey("none"));
    EXPECT_EQ(cache.GetOrAdd("four"), 4);
    EXPECT_TRUE(cache.ContainsKey("four"));
    EXPECT_EQ(cache.Get("other"), 0);  // Get never produces
}

// A key equality chosen when the cache is made (here: with or without letter case).
struct Letters {
    bool ignoreCase = false;
    static char Fold(char c) {
        // The cast to unsigned char is required: tolower is undefined for negative values other
        // than EOF, which a plain char may hold.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    bool operator()(const std::string& a, const std::string& b) const {
        if (!ignoreCase) return a == b;
        // Sizes are compared first because this form of std::equal reads as many characters from b
        // as a has.
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return Fold(x) == Fold(y); });
    }
};
// Keys that compare equal must hash alike, so ignoreCase has to match the flag of the Letters used
// beside it. The string is taken by value because it is folded in place.
struct LettersHash {
    bool ignoreCase = false;
    std::size_t operator()(std::string s) const {
        if (ignoreCase) std::transform(s.begin(), s.end(), s.begin(), Letters::Fold);
        return std::hash<std::string>{}(s);
    }
};

TEST(DictionaryCacheTest, TheGivenKeyEqualityDecidesWhatIsOneEntry) {
    using Folding = DictionaryCache<std::string, int, LettersHash, Letters>;
    // The constructor takes the equality before the hash, the reverse of the template arguments.
    Folding exact(Letters{false}, LettersHash{false});
    Folding folding(Letters{true}, LettersHash{true});
    for (Folding* cache : {&exact, &folding}) {
        cache->Set("Key", 1);
        // For the folding cache this is the same key again, so it overwrites: one entry with value
        // 2. The exact cache keeps two.
        cache->Set("KEY", 2);
    }
    EXPECT_EQ(exact.Count(), 2);
    EXPECT_EQ(exact.Get("Key"), 1);
    EXPECT_EQ(folding.Count(), 1);
    EXPECT_EQ(folding.Get("key"), 2);

    Folding found(
        [](const std::string& k) -> std::optional<int> { return static_cast<int>(k.size()); },
        Letters{true}, LettersHash{true});
    EXPECT_EQ(found.GetOrAdd("abc"), 3);
    EXPECT_TRUE(found.ContainsKey("ABC"));
    EXPECT_EQ(found.Capacity(), 2000);
    EXPECT_EQ(found.MaxCapacity(), 4000);
}

TEST(DictionaryCacheTest, GetItemMayPassTheMaximumAndTheNextAdditionTrims) {
    Cache cache(2, 3);
    for (int i = 0; i < 5; ++i) {
        // GetItem stores without trimming, so five entries stand despite the maximum of 3. The Set
        // below makes six and trims to 2.
        cache.GetItem(std::to_string(i), [i](const std::string&) { return std::optional<int>(i); });
    }
    EXPECT_EQ(cache.Count(), 5);
    cache.Set("x", 9);
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_TRUE(cache.ContainsKey("x"));
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
}

TEST(DictionaryCacheTest, ConcurrentGetItemProducesAMissingKeyOnce) {
    Cache cache;
    std::atomic<int> produced{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // Eight threads ask for the same 200 keys, 1600 calls in all, yet the producer may
                // run only 200 times: for each key one call produces, and the others get its
                // result.
                int v = cache.GetItem(std::to_string(i), [&](const std::string& k) {
                    ++produced;
                    return std::optional<int>(std::stoi(k));
                });
                EXPECT_EQ(v, i);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(produced.load(), 200);
}

TEST(DictionaryCacheTest, ConcurrentUseStaysBoundedAndConsistent) {
    Cache cache(50, 100);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // The thread number in the key keeps the threads' entries apart. Set runs for
                // every third i and so uses 100 keys per thread, 600 in all, far over the maximum
                // of 100, which makes trims run amid the other calls.
                const std::string key = std::to_string(t) + ":" + std::to_string(i % 300);
                if (i % 3 == 0) {
                    cache.Set(key, i);
                } else if (i % 3 == 1) {
                    int v = 0;
                    cache.TryGetValue(key, v);
                } else {
                    cache.Remove(key);
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_LE(cache.Count(), 100);
    // Checked after the joins, when nothing changes any more: the count must agree with the
    // entries actually held.
    EXPECT_EQ(static_cast<std::size_t>(cache.Count()), cache.Entries().size());
}

}  // namespace
}  // namespace qx
