/*
 * Tests binary patching in both directions against the bsdiff and bspatch tools, then against
 * damaged and hand-built patches. The file-based tests use Patcher::Diff and Patcher::Patch in a
 * temporary folder and also watch which files remain there. The stream-based tests build a patch
 * in memory with Bz2, Int64s and HandPatch and feed it to Patcher::Apply, which lets the header
 * and the control values contradict the blocks. The tools must be runnable by name for the
 * file-based tests that call them.
 */
#include <bzlib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "base/Exception.h"
#include "utility/QXPatcher.h"

namespace qx::utility {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Makes 40 random edits: a changed byte, 100 equal bytes inserted, or up to 50 bytes erased. The
// same seed gives the same result, so a failure can be repeated. The loop stops if the data runs
// empty, since the modulo by the size would then divide by zero.
std::vector<uint8_t> Edited(std::vector<uint8_t> v, uint32_t seed) {
    std::mt19937 gen(seed);
    for (int i = 0; i < 40 && !v.empty(); ++i) {
        const size_t at = gen() % v.size();
        switch (gen() % 3) {
            case 0:
                v[at] ^= 0x5A;
                break;
            case 1:
                v.insert(v.begin() + static_cast<long>(at), 100, static_cast<uint8_t>(gen()));
                break;
            default:
                // The end is clamped, as an edit near the tail has fewer than 50 bytes left to
                // erase.
                v.erase(v.begin() + static_cast<long>(at),
                        v.begin() + static_cast<long>(std::min(v.size(), at + 50)));
        }
    }
    return v;
}

struct Pair {
    const char* what;
    std::vector<uint8_t> oldData, newData;
};

std::vector<Pair> Pairs() {
    const auto base = test::RandomBytes(64 * 1024, 7);
    const auto big = test::RandomBytes(3 * 1024 * 1024, 8);
    std::string text;
    // The number runs through 0, 7, 1, 8, 2 and so on and repeats after 13 lines, so the same text
    // occurs at many old positions.
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i * 7 % 13) + " of a repetitive file\n";
    const std::vector<uint8_t> textBytes(text.begin(), text.end());
    return {
        {"identical", base, base},
        {"edited", base, Edited(base, 1)},
        {"empty old", {}, base},
        {"empty new", base, {}},
        {"repetitive text", textBytes, Edited(textBytes, 2)},
        {"larger than one chunk", big, Edited(big, 3)},
    };
}

TEST(Patcher, InteroperatesWithTheCommandLineTools) {
    for (const auto& p : Pairs()) {
        TempDir dir;
        WriteBytes(dir / "old", p.oldData);
        WriteBytes(dir / "new", p.newData);

        std::vector<float> progress;
        Patcher::Diff(dir / "old", dir / "new", dir / "ours.patch");
        // Proves that the standard tool can read a patch written by Diff; the second half of the
        // loop goes the other way and applies the tool's patch with Patch.
        ASSERT_EQ(test::Run("bspatch " + dir / "old" + " " + dir / "by-bspatch" + " " +
                            dir / "ours.patch"),
                  0)
            << p.what;
        EXPECT_EQ(ReadBytes(dir / "by-bspatch"), p.newData) << p.what;

        if (p.oldData.empty() || p.newData.empty()) {  // the tool cannot map empty files
            Patcher::Diff(dir / "old", dir / "new", dir / "theirs.patch");
        } else {
            ASSERT_EQ(
                test::Run("bsdiff " + dir / "old" + " " + dir / "new" + " " + dir / "theirs.patch"),
                0)
                << p.what;
        }
        WriteBytes(dir / "ours", std::vector<uint8_t>(10, 'x'));  // replaced, not appended to
        Patcher::Patch(dir / "old", dir / "theirs.patch", dir / "ours",
                       [&](float f) { progress.push_back(f); });
        EXPECT_EQ(ReadBytes(dir / "ours"), p.newData) << p.what;
        // Stops here if no progress was reported, because front() and back() need an element.
        // Reports must start at 0, never fall and end at 1.
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), 0.0f);
        EXPECT_EQ(progress.back(), 1.0f);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << p.what;
    }
}

