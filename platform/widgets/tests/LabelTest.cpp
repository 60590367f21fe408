#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/TextMetrics.h"

using engine::Color;
using widgets::TextRun;

namespace {

const Color kWhite = Color::white();
const Color kRed = {1, 0, 0, 1};
const Color kGreen = {0, 1, 0, 1};

TextRun Plain(std::string text, Color c = kWhite) {
    TextRun r;
    r.text = std::move(text);
    r.color = c;
    return r;
}

TEST(Markup, ParsesTagsIntoRuns) {
    TextRun bold = Plain("b");
    bold.bold = true;
    TextRun link = Plain("here", kGreen);
    link.underline = true;
    link.url = "mail:7";
    TextRun struck = Plain("x");
    struck.strike = true;
    struck.italic = true;
    TextRun below = Plain("+20 degree");
    below.script = -1;
    TextRun above = Plain("2");
    above.script = 1;
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"plain", {Plain("plain")}},
        {"[ff0000]red[-] back", {Plain("red", kRed), Plain(" back")}},
        {"[ff0000]r[00ff00]g[-]r[-]w",
         {Plain("r", kRed), Plain("g", kGreen), Plain("r", kRed), Plain("w")}},
        {"[-]pop too far", {Plain("pop too far")}},
        {"a[b]b[/b]", {Plain("a"), bold}},
        {"[00ff00][u][url=mail:7]here[/url][/u][-]", {link}},
        {"[i][s]x[/s][/i]", {struck}},
        {"[[b]", {Plain("[b]")}},
        {"[zz0000]no colour", {Plain("[zz0000]no colour")}},
        {"[hello] a[", {Plain("[hello] a[")}},
        {"[b][/b]", {}},
        {"Bandit patrol\n[sub]+20 degree[/sub]", {Plain("Bandit patrol\n"), below}},
        {"x[sup]2[/sup]x", {Plain("x"), above, Plain("x")}},
        {"[sub]", {}},
        {"[ff0000ff]r[-]", {Plain("r", kRed)}},
        {"[ff00000]seven", {Plain("[ff00000]seven")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(widgets::ParseMarkup(c.text, kWhite), c.runs) << c.text;
    }
}

TEST(Markup, ColourKeepsTheBaseAlpha) {
    auto runs = widgets::ParseMarkup("[ff0000]x", {1, 1, 1, 0.5f});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].color, Color(1, 0, 0, 0.5f));
    // A colour's own alpha scales the base's.
    runs = widgets::ParseMarkup("[00ff0080]x", {1, 1, 1, 0.5f});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].color.a, 0.5f * 128 / 255, 1e-6);
    EXPECT_EQ(runs[0].color.g, 1.0f);
}

// Text players typed must show exactly as typed, whatever brackets it holds.
TEST(Markup, EscapedPlayerTextShowsLiterally) {
    const std::string typed[] = {
        "[ff0000]ADMIN[-]",
        "[url=http://x]free gold[/url]",
        "[b]loud",
        "[[",
        "a]b[c",
        "[-][-]",
        "[",
    };
    for (const std::string& t : typed) {
        auto runs = widgets::ParseMarkup(widgets::EscapeMarkup(t), kWhite);
        ASSERT_EQ(runs.size(), 1u) << t;
        EXPECT_EQ(runs[0], Plain(t)) << t;
        EXPECT_EQ(widgets::StripMarkup("[ff0000]" + widgets::EscapeMarkup(t) + "[-]"), t);
    }
    auto label = engine::GameObject::Create("Chat")->AddComponent<widgets::Label>();
    label->set_overflowMethod(widgets::Overflow::ResizeFreely);
    label->set_text("[00ff00]Ann:[-] " + widgets::EscapeMarkup("[ff0000]I am staff"));
    EXPECT_EQ(label->processedText(), "Ann: [ff0000]I am staff");
}

class LabelLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        widgets::TextMetrics::SetDefaultAdvance(10);  // 10 px per glyph at size 20
        label = engine::GameObject::Create("L")->AddComponent<widgets::Label>();
        label->set_width(50);
        label->set_height(40);
    }
    engine::Ref<widgets::Label> label;
};

TEST_F(LabelLayout, OverflowModes) {
    struct Case {
        widgets::Overflow mode;
        std::string text;
        std::string shown;
        int size, width, height;
    };
    const Case cases[] = {
        // Two 20 px lines fit 40 px.
        {widgets::Overflow::ClampContent, "aaa bbb", "aaa|bbb", 20, 50, 40},
        {widgets::Overflow::ClampContent, "aa bb cc dd ee", "aa bb|cc dd", 20, 50, 40},
        {widgets::Overflow::ClampContent, "abcdefgh", "abcde|fgh", 20, 50, 40},
        {widgets::Overflow::ClampContent, "a\n\nb", "a|", 20, 50, 40},
        // Shrinks until the lines fit: at size 14 a glyph is 7 px, and 40 px hold two lines.
        {widgets::Overflow::ShrinkContent, "aaa bbb ccc", "aaa bbb|ccc", 14, 50, 40},
        {widgets::Overflow::ShrinkContent, "ab", "ab", 20, 50, 40},
        // A word that would break inside shrinks the text until it fits whole: at 16 a glyph
        // is 8 px, and "bbbbbb" takes 48 of the 50.
        {widgets::Overflow::ShrinkContent, "a bbbbbb", "a|bbbbbb", 16, 50, 40},
        // Not below half the size that fits with the word broken: a long word is broken then.
        {widgets::Overflow::ShrinkContent, std::string(60, 'x'),
         std::string(12, 'x') + "|" + std::string(12, 'x') + "|" + std::string(12, 'x') + "|" +
             std::string(12, 'x') + "|" + std::string(12, 'x'),
         8, 50, 40},
        // Wrapping goes at the last space that fits; the word after it moves down whole, and only
        // a word wider than the line on its own is broken.
        {widgets::Overflow::ClampContent, "a bcde fg", "a|bcde", 20, 50, 40},
        {widgets::Overflow::ResizeHeight, "ab cdefghij k", "ab|cdefg|hij k", 20, 50, 60},
        {widgets::Overflow::ResizeHeight, "abcd efgh", "abcd|efgh", 20, 50, 40},
        {widgets::Overflow::ResizeFreely, "aaa bbb\nc", "aaa bbb|c", 20, 70, 40},
        {widgets::Overflow::ResizeHeight, "aaa bbb ccc", "aaa|bbb|ccc", 20, 50, 60},
    };
    for (const Case& c : cases) {
        label->set_width(50);
        label->set_height(40);
        label->set_overflowMethod(c.mode);
        label->set_text(c.text);
        std::string shown = label->processedText();
        std::replace(shown.begin(), shown.end(), '\n', '|');
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_EQ(label->finalFontSize(), c.size) << c.text;
        EXPECT_EQ(label->width(), c.width) << c.text;
        EXPECT_EQ(label->height(), c.height) << c.text;
    }
}

TEST_F(LabelLayout, MarkupTakesNoRoomAndCanBeTurnedOff) {
    label->set_overflowMethod(widgets::Overflow::ResizeFreely);
    label->set_text("[ff0000]ab[-]");
    EXPECT_EQ(label->processedText(), "ab");
    EXPECT_EQ(label->width(), 20);
    label->set_supportEncoding(false);
    EXPECT_EQ(label->processedText(), "[ff0000]ab[-]");
    EXPECT_EQ(label->width(), 130);
}

