#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "base/OrderedMap.h"
#include "base/StaticReset.h"
#include "framework/ObjectPool.h"

namespace qx {

namespace detail {
// One pool per closed type, made on first use and emptied by the static reset.
template <class Pool>
Pool& staticPool(typename Pool::Action onRelease) {
    struct Holder {
        std::unique_ptr<Pool> pool;
        typename Pool::Action release;
        explicit Holder(typename Pool::Action r)
            : pool(std::make_unique<Pool>(nullptr, r)), release(r) {
            RegisterStaticReset([this] { pool = std::make_unique<Pool>(nullptr, release); });
        }
    };
    static Holder holder(std::move(onRelease));
    return *holder.pool;
}

// A pool of one collection type, emptied when a collection is given back; PoolT is the locked
// core::ObjectPool or the lock-free utility::BasePool.
template <template <class> class PoolT, class C>
struct ClearingPool {
    using Pool = PoolT<C>;
    static Pool& pool() {
        return staticPool<Pool>([](C& c) { c.clear(); });
    }
    static std::shared_ptr<C> Get() { return pool().Get(); }
    static void Release(std::shared_ptr<C> c) { pool().Release(std::move(c)); }
};

// Take, run, give back; nothing is taken for an absent action. When the action throws, the
// collection is not given back.
template <class P, class F>
void WithPooled(F&& action) {
    if constexpr (std::is_constructible_v<bool, const F&>) {
        if (!static_cast<bool>(action)) return;
    }
    auto c = P::Get();
    action(*c);
    P::Release(std::move(c));
}
}  // namespace detail

// Locked pools of temporary collections, emptied when given back.
namespace core {

template <class T>
struct ListPool : detail::ClearingPool<ObjectPool, std::vector<T>> {};
template <class T>
struct HashSetPool : detail::ClearingPool<ObjectPool, std::unordered_set<T>> {};
template <class K, class V>
struct DictionaryPool : detail::ClearingPool<ObjectPool, OrderedMap<K, V>> {};

}  // namespace core

// The same pools without a lock, for one thread at a time; separate from the core pools.
namespace utility {

template <class T>
struct ListPool : detail::ClearingPool<BasePool, std::vector<T>> {};
template <class T>
struct HashSetPool : detail::ClearingPool<BasePool, std::unordered_set<T>> {};
template <class K, class V>
struct DictionaryPool : detail::ClearingPool<BasePool, OrderedMap<K, V>> {};
struct StringBuilderPool : detail::ClearingPool<BasePool, std::string> {};

// Take-run-return over the utility pools.
struct QXPoolUtility {
    template <class F>
    static void OnPoolStringBuilder(F&& action) {
        detail::WithPooled<StringBuilderPool>(std::forward<F>(action));
    }
    template <class T, class F>
    static void OnPoolList(F&& action) {
        detail::WithPooled<ListPool<T>>(std::forward<F>(action));
    }
    template <class T, class F>
    static void OnPoolHashSet(F&& action) {
        detail::WithPooled<HashSetPool<T>>(std::forward<F>(action));
    }
    template <class K, class V, class F>
    static void OnPoolDictionary(F&& action) {
        detail::WithPooled<DictionaryPool<K, V>>(std::forward<F>(action));
    }
};

}  // namespace utility

// Short forms over the core pools plus a string-builder pool of its own.
struct QXPoolAnything {
    using StringBuilders = detail::ClearingPool<core::ObjectPool, std::string>;

    static std::shared_ptr<std::string> GetStringBuilder() { return StringBuilders::Get(); }
    static void Release(std::shared_ptr<std::string> builder) {
        StringBuilders::Release(std::move(builder));
    }
    template <class T>
    static std::shared_ptr<std::vector<T>> GetList() {
        return core::ListPool<T>::Get();
    }
    template <class T>
    static void Release(std::shared_ptr<std::vector<T>> list) {
        core::ListPool<T>::Release(std::move(list));
    }
    template <class T>
    static std::shared_ptr<std::unordered_set<T>> GetHashSet() {
        return core::HashSetPool<T>::Get();
    }
    template <class T>
    static void Release(std::shared_ptr<std::unordered_set<T>> set) {
        core::HashSetPool<T>::Release(std::move(set));
    }
    template <class K, class V>
    static std::shared_ptr<OrderedMap<K, V>> GetDictionary() {
        return core::DictionaryPool<K, V>::Get();
    }
    template <class K, class V>
    static void Release(std::shared_ptr<OrderedMap<K, V>> d) {
        core::DictionaryPool<K, V>::Release(std::move(d));
    }

    template <class K, class V, class F>
    static void DoDict(F&& action) {
        detail::WithPooled<core::DictionaryPool<K, V>>(std::forward<F>(action));
    }
    template <class F>
    static void DoStringBuilder(F&& action) {
        detail::WithPooled<StringBuilders>(std::forward<F>(action));
    }
    template <class T, class F>
    static void DoList(F&& action) {
        detail::WithPooled<core::ListPool<T>>(std::forward<F>(action));
    }
    template <class T, class F>
    static void DoHashSet(F&& action) {
        detail::WithPooled<core::HashSetPool<T>>(std::forward<F>(action));
    }
};

// Gives a builder back to QXPoolAnything's pool.
struct StringBuildingExtension {
    static void Release(std::shared_ptr<std::string> builder) {
        QXPoolAnything::Release(std::move(builder));
    }
};

}  // namespace qx
