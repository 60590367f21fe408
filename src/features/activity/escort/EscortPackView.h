#pragma once
// The escort pack (68114): the goods offered for the next convoy, its escort slots filled from
// the own escort troops (each change sent at once), and the send-off; the troop picker
// (6811401).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "features/activity/escort/EscortCtrl.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_EscortTroops.h"
#include "protocol/QX8_PlayerEscortTroops.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
class ConsumableTemplateContrl;
}  // namespace qx

namespace qx::features::activity {

class EscortPackTroopItem : public QXRefThriftBehaviour<com::tolvo::messages::QX8_EscortTroops> {
  public:
    static constexpr int32_t kName = 1, kPower = 2, kIcon = 3, kAdd = 4, kBack = 5, kSelect = 6,
                             kSlotLabel = 7;
    static constexpr int32_t kEmptySprite = 19081351, kFullSprite = 19081350, kSlotTexts = 26011;
    std::function<void(EscortPackTroopItem&)> onAdd, onRemove;
    int32_t Min = 0;
    int32_t Index() const { return index_; }
    void SetIndex(int32_t index);
    void SetIsSelected(bool selected);
    void OnFunction(int32_t key);

  protected:
    void _OnInit() override;

  private:
    int32_t index_ = 0;
};

class EscortPackView : public QXSceneViewer<com::tolvo::messages::QX8_PlayerEscortTroops> {
  public:
    static constexpr int32_t SceneId = 68114;
    static constexpr int32_t kMinutes = 2, kAwards = 3, kPrice = 4, kPoints = 5, kRange = 6,
                             kSlots = 7, kFree = 8, kFirstIcon = 10, kIcons = 5, kRow = 100;
    static constexpr int32_t kMinutesFormat = 26002, kPointsFormat = 2114, kRangeFormat = 26001;
    static constexpr int32_t kPicker = 6811401;

    std::vector<std::shared_ptr<com::tolvo::messages::QX8_EscortTroops>> troops;
    std::vector<engine::Ref<EscortPackTroopItem>> troopItems;
    std::vector<engine::Ref<ItemData6>> goodsItems;
    // The price bar, loaded on the first priced goods and rebuilt for later ones.
    engine::Ref<ConsumableTemplateContrl> costContrl;
    std::vector<int32_t> cacheTroops;

    void OnFunction(int32_t key) { _OnFunction(key); }
    // Puts a troop into the row's slot (or empties it) and sends the slots.
    void SetSlot(EscortPackTroopItem& row,
                 std::shared_ptr<com::tolvo::messages::QX8_EscortTroops> troop);
    void SendSlots();

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnFunction(int keyEvent) override;
    void _OnInit() override;

  private:
    void DrawGoods();
    void BuildPrice();
    void DrawSlots();
    void CountIcons();
    void OnAdd(EscortPackTroopItem& row);
    GameEventHandler selfHandler_;
    bool priceLoading_ = false;
};

class EscortTroopsView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6811401;
    static constexpr int32_t kList = 1, kRow = 100;
    std::function<void(std::shared_ptr<com::tolvo::messages::QX8_EscortTroops>)> onSelect;
    std::vector<engine::Ref<EscortPackTroopItem>> items;
    std::vector<int32_t> Selected;
    void Bind();

  protected:
    void _OnStart() override;
};

void RegisterEscortPack();

}  // namespace qx::features::activity
