#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "base/Exception.h"
#include "utility/QXDigests.h"

namespace qx::utility {
namespace {

using test::TempDir;

// Answers the hex digest the openssl tool (xxhsum for the content digest) prints for a file.
std::string ToolDigest(const std::string& algo, const std::string& path) {
    const std::string out = path + "." + algo;
    const std::string tool = algo == "xxh128" ? "xxhsum -H2 " : "openssl dgst -" + algo + " -r ";
    EXPECT_EQ(test::Run(tool + path + " > " + out), 0);
    const std::string line = test::ReadText(out);
    return line.substr(0, line.find(' '));
}

TEST(Digests, KnownVectors) {
    EXPECT_EQ(Digests::GetMD5_32("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Digests::GetMD5_16("abc"), "3CD24FB0D6963F7D");
    EXPECT_EQ(Digests::GetMD5_8("abc"), "3CD24FB0");
    EXPECT_EQ(Digests::GetMD5_4("abc"), "3CD2");
    EXPECT_EQ(Digests::Security::MD5::Get(std::string("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Digests::Security::Hash::Get(std::string("abc")),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Digests::SHA256("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    const std::string raw = Digests::MD5EncryptHash("abc");
    EXPECT_EQ(raw.substr(0, 3), "\xC2\x90\x01");  // 0x90 0x01 ... as characters
}

TEST(Digests, FilesAndStreamsMatchTheTool) {
    TempDir dir;
    for (size_t size : {0u, 1u, 70000u}) {
        const std::string path = dir / ("f" + std::to_string(size));
        const auto bytes = test::RandomBytes(size, static_cast<uint32_t>(size));
        test::WriteBytes(path, bytes);
        EXPECT_EQ(Digests::Security::MD5::GetFileHash(path), ToolDigest("md5", path));
        EXPECT_EQ(Digests::Security::Hash::GetFileHash(path), ToolDigest("sha1", path));
        EXPECT_EQ(Digests::Content::GetFileHash(path), ToolDigest("xxh128", path));
        EXPECT_EQ(Digests::Content::Get(bytes), ToolDigest("xxh128", path));
    }
    EXPECT_THROW(Digests::Security::MD5::GetFileHash(dir / "missing"), IOException);
    EXPECT_THROW(Digests::Security::Hash::GetFileHash(dir / "missing"), IOException);
    EXPECT_THROW(Digests::Content::GetFileHash(dir / "missing"), IOException);

    std::istringstream atEnd("consumed");
    atEnd.seekg(0, std::ios::end);
    EXPECT_EQ(Digests::Security::MD5::Get(atEnd), "d41d8cd98f00b204e9800998ecf8427e");
    std::istringstream partial("xxabc");
    partial.seekg(2);
    EXPECT_EQ(Digests::Security::MD5::Get(partial), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Digests, SelfCheckingFiles) {
    TempDir dir;
    const std::string path = dir / "file";
    test::WriteText(path, "payload");
    ASSERT_TRUE(Digests::AddMD5(path));
    const std::string once = test::ReadText(path);
    EXPECT_EQ(once, "payload" + Digests::GetMD5_32("payload"));
    EXPECT_TRUE(Digests::CheckMD5(path));
    ASSERT_TRUE(Digests::AddMD5(path));  // already carries its tail: unchanged
    EXPECT_EQ(test::ReadText(path), once);

    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"short", "0123456789"},
        {"lower-case tail", "payload" + std::string("3cdc7f2d3c9f4c1d7a7e2e8b8d3d1f20")},
        {"wrong tail", "payload" + Digests::GetMD5_32("other")},
    };
    for (const auto& c : cases) {
        test::WriteText(dir / "c", c.content);
        EXPECT_FALSE(Digests::CheckMD5(dir / "c")) << c.what;
    }
    EXPECT_FALSE(Digests::CheckMD5(dir / "missing"));
    EXPECT_FALSE(Digests::AddMD5(dir / "missing"));
}

}  // namespace
}  // namespace qx::utility
