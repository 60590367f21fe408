// Reads arbitrary bytes as both archive layouts; every failure must be a clean error.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "utility/ArchiveCodec.h"

// Each layout gets its own stream over the same bytes and its own try block, so input refused as a
// folder archive is still read from the start as an update archive.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        std::istringstream in(bytes);
        qx::utility::ArchiveReader reader(in);
        qx::utility::ReadFolderArchive(reader, [](const qx::utility::ArchiveEntry&) {});
    } catch (const std::exception&) {
    }
    try {
        std::istringstream in(bytes);
        qx::utility::ArchiveReader reader(in);
        const int32_t count = qx::utility::ReadUpdateArchiveHead(reader);
        // A zero or negative count from the head reads no entries.
        for (int32_t i = 0; i < count; ++i) (void)qx::utility::ReadUpdateArchiveEntry(reader);
    } catch (const std::exception&) {
    }
    return 0;
}
