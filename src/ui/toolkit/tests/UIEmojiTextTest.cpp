// The emoji text layout over the widget metrics: glyphs are 10 px wide and lines 20 high at size
// 20, so every position below is a whole number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/toolkit/emoji/UIEmojiText.h"
#include "ui/toolkit/tests/UIEmojiTestSupport.h"

namespace qx {
namespace {

using T = UIEmojiText;
using emojitest::Sprite;

// Edges of a printed quad with y pointing up: the first line at size 20 has its top at 0 and its
// bottom at -20. Comparing floats exactly is fine here because the expected positions are whole
// numbers.
struct Box {
    float left, bottom, right, top;
    friend bool operator==(const Box&, const Box&) = default;
};

// Lets a failed comparison print the four edges instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.left << "," << b.bottom << " " << b.right << "," << b.top << ")";
}

// Four vertices make a quad, of which the first is the lower left corner and the third the upper
// right. The loop condition leaves out an incomplete quad at the end.
std::vector<Box> Boxes(const T::Verts& v) {
    std::vector<Box> out;
    for (size_t i = 0; i + 3 < v.size(); i += 4)
        out.push_back({v[i].x, v[i].y, v[i + 2].x, v[i + 2].y});
    return out;
}

struct Printed {
    std::vector<Box> glyphs, emoji;
    T::Cols glyphCols, emojiCols;
};

// Runs the two passes over the same text and the same static layout state. Neither pass hands
// results to the other, so their positions fit together just as far as both reserve the same room
// for an emoji.
Printed PrintBoth(std::string_view text) {
    Printed p;
    T::Verts gv, ev;
    T::Uvs eu;
    T::Print(text, gv, nullptr, &p.glyphCols);
    T::PrintEmojis(text, ev, &eu, &p.emojiCols);
    p.glyphs = Boxes(gv);
    p.emoji = Boxes(ev);
    return p;
}

struct EmojiText : ::testing::Test {
    EmojiProviderImpl* provider = nullptr;
    // Loads the atlas and then sets the layout to size 20 and the region given. The default region
    // of a million pixels keeps short texts from wrapping. Calling it again replaces both atlas
    // and region.
    void Use(std::vector<widgets::SpriteData> sprites, int regionWidth = 1000000,
             int regionHeight = 1000000) {
        provider = &emojitest::LoadProvider(std::move(sprites));
        emojitest::UseLayout(provider, regionWidth, regionHeight);
    }
};

TEST_F(EmojiText, CodesOfAtlasSpritesReserveRoomAndOthersPrintAsCharacters) {
    struct Case {
        const char* text;
        bool emojiOn;
        size_t glyphs;
        size_t emoji;
    } cases[] = {
        {"#ab", true, 0, 1},   // one emoji, nothing in the glyph pass
        {"#zz", true, 3, 0},   // no such sprite
        {"#ab", false, 3, 0},  // emoji off
        {"x#ab#aby", true, 2, 2}, {"#", true, 1, 0},
        {"[[#ab", true, 1, 1},  // an escaped bracket before a code
    };
    for (const Case& c : cases) {
        Use({Sprite("ab", 20, 20)});
        // Takes the provider away after the atlas was loaded, so "#ab" prints as three characters
        // because emoji are off and not because the sprite is missing.
        if (!c.emojiOn) emojitest::UseLayout(nullptr);
        Printed p = PrintBoth(c.text);
        // For "x#ab#aby" the two codes leave x and y as glyphs. In "[[#ab" the doubled bracket
        // prints as one glyph and does not swallow the code behind it.
        EXPECT_EQ(p.glyphs.size(), c.glyphs) << c.text;
        EXPECT_EQ(p.emoji.size(), c.emoji) << c.text;
    }
}

TEST_F(EmojiText, TheFirstSpriteInAtlasOrderWinsNotTheLongest) {
    // Both names match the start of "#abc". With "ab" first it wins, the emoji is 20 wide, and the
    // c is left over as a glyph at 20.
    Use({Sprite("ab", 20, 20), Sprite("abc", 30, 20)});
    Printed p = PrintBoth("#abc");
    ASSERT_EQ(p.emoji.size(), 1u);
    EXPECT_EQ(p.emoji[0], (Box{0, -20, 20, 0}));
    ASSERT_EQ(p.glyphs.size(), 1u);  // the letter c after the emoji of ab
    EXPECT_EQ(p.glyphs[0].left, 20);

    // The same sprites in the other order: now "abc" matches, the emoji is 30 wide and no
    // character is left.
    Use({Sprite("abc", 30, 20), Sprite("ab", 20, 20)});
    p = PrintBoth("#abc");
    ASSERT_EQ(p.emoji.size(), 1u);
    EXPECT_EQ(p.emoji[0], (Box{0, -20, 30, 0}));
    EXPECT_TRUE(p.glyphs.empty());
}

TEST_F(EmojiText, ATallEmojiRaisesItsLineAndTheAlignmentMovesTheLine) {
    // Size 24: base lines 24 high; the emoji is 40 high, so its line is too.
    struct Case {
        T::EmojiAlignment align;
        float glyphTop;  // of the "A" before the emoji
        // The emoji is as high as the line it raised, so its box is the same in the three cases:
        // the centred one moves by 8 and back. Just the "A" moves, by 0, 8 or 16 of the 16 px to
        // spare.
        Box emoji;
    } cases[] = {
        {T::EmojiAlignment::Top, 0, {12, -40, 32, 0}},
        {T::EmojiAlignment::Center, -8, {12, -40 + 8 - 8, 32, 0 + 8 - 8}},
        {T::EmojiAlignment::Bottom, -16, {12, -40, 32, 0}},
    };
    for (const Case& c : cases) {
        Use({Sprite("big", 20, 40)});
        // Set after Use, which puts the size back to 20. Update has to follow, as the layout works
        // from values derived from these fields.
        T::fontSize = 24;
        T::emojiAlignment = c.align;
        T::Update();
        Printed p = PrintBoth("A#big\nB");
        ASSERT_EQ(p.glyphs.size(), 2u);
        EXPECT_EQ(p.glyphs[0].top, c.glyphTop) << static_cast<int>(c.align);
        EXPECT_EQ(p.glyphs[0].bottom, c.glyphTop - 24);
        EXPECT_EQ(p.glyphs[1].top, -40) << "the next line starts 40 lower";
        ASSERT_EQ(p.emoji.size(), 1u);
        EXPECT_EQ(p.emoji[0], c.emoji) << static_cast<int>(c.align);
        // Width is the A's 12 and the emoji's 20. Height is the raised line of 40 and the plain
        // one of 24.
        EXPECT_EQ(T::CalculatePrintedSize("A#big\nB"), (engine::Vector2{32, 64}));
    }
}

TEST_F(EmojiText, AnEmojiWiderThanTheRegionStopsThePrintAtALineStart) {
    Use({Sprite("wide", 40, 20)}, 30);
    // At the very start of the text no line break could make room for 40 px in a region of 30. The
    // print ends there, so the " ab" behind the emoji is lost too; the size is one empty line.
    Printed p = PrintBoth("#wide ab");
    EXPECT_TRUE(p.glyphs.empty());
    EXPECT_TRUE(p.emoji.empty());
    EXPECT_EQ(T::CalculatePrintedSize("#wide ab"), (engine::Vector2{0, 20}));
    // After a glyph it moves to the next line, where it stands alone.
    p = PrintBoth("a#wide");
    ASSERT_EQ(p.emoji.size(), 1u);
    // The wrap happened once and is not tried again: the emoji is drawn whole and reaches 10 px
    // beyond the region.
    EXPECT_EQ(p.emoji[0], (Box{0, -40, 40, -20}));
}

TEST_F(EmojiText, MarkupColoursGlyphsButNeverEmoji) {
    Use({Sprite("ab", 20, 20)});
    Printed p = PrintBoth("[ff0000]x#ab[-]y");
    // The glyphs x and y give four colours each, so index 0 belongs to the red x and index 4 to
    // the y.
    ASSERT_EQ(p.glyphCols.size(), 8u);
    EXPECT_EQ(p.glyphCols[0], (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(p.glyphCols[4], engine::Color::white()) << "[-] after the emoji pops the red";
    ASSERT_EQ(p.emojiCols.size(), 4u);
    for (const auto& c : p.emojiCols) EXPECT_EQ(c, engine::Color::white());
    // The x takes 10 and the emoji 20, which puts the y at 30.
    EXPECT_EQ(p.glyphs[1].left, 30) << "y stands after x and the emoji's room";
}

TEST_F(EmojiText, InsideSubscriptAnEmojiReservesLessButDrawsWhole) {
    Use({Sprite("ab", 20, 20)});
    Printed p = PrintBoth("[sub]#ab[/sub]x");
    ASSERT_EQ(p.emoji.size(), 1u);
    EXPECT_EQ(p.emoji[0].right - p.emoji[0].left, 20);
    ASSERT_EQ(p.glyphs.size(), 1u);
    // In a subscript the reserved room is 20 times 0.75, so x starts at 15, while the emoji quad
    // above keeps its 20 px and overlaps the x by 5.
    EXPECT_EQ(p.glyphs[0].left, 15);
}

TEST_F(EmojiText, StrippingKeepsEmojiCodesAndEscapedBrackets) {
    // An escaped "[[" keeps both brackets and the text behind it, and "[zz]" stays because it is
    // no known tag. Two hex digits count as an alpha tag, six or eight as a colour.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"[ff0000]#ab[-]", "#ab"},
        {"[b]bold[/b] [url=x]link[/url]", "bold link"},
        {"[[ff0000]typed", "[[ff0000]typed"},
        {"[zz]", "[zz]"},
        {"[80]half", "half"},
        {"[FF000080]x[sup]2[/sup]", "x2"},
    };
    for (const Case& c : cases) EXPECT_EQ(T::StripSymbols(c.in), c.out) << c.in;
}

TEST_F(EmojiText, ColoursEncodeAsUpperCaseHex) {
    // Channels are rounded, not cut: 0.5 of 255 is 127.5 and becomes 128, hex 80, and 0.25 becomes
    // 64, hex 40. Values outside 0 to 1 are clamped first, as the two alpha cases show.
    EXPECT_EQ(T::EncodeColor24({1, 0.5f, 0, 1}), "FF8000");
    EXPECT_EQ(T::EncodeColor32({1, 0.5f, 0, 0.25f}), "FF800040");
    EXPECT_EQ(T::EncodeAlpha(2), "FF");
    EXPECT_EQ(T::EncodeAlpha(-1), "00");
    EXPECT_EQ(T::EncodeColor("hi", {0, 1, 0, 1}), "[c][00FF00]hi[-][/c]");
    // Lower case digits are read as well, and the alpha missing from six digits becomes 1.
    EXPECT_EQ(T::ParseColor24("00ff80"), (engine::Color{0, 1, 128 / 255.0f, 1}));
}

TEST_F(EmojiText, WrapBreaksAtSpacesAndKeepsEmojiWhole) {
    struct Case {
        const char* text;
        int width;
        // 0 sets no limit, as the cases that wrap to two lines with it show.
        int maxLines;
        bool ellipsis;
        const char* wrapped;
        // False means text was dropped, by the line limit in these cases. The output then still
        // holds the part that fits, such as "one\ntwo".
        bool fits;
    } cases[] = {
        {"hello world", 50, 0, false, "hello\nworld", true},
        {"abcdefgh", 50, 0, false, "abcde\nfgh", true},
        {"ab #ab cd", 50, 0, false, "ab #ab\ncd", true},
        {"abcd#ab", 50, 0, false, "abcd\n#ab", true},
        {"\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80", 30, 0, false,
         "\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\n\xE4\xB8\x80", true},
        {"one two three", 50, 2, false, "one\ntwo", false},
        {"abcdefgh", 50, 1, true, "ab...", false},
        {"a\nb\nc", 50, 2, false, "a\nb", false},
        {"[[ff0000]", 50, 0, false, "[[ff00\n00]", true},
    };
    for (const Case& c : cases) {
        // A width of 50 is five glyphs. "ab #ab" fills it exactly, while "abcd#ab" would need 60,
        // so the whole code moves down. The multi-byte characters break without a space, three to
        // a width of 30, and "[[" counts as one glyph when the line is measured.
        Use({Sprite("ab", 20, 20)}, c.width);
        T::maxLines = c.maxLines;
        T::Update();
        std::string out;
        EXPECT_EQ(T::WrapText(c.text, out, false, false, c.ellipsis), c.fits) << c.text;
        EXPECT_EQ(out, c.wrapped) << c.text;
    }
}

TEST_F(EmojiText, WrappedLinesCloseAndReopenTheirColours) {
    Use({Sprite("ab", 20, 20)}, 30);
    std::string out;
    // The final true asks for the colours to be carried over breaks. Each line then opens and
    // closes its own red, so a line can be used without the one before it. Three glyphs fill the
    // 30 px.
    EXPECT_TRUE(T::WrapText("[ff0000]aaa bbb[-]", out, true));
    EXPECT_EQ(out, "[ff0000]aaa[-]\n[ff0000]bbb[-]");
}

TEST_F(EmojiText, RaisedLinesDoNotLowerTheLinesAllowed) {
    // Room for two base lines; the first is raised to 40 by the emoji.
    Use({Sprite("big", 20, 40)}, 40, 40);
    std::string out;
    // The number of lines allowed comes from the base height, 40 / 20 = 2. Counting the raised
    // first line at its 40 px would leave no room for "bbb".
    EXPECT_TRUE(T::WrapText("a#big bbb", out, false));
    EXPECT_EQ(out, "a#big\nbbb");
    // The printed height of 60 may therefore exceed the region's 40.
    EXPECT_EQ(T::CalculatePrintedSize(out), (engine::Vector2{30, 60}));
}

TEST_F(EmojiText, NoRoomGivesAnEmptyText) {
    for (int w : {0, -3}) {
        Use({}, w, 100);
        // The old content shows that a failed wrap clears the output instead of leaving it
        // untouched.
        std::string out = "stale";
        EXPECT_FALSE(T::WrapText("abc", out, false));
        EXPECT_EQ(out, "");
    }
}

TEST_F(EmojiText, OffsetToFitCountsAnEmojiOnItsFirstByte) {
    Use({Sprite("ab", 20, 20)}, 30);
    // Counted from the end, the emoji's 20 and the z's 10 fill the 30 px, so the text starts at
    // byte 3. The code's room hangs on its "#", so the offset does not land inside a code.
    EXPECT_EQ(T::CalculateOffsetToFit("wxyz#ab"), 3u);
    EXPECT_EQ(T::GetEndOfLineThatFits("wxyz#ab"), "z#ab");
    EXPECT_EQ(T::CalculateOffsetToFit("abcde"), 2u);
    EXPECT_EQ(T::CalculateOffsetToFit(""), 0u);
}

TEST_F(EmojiText, CharacterPositionsSpanEmojiAndFindTheCharacter) {
    Use({Sprite("ab", 20, 20)});
    T::Verts verts;
    std::vector<int> indices;
    T::PrintExactCharacterPositions("x#aby", verts, indices);
    // One index for a character, as a byte offset: x at 0, the emoji at 1, y at 4. Two vertices go
    // with it, the lower left and the upper right corner, so the emoji's are at 2 and 3.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 4}));
    ASSERT_EQ(verts.size(), 6u);
    EXPECT_EQ(verts[2], (engine::Vector3{10, -20}));
    EXPECT_EQ(verts[3], (engine::Vector3{30, 0}));
    EXPECT_EQ(T::GetExactCharacterIndex(verts, indices, {25, -5}), 1);
    EXPECT_EQ(T::GetExactCharacterIndex(verts, indices, {35, -5}), 4);
    // A miss gives 0, the same answer as a hit on the first character, so the result alone does
    // not tell the two apart.
    EXPECT_EQ(T::GetExactCharacterIndex(verts, indices, {99, -5}), 0);

    verts.clear();
    // The vectors are reused, and the search pairs indices with vertices by position, so both must
    // be emptied together.
    indices.clear();
    T::PrintApproximateCharacterPositions("x#ab\ny", verts, indices);
    // In "x#ab\ny" the break is at 4 and y at 5. x 28 is nearest to the emoji's right edge at 30,
    // which is the place before the break.
    EXPECT_EQ(T::GetApproximateCharacterIndex(verts, indices, {28, -10}), 4);
    EXPECT_EQ(T::GetApproximateCharacterIndex(verts, indices, {1, -30}), 5);
}

TEST_F(EmojiText, LinesAlignWithinTheRectangle) {
    Use({Sprite("ab", 20, 20)}, 100);
    T::alignment = T::Alignment::Right;
    // Two glyphs and the emoji are 40 wide, so right alignment in 100 px starts the line at 60.
    // Both passes must apply the same shift for the emoji to end at 100.
    Printed p = PrintBoth("ab#ab");
    ASSERT_EQ(p.glyphs.size(), 2u);
    EXPECT_EQ(p.glyphs[0].left, 60);
    ASSERT_EQ(p.emoji.size(), 1u);
    EXPECT_EQ(p.emoji[0].right, 100);
    T::alignment = T::Alignment::Center;
    p = PrintBoth("ab");
    // "ab" is 20 wide, and half of the remaining 80 lies before it.
    EXPECT_EQ(p.glyphs[0].left, 40);
}

TEST_F(EmojiText, WebAddressesBecomeLinks) {
    std::string text = "see https://a.b/c now";
    EXPECT_TRUE(T::ReplaceLinks(text));
    EXPECT_EQ(text, "see [url=https://a.b/c][u]https://a.b/c[/u][/url] now");
    // The text now holds the address twice, inside the tag and as its label, and neither place may
    // be taken for a plain address again.
    EXPECT_FALSE(T::ReplaceLinks(text)) << "a link is not linked twice";
    size_t at = 0;
    std::string k = "ask the guide";
    EXPECT_TRUE(T::InsertHyperlink(k, at, "guide", "g1"));
    EXPECT_EQ(k, "ask the [url=g1][u]guide[/u][/url]");
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST(EmojiSymbol, TheAtlasSpriteGivesPaddingsSizeAdvanceAndTextureRectangle) {
    auto sprite = emojitest::Sprite("pad", 20, 30, 4, 2);
    // Paddings count towards the room but not the picture: the advance is 2 + 20 + 3 = 25.
    sprite.paddingRight = 3;
    sprite.x = 64;
    sprite.y = 128;
    auto& provider = emojitest::LoadProvider({sprite});
    auto s = provider.MatchEmoji("#pad", 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->offsetX, 2);
    EXPECT_EQ(s->offsetY, 4);
    EXPECT_EQ(s->width, 20);
    EXPECT_EQ(s->height, 30);
    EXPECT_EQ(s->advance, 25);
    EXPECT_FLOAT_EQ(s->uvXMin, 0.25f);
    EXPECT_FLOAT_EQ(s->uvXMax, 84 / 256.0f);
    EXPECT_FLOAT_EQ(s->uvYMax, 0.5f);
    // Sprites are placed from the top of the 256 px atlas while v runs upwards, so v is turned
    // over: the top edge at 128 gives 0.5, the bottom edge at 158 gives 1 - 158/256.
    EXPECT_FLOAT_EQ(s->uvYMin, 1 - 158 / 256.0f);

    emojitest::UseLayout(&provider);
    UIEmojiText::Verts verts, glyphs;
    UIEmojiText::Uvs uvs;
    UIEmojiText::PrintEmojis("#pad", verts, &uvs, nullptr);
    ASSERT_EQ(verts.size(), 4u);
    // The quad is moved in by the left and top paddings: from 2 to 22 across, and from -4 down to
    // -34.
    EXPECT_EQ(verts[0], (engine::Vector3{2, -34}));
    EXPECT_EQ(verts[2], (engine::Vector3{22, -4}));
    EXPECT_EQ(uvs[0], (engine::Vector2{s->uvXMin, s->uvYMin}));
    UIEmojiText::Print("#pad|", glyphs, nullptr, nullptr);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].x, 25) << "the advance holds both paddings";
}

}  // namespace
}  // namespace qx
