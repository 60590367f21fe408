#pragma once
// What the counter bar, the cost cells and the obtain guide need of their neighbours that are not
// built yet: the function manager's currency shortcut, the buy-item screen (which implements its
// interface on its own component) and the general store's item resource of a general.
#include <cstdint>
#include <memory>

#include "engine/GameObject.h"
#include "framework/QXServices.h"

namespace com::tolvo::messages {
class QX8_ResourceResponse;
}  // namespace com::tolvo::messages

namespace qx {

class ItemData6;

// The function manager's way to obtain a currency, by player attribute.
class IVirtualMoneyShortcut : public IService {
  public:
    virtual void OnAddVirtualMoney(int32_t attribute) = 0;
};

// The buy-item screen (68045) as the exchange button hands it the cell and its resource.
class IBuyItemScreen {
  public:
    virtual ~IBuyItemScreen() = default;
    virtual void InitData(engine::Ref<ItemData6> cell,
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
}  // namespace consumable

}  // namespace qx