// The names in a folder.
std::set<std::string> Listing(const std::string& folder) {
    // A set makes two listings comparable, since directory iteration has no fixed order.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Damages a good patch in each of its regions and checks that a failing Patch neither changes an
// existing output nor leaves a new file behind.
TEST(Patcher, AFailedPatchLeavesTheOutputAsItWas) {
    TempDir dir;
    const auto oldData = test::RandomBytes(64 * 1024, 11);
    WriteBytes(dir / "old", oldData);
    WriteBytes(dir / "new", Edited(oldData, 12));
    ASSERT_EQ(test::Run("bsdiff " + dir / "old" + " " + dir / "new" + " " + dir / "good.patch"), 0);
    const auto good = ReadBytes(dir / "good.patch");
    ASSERT_GT(good.size(), 32u);
    // The header takes 32 bytes: the signature, then the control length at 8, the diff length at
    // 16 and the new size at 24. The compressed control, diff and extra blocks follow in that
    // order. The extra block has no length field and runs to the end of the file, so its start is
    // 32 + control + diff.
    const auto control = static_cast<size_t>(Patcher::Patcher_ReadInt64(good.data() + 8));
    const auto diff = static_cast<size_t>(Patcher::Patcher_ReadInt64(good.data() + 16));
    const size_t diffAt = 32 + control, extraAt = 32 + control + diff;
    ASSERT_LT(extraAt, good.size());
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    // XOR with 0xFF inverts all eight bits, so the chosen byte is certain to differ.
    auto flipped = [&](size_t at) {
        auto v = good;
        v[at] ^= 0xFF;
        return v;
    };
    auto longer = [&] {  // a header that promises more new bytes than the blocks hold
        auto v = good;
        Patcher::Patcher_WriteInt64(Patcher::Patcher_ReadInt64(good.data() + 24) + 1000,
                                    v.data() + 24);
        return v;
    };
    // A bzip2 stream ends with a 32-bit checksum and at most seven padding bits, so the third byte
    // from the end always lies in that checksum. Damage there, or the loss of the last four bytes,
    // can leave the decoded data complete. Patch must still fail, which means reading the stream
    // through to its end before it accepts the output.
    struct Case {
        const char* what;
        std::vector<uint8_t> patch;
    } cases[] = {
        {"cut in the header", cut(20)},
        {"cut in the control block", cut(32 + control / 2)},
        {"cut in the diff block", cut(diffAt + diff / 2)},
        {"cut in the extra block", cut(good.size() - 4)},
        {"signature", flipped(0)},
        {"control block", flipped(32 + control / 2)},
        {"diff block", flipped(diffAt + diff / 2)},
        {"extra block", flipped(extraAt + (good.size() - extraAt) / 2)},
        {"stream checksum of the extra block", flipped(good.size() - 3)},
        {"new size beyond the blocks", longer()},
    };
    for (const auto& c : cases) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", output exists" : ", no output"));
            WriteBytes(dir / "bad.patch", c.patch);
            std::error_code ec;
            // Clears what the previous round left, so that the "no output" rounds really start
            // without the file. A file that is already missing is no error.
            std::filesystem::remove(dir / "out", ec);
            if (existing) test::WriteText(dir / "out", "previous");
            // Taken after the bad patch and the earlier output are in place, so a difference can
            // come only from Patch.
            const auto before = Listing(dir.Path());
            EXPECT_ANY_THROW(Patcher::Patch(dir / "old", dir / "bad.patch", dir / "out"));
            EXPECT_EQ(Listing(dir.Path()), before);  // no new file, none left aside
            if (existing) {
                EXPECT_EQ(test::ReadText(dir / "out"), "previous");
            }
        }
    }
    // The good patch replaces the output, in place of the old file too, and leaves nothing aside.
    test::WriteText(dir / "out", "previous");
    const auto before = Listing(dir.Path());
    Patcher::Patch(dir / "old", dir / "good.patch", dir / "out");
    EXPECT_EQ(ReadBytes(dir / "out"), ReadBytes(dir / "new"));
    EXPECT_EQ(Listing(dir.Path()), before);
    // Here the output path is also the input path, so the old data must stay readable until the
    // new data is complete. This step comes last because it overwrites the old file that the
    // earlier steps need.
    Patcher::Patch(dir / "old", dir / "good.patch", dir / "old");
    EXPECT_EQ(ReadBytes(dir / "old"), ReadBytes(dir / "new"));
    EXPECT_EQ(Listing(dir.Path()), before);
}

