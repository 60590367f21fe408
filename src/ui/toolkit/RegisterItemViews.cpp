#include "ui/toolkit/RegisterItemViews.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ItemDetail.h"

namespace qx {

void RegisterItemViews() {
    engine::ComponentTypes::Register<ResDetail>("ResDetail");
    QXTriggerDelegate::Register<ResDetail>("OnFunction", &ResDetail::OnFunction);
}

}  // namespace qx
