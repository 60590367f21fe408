#pragma once
// Configuration table managers: one root record per table, read through the table-loading
// service, with list and map look-ups of its items.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/OrderedMap.h"
#include "base/StaticReset.h"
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

// The lazily created, registered instance of a Default manager M.
template <class M>
struct DefaultInstance {
    static M& Get() {
        auto& s = state();
        if (!s.instance) {
            auto created = std::make_shared<M>();
            s.instance = created;  // stored first: a load that reads Instance sees this object
            ::qx::detail::RegistSingleton(created);
        }
        return *s.instance;
    }
    struct State {
        std::shared_ptr<M> instance;
        State() {
            RegisterStaticReset([this] { instance.reset(); });
        }
    };
    static State& state() {
        static State s;
        return s;
    }
};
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
        isLoaded = true;
    }
    virtual void Unload() {
        _Data.reset();
        isLoaded = false;
    }
    bool IsLoaded() const { return isLoaded; }

    std::shared_ptr<T> _Data;

  protected:
    std::string _versionName;

  private:
    bool isLoaded = false;
};

template <class T, class K, class N>
class ThriftListDataManager : public ThriftDataManager<T> {
  public:
    using ItemPtr = std::shared_ptr<K>;
    using List = std::vector<ItemPtr>;

    // Loads first when the list is missing.
    std::shared_ptr<List> _List() {
        if (!list) this->Load();
        return list;
    }
    void Load() override {
        ThriftDataManager<T>::Load();
        LoadList();
    }
    // Empties the root's own list in place, so holders of it see it empty.
    void Unload() override {
        if (list) {
            list->clear();
            list.reset();
        }
        ThriftDataManager<T>::Unload();
    }
    virtual bool IsMatch(const ItemPtr& item, const N& key) = 0;
    virtual void LoadList() {}
    // The first item in list order that matches.
    virtual ItemPtr GetItem(const N& key) {
        auto current = _List();
        if (!current) return nullptr;
        const std::size_t count = current->size();
        for (std::size_t i = 0; i < count && i < current->size(); ++i) {
            ItemPtr item = (*current)[i];
            if (IsMatch(item, key)) return item;
        }
        return nullptr;
    }
    virtual void DebugSelf() {
        auto current = _List();
        if (!current) {
            XLogger::Log("ThriftListDataManager:::Debug::_List is Null");
            return;
        }
        for (std::size_t i = 0; i < current->size(); ++i) {
            const auto& item = (*current)[i];
            XLogger::Log("ThriftListDataManager:::Debug::_List[" + std::to_string(i) +
                         "]:" + (item ? item->ToString() : std::string()));
        }
    }

  protected:
    std::shared_ptr<List> list;
};

template <class T, class K, class P>
class ThrifDictDataManager : public ThriftDataManager<T> {
  public:
    using ItemPtr = std::shared_ptr<K>;
    using Dict = OrderedMap<P, ItemPtr>;
    static constexpr const char* S_DebugFormat_Dict = "[{0}]={1}";

    std::shared_ptr<Dict> _Dict() {
        if (!dict) this->Load();
        return dict;
    }
    void Load() override {
        ThriftDataManager<T>::Load();
        LoadDict();
    }
    void Unload() override {
        if (dict) {
            dict->clear();
            dict.reset();
        }
        ThriftDataManager<T>::Unload();
    }
    virtual void LoadDict() {}
    virtual ItemPtr GetItem(const P& key) {
        auto current = _Dict();
        if (!current) return nullptr;
        auto it = current->find(key);
        return it == current->end() ? nullptr : it->second;
    }
    virtual void DebugSelf() {
        auto current = _Dict();
        if (!current) {
            XLogger::LogFormat("{0}:::Debug::_Dict is Null",
                               data::detail::SimpleName(typeid(*this)));
            return;
        }
        for (const auto& [key, item] : *current)
            XLogger::LogFormat(S_DebugFormat_Dict, key, item ? item->ToString() : std::string());
    }

  protected:
    std::shared_ptr<Dict> dict;
};

// The singleton list form: items under the root's "Items", keyed by their "Id".
template <class T, class K, class N, class M>
class DefaultThriftListDataManager : public ThriftListDataManager<T, K, N> {
  public:
    static constexpr const char* S_Items = "Items";
    static constexpr const char* S_Id = "Id";

    static M& Instance() { return data::DefaultInstance<M>::Get(); }
    static void Create() { Instance(); }

    bool IsMatch(const std::shared_ptr<K>& item, const N& key) override {
        return item && data::PropertyEquals<N>(*item, S_Id, key);
    }
    // The root is required; an unset "Items" leaves the list missing.
    void LoadList() override {
        if (!this->_Data)
            throw NullReferenceException("The table " + this->_VersionName() + " has no root.");
        this->list = data::ListProperty<K>(*this->_Data, S_Items);
    }
};

template <class T, class K, class P, class M>
class DefaultThriftDictDataManager : public ThrifDictDataManager<T, K, P> {
  public:
    static constexpr const char* S_Items = "Items";

    static M& Instance() { return data::DefaultInstance<M>::Get(); }
    static void Create() { Instance(); }

    void LoadDict() override {
        if (!this->_Data)
            throw NullReferenceException("The table " + this->_VersionName() + " has no root.");
        this->dict = data::MapProperty<P, K>(*this->_Data, S_Items);
    }
};

}  // namespace qx
