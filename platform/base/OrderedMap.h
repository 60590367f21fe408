#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <list>
#include <unordered_map>
#include <utility>

namespace qx {

namespace detail {
// Defined with the exception kinds, so this header stays free of them.
[[noreturn]] void ThrowKeyNotFound();
}  // namespace detail

// A map that walks its entries in insertion order. Lookup is average O(1); erasing keeps the order
// of the remaining entries; assigning to an existing key keeps its place.
template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
  public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using List = std::list<value_type>;
    using iterator = typename List::iterator;
    using const_iterator = typename List::const_iterator;
    using size_type = std::size_t;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> init) {
        for (const auto& e : init) insert(e);
    }
    OrderedMap(const OrderedMap& other) : entries_(other.entries_) { Reindex(); }
    OrderedMap(OrderedMap&& other) noexcept = default;
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            // Entries have const keys, so the list is rebuilt rather than assigned.
            List copy(other.entries_);
            entries_.swap(copy);
            Reindex();
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&& other) noexcept = default;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const_iterator cbegin() const { return entries_.cbegin(); }
    const_iterator cend() const { return entries_.cend(); }

    size_type size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        index_.clear();
        entries_.clear();
    }

    iterator find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : it->second;
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.cend() : const_iterator(it->second);
    }
    bool contains(const K& key) const { return index_.find(key) != index_.end(); }
    size_type count(const K& key) const { return contains(key) ? 1 : 0; }

    // Throws qx::KeyNotFoundException when the key is absent.
    V& at(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) detail::ThrowKeyNotFound();
        return it->second->second;
    }
    const V& at(const K& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) detail::ThrowKeyNotFound();
        return it->second->second;
    }

    // Inserts a default value at the end when the key is absent.
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    // Does not overwrite an existing entry.
    std::pair<iterator, bool> insert(const value_type& entry) {
        return try_emplace(entry.first, entry.second);
    }
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        auto it = index_.find(key);
        if (it != index_.end()) return {it->second, false};
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        auto last = std::prev(entries_.end());
        index_.emplace(key, last);
        return {last, true};
    }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            it->second->second = std::forward<M>(value);
            return {it->second, false};
        }
        return try_emplace(key, std::forward<M>(value));
    }

    // C#-style lookup: copies the value out when present.
    bool TryGetValue(const K& key, V& out) const {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        out = it->second->second;
        return true;
    }

    size_type erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return 0;
        entries_.erase(it->second);
        index_.erase(it);
        return 1;
    }
    iterator erase(const_iterator pos) {
        index_.erase(pos->first);
        return entries_.erase(pos);
    }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
        return a.entries_ == b.entries_;
    }

  private:
    void Reindex() {
        index_.clear();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) index_.emplace(it->first, it);
    }

    List entries_;
    std::unordered_map<K, iterator, Hash, Eq> index_;
};

}  // namespace qx
