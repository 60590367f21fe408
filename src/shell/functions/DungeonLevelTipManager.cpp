#include "shell/functions/DungeonLevelTipManager.h"

#include <exception>

#include "framework/XLogger.h"

namespace qx {

void DungeonLevelTipManager::Load() {
    try {
        DefaultThriftDictDataManager::Load();
    } catch (const std::exception& e) {
        XLogger::LogError(std::string("DungeonLevelTipManager: the table does not load: ") +
                          e.what());
        _Data.reset();
    }
    // Held empty so a table without tips is not read again on every look-up.
    if (!dict_) dict_ = std::make_shared<Dict>();
}

}  // namespace qx
