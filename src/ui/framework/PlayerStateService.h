#pragma once
// The views' seams over the player mirror: the attribute reads and listeners (IUIPlayerState) and
// the item cell's attribute-id check (IItemCellPlayer).
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/QXRoleSeams.h"
#include "ui/toolkit/item/ItemCellSeams.h"

namespace qx {

class PlayerStateService : public IUIPlayerState, public IItemCellPlayer {
  public:
    int32_t GetAttributeI32(int32_t type) override;
    int64_t GetAttributeI64(int32_t type) override;
    std::string GetAttributeString(int32_t type) override;
    void Regist(IPlayerUpdateListener* listener, int32_t type, bool getValueNow) override;
    void Unregist(IPlayerUpdateListener* listener, int32_t type) override;
    int32_t GetAttributeType(int32_t id) override;
};

namespace ui {
using OnPlayerLoaded = Callback<void(engine::Ref<IQXFAIRole>)>;
// The player's figure from the mirror's own avatar template (GetGenerateData), made under parent
// by the role loader (IQXRoleLoader); onLoaded, when set, gets the body.
void LoadPlayer(engine::Transform* parent, OnPlayerLoaded onLoaded);
// The figure of attribute 106 alone (0 when absent), made without parent and then put under
// parent with a clean local placement and the parent's layer.
void LoadPlayerNoMount(engine::Transform* parent, OnPlayerLoaded onLoaded);

// Brings the role's normal buffers in line with the player's equipment buffers (attribute 124);
// nothing while the mirror does not hold that attribute.
void UpdateBuffer(IQXFAIRole& role);

// Registers one PlayerStateService in QXServices as IUIPlayerState and IItemCellPlayer.
void RegisterPlayerStateService();
}  // namespace ui

}  // namespace qx
