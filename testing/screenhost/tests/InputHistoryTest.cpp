// The hosted fuzz targets' record of the inputs since their host started: what a process wrote
// before it died is read back in order, a host start keeps only the input that started it, and
// an input too large for the record ends it there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/TempDir.h"
#include "testing/screenhost/InputHistory.h"

namespace qx::scenetest {
namespace {

using Inputs = std::vector<std::vector<uint8_t>>;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A record's room in these tests.
constexpr size_t kRoom = 4096;

Inputs ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(bytes.size(), kRoom);
    return InputHistory::Read(bytes.data(), bytes.size());
}

// Runs `steps` in a child process that dies without cleaning up, then reads what it left.
template <class Steps>
Inputs LeftByADyingProcess(const std::filesystem::path& path, Steps steps) {
    const pid_t child = fork();
    if (child == 0) {
        InputHistory history(path.c_str(), kRoom);
        steps(history);
        _exit(3);  // no destructor, no unmap: as a crash leaves it
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    return ReadFile(path);
}

TEST(InputHistoryTest, WhatADyingProcessNotedIsReadBackInOrder) {
    testing::TempDir dir;
    const auto path = dir.path() / "gear.history";
    struct Case {
        const char* name;
        std::vector<std::string> before;  // noted, then the host starts again
        std::vector<std::string> after;   // noted after that start
        Inputs expected;
    };
    const Case cases[] = {
        {"nothing noted", {}, {}, {}},
        {"one host", {}, {"a", "", "bcd"}, {Bytes("a"), {}, Bytes("bcd")}},
        {"a restart keeps the input that started the host",
         {"x", "y"},
         {"z"},
         {Bytes("y"), Bytes("z")}},
    };
    for (const auto& c : cases) {
        const auto got = LeftByADyingProcess(path, [&](InputHistory& h) {
            for (const auto& s : c.before) h.Note(Bytes(s).data(), s.size());
            if (!c.before.empty()) h.Restart();
            for (const auto& s : c.after) h.Note(Bytes(s).data(), s.size());
        });
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(InputHistoryTest, AnInputTooLargeForTheRecordEndsItUntilTheHostStartsAgain) {
    testing::TempDir dir;
    const auto path = dir.path() / "big.history";
    const std::vector<uint8_t> big(kRoom, 7);
    const auto got = LeftByADyingProcess(path, [&](InputHistory& h) {
        h.Note(Bytes("a").data(), 1);
        h.Note(big.data(), big.size());
        h.Note(Bytes("b").data(), 1);
    });
    EXPECT_EQ(got, (Inputs{Bytes("a")}));
    const auto again = LeftByADyingProcess(path, [&](InputHistory& h) {
        h.Note(big.data(), big.size());
        h.Note(Bytes("c").data(), 1);
        h.Restart();
        h.Note(Bytes("d").data(), 1);
    });
    EXPECT_EQ(again, (Inputs{Bytes("c"), Bytes("d")}));
}

TEST(InputHistoryTest, WithoutAFileNothingIsKept) {
    InputHistory history(nullptr);
    EXPECT_FALSE(history.Kept());
    history.Note(Bytes("a").data(), 1);
    history.Restart();
}

TEST(InputHistoryTest, ARecordCutShortEndsAtItsLastWholeInput) {
    std::vector<uint8_t> bytes = {1, 0, 0, 0, 'a', 5, 0, 0, 0, 'b'};
    EXPECT_EQ(InputHistory::Read(bytes.data(), bytes.size()), (Inputs{Bytes("a")}));
}

}  // namespace
}  // namespace qx::scenetest
