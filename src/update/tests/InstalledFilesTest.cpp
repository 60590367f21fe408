// The record's digests: records written before the content digest hold MD5s and must still
// vouch for their files; new records hold the content digest.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/updateserver/Files.h"
#include "update/InstalledFiles.h"
#include "utility/QXDigests.h"

namespace qx::updatetest {
namespace {

namespace fs = std::filesystem;
using Digests = utility::Digests;

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(InstalledFilesRecord, EitherDigestVouchesForItsFileOnlyWhileTheBytesAreTheSame) {
    updateserver::ScratchDir dir;
    const fs::path root = dir.path();
    const std::string bytes = "bundle bytes";
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    const std::string md5 = Digests::Security::MD5::Get(bytes);
    const std::string content = Digests::Content::Get(data);
    ASSERT_NE(md5, content);

    struct Case {
        const char* name;
        nlohmann::json digests;  // the digest members of the file's entry
        bool reads;              // whether the record reads at all
        bool holds;              // whether the record vouches for the same bytes
    } cases[] = {
        {"MD5 (an older record)", {{"md5", md5}}, true, true},
        {"content digest", {{"content", content}}, true, true},
        {"both", {{"md5", md5}, {"content", content}}, true, true},
        {"a wrong MD5", {{"md5", content}}, true, false},
        {"a wrong content digest beside a right MD5",
         {{"md5", md5}, {"content", md5}},
         true,
         false},
        {"neither", nlohmann::json::object(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(root / "b.bytes", bytes);
        nlohmann::json file{{"path", "b.bytes"}, {"size", bytes.size()}, {"mtime", 1}};
        file.update(c.digests);
        WriteText(InstalledFiles::PathOf(root.string(), "abs"),
                  nlohmann::json{{"version", "1.1"}, {"files", {file}}}.dump());
        const auto record = InstalledFiles::Read(root.string(), "abs");
        ASSERT_EQ(record.has_value(), c.reads);
        if (!record) continue;
        const auto& f = record->files.at(0);
        EXPECT_EQ(f.Holds(data), c.holds);
        // The modification time differs from the recorded one, so the digest decides.
        EXPECT_EQ(InstalledFiles::Matches(root.string(), f), c.holds);
        WriteText(root / "b.bytes", "bundle bytez");
        EXPECT_FALSE(InstalledFiles::Matches(root.string(), f));
        EXPECT_FALSE(f.Holds(std::vector<uint8_t>{'x'}));
    }
}

// A size or time that is no integer of its range (a damaged record) leaves the record unread,
// so its set is fetched again, rather than being converted out of range.
TEST(InstalledFilesRecord, ASizeOrTimeOutOfRangeLeavesTheRecordUnread) {
    updateserver::ScratchDir dir;
    const fs::path root = dir.path();
    WriteText(root / "b.bytes", "bundle bytes");
    const std::string md5 = Digests::Security::MD5::Get(std::string("bundle bytes"));
    const struct {
        const char* name;
        const char* size;
        const char* mtime;
        bool reads;
    } cases[] = {
        {"in range", "12", "1", true},
        {"a size of 6e23", "6e23", "1", false},
        {"a size past 64 bits", "123456789012345678901234567890", "1", false},
        {"a fractional time", "12", "1.5", false},
        {"a time of 3e9 written as a float", "12", "3e9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(InstalledFiles::PathOf(root.string(), "abs"),
                  std::string(R"({"version":"1.1","files":[{"path":"b.bytes","size":)") + c.size +
                      R"(,"mtime":)" + c.mtime + R"(,"md5":")" + md5 + R"("}]})");
        EXPECT_EQ(InstalledFiles::Read(root.string(), "abs").has_value(), c.reads);
    }
}

TEST(InstalledFilesRecord, NewRecordsHoldTheContentDigestAndKeepAKnownMD5) {
    updateserver::ScratchDir dir;
    const fs::path root = dir.path();
    WriteText(root / "a", "staged");
    WriteText(root / "p", "pack");
    const std::vector<uint8_t> staged{'s', 't', 'a', 'g', 'e', 'd'};
    InstalledFiles::Record record;
    record.version = "2";
    record.files = {InstalledFiles::Describe((root / "a").string(), "a"),
                    InstalledFiles::Describe((root / "a").string(), "a", staged),
                    InstalledFiles::DescribeWithMD5((root / "p").string(), "p",
                                                    Digests::Security::MD5::Get("pack"))};
    WriteText(InstalledFiles::PathOf(root.string(), "abs"), InstalledFiles::Encode(record));
    const auto back = InstalledFiles::Read(root.string(), "abs");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->files.size(), 3u);
    for (const auto& f : back->files) {
        SCOPED_TRACE(f.path);
        EXPECT_EQ(f.md5.empty(), f.path == "a");
        EXPECT_EQ(f.content.empty(), f.path == "p");
        EXPECT_TRUE(InstalledFiles::Matches(root.string(), f));
    }
    EXPECT_EQ(back->files[0].content, Digests::Content::Get(staged));
    EXPECT_EQ(back->files[1].content, back->files[0].content);
}

// The start's check takes the digest whatever the time says: bytes changed with the size and the
// recorded time kept fail it (the check by times alone passes them). A file the record vouches
// for by its MD5 alone gets its content digest in the record once the MD5 matched.
TEST(InstalledFilesRecord, TheStartsCheckTakesEveryDigestAndGivesAnMD5OnlyFileItsContentDigest) {
    updateserver::ScratchDir dir;
    const fs::path root = dir.path();
    const std::string bytes = "bundle bytes";
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    const struct {
        const char* name;
        const char* written;  // what the file holds at the check, as long as the recorded bytes
        bool md5Only;
        bool passesDigests, passesTimesOnly;
        bool capitals = false;  // the MD5 in capitals, as the update lists write it
    } cases[] = {
        {"unchanged, content digest", "bundle bytes", false, true, true},
        {"unchanged, MD5 only", "bundle bytes", true, true, true},
        {"unchanged, MD5 only in capitals", "bundle bytes", true, true, true, true},
        {"changed in place, content digest", "bundle bytez", false, false, true},
        {"changed in place, MD5 only", "bundle bytez", true, false, true},
    };
    for (const auto& c : cases) {
        for (const auto check :
             {InstalledFiles::Check::Digests, InstalledFiles::Check::TimesOnly}) {
            const bool digests = check == InstalledFiles::Check::Digests;
            SCOPED_TRACE(std::string(c.name) + (digests ? ", every digest" : ", times only"));
            fs::remove_all(root);
            fs::create_directories(root / "Bak");
            WriteText(root / "Bak/conf_1.0.1.zip", bytes);
            InstalledFiles::Record record;
            record.version = "1.0.1";
            record.files = {InstalledFiles::Describe((root / "Bak/conf_1.0.1.zip").string(),
                                                     "Bak/conf_1.0.1.zip", data)};
            if (c.md5Only) {
                record.files[0].content.clear();
                record.files[0].md5 = Digests::Security::MD5::Get(bytes);
                if (c.capitals)
                    for (char& ch : record.files[0].md5)
                        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            }
            WriteText(InstalledFiles::PathOf(root.string(), "conf"),
                      InstalledFiles::Encode(record));
            // The same size and the recorded time.
            const auto time = fs::last_write_time(root / "Bak/conf_1.0.1.zip");
            WriteText(root / "Bak/conf_1.0.1.zip", c.written);
            fs::last_write_time(root / "Bak/conf_1.0.1.zip", time);

            const auto notes = InstalledFiles::CheckAtStart(root.string(), check);
            const bool passes = digests ? c.passesDigests : c.passesTimesOnly;
            EXPECT_EQ(fs::exists(root / "Bak/conf_1.0.1.zip"), passes);
            EXPECT_EQ(notes.size(), passes ? 0u : 1u) << ::testing::PrintToString(notes);
            const auto back = InstalledFiles::Read(root.string(), "conf");
            ASSERT_TRUE(back);
            if (!passes) {
                EXPECT_TRUE(back->files.empty());
                continue;
            }
            ASSERT_EQ(back->files.size(), 1u);
            // Only a check that took the MD5 has the content digest to give.
            const bool upgraded = !c.md5Only || digests;
            EXPECT_EQ(back->files[0].content,
                      upgraded ? Digests::Content::Get(data) : std::string());
            EXPECT_EQ(back->files[0].md5.empty(), !c.md5Only);
        }
    }
}

}  // namespace
}  // namespace qx::updatetest
