// Built as C++23 (-std=c++2b, which gcc 12 and clang 14 both take) for
// std::string::resize_and_overwrite; the rest of the library is C++20, and this file holds
// nothing else.
#include <string>

#include "thrift/PlacedTexts.h"

namespace qx::thrift {

std::string UninitializedText(std::size_t size) {
    std::string text;
    text.resize_and_overwrite(size, [](char*, std::size_t n) { return n; });
    return text;
}

}  // namespace qx::thrift
