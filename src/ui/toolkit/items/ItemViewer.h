#pragma once
// The item detail popup: one bag item, shop entry or arms-bag entry in an item cell with its
// description and owned amount, a count selector, two buttons whose texts and actions the opener
// supplies, and up to six of the player's generals whose weapons need the item to upgrade.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_ShopInfoResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "thrift/Record.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/toolkit/QXItemDesc.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"

namespace qx {

class ItemViewer : public QXSceneViewerNoneResponse {
  public:
    using OnItemAction = std::function<void(int32_t)>;
    using WeaponCostItem = qx::WeaponCostItem;
    using BagPtr = std::shared_ptr<com::tolvo::messages::QX8_BagResponse>;
    using ShopPtr = std::shared_ptr<com::tolvo::messages::QX8_ShopInfoResponse>;
    using ResourcePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
    using DetailPtr = std::shared_ptr<com::tolvo::messages::QX8_ItemDetailResponse>;
    using ArmsPtr = std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>;

    static constexpr int32_t ViewerSceneId = 60008;
    enum Element : int {
        CellElement = 1,
        DescLabel = 2,
        RightButton = 3,
        LeftButton = 4,
        CountInput = 5,
        CountGroup = 6,
        GeneralWrap = 8,
        GeneralPanel = 9,
        LackMark = 10,
        ArmsPanel = 11,
        ItemPanel = 12,
        SecondDescLabel = 13,
        GeneralTemplate = 66,
        FirstGeneral = 100,
    };
    static constexpr int GeneralSlots = 6;
    // Elements of a general icon: its label template, the holder of its count label, the part
    // shown.
    static constexpr int IconLabel = 2, IconCountHolder = 12, IconPart = 22;
    enum Key : int32_t { RightKey = 1, LeftKey = 2, OneMore = 11, OneLess = 12, All = 13 };
    static const std::vector<int32_t> CellHiddenParts;
    // Cell parts the arms fills write.
    static constexpr int CellLevel = 4, CellDesc = 5;
    static constexpr int32_t LevelText = 21601;
    static constexpr int32_t ArmsLevelText = 6173;
    static constexpr int32_t OwnedText = 7050;
    static constexpr int32_t CountText = 1005;
    static constexpr int32_t CurrencyAttributeMap = 100018;
    static constexpr int32_t SoulGeneralOffset = 90000;
    static constexpr int8_t SoldOut = 1;

    OnItemAction leftAction;
    OnItemAction rightAction;
    int32_t _num = 0;
    int32_t _minNum = 1;
    int32_t _maxNum = 1;
    std::vector<engine::Ref<widgets::Label>> labels;

    const std::shared_ptr<thrift::Record>& Response() const { return response_; }
    // Stores the record and, when it is set, fills the popup by its type.
    void SetResponse(std::shared_ptr<thrift::Record> record);

    // An empty text or a sprite id of 0 leaves that property of the button as it is.
    void SetLeftButton(OnItemAction action, const std::string& text, int32_t spriteId,
                       QXUITriggerState state);
    void SetRightButton(OnItemAction action, const std::string& text, int32_t spriteId,
                        QXUITriggerState state);
    void OnFunction(int32_t keyCode);

    int32_t Num() const { return _num; }
    void SetNum(int32_t value);
    // A num below 1 hides the count selector and changes nothing else.
    void SetInputNum(int32_t num, int32_t min, int32_t max);
    // The count the player typed: a whole number becomes Num within the range; other text
    // changes nothing.
    void InputNum();

    void SetData(const DetailPtr& detail);
    void SetData(const ResourcePtr& resource);
    void SetData(const BagPtr& entry);
    void SetData(const ShopPtr& entry);
    void SetData(const ArmsPtr& entry);

    // One entry per recruited general whose weapon slots need the item to upgrade: the first
    // such slot, with the bag's count of the item.
    static std::vector<WeaponCostItem> GetRelevanceData(int32_t itemId);
    void GeneralEquipMaterial(const BagPtr& entry);
    void GeneralEquipMaterial(const ShopPtr& entry);

    // maxCount copies of the general icon under the wrap list, one after the other; onInst
    // gets each copy with the count left. A copy that arrives destroyed ends the run without
    // onFinish.
    template <class T>
    void InstantiatePoolObject(int maxCount, std::function<void(engine::Ref<T>, int)> onInst,
                               std::function<void()> onFinish);

    // What the player owns of a resource as the popup shows it; none when nothing is shown.
    static std::optional<int64_t> OwnedAmount(const com::tolvo::messages::QX8_ResourceResponse& r);

  protected:
    void _OnDestroy() override;

  private:
    engine::Ref<ItemData6> Cell();
    // Binds the record to the popup's cell and runs fill on it.
    void BindCell(const std::shared_ptr<thrift::Record>& record,
                  const std::function<void(ItemData6&)>& fill);
    void SetButton(int id, const std::string& text, int32_t spriteId, QXUITriggerState state);
    void SetButtonState(int id, QXUITriggerState state);
    void ShowDescriptionOf(int32_t icon, const std::string& fallback);
    void ShowGenerals(std::shared_ptr<std::vector<WeaponCostItem>> list);
    void FillIcon(engine::GameObject& icon, int realIndex,
                  const std::shared_ptr<std::vector<WeaponCostItem>>& list);

    std::shared_ptr<thrift::Record> response_;
};

template <class T>
void ItemViewer::InstantiatePoolObject(int maxCount,
                                       std::function<void(engine::Ref<T>, int)> onInst,
                                       std::function<void()> onFinish) {
    if (maxCount <= 0) {
        if (onFinish) onFinish();
        return;
    }
    auto table = RefData();
    if (!table) return;
    engine::Ref<ItemViewer> self(this);
    QXRefDataExtension::InstantiateAsync<T>(
        *table, GeneralWrap, GeneralTemplate,
        Callback<void(engine::Ref<T>)>(Token(),
                                       [self, maxCount, onInst, onFinish](engine::Ref<T> copy) {
                                           if (!self || !copy) return;
                                           const int left = maxCount - 1;
                                           onInst(copy, left);
                                           self->InstantiatePoolObject<T>(left, onInst, onFinish);
                                       }));
}

}  // namespace qx
