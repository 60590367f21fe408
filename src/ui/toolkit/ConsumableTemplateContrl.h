#pragma once
// The counter bar: a row of pooled item cells, one per resource, each showing the owned amount
// (a currency from its player attribute, an item from the bag, tokens and souls with their
// substitutes) and the required amount, kept live while shown. The bar tells its owner whether
// every shown cost is covered; a tap opens the way to obtain the resource. Token and plus-kind
// items carry an extra button on their cell.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "framework/PoolUnit.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/ConsumableSeams.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Widget.h"

namespace qx {

namespace consumable {
inline constexpr int8_t TokenKind = 10;
inline constexpr int8_t PlusKind = 11;
inline constexpr int8_t WomanTokenKind = 99;
inline constexpr int8_t GeneralSoulKind = 8;
inline constexpr int32_t TokenSubstitute = 5526;
inline constexpr int32_t WomanTokenSubstitute = 9997;
inline constexpr int32_t SoulSubstitutes[] = {997, 998, 999};
inline constexpr int32_t SoulOffset = 90000;
inline constexpr int32_t PotentialAttribute = 7;

using Resource = com::tolvo::messages::QX8_ResourceResponse;
// An item record: type 0 with an item detail of a non-zero item id; 0 otherwise.
int32_t ItemIdOf(const Resource& resource);
// The item kind of the detail; 0 without one.
int8_t GoodsTypeOf(const Resource& resource);
// The universal soul items a general of this potential may use: all three below 10, the upper
// two at 10, the last above.
std::vector<int32_t> SoulSubstitutesFor(int32_t potential);
int64_t BagSum(const std::vector<int32_t>& ids);
}  // namespace consumable

class ConsumableTemplateContrl : public QXRefBehaviour {
  public:
    using Resource = com::tolvo::messages::QX8_ResourceResponse;
    using ResourceList = std::vector<std::shared_ptr<Resource>>;
    static constexpr int32_t BarTemplate = 9999999;
    static constexpr int32_t DefaultCellTemplate = 100010003;
    static constexpr int TableElement = 1;
    static constexpr int CellDetailPart = 3;

    // One cell's follower: bound to at most one cell, registered with the bag or the player
    // mirror for what that cell shows.
    class ConsumableListenItem : public IPlayerUpdateListener, public IBagCountListener {
      public:
        std::shared_ptr<Resource> _source;
        engine::Ref<ItemData6> _uSource;
        int32_t attribute = 0;
        bool isGoods = false;
        std::function<void(engine::Ref<ItemData6>, bool)> NumberChangeCallBack;
        bool isToken = false;
        bool isWomanToken = false;
        bool isGeneralSoul = false;
        int32_t generalTrait = 0;

        ~ConsumableListenItem() override { Clear(); }
        bool Useing() const { return useing_; }
        void Bind(engine::Ref<ItemData6> data6, std::shared_ptr<Resource> data);
        void Clear();
        void UpdatePlayerAttribute(const AttributeValue& val, int32_t attributeType,
                                   AttributeValueType attributeValueType) override;
        void UpdatePackageNum(int64_t itemNum, int32_t itemId) override;
        void OnFunction(engine::Ref<ItemData6> data6);
        // The ids this follower is registered for with the bag.
        const std::vector<int32_t>& BagIds() const { return bagIds_; }

      private:
        // Owned count of tokens and souls: substitutes plus the cell's own item.
        int64_t SubstituteTotal() const;
        void Watch(int32_t itemId);
        bool useing_ = false;
        bool playerRegistered_ = false;
        std::vector<int32_t> bagIds_;
    };

    std::vector<std::unique_ptr<ConsumableListenItem>> _listens;
    std::vector<engine::Ref<ItemData6>> consumableTemplates;
    float itemScale = 1;
    Callback<void(bool)> checkCallBack;
    Callback<void(engine::Ref<ItemData6>)> onGetItem;
    int32_t itemTemplateId = DefaultCellTemplate;
    bool IsEnableClickEvent = true;

