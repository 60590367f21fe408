#pragma once
// Reading an open file to its end with plain reads, without a stream and its buffer.
#include <string>

namespace qx {

// Appends everything from `fd` to its end to `out`; false when a read failed (what came before
// the failure stays in `out`). A regular file is read into room for its size at once.
bool ReadToEnd(int fd, std::string& out);

}  // namespace qx
