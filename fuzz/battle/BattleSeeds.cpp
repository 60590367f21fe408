// Writes the seed corpus of fuzz_battle into the folder given: the tutorial's first fight as the
// content build writes it, plain and as a gzip log, alone, followed by a later part that splices
// its last actions again, as a child fight, and with a camera preset text, each behind the
// target's prefix.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "network/FrameCodec.h"
#include "protocol/RpgFightResponse.h"
#include "thrift/Protocol.h"

namespace msg = com::tolvo::messages;

namespace {

enum Kind : uint8_t { kPlain = 0, kGzip = 1, kCameraText = 2, kAskLatest = 0x10 };

std::string Gzip(const std::string& bytes) {
    const auto gz = qx::GzipBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return std::string(gz.begin(), gz.end());
}

void AddPart(std::string& seed, uint8_t kind, const std::string& bytes) {
    const size_t n = bytes.size() > 0xFFFF ? 0xFFFF : bytes.size();
    seed.push_back(static_cast<char>(kind));
    seed.push_back(static_cast<char>(n & 0xFF));
    seed.push_back(static_cast<char>(n >> 8));
    seed.append(bytes, 0, n);
}

std::string Seed(uint8_t header, const std::vector<std::pair<uint8_t, std::string>>& parts) {
    std::string seed(1, static_cast<char>(header + parts.size() - 1));
    for (const auto& [kind, bytes] : parts) AddPart(seed, kind, bytes);
    return seed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const auto table =
        std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift" / "FirstRpgFight.bytes";
    std::ifstream in(table, std::ios::binary);
    const std::string first{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (first.empty()) {
        std::fprintf(stderr, "%s: no first fight at %s\n", argv[0], table.c_str());
        return 1;
    }
    msg::RpgFightResponse fight;
    qx::thrift::Deserialize(fight, first.data(), first.size());

    // A later part: the last actions again, resuming playback, so they are spliced in.
    msg::RpgFightResponse later = fight;
    later.set_RespType(16);
    if (const auto& list = fight.get_FightActionList(); list && list->size() > 2) {
        later.set_FightActionList(
            std::make_shared<std::vector<std::shared_ptr<msg::FightActionResponse>>>(
                list->end() - 3, list->end()));
    }
    msg::RpgFightResponse child = fight;
    child.set_IsChildFight(true);

    const std::string laterBytes = qx::thrift::Serialize(later);
    const std::string camera = R"({"EnableZoom": true, "ZoomValue": 2500, "Radius": -1})";
    const std::vector<std::pair<std::string, std::string>> seeds{
        {"first-plain", Seed(0, {{kPlain, first}})},
        {"first-gzip", Seed(0, {{kGzip, Gzip(first)}})},
        {"first-then-later", Seed(0, {{kPlain | kAskLatest, first}, {kPlain, laterBytes}})},
        {"gzip-later-with-skill", Seed(0x10, {{kGzip, Gzip(first)}, {kGzip, Gzip(laterBytes)}})},
        {"child-with-camera",
         Seed(0, {{kCameraText, camera}, {kPlain, qx::thrift::Serialize(child)}})},
    };
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const auto& [name, bytes] : seeds)
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
    return 0;
}
