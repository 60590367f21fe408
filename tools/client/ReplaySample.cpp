// Writes the sample of --replay: the tutorial's first fight as the content build wrote it, as the
// gzip body a recorded-fight download holds. Usage: qx_replay_sample <record> <gzip out>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "network/FrameCodec.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <record> <gzip out>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string record{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (record.empty()) {
        std::fprintf(stderr, "%s: no record at %s\n", argv[0], argv[1]);
        return 1;
    }
    const auto gz = qx::GzipBytes(reinterpret_cast<const uint8_t*>(record.data()), record.size());
    const std::filesystem::path out(argv[2]);
    std::filesystem::create_directories(out.parent_path());
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(gz.data()), static_cast<std::streamsize>(gz.size()));
    if (!file) {
        std::fprintf(stderr, "%s: %s cannot be written\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
