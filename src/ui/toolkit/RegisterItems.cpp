#include "ui/toolkit/RegisterItems.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/items/BuyItemView.h"
#include "ui/toolkit/items/ItemCellList.h"
#include "ui/toolkit/items/ItemViewer.h"
#include "widgets/EventDelegate.h"

namespace qx {

void RegisterItemComponents() {
    engine::ComponentTypes::Register<ItemViewer>("ItemViewer");
    QXTriggerDelegate::Register<ItemViewer>("OnFunction", &ItemViewer::OnFunction);
    // Their close buttons call the screen's own OnBack.
    QXTriggerDelegate::Register<ItemViewer>("OnBack", &ItemViewer::OnBack);
    widgets::EventDelegate::Register<ItemViewer>("InputNum", &ItemViewer::InputNum);
    engine::ComponentTypes::Register<ItemCellList>("ItemCellList");
    engine::ComponentTypes::Register<AwardReview>("AwardReview");
    QXTriggerDelegate::Register<AwardReview>("OnBack", &AwardReview::OnBack);
    engine::ComponentTypes::Register<BuyItemView>("BuyItemView");
    QXTriggerDelegate::Register<BuyItemView>("OnFunction", &BuyItemView::OnFunction);
    engine::ComponentTypes::Register<BuyViewCostItem>("BuyViewCostItem");
    QXTriggerDelegate::Register<BuyViewCostItem>("OnFunction", &BuyViewCostItem::OnFunction);
}

}  // namespace qx
