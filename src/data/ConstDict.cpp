/*
 * Answers lookups from a single root record that the version manager loads and that stays cached
 * in `data`. The getters reach it through Root(), which loads on demand, and then use Find() to
 * treat a missing root, map or key alike. The single-value getters for lists and small maps build
 * on the getter that returns the whole container. Strings and containers handed out belong to the
 * loaded table, so a reload decides how long plain pointers and references into it stay valid.
 */
#include "data/ConstDict.h"

#include "data/IVersionManager.h"

namespace qx {
namespace {

// Get returns a reference, so its answer for an absent id needs storage that outlives the call.
const std::string kEmpty;

// The entry of a map field the file may not carry; absent and unset count as empty.
template <class MapPtr, class Key>
auto Find(const MapPtr& map, const Key& key) -> const typename MapPtr::element_type::mapped_type* {
    if (!map) return nullptr;
    auto it = map->find(key);
    return it == map->end() ? nullptr : &it->second;
}

}  // namespace

void ConstDict::OnSingletonInit() {
    QXSingleton<ConstDict>::OnSingletonInit();
    Load();
}

void ConstDict::OnSingletonReset() {
    QXSingleton<ConstDict>::OnSingletonReset();
    // Reloads at once instead of only dropping the root, so lookups after a reset read the newly
    // loaded table.
    Load();
}

void ConstDict::Load() {
    // Instance() throws when no version manager is installed, and a getter that has to load passes
    // that on. A null result replaces the old root too.
    data = IVersionManager::Instance().GetResVersionData<ConstStringDict>(_VersionName, false);
}

const ConstStringDict* ConstDict::Root() {
    // A load that finds no table leaves `data` null, so the next lookup tries again.
    if (!data) Load();
    return data.get();
}

const std::string& ConstDict::Get(int32_t id) {
    const auto* root = Root();
    const auto* text = root ? Find(root->get_StrDicts(), id) : nullptr;
    return text ? *text : kEmpty;
}

int32_t ConstDict::GetI32(int32_t id, int32_t defaultValue) {
    const auto* root = Root();
    const auto* value = root ? Find(root->get_I32Dicts(), id) : nullptr;
    return value ? *value : defaultValue;
}

std::shared_ptr<IConstData::StringList> ConstDict::GetStringList(int32_t id) {
    const auto* root = Root();
    const auto* list = root ? Find(root->get_StrLDicts(), id) : nullptr;
    return list ? *list : nullptr;
}

const std::string* ConstDict::GetStringListValue(int32_t id, int32_t index) {
    auto list = GetStringList(id);
    // With three entries, indexes 0 to 2 answer a pointer, while 3 and -1 answer null.
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return nullptr;
    return &(*list)[static_cast<std::size_t>(index)];
}

std::shared_ptr<IConstData::StringDict> ConstDict::GetStringDict(int32_t id) {
    const auto* root = Root();
    const auto* map = root ? Find(root->get_StrDDicts(), id) : nullptr;
    return map ? *map : nullptr;
}

const std::string* ConstDict::GetStringDictValue(int32_t id, int32_t key) {
    // The shared pointer is a temporary, but the table still holds the map, so the returned
    // pointer lasts until the table is replaced or the map changed.
    return Find(GetStringDict(id), key);
}

std::shared_ptr<IConstData::I32List> ConstDict::GetI32List(int32_t id) {
    const auto* root = Root();
    const auto* list = root ? Find(root->get_I32LDicts(), id) : nullptr;
    return list ? *list : nullptr;
}

int32_t ConstDict::GetI32ListValue(int32_t id, int32_t index, int32_t defaultValue) {
    auto list = GetI32List(id);
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return defaultValue;
    return (*list)[static_cast<std::size_t>(index)];
}

std::shared_ptr<IConstData::I32Dict> ConstDict::GetI32Dict(int32_t id) {
    const auto* root = Root();
    const auto* map = root ? Find(root->get_I32DDicts(), id) : nullptr;
    return map ? *map : nullptr;
}

int32_t ConstDict::GetI32DictValue(int32_t id, int32_t key, int32_t defaultValue) {
    const auto* value = Find(GetI32Dict(id), key);
    return value ? *value : defaultValue;
}

std::shared_ptr<IConstData::I64Dict> ConstDict::GetI64Dict(int32_t id) {
    const auto* root = Root();
    const auto* map = root ? Find(root->get_I64DDicts(), id) : nullptr;
    return map ? *map : nullptr;
}

// The 64-bit map of the id wins when it exists, key or not; else the 32-bit one, widened.
int64_t ConstDict::GetI64DictValue(int32_t id, int32_t key, int64_t defaultValue) {
    // If the wide map lacks key 7, the default is returned even when the 32-bit map of the same id
    // has a 7.
    if (auto wide = GetI64Dict(id)) {
        const auto* value = Find(wide, key);
        return value ? *value : defaultValue;
    }
    const auto* narrow = Find(GetI32Dict(id), key);
    return narrow ? static_cast<int64_t>(*narrow) : defaultValue;
}

}  // namespace qx
