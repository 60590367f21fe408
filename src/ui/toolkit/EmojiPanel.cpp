/*
 * Shows a grid with one button per sprite of the provider's big atlas and passes presses on. A
 * press runs from the button, which puts "#" before its sprite name, through one shared callback
 * to the panel's OnAddEmoji. Widgets are reached through the reference table; without it Open and
 * Close only flip IsShow.
 */
#include "ui/toolkit/EmojiPanel.h"

#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/EmojiProvider.h"
#include "ui/toolkit/QXUtils.h"

namespace qx {

void ChatEmojiItem::Init(const engine::Ref<widgets::Atlas>& atlas,
                         const widgets::SpriteData& sprite) {
    // Stored before the table check, so a press can report the name even when no icon could be
    // drawn.
    spriteData_ = sprite;
    auto table = RefData();
    if (!table) return;
    if (auto icon = table->GetEngineElement<widgets::Sprite>(1)) {
        icon->set_atlas(atlas);
        icon->set_spriteName(sprite.name);
    }
}

void ChatEmojiItem::OnClickEmoji() {
    if (spriteData_ && OnGetEmojiName) InvokeGuarded(OnGetEmojiName, "#" + spriteData_->name);
}

void EmojiPanel::Open() {
    IsShow = true;
    auto table = RefData();
    if (!table) return;
    QXRefDataExtension::SetVisiable(*table, kGrid, true);
    QXRefDataExtension::StartAnimation(*table, kOpenAnim, true, true, nullptr, 1);
    // The provider loads this atlas asynchronously, so it may still be absent; the grid is then
    // left unfilled until a later Open.
    auto atlas = EmojiProviderImpl::Instance().EmojiAtlasBig();
    if (!atlas) return;
    engine::Ref<EmojiPanel> self(this);
    // OnAddEmoji is read at press time, so a handler set after Open is still reached.
    auto onPress = Callback<void(const std::string&)>([self](const std::string& code) {
        if (self && QXUtils::IsValid(self->OnAddEmoji)) self->OnAddEmoji(code);
    });
    QXRefDataExtension::UpdateListRef<ChatEmojiItem, widgets::SpriteData>(
        *this, kGrid, kButton, items, atlas->sprites,
        QXRefDataExtension::SetMethod<ChatEmojiItem, widgets::SpriteData>(
            [atlas, onPress](engine::Ref<ChatEmojiItem> item, const widgets::SpriteData& sprite) {
                if (!item) return;
                item->OnGetEmojiName = onPress;
                item->Init(atlas, sprite);
            }),
        nullptr, nullptr, false, 0);
    QXRefDataExtension::RepositionAll(*table, kGrid, true, false);
}

void EmojiPanel::Close() {
    IsShow = false;
    auto table = RefData();
    if (!table) return;
    // The frame shrinks to nothing but stays: its emoji take no touches once it is closed.
    QXRefDataExtension::SetVisiable(*table, kGrid, false);
    QXRefDataExtension::StartAnimation(*table, kCloseAnim, true, true, nullptr, 1);
}

}  // namespace qx
