#pragma once
// The recycle list (screen 6803704): weapon-bag items in item cells that the player marks and
// recycles in one request, with a running total of their price.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "thrift/Record.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {

class ItemData6;

class RecycleView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6803704;
    static constexpr int32_t kTitle = 1;
    static constexpr int32_t kTip = 4;
    static constexpr int32_t kTipSprite = 5;
    static constexpr int32_t kList = 7;
    static constexpr int32_t kTotal = 8;
    static constexpr int32_t kMark = 200;
    // Cells below this quality are picked by the left button.
    static constexpr int32_t kPickQualityConst = 10301;
    static constexpr int16_t ArtificeRequestType = 208;
    static constexpr int8_t kRecycleRequest = 6;
    enum class ButtonDir : int32_t { Left = 2, Right = 3 };

    std::vector<engine::Ref<ItemData6>> uItems;
    // Selected cells with their marks, in selection order.
    std::vector<std::pair<engine::Ref<ItemData6>, engine::Ref<engine::GameObject>>> selectMapping;

    void SetTitle(const std::string& text);
    void SetButtonText(int32_t buttonId, const std::string& text);
    void SetDownTipsAndImage(const std::string& text, int32_t spriteId);
    void SetDynamicText(const std::string& text);
    void InitData(const std::vector<std::shared_ptr<thrift::Record>>& records);
    void Reset();
    void Clear();
    void OnFunction(int32_t code);
    // A click on a cell: marks or unmarks it.
    void OnToggle(ItemData6* cell);

  protected:
    void _OnDestroy() override;

  private:
    void ActionResult(const ItemData6& cell, bool selected);
};

}  // namespace qx
