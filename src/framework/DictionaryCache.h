#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qx {

// A key-value cache with a soft bound: when an addition takes it past MaxCapacity it drops the
// least recently used entries until Capacity remain. Lookups, additions and removals may come from
// several threads at once; trims are serialised.
template <class TKey, class TValue, class Hash = std::hash<TKey>, class Eq = std::equal_to<TKey>>
class DictionaryCache {
  public:
    // Produces a value for a missing key; nullopt is "none".
    using Find = std::function<std::optional<TValue>(const TKey&)>;

    DictionaryCache() = default;
    DictionaryCache(int capacity, int maxCapacity)
        : capacity_(capacity), maxCapacity_(maxCapacity) {}
    explicit DictionaryCache(Find findMethod) : find_(std::move(findMethod)) {}
    // The defaults with the given key equality (and the hash that goes with it).
    explicit DictionaryCache(Eq comparer, Hash hash = Hash{})
        : cache_(0, std::move(hash), std::move(comparer)) {}
    DictionaryCache(Find findMethod, Eq comparer, Hash hash = Hash{})
        : find_(std::move(findMethod)), cache_(0, std::move(hash), std::move(comparer)) {}

    int MaxCapacity() const { return maxCapacity_; }
    void SetMaxCapacity(int v) { maxCapacity_ = v; }
    int Capacity() const { return capacity_; }
    void SetCapacity(int v) { capacity_ = v; }
    void SetFindMethod(Find f) {
        std::lock_guard lock(findSync_);
        find_ = std::move(f);
    }
    int Count() const { return count_; }

    // Every entry as (key, value); each one yielded counts as a visit.
    std::vector<std::pair<TKey, TValue>> Entries() {
        std::shared_lock lock(sync_);
        std::vector<std::pair<TKey, TValue>> out;
        out.reserve(cache_.size());
        for (auto& [k, item] : cache_) out.emplace_back(k, item->Visit());
        return out;
    }

    TValue GetOrAdd(const TKey& key) {
        TValue value{};
        if (TryGetValue(key, value)) return value;
        Find find;
        {
            std::lock_guard lock(findSync_);
            find = find_;
        }
        if (!find) return TValue{};
        auto produced = find(key);
        if (!produced) return TValue{};
        TValue existing{};
        if (TryAdd(key, *produced, false, existing)) return std::move(*produced);
        return existing;
    }

    TValue Get(const TKey& key) {
        TValue value{};
        TryGetValue(key, value);
        return value;
    }

    bool TryGetValue(const TKey& key, TValue& value) {
        std::shared_lock lock(sync_);
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            value = TValue{};
            return false;
        }
        value = it->second->Visit();
        return true;
    }

    // True when the key was new, false when an existing entry was overwritten.
    bool Set(const TKey& key, TValue value) {
        TValue ignored{};
        return TryAdd(key, std::move(value), true, ignored);
    }

    bool TryAdd(const TKey& key, TValue value, bool updateIfExists, TValue& resultingValue) {
        {
            std::unique_lock lock(sync_);
            auto it = cache_.find(key);
            if (it != cache_.end()) {
                resultingValue = it->second->value;
                if (updateIfExists) it->second->Set(std::move(value));
                return false;
            }
            cache_.emplace(key, std::make_shared<CacheItem>(std::move(value)));
            // Counted under the lock: a trim recounts from the table, so a later increment
            // would count this entry twice.
            ++count_;
        }
        TrimIfDue();
        resultingValue = TValue{};
        return true;
    }

    // Produces a missing value once however many callers ask at the same time; does not trim.
    TValue GetItem(const TKey& key, const Find& func) {
        TValue value{};
        if (TryGetValue(key, value)) return value;
        std::lock_guard slow(itemSync_);
        if (TryGetValue(key, value)) return value;
        if (!func) return TValue{};
        auto produced = func(key);
        if (!produced) return TValue{};
        {
            std::unique_lock lock(sync_);
            auto [it, added] = cache_.emplace(key, std::make_shared<CacheItem>(*produced));
            if (!added) return it->second->Visit();  // an addition without this lock won the race
            ++count_;
        }
        return std::move(*produced);
    }

    bool Remove(const TKey& key) {
        std::unique_lock lock(sync_);
        if (cache_.erase(key) == 0) return false;
        --count_;
        return true;
    }

    void Clear() {
        std::unique_lock lock(sync_);
        cache_.clear();
        count_ = 0;
    }

    bool ContainsKey(const TKey& key) const {
        std::shared_lock lock(sync_);
        return cache_.find(key) != cache_.end();
    }

    void CopyTo(DictionaryCache& target) {
        if (Count() == 0) return;
        for (auto& [k, v] : Entries()) target.Set(k, std::move(v));
    }

  private:
    // Visit times are wall-clock nanoseconds, kept strictly increasing so that two visits never
    // tie.
    static int64_t Now() {
        static std::atomic<int64_t> last{0};
        int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
        int64_t prev = last.load();
        for (;;) {
            int64_t next = std::max(now, prev + 1);
            if (last.compare_exchange_weak(prev, next)) return next;
        }
    }

    struct CacheItem {
        TValue value;
        std::atomic<int64_t> visitTime{0};
        explicit CacheItem(TValue v) { Set(std::move(v)); }
        void Set(TValue v) {  // under the map's exclusive lock
            value = std::move(v);
            visitTime = Now();
        }
        TValue Visit() {  // under the map's shared lock at least
            visitTime = Now();
            return value;
        }
    };

    struct SortItem {
        TKey key;
        int64_t visitTime;
    };

    void TrimIfDue() {
        const int maxCapacity = maxCapacity_;
        const int capacity = capacity_;
        if (!(maxCapacity >= 1 && count_ > maxCapacity && capacity >= 1 &&
              capacity < maxCapacity)) {
            return;
        }
        std::lock_guard trim(trimSync_);
        if (count_ <= maxCapacity) return;  // another thread trimmed meanwhile
        std::vector<SortItem> sort;
        sort.reserve(static_cast<std::size_t>(maxCapacity) + 1);
        {
            std::shared_lock lock(sync_);
            for (auto& [k, item] : cache_) sort.push_back(SortItem{k, item->visitTime.load()});
        }
        std::sort(sort.begin(), sort.end(),
                  [](const SortItem& a, const SortItem& b) { return a.visitTime < b.visitTime; });
        {
            std::unique_lock lock(sync_);
            const std::size_t n = sort.size();
            const std::size_t keep = static_cast<std::size_t>(capacity);
            for (std::size_t i = 0; n > keep && i < n - keep; ++i) cache_.erase(sort[i].key);
            count_ = static_cast<int>(cache_.size());
        }
    }

    std::atomic<int> capacity_{2000};
    std::atomic<int> maxCapacity_{4000};
    Find find_;
    mutable std::shared_mutex sync_;
    std::unordered_map<TKey, std::shared_ptr<CacheItem>, Hash, Eq> cache_;
    std::atomic<int> count_{0};
    std::mutex itemSync_;
    std::mutex findSync_;
    std::mutex trimSync_;
};

}  // namespace qx
