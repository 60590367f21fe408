/*
 * Loads a table's root once and passes it to every callback that was waiting for it. Load either
 * answers from _Data or queues the callback and starts a request if none is outstanding; Complete
 * stores the root, runs LoadExtend and then calls the waiting callbacks. The list and map managers
 * use LoadExtend to pick up their items before any callback looks for one. The Default forms
 * supply the matching and read the items from the root's "Items" property.
 */
#pragma once
// The callback-driven table managers: the root arrives through the loader's asynchronous
// operation, and look-ups answer through callbacks once the table is there.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "base/OrderedMap.h"
#include "data/ThriftDataManager.h"
#include "engine/Debug.h"

namespace qx {

template <class T>
class ThriftDataAsyncManager : public ISingleton {
  public:
    using Callback = std::function<void(const std::shared_ptr<T>&)>;
    ~ThriftDataAsyncManager() override = default;

    virtual std::string _VersionName() {
        // Derived once and then kept; a subclass that fills _versionName beforehand keeps its own
        // name.
        if (_versionName.empty()) _versionName = data::SimpleTypeName<T>();
        return _versionName;
    }
    // Only starts the request, so the table may still be missing when initialisation returns.
    void OnSingletonInit() override { Load(nullptr); }
    void OnSingletonReset() override {
        // Must come before Load, which would otherwise find _Data set and request nothing.
        Unload();
        Load(nullptr);
    }
    void OnSingletonRelease() override { Unload(); }
    void OnSingletonDispose() override {}

    // Answers at once when loaded; otherwise waits for the one outstanding request.
    virtual void Load(Callback callback) {
        if (_Data) {
            if (callback) callback(_Data);
            return;
        }
        // Stored before the isLoading check, so a caller arriving during an outstanding request is
        // answered by that request.
        if (callback) OnGet.push_back(std::move(callback));
        if (isLoading) return;
        // Set before the loader is called: if the loader answers within the call, Complete clears
        // the flag, and setting it afterwards would block later loads.
        isLoading = true;
        auto& loader = data::RequireTableLoader();
        // The manager outlives its requests: Default forms are never freed while the process runs.
        loader.template OnLoadThrfitDataAsync<T>(
            _VersionName(), [this](std::shared_ptr<T> root) { Complete(std::move(root)); });
    }
    // Drops the root only; isLoading and the waiting callbacks are left as they are.
    virtual void Unload() { _Data.reset(); }

    std::shared_ptr<T> _Data;

  protected:
    // Runs after _Data is set and before the callbacks, so overrides can prepare what the
    // callbacks will read.
    virtual void LoadExtend() {}
    std::string _versionName;
    std::vector<Callback> OnGet;
    bool isLoading = false;

  private:
    void Complete(std::shared_ptr<T> root) {
        isLoading = false;
        _Data = std::move(root);
        LoadExtend();
        // Moved to a local first, because a callback may call Load and append to OnGet while this
        // loop runs.
        auto waiting = std::move(OnGet);
        OnGet.clear();
        for (auto& cb : waiting) cb(_Data);
    }
};

template <class T, class K, class N>
class ThriftListDataAsyncManager : public ThriftDataAsyncManager<T> {
  public:
    using ItemPtr = std::shared_ptr<K>;
    using List = std::vector<ItemPtr>;
    using ItemCallback = std::function<void(const ItemPtr&)>;

    void Unload() override {
        data::ClearHeld(___list);
        ThriftDataAsyncManager<T>::Unload();
    }
    virtual bool IsMatch(const ItemPtr& item, const N& key) = 0;
    virtual void LoadList() {}
    // From the current list; never loads.
    virtual ItemPtr GetItem(const N& key) {
        // Null means either no match or a list that is not there yet.
        if (!___list) return nullptr;
        return data::FirstMatch(*___list, [&](const ItemPtr& item) { return IsMatch(item, key); });
    }
    // Loaded: every match, in list order. Not loaded: after the load, the first match or null.
    virtual void GetItemAsync(const N& key, ItemCallback callback) {
        if (___list) {
            const std::size_t count = ___list->size();
            // The count is fixed at the start, so items a callback appends are not visited. The
            // current size is checked as well: if a list of 5 shrinks to 2 during index 1, the
            // loop ends at index 2.
            for (std::size_t i = 0; i < count && i < ___list->size(); ++i) {
                // The copied pointer keeps the item alive even if the callback removes it from the
                // list.
                auto item = (*___list)[i];
                if (IsMatch(item, key) && callback) callback(item);
            }
            return;
        }
        // Key and callback are copied because the load may complete after this call has returned.
        // If the root is loaded but its list is unset, Load answers at once and the callback gets
        // null.
        this->Load([this, key, callback](const std::shared_ptr<T>&) {
            if (!callback) return;
            callback(___list ? GetItem(key) : nullptr);
        });
    }
    virtual void DebugSelf() { data::DebugList(___list); }
    const std::shared_ptr<List>& ListOfItems() const { return ___list; }

