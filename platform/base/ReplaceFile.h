#pragma once
// Replacing a file of the user data folder whole or not at all: a full disk, a read-only folder
// or anything else that fails on the way leaves the old file as it was.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

struct ReplaceOptions {
    // The new file's mode (the umask applies unless ownerOnly).
    unsigned mode = 0644;
    // 0600 from its first byte, whatever the umask.
    bool ownerOnly = false;
};

// Writes `text` to `<path>.tmp`, checks every write, the flush to disk and the close, and only
// then renames it over `path` (and flushes the folder). On any failure the temporary file is
// removed, `path` keeps what it held and IOException is raised, saying which step failed and why
// ("cannot write /d/x.tmp: No space left on device"). Anything but a plain file in the temporary
// file's place (a folder, a FIFO, a link) is set aside as `<path>.tmp.bad` first, as any damaged
// file; `notes` gets a line for each such step.
void ReplaceFile(const std::string& path, std::string_view text, const ReplaceOptions& options = {},
                 std::vector<std::string>* notes = nullptr);

// Test seam: asked before each step ("open", "write", "fsync", "close", "rename") with the file
// the step acts on; an answer other than 0 makes that step fail with that errno. Empty: none.
using ReplaceFault = std::function<int(std::string_view step, const std::string& file)>;
void SetReplaceFault(ReplaceFault fault);

}  // namespace qx
