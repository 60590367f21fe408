#pragma once
// The keyed client-side store that mirrors of server state derive from.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

template <class TVal, class K>
class IUpdateListener {
  public:
    using Map = OrderedMap<K, TVal>;
    virtual ~IUpdateListener() = default;
    virtual void UpdateItem(const TVal& item, const K& key, EUpdateType type) = 0;
    // The store's own live map; listeners only read it.
    virtual void UpdateItemList(Map& items) = 0;
};

template <class TVal, class K>
class IUpdateManager {
  public:
    virtual ~IUpdateManager() = default;
    virtual void CallUpdate(const TVal& item, const K& key, EUpdateType type) = 0;
    virtual void CallUpdateAll() = 0;
};

// Records under a key taken from the record itself; listeners are told synchronously, the last
// registered first. One that registers during a pass hears from the next pass on; one that
// unregisters is not told again. M is the concrete store (default-constructible, deriving from
// this class). Listeners are not owned: they unregister before they go away.
template <class TVal, class K, class M>
class BaseUpdateManger : public IUpdateManager<TVal, K>, public ISingleton {
  public:
    using Listener = IUpdateListener<TVal, K>;
    using Map = OrderedMap<K, TVal>;
    static constexpr const char* BaseUpdateManagerTag = "{0}_BaseUpdateManager";

    BaseUpdateManger() : items(std::make_shared<Map>()) {}
    ~BaseUpdateManger() override = default;

    // Created and registered with QXSingletonHelper on first use; stored before it registers.
    static M& Instance() { return data::DefaultInstance<M>::Get(); }

    virtual int32_t Size() const { return static_cast<int32_t>(map().size()); }
    Map& Dict() { return map(); }
    const Map& ValueCollection() const { return map(); }
    const Map& KeyCollection() const { return map(); }
    std::vector<TVal> Values() const {
        std::vector<TVal> out;
        out.reserve(map().size());
        for (const auto& [k, v] : map()) out.push_back(v);
        return out;
    }
    std::vector<K> Keys() const {
        std::vector<K> out;
        out.reserve(map().size());
        for (const auto& [k, v] : map()) out.push_back(k);
        return out;
    }

    virtual void Regist(Listener* listener, bool getValueNow = true) {
        if (!listener)
            throw NullReferenceException("Object reference not set to an instance of an object.");
        if (!listeners.Add(listener)) return;
        if (getValueNow) CallUpdateAll(listener);
    }
    virtual void Unregist(Listener* listener) { listeners.Remove(listener); }
    virtual TVal Get(const K& key) {
        auto it = map().find(key);
        return it == map().end() ? TVal{} : it->second;
    }
    virtual void Init(const std::vector<TVal>* mList, bool clear = true) {
        if (clear) Clear(false);
        if (mList && !mList->empty()) {
            for (const auto& record : *mList) {
                K key = KeyOf(record);
                if (map().contains(key))
                    throw ArgumentException("An item with the same key has already been added.");
                map().insert({key, record});
            }
        }
        CallUpdateAll();
    }
    void Init(const std::vector<TVal>& mList, bool clear = true) { Init(&mList, clear); }
    // Adopts the caller's map itself; a null map is refused.
    virtual void Init(std::shared_ptr<Map> mDict, bool clear = true) {
        if (!mDict) throw ArgumentNullException("Value cannot be null.", "mDict");
        if (clear) Clear(false);
        items = std::move(mDict);
        CallUpdateAll();
    }
    virtual bool Add(const TVal& data, bool callback = true) {
        return Add(KeyOf(data), data, callback);
    }
    virtual bool Add(const K& key, const TVal& item, bool callback = true) {
        if (map().contains(key)) return false;
        map().insert({key, item});
        if (callback) CallUpdate(item, key, EUpdateType::Add);
        return true;
    }
    // Listeners see the caller's object, told before the record leaves the store.
    virtual bool Remove(const TVal& data) {
        K key = KeyOf(data);
        if (!map().contains(key)) return false;
        CallUpdate(data, key, EUpdateType::Remove);
        map().erase(key);
        return true;
    }
    virtual bool Remove(const K& key) {
        auto it = map().find(key);
        if (it == map().end()) return false;
        TVal stored = it->second;
        CallUpdate(stored, key, EUpdateType::Remove);
        map().erase(key);
        return true;
    }
    virtual void Update(const TVal& data) { Update(data, true); }
    virtual void Update(const TVal& data, bool callback) { Update(KeyOf(data), data, callback); }
    virtual void Update(const K& key, const TVal& item) { Update(key, item, true); }
    virtual void Update(const K& key, const TVal& item, bool callback) {
        auto it = map().find(key);
        if (it == map().end()) {
            Add(key, item, callback);
            return;
        }
        it->second = item;
        if (callback) CallUpdate(item, key, EUpdateType::Update);
    }
    // Drops every record and every listener.
    virtual void Clear(bool callback = true) {
        map().clear();
        listeners.Clear();
        if (callback) CallUpdateAll();
    }
    void CallUpdate(const TVal& item, const K& key, EUpdateType type) override {
        Pass([&](Listener& l) { l.UpdateItem(item, key, type); });
    }
    void CallUpdateAll() override {
        Pass([&](Listener& l) { l.UpdateItemList(map()); });
    }
    virtual void CallUpdateAll(Listener* listener) {
        if (!listener)
            throw NullReferenceException("Object reference not set to an instance of an object.");
        listener->UpdateItemList(map());
    }
    void OnSingletonInit() override {}
    void OnSingletonReset() override { Clear(false); }
    void OnSingletonRelease() override {}
    void OnSingletonDispose() override {}
    virtual std::string GetGUID() {
        if (GUID.empty()) GUID = Format(BaseUpdateManagerTag, data::SimpleTypeName<TVal>());
        return GUID;
    }

    std::function<K(const TVal&)> onGetKey;

  protected:
    PassSafeList<Listener> listeners;
    std::shared_ptr<Map> items;
    std::string GUID;

    K KeyOf(const TVal& record) const {
        if (!onGetKey) throw InvalidOperationException("The store has no key function.");
        return onGetKey(record);
    }
    Map& map() const {
        if (!items) throw InvalidOperationException("The store has no map.");
        return *items;
    }

    // Every listener once, last registered first, whatever the calls do to the list.
    template <class F>
    void Pass(F&& call) {
        listeners.ForEachReverse(std::forward<F>(call));
    }
};

}  // namespace qx
