#pragma once
// The award preview: a titled pop-up that shows a list of awards (rank rewards, box contents,
// stage awards) in item cells, its background sized to the number of awards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx {

class AwardReview : public QXSceneViewerNoneResponse {
  public:
    using ResourcePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
    static constexpr int32_t ReviewSceneId = 69030;
    enum Element : int {
        GridElement = 1,
        TitleElement = 3,
        BackElement = 4,
        // Integer values of the table, not widgets.
        WidthPerAward = 10,
        SmallestWidth = 11,
        LargestWidth = 12,
        OneLineHeight = 20,
        MoreLinesHeight = 21,
    };
    // Awards per line when element 1 is no grid.
    static constexpr int DefaultPerLine = 6;

    // Opens the preview and shows the awards once it is loaded; an empty title keeps the
    // template's.
    static void Review(std::vector<ResourcePtr> awards, std::string title);

    void SetData(const std::vector<ResourcePtr>& awards, const std::string& title);

    // n awards at perAward each, kept between smallest and largest.
    static int Width(int n, int perAward, int smallest, int largest);

    const std::vector<engine::Ref<ItemData6>>& Cells() const { return cells_; }

  private:
    std::vector<engine::Ref<ItemData6>> cells_;
};

}  // namespace qx
