// Writes the seed corpus of fuzz_frames into the folder given: real response frames, plain and
// gzip, with the records the target registers, each behind the chunking prefix the target reads.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fuzzframes/FrameFuzzResponse.h"
#include "fuzzframes/FrameLeaf.h"
#include "network/FrameCodec.h"
#include "protocol/AccountResponse.h"
#include "thrift/Protocol.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Messages = std::vector<std::pair<int16_t, std::string>>;
namespace ff = qx::fuzzframes;

std::shared_ptr<ff::FrameLeaf> Leaf(int32_t id, std::string name) {
    auto leaf = std::make_shared<ff::FrameLeaf>();
    leaf->set_Id(id);
    leaf->set_Name(std::move(name));
    return leaf;
}

// Fills a scalar, a nested record, a list of records, a map of records and a list of numbers, so
// one body takes the reader through each of these shapes.
std::string FullResponse() {
    ff::FrameFuzzResponse r;
    r.set_Code(7);
    r.set_Leaf(Leaf(1, "one"));
    r.set_Leaves(std::make_shared<std::vector<std::shared_ptr<ff::FrameLeaf>>>(
        std::vector{Leaf(2, "two"), Leaf(3, "three")}));
    auto byId = std::make_shared<qx::OrderedMap<int32_t, std::shared_ptr<ff::FrameLeaf>>>();
    byId->insert_or_assign(4, Leaf(4, "four"));
    r.set_ById(byId);
    // A negative, a zero and a value too large for one byte.
    r.set_Numbers(std::make_shared<std::vector<int16_t>>(std::vector<int16_t>{-1, 0, 300}));
    return qx::thrift::Serialize(r);
}

// The name has exactly kLongText characters, so a change to that constant moves this seed with it.
std::string LongText() {
    ff::FrameFuzzResponse r;
    r.set_Leaves(std::make_shared<std::vector<std::shared_ptr<ff::FrameLeaf>>>(
        std::vector{Leaf(5, std::string(qx::LongTextScanner::kLongText, 'x'))}));
    return qx::thrift::Serialize(r);
}

std::string Account() {
    return qx::thrift::Serialize(com::tolvo::messages::AccountResponse("player", "secret"));
}

// The target's prefix: a count byte (1 + value % 4 pieces), then one byte per piece size.
Bytes Seed(const std::vector<uint8_t>& pieces, const std::vector<Bytes>& frames) {
    // Undoes the target's arithmetic, so pieces must hold 1 to 4 sizes, each from 1 to 64. {64,
    // 17} becomes the bytes 1, 63, 16, which the target reads back as 1 + 1 % 4 = 2 pieces of 1 +
    // 63 % 64 = 64 and 1 + 16 % 64 = 17.
    Bytes out{static_cast<uint8_t>(pieces.size() - 1)};
    for (uint8_t p : pieces) out.push_back(static_cast<uint8_t>(p - 1));
    // Frames follow one another with nothing between them, as on one connection.
    for (const auto& f : frames) out.insert(out.end(), f.begin(), f.end());
    return out;
}

Bytes Frame(const Messages& messages, bool gzip) {
    return qx::ResponseFrameBuilder::Build(messages, gzip ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::string full = FullResponse();
    // The target registers 9 and 10 as FrameFuzzResponse and 4 as AccountResponse; a body under
    // another id would not reach those records.
    const Messages three{{9, full}, {10, full}, {4, Account()}};
    // The target cycles through the piece sizes until the stream ends: {1, 6, 13, 64} cuts it
    // after bytes 1, 7, 20, 84, 85 and so on. Type 77 is not among the ids it registers.
    const std::vector<std::pair<std::string, Bytes>> seeds{
        {"plain-one", Seed({64}, {Frame({{9, full}}, false)})},
        // A name long enough to be received in place, in a list element.
        {"plain-long-text", Seed({64, 17}, {Frame({{9, LongText()}}, false)})},
        {"gzip-one", Seed({7}, {Frame({{9, full}}, true)})},
        {"plain-three", Seed({1, 6, 13, 64}, {Frame(three, false)})},
        {"gzip-three", Seed({5, 32}, {Frame(three, true)})},
        {"heartbeat-then-record", Seed({2}, {Frame({{1, ""}}, false), Frame({{9, full}}, false)})},
        {"unknown-type", Seed({3, 9}, {Frame({{77, "\x01\x02\x03"}}, false), Frame(three, true)})},
        {"empty-records", Seed({1}, {Frame({{9, qx::thrift::Serialize(ff::FrameFuzzResponse())},
                                            {10, qx::thrift::Serialize(ff::FrameLeaf())}},
                                           false)})},
    };
    for (const auto& [name, bytes] : seeds) {
        // Binary mode keeps bytes equal to a newline from being translated on platforms that do
        // so.
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A failed open also leaves the stream failed and makes the write do nothing, so it ends
        // here too. Seeds written earlier stay in the folder.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
            return 1;
        }
    }
    return 0;
}