TEST_F(LabelLayout, CharacterPositionsAndUrls) {
    widgets::TextMetrics::SetAdvance(u'i', 4);
    label->set_overflowMethod(widgets::Overflow::ClampContent);
    label->set_alignment(widgets::Alignment::Left);
    label->set_width(30);
    label->set_text("ai [url=p:1]bb[/url]");
    const std::vector<engine::Vector2> expected = {{0, 0}, {10, 0}, {0, 20}, {10, 20}};
    EXPECT_EQ(label->characterPositions(), expected);
    EXPECT_EQ(label->CharacterAt({12, 5}), 1);
    EXPECT_EQ(label->CharacterAt({15, 5}), -1);  // past the narrow i
    EXPECT_EQ(label->UrlAt({15, 25}), "p:1");
    EXPECT_EQ(label->UrlAt({5, 5}), "");
}

// Each line sits across the width as the alignment says; Automatic follows the pivot's side.
// Justified spreads a wrapped line to the full width and leaves a paragraph's last line alone.
TEST_F(LabelLayout, LinesAlignAcrossTheWidth) {
    using A = widgets::Alignment;
    using P = widgets::Pivot;
    struct Case {
        A align;
        P pivot;
        widgets::Overflow mode;
        std::string text;
        std::vector<float> xs;  // each shown character's left edge
    };
    const Case cases[] = {
        {A::Left, P::Center, widgets::Overflow::ClampContent, "ab", {0, 10}},
        {A::Center, P::TopLeft, widgets::Overflow::ClampContent, "ab", {20, 30}},
        {A::Right, P::Left, widgets::Overflow::ClampContent, "ab", {40, 50}},
        {A::Automatic, P::BottomLeft, widgets::Overflow::ClampContent, "ab", {0, 10}},
        {A::Automatic, P::Top, widgets::Overflow::ClampContent, "ab", {20, 30}},
        {A::Automatic, P::TopRight, widgets::Overflow::ClampContent, "ab", {40, 50}},
        // Two lines, each aligned on its own.
        {A::Right, P::Center, widgets::Overflow::ClampContent, "a\nbcd", {50, 30, 40, 50}},
        // The wrapped first line spreads 10 px over its four gaps; the last stays left.
        {A::Justified,
         P::Center,
         widgets::Overflow::ClampContent,
         "ab cd ef",
         {0, 12.5f, 25, 37.5f, 50, 0, 10}},
        // A line ended by a line break is a paragraph's last line.
        {A::Justified, P::Center, widgets::Overflow::ClampContent, "ab\ncd", {0, 10, 0, 10}},
        // A resizing label aligns its lines in its widest line.
        {A::Right, P::Center, widgets::Overflow::ResizeFreely, "a\nbbb", {20, 0, 10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " align " + std::to_string(static_cast<int>(c.align)));
        label->set_width(60);
        label->set_text("");
        label->set_overflowMethod(c.mode);
        label->set_alignment(c.align);
        label->set_pivot(c.pivot);
        label->set_text(c.text);
        std::vector<float> xs;
        for (const auto& p : label->characterPositions()) xs.push_back(p.x);
        EXPECT_EQ(xs, c.xs);
    }
    // Hit tests follow the shown place: a centred "ab" has its "a" at 20..30.
    label->set_overflowMethod(widgets::Overflow::ClampContent);
    label->set_width(60);
    label->set_alignment(A::Center);
    label->set_text("ab");
    EXPECT_EQ(label->CharacterAt({5, 5}), -1);
    EXPECT_EQ(label->CharacterAt({25, 5}), 0);
    // A change of alignment is a change: listeners hear it, an equal one is none.
    const auto before = label->changeCount();
    label->set_alignment(A::Center);
    EXPECT_EQ(label->changeCount(), before);
    label->set_alignment(A::Right);
    EXPECT_GT(label->changeCount(), before);
}

// The effect's copies of each glyph: where they go, how many quads a glyph takes and their
// colour (the effect colour faded with the label).
TEST_F(LabelLayout, EffectsCopyEachGlyph) {
    using E = widgets::Effect;
    using V = engine::Vector2;
    struct Case {
        E effect;
        std::vector<V> offsets;
    };
    const Case cases[] = {
        {E::None, {}},
        {E::Shadow, {{2, -3}}},
        {E::Outline, {{2, -3}, {-2, 3}, {2, 3}, {-2, -3}}},
        {E::Outline8, {{2, -3}, {-2, 3}, {2, 3}, {-2, -3}, {-2, 0}, {2, 0}, {0, 3}, {0, -3}}},
    };
    label->effectDistance = {2, 3};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        label->effectStyle = c.effect;
        EXPECT_EQ(label->effectOffsets(), c.offsets);
        EXPECT_EQ(label->quadsPerCharacter(), 1 + static_cast<int>(c.offsets.size()));
    }
    label->effectColor = {0, 0, 1, 0.5f};
    label->set_alpha(0.5f);
    EXPECT_EQ(label->finalEffectColor(), Color(0, 0, 1, 0.25f));
}

