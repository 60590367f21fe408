// A recorded fight's file told apart by its bytes: the gzip body of a recorded-fight download or
// the bare record, both played as a replay; anything else refused with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "battle/engine/tests/FirstFight.h"
#include "battle/presentation/replay/QXFReplayFile.h"
#include "network/FrameCodec.h"
#include "protocol/battle/FightLog.h"
#include "testing/TempDir.h"
#include "thrift/Protocol.h"

namespace qx::battle::presentation::replay {
namespace testing = ::qx::testing;
namespace {

// A missing built fight fails the expectation here and comes back as an empty string, so a caller
// that needs real bytes has to check for that itself.
std::string RecordBytes() {
    auto fight = battletest::BuiltFirstFight();
    EXPECT_TRUE(fight);
    return fight ? thrift::Serialize(*fight) : std::string();
}

std::string Gzip(const std::string& bytes) {
    const auto gz = GzipBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return std::string(gz.begin(), gz.end());
}

TEST(ReplayFileTest, BothFormsDecodeToTheSameReplay) {
    const std::string record = RecordBytes();
    ASSERT_FALSE(record.empty());
    // The first element fixes the pair type; the braced second one is converted to it.
    for (const auto& [bytes, form] : {std::pair{record, "record"}, {Gzip(record), "gzip log"}}) {
        std::string why;
        const auto fight = DecodeFightFile(bytes, why);
        ASSERT_TRUE(fight.record) << form << ": " << why;
        EXPECT_EQ(fight.form, form);
        EXPECT_EQ(fight.record->get_RespType(), 5) << form;
        ASSERT_TRUE(fight.record->get_FightActionList());
        EXPECT_EQ(fight.record->get_FightActionList()->size(), 10u);
    }
}

TEST(ReplayFileTest, WhatIsNoWholeFightIsRefusedWithItsReason) {
    const std::string record = RecordBytes();
    const std::string gz = Gzip(record);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Each row breaks one rule. The gzip trailer is 8 bytes, so cutting 9 also takes the last byte
    // of the compressed data; the oversized record is a single byte over the limit.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"text", "no fight here", "does not decode"},
        {"cut record", record.substr(0, record.size() / 2), "does not decode"},
        {"record with bytes after it", record + std::string(3, '\0'), "ends after"},
        {"cut gzip", gz.substr(0, gz.size() - 9), "ends before"},
        {"oversized record", std::string(protocol::kMaxFightLogBytes + 1, '\x0c'), "larger"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a reason left by an earlier one cannot satisfy the
        // search.
        std::string why;
        const auto fight = DecodeFightFile(c.bytes, why);
        EXPECT_FALSE(fight.record) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(ReplayFileTest, FilesAreSizedBeforeTheyAreRead) {
    testing::TempDir dir;
    const auto path = (dir.path() / "big.bin").string();
    {
        // The inner scope closes the stream, so the byte is on disk before the file is read.
        std::ofstream out(path, std::ios::binary);
        // Seeking to the limit and writing one byte there makes a file of the limit plus one,
        // without writing out everything before it.
        out.seekp(static_cast<std::streamoff>(protocol::kMaxFightLogBytes));
        out.put('\0');
    }
    std::string why;
    EXPECT_FALSE(ReadFightFile(path, why).record);
    EXPECT_NE(why.find("larger than"), std::string::npos) << why;
    // The string still holds the size reason from the call above, so this call has to put its own
    // reason there.
    EXPECT_FALSE(ReadFightFile(path + ".missing", why).record);
    EXPECT_NE(why.find("no readable file"), std::string::npos) << why;
    // A directory is refused as well; only the refusal is checked, not its wording.
    EXPECT_FALSE(ReadFightFile(dir.str(), why).record);
}

}  // namespace
}  // namespace qx::battle::presentation::replay
