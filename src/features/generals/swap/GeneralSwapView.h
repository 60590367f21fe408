/*
 * Declares one card class and the screen that uses it in three roles: left card, right card and
 * candidate row. The roles differ by what the screen sets on them, since only rows receive a click
 * handler and a reason. Records travel as shared pointers, so the right card shows the very object
 * its row holds.
 */
#pragma once
// The swap screen: the shown general on the left, the candidates the server lists with its reason
// for each one that does not qualify, the chosen partner on the right, and the swap after a
// confirmation. Who qualifies and what the swap does are the server's.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/generals/cards/GeneralCardVariants.h"
#include "protocol/GeneralSwapInfo.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/CostBar.h"

namespace qx::features::generals {

// Init sets the record and SetState the reason; a click is passed on only when a handler and a
// record are present and the reason is empty.
class SwapGeneralItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIconMount = 1, kCategory = 2, kCategorySprite = 3, kMedal = 4;
    // The star sprites take the ids from kFirstStar on, 50 to 54 for five stars.
    static constexpr int32_t kFirstStar = 50, kStars = 5, kReason = 100, kMedal2 = 200;
    static constexpr int32_t kIconCard = 100020000, kCategorySprites = 100021;
    static constexpr int32_t kCategoryNames = 100054, kLevelText = 7017;
    static constexpr int32_t kNoMedal = 6208, kMedalText = 6197, kNotChosen = 6174;

    GeneralRecordPtr General;
    std::function<void(engine::Ref<SwapGeneralItem>)> OnClickItem;

    void Init(const GeneralRecordPtr& general);
    void SetState(const std::string& desc);
    const std::string& Reason() const { return reason_; }
    engine::Ref<QXGeneralIconItem> Icon() const { return iconItem; }
    void OnFunction(int32_t key);

  private:
    void draw();
    engine::Ref<QXGeneralIconItem> iconItem;
    // True while an icon is requested but not yet delivered.
    bool iconLoading_ = false;
    std::string reason_;
};

class GeneralSwapView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 60017;
    static constexpr int32_t kEmptyRight = 1, kRightMount = 2, kLeftMount = 3, kCardTemplate = 4;
    static constexpr int32_t kSwapButton = 5, kHint = 6, kList = 10, kCostMount = 11;
    static constexpr int32_t kGrid = 20, kRowTemplate = 21, kSelectMark = 51, kListTween = 50;
    static constexpr int32_t kHintText = 6198, kConfirmText = 7075;
    // Each value is both the trigger key OnFunction receives and the action number it sends in the
    // request.
    static constexpr int32_t kAskCandidates = 1, kSwap = 2;
    static constexpr int16_t kRequest = 216;

    void Init(
        const GeneralRecordPtr& swapGeneral,
        const std::shared_ptr<
            std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>& resource);
    void SetListViewData(
        const std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::GeneralSwapInfo>>>&
            list);
    void OnFunction(int32_t key);

    engine::Ref<SwapGeneralItem> Left() const { return swapGeneral; }
    engine::Ref<SwapGeneralItem> Right() const { return swapGeneral1; }
    const std::vector<engine::Ref<SwapGeneralItem>>& Rows() const { return _listItems; }
    void Choose(engine::Ref<SwapGeneralItem> row);

  protected:
    void _OnAwake() override;

  private:
    engine::Ref<SwapGeneralItem> makeCard(int32_t mount);
    bool listShown();

    CostBar contrl;
    engine::Ref<SwapGeneralItem> swapGeneral;
    // Empty until the first Choose, which is why a swap checks it before reading its record.
    engine::Ref<SwapGeneralItem> swapGeneral1;
    // Holds the rows of the latest answer; SetListViewData destroys the earlier ones before
    // refilling it.
    std::vector<engine::Ref<SwapGeneralItem>> _listItems;
};

void RegisterSwapView();

}  // namespace qx::features::generals
