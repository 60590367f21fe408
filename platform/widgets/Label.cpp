/*
 * Turns the label's text into positioned glyphs, and does so lazily: setters only store a value
 * and mark the label as changed, and the getters call Layout first. Layout parses the text into
 * runs, flattens these into UTF-16 glyphs, lets Break split the glyphs into lines and hands the
 * chosen lines to Take, which fills the results. Glyphs are passed around as indexes into one
 * array, so the run behind a shown character can still be found when a point is looked up.
 */
#include "widgets/Label.h"

#include <algorithm>
#include <cmath>

#include "base/Utf16.h"
#include "engine/Fields.h"
#include "widgets/TextMetrics.h"

namespace widgets {

void Label::set_text(std::string t) {
    if (t == text_) return;
    // With a listener set, text_ is untouched here: a listener that stores nothing leaves the
    // label as it was. It should store through SetTextPlain, since calling set_text with another
    // new text would come back to the listener.
    if (onTextChange) {
        // A copy: the listener may replace itself.
        auto listener = onTextChange;
        listener(text_, t);
        return;
    }
    SetTextPlain(std::move(t));
}

void Label::SetTextPlain(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    MarkAsChanged();
}

void Label::set_fontSize(int s) {
    // The floor of 1 matters to the shrinking loop in Layout, which counts down and stops at
    // exactly 1.
    s = std::max(s, 1);
    if (s == fontSize_) return;
    fontSize_ = s;
    MarkAsChanged();
}

void Label::set_overflowMethod(Overflow o) {
    if (o == overflow_) return;
    overflow_ = o;
    MarkAsChanged();
}

void Label::set_supportEncoding(bool on) {
    if (on == supportEncoding_) return;
    supportEncoding_ = on;
    MarkAsChanged();
}

void Label::set_spacingY(int s) {
    if (s == spacingY_) return;
    spacingY_ = s;
    MarkAsChanged();
}

void Label::set_alignment(Alignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    MarkAsChanged();
}

Alignment Label::finalAlignment() const {
    if (alignment_ != Alignment::Automatic) return alignment_;
    switch (pivot()) {
        case Pivot::TopLeft:
        case Pivot::Left:
        case Pivot::BottomLeft:
            return Alignment::Left;
        case Pivot::TopRight:
        case Pivot::Right:
        case Pivot::BottomRight:
            return Alignment::Right;
        default:
            return Alignment::Center;
    }
}

std::vector<engine::Vector2> Label::effectOffsets() const {
    const float x = effectDistance.x, y = effectDistance.y;
    switch (effectStyle) {
        case Effect::Shadow:
            // The y is negated because offsets grow upwards: the default distance (1, 1) puts the
            // shadow at (1, -1), to the right and below.
            return {{x, -y}};
        case Effect::Outline:
            return {{x, -y}, {-x, y}, {x, y}, {-x, -y}};
        case Effect::Outline8:
            return {{x, -y}, {-x, y}, {x, y}, {-x, -y}, {-x, 0}, {x, 0}, {0, y}, {0, -y}};
        default:
            return {};
    }
}

engine::Color Label::finalEffectColor() const {
    engine::Color c = effectColor;
    // The two alphas multiply: an effect at 0.5 on a label at 0.5 is drawn at 0.25.
    c.a *= finalAlpha();
    return c;
}

void Label::set_maxLineCount(int n) {
    n = std::max(n, 0);
    if (n == maxLineCount_) return;
    maxLineCount_ = n;
    MarkAsChanged();
}

// Fills lines greedily, with x as the width of the last line so far. With width 50 and 10 per
// glyph, "ab cdef" overflows at the e: the line is cut at the space to "ab", "cd" moves down, x
// becomes 20, and e and f follow it there.
Label::Lines Label::Break(int size, bool wrap) const {
    Lines out;
    out.lines.emplace_back();
    float x = 0;
    auto lineWidth = [&](const std::vector<size_t>& line) {
        float w = 0;
        for (size_t g : line) w += TextMetrics::Advance(glyphs_[g], size);
        return w;
    };
    for (size_t g = 0; g < glyphs_.size(); ++g) {
        char16_t c = glyphs_[g];
        // Starts a new line even without wrapping. The line break's own index is stored in no
        // line, so Take finds the end of a paragraph by looking at the glyph after a line's last
        // one.
        if (c == u'\n') {
            out.lines.emplace_back();
            x = 0;
            continue;
        }
        float adv = TextMetrics::Advance(c, size);
        auto& line = out.lines.back();
        // An empty line takes its glyph whatever the width, so a glyph wider than the label gets a
        // line to itself instead of causing breaks without end.
        if (wrap && x + adv > static_cast<float>(width()) && !line.empty()) {
            if (c == u' ') {  // the break eats the space
                out.lines.emplace_back();
                x = 0;
                continue;
            }
            // At the last space: the word after it goes down whole. A line without one holds a
            // single word that alone is wider than the line, and only that is broken inside.
            auto space = std::find_if(line.rbegin(), line.rend(),
                                      [&](size_t i) { return glyphs_[i] == u' '; });
            std::vector<size_t> carried;
            if (space != line.rend()) {
                auto at = space.base();  // just after the space
                carried.assign(at, line.end());
                // Drops the space along with the carried word. When the space was the last glyph,
                // nothing is carried and the next line starts empty.
                line.erase(at - 1, line.end());
            } else {
                out.brokeWord = true;
            }
            // Adding a line can move the vector's storage, so `line` must not be used from here
            // on; the code goes through out.lines.back() instead.
            out.lines.push_back(std::move(carried));
            x = lineWidth(out.lines.back());
            // The word taken down does not fit even on a line of its own.
            if (!out.lines.back().empty() && x + adv > static_cast<float>(width())) {
                out.brokeWord = true;
                out.lines.emplace_back();
                x = 0;
            }
        }
        out.lines.back().push_back(g);
        x += adv;
    }
    for (const auto& line : out.lines) out.widest = std::max(out.widest, lineWidth(line));
    return out;
}

int Label::LinesAllowed(int size) const {
    // The last line needs no spacing after it, hence the spacing added to the height: height 64,
    // size 20 and spacing 2 give 66 / 22 = 3 lines. One line is allowed even when the height is
    // too small for it.
    int byHeight = std::max(1, (height() + spacingY_) / (size + spacingY_));
    return maxLineCount_ > 0 ? std::min(byHeight, maxLineCount_) : byHeight;
}

// shown_, runOf_ and positions_ get one entry per shown glyph, in step, and CharacterAt and UrlAt
// rely on sharing the index. Only the processed text also holds the line breaks. `size` must be
// the one the lines were broken at, as widths are measured again here.
void Label::Take(const Lines& l, int size, size_t keepLines) {
    processed_.clear();
    shown_.clear();
    runOf_.clear();
    positions_.clear();
    finalSize_ = size;
    // A resizing label becomes as wide as its widest line, so that is the width lines align in.
    const float region =
        overflow_ == Overflow::ResizeFreely ? std::ceil(l.widest) : static_cast<float>(width());
    const Alignment align = finalAlignment();
    std::u16string text;
    size_t n = std::min(keepLines, l.lines.size());
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) text += u'\n';
        const auto& line = l.lines[i];
        float lineWidth = 0;
        for (size_t g : line) lineWidth += TextMetrics::Advance(glyphs_[g], size);
        // Never negative, so a line wider than the region starts at the left edge. A line of 60 in
        // a region of 100 starts at 20 when centred and at 40 when right-aligned.
        const float spare = std::max(region - lineWidth, 0.f);
        float x = 0;
        float gap = 0;
        switch (align) {
            case Alignment::Center:
                x = spare / 2;
                break;
            case Alignment::Right:
                x = spare;
                break;
            case Alignment::Justified: {
                // The last line of a paragraph stays at the left, as in print.
                const bool ends =
                    line.empty() || i + 1 == l.lines.size() ||
                    (line.back() + 1 < glyphs_.size() && glyphs_[line.back() + 1] == u'\n');
                // The spare width goes between all glyphs, not just at spaces: 5 glyphs with 40 to
                // spare get 10 after each. A single glyph has no gap to widen, and the size check
                // also avoids dividing by zero.
                if (!ends && line.size() > 1) gap = spare / static_cast<float>(line.size() - 1);
                break;
            }
            default:
                break;
        }
        float y = static_cast<float>(i) * static_cast<float>(size + spacingY_);
        for (size_t g : line) {
            text += glyphs_[g];
            shown_ += glyphs_[g];
            runOf_.push_back(glyphRun_[g]);
            positions_.push_back({x, y});
            x += TextMetrics::Advance(glyphs_[g], size) + gap;
        }
    }
    processed_ = qx::utf16::FromUtf16(text);
}

