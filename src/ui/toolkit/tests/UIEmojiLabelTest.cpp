// The emoji label over the shared provider: constant 351 switches emoji on, the label keeps the
// glyph geometry and its "EmojiTexture" child the emoji quads on the room the glyphs left.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/toolkit/emoji/UIEmojiLabel.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/tests/UIEmojiTestSupport.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Markup.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;

// Installs a fresh constant table. With no value the integer table is still there but lacks the
// key, so a missing constant can be told apart from one that is 0.
void EmojiSwitch(std::optional<int32_t> value) {
    auto dict = std::make_shared<msg::ConstStringDict>("1");
    auto ints = std::make_shared<OrderedMap<int32_t, int32_t>>();
    if (value) ints->insert_or_assign(UIEmojiLabel::kEmojiSwitch, *value);
    dict->set_I32Dicts(ints);
    toolkittest::UseConstants(dict);
}

// The label starts with the emoji constant at 1, but SetUp neither loads an atlas nor calls
// SetUseEmoji. A test that wants emoji quads does both itself before it sets the text.
struct EmojiLabel : ::testing::Test {
    Ref<engine::GameObject> go = engine::GameObject::Create("chat");
    Ref<UIEmojiLabel> label;

    void SetUp() override {
        widgets::TextMetrics::SetDefaultAdvance(10);
        EmojiSwitch(1);
        label = go->AddComponent<UIEmojiLabel>();
        // With this pivot the label's top-left corner is the origin. Text runs to positive x and
        // down to negative y, so the second line lies between -20 and -40.
        label->set_pivot(widgets::Pivot::TopLeft);
        // 200 by 100 holds twenty glyphs on a line and five lines at size 20, so the short texts
        // below neither wrap nor get cut unless a test changes the size.
        label->set_width(200);
        label->set_height(100);
        label->set_fontSize(20);
        label->set_overflowMethod(UIEmojiLabel::Overflow::ClampContent);
    }
    // One sprite "ab", answering to the code "#ab". At 20 px it takes the room of two glyphs,
    // where the code printed as text would take three.
    void Atlas() { emojitest::LoadProvider({emojitest::Sprite("ab", 20, 20)}); }
    // Counts direct children by name, so a second emoji child made beside an existing one would
    // show up as 2.
    int EmojiChildren() {
        int n = 0;
        for (int i = 0; i < go->transform().childCount(); ++i)
            if (go->transform().GetChild(i)->gameObject().name() == "EmojiTexture") ++n;
        return n;
    }
    // Fills a new geometry, so nothing from an earlier fill is counted. A glyph gives four
    // vertices and four colours; the emoji quads are not in here and are read from
    // emojiGeometry().
    UIEmojiLabel::Geometry Glyphs() {
        UIEmojiLabel::Geometry g;
        label->OnFill(g);
        return g;
    }
};

TEST_F(EmojiLabel, EmojiShowOnlyWhileTheConstantIsOn) {
    struct Case {
        std::optional<int32_t> constant;
        bool shown;
    } cases[] = {{std::nullopt, false}, {0, false}, {1, true}};
    for (const Case& c : cases) {
        // The constant is in place before this case's own label is created, so the label never
        // sees the value of the case before.
        EmojiSwitch(c.constant);
        auto holder = engine::GameObject::Create("l");
        auto l = holder->AddComponent<UIEmojiLabel>();
        l->set_pivot(widgets::Pivot::TopLeft);
        Atlas();
        l->SetUseEmoji(true);
        // SetUseEmoji(true) is a request that the constant can overrule: with the constant missing
        // or 0, UseEmoji() stays false after it.
        EXPECT_EQ(l->UseEmoji(), c.shown);
        l->set_text("#ab");
        EXPECT_EQ(l->HasEmoji(), c.shown);
        EXPECT_EQ(static_cast<bool>(l->EmojiTexture()), c.shown) << "no texture without emoji";
        EXPECT_EQ(l->emojiGeometry().verts.size(), c.shown ? 4u : 0u);
        UIEmojiLabel::Geometry g;
        l->OnFill(g);
        // With emoji off, "#ab" is three glyphs of four vertices, 12 in total. With emoji on, the
        // glyph geometry is empty because the code has moved to the emoji quads.
        EXPECT_EQ(g.verts.size(), c.shown ? 0u : 12u) << "codes show as text when off";
    }
}

