/*
 * Serves scene rows and starts template loads by a row's id; an id without a row gets a default
 * row carrying that id, so it can still be loaded.
 */
#include "ui/framework/SceneTemplateManager.h"

#include <utility>

namespace qx {

// Tells a real row from the defaults GetItem makes up.
bool SceneTemplateManager::Contains(int32_t key) {
    auto dict = _Dict();
    return dict && dict->find(key) != dict->end();
}

std::shared_ptr<SceneTemplateManager::Item> SceneTemplateManager::GetItem(const int32_t& key) {
    if (auto row = DefaultThriftDictDataManager::GetItem(key)) return row;
    auto row = std::make_shared<Item>(key);
    row->set_Level(DefaultLevel);
    row->set_Priority(DefaultPriority);
    return row;
}

void SceneTemplateManager::LoadAsync(const Item& p, OnLoaded onLoaded) {
    QXLoader::Load<engine::GameObject>(p.get_Id(), QXLResType::TemplateUIScene, std::move(onLoaded),
                                       {}, QXLoader::DefaultPrority, true, false);
}

}  // namespace qx
