#pragma once
// The dialog that describes an upcoming feature of the main menu: its texts, its icon and, when
// the notice names awards, the award cells.
#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "ui/framework/AbstractDialogView.h"

namespace qx {

class ItemData6;

class FeatureNoticeView : public AbstractDialogView {
  public:
    static constexpr int32_t ComponentId = 67052;
    static constexpr int kTitle = 1;
    static constexpr int kCondition = 2;
    static constexpr int kDescription = 3;
    static constexpr int kIcon = 4;
    static constexpr int kAwardPanel = 5;
    static constexpr int kAwards = 6;
    static constexpr int kIconShown = 100;
    static constexpr float kCellScale = 0.7f;
    static constexpr int32_t kIconPriority = 50;

    void _OnInit() override;

  private:
    std::vector<engine::Ref<ItemData6>> cells_;
};

void RegisterFeatureNoticeComponents();

}  // namespace qx
