#pragma once

namespace qx {

// Makes the emoji label known to templates by name ("UIEmojiLabel").
void RegisterEmojiComponents();

}  // namespace qx