// The source gives the glyphs without an advance of their own theirs, asked once each; one it
// answers negative for keeps the default; a fresh source lays labels out again.
TEST_F(LabelLayout, AdvancesComeFromTheSourceForGlyphsWithoutTheirOwn) {
    int asked = 0;
    widgets::TextMetrics::SetAdvance(u'i', 4);
    widgets::TextMetrics::SetAdvanceSource([&asked](char16_t c) {
        ++asked;
        return c == u'W' ? 18.0f : c == u'?' ? -1.0f : 12.0f;
    });
    label->set_overflowMethod(widgets::Overflow::ResizeFreely);
    label->set_text("Wia?a");
    label->processedText();
    EXPECT_EQ(label->width(), 18 + 4 + 12 + 10 + 12);
    EXPECT_FLOAT_EQ(widgets::TextMetrics::Advance(u'W', 40), 36);
    EXPECT_EQ(asked, 3);  // W, a and ?: i has its own, a is asked once
    widgets::TextMetrics::SetAdvanceSource([](char16_t) { return 6.0f; });
    label->processedText();
    EXPECT_EQ(label->width(), 6 + 4 + 6 + 6 + 6);
    widgets::TextMetrics::SetAdvanceSource({});
    label->processedText();
    EXPECT_EQ(label->width(), 10 + 4 + 10 + 10 + 10);
}

TEST_F(LabelLayout, LaysOutAgainWhenMetricsOrColourChange) {
    label->set_overflowMethod(widgets::Overflow::ResizeFreely);
    label->set_text("abc");
    label->processedText();
    EXPECT_EQ(label->width(), 30);
    widgets::TextMetrics::SetDefaultAdvance(5);
    label->processedText();
    EXPECT_EQ(label->width(), 15);
    label->set_color(kRed);
    EXPECT_EQ(label->runs().at(0).color, kRed);
}

TEST_F(LabelLayout, MaxLineCount) {
    label->set_overflowMethod(widgets::Overflow::ResizeHeight);
    label->set_maxLineCount(2);
    label->set_text("aaa bbb ccc");
    EXPECT_EQ(label->processedText(), "aaa\nbbb");
    EXPECT_EQ(label->height(), 40);
}

}  // namespace

namespace {

TEST(LabelText, AChangeListenerTakesOverTextChanges) {
    auto label = engine::GameObject::Create("L")->AddComponent<widgets::Label>();
    label->set_text("10");
    std::vector<std::pair<std::string, std::string>> heard;
    label->onTextChange = [&](const std::string& oldText, const std::string& newText) {
        heard.emplace_back(oldText, newText);
        label->SetTextPlain("<" + newText + ">");
    };
    uint64_t before = label->changeCount();
    label->set_text("12");
    label->set_text("<12>");  // what it shows already: no change
    EXPECT_EQ(label->text(), "<12>");
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, std::string>>{{"10", "12"}}));
    EXPECT_EQ(label->changeCount() - before, 1u);
    label->SetTextPlain("7");  // never asks the listener
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(label->processedText(), "7");
    label->onTextChange = nullptr;
    label->set_text("8");
    EXPECT_EQ(label->text(), "8");
}

}  // namespace