TEST_F(EmojiLabel, CodesShowAsTextUntilTheAtlasHasArrived) {
    label->SetUseEmoji(true);
    label->set_text("x#ab");
    EXPECT_FALSE(label->HasEmoji());
    // Without an atlas no code can match, so "x#ab" is four glyphs and 16 vertices although emoji
    // are switched on.
    EXPECT_EQ(Glyphs().verts.size(), 16u);
    Atlas();
    // The text has to differ from the one before, since setting an equal text changes nothing and
    // would not lay the label out with the atlas.
    label->set_text("y#ab");
    EXPECT_TRUE(label->HasEmoji());
    EXPECT_EQ(Glyphs().verts.size(), 4u);
    ASSERT_EQ(label->emojiGeometry().verts.size(), 4u);
    // The y fills 0 to 10, so the emoji starts at 10.
    EXPECT_EQ(label->emojiGeometry().verts[0].x, 10) << "on the room after the y";
}

// The child is there before emoji are switched on. The label must find it by its name and draw
// into the Texture it already carries, instead of adding another child.
TEST_F(EmojiLabel, AnEmojiTextureOfTheTemplateIsReused) {
    auto child = engine::GameObject::Create("EmojiTexture");
    child->transform().SetParent(&go->transform(), false);
    auto tex = child->AddComponent<widgets::Texture>();
    Atlas();
    label->SetUseEmoji(true);
    label->set_text("#ab");
    EXPECT_EQ(EmojiChildren(), 1);
    EXPECT_EQ(label->EmojiTexture(), tex);
    EXPECT_EQ(label->emojiGeometry().verts.size(), 4u);
}

TEST_F(EmojiLabel, EscapedLineBreaksBreakAndEmojiStayOnTheirRoom) {
    Atlas();
    label->SetUseEmoji(true);
    // The doubled backslash puts a backslash and the letter n into the text, as typed data would
    // have them. processedText() shows the real line break made from the pair.
    label->set_text("ab\\ncd#ab");
    EXPECT_EQ(label->processedText(), "ab\ncd#ab");
    ASSERT_EQ(label->emojiGeometry().verts.size(), 4u);
    // Second line, after "cd"; the label's top-left is its origin.
    EXPECT_EQ(label->emojiGeometry().verts[0], (engine::Vector3{20, -40}));
    // Vertex 0 is the quad's lower left corner and vertex 2 its upper right. "cd" fills 0 to 20 on
    // the second line, so the emoji spans 20 to 40 across and -40 to -20 down.
    EXPECT_EQ(label->emojiGeometry().verts[2], (engine::Vector3{40, -20}));
}

TEST_F(EmojiLabel, TextSettersIgnoreWhatChangesNothing) {
    label->set_text("same");
    // changeCount() stands for work done by the label. Equal before and after means the setter
    // returned without marking anything for a new layout.
    uint64_t at = label->changeCount();
    label->set_text("same");
    EXPECT_EQ(label->changeCount(), at);
    // A label that was never given a text counts as holding the empty one, so setting "" on it is
    // no change either.
    auto empty = engine::GameObject::Create("e")->AddComponent<UIEmojiLabel>();
    uint64_t before = empty->changeCount();
    empty->set_text("");
    EXPECT_EQ(empty->changeCount(), before);

    std::vector<std::string> heard;
    // With a listener set, set_text passes on the old and the new text and does not store the new
    // one: text() is still "same" afterwards. Storing is then up to the listener.
    label->onTextChange = [&](const std::string& o, const std::string& n) {
        heard.push_back(o + ">" + n);
    };
    label->set_text("other");
    EXPECT_EQ(label->text(), "same");
    EXPECT_EQ(heard, (std::vector<std::string>{"same>other"}));
    // SetText stores directly even while a listener is set, which gives a listener a way to put
    // the text in place.
    label->SetText("direct");
    EXPECT_EQ(label->text(), "direct");
}

TEST_F(EmojiLabel, TextSetThroughThePlainLabelIsLaidOutToo) {
    Atlas();
    label->SetUseEmoji(true);
    // The call goes through the base type on purpose. Code that knows the object just as a Label
    // must still trigger the emoji layout, or new text would be shown with the emoji quads of the
    // old one.
    widgets::Label& plain = *label;
    plain.set_text("x#ab");
    EXPECT_EQ(label->emojiGeometry().verts.size(), 4u);
    EXPECT_EQ(Glyphs().verts.size(), 4u);
    std::vector<std::string> heard;
    label->onTextChange = [&](const std::string& o, const std::string& n) {
        heard.push_back(o + ">" + n);
    };
    // The empty text is the exception to the listener rule: it is stored at once and the listener
    // hears nothing.
    label->set_text("");
    EXPECT_EQ(label->text(), "") << "clearing does not go to the listener";
    EXPECT_TRUE(heard.empty());
}

