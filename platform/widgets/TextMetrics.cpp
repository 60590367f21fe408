/*
 * Keeps one shared table of glyph widths and answers how wide a character is at a font size. A
 * lookup tries the width set for the character, then the source's cached answer, then the default.
 * The setters and the reset raise the version of that shared state.
 */
#include "widgets/TextMetrics.h"

#include <unordered_map>

#include "base/StaticReset.h"

namespace widgets {

namespace {
struct State {
    float defaultAdvance = 10;
    std::unordered_map<char16_t, float> advances;
    std::function<float(char16_t)> source;
    std::unordered_map<char16_t, float> fromSource;
    uint64_t version = 0;
};
State& S() {
    static State s;
    return s;
}
qx::StaticResetRegistration resetMetrics([] {
    // The count carries on through the reset, since starting again at 0 could match a version a
    // label had already stored.
    uint64_t v = S().version;
    S() = State();
    S().version = v + 1;
});
}  // namespace

void TextMetrics::SetDefaultAdvance(float advance) {
    S().defaultAdvance = advance;
    ++S().version;
}

void TextMetrics::SetAdvance(char16_t c, float advance) {
    S().advances[c] = advance;
    ++S().version;
}

void TextMetrics::SetAdvanceSource(std::function<float(char16_t)> source) {
    S().source = std::move(source);
    S().fromSource.clear();
    ++S().version;
}

float TextMetrics::Advance(char16_t c, int fontSize) {
    State& s = S();
    float a = s.defaultAdvance;
    if (auto it = s.advances.find(c); it != s.advances.end()) {
        a = it->second;
    } else if (s.source) {
        auto [at, fresh] = s.fromSource.try_emplace(c, 0.0f);
        // A negative answer is cached too, so the source isn't asked again and a default set later
        // still applies.
        if (fresh) at->second = s.source(c);
        if (at->second >= 0) a = at->second;
    }
    // An advance of 10 at font size 30 gives 10 * 30 / 20 = 15.
    return a * static_cast<float>(fontSize) / kReferenceSize;
}

uint64_t TextMetrics::version() { return S().version; }

}  // namespace widgets
