#pragma once

#include <string>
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
        explicit Holder(typename Pool::Action r) : pool(std::make_unique<Pool>(nullptr, r)), release(r) {
            RegisterStaticReset([this] { pool = std::make_unique<Pool>(nullptr, release); });
        }
    };
    static Holder holder(std::move(onRelease));
    return *holder.pool;
}
}  // namespace detail

// Locked pools of temporary collections, emptied when given back.
namespace core {

template <class T>
struct ListPool {
    using Pool = ObjectPool<std::vector<T>>;
    static Pool& pool() { return detail::staticPool<Pool>([](std::vector<T>& l) { l.clear(); }); }
    static std::shared_ptr<std::vector<T>> Get() { return pool().Get(); }
    static void Release(std::shared_ptr<std::vector<T>> list) { pool().Release(std::move(list)); }
};

template <class T>
struct HashSetPool {
    using Pool = ObjectPool<std::unordered_set<T>>;
    static Pool& pool() {
        return detail::staticPool<Pool>([](std::unordered_set<T>& s) { s.clear(); });
    }
    static std::shared_ptr<std::unordered_set<T>> Get() { return pool().Get(); }
    static void Release(std::shared_ptr<std::unordered_set<T>> set) { pool().Release(std::move(set)); }
};

template <class K, class V>
struct DictionaryPool {
    using Pool = ObjectPool<OrderedMap<K, V>>;
    static Pool& pool() { return detail::staticPool<Pool>([](OrderedMap<K, V>& d) { d.clear(); }); }
    static std::shared_ptr<OrderedMap<K, V>> Get() { return pool().Get(); }
    static void Release(std::shared_ptr<OrderedMap<K, V>> d) { pool().Release(std::move(d)); }
};

}  // namespace core

// The same pools without a lock, for one thread at a time; separate from the core pools.
namespace utility {

template <class T>
struct ListPool {
    using Pool = BasePool<std::vector<T>>;
    static Pool& pool() { return detail::staticPool<Pool>([](std::vector<T>& l) { l.clear(); }); }
    static std::shared_ptr<std::vector<T>> Get() { return pool().Get(); }
    static void Release(std::shared_ptr<std::vector<T>> list) { pool().Release(std::move(list)); }
};

template <class T>
struct HashSetPool {
    using Pool = BasePool<std::unordered_set<T>>;
    static Pool& pool() {
        return detail::staticPool<Pool>([](std::unordered_set<T>& s) { s.clear(); });
    }
    static std::shared_ptr<std::unordered_set<T>> Get() { return pool().Get(); }
    static void Release(std::shared_ptr<std::unordered_set<T>> set) { pool().Release(std::move(set)); }
};

template <class K, class V>
struct DictionaryPool {
    using Pool = BasePool<OrderedMap<K, V>>;
    static Pool& pool() { return detail::staticPool<Pool>([](OrderedMap<K, V>& d) { d.clear(); }); }
    static std::shared_ptr<OrderedMap<K, V>> Get() { return pool().Get(); }
    static void Release(std::shared_ptr<OrderedMap<K, V>> d) { pool().Release(std::move(d)); }
};

struct StringBuilderPool {
    using Pool = BasePool<std::string>;
    static Pool& pool();
    static std::shared_ptr<std::string> Get() { return pool().Get(); }
    static void Release(std::shared_ptr<std::string> builder) { pool().Release(std::move(builder)); }
};

// Take-run-return over the utility pools; nothing is taken for an absent action. When the action
// throws, the collection is not given back.
struct QXPoolUtility {
    template <class F>
    static void OnPoolStringBuilder(F&& action) {
        if (!isPresent(action)) return;
        auto b = StringBuilderPool::Get();
        action(*b);
        StringBuilderPool::Release(std::move(b));
    }
    template <class T, class F>
    static void OnPoolList(F&& action) {
        if (!isPresent(action)) return;
        auto l = ListPool<T>::Get();
        action(*l);
        ListPool<T>::Release(std::move(l));
    }
    template <class T, class F>
    static void OnPoolHashSet(F&& action) {
        if (!isPresent(action)) return;
        auto s = HashSetPool<T>::Get();
        action(*s);
        HashSetPool<T>::Release(std::move(s));
    }

    template <class K, class V, class F>
    static void OnPoolDictionary(F&& action) {
        if (!isPresent(action)) return;
        auto d = DictionaryPool<K, V>::Get();
        action(*d);
        DictionaryPool<K, V>::Release(std::move(d));
    }

private:
    template <class F>
    static bool isPresent(const F& f) {
        if constexpr (std::is_constructible_v<bool, const F&>) return static_cast<bool>(f);
        else return true;
    }
};

}  // namespace utility

// Short forms over the core pools plus a string-builder pool of its own.
struct QXPoolAnything {
    using StringBuilderPool = core::ObjectPool<std::string>;
    static StringBuilderPool& stringBuilders();

    static std::shared_ptr<std::string> GetStringBuilder() { return stringBuilders().Get(); }
    static void Release(std::shared_ptr<std::string> builder) {
        stringBuilders().Release(std::move(builder));
    }
    template <class T>
    static std::shared_ptr<std::vector<T>> GetList() { return core::ListPool<T>::Get(); }
    template <class T>
    static void Release(std::shared_ptr<std::vector<T>> list) { core::ListPool<T>::Release(std::move(list)); }
    template <class T>
    static std::shared_ptr<std::unordered_set<T>> GetHashSet() { return core::HashSetPool<T>::Get(); }
    template <class T>
    static void Release(std::shared_ptr<std::unordered_set<T>> set) {
        core::HashSetPool<T>::Release(std::move(set));
    }

    template <class K, class V>
    static std::shared_ptr<OrderedMap<K, V>> GetDictionary() { return core::DictionaryPool<K, V>::Get(); }
    template <class K, class V>
    static void Release(std::shared_ptr<OrderedMap<K, V>> d) {
        core::DictionaryPool<K, V>::Release(std::move(d));
    }
    template <class K, class V, class F>
    static void DoDict(F&& action) {
        if (!isPresent(action)) return;
        auto d = GetDictionary<K, V>();
        action(*d);
        Release<K, V>(std::move(d));
    }

    template <class F>
    static void DoStringBuilder(F&& action) {
        if (!isPresent(action)) return;
        auto b = GetStringBuilder();
        action(*b);
        Release(std::move(b));
    }
    template <class T, class F>
    static void DoList(F&& action) {
        if (!isPresent(action)) return;
        auto l = GetList<T>();
        action(*l);
        Release<T>(std::move(l));
    }
    template <class T, class F>
    static void DoHashSet(F&& action) {
        if (!isPresent(action)) return;
        auto s = GetHashSet<T>();
        action(*s);
        Release<T>(std::move(s));
    }

private:
    template <class F>
    static bool isPresent(const F& f) {
        if constexpr (std::is_constructible_v<bool, const F&>) return static_cast<bool>(f);
        else return true;
    }
};

// Gives a builder back to QXPoolAnything's pool.
struct StringBuildingExtension {
    static void Release(std::shared_ptr<std::string> builder) {
        QXPoolAnything::Release(std::move(builder));
    }
};

}  // namespace qx
