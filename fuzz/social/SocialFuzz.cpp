// Any bytes as a chat history file: it reads as a history or is refused with a state, and a
// history that reads writes back to bytes that read to the same record. The same bytes as text
// for the mini box's cut: at every length the cut keeps whole characters and tags and never
// shows more than it was allowed. And the same text as a friend's chat log and as a log file's
// name: lines that read write back to a text that reads to the same lines; a name that names a
// user is exactly that user's file name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Utf16.h"
#include "features/social/chat/ChatManager.h"
#include "features/social/chat/ChatRules.h"
#include "features/social/privatechat/ChatHandleManager.h"
#include "ui/toolkit/emoji/UIEmojiText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using qx::features::social::ChatHandleManager;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view key = ChatHandleManager::kDefaultKey;
    const auto read = ChatHandleManager::ReadRecordBytes(bytes, key);
    if ((read.state == ChatHandleManager::FileState::Valid) != static_cast<bool>(read.record))
        __builtin_trap();
    if (read.record) {
        const auto again = ChatHandleManager::ReadRecordBytes(
            ChatHandleManager::RecordFileBytes(*read.record, key), key);
        if (!again.record || again.record->ToString() != read.record->ToString()) __builtin_trap();
    }
    // A tagged body: past the tag check, straight into the decoder.
    const std::string tagged = std::string(bytes) + ChatHandleManager::Tag(bytes, key);
    (void)ChatHandleManager::ReadRecordBytes(tagged, key);

    const std::string text(bytes);
    const size_t shown = qx::utf16::Length(qx::UIEmojiText::StripSymbols(text));
    for (size_t units = 0; units <= shown + 1 && units < 64; ++units) {
        const std::string cut = qx::features::social::CutShownText(text, units);
        // The kept part, with or without a trailing "..." the cut added: a text ending in dots
        // inside an open tag ("[URL=...") is kept whole, as a tag that shows nothing.
        const auto fits = [&](std::string_view kept) {
            return kept.size() <= text.size() && text.compare(0, kept.size(), kept) == 0 &&
                   qx::utf16::Length(qx::UIEmojiText::StripSymbols(kept)) <= units;
        };
        std::string_view trimmed(cut);
        if (trimmed.size() >= 3 && trimmed.substr(trimmed.size() - 3) == "...")
            trimmed.remove_suffix(3);
        if (!fits(trimmed) && !fits(cut)) __builtin_trap();
    }

    using qx::features::social::ChatManager;
    const auto lines = ChatManager::ReadLogText(text);
    const std::string written = ChatManager::LogText(lines);
    if (ChatManager::LogText(ChatManager::ReadLogText(written)) != written) __builtin_trap();
    if (const auto user = ChatManager::LogFileUser(text))
        if (text != "ChatLog-" + std::to_string(*user) + ".txt") __builtin_trap();
    return 0;
}
