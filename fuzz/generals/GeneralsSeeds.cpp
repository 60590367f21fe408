// Writes the screen seeds of fuzz_generals into the folder given: for each page answer type, an
// empty answer of that type alone and after each page key, as the screen part of the target reads
// them (the marker byte, a header, then the steps).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "network/TypeTables.h"
#include "testing/feed/ResponseFeed.h"
#include "thrift/Protocol.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    setenv("QX_SOURCE_DIR", QX_FUZZ_SOURCE_DIR, 0);
    qx::feed::UseContentResponseTypes();
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // The target's type and key lists, by index.
    constexpr int16_t kTypes[] = {311, 312, 313, 314, 315, 316, 343,
                                  352, 375, 378, 383, 391, 394, 407};
    constexpr int kPageKeys = 10;
    for (size_t t = 0; t < std::size(kTypes); ++t) {
        auto record = qx::ResponseProtocolManager::Instance().InstanceProtocol(kTypes[t]);
        if (!record) return 1;
        const std::string body = qx::thrift::Serialize(*record);
        for (int key = -1; key < kPageKeys; ++key) {
            std::string seed{'\xF5', '\0'};
            if (key >= 0) seed += static_cast<char>(0xE0 + key);
            seed += static_cast<char>(t);
            seed += static_cast<char>(body.size() & 0xFF);
            seed += static_cast<char>(body.size() >> 8);
            seed += body;
            std::ofstream(folder / ("page-" + std::to_string(kTypes[t]) + "-key-" +
                                    std::to_string(key < 0 ? 0 : 12 + key) + ".bin"),
                          std::ios::binary)
                << seed;
        }
    }
    return 0;
}
