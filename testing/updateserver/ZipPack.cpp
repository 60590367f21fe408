#include "testing/updateserver/ZipPack.h"

#include <zip.h>

#include <stdexcept>
#include <string>

namespace qx::updateserver {

namespace {
// 2000-01-01 00:00 UTC; any time inside the DOS range would do.
constexpr time_t kFixedTime = 946684800;
}  // namespace

void ZipPack::Write(const std::filesystem::path& pack, const std::vector<PackFile>& files) {
    if (pack.has_parent_path()) std::filesystem::create_directories(pack.parent_path());
    if (files.empty()) {
        // libzip leaves no file for an empty archive; an empty one is just its end record.
        std::vector<uint8_t> end(22, 0);
        end[0] = 'P', end[1] = 'K', end[2] = 5, end[3] = 6;
        WriteFileBytes(pack, end);
        return;
    }
    int error = 0;
    zip_t* zip = zip_open(pack.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("cannot create " + pack.string());
    auto fail = [&](const std::string& what) {
        const std::string message = what + ": " + zip_strerror(zip);
        zip_discard(zip);
        std::filesystem::remove(pack);
        throw std::runtime_error(message);
    };
    for (const auto& file : files) {
        // libzip reads the data when the archive is closed; `files` outlives that.
        zip_source_t* source = zip_source_buffer(zip, file.data.data(), file.data.size(), 0);
        if (!source) fail("cannot add " + file.path);
        const zip_int64_t index =
            zip_file_add(zip, file.path.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            fail("cannot add " + file.path);
        }
        if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) < 0)
            fail("cannot set the compression of " + file.path);
        // A fixed time stamp: two builds of the same files give the same bytes and digest.
        if (zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kFixedTime, 0) < 0)
            fail("cannot set the time of " + file.path);
    }
    if (zip_close(zip) < 0) fail("cannot write " + pack.string());
}

}  // namespace qx::updateserver