void Label::Layout() {
    // Both counters must match: the same label lays out differently once the text metrics change.
    if (laidAt_ == changeCount() && metricsAt_ == TextMetrics::version()) return;
    if (supportEncoding_) {
        runs_ = ParseMarkup(text_, color());
    } else {
        TextRun plain;
        plain.text = text_;
        plain.color = color();
        runs_ = {plain};
    }
    glyphs_.clear();
    glyphRun_.clear();
    for (size_t r = 0; r < runs_.size(); ++r) {
        std::u16string u = qx::utf16::ToUtf16(runs_[r].text);
        glyphs_ += u;
        // Records the run of each UTF-16 unit, keeping glyphRun_ as long as glyphs_.
        glyphRun_.insert(glyphRun_.end(), u.size(), r);
    }
    switch (overflow_) {
        case Overflow::ShrinkContent: {
            // The largest size whose lines fit and break no word. Words are kept whole only down
            // to half the largest size that fits with a word broken (a long link would otherwise
            // shrink to nothing); below that, that size with the word broken.
            auto fits = [this](const Lines& l, int size) {
                return static_cast<int>(l.lines.size()) <= LinesAllowed(size) &&
                       l.widest <= static_cast<float>(width());
            };
            int size = fontSize_;
            Lines l = Break(size, true);
            int brokenSize = 0;
            Lines broken;
            while (true) {
                const bool fit = fits(l, size);
                if (fit && !l.brokeWord) break;
                // Sizes only go down, so the first fit with a broken word is the largest such size
                // and is kept as the fallback.
                if (fit && brokenSize == 0) {
                    brokenSize = size;
                    broken = l;
                }
                // With a fallback at 20 the search goes on down to 10, then returns to 20,
                // restoring size and lines together. If nothing fits even at 1, the lines of size
                // 1 are kept and Take cuts the surplus.
                if (size == 1 || (brokenSize > 0 && (size - 1) * 2 < brokenSize)) {
                    if (brokenSize > 0) {
                        size = brokenSize;
                        l = std::move(broken);
                    }
                    break;
                }
                l = Break(--size, true);
            }
            Take(l, size, static_cast<size_t>(LinesAllowed(size)));
            break;
        }
        case Overflow::ClampContent:
            Take(Break(fontSize_, true), fontSize_, static_cast<size_t>(LinesAllowed(fontSize_)));
            break;
        case Overflow::ResizeFreely: {
            Lines l = Break(fontSize_, false);
            size_t keep = maxLineCount_ > 0 ? static_cast<size_t>(maxLineCount_) : l.lines.size();
            Take(l, fontSize_, keep);
            int lines = static_cast<int>(std::min(keep, l.lines.size()));
            // Take has already run by now, which is why it aligns within the widest line and not
            // within width().
            set_width(static_cast<int>(std::ceil(l.widest)));
            // The reverse of LinesAllowed: 3 lines of 20 with spacing 2 make 3 * 22 - 2 = 64.
            set_height(lines * (fontSize_ + spacingY_) - spacingY_);
            break;
        }
        case Overflow::ResizeHeight: {
            Lines l = Break(fontSize_, true);
            size_t keep = maxLineCount_ > 0 ? static_cast<size_t>(maxLineCount_) : l.lines.size();
            Take(l, fontSize_, keep);
            int lines = static_cast<int>(std::min(keep, l.lines.size()));
            set_height(lines * (fontSize_ + spacingY_) - spacingY_);
            break;
        }
    }
    // Read after the resizing above, so that a change counted there does not make the next getter
    // lay out again.
    laidAt_ = changeCount();
    metricsAt_ = TextMetrics::version();
}

