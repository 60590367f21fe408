// The chat's screen-free rules: what refuses a line, configured names and colours, where a mini
// box line is cut, and how wide the box's background grows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Utf16.h"
#include "features/social/chat/ChatRules.h"
#include "features/social/chat/MiniChatView.h"
#include "ui/toolkit/emoji/UIEmojiText.h"

namespace qx::features::social {
namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(ChatSendRulesTest, RefusesByLevelThenTextThenChannel) {
    const std::string pair = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
    struct Case {
        const char* what;
        int32_t level;
        std::string text;
        int32_t channel;
        int32_t hint;
    };
    const std::vector<Case> cases = {
        {"level 14 even with an empty text", 14, "", 1, ChatSendRules::kLevelHint},
        {"level 14 with a fine line", 14, "hello", 1, ChatSendRules::kLevelHint},
        {"level 15 sends", 15, "hello", 1, 0},
        {"empty", 15, "", 1, ChatSendRules::kEmptyHint},
        {"exactly 50 units", 60, Repeat("a", 50), 1, 0},
        {"51 units", 60, Repeat("a", 51), 1, ChatSendRules::kLongHint},
        {"48 units and a pair make 50", 60, Repeat("a", 48) + pair, 1, 0},
        {"49 units and a pair make 51", 60, Repeat("a", 49) + pair, 1, ChatSendRules::kLongHint},
        {"25 CJK characters are 25 units", 60, Repeat("\xE4\xBD\xA0", 25), 1, 0},
        {"the read-only channel", 60, "hello", 5, ChatSendRules::kReadOnlyHint},
        {"the read-only channel refuses a long line as too long first", 60, Repeat("a", 51), 5,
         ChatSendRules::kLongHint},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatSendRules::Refusal(c.level, c.text, c.channel), c.hint) << c.what;
}

TEST(ChatNamesTest, NamesStopAtTheBreakMarkAndColoursReadAsRgb) {
    EXPECT_EQ(NameBeforeBreak("World\\nChannel"), "World");
    EXPECT_EQ(NameBeforeBreak("World"), "World");
    EXPECT_EQ(NameBeforeBreak("\\nX"), "");
    EXPECT_EQ(ParseChannelColour("FF8000"), engine::Color(1, 128.0f / 255, 0, 1));
    EXPECT_EQ(ParseChannelColour("ff8000"), engine::Color(1, 128.0f / 255, 0, 1));
    for (const char* bad : {"", "FF80", "FF80001", "GG0000", "#FF800"})
        EXPECT_EQ(ParseChannelColour(bad), engine::Color::clear()) << bad;
}

TEST(CutShownTextTest, CutsBetweenCharactersKeepingTagsWhole) {
    const std::string pair = "\xF0\x9F\x98\x80";
    struct Case {
        std::string text;
        size_t units;
        std::string cut;
    };
    const std::vector<Case> cases = {
        {"abcdef", 3, "abc..."},
        {"[FF0000]abcdef[-]", 3, "[FF0000]abc..."},
        {"ab[FF0000]cdef[-]", 2, "ab[FF0000]..."},
        // The pair does not fit in the third unit, so it is left out whole.
        {"ab" + pair + "cd", 3, "ab..."},
        {"ab" + pair + "cd", 4, "ab" + pair + "..."},
        {"a[[b", 2, "a..."},
        {"a[[b", 3, "a[[..."},
        {"   abc", 2, "  "},
        {"abc", 0, ""},
        {"[b]bold[/b] text", 4, "[b]bold[/b]..."},
        // An unclosed bracket is no tag: it prints, and counts.
        {"[abc", 2, "[a..."},
    };
    for (const auto& c : cases) {
        const std::string got = CutShownText(c.text, c.units);
        EXPECT_EQ(got, c.cut) << c.text << " / " << c.units;
        // Whatever is cut off, what is shown never holds half a character.
        EXPECT_EQ(utf16::FromUtf16(utf16::ToUtf16(got)), got) << c.text;
    }
}

TEST(AdaptiveBackgroundTest, FollowsTheNewestLinesWithinTheLimit) {
    struct Case {
        const char* what;
        std::vector<MiniBoxLine> lines;  // oldest first
        int32_t width;
    };
    const std::vector<Case> cases = {
        {"none keeps the width", {}, 77},
        {"one line", {{200, 80}}, 200},
        {"one line over the limit", {{420, 80}}, 300},
        {"newest the wider", {{150, 50}, {250, 80}}, 250},
        {"older wider, under the limit", {{280, 50}, {200, 80}}, 280},
        // 420 >= 300 + 50: the older width drops by its text, 420 - 100 = 320, capped at 300.
        {"older far over the limit", {{420, 100}, {200, 80}}, 300},
        {"older over the limit, drop below the newest", {{360, 300}, {200, 80}}, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdaptiveBackgroundWidth(c.lines, 300, 77), c.width) << c.what;
}

}  // namespace
}  // namespace qx::features::social
