// Any text as a formula: a value or a FormatException, and whole numbers from any value.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>

#include "base/Exception.h"
#include "ui/toolkit/text/ExpressionHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::mt19937 random(static_cast<uint32_t>(size));
    try {
        double v = qx::ExpressionHelper::Expression(text, random);
        (void)qx::ExpressionHelper::Truncate(v);
    } catch (const qx::FormatException&) {
    }
    return 0;
}
