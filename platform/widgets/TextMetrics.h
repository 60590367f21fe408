#pragma once

#include <cstdint>

namespace widgets {

// Glyph advances for text layout without a font: fixed widths that tests (and the headless run)
// set, given at the reference size and scaled to the size asked for. Reset between tests.
class TextMetrics {
  public:
    static constexpr int kReferenceSize = 20;
    static void SetDefaultAdvance(float advance);
    static void SetAdvance(char16_t c, float advance);
    static float Advance(char16_t c, int fontSize);
    // Bumped by every change, so labels know to lay out again.
    static uint64_t version();
};

}  // namespace widgets
