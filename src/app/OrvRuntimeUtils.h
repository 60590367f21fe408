#pragma once
#include <string>

namespace qx {

class OrvRuntimeUtils {
  public:
    // Deletes every file in the folder and its subfolders, keeping the folders; nothing when the
    // folder does not exist. A file that cannot be deleted raises. An empty path or a file-system
    // root is refused (ArgumentException): an unset download root would empty the whole disk.
    static void ClearDirectory(const std::string& folderPath);
};

}  // namespace qx
