/*
 * Checks the writers of configuration packs, binary patches, bundle packs and zip packs, without a
 * server. Configuration packs are decoded again by their own class, with the leading bytes
 * compared to fixed values. The other formats go through the readers in utility, so a pack counts
 * as right when those rebuild the expected files. Input is generated in memory, and only the
 * extraction tests write to a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "Support.h"
#include "testing/TempDir.h"
#include "testing/Waits.h"
#include "testing/updateserver/BinaryDiff.h"
#include "testing/updateserver/BundlePack.h"
#include "testing/updateserver/ConfigPack.h"
#include "testing/updateserver/ZipPack.h"
#include "utility/QXLZMA.h"
#include "utility/QXPatcher.h"
#include "utility/QXSevenZipSimple.h"

namespace qx::updateserver {
namespace {

namespace fs = std::filesystem;
using qx::testing::TempDir;
using test::AsMap;
using test::Bytes;
using test::Noise;
using test::Table;

// Runs the patcher in memory. It asks for the patch through a function, and each call hands out a
// new stream over the whole patch with its own read position. An empty old file is simply an empty
// input stream.
std::vector<uint8_t> ApplyPatch(const std::vector<uint8_t>& old,
                                const std::vector<uint8_t>& patch) {
    std::istringstream in(std::string(old.begin(), old.end()));
    std::ostringstream out;
    const std::string p(patch.begin(), patch.end());
    utility::Patcher::Apply(
        in, [&] { return std::make_unique<std::istringstream>(p); }, out);
    const std::string result = out.str();
    return std::vector<uint8_t>(result.begin(), result.end());
}

TEST(ConfigPack, StartsWithTheCoderPropertiesAndTheFirstEntryInTheDocumentedLayout) {
    const auto pack = ConfigPack::Encode({{"Configure/thrift/A", Bytes("hello")}});
    // The parts before the first stream add up to 39 bytes: 9 of head, 4 for the path length, 18
    // for the path and 8 for the data size. Having more than 39 makes every range below valid, and
    // pack[39] as well.
    ASSERT_GT(pack.size(), 9u + 4 + 18 + 8);
    const std::vector<uint8_t> head(pack.begin(), pack.begin() + 9);
    EXPECT_EQ(head, (std::vector<uint8_t>{0x5D, 0x00, 0x00, 0x40, 0x00, 1, 0, 0, 0}));
    const std::vector<uint8_t> length(pack.begin() + 9, pack.begin() + 13);
    // The length counts the bytes of the path, lowest byte first; the data size further on is
    // stored the same way in eight bytes.
    EXPECT_EQ(length, (std::vector<uint8_t>{18, 0, 0, 0}));
    EXPECT_EQ(std::string(pack.begin() + 13, pack.begin() + 31), "Configure/thrift/A");
    const std::vector<uint8_t> size(pack.begin() + 31, pack.begin() + 39);
    EXPECT_EQ(size, (std::vector<uint8_t>{5, 0, 0, 0, 0, 0, 0, 0}));
    // A range coder's stream begins with a zero byte.
    EXPECT_EQ(pack[39], 0);
}

// Entries follow each other directly, so a decoder that misjudges where one stream ends reads the
// next path from the wrong place. The empty file between two others tests a stream that yields no
// data, and the UTF-8 path tests a length in bytes, not characters. Results are compared by index,
// so the order has to survive too.
TEST(ConfigPack, EveryEntryDecodesFromWhereThePreviousStreamEnded) {
    struct Case {
        const char* what;
        std::vector<PackFile> files;
    };
    const std::vector<Case> cases = {
        {"no files", {}},
        {"one empty file", {{"Configure/thrift/Empty", {}}}},
        {"tables, noise and an empty file between them",
         {{"Configure/thrift/VersionItemList", Table(40, "index")},
          {"Configure/thrift/Big", Table(20000, "big")},
          {"Configure/thrift/Empty", {}},
          {"Configure/db/SD_zh-CN", Noise(70000, 3)},
          {"Configure/thrift/Last", Bytes("x")}}},
        {"a UTF-8 path", {{"Configure/text/名字.txt", Bytes("名字")}}},
    };
    for (const auto& c : cases) {
        const auto pack = ConfigPack::Encode(c.files);
        const auto back = ConfigPack::Decode(pack);
        ASSERT_EQ(back.size(), c.files.size()) << c.what;
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].path, c.files[i].path) << c.what;
            EXPECT_EQ(back[i].data, c.files[i].data) << c.what << ": " << back[i].path;
        }
    }
}

TEST(ConfigPack, CompressesTablesAndRefusesEveryTruncation) {
    const std::vector<PackFile> files = {{"Configure/thrift/A", Table(5000, "a")},
                                         {"Configure/thrift/B", Table(300, "b")}};
    const auto pack = ConfigPack::Encode(files);
    // The whole pack, with both tables in it, has to be smaller than a quarter of the first table
    // alone.
    EXPECT_LT(pack.size(), files[0].data.size() / 4);
    // The cuts fall into different parts: 3 and 7 inside the 9 byte head, 12 after three of the
    // four length bytes, 30 one byte short of the end of the first path. The last two are half the
    // pack and all but its final byte. Each must raise an error instead of returning the entries
    // read so far.
    for (size_t cut :
         {size_t(3), size_t(7), size_t(12), size_t(30), pack.size() / 2, pack.size() - 1}) {
        std::vector<uint8_t> shorter(pack.begin(), pack.begin() + cut);
        EXPECT_THROW(ConfigPack::Decode(shorter), std::runtime_error) << "cut at " << cut;
    }
}

TEST(BinaryDiff, PatchesFromTheToolRebuildTheNewFileWithOurPatcher) {
    const auto base = Noise(40000, 1);
    auto grown = base;
    grown.insert(grown.begin() + 20000, 3000, 0x41);
    auto shrunk = std::vector<uint8_t>(base.begin() + 5000, base.end() - 5000);
    auto edited = base;
    // Changes 41 single bytes, at 100, 1097 and so on up to 39980. An exclusive or with a nonzero
    // value always alters the byte, so none of the edits is lost.
    for (size_t i = 100; i < edited.size(); i += 997) edited[i] ^= 0x5A;
    struct Case {
        const char* what;
        std::vector<uint8_t> oldData, newData;
    };
    // The last two cases have an empty file on one side, where there is nothing to match against
    // or nothing to produce.
    const std::vector<Case> cases = {
        {"identical", base, base},
        {"insertion", base, grown},
        {"cut at both ends", base, shrunk},
        {"scattered edits", base, edited},
        {"from nothing", {}, Table(50, "t")},
        {"to nothing", base, {}},
    };
    for (const auto& c : cases) {
        const auto patch = BinaryDiff::Make(c.oldData, c.newData);
        // A BSDIFF40 header is the 8 byte mark and three 8 byte numbers, 32 bytes in all, and it
        // is there even when both files are identical.
        ASSERT_GE(patch.size(), 32u) << c.what;
        EXPECT_EQ(std::string(patch.begin(), patch.begin() + 8), "BSDIFF40") << c.what;
        EXPECT_EQ(ApplyPatch(c.oldData, patch), c.newData) << c.what;
    }
}

// Starts from a folder with the old files, applies the pack with the extractor and expects the new
// files. The four bundles and the manifest cover each way a file can go: unchanged, slightly
// edited, rewritten and new.
TEST(BundlePack, TakesTheClientsFolderToTheNewVersionThroughTheUpdateExtractor) {
    const std::vector<PackFile> from = {{"1000000000000000001.bytes", Noise(30000, 11)},
                                        {"1000000000000000002.bytes", Noise(30000, 12)},
                                        {"1000000000000000003.bytes", Noise(2000, 13)},
                                        {"Android", Table(100, "manifest")}};
    auto changed = from[1].data;
    changed.insert(changed.begin() + 100, 500, 7);
    const std::vector<PackFile> to = {{"1000000000000000001.bytes", from[0].data},
                                      {"1000000000000000002.bytes", changed},
                                      {"1000000000000000003.bytes", Noise(2000, 99)},
                                      {"1000000000000000004.bytes", Table(200, "new")},
                                      {"Android", Table(110, "manifest")}};

    const auto entries = BundlePack::Between(from, to);
    std::map<std::string, bool> kinds;
    for (const auto& e : entries) kinds[e.name] = e.isDiff;
    // Unchanged: absent; a small edit: a patch; rewritten noise: whole (its patch is larger).
    EXPECT_EQ(kinds, (std::map<std::string, bool>{{"1000000000000000002.bytes", true},
                                                  {"1000000000000000003.bytes", false},
                                                  {"1000000000000000004.bytes", false},
                                                  {"Android", true}}));

    TempDir dir("qx-bundlepack");
    const fs::path folder = dir / "abs";
    for (const auto& f : from) WriteFileBytes(folder / f.path, f.data);
    BundlePack::Write(dir / "pack.zip", entries);

    qx::testing::Latch finished;
    std::mutex m;
    std::vector<std::pair<int, int>> counts;
    // The first function maps an entry name to its place in the folder. The second gets the
    // entries that are patches, together with the path of the old file they apply to. The third
    // reports progress.
    utility::LZMA::Unzip(
        (dir / "pack.zip").string(),
        [&](const std::string& name) { return (folder / name).string(); },
        [&](const std::string& path, const std::string&, const std::vector<uint8_t>& patch) {
            // The old file is read and patched completely in memory before the write begins, so it
            // can be replaced under its own path.
            WriteFileBytes(path, ApplyPatch(ReadFileBytes(path), patch));
            return true;
        },
        [&](int count, int total) {
            {
                // The lock ends before Notify, so a test woken by it does not have to wait for the
                // callback to let go of the mutex.
                std::lock_guard lock(m);
                counts.emplace_back(count, total);
            }
            finished.Notify();
        },
        nullptr, nullptr, 2);
    ASSERT_TRUE(finished.WaitFor(1));
    std::lock_guard lock(m);
    // One progress report is expected, with all four entries done. The unchanged bundle is not in
    // the pack and so is not counted.
    EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{4, 4}}));
    // Compared as maps, so the order in which the folder is listed does not matter. The first
    // bundle must still be there, although the pack never mentions it.
    EXPECT_EQ(AsMap(FilesOfFolder(folder)), AsMap(to));
}

// The first pack covers nested folders, an empty file and data that hardly compresses. The second
// holds a name that points out of the target folder.
TEST(ZipPack, ExtractsWithTheClientsZipReaderAndAHostileNameIsRefusedByIt) {
    TempDir dir("qx-zippack");
    const std::vector<PackFile> files = {{"main.lua", Table(300, "lua")},
                                         {"lib/util/strings.lua", Table(10, "s")},
                                         {"lib/empty.lua", {}},
                                         {"data/blob.bin", Noise(5000, 4)}};
    ZipPack::Write(dir / "src_5.zip", files);
    ASSERT_TRUE(utility::SevenZipSimple::SimpleUnzip((dir / "src_5.zip").string(),
                                                     (dir / "out").string(), "", true));
    EXPECT_EQ(AsMap(FilesOfFolder(dir / "out")), AsMap(files));

    ZipPack::Write(dir / "hostile.zip",
                   {{"../escaped.lua", Bytes("x")}, {"inside.lua", Bytes("y")}});
    // The result is not looked at, only the effect on disk. From dir/unpack the first name would
    // lead to dir/escaped.lua, which must not appear, while the harmless entry behind it must
    // still be extracted.
    utility::SevenZipSimple::SimpleUnzip((dir / "hostile.zip").string(), (dir / "unpack").string(),
                                         "", true);
    EXPECT_FALSE(fs::exists(dir / "escaped.lua"));
    EXPECT_TRUE(fs::exists(dir / "unpack/inside.lua"));
}

// With no files ZipPack::Write makes the 22 bytes of the end record itself and never calls libzip,
// so this path needs its own check with the reader.
TEST(ZipPack, AnEmptyPackIsAValidZip) {
    TempDir dir("qx-zippack");
    ZipPack::Write(dir / "empty.zip", {});
    ASSERT_TRUE(fs::exists(dir / "empty.zip"));
    EXPECT_TRUE(utility::SevenZipSimple::SimpleUnzip((dir / "empty.zip").string(),
                                                     (dir / "out").string(), "", true));
}

}  // namespace
}  // namespace qx::updateserver