  protected:
    void LoadExtend() override {
        ThriftDataAsyncManager<T>::LoadExtend();
        LoadList();
    }
    std::shared_ptr<List> ___list;
};

template <class T, class K, class P>
class ThrifDictDataAsyncManager : public ThriftDataAsyncManager<T> {
  public:
    using ItemPtr = std::shared_ptr<K>;
    using Dict = OrderedMap<P, ItemPtr>;
    using ItemCallback = std::function<void(const ItemPtr&)>;
    static constexpr const char* S_DebugFormat_Dict = data::kDebugFormatDict;

    void Unload() override {
        data::ClearHeld(___dict);
        ThriftDataAsyncManager<T>::Unload();
    }
    virtual void LoadDict() {}
    virtual ItemPtr GetItem(const P& key) {
        return ___dict ? data::FindItem(*___dict, key) : nullptr;
    }
    // On a loaded map an absent key leaves the callback uncalled; after a load the callback is
    // called with null for an absent key.
    virtual void GetItemAsync(const P& key, ItemCallback callback) {
        if (___dict) {
            auto it = ___dict->find(key);
            if (it != ___dict->end() && callback) callback(it->second);
            return;
        }
        this->Load([this, key, callback](const std::shared_ptr<T>&) {
            if (callback) callback(GetItem(key));
        });
    }
    // typeid of the object gives the concrete manager's type, so the log names that class.
    virtual void DebugSelf() { data::DebugDict(___dict, typeid(*this)); }

  protected:
    void LoadExtend() override {
        ThriftDataAsyncManager<T>::LoadExtend();
        LoadDict();
    }
    std::shared_ptr<Dict> ___dict;
};

template <class T, class K, class N, class M>
class DefaultThriftListDataAsyncManager : public ThriftListDataAsyncManager<T, K, N>,
                                          public data::DefaultTable<M> {
  public:
    static constexpr const char* S_Id = data::kIdField;

    bool IsMatch(const std::shared_ptr<K>& item, const N& key) override {
        // Null items never match. The key type must fit the declared kind exactly: an int32_t key
        // never matches an "Id" stored as I64.
        return item && data::PropertyEquals<N>(*item, S_Id, key);
    }
    void LoadList() override {
        // Throws for a root type without "Items" before anything is logged.
        const auto& field = data::RequireProperty(T::Info(), data::kItemsField);
        engine::Debug::Log(
            Format("LoadList:::[{0}]", this->_Data ? this->_Data->ToString() : std::string()));
        engine::Debug::Log("LoadList:::[" + data::SimpleTypeName<T>() + "]");
        engine::Debug::Log(
            Format("LoadList:::[{0}]", std::string(field.type->label) + " " + field.propertyName));
        // Shares the root's own list instead of copying it, so emptying it in Unload empties the
        // root's list too.
        this->___list = data::ListProperty<K>(data::RequireRoot(this->_Data, this->_VersionName()),
                                              data::kItemsField);
    }
};

template <class T, class K, class P, class M>
class DefaultThriftDictDataAsyncManager : public ThrifDictDataAsyncManager<T, K, P>,
                                          public data::DefaultTable<M> {
  public:
    // The "Items" map must have keys of P's kind and values of record K, or MapProperty throws. An
    // unset map leaves ___dict null, and GetItem then returns null.
    void LoadDict() override {
        this->___dict = data::MapProperty<P, K>(
            data::RequireRoot(this->_Data, this->_VersionName()), data::kItemsField);
    }
};

}  // namespace qx
