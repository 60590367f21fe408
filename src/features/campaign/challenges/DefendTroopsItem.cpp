/*
 * Binds a general's icon to a slot and passes the slot's press on to whoever set onAdd.
 */
#include "features/campaign/challenges/DefendTroopsItem.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"

namespace qx::features::campaign {

void DefendTroopsItem::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    auto table = RefData();
    if (!table) return;
    QXRefDataExtension::SetVisiable(*table, kShown, true);
    // Without a general the slot is still shown and its icon is left as it was.
    if (const auto& general = QXThriftData())
        QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kIcon, general->get_Icon(), 0,
                                                       false);
}

void DefendTroopsItem::_OnFunction(int keyEvent) {
    QXRefThriftBehaviour::_OnFunction(keyEvent);
    // Other key events are ignored; the callback gets the slot itself, so it can read Index.
    if (keyEvent == kAddKey && onAdd) onAdd(*this);
}

void RegisterDefendTroopsItem() {
    engine::ComponentTypes::RegisterOnce<DefendTroopsItem>("DefendTroopsItem");
    QXTriggerDelegate::Register<DefendTroopsItem>("OnFunction", &DefendTroopsItem::OnFunction);
}

}  // namespace qx::features::campaign