TEST_F(EmojiLabel, FontSizeIsClamped) {
    // Sizes are held within 0 and 256: 300 becomes 256, -5 becomes 0, and 30 passes unchanged.
    for (auto [in, out] : {std::pair{300, 256}, {-5, 0}, {30, 30}}) {
        label->set_fontSize(in);
        EXPECT_EQ(label->fontSize(), out);
    }
}

TEST_F(EmojiLabel, PlayerTextShowsItsMarkupAsTypedAndKeepsEmoji) {
    Atlas();
    label->SetUseEmoji(true);
    // The colour tag must lose its meaning while the emoji code keeps its own, so the escaping may
    // touch brackets but not "#ab".
    label->set_playerText("[ff0000]hi#ab");
    UIEmojiLabel::Geometry g = Glyphs();
    // "[ff0000]hi" is ten glyphs, all in the label's colour; the code is still an emoji.
    ASSERT_EQ(g.cols.size(), 40u);
    for (const auto& c : g.cols) EXPECT_EQ(c, engine::Color::white());
    EXPECT_EQ(label->emojiGeometry().verts.size(), 4u);
    // Ten glyphs of 10 px stand before the emoji. Had the tag been read as markup, "hi" alone
    // would put it at 20.
    EXPECT_EQ(label->emojiGeometry().verts[0].x, 100);
}

TEST_F(EmojiLabel, TheGamesMarkupAroundPlayerTextStillColours) {
    // The name carries a "[-]" of its own. Unescaped, it would pop the green before "Bob";
    // escaped, it prints as three green characters and the closing "[-]" outside the name does the
    // popping.
    label->set_text("[00ff00]" + UIEmojiLabel::EscapePlayerText("[-]Bob") + "[-]!");
    UIEmojiLabel::Geometry g = Glyphs();
    // "[-]Bob" and "!" are seven glyphs: the name's six green, the "!" back to white.
    ASSERT_EQ(g.cols.size(), 28u);
    // Colours come four to a glyph, so indices 0 to 23 are the six glyphs of the name and 24 is
    // the first corner of the "!".
    for (size_t i = 0; i < 24; ++i) EXPECT_EQ(g.cols[i], (engine::Color{0, 1, 0, 1})) << i;
    EXPECT_EQ(g.cols[24], engine::Color::white());
}

TEST_F(EmojiLabel, AtSizeZeroNothingOfTheOldTextStays) {
    label->set_text("abc");
    EXPECT_EQ(label->processedText(), "abc");
    // Size 0 leaves nothing to lay out. The processed text must be emptied here as well, otherwise
    // the next fill would still draw "abc" from the earlier layout.
    label->set_fontSize(0);
    EXPECT_EQ(label->processedText(), "");
    EXPECT_TRUE(Glyphs().verts.empty());
}

TEST_F(EmojiLabel, ShrinkContentScalesTheTextUntilItFits) {
    label->set_overflowMethod(UIEmojiLabel::Overflow::ClampContent);
    EXPECT_FALSE(label->shrinkToFit());
    // shrinkToFit is another view of the overflow method, not a field beside it. Setting false on
    // a label that does not shrink must leave its method alone; setting true changes the method to
    // ShrinkContent.
    label->set_shrinkToFit(false);
    EXPECT_EQ(label->overflowMethod(), UIEmojiLabel::Overflow::ClampContent);
    label->set_shrinkToFit(true);
    EXPECT_EQ(label->overflowMethod(), UIEmojiLabel::Overflow::ShrinkContent);
    // Room for one line of ten glyphs at size 20, half of what the text below needs. Around size
    // 10 a glyph is 5 px wide and the twenty glyphs come to 100.
    label->set_width(100);
    label->set_height(20);
    label->set_text("abcdefghijklmnopqrst");  // 200 wide at full size
    // No line break has been put in, so the text was made to fit by its size and not by wrapping.
    EXPECT_EQ(label->processedText(), "abcdefghijklmnopqrst");
    EXPECT_LE(label->printedSize().x, 100);
    EXPECT_LT(label->finalFontSize(), 20);
}

