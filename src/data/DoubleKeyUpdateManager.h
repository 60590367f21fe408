/*
 * Stores each record in two maps, one per key, and keeps a summed item number for every second
 * key. Init, Add, Remove and Update derive both keys through the two key functions, change the
 * maps and the totals together, and then notify the listeners. Both key functions must therefore
 * be set before the first record arrives. Derived classes say how a record's number is read and
 * written, and the singleton form supplies neutral versions of both.
 */
#pragma once
// Records under a unique first key, indexed by a shared second key with a running total per
// second key.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/OrderedMap.h"
#include "base/StaticReset.h"
#include "data/DefaultInstance.h"
#include "data/PassSafeList.h"
#include "data/TypeName.h"
#include "data/UpdateTypes.h"
#include "framework/QXSingleton.h"

namespace qx {

template <class TVal, class K1, class K2>
class IDoubleKeyUpdateListener {
  public:
    virtual ~IDoubleKeyUpdateListener() = default;
    virtual void UpdateItem(const TVal& item, const K1& key, const K2& secondKey,
                            EUpdateType type) = 0;
    // The maps are the store's own, passed by mutable reference, so a listener that changes them
    // changes the store.
    virtual void UpdateK1ItemList(OrderedMap<K1, TVal>& items) = 0;
    virtual void UpdateK2ItemList(OrderedMap<K2, TVal>& items) = 0;
};

template <class TVal, class K1, class K2>
class IDoubleKeyUpdateManager {
  public:
    virtual ~IDoubleKeyUpdateManager() = default;
    virtual void CallUpdate(const TVal& item, const K1& key, const K2& secondKey,
                            EUpdateType type) = 0;
    virtual void CallUpdateAll() = 0;
};

// Listeners are told first registered first, and stay registered across Clear and Init. One that
// registers during a pass hears from the next pass on; one that unregisters is not told again.
template <class TVal, class K1, class K2>
class DoubleKeyUpdateManager : public IDoubleKeyUpdateManager<TVal, K1, K2> {
  public:
    using Listener = IDoubleKeyUpdateListener<TVal, K1, K2>;
    using K1Map = OrderedMap<K1, TVal>;
    using K2Map = OrderedMap<K2, TVal>;
    static constexpr const char* BaseUpdateManagerTag = "{0}_DoubleKeyUpdateManager";

    ~DoubleKeyUpdateManager() override = default;

    // Counts first keys, so records that share a second key count separately.
    virtual int32_t Size() const { return static_cast<int32_t>(k1Map.size()); }
    const K1Map& ValueCollection() const { return k1Map; }
    // Copies the values, so the caller can change the store while going through the result.
    std::vector<TVal> Values() const {
        std::vector<TVal> out;
        out.reserve(k1Map.size());
        for (const auto& [k, v] : k1Map) out.push_back(v);
        return out;
    }

    virtual void Regist(Listener* listener, bool getValueNow = true) {
        if (!listener)
            throw NullReferenceException("Object reference not set to an instance of an object.");
        // When the list does not accept the listener, it gets no initial content either.
        if (!listeners.Add(listener)) return;
        // Only the new listener is brought up to date; the others have already seen this content.
        if (getValueNow) CallUpdateAll(listener);
    }
    // Listeners are registered as raw pointers, so one must unregister before it is destroyed.
    virtual void Unregist(Listener* listener) { listeners.Remove(listener); }
    TVal GetByK1(const K1& key) const {
        // A missing key answers a default-constructed value, which is null when TVal is a pointer
        // type.
        auto it = k1Map.find(key);
        return it == k1Map.end() ? TVal{} : it->second;
    }
    TVal GetByK2(const K2& key) const {
        auto it = k2Map.find(key);
        return it == k2Map.end() ? TVal{} : it->second;
    }
    bool Contains(const K2& k2) const { return k2Map.contains(k2); }
    virtual int32_t GetItemNum(const TVal& t) = 0;
    virtual void SetItemNum(const TVal& t, int32_t num) = 0;
    virtual int32_t GetItemNumByK2(const K2& k2) {
        auto it = k2NumDict.find(k2);
        return it == k2NumDict.end() ? 0 : it->second;
    }

    virtual void Init(const std::vector<TVal>* mList, bool clear = true) {
        // Clear tells the listeners itself, so they hear of the empty content first and of the new
        // content at the end. Without `clear`, the records are merged into what is there.
        if (clear) Clear(false);
        if (mList && !mList->empty()) {
            for (const auto& record : *mList) {
                K1 k1 = FirstKey(record);
                K2 k2 = SecondKey(record);
                k1Map.insert_or_assign(k1, record);
                // The last record of a second key wins here, whereas Add keeps the first. Records
                // 1 and 2 under second key 5 leave record 2 in k2Map after Init, but record 1
                // after two Adds.
                k2Map.insert_or_assign(k2, record);
                // operator[] starts a new second key at 0, so numbers 3 and 4 under the same key
                // add up to 7.
                k2NumDict[k2] += GetItemNum(record);
            }
        }
        CallUpdateAll();
    }
    void Init(const std::vector<TVal>& mList, bool clear = true) { Init(&mList, clear); }