// Bytes run from low to high, and the sign is the top bit of the last byte. So -1 is 1 followed by
// zeros and 0x80, where two's complement would give eight 0xFF bytes, and 0x0102 is stored as 2,
// 1.
TEST(Patcher, Int64IsSignMagnitude) {
    struct Case {
        int64_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {{-1, {1, 0, 0, 0, 0, 0, 0, 0x80}},
                 {1, {1, 0, 0, 0, 0, 0, 0, 0}},
                 {0x0102, {2, 1, 0, 0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        uint8_t b[8];
        Patcher::Patcher_WriteInt64(c.value, b);
        EXPECT_EQ(std::vector<uint8_t>(b, b + 8), c.bytes);
        EXPECT_EQ(Patcher::Patcher_ReadInt64(c.bytes.data()), c.value);
    }
}

// Compresses the data into one complete bzip2 stream. The buffer allows for the library's worst
// case, 1% growth plus 600 bytes, with some to spare. The call takes the capacity in len and
// returns the size used there.
std::string Bz2(const std::vector<uint8_t>& data) {
    std::vector<char> out(data.size() + data.size() / 100 + 700);
    unsigned len = static_cast<unsigned>(out.size());
    // An empty vector may have a null data pointer, which the library rejects even for length 0,
    // so a dummy byte stands in.
    char none = 0;
    char* src =
        data.empty() ? &none : const_cast<char*>(reinterpret_cast<const char*>(data.data()));
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &len, src, static_cast<unsigned>(data.size()), 9,
                                       0, 0),
              BZ_OK);
    return std::string(out.data(), len);
}

// Joins the values at eight bytes each. A control entry is three of them: bytes to add from the
// diff block, bytes to copy from the extra block, and a move of the old position.
std::vector<uint8_t> Int64s(std::initializer_list<int64_t> values) {
    std::vector<uint8_t> out;
    for (int64_t v : values) {
        uint8_t b[8];
        Patcher::Patcher_WriteInt64(v, b);
        out.insert(out.end(), b, b + 8);
    }
    return out;
}

// A patch built by hand: header fields may lie about the blocks.
std::string HandPatch(int64_t newSize, std::initializer_list<int64_t> control,
                      const std::vector<uint8_t>& diff, const std::vector<uint8_t>& extra,
                      int64_t controlLengthOverride = -1) {
    const std::string c = Bz2(Int64s(control)), d = Bz2(diff), e = Bz2(extra);
    // A negative override means the true control length. Another value goes into the header as it
    // is, while the blocks stay unchanged.
    auto head =
        Int64s({Patcher::Patcher_FileSignature,
                controlLengthOverride >= 0 ? controlLengthOverride : static_cast<int64_t>(c.size()),
                static_cast<int64_t>(d.size()), newSize});
    return std::string(head.begin(), head.end()) + c + d + e;
}

// Each call of the lambda returns a separate stream at the start of the patch, so reading one
// block does not move the position in another.
std::string ApplyToString(const std::string& oldData, const std::string& patch) {
    std::istringstream input(oldData);
    std::ostringstream output;
    Patcher::Apply(
        input, [&] { return std::make_unique<std::istringstream>(patch); }, output);
    return output.str();
}

// The span wants ten old bytes but only four exist. Those are added to the diff, so "abcd" plus 1
// gives "bcde", and the other six count as zero and leave the diff byte 1.
TEST(Patcher, OldDataShorterThanTheSpanKeepsTheDiffBytes) {
    const std::string patch = HandPatch(10, {10, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {});
    EXPECT_EQ(ApplyToString("abcd", patch), std::string("bcde") + std::string(6, '\x01'));
}

TEST(Patcher, CorruptPatchesAreRefused) {
    const std::vector<uint8_t> ten(10, 0);
    std::string badSignature = HandPatch(10, {10, 0, 0}, ten, {});
    badSignature[0] = 'X';
    // Each patch breaks one rule: 11 or 5 + 6 bytes exceed the new size of 10, a length is
    // negative, the control length or new size is far too large, or the old position moves by
    // 2^40. The last patch has 12 of the 32 header bytes.
    struct Case {
        const char* what;
        std::string patch;
    } cases[] = {
        {"signature", badSignature},
        {"x past the new size", HandPatch(10, {11, 0, 0}, std::vector<uint8_t>(11, 0), {})},
        {"y past the new size",
         HandPatch(10, {5, 6, 0}, std::vector<uint8_t>(5, 0), std::vector<uint8_t>(6, 0))},
        {"negative copy", HandPatch(10, {-5, 0, 0}, ten, {})},
        {"blocks beyond the patch", HandPatch(10, {10, 0, 0}, ten, {}, 1LL << 40)},
        {"new size beyond 32 bits", HandPatch(1LL << 33, {10, 0, 0}, ten, {})},
        {"old position wraps", HandPatch(20, {1, 0, (1LL << 40)}, {0}, {})},
        {"header only", badSignature.substr(0, 12)},
    };
    for (const auto& c : cases) {
        std::istringstream input(std::string(10, 'o'));
        std::ostringstream output;
        try {
            Patcher::Apply(
                input, [&] { return std::make_unique<std::istringstream>(c.patch); }, output);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const FormatException& e) {
            EXPECT_STREQ(e.what(), "Corrupt patch.") << c.what;
        } catch (const EndOfStreamException&) {
            // Only the truncated header may end this way; any other case that lands here fails the
            // test.
            EXPECT_STREQ(c.what, "header only");
        }
        // These two must be refused before a byte is written. The others may have produced some
        // output by the time the bad value is met.
        if (std::string(c.what) == "signature" || std::string(c.what) == "header only") {
            EXPECT_TRUE(output.str().empty());
        }
    }
}

// In the first patch one entry yields 5 of 10 bytes, so reading the next entry hits the end of the
// control block. In the second the old position becomes 1 + 100 = 101 in data of three bytes. A
// span may run over the end of the old data, but a move past it is an error.
TEST(Patcher, ShortBlocksAndBadStreamsFail) {
    // The control block ends before the new data is complete.
    EXPECT_THROW(ApplyToString("old", HandPatch(10, {5, 0, 0}, std::vector<uint8_t>(5, 0), {})),
                 EndOfStreamException);
    // An old position past the old data.
    EXPECT_THROW(
        ApplyToString("old", HandPatch(10, {1, 0, 100, 9, 0, 0}, std::vector<uint8_t>(10, 0), {})),
        ArgumentException);

    // The base class answers seek requests with failure, which makes this a stream that cannot be
    // repositioned.
    struct NoSeek : std::streambuf {};
    std::istringstream input("old");
    std::ostringstream output;
    // The streams opened below only point to this buffer, so it has to outlive them.
    NoSeek buf;
    try {
        Patcher::Apply(
            input, [&] { return std::make_unique<std::istream>(&buf); }, output);
        ADD_FAILURE();
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "openPatchStream");
        EXPECT_NE(std::string(e.what()).find("Patch stream must be seekable."), std::string::npos);
    }
}

}  // namespace
}  // namespace qx::utility