TEST_F(EmojiLabel, ResizeFreelyTakesThePrintedSize) {
    // The printed size replaces the 200 by 100 from SetUp: the longer line "abc" gives 30, and two
    // lines of 20 give 40.
    label->set_overflowMethod(UIEmojiLabel::Overflow::ResizeFreely);
    label->set_text("abc\nde");
    EXPECT_EQ(label->width(), 30);
    EXPECT_EQ(label->height(), 40);
}

TEST_F(EmojiLabel, CharactersAndLinksAreFoundByPosition) {
    label->set_text("go [url=shop]buy[/url] now");
    // The glyphs seen are "go buy now", so x 35 falls on the b, which spans 30 to 40. The index
    // counts the markup too: b is at 13 in the processed text, after "go " and the ten characters
    // of the url tag.
    int i = label->GetCharacterIndexAtPosition({35, -10}, true);
    EXPECT_EQ(label->processedText().substr(static_cast<size_t>(i), 1), "b");
    EXPECT_EQ(label->GetUrlAtCharacterIndex(i), std::optional<std::string>("shop"));
    EXPECT_EQ(label->GetWordAtCharacterIndex(i), std::optional<std::string>("buy"));
    // At x 5 lies the g, outside the link, and the answer is no value rather than an empty
    // address.
    EXPECT_EQ(label->GetUrlAtPosition({5, -10}), std::nullopt);
    label->set_font(nullptr);
    // Without a font nothing can be measured, and the lookup falls back to index 0.
    EXPECT_EQ(label->GetCharacterIndexAtPosition({35, -10}, true), 0);
}

TEST_F(EmojiLabel, TheCaretMovesOverLinesAndEmoji) {
    Atlas();
    label->SetUseEmoji(true);
    // Indices are byte offsets: a is 0, b is 1, the code takes 2 to 4, the break is 5, "cdef" is 6
    // to 9 and 10 is the end of the text.
    label->set_text("ab#ab\ncdef");
    using K = UIEmojiLabel::CaretKey;
    struct Case {
        int from;
        K key;
        int to;
    } cases[] = {
        {5, K::Down, 10},  // from after the emoji (x 40) to the end of "cdef" below
        {1, K::Up, 0},     // nothing above the first line
        {7, K::Down, 10},  // nothing below the last line: the end
        {4, K::Home, 0},  {1, K::End, 5},
    };
    // Up from the first line goes to the start of the text and Down from the last line to its end.
    // End on the first line stops at 5, before the break, and Home from 4, a place inside the
    // code, still finds the line's start.
    for (const Case& c : cases) EXPECT_EQ(label->GetCharacterIndex(c.from, c.key), c.to) << c.from;

    UIEmojiLabel::Geometry caret, highlight;
    // The selection from 2 to 5 is the three bytes of "#ab". The caret belongs to its end: two
    // glyphs of 10 and the emoji's 20 put it at 40.
    label->PrintOverlay(2, 5, caret, &highlight, engine::Color::white(), {0, 0, 1, 0.5f});
    ASSERT_EQ(caret.verts.size(), 4u);
    EXPECT_EQ(caret.verts[0].x, 40) << "the caret after the emoji's room";
    EXPECT_EQ(highlight.verts.size(), 4u) << "the emoji is one selected character";
    // The highlight has no picture of its own; its first corner takes the middle of the texture.
    EXPECT_EQ(highlight.uvs[0], (engine::Vector2{0.5f, 0.5f}));
}

