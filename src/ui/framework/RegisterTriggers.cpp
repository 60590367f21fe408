/*
 * Registers the trigger components under the names templates use and ties handler names to member
 * functions, so that text in a template can lead to a C++ call. Handler names go into two separate
 * tables, widgets::EventDelegate and QXTriggerDelegate, and a handler that both must find is
 * entered in both.
 */
#include "ui/framework/RegisterTriggers.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXGotoTrigger.h"
#include "ui/framework/QXKeyBinding.h"
#include "ui/framework/QXLongPress.h"
#include "ui/framework/QXRenderQueue.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/EventDelegate.h"

namespace qx {

void RegisterTriggers() {
    using T = QXUIEventTrigger;
    engine::ComponentTypes::Register<T>("QXUIEventTrigger");
    // The names templates bind the toolkit's events to.
    widgets::EventDelegate::Register<T>("_onPress", &T::_onPress);
    // The string is what a template spells out, so renaming a method here must leave its string
    // unchanged.
    widgets::EventDelegate::Register<T>("_onRelease", &T::_onRelease);
    widgets::EventDelegate::Register<T>("_onClick", &T::_onClick);
    widgets::EventDelegate::Register<T>("_onDoubleClick", &T::_onDoubleClick);
    widgets::EventDelegate::Register<T>("_onDragStart", &T::_onDragStart);
    widgets::EventDelegate::Register<T>("_onDragEnd", &T::_onDragEnd);
    widgets::EventDelegate::Register<T>("_onDrag", &T::_onDrag);
    widgets::EventDelegate::Register<T>("_onHoverOver", &T::_onHoverOver);
    widgets::EventDelegate::Register<T>("_onHoverOut", &T::_onHoverOut);
    widgets::EventDelegate::Register<T>("_onLongPress", &T::_onLongPress);
    widgets::EventDelegate::Register<T>("_onToggleActive", &T::_onToggleActive);
    widgets::EventDelegate::Register<T>("_onToggleUnactive", &T::_onToggleUnactive);
    widgets::EventDelegate::Register<T>("_onToggleChange", &T::_onToggleChange);
    widgets::EventDelegate::Register<T>("OnAnimPress", &T::OnAnimPress);
    widgets::EventDelegate::Register<T>("OnAnimRelease", &T::OnAnimRelease);

    engine::ComponentTypes::Register<QXGotoTrigger>("QXGotoTrigger");
    widgets::EventDelegate::Register<QXGotoTrigger>("OnFunction", &QXGotoTrigger::OnFunction);
    // The same handler under the same name, entered in the second table as well.
    QXTriggerDelegate::Register<QXGotoTrigger>("OnFunction", &QXGotoTrigger::OnFunction);

    using L = QXUIEventLongPressHandler;
    engine::ComponentTypes::Register<L>("QXUIEventLongPressHandler");
    widgets::EventDelegate::Register<L>("OnHandlePress", &L::OnHandlePress);
    widgets::EventDelegate::Register<L>("OnHandleRelease", &L::OnHandleRelease);
    // Stop is the one handler of this type entered in both tables; press and release are bound for
    // widget events alone.
    widgets::EventDelegate::Register<L>("Stop", &L::Stop);
    QXTriggerDelegate::Register<L>("Stop", &L::Stop);

    // These two types bind no handler names here, only their type names.
    engine::ComponentTypes::Register<QXUIKeyBinding>("QXUIKeyBinding");
    engine::ComponentTypes::Register<RenderQueueSetting>("RenderQueueSetting");
}

}  // namespace qx
