/*
 * Packs are built with ConfigPack::Encode and read back with ConfigPackReader, in memory through
 * Decode or onto disk through Unpack. The disk tests give each case its own scratch folder, put an
 * older state in it, unpack, and then look at which files changed. The rule they guard is that a
 * pack either installs completely or leaves the live files as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "base/Exception.h"
#include "testing/TempDir.h"
#include "testing/updateserver/ConfigPack.h"
#include "update/ConfigPackReader.h"

namespace qx {
namespace {

using namespace apptest;
using updateserver::ConfigPack;
using updateserver::PackFile;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Fills n bytes from a generator with a fixed start, so each run gets the same data. The top byte
// is used because the low bits of such a generator repeat quickly; the lowest one just flips at
// each step. The unsigned product wraps at 32 bits: from 7 the first x is 3429651764, which gives
// the byte 204.
std::vector<uint8_t> Patterned(size_t n) {
    std::vector<uint8_t> out(n);
    uint32_t x = 7;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}

TEST(ConfigPackReaderTest, DecodesWhatThePackWriterWrote) {
    // Covers a short file, an empty one, one of 307200 bytes and a long run of one letter. The
    // same file name under a language folder must stay a separate entry.
    const std::vector<PackFile> files = {
        {"Configure/thrift/A.bytes", Bytes("alpha")},
        {"Configure/thrift/Empty.bytes", {}},
        {"Configure/thrift/Big.bytes", Patterned(300 * 1024)},
        {"zh-CN/Configure/thrift/A.bytes", Bytes(std::string(5000, 'z'))},
    };
    const auto entries = ConfigPackReader::Decode(ConfigPack::Encode(files));
    // Asserted before the loop, which indexes both lists together and also checks that the order
    // is kept.
    ASSERT_EQ(entries.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(entries[i].path, files[i].path);
        EXPECT_EQ(entries[i].data, files[i].data) << files[i].path;
    }
}

TEST(ConfigPackReaderTest, UnpackIsAllOrNothing) {
    const std::string live = "Configure/thrift/A.bytes";
    const auto good =
        ConfigPack::Encode({{live, Bytes("new")}, {"Configure/thrift/B.bytes", Bytes("b")}});
    auto truncated = good;
    truncated.resize(good.size() - 3);
    auto trailing = good;
    trailing.push_back(0);
    struct Case {
        const char* name;
        std::vector<uint8_t> pack;
        bool installs;
    };
    // In the cases with a bad path the bad entry comes after a valid one. A reader that wrote
    // files as it went would already have replaced the live file when it met the bad path. In
    // "Configure/../../escaped.bytes" the first ".." returns to the root and the second leaves it.
    const Case cases[] = {
        {"a whole pack", good, true},
        {"a truncated pack", truncated, false},
        {"bytes after the last entry", trailing, false},
        {"an entry climbing out of the root",
         ConfigPack::Encode({{live, Bytes("new")}, {"../escaped.bytes", Bytes("x")}}), false},
        {"an absolute entry",
         ConfigPack::Encode({{live, Bytes("new")}, {"/tmp/abs.bytes", Bytes("x")}}), false},
        {"an entry climbing out through a folder",
         ConfigPack::Encode({{live, Bytes("new")}, {"Configure/../../escaped.bytes", Bytes("x")}}),
         false},
        {"a header only", {0x5D, 0, 0, 0x40}, false},
    };
    for (const auto& c : cases) {
        testing::TempDir scratch{"qx-confpack"};
        // The root lies one level below the scratch folder, so an entry that climbs out by one
        // level would land where the check for "escaped.bytes" looks.
        const auto root = scratch.path() / "root";
        WriteFile(root / live, "old");
        const auto pack = scratch.path() / "pack.zip";
        WriteFile(pack, std::string(c.pack.begin(), c.pack.end()));
        std::vector<float> progress;
        bool raised = false;
        try {
            ConfigPackReader::Unpack(pack.string(), root.string(),
                                     [&](float f) { progress.push_back(f); });
        } catch (const std::exception&) {
            raised = true;
        }
        EXPECT_EQ(raised, !c.installs) << c.name;
        EXPECT_EQ(ReadFile(root / live), c.installs ? "new" : "old") << c.name;
        // Holds for both outcomes: a failed unpack has to clear its staging folder as well.
        EXPECT_FALSE(fs::exists(root / ConfigPackReader::Staging_Folder)) << c.name;
        EXPECT_FALSE(fs::exists(scratch.path() / "escaped.bytes")) << c.name;
        if (c.installs) {
            EXPECT_EQ(ReadFile(root / "Configure/thrift/B.bytes"), "b");
            // Progress is told before each entry as the share already done: with two entries 0/2
            // and 1/2. A final 1 is not sent. Both values are exact as floats, so they can be
            // compared directly.
            EXPECT_EQ(progress, (std::vector<float>{0.f, 0.5f}));
        }
    }
}

// The pack a patch was made from goes with the install's journal, so a stop after the moves no
// longer leaves it behind; a pack that does not install leaves it as the base of the next try.
TEST(ConfigPackReaderTest, TheSupersededPackGoesWithTheInstallOnly) {
    const auto good = ConfigPack::Encode({{"Configure/thrift/A.bytes", Bytes("new")}});
    auto truncated = good;
    truncated.resize(good.size() - 3);
    for (const bool installs : {true, false}) {
        testing::TempDir scratch{"qx-confpack"};
        const auto root = scratch.path() / "root";
        const auto old = root / "Bak/conf_1.0.1.zip";
        const auto outside = scratch.path() / "conf_1.0.0.zip";
        WriteFile(old, "base");
        WriteFile(outside, "not ours");
        const auto pack = root / "Bak/conf_1.0.2.zip";
        const auto& bytes = installs ? good : truncated;
        WriteFile(pack, std::string(bytes.begin(), bytes.end()));
        // Unpacks the same pack with a given superseded path and no progress callback. An
        // exception is accepted only in the round with the truncated pack.
        const auto unpack = [&](const fs::path& superseded) {
            try {
                ConfigPackReader::Unpack(pack.string(), root.string(), nullptr, "1.0.2", "",
                                         superseded.string());
            } catch (const std::exception&) {
                EXPECT_FALSE(installs);
            }
        };
        unpack(old);
        // The old pack has to vanish exactly when the install succeeds.
        EXPECT_EQ(fs::exists(old), !installs) << installs;
        EXPECT_TRUE(fs::exists(pack)) << "the new base stays";
        // Runs a second time over the same root. In the good round this install succeeds too, so
        // the outside file survives because of where it lies and not because the unpack failed.
        unpack(outside);
        EXPECT_TRUE(fs::exists(outside)) << "a pack outside the root is not the install's";
    }
}

TEST(ConfigPackReaderTest, RefusesAnEmptyRoot) {
    testing::TempDir scratch{"qx-confpack"};
    const auto pack = scratch.path() / "pack.zip";
    const auto bytes = ConfigPack::Encode({{"a.bytes", Bytes("a")}});
    WriteFile(pack, std::string(bytes.begin(), bytes.end()));
    // The pack itself is valid, so the refusal can come only from the root. Entries joined to an
    // empty root would be relative to the working directory, and with "/" they would land at the
    // top of the file system.
    for (const char* root : {"", "/"})
        EXPECT_THROW(ConfigPackReader::Unpack(pack.string(), root), ArgumentException) << root;
}

}  // namespace
}  // namespace qx
