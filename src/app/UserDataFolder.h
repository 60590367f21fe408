#pragma once
// The client's own folders in the user data folder, put right at the start of every process,
// before anything reads or writes below them (QXMain::InitServices calls it before the downloads
// are repaired).
#include <string>
#include <vector>

namespace qx {

// The start-up library's folder, <user data folder>/bootstrap (docs/device.md).
inline constexpr const char* kBootstrapFolder = "bootstrap";

// The download root and the start-up library's folder must stand as folders: anything else in
// their place (a plain file, a link to nothing or to a file, a FIFO), or on the way to them below
// the user data folder, is set aside as `<name>.bad` (replacing an earlier one) and the folder is
// made again, as a damaged credential file is set aside. A download root that is the user data
// folder itself, or lies outside it, is left as the platform gives it. Answers one line per step
// taken, each logged once as a warning ("User data: ..."); raises nothing.
std::vector<std::string> PrepareUserDataAtStart();

}  // namespace qx
