/*
 * Checks the bundle and manifest codec in both directions: what the writer encodes must read back
 * the same, and malformed bytes must fail with a BundleFormatError that names the reason. Small
 * helpers build files byte by byte, independently of the writer, so that a test can produce tables
 * the writer would refuse. The table tests pass each case through ErrorOf and look for a fragment
 * of the message. Further tests cover every possible truncation, the files left on disk, and seed
 * files that must survive reading and re-encoding unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bundles/BundleFormat.h"
#include "bundles/BundleWriter.h"
#include "testing/TempDir.h"

namespace bundles {
namespace {

// Low byte first, as all integers in these layouts: 258 (0x0102) becomes 02 01.
std::string U16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// The four-byte form, also low byte first: 0x40000000 becomes 00 00 00 40.
std::string U32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// A bundle file from a hand-made table and data, with a correct checksum unless told otherwise.
std::string RawBundle(uint32_t count, const std::string& tableAndData, uint16_t version = 1,
                      uint16_t flags = 0) {
    // The fields take 4 + 2 + 2 + 4 + 4 = 16 bytes. The final zero holds the place of the checksum
    // until it is known.
    std::string head = std::string("QXAB", 4) + U16(version) + U16(flags) + U32(count) + U32(0);
    std::string file = head + tableAndData;
    // CRC-32 (the zlib polynomial), computed here so the test does not lean on the codec.
    uint32_t crc = 0xFFFFFFFFu;
    // Starts after the header, so the checksum covers the table and data but not the magic,
    // version, flags or count. Those can be set to bad values and still reach their own checks.
    for (size_t i = kBundleHeaderSize; i < file.size(); ++i) {
        crc ^= static_cast<unsigned char>(file[i]);
        // Handles one bit per round, lowest first. 0u - (crc & 1u) is all ones when the low bit is
        // set and zero otherwise, so the polynomial is applied only for a set bit, without a
        // branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    std::string c = U32(crc);
    // Offset 12 is the checksum field: 4 bytes of magic, 2 of version, 2 of flags and 4 of count
    // come before it.
    file.replace(12, 4, c);
    return file;
}
// One row of the asset table: kind in 1 byte, name length in 2, the name, then the data size in 4.
// Entry(2, "a", 0) is 8 bytes: 02 01 00 61 00 00 00 00. The size is written as given and need not
// match any data, which the bad cases rely on.
std::string Entry(uint8_t kind, const std::string& name, uint32_t size) {
    return std::string(1, static_cast<char>(kind)) + U16(static_cast<uint16_t>(name.size())) +
           name + U32(size);
}

// Twelve bytes of header and then the entries. Unlike RawBundle it has no checksum field, so a
// changed byte has to be caught by the structure checks.
std::string RawManifest(uint32_t count, const std::string& body) {
    return std::string("QXMF", 4) + U16(1) + U16(0) + U32(count) + body;
}
// Name length in 2 bytes, the name, a 4-byte dependency count, then one 4-byte index for each
// dependency. The indices point into the manifest's own list, counted from 0, so {1} in the first
// entry means the second bundle.
std::string ManifestEntry(const std::string& name, std::vector<uint32_t> deps) {
    std::string s = U16(static_cast<uint16_t>(name.size())) + name + U32(deps.size());
    for (auto d : deps) s += U32(d);
    return s;
}

// Turns a throw into text so that cases can sit in a table. Only BundleFormatError is caught;
// another exception type passes through and fails the test, so a reader that lets some other error
// escape is noticed.
std::string ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const BundleFormatError& e) {
        return e.what();
    }
    return "<no error>";
}

// Includes an asset with no bytes, which must keep its place in the index with size 0.
TEST(BundleFormat, AssetsOfEveryKindRoundTripInOrder) {
    BundleWriter w;
    w.AddTemplate("panel", R"({"name": "Panel"})")
        .AddText("readme", "hello")
        .AddBlob("empty", "")
        .AddTexture("icon", std::string("\x89PNG", 4))
        .AddManifest({{"a.bytes", {}}, {"b.bytes", {"a.bytes"}}});
    const std::string file = w.Encode();
    auto index = ReadBundleIndex(file);
    ASSERT_EQ(index.size(), 5u);
    const std::vector<std::pair<AssetKind, std::string>> expected = {
        {AssetKind::Template, "panel"},
        {AssetKind::Text, "readme"},
        {AssetKind::Blob, "empty"},
        {AssetKind::Texture, "icon"},
        {AssetKind::Manifest, kManifestAssetName}};
    for (size_t i = 0; i < index.size(); ++i) {
        EXPECT_EQ(index[i].kind, expected[i].first);
        EXPECT_EQ(index[i].name, expected[i].second);
        // Offsets count from the start of the file, not of the data section, so they can be used
        // on the whole file directly.
        EXPECT_EQ(file.substr(index[i].offset, index[i].size), w.Assets()[i].data);
    }
    auto manifest = ReadManifest(file.substr(index[4].offset, index[4].size));
    ASSERT_EQ(manifest.size(), 2u);
    EXPECT_EQ(manifest[1].name, "b.bytes");
    EXPECT_EQ(manifest[1].dependencies, std::vector<std::string>{"a.bytes"});
}

TEST(BundleFormat, AnEmptyBundleIsValid) {
    EXPECT_TRUE(ReadBundleIndex(BundleWriter().Encode()).empty());
}

TEST(BundleFormat, HostileBundlesFailWithTheirReason) {
    const std::string good = BundleWriter().AddText("a", "xyz").Encode();
    // Changes the last data byte from 'z' to '{'. Lengths and table stay right, which leaves the
    // checksum as the only thing that fails.
    std::string flipped = good;
    flipped.back() ^= 1;
    // Each row is meant to break one rule, with RawBundle supplying a matching checksum where the
    // table itself is bad. The size 0xFFFFFFF0 would wrap if added to an offset in 32 bits.
    // "\xC0\xAF" is a two-byte spelling of '/', "\xC3(" lacks a continuation byte, and "\xE2\x82"
    // is a three-byte character cut short. The name beyond the file claims 255 bytes and has 10.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "truncated header"},
        {"short header", good.substr(0, 10), "truncated header"},
        {"bad magic", "QXAC" + good.substr(4), "bad magic"},
        {"version", RawBundle(0, "", 2), "unsupported version 2"},
        {"flags", RawBundle(0, "", 1, 4), "unknown flags 4"},
        {"count over the limit", RawBundle(70000, ""), "over the limit"},
        {"count beyond the file", RawBundle(1000, Entry(2, "a", 0)), "does not fit the file"},
        {"unknown kind", RawBundle(1, Entry(9, "a", 0)), "unknown asset kind 9"},
        {"kind zero", RawBundle(1, Entry(0, "a", 0)), "unknown asset kind 0"},
        {"empty name", RawBundle(1, Entry(2, "", 0) + "xxx"), "name length 0"},
        {"control character", RawBundle(1, Entry(2, "a\nb", 0)), "invalid asset name"},
        {"not UTF-8", RawBundle(1, Entry(2, "\xC3(", 0)), "invalid asset name"},
        {"overlong UTF-8", RawBundle(1, Entry(2, "\xC0\xAF", 0)), "invalid asset name"},
        {"cut UTF-8", RawBundle(1, Entry(2, "ab\xE2\x82", 0)), "invalid asset name"},
        {"repeated name", RawBundle(2, Entry(2, "a", 0) + Entry(3, "a", 0)), "repeated asset name"},
        {"size beyond the file", RawBundle(1, Entry(2, "a", 0xFFFFFFF0u)), "does not fit the file"},
        {"name beyond the file", RawBundle(1, std::string("\x02\xFF\x00", 3) + "abcdefghij"),
         "truncated asset name"},
        {"short data", RawBundle(1, Entry(2, "a", 5) + "abc"), "truncated asset data"},
        {"trailing byte", RawBundle(1, Entry(2, "a", 1) + "ab"), "trailing bytes"},
        {"checksum", flipped, "checksum mismatch"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf([&] { ReadBundleIndex(c.bytes); });
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // Searching backwards from position 0 can match only there, so this tests for a prefix.
        EXPECT_EQ(error.rfind("bundle: ", 0), 0u) << c.what << ": " << error;
    }
}

TEST(BundleFormat, EveryTruncationOfAValidFileFails) {
    const std::string good = BundleWriter()
                                 .AddTemplate("t", R"({"name": "T"})")
                                 .AddText("x", "some text")
                                 .AddManifest({{"a", {}}})
                                 .Encode();
    // Covers all proper prefixes, from the empty string to the file less one byte. The full length
    // is left out because it is valid.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_NE(ErrorOf([&] { ReadBundleIndex(good.substr(0, n)); }), "<no error>") << n;
}

TEST(BundleFormat, ManifestsRoundTripAndHostileOnesFail) {
    const std::vector<ManifestBundle> set = {{"base.bytes", {}},
                                             {"ui.bytes", {"base.bytes"}},
                                             {"hero_english.bytes", {"ui.bytes", "base.bytes"}}};
    auto back = ReadManifest(EncodeManifest(set));
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < set.size(); ++i) {
        EXPECT_EQ(back[i].name, set[i].name);
        EXPECT_EQ(back[i].dependencies, set[i].dependencies);
    }
    // The count 0x40000000 is chosen because four bytes for each index makes 2^32, which wraps to
    // 0 in 32 bits and would then seem to fit. The cycle runs a to b to c and back to a, so no
    // entry names itself. In the truncated row the second entry needs 8 bytes and gets 7.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"bad magic", "QXMG" + RawManifest(0, "").substr(4), "bad magic"},
        {"count beyond the bytes", RawManifest(100, ManifestEntry("a", {})), "does not fit"},
        {"self dependency", RawManifest(2, ManifestEntry("a", {0}) + ManifestEntry("b", {})),
         "depends on itself"},
        {"cycle",
         RawManifest(3,
                     ManifestEntry("a", {1}) + ManifestEntry("b", {2}) + ManifestEntry("c", {0})),
         "dependency cycle"},
        {"index out of range", RawManifest(2, ManifestEntry("a", {7}) + ManifestEntry("b", {})),
         "out of range"},
        {"repeated dependency",
         RawManifest(3,
                     ManifestEntry("a", {1, 1}) + ManifestEntry("b", {}) + ManifestEntry("c", {})),
         "repeated dependency"},
        {"dependency count", RawManifest(1, U16(1) + "a" + U32(0x40000000u)), "dependency count"},
        {"slash in a name", RawManifest(1, ManifestEntry("../x", {})), "invalid bundle name"},
        {"dot dot", RawManifest(1, ManifestEntry("..", {})), "invalid bundle name"},
        {"backslash", RawManifest(1, ManifestEntry("a\\b", {})), "invalid bundle name"},
        {"repeated name", RawManifest(2, ManifestEntry("a", {}) + ManifestEntry("a", {})),
         "repeated bundle name"},
        {"trailing bytes", RawManifest(1, ManifestEntry("a", {}) + "z"), "trailing bytes"},
        {"truncated", RawManifest(2, ManifestEntry("a", {}) + ManifestEntry("bb", {}).substr(0, 7)),
         "truncated"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf([&] { ReadManifest(c.bytes); });
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    const std::string good = EncodeManifest(set);
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_NE(ErrorOf([&] { ReadManifest(good.substr(0, n)); }), "<no error>") << n;
}

TEST(BundleFormat, TheWriterRefusesWhatAReaderWould) {
    // Here the calls start from names and not raw indices, so a dependency can be unlisted, a
    // mistake that shows up in raw bytes as an index out of range.
    struct Case {
        const char* what;
        std::function<void()> write;
        const char* reason;
    } cases[] = {
        {"empty name", [] { BundleWriter().AddText("", "x"); }, "invalid asset name"},
        {"long name", [] { BundleWriter().AddText(std::string(256, 'a'), "x"); },
         "invalid asset name"},
        {"repeated name", [] { BundleWriter().AddText("a", "x").AddBlob("a", "y"); }, "repeated"},
        {"unknown kind", [] { BundleWriter().Add(static_cast<AssetKind>(7), "a", ""); }, "unknown"},
        {"unlisted dependency",
         [] {
             EncodeManifest({{"a", {"b"}}});
         },
         "not listed"},
        {"cycle",
         [] {
             EncodeManifest({{"a", {"b"}}, {"b", {"a"}}});
         },
         "cycle"},
        {"path in a bundle name",
         [] {
             EncodeManifest({{"sub/a", {}}});
         },
         "invalid bundle name"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.write);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    BundleWriter w;
    w.AddText("a", "x");
    // A refused add must leave the writer as it was: the first asset stays and the count remains
    // 1.
    EXPECT_NE(ErrorOf([&] { w.AddText("a", "again"); }), "<no error>");
    EXPECT_EQ(w.Assets().size(), 1u);
}

TEST(BundleFormat, WriteFileMakesTheFolderAndLeavesNoPartFile) {
    qx::testing::TempDir dir;
    // Neither "abs" nor "sub" exists yet, so the write has to create both levels.
    const auto path = dir / "abs" / "sub" / "a.bytes";
    BundleWriter().AddText("a", "x").WriteFile(path);
    BundleWriter::WriteManifestBundle(dir / "abs" / "Windows", {{"a.bytes", {}}});
    size_t files = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
        // The walk also visits the folders, which must not be counted among the two files.
        if (!e.is_regular_file()) continue;
        ++files;
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
    }
    EXPECT_EQ(files, 2u);
}

TEST(BundleFormat, BundleFileNames) {
    // The name with a zero byte is built with an explicit length, otherwise it would shrink to "a"
    // and be valid. The byte 0xFF cannot occur in UTF-8.
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {{"1200000000000000101.bytes", true},
                 {"hero_english.bytes", true},
                 {"Android", true},
                 {"名字.bytes", true},
                 {"", false},
                 {".", false},
                 {"..", false},
                 {"a/b", false},
                 {"a\\b", false},
                 {std::string("a\0b", 3), false},
                 {std::string(256, 'x'), false},
                 {"\xFF", false}};
    for (const auto& c : cases) EXPECT_EQ(IsValidBundleFileName(c.name), c.valid) << c.name;
}

// The fuzz seeds are written by hand from the layout in docs/bundles.md: the codec must agree.
TEST(BundleFormat, TheFuzzSeedsReadAndWriteBackUnchanged) {
    const char* source = std::getenv("QX_SOURCE_DIR");
    // Must stop the test here, because building a path from a null pointer is undefined.
    ASSERT_NE(source, nullptr);
    const auto dir = std::filesystem::path(source) / "fuzz" / "seeds" / "bundles";
    // A seed that cannot be opened reads as an empty string, which ReadBundleIndex then rejects as
    // a truncated header.
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string ui = read(dir / "ui.bytes");
    auto index = ReadBundleIndex(ui);
    ASSERT_EQ(index.size(), 3u);
    std::vector<BundleAsset> assets;
    for (const auto& e : index) assets.push_back({e.kind, e.name, ui.substr(e.offset, e.size)});
    // Compares whole files, so order, header fields and checksum have to agree as well as the
    // assets.
    EXPECT_EQ(EncodeBundle(assets), ui);

    const std::string manifestBundle = read(dir / "Windows");
    auto m = ReadBundleIndex(manifestBundle);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].name, kManifestAssetName);
    const std::string manifest = manifestBundle.substr(m[0].offset, m[0].size);
    // The same manifest is kept on its own and inside a bundle; the two seeds have to change
    // together.
    EXPECT_EQ(manifest, read(dir / "manifest.bin"));
    EXPECT_EQ(EncodeManifest(ReadManifest(manifest)), manifest);
}

}  // namespace
}  // namespace bundles
