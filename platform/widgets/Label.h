#pragma once

#include <functional>
#include <string>
#include <vector>

#include "widgets/Markup.h"
#include "widgets/Widget.h"

namespace widgets {

enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
enum class Effect { None, Shadow, Outline, Outline8 };
// Where each line sits across the label's width; Automatic follows the pivot's side.
enum class Alignment { Automatic, Left, Center, Right, Justified };

// Text with markup, laid out with TextMetrics: wrapped to the width, and then shrunk, clamped or
// resized as the overflow mode says. Layout runs when something it depends on has changed.
class Label : public Widget {
  public:
    const std::string& text() const { return text_; }
    // A different text goes to onTextChange when one is set (which stores it, or something else,
    // through SetTextPlain), else it is stored.
    void set_text(std::string t);
    // Stores the text when it differs and lays out again, never asking onTextChange.
    void SetTextPlain(std::string t);
    // Takes over text changes: (old text, new text). For animated counters and the like.
    std::function<void(const std::string& oldText, const std::string& newText)> onTextChange;
    int fontSize() const { return fontSize_; }
    void set_fontSize(int s);
    Overflow overflowMethod() const { return overflow_; }
    void set_overflowMethod(Overflow o);
    // Markup on (the default) reads tags; off shows the text as typed.
    bool supportEncoding() const { return supportEncoding_; }
    void set_supportEncoding(bool on);
    int spacingY() const { return spacingY_; }
    void set_spacingY(int s);
    // 0: no limit.
    int maxLineCount() const { return maxLineCount_; }
    void set_maxLineCount(int n);

    Alignment alignment() const { return alignment_; }
    void set_alignment(Alignment a);
    // The alignment the lines get: Automatic is Left for the left pivots, Right for the right
    // ones, else Center.
    Alignment finalAlignment() const;

    Effect effectStyle = Effect::None;
    engine::Color effectColor = engine::Color::black();
    engine::Vector2 effectDistance = {1, 1};
    // Where the effect's copies of each glyph go, from the glyph (y up): one for a shadow, four
    // diagonal ones for an outline, eight around for Outline8.
    std::vector<engine::Vector2> effectOffsets() const;
    // Quads drawn per glyph: the glyph and its effect copies.
    int quadsPerCharacter() const { return 1 + static_cast<int>(effectOffsets().size()); }
    // The colour the copies are drawn in: the effect colour with the label's final alpha.
    engine::Color finalEffectColor() const;

    // The text as it shows: tags removed, lines broken with '\n', cut where clamped.
    const std::string& processedText();
    // The styled runs of the shown text.
    const std::vector<TextRun>& runs();
    // The size the text was laid out at (below fontSize when shrunk to fit).
    int finalFontSize();
    // The top-left corner of each shown character (UTF-16 units of processedText without the
    // line breaks), from the label's top-left corner, y growing downwards.
    const std::vector<engine::Vector2>& characterPositions();
    // The index of the shown character under a point given like characterPositions, -1 when none.
    int CharacterAt(engine::Vector2 point);
    // The url of the run under the point, "" when none.
    std::string UrlAt(engine::Vector2 point);

    const char* Kind() const override { return "Label"; }
    std::string DumpState() override;

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    struct Lines {
        std::vector<std::vector<size_t>> lines;  // glyph indexes per line
        float widest = 0;
        // A word wider than the line was broken inside.
        bool brokeWord = false;
    };
    void Layout();
    Lines Break(int size, bool wrap) const;
    int LinesAllowed(int size) const;
    void Take(const Lines& l, int size, size_t keepLines);

    std::u16string glyphs_;
    std::vector<size_t> glyphRun_;
    std::string text_;
    int fontSize_ = 20;
    Overflow overflow_ = Overflow::ShrinkContent;
    bool supportEncoding_ = true;
    int spacingY_ = 0;
    int maxLineCount_ = 0;
    Alignment alignment_ = Alignment::Automatic;

    uint64_t laidAt_ = ~uint64_t{0};
    uint64_t metricsAt_ = ~uint64_t{0};
    std::string processed_;
    std::vector<TextRun> runs_;
    std::vector<size_t> runOf_;
    std::vector<engine::Vector2> positions_;
    std::u16string shown_;
    int finalSize_ = 20;
};

}  // namespace widgets