// The reference is to a member that the next layout overwrites; the same goes for runs() and
// characterPositions().
const std::string& Label::processedText() {
    Layout();
    return processed_;
}

const std::vector<TextRun>& Label::runs() {
    Layout();
    return runs_;
}

int Label::finalFontSize() {
    Layout();
    return finalSize_;
}

const std::vector<engine::Vector2>& Label::characterPositions() {
    Layout();
    return positions_;
}

int Label::CharacterAt(engine::Vector2 point) {
    Layout();
    float lineHeight = static_cast<float>(finalSize_ + spacingY_);
    for (size_t i = 0; i < positions_.size(); ++i) {
        float adv = TextMetrics::Advance(shown_[i], finalSize_);
        const auto& p = positions_[i];
        // The ranges leave out their far edge, so a point on the border of two neighbours belongs
        // to the later one. Points in the gaps of justified text hit nothing.
        if (point.x >= p.x && point.x < p.x + adv && point.y >= p.y && point.y < p.y + lineHeight) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string Label::UrlAt(engine::Vector2 point) {
    int i = CharacterAt(point);
    // CharacterAt has brought the layout up to date, so runOf_ and runs_ match the index.
    return i < 0 ? std::string() : runs_[runOf_[static_cast<size_t>(i)]].url;
}

std::string Label::DumpState() {
    std::string shown = processedText();
    std::replace(shown.begin(), shown.end(), '\n', '|');
    return "text=\"" + shown + "\"";
}

void Label::VisitFields(engine::FieldVisitor& v) {
    Widget::VisitFields(v);
    v.Field("text", text_);
    v.Field("fontSize", fontSize_);
    v.Field("overflowMethod", overflow_);
    v.Field("supportEncoding", supportEncoding_);
    v.Field("spacingY", spacingY_);
    v.Field("maxLineCount", maxLineCount_);
    v.Field("effectStyle", effectStyle);
    v.Field("effectColor", effectColor);
    v.Field("effectDistance", effectDistance);
    v.Field("alignment", alignment_);
    // The visitor gets the fields themselves and can change them without the setters, so the
    // layout is made stale here by hand.
    laidAt_ = ~uint64_t{0};
}

}  // namespace widgets
