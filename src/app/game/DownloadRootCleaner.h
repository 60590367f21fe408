#pragma once
// Deleting everything under the download root, for the revert of all downloaded data.
#include <string>

namespace qx {

// Deletes every file under the root (a file that cannot be deleted is skipped), then the root
// with what is left. Links are removed, never followed. A root that is empty, relative or a
// file-system root is refused: false, nothing deleted.
bool DeleteDownloadRoot(const std::string& root);

}  // namespace qx