    // Always notifies and answers true; a present first key changes nothing stored.
    virtual bool Add(const TVal& data, bool callback = true) {
        (void)callback;
        K1 k1 = FirstKey(data);
        K2 k2 = SecondKey(data);
        if (!k1Map.contains(k1)) {
            k1Map.insert({k1, data});
            k2NumDict[k2] += GetItemNum(data);
        }
        if (!k2Map.contains(k2)) k2Map.insert({k2, data});
        CallUpdate(data, k1, k2, EUpdateType::Add);
        return true;
    }
    // The record is held here: the caller may pass the stored entry itself, which the erase frees.
    virtual bool Remove(const TVal& passed) {
        const TVal data = passed;
        K1 k1 = FirstKey(data);
        K2 k2 = SecondKey(data);
        auto it = k1Map.find(k1);
        // An unknown first key counts as removed already: the answer is true and nobody is
        // notified.
        if (it == k1Map.end()) return true;
        // The number comes from the stored record, since that is the one the total was built from;
        // the passed one may carry another.
        const int32_t d = GetItemNum(it->second);
        k1Map.erase(k1);
        const int32_t h = k2NumDict.at(k2);
        // With a total of 10 and a stored number of 3, the second key stays with 7; with a total
        // of 3 it is dropped from both maps.
        if (h == d) {
            k2NumDict.erase(k2);
            k2Map.erase(k2);
        } else {
            k2NumDict[k2] = h - d;
        }
        CallUpdate(data, k1, k2, EUpdateType::Remove);
        return true;
    }
    // The passed object takes the new number; the stored one keeps its own.
    virtual void Update(const TVal& data, int32_t newNum = 0) {
        K1 k1 = FirstKey(data);
        K2 k2 = SecondKey(data);
        auto it = k1Map.find(k1);
        if (it != k1Map.end()) {
            // Read before SetItemNum, because with a pointer type the passed and the stored record
            // can be the same object, and the old number would be lost.
            const int32_t d = GetItemNum(it->second);
            SetItemNum(data, newNum);
            const int32_t current = k2NumDict.at(k2);
            // Swaps the old share for the new one: total 10, old number 3 and new number 5 give 5
            // - 3 + 10 = 12.
            k2NumDict[k2] = newNum - d + current;
        }
        if (!k2Map.contains(k2)) k2Map.insert({k2, data});
        CallUpdate(data, k1, k2, EUpdateType::Update);
    }
    // Keeps the listeners and always tells them of the empty content.
    virtual void Clear(bool callback = true) {
        (void)callback;
        k1Map.clear();
        k2Map.clear();
        k2NumDict.clear();
        CallUpdateAll();
    }
    void CallUpdate(const TVal& item, const K1& key, const K2& secondKey,
                    EUpdateType type) override {
        listeners.ForEach([&](Listener& l) { l.UpdateItem(item, key, secondKey, type); });
    }
    void CallUpdateAll() override {
        listeners.ForEach([&](Listener& l) {
            // Each listener gets both maps before the next one is told.
            l.UpdateK1ItemList(k1Map);
            l.UpdateK2ItemList(k2Map);
        });
    }
    virtual void CallUpdateAll(Listener* listener) {
        if (!listener)
            throw NullReferenceException("Object reference not set to an instance of an object.");
        listener->UpdateK1ItemList(k1Map);
        listener->UpdateK2ItemList(k2Map);
    }
    virtual std::string GetGUID() {
        // Built on first use and kept, since the name depends only on the record type.
        if (GUID.empty()) GUID = Format(BaseUpdateManagerTag, data::SimpleTypeName<TVal>());
        return GUID;
    }

    std::function<K1(const TVal&)> onGetFirstKey;
    std::function<K2(const TVal&)> onGetSecondKey;

  protected:
    DoubleKeyUpdateManager() = default;

    PassSafeList<Listener> listeners;
    K1Map k1Map;
    K2Map k2Map;
    OrderedMap<K2, int32_t> k2NumDict;
    std::string GUID;

    K1 FirstKey(const TVal& record) const {
        // Fails with a clear message, where calling an empty std::function would throw
        // bad_function_call.
        if (!onGetFirstKey) throw InvalidOperationException("The store has no first-key function.");
        return onGetFirstKey(record);
    }
    K2 SecondKey(const TVal& record) const {
        if (!onGetSecondKey)
            throw InvalidOperationException("The store has no second-key function.");
        return onGetSecondKey(record);
    }
};

// The singleton form; M derives from it and has a public parameterless constructor.
template <class TVal, class K1, class K2, class M>
class DefaultDoubleKeyUpdateManager : public DoubleKeyUpdateManager<TVal, K1, K2>,
                                      public ISingleton {
  public:
    static M& Instance() { return data::DefaultInstance<M>::Get(); }
    static bool HasInstance() { return data::DefaultInstance<M>::Exists(); }
    // Records carry no number by default, so the totals stay 0 unless M overrides this.
    int32_t GetItemNum(const TVal&) override { return 0; }
    void SetItemNum(const TVal&, int32_t) override {}
    void OnSingletonInit() override {}
    // The listeners stay registered over a reset and are told of the empty content.
    void OnSingletonReset() override { this->Clear(false); }
    void OnSingletonRelease() override {}
    void OnSingletonDispose() override {}
};

}  // namespace qx
