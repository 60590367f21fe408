#pragma once
// The bundle pack (the update layout of the archive container): whole bundles and binary patches
// against the bundles the client holds, put into the downloaded bundle folder all or nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx {

class BundlePackInstaller {
  public:
    struct Result {
        int32_t entries = 0;
        bool manifestReplaced = false;
    };
    // Reads every entry, patches against the held bundle (downloaded, else the package's) and
    // writes the results beside the bundle folder; only when every entry is done are they moved
    // in, the bundle version file last. Raises, with the bundle folder untouched, for a pack that
    // does not read, a name that leaves the folder, or a patch that has no old bundle or fails.
    // onProgress gets the done fraction after each entry. `packBytes`: the pack's bytes when the
    // download kept them, read instead of the file.
    static Result Install(const std::string& packPath,
                          const std::function<void(float)>& onProgress = nullptr,
                          const std::shared_ptr<const std::vector<uint8_t>>& packBytes = nullptr);

    static constexpr const char* Staging_Folder = ".abs_unpack";
    // The longest pack the download keeps in memory for the install.
    static constexpr size_t Max_Pack_Bytes_Held = 64u << 20;
};

}  // namespace qx
