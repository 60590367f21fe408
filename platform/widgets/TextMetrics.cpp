#include "widgets/TextMetrics.h"

#include <unordered_map>

#include "base/StaticReset.h"

namespace widgets {

namespace {
struct State {
    float defaultAdvance = 10;
    std::unordered_map<char16_t, float> advances;
    uint64_t version = 0;
};
State& S() {
    static State s;
    return s;
}
qx::StaticResetRegistration resetMetrics([] {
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

float TextMetrics::Advance(char16_t c, int fontSize) {
    auto it = S().advances.find(c);
    float a = it != S().advances.end() ? it->second : S().defaultAdvance;
    return a * static_cast<float>(fontSize) / kReferenceSize;
}

uint64_t TextMetrics::version() { return S().version; }

}  // namespace widgets
