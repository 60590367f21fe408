#pragma once
// Cost cells outside a counter bar: ConsumableItem binds one resource to the item cell of its own
// table (souls and tokens counted with their universal substitutes) and opens the way to obtain
// it when pressed; Consumables binds a list of resources to the cells its table holds and tells
// its owner whether every cost is covered. Both follow the bag and the player's attributes.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "base/OrderedMap.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/ConsumableSeams.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx {

class ConsumableItem : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ResourceResponse>,
                       public IBagCountListener,
                       public IPlayerUpdateListener {
  public:
    static constexpr int CellElement = 1;

    engine::Ref<ItemData6> _item;
    int32_t attribute = 0;
    Callback<void(engine::Ref<ItemData6>)> NumberChangeCallBack;
    bool isToken = false;
    bool isGeneralSoul = false;
    int32_t generalTrait = 0;

    void UpdatePackageNum(int64_t itemNum, int32_t itemId) override;
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;
    void OnFunction(int32_t key);

  protected:
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    int64_t Total() const;
    void Watch(int32_t itemId);
    void Release();
    std::vector<int32_t> bagIds_;
    bool playerRegistered_ = false;
};

class Consumables : public QXRefBehaviour, public IBagCountListener, public IPlayerUpdateListener {
  public:
    using Resource = com::tolvo::messages::QX8_ResourceResponse;
    using Cells = OrderedMap<int32_t, engine::Ref<ItemData6>>;

    Callback<void(bool)> onCallback;
    std::unique_ptr<Cells> items;
    std::unique_ptr<Cells> attris;

    void SetData(const std::vector<std::shared_ptr<Resource>>& resources);
    void callback(bool value);
    void UpdatePackageNum(int64_t itemNum, int32_t itemId) override;
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;

  protected:
    void _OnDestroy() override;

  private:
    void checkNum();
};

void RegisterConsumableCellComponents();

}  // namespace qx
