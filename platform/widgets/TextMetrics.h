#pragma once

#include <cstdint>
#include <functional>

namespace widgets {

// Glyph advances for text layout without a font: fixed widths that tests (and the headless run)
// set, given at the reference size and scaled to the size asked for. Reset between tests.
class TextMetrics {
  public:
    static constexpr int kReferenceSize = 20;
    static void SetDefaultAdvance(float advance);
    static void SetAdvance(char16_t c, float advance);
    // Where the advances of glyphs without one of their own come from (at the reference size; a
    // negative answer takes the default): the fonts a run draws with, so that labels wrap and
    // shrink as their text is drawn. Asked once per character. Empty: the default for all.
    static void SetAdvanceSource(std::function<float(char16_t)> source);
    static float Advance(char16_t c, int fontSize);
    // Bumped by every change, so labels know to lay out again.
    static uint64_t version();
};

}  // namespace widgets
