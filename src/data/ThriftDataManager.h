#pragma once
// Configuration table managers: one root record per table, read through the table-loading
// service, with list and map look-ups of its items.
#include <cstddef>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/OrderedMap.h"
#include "base/StaticReset.h"
#include "data/DefaultInstance.h"
#include "data/IThriftDataLoad.h"
#include "data/TableMembers.h"
#include "data/TypeName.h"
#include "framework/QXServices.h"
#include "framework/QXSingleton.h"
#include "framework/XLogger.h"

namespace qx {

namespace data {
// The registered loader, or an error when start-up has not registered one yet.
IThriftDataLoad& RequireTableLoader();

// The pieces the synchronous and the asynchronous managers share.

inline constexpr const char* kItemsField = "Items";
inline constexpr const char* kIdField = "Id";

// The Default forms: one lazily created instance each, items under the root's "Items".
template <class M>
struct DefaultTable {
    static constexpr const char* S_Items = kItemsField;
    static M& Instance() { return DefaultInstance<M>::Get(); }
    static void Create() { Instance(); }
};

// The root a Default form reads "Items" from; a missing root is an error, not an empty table.
template <class T>
T& RequireRoot(const std::shared_ptr<T>& root, const std::string& table) {
    if (!root) throw NullReferenceException("The table " + table + " has no root.");
    return *root;
}

// Empties a held list or map in place, so holders of it see it empty, and lets go of it.
template <class C>
void ClearHeld(std::shared_ptr<C>& held) {
    if (held) {
        held->clear();
        held.reset();
    }
}

// The first item in list order that `match` accepts. A match may shrink the list, so the index is
// held against its current size.
template <class List, class Match>
typename List::value_type FirstMatch(const List& list, Match&& match) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        auto item = list[i];
        if (match(item)) return item;
    }
    return nullptr;
}

template <class Dict, class P>
typename Dict::mapped_type FindItem(const Dict& dict, const P& key) {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : it->second;
}

template <class List>
void DebugList(const std::shared_ptr<List>& list) {
    if (!list) {
        XLogger::Log("ThriftListDataManager:::Debug::_List is Null");
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& item = (*list)[i];
        XLogger::Log("ThriftListDataManager:::Debug::_List[" + std::to_string(i) +
                     "]:" + (item ? item->ToString() : std::string()));
    }
}

inline constexpr const char* kDebugFormatDict = "[{0}]={1}";

template <class Dict>
void DebugDict(const std::shared_ptr<Dict>& dict, const std::type_info& owner) {
    if (!dict) {
        XLogger::LogFormat("{0}:::Debug::_Dict is Null", detail::SimpleName(owner));
        return;
    }
    for (const auto& [key, item] : *dict)
        XLogger::LogFormat(kDebugFormatDict, key, item ? item->ToString() : std::string());
}
}  // namespace data

template <class T>
class ThriftDataManager : public ISingleton {
  public:
    ~ThriftDataManager() override = default;

    // The table name: the root type's class name unless a manager says otherwise.
    virtual std::string _VersionName() {
        if (_versionName.empty()) _versionName = data::SimpleTypeName<T>();
        return _versionName;
    }
    void OnSingletonInit() override { Load(); }
    // The table is read again from its file.
    void OnSingletonReset() override {
        Unload();
        Load();
    }
    void OnSingletonRelease() override { Unload(); }
    void OnSingletonDispose() override {}
    // Reads the file anew on every call and replaces the root.
    virtual void Load() {
        auto& loader = data::RequireTableLoader();
        const std::string name = _VersionName();
        _Data = loader.template OnLoadThrfitData<T>(name);
        isLoaded_ = true;
    }
    virtual void Unload() {
        _Data.reset();
        isLoaded_ = false;
    }
    bool IsLoaded() const { return isLoaded_; }

    std::shared_ptr<T> _Data;

  protected:
    std::string _versionName;

  private:
    bool isLoaded_ = false;
};

template <class T, class K, class N>
class ThriftListDataManager : public ThriftDataManager<T> {
  public:
    using ItemPtr = std::shared_ptr<K>;
    using List = std::vector<ItemPtr>;

    // Loads first when the list is missing.
    std::shared_ptr<List> _List() {
        if (!list_) this->Load();
        return list_;
    }
    void Load() override {
        ThriftDataManager<T>::Load();
        LoadList();
    }
    // Empties the root's own list in place, so holders of it see it empty.
    void Unload() override {
        data::ClearHeld(list_);
        ThriftDataManager<T>::Unload();
    }
    virtual bool IsMatch(const ItemPtr& item, const N& key) = 0;
    virtual void LoadList() {}
    // The first item in list order that matches.
    virtual ItemPtr GetItem(const N& key) {
        auto current = _List();
        if (!current) return nullptr;
        return data::FirstMatch(*current, [&](const ItemPtr& item) { return IsMatch(item, key); });
    }
    virtual void DebugSelf() { data::DebugList(_List()); }

  protected:
    std::shared_ptr<List> list_;
};

template <class T, class K, class P>
class ThrifDictDataManager : public ThriftDataManager<T> {
  public:
    using ItemPtr = std::shared_ptr<K>;
    using Dict = OrderedMap<P, ItemPtr>;
    static constexpr const char* S_DebugFormat_Dict = data::kDebugFormatDict;

    std::shared_ptr<Dict> _Dict() {
        if (!dict_) this->Load();
        return dict_;
    }
    void Load() override {
        ThriftDataManager<T>::Load();
        LoadDict();
    }
    void Unload() override {
        data::ClearHeld(dict_);
        ThriftDataManager<T>::Unload();
    }
    virtual void LoadDict() {}
    virtual ItemPtr GetItem(const P& key) {
        auto current = _Dict();
        return current ? data::FindItem(*current, key) : nullptr;
    }
    virtual void DebugSelf() { data::DebugDict(_Dict(), typeid(*this)); }

  protected:
    std::shared_ptr<Dict> dict_;
};

// The singleton list form: items under the root's "Items", keyed by their "Id".
template <class T, class K, class N, class M>
class DefaultThriftListDataManager : public ThriftListDataManager<T, K, N>,
                                     public data::DefaultTable<M> {
  public:
    static constexpr const char* S_Id = data::kIdField;

    bool IsMatch(const std::shared_ptr<K>& item, const N& key) override {
        return item && data::PropertyEquals<N>(*item, S_Id, key);
    }
    // The root is required; an unset "Items" leaves the list missing.
    void LoadList() override {
        this->list_ = data::ListProperty<K>(data::RequireRoot(this->_Data, this->_VersionName()),
                                            data::kItemsField);
    }
};

template <class T, class K, class P, class M>
class DefaultThriftDictDataManager : public ThrifDictDataManager<T, K, P>,
                                     public data::DefaultTable<M> {
  public:
    void LoadDict() override {
        this->dict_ = data::MapProperty<P, K>(data::RequireRoot(this->_Data, this->_VersionName()),
                                              data::kItemsField);
    }
};

}  // namespace qx
