#include "ui/toolkit/RegisterItemViews.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ItemDetail.h"
#include "ui/toolkit/ItemRecycle.h"
#include "ui/toolkit/ItemUse.h"

namespace qx {

void RegisterItemViews() {
    engine::ComponentTypes::Register<ResDetail>("ResDetail");
    QXTriggerDelegate::Register<ResDetail>("OnFunction", &ResDetail::OnFunction);
    engine::ComponentTypes::Register<RecycleView>("RecycleView");
    QXTriggerDelegate::Register<RecycleView>("OnFunction", &RecycleView::OnFunction);
    engine::ComponentTypes::Register<UseItemView>("UseItemView");
    QXTriggerDelegate::Register<UseItemView>("OnFunction", &UseItemView::OnFunction);
}

}  // namespace qx
