/*
 * Makes the QQ area's components and their trigger handlers known by name. Register runs four
 * groups in turn; the hover group is defined here, registering two component types first and then
 * tying five handler names to their member functions.
 */
#include "engine/ComponentTypes.h"
#include "shell/ShellAreas.h"
#include "shell/qq/HoverTips.h"
#include "shell/qq/QQHallView.h"
#include "shell/qq/QQPrivilegesView.h"
#include "shell/qq/QQSuperVipView.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::shell::qq {

namespace {

void RegisterHoverComponents() {
    using engine::ComponentTypes;
    // This one name stands for the whole group: once it is registered, a repeated Register skips
    // all the hover registrations instead of making them twice.
    if (ComponentTypes::Contains("QQPlayerPropItem")) return;
    ComponentTypes::Register<QQPlayerPropItem>("QQPlayerPropItem");
    ComponentTypes::Register<HoverTipsWidget>("HoverTipsWidget");
    QXTriggerDelegate::Register<QQPlayerPropItem>("OnMouseHoverOver",
                                                  &QQPlayerPropItem::OnMouseHoverOver);
    QXTriggerDelegate::Register<QQPlayerPropItem>("OnMouseHoverOut",
                                                  &QQPlayerPropItem::OnMouseHoverOut);
    QXTriggerDelegate::Register<QQPlayerPropItem>("OnMousePress", &QQPlayerPropItem::OnMousePress);
    QXTriggerDelegate::Register<HoverTipsWidget>("ShowTipsWidget",
                                                 &HoverTipsWidget::ShowTipsWidget);
    QXTriggerDelegate::Register<HoverTipsWidget>("HideTipsWidget",
                                                 &HoverTipsWidget::HideTipsWidget);
}

}  // namespace

void Register() {
    RegisterHoverComponents();
    RegisterHallComponents();
    RegisterPrivilegeComponents();
    RegisterSuperVipComponents();
}

}  // namespace qx::shell::qq
