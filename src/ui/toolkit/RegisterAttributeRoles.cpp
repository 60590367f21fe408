#include "ui/toolkit/RegisterAttributeRoles.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXActionItems.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/QXPlayerItem.h"
#include "ui/toolkit/QXRoleSurface.h"
#include "widgets/EventDelegate.h"

namespace qx {
namespace {

template <class T>
void RegisterClick() {
    QXTriggerDelegate::Register<T>("OnFunction", &T::OnFunction);
    widgets::EventDelegate::Register<T>("OnFunction", &T::OnFunction);
}

}  // namespace

void RegisterAttributeRoleComponents() {
    using engine::ComponentTypes;
    ComponentTypes::Register<AttributeItem>("AttributeItem");
    ComponentTypes::Register<AttributeLabelItem>("AttributeLabelItem");
    ComponentTypes::Register<ActionItem>("ActionItem");
    ComponentTypes::Register<ActionGotoItem>("ActionGotoItem");
    ComponentTypes::Register<AnimationGlueItem>("AnimationGlueItem");
    ComponentTypes::Register<ArticleSurface>("ArticleSurface");
    ComponentTypes::Register<BubbleUICtrl>("BubbleUICtrl");
    ComponentTypes::Register<PlayerCharaterCard>("PlayerCharaterCard");
    ComponentTypes::Register<PlayerPotoItem>("PlayerPotoItem");
    ComponentTypes::Register<QXPlayerItem>("QXPlayerItem");
    ComponentTypes::Register<PlayerSurface>("PlayerSurface");
    ComponentTypes::Register<RoleSurface>("RoleSurface");
    ComponentTypes::Register<PlayerModellingItem>("PlayerModellingItem");
    RegisterClick<ActionItem>();
    RegisterClick<ActionGotoItem>();
    RegisterClick<PlayerPotoItem>();
    QXTriggerDelegate::Register<PlayerPotoItem>("OnFunctionEx", &PlayerPotoItem::OnFunctionEx);
}

}  // namespace qx
