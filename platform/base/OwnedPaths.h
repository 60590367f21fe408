#pragma once
// Files and folders the client owns (in the user data folder), found as something else: a folder
// of its own that is a file, a file of its own that is a folder, a FIFO or a device. What is
// there is never deleted: it is set aside beside, as <name>.bad, for a person to look at, and the
// client goes on with a new one.
#include <optional>
#include <string>
#include <vector>

namespace qx {

// Moves whatever is at `path` (a link itself, not what it names) to `<path>.bad`, replacing what
// an earlier set-aside left there. Answers the new name, or none when nothing could be moved
// (nothing there, or the rename failed; `why` then tells what failed, when given).
std::optional<std::string> SetAside(const std::string& path, std::string* why = nullptr);

// Makes `folder` stand as a folder (a link to a folder counts), with every folder above it up to
// `owner` (which must stand: it is not the client's to mend): at each step below `owner`
// something that is not a folder (a file, a link to nothing or to a file, a FIFO) is set aside
// first. Answers one note per entry set aside ("set aside <path> (not a folder) as <path>.bad"),
// and, when the folder could still not be made, a note saying so; raises nothing.
std::vector<std::string> EnsureOwnedFolder(const std::string& owner, const std::string& folder);

}  // namespace qx
