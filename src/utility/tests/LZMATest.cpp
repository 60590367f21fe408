/*
 * Exercises the two archive layouts that the LZMA functions read, the folder archive and the
 * update archive, by building packs in a temporary folder, extracting them and comparing files and
 * callbacks with expected values. Folder archives go through SimpleZip, SimpleUnzip and FastUnzip;
 * update archives go through Unzip, UnzipOLD and the ArchiveReader functions. UpdateArchive and
 * FolderArchive assemble packs in memory, so that a case can damage a pack at a known offset.
 * UnzipProbe passes recording callbacks to Unzip; a test starts it with Run, waits on its latch,
 * then locks its mutex to read what was recorded. Time checks are lower bounds, and other waits
 * follow events.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <span>
#include <sstream>
#include <thread>

#include "TestSupport.h"
#include "base/Exception.h"
#include "framework/XTask.h"
#include "framework/XThreadPool.h"
#include "testing/Waits.h"
#include "utility/ArchiveCodec.h"
#include "utility/QXLZMA.h"

namespace qx::utility {
namespace {

using namespace std::chrono_literals;
using test::ReadBytes;
using test::ReadText;
using test::TempDir;
using test::WriteText;

// One entry of an update pack. With isDiff false the data is the new content of the file; with
// isDiff true the data goes to the patch callback, which produces the file itself.
struct UpdateEntry {
    std::string name;
    bool isDiff;
    std::string data;
};

// Builds an update pack: 5 property bytes, a length-prefixed text, two int32 numbers, the entry
// count, then the entries. With "bundle-pack" the head takes 5 + 12 + 4 + 4 + 4 = 29 bytes, and an
// entry takes name length + 1 + 1 + 4 + data size while its name is shorter than 128 bytes. The
// cut offsets in the tests below rest on these sums, so a change to the head or its text moves
// them.
std::string UpdateArchive(const std::vector<UpdateEntry>& entries, uint8_t propertiesByte = 0x5D) {
    std::ostringstream out;
    ArchiveWriter w(out);
    w.WriteProperties();
    std::string bytes = out.str();
    // The first property byte is replaced in a copy, which lets a test produce a pack whose
    // properties are invalid while everything after them is well formed.
    bytes[0] = static_cast<char>(propertiesByte);
    // Empties the stream while the writer stays attached to it. Without this the property bytes
    // would appear twice in the result, once from bytes and once from out.
    out.str("");
    w.WriteText("bundle-pack");
    w.WriteInt32(7);
    w.WriteInt32(9);
    w.WriteInt32(static_cast<int32_t>(entries.size()));
    for (const auto& e : entries) {
        w.WriteText(e.name);
        w.WriteBool(e.isDiff);
        w.WriteInt32(static_cast<int32_t>(e.data.size()));
        w.WriteBytes(reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size());
    }
    return bytes + out.str();
}

// Collects the callbacks of one Unzip call.
struct UnzipProbe {
    // Guards the four vectors below, because callbacks may run on pool threads while the test
    // thread looks on. A test must not hold it while waiting for a callback, since the callbacks
    // take it too.
    std::mutex m;
    std::vector<std::pair<int, int>> finishes;
    std::vector<float> progress;
    std::vector<std::string> checked;
    std::vector<std::string> patched;
    qx::testing::Latch finished;
    // Held by the callbacks only: it expires once the extraction (its watchdog and its entry
    // tasks) has let go of them, so no callback can come after that.
    std::weak_ptr<const int> held;
    bool Released() const { return held.expired(); }

    // Starts one extraction of archive into folder. Entry names are appended to folder unchecked,
    // so refusing a name such as "../evil" is left entirely to Unzip. A test that passes its own
    // onPatch replaces the default one, and patched then stays empty.
    void Run(const std::string& archive, const std::string& folder, int maxThreads = 2,
             LZMA::PatchCallback onPatch = nullptr) {
        if (!onPatch)
            onPatch = [this](const std::string& path, const std::string& name,
                             const std::vector<uint8_t>& data) {
                // The prefix shows in the file itself that the entry went through the patch
                // callback and with which data: "diff-bytes" ends up as "patched:diff-bytes".
                WriteText(path, "patched:" + std::string(data.begin(), data.end()));
                std::lock_guard lock(m);
                patched.push_back(name);
                return true;
            };
        LZMA::Unzip(
            archive, [folder](const std::string& name) { return folder + "/" + name; }, onPatch,
            [this, token = Token()](int count, int total) {
                {
                    std::lock_guard lock(m);
                    finishes.emplace_back(count, total);
                }
                // Notified after the pair is stored, so a test woken by the latch finds it in
                // finishes, and after the lock is released, so that test can take m at once.
                finished.Notify();
            },
            [this](float f) {
                std::lock_guard lock(m);
                progress.push_back(f);
            },
            [this](const std::string& path) {
                std::lock_guard lock(m);
                checked.push_back(path);
            },
            maxThreads);
    }

  private:
    // Keeps just a weak reference in the probe and hands the one strong reference to the caller.
    // Storing the shared_ptr here instead would keep Released false for as long as the probe
    // lives.
    std::shared_ptr<const int> Token() {
        auto token = std::make_shared<const int>(0);
        held = token;
        return token;
    }
};

TEST(LZMAFolderArchive, OneFileArchiveHasTheDocumentedBytes) {
    TempDir dir;
    WriteText(dir / "src/a.txt", "hi");
    // The empty path and the missing file are skipped without an error and do not count: the
    // expected entry count below is 1. The out folder does not exist beforehand either.
    LZMA::SimpleZip(dir / "out/pack.bin", {dir / "src/a.txt", "", dir / "src/missing.txt"});
    // The explicit length is needed because the bytes contain zeros, at which a plain literal
    // would end.
    std::string expected("\x5D\x00\x00\x40\x00", 5);
    // The literal is split after \x05 because a hex escape takes in every hex digit that follows;
    // joined up, the "1" of the version would become part of the escape.
    expected +=
        "\x0DQX_LZMA_START\x05"
        "1.0.1";
    expected += std::string("\x01\x00\x00\x00", 4);
    // The name is stored with a leading slash, relative to the source folder, and the data follows
    // its int32 size as plain bytes: "hi" appears unchanged.
    expected += "\x06/a.txt" + std::string("\x02\x00\x00\x00", 4) + "hi";
    expected += "\x0BQX_LZMA_End";
    EXPECT_EQ(ReadText(dir / "out/pack.bin"), expected);

    LZMA::SimpleUnzip(dir / "out/pack.bin", dir / "dest");
    EXPECT_EQ(ReadText(dir / "dest/a.txt"), "hi");
}

TEST(LZMAFolderArchive, FolderTreeRoundTripsAndReplacesFiles) {
    TempDir dir;
    const auto big = test::RandomBytes(300 * 1024, 1);
    test::WriteBytes(dir / "src/x/big.bin", big);
    WriteText(dir / "src/y/z/small.txt", "small");
    WriteText(dir / "src/x/" + std::string(200, 'n'), "long name");  // length prefix of two bytes
    LZMA::SimpleZip(dir / "pack.bin", {dir / "src/y/z/small.txt", dir / "src/x/big.bin",
                                       dir / "src/x/" + std::string(200, 'n')});
    // The old file is 100 KiB longer than the new one, so an extractor that wrote over it without
    // truncating would leave a tail of 'o' and fail the comparison.
    WriteText(dir / "dest/x/big.bin", std::string(400 * 1024, 'o'));  // longer old file
    LZMA::SimpleUnzip(dir / "pack.bin", dir / "dest");
    EXPECT_EQ(ReadBytes(dir / "dest/x/big.bin"), big);
    EXPECT_EQ(ReadText(dir / "dest/y/z/small.txt"), "small");
    EXPECT_EQ(ReadText(dir / "dest/x/" + std::string(200, 'n')), "long name");
}

// Entries follow the culture-aware order of their paths: case and punctuation do not come first
// as they would by code units ("B" < "_" < "a").
TEST(LZMAFolderArchive, EntriesAreInTheCultureAwareOrderOfTheirPaths) {
    TempDir dir;
    for (const char* name : {"B.txt", "a.txt", "_c.txt", "a10.txt", "a2.txt"})
        WriteText(dir / (std::string("src/") + name), name);
    LZMA::SimpleZip(dir / "pack.bin", {dir / "src/B.txt", dir / "src/a.txt", dir / "src/_c.txt",
                                       dir / "src/a10.txt", dir / "src/a2.txt"});
    // Reads the entries back in stored order with the reader functions; extracting the pack would
    // lose that order.
    std::ifstream in(dir / "pack.bin", std::ios::binary);
    ArchiveReader reader(in);
    const int32_t count = ReadFolderArchiveHead(reader);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.push_back(ReadFolderArchiveEntry(reader).name);
    // Digits are compared as characters and not as numbers, which puts "a10.txt" before "a2.txt".
    EXPECT_EQ(names, (std::vector<std::string>{"_c.txt", "a.txt", "a10.txt", "a2.txt", "B.txt"}));
}

// Builds a folder archive by hand, with names SimpleZip would not be asked to store. A count of
// zero or more is written as given, even if it disagrees with entries; a negative one means the
// real number. A negative count in the pack therefore cannot be had through this parameter and has
// to be patched into the bytes.
std::string FolderArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                          int32_t count = -1) {
    std::ostringstream out;
    ArchiveWriter w(out);
    w.WriteProperties();
    w.WriteText(LZMA::Header);
    w.WriteText(LZMA::Version);
    w.WriteInt32(count >= 0 ? count : static_cast<int32_t>(entries.size()));
    for (const auto& [name, data] : entries) {
        w.WriteText(name);
        w.WriteInt32(static_cast<int32_t>(data.size()));
        w.WriteBytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }
    w.WriteText(LZMA::Tail);
    return out.str();
}

TEST(LZMAFolderArchive, EntriesThatLeaveTheFolderAreRefused) {
    // The first four names climb out or look absolute. The last two contain no such parts and are
    // dangerous only through the symlinks made below: "link" is a folder link that leads outside,
    // and "victim.txt" is itself a link to an outside file.
    const char* names[] = {"../escape.txt",      "/../escape.txt",  "//escape.txt",
                           "a/../../escape.txt", "link/escape.txt", "victim.txt"};
    for (const char* name : names) {
        TempDir dir;
        std::filesystem::create_directories(dir / "dest");
        WriteText(dir / "outside/victim.txt", "victim");
        std::filesystem::create_symlink(dir / "outside", dir / "dest/link");
        std::filesystem::create_symlink(dir / "outside/victim.txt", dir / "dest/victim.txt");
        WriteText(dir / "pack.bin", FolderArchive({{name, "evil"}}));
        EXPECT_THROW(LZMA::SimpleUnzip(dir / "pack.bin", dir / "dest"), FormatException) << name;
        EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt")) << name;
        EXPECT_FALSE(std::filesystem::exists(dir / "outside/escape.txt")) << name;
        EXPECT_EQ(ReadText(dir / "outside/victim.txt"), "victim") << name;
        // The link must survive the refusal. Update archives are treated differently: there a
        // whole-file entry replaces a link of the same name.
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "dest/victim.txt")) << name;
    }
}

TEST(LZMAFolderArchive, MalformedArchivesFailWithoutWriting) {
    const std::string good = FolderArchive({{"/a.txt", "abc"}});
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"properties byte 225", std::string("\xE1", 1) + good.substr(1)},
        {"truncated entry data", good.substr(0, good.size() - 14)},
        {"count beyond the bytes", FolderArchive({{"/a.txt", "abc"}}, 0x7FFFFFFF)},
        {"negative count", FolderArchive({}, 0).replace(5 + 14 + 6, 4, "\xFF\xFF\xFF\xFF")},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteText(dir / "pack.bin", c.bytes);
        // Accepts any exception type, since the cases break at different points: some in the head,
        // some in an entry, one before the first byte.
        EXPECT_ANY_THROW(LZMA::SimpleUnzip(dir / "pack.bin", dir / "dest")) << c.what;
    }
}

TEST(LZMAUpdateArchive, WritesFilesAppliesPatchesAndFinishesOnce) {
    TempDir dir;
    // The 5000 bytes must vanish completely when the 11 bytes of "new content" replace them.
    WriteText(dir / "out/a.bundle", std::string(5000, 'x'));
    WriteText(dir / "pack.bin", UpdateArchive({{"a.bundle", false, "new content"},
                                               {"sub/b.bundle", true, "diff-bytes"},
                                               {"c.bundle", false, ""}}));
    UnzipProbe probe;
    probe.Run(dir / "pack.bin", dir / "out");
    ASSERT_TRUE(probe.finished.WaitFor(1)) << "the extraction's finish";
    // The watchdog must not add a second completion before it lets go.
    ASSERT_TRUE(qx::testing::WaitUntil([&] { return probe.Released(); }))
        << "the watchdog and the entry tasks done with the extraction";
    // Locked only after both waits; held earlier, it would block the very callbacks being waited
    // for.
    std::lock_guard lock(probe.m);
    EXPECT_EQ(probe.finishes, (std::vector<std::pair<int, int>>{{3, 3}}));
    EXPECT_EQ(ReadText(dir / "out/a.bundle"), "new content");
    EXPECT_EQ(ReadText(dir / "out/sub/b.bundle"), "patched:diff-bytes");
    // An entry without data still has to create its file.
    EXPECT_TRUE(std::filesystem::exists(dir / "out/c.bundle"));
    EXPECT_EQ(probe.patched, std::vector<std::string>{"sub/b.bundle"});
    EXPECT_EQ(probe.checked.size(), 3u);
    EXPECT_EQ(probe.progress.size(), 3u);
    EXPECT_FLOAT_EQ(probe.progress.back(), 1.0f);
}

// Built byte by byte, not with the writer, so reader and writer cannot share a mistake.
TEST(LZMAUpdateArchive, ReadsTheDocumentedLayoutByteForByte) {
    TempDir dir;
    // Length prefixes hold 7 bits per byte, lowest first, with the high bit set when another byte
    // follows: 130 = 1 * 128 + 2 gives 0x82 (2 with the high bit), then 0x01.
    const std::string longName(130, 'n');  // a length prefix of two bytes: 0x82 0x01
    std::string bytes("\x5D\x00\x00\x40\x00", 5);
    bytes += "\x03hdr";
    bytes += std::string("\x07\x00\x00\x00\x09\x00\x00\x00", 8);  // two unchecked numbers
    bytes += std::string("\x02\x00\x00\x00", 4);                  // two entries
    // The five bytes after the name are the flag 0 (whole file) and the int32 size 3.
    bytes += "\x82\x01" + longName + std::string("\x00\x03\x00\x00\x00", 5) + "abc";
    // The flag is 2 here, and the data must still reach the patch callback, so a reader that
    // compared the flag with 1 would fail.
    bytes += "\x01p" + std::string("\x02\x01\x00\x00\x00", 5) + "z";  // any non-zero flag
    bytes += "trailing bytes are ignored";
    WriteText(dir / "pack.bin", bytes);
    UnzipProbe probe;
    std::vector<uint8_t> patchData;
    probe.Run(dir / "pack.bin", dir / "out", 2,
              [&](const std::string&, const std::string&, const std::vector<uint8_t>& data) {
                  std::lock_guard lock(probe.m);
                  patchData = data;
                  return true;
              });
    ASSERT_TRUE(probe.finished.WaitFor(1)) << "the extraction's finish";
    std::lock_guard lock(probe.m);
    EXPECT_EQ(probe.finishes.front(), std::make_pair(2, 2));
    EXPECT_EQ(ReadText(dir / "out/" + longName), "abc");
    EXPECT_EQ(patchData, std::vector<uint8_t>{'z'});

    std::ostringstream written;
    ArchiveWriter(written).WriteText(std::string(200, 'n'));
    // The writer is checked on its own against the same rule: 200 = 1 * 128 + 72, and 72 with the
    // high bit set is 0xC8.
    EXPECT_EQ(written.str().substr(0, 2), "\xC8\x01");
}

// An install reads a pack the download holds in memory; it must see what a reader of the file
// sees, and refuse the same damaged packs.
TEST(LZMAUpdateArchive, TheReaderOverMemoryReadsWhatTheStreamReaderReads) {
    const std::string whole = UpdateArchive({{"a.bytes", false, "alpha"},
                                             {"b.bytes", true, std::string(300, 'p')},
                                             {"empty.bytes", false, ""}});
    std::string negative = UpdateArchive({{"n", false, "xyz"}});
    // The entry ends with its int32 size and the three bytes "xyz", so the size starts 7 bytes
    // before the end and becomes -1.
    negative.replace(negative.size() - 7, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    struct Case {
        const char* what;
        std::string bytes;
        std::string read;  // the entries read, then the rest or "!" and the error's kind
    } cases[] = {
        {"whole", whole, "a.bytes=alpha;b.bytes+" + std::string(300, 'p') + ";empty.bytes=;rest 0"},
        {"cut inside an entry's data", whole.substr(0, whole.size() - 150), "a.bytes=alpha;!end"},
        {"cut before the first name", whole.substr(0, 30), "!format"},
        {"cut in the head", whole.substr(0, 8), "!end"},
        {"negative length", negative, "!format"},
        {"empty", "", "!end"},
    };
    // Runs the same loop over either reader and turns the outcome into one string, so both can be
    // compared with one expected value. An entry that throws adds nothing itself, but those read
    // before it stay in the string: "a.bytes=alpha;!end".
    const auto read = [](ArchiveReader& reader, auto&& entry) {
        std::string seen;
        try {
            const int32_t count = ReadUpdateArchiveHead(reader);
            for (int32_t i = 0; i < count; ++i) seen += entry(reader) + ";";
            seen += "rest " + std::to_string(reader.Remaining());
        } catch (const EndOfStreamException&) {
            seen += "!end";
        } catch (const FormatException&) {
            seen += "!format";
        }
        return seen;
    };
    for (const auto& c : cases) {
        std::istringstream in(c.bytes);
        ArchiveReader fromStream(in);
        EXPECT_EQ(read(fromStream,
                       [](ArchiveReader& r) {
                           const auto e = ReadUpdateArchiveEntry(r);
                           return e.name + (e.isDiff ? "+" : "=") +
                                  std::string(e.data.begin(), e.data.end());
                       }),
                  c.read)
            << c.what;
        // The span does not own its bytes, so this vector has to outlive the reader and the views
        // taken from it.
        const std::vector<uint8_t> held(c.bytes.begin(), c.bytes.end());
        ArchiveReader fromMemory{std::span<const uint8_t>(held)};
        EXPECT_EQ(read(fromMemory,
                       [&held](ArchiveReader& r) {
                           const auto e = ReadUpdateArchiveEntryView(r);
                           // A view lies in the held bytes themselves, not in a copy.
                           const bool inside = e.data.empty() || (e.data.data() >= held.data() &&
                                                                  e.data.data() + e.data.size() <=
                                                                      held.data() + held.size());
                           return e.name + (e.isDiff ? "+" : "=") +
                                  (inside ? std::string(e.data.begin(), e.data.end())
                                          : std::string("(a copy)"));
                       }),
                  c.read)
            << c.what;
    }
    std::istringstream in(whole);
    ArchiveReader fromStream(in);
    // A view needs bytes that stay in memory, which a reader over a stream cannot offer, so it
    // throws rather than returning a copy.
    EXPECT_THROW(fromStream.ReadView(1), InvalidOperationException);
}

TEST(LZMAUpdateArchive, WholeFileEntryReplacesALinkInsteadOfWritingThroughIt) {
    TempDir dir;
    WriteText(dir / "outside.txt", "keep");
    std::filesystem::create_directories(dir / "out");
    std::filesystem::create_symlink(dir / "outside.txt", dir / "out/a.bundle");
    WriteText(dir / "pack.bin", UpdateArchive({{"a.bundle", false, "new content"}}));
    UnzipProbe probe;
    probe.Run(dir / "pack.bin", dir / "out");
    ASSERT_TRUE(probe.finished.WaitFor(1));
    // Writing through the link would have changed this file, which lies outside the extraction
    // folder.
    EXPECT_EQ(ReadText(dir / "outside.txt"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "out/a.bundle"));
    EXPECT_EQ(ReadText(dir / "out/a.bundle"), "new content");
}

TEST(LZMAUpdateArchive, ProgressIsThinnedForLargeArchives) {
    struct Case {
        int entries;
        int reports;
        float last;
    } cases[] = {{150, 150, 1.0f}, {1000, 200, 1.0f}, {401, 200, 400.0f / 401.0f}};
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<UpdateEntry> entries;
        for (int i = 0; i < c.entries; ++i)
            entries.push_back({"f" + std::to_string(i), false, "d"});
        WriteText(dir / "pack.bin", UpdateArchive(entries));
        UnzipProbe probe;
        probe.Run(dir / "pack.bin", dir / "out", 4);
        ASSERT_TRUE(probe.finished.WaitFor(1)) << c.entries;
        std::lock_guard lock(probe.m);
        EXPECT_EQ(static_cast<int>(probe.progress.size()), c.reports) << c.entries;
        // With four threads the reports may be recorded out of order, so the largest value is
        // checked instead of the last one to arrive.
        std::sort(probe.progress.begin(), probe.progress.end());
        EXPECT_FLOAT_EQ(probe.progress.back(), c.last) << c.entries;
        EXPECT_EQ(probe.finishes.front(), std::make_pair(c.entries, c.entries));
    }
}

// In these packs no entry completes the total, so the finish can come only from the watchdog, and
// not before 3 seconds have passed. It reports the entries done so far and the total read from the
// head, or 0 and 0 if the head was refused.
TEST(LZMAUpdateArchive, WatchdogReportsEmptyAndBrokenArchives) {
    struct Case {
        const char* what;
        std::string bytes;
        std::pair<int, int> finish;
    } cases[] = {
        {"no entries", UpdateArchive({}), {0, 0}},
        {"properties byte 225", UpdateArchive({{"a", false, "x"}}, 0xE1), {0, 0}},
        {"truncated second entry",
         UpdateArchive({{"a", false, "x"}, {"b", false, "yyyy"}}).substr(0, 42),
         {1, 2}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteText(dir / "pack.bin", c.bytes);
        UnzipProbe probe;
        const auto start = std::chrono::steady_clock::now();
        probe.Run(dir / "pack.bin", dir / "out");
        ASSERT_TRUE(probe.finished.WaitFor(1)) << c.what;
        // A lower bound: a loaded machine makes the watchdog later, never earlier.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 3s) << c.what;
        std::lock_guard lock(probe.m);
        EXPECT_EQ(probe.finishes.front(), c.finish) << c.what;
    }
}

TEST(LZMAUpdateArchive, StalledEntryIsReportedOnceByTheWatchdog) {
    TempDir dir;
    WriteText(dir / "pack.bin", UpdateArchive({{"fast", false, "1"}, {"slow", true, "2"}}));
    // The slow entry holds until the watchdog has reported, however long that takes here.
    qx::testing::Gate stall;
    std::atomic<bool> slowDone{false};
    UnzipProbe probe;
    const auto start = std::chrono::steady_clock::now();
    probe.Run(dir / "pack.bin", dir / "out", 2,
              [&](const std::string&, const std::string&, const std::vector<uint8_t>&) {
                  stall.Wait();
                  slowDone = true;
                  return true;
              });
    ASSERT_TRUE(probe.finished.WaitFor(1));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
    // Still false, because the gate is shut until the next statement: the finish was reported with
    // the slow entry unfinished.
    EXPECT_FALSE(slowDone);
    stall.Open();
    // Once the slow entry has been counted, it must not report a second finish.
    ASSERT_TRUE(qx::testing::WaitUntil(
        [&] { return slowDone && XTask::defaultThreadPool()->threadsInUse() == 0; }));
    std::lock_guard lock(probe.m);
    EXPECT_EQ(probe.finishes, (std::vector<std::pair<int, int>>{{1, 2}}));
    // The late entry still reports its progress; only the finish is limited to one, and it keeps
    // the 1 of 2 from the time of the watchdog.
    EXPECT_EQ(probe.progress.size(), 2u);
}

TEST(LZMAUpdateArchive, EscapingNamesAreRefusedButCounted) {
    TempDir dir;
    WriteText(dir / "pack.bin",
              UpdateArchive(
                  {{"../evil", false, "x"}, {"/abs/../../evil", false, "x"}, {"ok", false, "y"}}));
    UnzipProbe probe;
    probe.Run(dir / "pack.bin", dir / "out");
    ASSERT_TRUE(probe.finished.WaitFor(1));
    std::lock_guard lock(probe.m);
    // Refused names count towards the total. If they did not, the count would stop at 1 of 3 and
    // the finish would have to come from the watchdog.
    EXPECT_EQ(probe.finishes.front(), std::make_pair(3, 3));
    // The check callback gets the target path, not the entry name, and is not called for refused
    // entries.
    EXPECT_EQ(probe.checked, std::vector<std::string>{dir / "out/ok"});
    EXPECT_FALSE(std::filesystem::exists(dir / "evil"));
}

TEST(LZMAUpdateArchive, WaitsForAnotherOpenerToLetGo) {
    TempDir dir;
    WriteText(dir / "pack.bin", UpdateArchive({{"a", false, "x"}}));
    // Opened before the watch is added, so this open does not count as one of the extractor's. An
    // flock belongs to the open file description, so it also shuts out a second open made by the
    // same process.
    const int fd = ::open((dir / "pack.bin").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The lock is let go once the extractor has opened the file a second time, that is, once it
    // has been refused and is retrying.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (dir / "pack.bin").c_str(), IN_OPEN), 0);
    std::atomic<int> opens{0};
    // Watches from a thread of its own because the test thread is busy inside Run meanwhile.
    std::thread release([&] {
        // The events are read in place through a cast pointer, which requires the buffer to have
        // their alignment.
        alignas(inotify_event) char buffer[4096];
        pollfd p{watch, POLLIN, 0};
        // Bounds each poll, so that the thread ends and closes fd even if the extractor never
        // opens the file again; the check on opens then reports it.
        const auto guard = std::chrono::milliseconds(qx::testing::kWaitLimit).count();
        while (opens < 2 && ::poll(&p, 1, static_cast<int>(guard)) > 0) {
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->mask & IN_OPEN) ++opens;
                // Events vary in size: a name of len bytes may follow the fixed part, so stepping
                // by sizeof alone could land inside an event. A failed read gives a negative n,
                // and the loop body is skipped.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        ::close(fd);
    });
    UnzipProbe probe;
    probe.Run(dir / "pack.bin", dir / "out");
    // Joined before the watch descriptor is closed, as the thread may still be polling it, and
    // before opens is checked.
    release.join();
    ::close(watch);
    EXPECT_GE(opens.load(), 2);
    ASSERT_TRUE(probe.finished.WaitFor(1));
    EXPECT_EQ(ReadText(dir / "out/a"), "x");
}

TEST(LZMAUpdateArchive, MissingArchiveGivesUpWithoutCallbacks) {
    TempDir dir;
    UnzipProbe probe;
    const auto start = std::chrono::steady_clock::now();
    probe.Run(dir / "missing.bin", dir / "out");
    // The whole wait lies inside Run, which shows that the retries for opening the file block the
    // caller and do not move to another thread.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2s) << "its retries";
    // It gave up within the call: nothing holds the callbacks that could still call them.
    EXPECT_TRUE(probe.Released());
    EXPECT_EQ(probe.finished.Count(), 0);
}

TEST(LZMAFolderArchive, FastUnzipExtractsInParallel) {
    TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i) {
        // Spreads the files over three folders by turns (f0 in d0, f1 in d1, f2 in d2, f3 in d0),
        // so that parallel tasks may need the same target folder at the same time.
        files.push_back(dir / ("src/d" + std::to_string(i % 3) + "/f" + std::to_string(i)));
        WriteText(files.back(), "content " + std::to_string(i));
    }
    LZMA::SimpleZip(dir / "pack.bin", files);
    qx::testing::Latch done;
    std::atomic<int> progress{0};
    LZMA::FastUnzip(
        dir / "pack.bin", dir / "dest", [&] { done.Notify(); }, [&](float) { ++progress; }, 3);
    ASSERT_TRUE(done.WaitFor(1));
    // Checked straight after the finish with no further wait, so every progress call has to come
    // before the finish callback.
    EXPECT_EQ(progress, 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ReadText(dir / ("dest/d" + std::to_string(i % 3) + "/f" + std::to_string(i))),
                  "content " + std::to_string(i));
}

}  // namespace
}  // namespace qx::utility

namespace qx::utility {
namespace {

TEST(LZMAUpdateArchive, OlderExtractorWritesAndFinishesOnce) {
    test::TempDir dir;
    // Covers the three outcomes in one pack: a file written directly, one left to the patch
    // callback and one refused for its name.
    test::WriteText(dir / "pack.bin",
                    UpdateArchive({{"a", false, "aa"}, {"b", true, "bb"}, {"../c", false, "cc"}}));
    qx::testing::Latch done;
    std::atomic<int> progress{0}, patches{0};
    // Held by the finish callback only: it expires once every entry task has let go of it.
    auto token = std::make_shared<const int>(0);
    // Taken before token is moved into the finish callback. After the move the test holds no
    // strong reference, so held can expire once the extractor drops its copies.
    std::weak_ptr<const int> held = token;
    LZMA::UnzipOLD(
        dir / "pack.bin", [&](const std::string& name) { return dir / ("out/" + name); },
        [&](const std::string& path, const std::string&, const std::vector<uint8_t>& data) {
            ++patches;
            test::WriteText(path, std::string(data.begin(), data.end()) + "!");
            return true;
        },
        [&, token = std::move(token)] { done.Notify(); }, [&](float) { ++progress; }, nullptr, 2);
    ASSERT_TRUE(done.WaitFor(1)) << "the extraction's finish";
    ASSERT_TRUE(qx::testing::WaitUntil([&] { return held.expired(); }))
        << "every entry task done with the extraction";
    // Counted only after held has expired, when no copy of the finish callback is left that could
    // notify again.
    EXPECT_EQ(done.Count(), 1);
    // The refused "../c" reports progress like the other two, though it writes no file.
    EXPECT_EQ(progress, 3);
    EXPECT_EQ(patches, 1);
    EXPECT_EQ(test::ReadText(dir / "out/a"), "aa");
    EXPECT_EQ(test::ReadText(dir / "out/b"), "bb!");
    EXPECT_FALSE(std::filesystem::exists(dir / "c"));
}

}  // namespace
}  // namespace qx::utility
