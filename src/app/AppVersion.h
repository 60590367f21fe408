#pragma once
// Version texts ("1.0.12") as the update and the game information compare them.
#include <cstdint>
#include <string_view>
#include <vector>

namespace qx {

class AppVersion {
  public:
    // The pieces of a dotted version, each a plain decimal number (no sign, no blank); raises
    // FormatException naming the text and the piece for anything else ("1..2", "1.a", "-1").
    static std::vector<int32_t> Parse(std::string_view text);
    // 1, -1 or 0, piece by piece; a piece one side lacks counts as 0, so "1.2" < "1.2.1" and
    // "1.2" == "1.2.0". An empty text means no version is known: 0, nothing to compare. A
    // malformed text raises, whatever the other one is.
    static int Compare(std::string_view a, std::string_view b);
};

}  // namespace qx
