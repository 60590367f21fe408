#pragma once
// A row that shows an attribute's old and new value side by side, for upgrade previews.
#include <cstdint>
#include <string>

#include "framework/QXBaseBehaviour.h"

namespace qx {

class QXAttributeDiffItem : public QXRefBehaviour {
  public:
    static constexpr int NameLabel = 1;
    static constexpr int OldLabel = 2;
    static constexpr int NewLabel = 3;
    // New-value formats ({0} the new value): not lower, lower.
    static constexpr int32_t RiseText = 1019;
    static constexpr int32_t FallText = 1020;
    static constexpr int64_t ShortFrom = 99999;

    // The attribute's name, its old value and the new one in the format of its direction.
    void SetData(int32_t attributeId, int32_t oldVal, int32_t newVal);
    // Three ready texts.
    void SetData(const std::string& title, const std::string& oldValue,
                 const std::string& newValue);
};

void RegisterAttributeDiffItem();

}  // namespace qx
