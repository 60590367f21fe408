#pragma once
// The gem combine screen: every gem stack of the bag, the selected stack shown three times as
// input with the next level's gem as result and the money cost, one combination or as many as
// the money pays for. The list follows the bag's events.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "features/gear/equipment/EquipBagEars.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "state/gear/GearEvents.h"
#include "ui/framework/EquipScreenSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace com::tolvo::messages {
class QX8_WuQiDetailResponse;
}

namespace qx::features::gear {

// A gem row or cell: 1 icon, 2 name, 3, 4 ... attribute lines, 5 stack count, 10 quality frame.
class GemItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kFirstLine = 3, kCount = 5, kFrame = 10;

    Callback<void(GemItem&)> Callbak;
    EquipBagEntry GemData;

    void Init(const EquipBagEntry& stack);
    // The next level's gem of a stack's detail, as the combination's result.
    void Init(const com::tolvo::messages::QX8_WuQiDetailResponse& gem);
    void OnFunction();
};

// How many gems combine-all spends: k = count / 3 combinations at `unit` each, lowered until the
// money pays for them.
struct GemCombineAll {
    int64_t combinations = 0, count = 0, cost = 0, shortfall = 0;
};
GemCombineAll CombineAll(int64_t stackCount, int64_t unit, int64_t money);

class EquipGemCombineView : public QXSceneViewerNoneResponse, public IGemCombineScreen {
  public:
    static constexpr int32_t SceneId = 680230105;
    static constexpr int32_t kAllTrigger = 2, kGrid = 10, kRow = 1, kMarker = 100;
    static constexpr int32_t kInputs[3] = {200, 201, 202};
    static constexpr int32_t kResult = 203, kCostBlock = 204, kCost = 205, kTooFew = 1002;
    static constexpr int32_t kOne = 100, kAll = 101, kOther = 102;
    // Confirmation text {count, gem name, cost}; the notice when the money pays for none.
    static constexpr int32_t kConfirmText = 7015;
    static constexpr int32_t kDialog = 50002001, kMessage = 50002002, kDialogPriority = 60;
    static constexpr float kTipSeconds = 1.5f;
    // Tween groups: opening and closing.
    static constexpr int32_t kOpening = 1000, kClosing = 1001;

    std::vector<engine::Ref<GemItem>> gemItems;
    engine::Ref<GemItem> currentSelect;

    void Init(const EquipBagList& gems) override;
    void BindData(engine::Ref<GemItem> row, const EquipBagEntry& stack);
    void ItemClick(GemItem& row);
    void OnFunction(int32_t code);
    void Affirm();
    // The close button: the closing group plays, then the screen leaves the stack.
    void Close();
    void Clear();
    void Invisible();
    OutPtr AddEquip(const InputPtr& input);
    OutPtr UpdateEquip(const InputPtr& input);
    OutPtr RemoveEquip(const InputPtr& input);

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDisable() override;

  private:
    void relayout();
    EquipBagEars bagEars_;
    bool registered_ = false, closing_ = false;
};

void RegisterEquipGemCombineView();

}  // namespace qx::features::gear
