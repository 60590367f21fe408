#include "ui/toolkit/RegisterWidgetExtras.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/EmojiPanel.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/QXSmallWidgets2.h"
#include "ui/toolkit/tween/UIUVAnimation.h"

namespace qx {

void RegisterWidgetExtras() {
    RegisterSmallWidgets2();
    engine::ComponentTypes::Register<QXNewTagView>("QXNewTagView");
    engine::ComponentTypes::Register<UIUVAnimation>("UIUVAnimation");
    engine::ComponentTypes::Register<ChatEmojiItem>("ChatEmojiItem");
    engine::ComponentTypes::Register<EmojiPanel>("EmojiPanel");
    QXTriggerDelegate::Register<ChatEmojiItem>("OnClickEmoji", &ChatEmojiItem::OnClickEmoji);
    // The picker's own close key.
    QXTriggerDelegate::Register<EmojiPanel>("Close", &EmojiPanel::Close);
}

}  // namespace qx
