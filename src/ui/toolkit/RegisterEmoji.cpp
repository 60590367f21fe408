#include "ui/toolkit/RegisterEmoji.h"

#include "engine/ComponentTypes.h"
#include "ui/toolkit/emoji/UIEmojiLabel.h"

namespace qx {

void RegisterEmojiComponents() { engine::ComponentTypes::Register<UIEmojiLabel>("UIEmojiLabel"); }

}  // namespace qx
