#pragma once
// What the counter bar, the cost cells and the obtain guide need of their neighbours: the item
// cell they draw into, the function manager's currency shortcut and the buy-item screen. The
// cell and the screen implement these on their own components; the shortcut is a service.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "framework/IQXRefData.h"
#include "framework/QXServices.h"

namespace com::tolvo::messages {
class QX8_ResourceResponse;
}  // namespace com::tolvo::messages

namespace qx {

namespace thrift {
class Record;
}  // namespace thrift

// One item cell as a cost or counter cell uses it.
class IConsumableCell {
  public:
    using OnClick = std::function<void(engine::Ref<IConsumableCell>)>;
    virtual ~IConsumableCell() = default;
    // Binds the record and draws the cell; a resource's extra_num is the required amount.
    virtual void SetResponse(std::shared_ptr<thrift::Record> record) = 0;
    virtual std::shared_ptr<thrift::Record> GetResponseRecord() const = 0;
    virtual void SetItemNum(int64_t owned) = 0;
    virtual int64_t GetItemNum() const = 0;
    virtual void SetItemNumReq(int64_t required) = 0;
    virtual int64_t GetItemNumReq() const = 0;
    // Owned below required; the question also tints the required-amount part.
    virtual bool IsLess() = 0;
    // Replaces the hidden-part list and redraws.
    virtual void AddInvisiable(const std::vector<int32_t>& ids) = 0;
    virtual void SetVisiable(int32_t partId, bool visible, bool force) = 0;
    virtual void SetScale(float scale) = 0;
    // None hides the click area.
    virtual void SetClickEvent(OnClick onClick) = 0;
    // False when the cell's icon may not be tapped.
    virtual bool CanClickCostItem() = 0;
    // The default hidden parts of a cost cell for the resource.
    virtual std::vector<int32_t> GetItem6CostShowNodes(
        const com::tolvo::messages::QX8_ResourceResponse& resource) = 0;
    virtual engine::Ref<IQXRefData> CellRefData() = 0;
    virtual engine::Ref<engine::GameObject> CellObject() = 0;
};

// The function manager's way to obtain a currency, by player attribute.
class IVirtualMoneyShortcut : public IService {
  public:
    virtual void OnAddVirtualMoney(int32_t attribute) = 0;
};

// The buy-item screen (68045) as the exchange button hands it the cell and its resource.
class IBuyItemScreen {
  public:
    virtual ~IBuyItemScreen() = default;
    virtual void InitData(engine::Ref<IConsumableCell> cell,
                          std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> resource) = 0;
};

// The item resource of a general the player owns (the general record's itemResource), or none.
class IGeneralItemResource : public IService {
  public:
    virtual std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> ItemResource(
        int32_t generalId) = 0;
};

namespace consumable {
// The registered shortcut's answer; nothing while none is registered.
void AddVirtualMoney(int32_t attribute);
// The owned amount of a player attribute: its 32-bit value, else its 64-bit value.
int64_t OwnedAttribute(int32_t attribute);
}  // namespace consumable

}  // namespace qx
