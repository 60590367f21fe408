#pragma once
// Zip packs (the script pack) written with libzip.
#include <filesystem>
#include <vector>

#include "testing/updateserver/Files.h"

namespace qx::updateserver {

class ZipPack {
  public:
    // One deflated entry per file, in the order given. Names are written as given, so a hostile
    // pack is written the same way. Raises std::runtime_error on failure.
    static void Write(const std::filesystem::path& pack, const std::vector<PackFile>& files);
};

}  // namespace qx::updateserver
