#pragma once
// The level-up dialog: the same book spending as the level-up page, in a dialog of its own. The
// thresholds up to the player's level are read once per refresh, the books this dialog took are
// counted by itself, and every level or experience change from the server rebuilds it.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "features/generals/cards/GeneralCardVariants.h"
#include "features/generals/pages/ExpBooks.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::generals {

class GeneralUpgreadeDialog : public QXSceneViewer<com::tolvo::messages::QX8_GeneralResponse> {
  public:
    static constexpr int32_t SceneId = 16000201;
    static constexpr int32_t kIconMount = 1, kSlider = 2, kExpLabel = 3, kIconLevel = 4;
    static constexpr int32_t kBookIcon = 1, kBookCount = 2, kBookDesc = 3, kBookPress = 10;
    static constexpr int32_t kIconCard = 100020000, kOneKey = 100;
    static constexpr int32_t kBookResources = books::kBookResources;
    static constexpr int32_t kAtPlayerLevel = 50032, kNoBookLeft = 50045, kCurrentOfTotal = 1005;
    // One more plays while at most seven do.
    static constexpr int32_t kMaxEffects = 8;
    static constexpr float kSliderSeconds = 0.25f;

    // The simulation, as shown.
    int32_t CurLv() const { return curLv; }
    int64_t CurExp() const { return curExp; }
    const std::vector<int64_t>& ExpList() const { return expList; }
    int64_t LastExp() const { return lastExp; }
    int32_t ItemId() const { return itemId; }
    int32_t CostCount() const { return costCount; }
    int32_t PlayingEffects() const { return effects_.Playing(); }
    const std::vector<engine::Ref<engine::GameObject>>& ShownEffects() const {
        return effects_.Shown();
    }
    // Books left of `id` as shown; -1 when the book was never entered.
    int32_t BookCount(int32_t id) const;
    engine::Ref<QXGeneralIconItem> Icon() const { return generalIconItem; }

    void OnFunction(int32_t code);
    void OnSelectItem(int32_t id);
    void OnHandleLongPress(int32_t num);
    void OnHandleRelease(int32_t totalNum);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void BookData();
    void FillData();
    void StopLongPress(int32_t book);
    GameEventHandler LevelHandler();
    OutPtr OnLevelChanged(const InputPtr& in);
    void showExp(int64_t exp, int64_t max);

    engine::Ref<QXGeneralIconItem> generalIconItem;
    bool iconLoading_ = false;
    GeneralRecordPtr general;
    std::vector<int64_t> expList;
    int32_t curLv = 0;
    int64_t curExp = 0;
    int64_t lastExp = 0;
    std::map<int32_t, int32_t> bookCountDict;
    int32_t itemId = 0;
    int32_t itemExp = 0;
    int32_t costCount = 0;
    books::SpendEffects effects_{kMaxEffects, books::SpendEffects::kBookEffect, kIconMount};
};

void RegisterUpgreadeDialog();

}  // namespace qx::features::generals
