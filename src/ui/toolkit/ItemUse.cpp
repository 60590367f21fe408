/*
 * Init stores the record in the cell and _OnFunction reads it back from there, so the popup keeps
 * no copy; without a callback, a cell or a resource record, a key other than kCloseKey closes the
 * popup just the same.
 */
#include "ui/toolkit/ItemUse.h"

#include "ui/toolkit/item/ItemData6.h"

namespace qx {

namespace msg = com::tolvo::messages;

void UseItemView::Init(const std::shared_ptr<msg::QX8_ResourceResponse>& record) {
    auto ref = RefData();
    if (!ref) return;
    if (auto cell = ref->GetEngineElement<ItemData6>(kCell, false)) cell->SetResponse(record);
}

void UseItemView::_OnFunction(int keyEvent) {
    QXSceneViewerNoneResponse::_OnFunction(keyEvent);
    auto ref = RefData();
    auto cell = ref ? ref->GetEngineElement<ItemData6>(kCell, false) : engine::Ref<ItemData6>();
    // Its close button leaves the item unspent.
    if (keyEvent != kCloseKey && cell && OnUseCallBack)
        if (auto resource = cell->GetResponse<msg::QX8_ResourceResponse>())
            OnUseCallBack(resource->get_Resource_id());
    OnClose();
}

}  // namespace qx
