/*
 * Puts the war's cost on a frame's right bar or takes it off, doing nothing when the caller's flag
 * already matches.
 */
#include "features/clanwar/controller/WarCost.h"

#include "features/clanwar/controller/ClanFightCtrl.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/toolkit/QXUIBackground.h"

namespace qx::features::clanwar {

void ShowWarCost(const engine::Ref<IQXUIBackground>& background, bool add, bool& shown) {
    const auto& resource = ClanFightCtrl::Instance().Cost;
    auto* frame = dynamic_cast<QXUIBackground*>(background.Get());
    if (!resource || !frame || add == shown) return;
    // Turned only once cost and frame are known, so a call that came too early can simply be
    // repeated.
    shown = add;
    const auto kind = resource->get_ItemDetail() ? QXUIBackground::AttributeType::BagItem
                                                 : QXUIBackground::AttributeType::PlayerAttribute;
    if (add)
        frame->AddRightAttribute(kind, resource);
    else
        frame->RemoveRightAttribute(kind, resource);
}

}  // namespace qx::features::clanwar
