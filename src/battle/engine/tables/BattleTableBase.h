#pragma once
// The keyed battle tables: a table with no file serves nothing instead of failing, since the
// engine treats a missing record as nothing to play; the fault is logged once per load.
#include <cstdint>
#include <memory>
#include <string>

#include "data/ThriftDataManager.h"
#include "framework/XLogger.h"

namespace qx::battle {

template <class T, class K, class M>
class BattleDictTable : public DefaultThriftDictDataManager<T, K, int32_t, M> {
  public:
    using Dict = typename ThrifDictDataManager<T, K, int32_t>::Dict;

    void LoadDict() override {
        if (!this->_Data) {
            XLogger::LogWarning("The battle table " + this->_VersionName() +
                                " has no file; it serves nothing.");
            // Kept empty rather than null, so a look-up does not read the file again.
            this->dict_ = std::make_shared<Dict>();
            return;
        }
        DefaultThriftDictDataManager<T, K, int32_t, M>::LoadDict();
        if (!this->dict_) this->dict_ = std::make_shared<Dict>();
    }
};

}  // namespace qx::battle
