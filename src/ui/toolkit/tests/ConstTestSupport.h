#pragma once
// Constants for toolkit tests: a version manager without tables, so the dictionary holds only
// what the test gives it.
#include <memory>
#include <string>

#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/framework/QXRefData.h"

namespace qx::toolkittest {

struct NoTables : IVersionManager {
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string&, bool,
                                                      const thrift::RecordInfo&) override {
        return nullptr;
    }
};

inline void UseConstants(std::shared_ptr<com::tolvo::messages::ConstStringDict> dict) {
    auto versions = std::make_shared<NoTables>();
    IVersionManager::SetProvider([versions] { return versions; });
    ConstDict::Instance().data = std::move(dict);
}

// A child "e<id>" of root, entered in the table under id.
inline engine::Ref<engine::GameObject> AddElement(QXRefData& table, engine::GameObject& root,
                                                  int id) {
    auto go = engine::GameObject::Create("e" + std::to_string(id));
    go->transform().SetParent(&root.transform(), false);
    table.SetElement(id, go);
    return go;
}

}  // namespace qx::toolkittest
