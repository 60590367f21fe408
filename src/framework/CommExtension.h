#pragma once

#include <memory>
#include <vector>

#include "base/OrderedMap.h"

namespace qx {

// Emptying collections that may be absent, and shallow copies.
struct CommExtension {
    template <class T>
    static std::vector<T>* ClearSafe(std::vector<T>* list) {
        if (list) list->clear();
        return list;
    }
    template <class K, class V, class H, class E>
    static OrderedMap<K, V, H, E>* ClearSafe(OrderedMap<K, V, H, E>* dict) {
        if (dict) dict->clear();
        return dict;
    }
    template <class C>
    static const std::shared_ptr<C>& ClearSafe(const std::shared_ptr<C>& c) {
        if (c) c->clear();
        return c;
    }
    // The same elements (not copies of them) in the same order; an absent source gives an empty
    // copy.
    template <class T>
    static std::vector<T> Clone(const std::vector<T>* list) {
        return list ? *list : std::vector<T>{};
    }
    template <class T>
    static std::vector<T> Clone(const std::vector<T>& list) {
        return list;
    }
    // The same pairs in the source's order, compared with the key type's default equality.
    template <class K, class V, class H, class E>
    static OrderedMap<K, V> Clone(const OrderedMap<K, V, H, E>& dict) {
        OrderedMap<K, V> copy;
        for (const auto& [k, v] : dict) copy.insert_or_assign(k, v);
        return copy;
    }
    template <class K, class V, class H, class E>
    static OrderedMap<K, V> Clone(const OrderedMap<K, V, H, E>* dict) {
        return dict ? Clone(*dict) : OrderedMap<K, V>{};
    }
};

}  // namespace qx
