#pragma once
// The scene table, "SceneTemplateItemList": one row per screen keyed by its scene id, served to
// the screen stack, which also loads the screens' templates through it. Loads on first use.
#include <cstdint>
#include <memory>

#include "data/ThriftDataManager.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "uirecords/SceneTemplateItem.h"
#include "uirecords/SceneTemplateItemList.h"

namespace qx {

class SceneTemplateManager
    : public DefaultThriftDictDataManager<com::tolvo::messages::SceneTemplateItemList,
                                          com::tolvo::messages::SceneTemplateItem, int32_t,
                                          SceneTemplateManager> {
  public:
    using Item = com::tolvo::messages::SceneTemplateItem;
    using OnLoaded = QXLoader::OnLoaded<engine::GameObject>;

    // What a screen without a row of its own stands at.
    static constexpr int16_t DefaultLevel = 50;
    static constexpr int32_t DefaultPriority = 50;

    bool Contains(int32_t key);
    // The table's own row (shared: a change to it is a change to the table), or for an id
    // without one a fresh default row that the table does not keep. Never null.
    std::shared_ptr<Item> GetItem(const int32_t& key) override;
    // Loads the screen template of the row; the loader's object and error flag go to onLoaded
    // as they come.
    void LoadAsync(const Item& p, OnLoaded onLoaded);
};

}  // namespace qx