    void Build(const std::shared_ptr<ResourceList>& resourceResponses,
               const std::vector<int32_t>& contrlNodeInvisiable = {});
    void Build(const std::shared_ptr<Resource>& resourceResponse,
               const std::vector<int32_t>& contrlVisible = {});
    void InstanceTemplate(const ResourceList& resourceResponses,
                          const std::vector<int32_t>& contrlVisible);
    void DataNullProess();
    void AdjustPosition(engine::Vector3 pos);
    void StyleColumns(int col);
    void StylePivot(widgets::Pivot pivot);
    void StyleCellAlignment(widgets::Pivot cellAlignment);
    void StyleItemPadding(engine::Vector3 xy);
    void StyleItemScale(float scale) { itemScale = scale; }
    void SetTemplateItemId(int32_t v) { itemTemplateId = v; }
    void AttchCheckCallBack(Callback<void(bool)> callback) { checkCallBack = std::move(callback); }
    void GetConcretenessItem(Callback<void(engine::Ref<ItemData6>)> onGet) {
        onGetItem = std::move(onGet);
    }
    void ClearListenItem();
    void OnNumberChange(engine::Ref<ItemData6> item6, bool b);
    bool IsSatisfied();

  protected:
    void _OnDestroy() override;

  private:
    void SetUpCell(engine::Ref<ItemData6> cell, const std::shared_ptr<Resource>& res,
                   const std::vector<int32_t>& invisible);
    ConsumableListenItem& FreeListener();
};

// The extra buttons of token (exchange) and plus-kind (plus) cells, one per cell, process-wide.
class ConsumableTemplateContrlExtend {
  public:
    using Resource = com::tolvo::messages::QX8_ResourceResponse;
    static constexpr int32_t ExchangeTemplate = 6804501;
    static constexpr int32_t PlusTemplate = 6804502;
    static constexpr int32_t BuyItemScene = 68045;
    static constexpr float ExchangeHeight = -4;
    static constexpr float PlusHeight = 0;
    static constexpr int CellHaveNeedText = 8;
    static constexpr int ButtonText = 3;

    static void AddButton(engine::Ref<ItemData6> mountPoint, std::shared_ptr<Resource> data,
                          std::function<void()> callBack = nullptr);
    static void CreateExchangeButton(engine::Ref<ItemData6> mountPoint,
                                     std::shared_ptr<Resource> data,
                                     std::function<void()> callBack = nullptr);
    static void CreatePlusButton(engine::Ref<ItemData6> mountPoint, std::shared_ptr<Resource> data,
                                 std::function<void()> callBack = nullptr);
    static void RemoveButton(engine::Ref<ItemData6> mountPoint);
    static void ListenPostionChanger(engine::Ref<ItemData6> mountPoint);
    static void Clear();
    // The live button on the cell, or none.
    static engine::Ref<engine::GameObject> ButtonOf(const engine::Ref<ItemData6>& cell);
    static bool HasEntry(const engine::Ref<ItemData6>& cell);
    // The button's x beside the have/need text: x its local x, s its parent's x scale, W its
    // width, w the button text's width.
    static float PlaceX(float x, float s, float W, float w);

  private:
    static void Create(engine::Ref<ItemData6> mountPoint, std::shared_ptr<Resource> data,
                       std::function<void()> callBack, int32_t templateId, float height);
    static void Place(const engine::Ref<ItemData6>& cell,
                      const engine::Ref<engine::GameObject>& button, float height);
    static void SetAction(const engine::Ref<ItemData6>& cell,
                          const engine::Ref<engine::GameObject>& button,
                          const std::shared_ptr<Resource>& data, bool exchange, bool replace);
};

// Loads the counter bar under the mount point and hands it on; a failed load calls nothing.
void LoadConsumable(const engine::Ref<engine::Transform>& mountPoint,
                    Callback<void(engine::Ref<ConsumableTemplateContrl>)> onFinish);

void RegisterConsumableBarComponents();

}  // namespace qx
