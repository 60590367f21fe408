#pragma once
// What generated record sources need besides the protocol. Not for other code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include "thrift/Protocol.h"
#include "thrift/Record.h"
#include "thrift/RecordInfo.h"
#include "thrift/RecordInput.h"

namespace qx::thrift::detail {

// Hands out the records of one list from blocks, each element an aliasing pointer into its
// block: one allocation per block instead of one per element. An element kept alive keeps its
// block's memory too. A short list takes blocks under the allocator's small-request size (a
// larger request makes glibc consolidate its free lists, which costs more than it saves); a list
// whose own vector is already a large request takes blocks of up to 32 KiB. A block never exceeds
// what is still announced.
template <class T>
class RecordBlocks {
  public:
    static constexpr uint32_t kPerBlock =
        sizeof(T) >= 480 ? 1 : static_cast<uint32_t>(std::min<std::size_t>(32, 960 / sizeof(T)));
    static constexpr uint32_t kPerLargeBlock =
        static_cast<uint32_t>(std::max<std::size_t>(1, (std::size_t(32) << 10) / sizeof(T)));
    static constexpr uint32_t kLargeList = 1024 / sizeof(std::shared_ptr<T>);

    explicit RecordBlocks(uint32_t count)
        : left_(count), perBlock_(count >= kLargeList ? kPerLargeBlock : kPerBlock) {}
    std::shared_ptr<T> Next() {
        if (used_ == size_) {
            size_ = std::min<uint32_t>(left_, perBlock_);
            auto block = std::make_shared<T[]>(size_);
            base_ = block.get();
            owners_.Reset(std::move(block));
            used_ = 0;
        }
        --left_;
        return std::shared_ptr<T>(owners_.Next(), base_ + used_++);
    }

  private:
    OwnerRing owners_;
    T* base_ = nullptr;
    uint32_t size_ = 0;
    uint32_t used_ = 0;
    uint32_t left_;
    uint32_t perBlock_;
};

// Insertion-ordered maps: assignment to a present key keeps its place and takes the new value.
template <class M, class K, class V>
void MapPut(M& map, K&& key, V&& value) {
    map.insert_or_assign(std::forward<K>(key), std::forward<V>(value));
}

template <class M>
std::size_t MapSize(const M& map) {
    return map.size();
}

template <class M, class F>
void MapVisit(const M& map, F&& fn) {
    for (const auto& entry : map) fn(entry.first, entry.second);
}

template <class C>
std::size_t ContainerSize(const void* slot) {
    const auto& p = *static_cast<const std::shared_ptr<C>*>(slot);
    return p ? p->size() : 0;
}

template <class E>
void VectorEach(void* slot, EntryFn fn, void* context) {
    auto& p = *static_cast<std::shared_ptr<std::vector<E>>*>(slot);
    if (!p) return;
    if constexpr (std::is_same_v<E, bool>) {
        for (std::size_t i = 0; i < p->size(); ++i) {
            bool value = (*p)[i];
            fn(context, nullptr, &value);
            (*p)[i] = value;
        }
    } else {
        for (auto& e : *p) fn(context, nullptr, &e);
    }
}

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// A default element: 0, "", a new record or a new empty container (containers hold no null).
template <class E>
E MakeDefault() {
    if constexpr (IsSharedPtr<E>::value) {
        return std::make_shared<typename E::element_type>();
    } else {
        return E{};
    }
}

template <class C>
void Reset(void* slot) {
    *static_cast<std::shared_ptr<C>*>(slot) = std::make_shared<C>();
}

template <class E>
void* VectorAppend(void* slot, const void* value) {
    auto& p = *static_cast<std::shared_ptr<std::vector<E>>*>(slot);
    if (!p) p = std::make_shared<std::vector<E>>();
    E element = value ? *static_cast<const E*>(value) : MakeDefault<E>();
    if constexpr (std::is_same_v<E, bool>) {
        p->push_back(element);
        return nullptr;
    } else {
        return &p->emplace_back(std::move(element));
    }
}

template <class M>
void* MapPutDefault(void* slot, const void* key, void** keyOut) {
    auto& p = *static_cast<std::shared_ptr<M>*>(slot);
    if (!p) p = std::make_shared<M>();
    const auto& k = *static_cast<const typename M::key_type*>(key);
    auto it = p->find(k);
    if (it == p->end()) it = p->try_emplace(k, MakeDefault<typename M::mapped_type>()).first;
    if (keyOut) *keyOut = const_cast<void*>(static_cast<const void*>(&it->first));
    return &it->second;
}

template <class K, class V>
void* PairsPut(void* slot, const void* key, void** keyOut) {
    auto& p = *static_cast<std::shared_ptr<std::vector<std::pair<K, V>>>*>(slot);
    if (!p) p = std::make_shared<std::vector<std::pair<K, V>>>();
    auto& entry =
        p->emplace_back(key ? *static_cast<const K*>(key) : MakeDefault<K>(), MakeDefault<V>());
    if (keyOut) *keyOut = &entry.first;
    return &entry.second;
}

template <class K, class V>
void PairsEach(void* slot, EntryFn fn, void* context) {
    auto& p = *static_cast<std::shared_ptr<std::vector<std::pair<K, V>>>*>(slot);
    if (!p) return;
    for (auto& e : *p) fn(context, &e.first, &e.second);
}

template <class M>
void MapEach(void* slot, EntryFn fn, void* context) {
    auto& p = *static_cast<std::shared_ptr<M>*>(slot);
    if (!p) return;
    for (auto& entry : *p) {
        fn(context, const_cast<void*>(static_cast<const void*>(&entry.first)), &entry.second);
    }
}

template <class T>
Record* RecordDeref(const void* slot) {
    return static_cast<const std::shared_ptr<T>*>(slot)->get();
}

template <class T>
bool RecordAssign(void* slot, const std::shared_ptr<Record>& value) {
    auto typed = std::dynamic_pointer_cast<T>(value);
    if (value && !typed) return false;
    *static_cast<std::shared_ptr<T>*>(slot) = std::move(typed);
    return true;
}

template <class T>
void AssignAs(void* slot, const void* value) {
    *static_cast<T*>(slot) = *static_cast<const T*>(value);
}

template <class P>
bool IsNull(const void* slot) {
    return !*static_cast<const P*>(slot);
}

template <class T>
const void* Self(const Record& record) {
    return static_cast<const T*>(&record);
}

// The text form from the member table: the class name, "(", the printed fields in declaration
// order separated by ", ", ")". Nothing stands between "(" and the first field.
std::string FormatRecord(const Record& record, const RecordInfo& info);

// 15 significant digits, "E+NN" exponents, "NaN", "Infinity", "-Infinity"; -0 prints as "0".
void AppendDouble(std::string& out, double value);
// The value's name, or its number when the enum has no such value.
void AppendEnum(std::string& out, int32_t value, const EnumValue* (*values)(std::size_t*));

}  // namespace qx::thrift::detail
