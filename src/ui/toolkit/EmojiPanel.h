#pragma once
// The chat screen's emoji picker: one button per sprite of the picker's atlas; a press hands the
// emoji's code to the screen.
#include <optional>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"
#include "widgets/Sprite.h"

namespace qx {

// One picker button: its sprite at element 1; a press reports "#" + the sprite name.
class ChatEmojiItem : public QXRefBehaviour {
  public:
    Callback<void(const std::string&)> OnGetEmojiName;

    void Init(const engine::Ref<widgets::Atlas>& atlas, const widgets::SpriteData& sprite);
    // Bound to the cell's click; nothing before a sprite is set.
    void OnClickEmoji();
    const std::optional<widgets::SpriteData>& SpriteData() const { return spriteData_; }

  private:
    std::optional<widgets::SpriteData> spriteData_;
};

class EmojiPanel : public QXRefBehaviour {
  public:
    static constexpr int kGrid = 1, kButton = 2, kOpenAnim = 1000, kCloseAnim = 1001;

    bool IsShow = false;
    Callback<void(const std::string&)> OnAddEmoji;
    std::vector<engine::Ref<ChatEmojiItem>> items;

    // Plays the open group and binds a button per sprite of the provider's picker atlas.
    void Open();
    void Close();
};

}  // namespace qx