TEST_F(EmojiLabel, ShadowAndOutlineCopyTheGlyphsOnly) {
    Atlas();
    label->SetUseEmoji(true);
    // One glyph and one emoji, so the vertex count divided by four is directly the number of quads
    // drawn for a character.
    label->set_text("a#ab");
    struct Case {
        UIEmojiLabel::Effect effect;
        size_t quads;
    } cases[] = {{UIEmojiLabel::Effect::None, 1},
                 {UIEmojiLabel::Effect::Shadow, 2},
                 {UIEmojiLabel::Effect::Outline, 5},
                 {UIEmojiLabel::Effect::Outline8, 9}};
    for (const Case& c : cases) {
        label->set_effectStyle(c.effect);
        UIEmojiLabel::Geometry g = Glyphs();
        // The count includes the glyph itself: a shadow adds one copy, Outline four and Outline8
        // eight. quadsPerCharacter() must agree, while the emoji stays a single quad under any of
        // these effects.
        EXPECT_EQ(g.verts.size(), 4 * c.quads);
        EXPECT_EQ(static_cast<size_t>(label->quadsPerCharacter()), c.quads);
        EXPECT_EQ(label->emojiGeometry().verts.size(), 4u);
        // The glyph itself comes last, over its copies.
        if (c.quads > 1) {
            EXPECT_EQ(g.cols.back(), engine::Color::white());
        }
    }
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// Copies the text of the emoji label it sits beside into another label.
class TextMirror final : public widgets::ValueSync {
  public:
    std::vector<std::string> seen;
    // Accepts decides whether SyncWith is called for a widget. The unchecked cast in SyncWith
    // relies on it, since widgets of other types are turned away here.
    bool Accepts(const widgets::Widget& w) const override {
        return dynamic_cast<const UIEmojiLabel*>(&w) != nullptr;
    }
    void SyncWith(widgets::Widget& w) override {
        seen.push_back(static_cast<UIEmojiLabel&>(w).text());
    }
};

// Follows plain widgets only: an emoji label is not its kind.
class NumbersOnly final : public widgets::ValueSync {
  public:
    // Counts the calls that got past Accepts. It has to stay 0 beside an emoji label.
    int heard = 0;
    bool Accepts(const widgets::Widget& w) const override {
        return dynamic_cast<const UIEmojiLabel*>(&w) == nullptr;
    }
    void SyncWith(widgets::Widget&) override { ++heard; }
};

TEST_F(EmojiLabel, AStoredTextResizesTheColliderAndReachesTheSyncsThatTakeIt) {
    label->set_overflowMethod(UIEmojiLabel::Overflow::ResizeFreely);
    // The collider follows when this flag is set. The ResizeFreely method above gives it something
    // to follow, as the label then takes the size of its text.
    label->autoResizeBoxCollider = true;
    auto collider = go->AddComponent<widgets::BoxCollider>();
    auto mirror = go->AddComponent<TextMirror>();
    auto other = go->AddComponent<NumbersOnly>();
    label->set_text("abcdefghij");
    // Ten glyphs make the label 100 wide. The collider has to be sized after the label has grown,
    // or it would keep the width from before.
    EXPECT_EQ(collider->size.x, static_cast<float>(label->width()));
    EXPECT_EQ(collider->size.y, static_cast<float>(label->height()));
    const float shortWidth = collider->size.x;
    label->set_text("abcdefghijklmnopqrst");
    EXPECT_GT(collider->size.x, shortWidth) << "the collider follows the freely grown label";
    EXPECT_EQ(collider->size.x, static_cast<float>(label->width()));
    label->set_text("abcdefghijklmnopqrst");  // the same text changes nothing
    // A disabled sync is passed over: the "x" set next is missing from its list, and so is the
    // repeated text before it, which was no change.
    mirror->set_enabled(false);
    label->set_text("x");
    EXPECT_EQ(mirror->seen, (std::vector<std::string>{"abcdefghij", "abcdefghijklmnopqrst"}));
    EXPECT_EQ(other->heard, 0);
}

TEST_F(EmojiLabel, TheCurrentControlsValueBecomesTheText) {
    auto barObject = engine::GameObject::Create("bar");
    auto bar = barObject->AddComponent<widgets::ProgressBar>();
    auto list = barObject->AddComponent<widgets::PopupList>();
    struct Case {
        float value;
        const char* progress;
        const char* percent;
    };
    // The two texts round differently on halves. 0.125 becomes "0.13", but 12.5 percent becomes
    // "12%" while 33.5 becomes "34%", so the percentage goes to the even neighbour and is not
    // simply cut off.
    for (const Case& c : {Case{0.25f, "0.25", "25%"}, Case{0.125f, "0.13", "12%"},
                          Case{0.335f, "0.34", "34%"}, Case{1.0f, "1.00", "100%"}}) {
        SCOPED_TRACE(c.value);
        std::string percent;
        // The setters read the bar that is reporting at this moment, so they have to run inside
        // its listener. The percent text is copied out first because SetCurrentProgress overwrites
        // it.
        const int id = bar->listeners.Add([&] {
            label->SetCurrentPercent();
            percent = label->text();
            label->SetCurrentProgress();
        });
        // The full bar is reached by way of 0.5, so the step to 1 is a change of value. The texts
        // compared are those left by the last report.
        bar->set_value(c.value == 1.0f ? 0.5f : c.value);
        if (c.value == 1.0f) bar->set_value(1.0f);
        // The listener writes to a variable of this pass of the loop, so it must be gone before
        // the pass ends.
        bar->listeners.Remove(id);
        EXPECT_EQ(percent, c.percent);
        EXPECT_EQ(label->text(), c.progress);
    }
    list->items = {"North", "South"};
    list->listeners.Add([&] { label->SetCurrentSelection(); });
    list->set_value("South");
    EXPECT_EQ(label->text(), "South");
    // Outside a report nothing is current and the text stays.
    label->SetCurrentProgress();
    label->SetCurrentSelection();
    EXPECT_EQ(label->text(), "South");
    engine::DestroyImmediate(barObject);
}

TEST(EmojiLabelFonts, EnabledLabelsHoldTheirDynamicFontAndFollowItsRebuild) {
    // Static, because the labels are handed plain pointers and the fonts must outlive them. A and
    // B are dynamic, C is not.
    static const EmojiFont dynamicA{"A", 20, true};
    static const EmojiFont dynamicB{"B", 20, true};
    static const EmojiFont fixed{"C", 20, false};
    auto make = [](const char* name, const EmojiFont* font) {
        auto label = engine::GameObject::Create(name)->AddComponent<UIEmojiLabel>();
        label->set_font(font);
        label->set_text(name);
        return label;
    };
    auto a1 = make("a1", &dynamicA);
    auto a2 = make("a2", &dynamicA);
    auto b = make("b", &dynamicB);
    auto c = make("c", &fixed);
    // The registry is shared by the whole process, so this count also requires that no label of an
    // earlier test is still listed.
    EXPECT_EQ(UIEmojiLabel::Labels().size(), 4u);
    // Usage counts labels for a font: a1 and a2 share A, b is alone on B.
    EXPECT_EQ(UIEmojiLabel::FontUsage(&dynamicA), 2);
    EXPECT_EQ(UIEmojiLabel::FontUsage(&dynamicB), 1);
    EXPECT_EQ(UIEmojiLabel::FontUsage(&fixed), 0) << "only dynamic fonts are held";

    // Takes a snapshot at the moment it is called, always in the order a1, a2, b, c. The indices 0
    // to 3 below refer to that order.
    const auto before = [&] {
        return std::vector<uint64_t>{a1->changeCount(), a2->changeCount(), b->changeCount(),
                                     c->changeCount()};
    };
    auto counts = before();
    // A rebuilt font texture makes the glyph coordinates of its labels stale, so a1 and a2 must be
    // redone, and b and c must not.
    EmojiFont::TextureRebuilt(&dynamicA);
    auto after = before();
    EXPECT_GT(after[0], counts[0]);
    EXPECT_GT(after[1], counts[1]);
    EXPECT_EQ(after[2], counts[2]) << "another font's labels stay";
    EXPECT_EQ(after[3], counts[3]);

    // A disabled label lets go of its font and hears no rebuild.
    a2->gameObject().SetActive(false);
    EXPECT_EQ(UIEmojiLabel::FontUsage(&dynamicA), 1);
    counts = before();
    EmojiFont::TextureRebuilt(&dynamicA);
    EXPECT_EQ(before()[1], counts[1]);
    // Moving to another font moves the hold.
    a1->set_font(&dynamicB);
    // a1 was the last holder of A after a2 went inactive. The old hold has to be dropped and the
    // new one taken in the same step: A falls to 0 and B rises to 2 with b.
    EXPECT_EQ(UIEmojiLabel::FontUsage(&dynamicA), 0);
    EXPECT_EQ(UIEmojiLabel::FontUsage(&dynamicB), 2);

    // Back from a pause, labels on a dynamic font are laid out again; others are not.
    counts = before();
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    after = before();
    EXPECT_GT(after[0], counts[0]);
    EXPECT_GT(after[2], counts[2]);
    EXPECT_EQ(after[3], counts[3]);
    // Destroyed at once, not at the end of a frame, so the registry can be checked for leftovers
    // right away.
    for (auto* label : {&a1, &a2, &b, &c})
        engine::DestroyImmediate(Ref<engine::GameObject>(&(*label)->gameObject()));
    EXPECT_TRUE(UIEmojiLabel::Labels().empty());
}

}  // namespace
}  // namespace qx
