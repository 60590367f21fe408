#pragma once
// The random-name parts that the heir and rename screens draw from, served from the name-part
// table of the state module.
#include <cstdint>

#include "ui/framework/GeneralTipSeams.h"

namespace qx {

class RandomNameService final : public IRandomNames {
  public:
    // A range past the table is the screen's configuration at fault: logged, no parts.
    RandomNameColumns GetNames(int32_t firstRow, int32_t endRow) override;
};

namespace ui {
// Registers the service in QXServices under IRandomNames.
void RegisterRandomNameService();
}  // namespace ui

}  // namespace qx
