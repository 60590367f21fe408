#pragma once
// Main-thread registries that tell code of what it did not ask for: response handlers per
// response type, signal receivers per value type (or integer key), and the event hub per integer
// code. Delivery runs from the last registered member to the first; a member that leaves during
// its call does not disturb the walk, and one added during a walk is not called in it.
#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/QXSingleton.h"
#include "framework/ResponseWrapper.h"
#include "network/Wrappers.h"

namespace qx {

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
// One list of members per key, in registration order. Each registration carries a number that
// is never reused, so a walk can tell a member still listed from a new registration of the same
// object, or of another object built at the same address, that came during the walk. A walk goes
// over the members present when it starts, last first, and skips those removed during it;
// members added during it wait for the next walk.
template <class Key, class T>
class MemberTable {
  public:
    // With `unique`, a member already listed under the key is not added again.
    void Add(const Key& key, T* member, bool unique) {
        auto& list = lists_[key];
        if (!list) list = std::make_shared<List>();
        if (unique)
            for (const auto& e : *list)
                if (e.member == member) return;
        list->push_back({member, ++next_});
    }
    // Removes the first registration of the member.
    void Remove(const Key& key, T* member) {
        auto it = lists_.find(key);
        if (it == lists_.end()) return;
        auto& list = *it->second;
        for (auto e = list.begin(); e != list.end(); ++e) {
            if (e->member == member) {
                list.erase(e);
                return;
            }
        }
    }
    template <class Call>
    void WalkLastFirst(const Key& key, Call&& call) {
        auto it = lists_.find(key);
        if (it == lists_.end()) return;
        // Held, so a member that empties the table during its call leaves the walk valid.
        const std::shared_ptr<List> live = it->second;
        const List snapshot = *live;
        for (size_t i = snapshot.size(); i-- > 0;) {
            if (!Listed(*live, snapshot[i].sequence)) continue;
            call(snapshot[i].member);
        }
    }
    size_t Count(const Key& key) const {
        auto it = lists_.find(key);
        return it == lists_.end() ? 0 : it->second->size();
    }
    bool HasList(const Key& key) const { return lists_.count(key) != 0; }
    std::vector<T*> Members(const Key& key) const {
        std::vector<T*> out;
        auto it = lists_.find(key);
        if (it != lists_.end())
            for (const auto& e : *it->second) out.push_back(e.member);
        return out;
    }
    // Empties every list in place too, so a walk in progress calls nobody more.
    void Clear() {
        for (auto& [key, list] : lists_) list->clear();
        lists_.clear();
    }

  private:
    struct Entry {
        T* member;
        uint64_t sequence;
    };
    using List = std::vector<Entry>;
    static bool Listed(const List& list, uint64_t sequence) {
        for (const auto& e : list)
            if (e.sequence == sequence) return true;
        return false;
    }
    std::unordered_map<Key, std::shared_ptr<List>> lists_;
    uint64_t next_ = 0;
};

template <class Key>
class ReceiverTable {
  public:
    void Add(ISignalReciever* receiver, const Key& key) { table_.Add(key, receiver, false); }
    void Remove(ISignalReciever* receiver, const Key& key) { table_.Remove(key, receiver); }
    void Send(const Key& key, const std::any& value) {
        table_.WalkLastFirst(key, [&](ISignalReciever* r) { r->OnHandleSignal(value); });
    }
    size_t Count(const Key& key) const { return table_.Count(key); }
    void Clear() { table_.Clear(); }

  private:
    MemberTable<Key, ISignalReciever> table_;
};
}  // namespace detail

// The response handler table; it registers itself with QXServices as the IResponseParseHelper
// that record-bound views use.
class ResponseParseHelper : public QXSingleton<ResponseParseHelper>, public IResponseParseHelper {
  public:
    void Regist(int16_t respType, IResponseParser* handler) override;
    void Unregist(int16_t respType, IResponseParser* handler) override;
    // The handlers last registered first; one that throws ends the walk (nothing is caught).
    void OnParse(const ResponseWrapper& rw);
    // The handlers of a type in registration order (empty when it has no list).
    std::vector<IResponseParser*> Handlers(int16_t respType) const;
    bool HasList(int16_t respType) const { return dict_.HasList(respType); }
    void OnSingletonInit() override;

  private:
    detail::MemberTable<int16_t, IResponseParser> dict_;
};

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
