#pragma once
// Main-thread registries that tell code of what it did not ask for: response handlers per
// response type, signal receivers per value type (or integer key), and the event hub per integer
// code. Delivery runs from the last registered member to the first; a member that leaves during
// its call does not disturb the walk, and one added during a walk is not called in it.
#include <algorithm>
#include <any>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/QXSingleton.h"
#include "network/Wrappers.h"

namespace qx {

class IResponseParser {
  public:
    virtual ~IResponseParser() = default;
    // rw goes back to its pool afterwards; the handler may keep rw.response only.
    virtual void OnParseResponse(ResponseWrapper& rw) = 0;
};

class ResponseParseHelper : public QXSingleton<ResponseParseHelper> {
  public:
    void Regist(int16_t respType, IResponseParser* handler);
    void Unregist(int16_t respType, IResponseParser* handler);
    void OnParse(ResponseWrapper& rw);
    // The handlers of a type in registration order (empty when it has no list).
    std::vector<IResponseParser*> Handlers(int16_t respType) const;
    bool HasList(int16_t respType) const { return dict_.count(respType) != 0; }

  private:
    std::unordered_map<int16_t, std::vector<IResponseParser*>> dict_;
};

class ISignalReciever {
  public:
    virtual ~ISignalReciever() = default;
    virtual void OnHandleSignal(const std::any& value) = 0;
};

// Declares a value type that a receiver takes (the toolkit's helper registers one entry per
// declared type).
template <class T>
class ISignalReceiver {
  public:
    virtual ~ISignalReceiver() = default;
};

namespace detail {
// One list per key. A walk goes over the members present when it starts, last first, and skips
// those removed during it; members added during it wait for the next walk.
template <class Key>
class ReceiverTable {
  public:
    void Add(ISignalReciever* receiver, const Key& key) { lists_[key].push_back(receiver); }
    void Remove(ISignalReciever* receiver, const Key& key) {
        auto it = lists_.find(key);
        if (it == lists_.end()) return;
        auto& list = it->second;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == receiver) {
                list.erase(list.begin() + static_cast<long>(i));
                return;
            }
        }
    }
    void Send(const Key& key, const std::any& value) {
        auto it = lists_.find(key);
        if (it == lists_.end()) return;
        // The members as the walk starts, last first; one removed meanwhile is not called.
        const std::vector<ISignalReciever*> snapshot = it->second;
        auto& live = it->second;  // node-based map: the reference survives other keys' inserts
        for (size_t i = snapshot.size(); i-- > 0;) {
            if (std::find(live.begin(), live.end(), snapshot[i]) == live.end()) continue;
            snapshot[i]->OnHandleSignal(value);
        }
    }
    size_t Count(const Key& key) const {
        auto it = lists_.find(key);
        return it == lists_.end() ? 0 : it->second.size();
    }
    void Clear() { lists_.clear(); }

  private:
    std::unordered_map<Key, std::vector<ISignalReciever*>> lists_;
};
}  // namespace detail

// Keyed by the value's own type (never by a hash of it, which two types may share).
class QXSimpleSignals : public QXSingleton<QXSimpleSignals> {
  public:
    void Add(ISignalReciever* receiver, std::type_index type) { byType_.Add(receiver, type); }
    void Add(ISignalReciever* receiver, int32_t key) { byKey_.Add(receiver, key); }
    void Remove(ISignalReciever* receiver, std::type_index type) { byType_.Remove(receiver, type); }
    void Remove(ISignalReciever* receiver, int32_t key) { byKey_.Remove(receiver, key); }
    void Send(std::type_index type, const std::any& value) { byType_.Send(type, value); }
    void Send(int32_t key, const std::any& value) { byKey_.Send(key, value); }
    // A record reaches the receivers of its own class; the value travels as the record pointer.
    void SendRecord(const TBasePtr& record) {
        if (!record) return;
        const auto& r = *record;
        byType_.Send(std::type_index(typeid(r)), std::any(record));
    }
    // Any other value (an enumeration such as a memory level) goes under its type.
    template <class T>
    void SendValue(const T& value) {
        byType_.Send(std::type_index(typeid(T)), std::any(value));
    }
    size_t Count(std::type_index type) const { return byType_.Count(type); }
    void OnSingletonRelease() override;

  private:
    detail::ReceiverTable<std::type_index> byType_;
    detail::ReceiverTable<int32_t> byKey_;
};

class QXSimpleEvent : public QXSingleton<QXSimpleEvent> {
  public:
    static constexpr int32_t DeviceMemoryReport = 10001;
    void Add(ISignalReciever* receiver, int32_t code) { table_.Add(receiver, code); }
    void Remove(ISignalReciever* receiver, int32_t code) { table_.Remove(receiver, code); }
    void Send(int32_t code, const std::any& value) { table_.Send(code, value); }
    size_t Count(int32_t code) const { return table_.Count(code); }
    void OnSingletonRelease() override;

  private:
    detail::ReceiverTable<int32_t> table_;
};

}  // namespace qx
