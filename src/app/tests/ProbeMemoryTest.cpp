/*
 * Drives the memory monitor with made-up reports and checks which level it signals and whether it
 * unloads by force. A report travels through the QXSimpleEvent hub to the monitor, which compares
 * the free memory with margins from the constant dictionary, then signals the level and calls the
 * unload hook. Clock, device size and margins are set by the fixture, so a test decides exactly
 * how much is free and how much time has passed. The remaining tests cover the parsing of reports
 * and of meminfo text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/probes/QXMemoryMonitor.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ProbeTestSupport.h"
#include "engine/Time.h"
#include "network/ResponseParseHelper.h"

namespace qx {
namespace {

// 64 bits wide on purpose: 4096 * kMiB is 4294967296, one more than 32 bits can hold.
constexpr int64_t kMiB = 1 << 20;

struct FixedMemory final : IDeviceMemory {
    int64_t bytes = 0;
    int64_t AvailableMaxMemory() override { return bytes; }
};

// Receives the memory levels the monitor signals.
struct LevelReceiver final : ISignalReciever {
    std::vector<QXGCMemLevel> levels;
    void OnHandleSignal(const std::any& value) override {
        // any_cast throws on another type, so the receiver must be registered under QXGCMemLevel
        // alone.
        levels.push_back(std::any_cast<QXGCMemLevel>(value));
    }
};

class MemoryMonitorTest : public ::testing::Test {
  public:
    // A 4 GiB device; free-memory margins: level 3 under 100 MiB free, 2 under 300, 1 under 600.
    void Device() {
        // A new dictionary is built on each call, which brings back margins that a case has
        // erased.
        auto margins = std::make_shared<IConstData::I64Dict>();
        margins->insert_or_assign(3, 100 * kMiB);
        margins->insert_or_assign(2, 300 * kMiB);
        margins->insert_or_assign(1, 600 * kMiB);
        dict->i64Dicts[QXMemoryMonitor::kMarginDict] = margins;
        memory->bytes = 4096 * kMiB;
    }
    void SetUp() override {
        // The clock is the fixture's own member: time stands still until a test moves it.
        engine::Time::SetRealtimeSource([this] { return now; });
        apptest::Install<IDeviceMemory>(memory);
        apptest::Install<IConstData>(dict);
        Device();
        QXMemoryMonitor::UnloadHook() = [this](bool force) { unloads.push_back(force); };
        QXSimpleSignals::Instance().Add(&receiver, std::type_index(typeid(QXGCMemLevel)));
        // Called for its side effect: creating the monitor subscribes it to the reports. Without
        // this line Report would reach nobody.
        QXMemoryMonitor::Instance();
    }
    void TearDown() override {
        // The hub was given the address of a fixture member, so it must let go before the fixture
        // is destroyed.
        QXSimpleSignals::Instance().Remove(&receiver, std::type_index(typeid(QXGCMemLevel)));
    }
    // One report of the SDK as the callbacks deliver it, with `free` MiB left.
    void Report(int64_t freeMiB, int64_t max = 1) {
        QXDeviceMonitorInfo info;
        info.max = max;
        // The report carries used memory, so free is turned round: 500 free of 4096 MiB gives 3596
        // MiB used. The monitor takes the total from IDeviceMemory and not from info.max, which
        // merely has to be non-zero.
        info.used = memory->bytes - freeMiB * kMiB;
        QXSimpleEvent::Instance().Send(QXSimpleEvent::DeviceMemoryReport, info);
    }

    double now = 10.0;
    std::shared_ptr<FixedMemory> memory = std::make_shared<FixedMemory>();
    std::shared_ptr<apptest::FakeConstData> dict = std::make_shared<apptest::FakeConstData>();
    std::vector<bool> unloads;
    LevelReceiver receiver;
};

TEST_F(MemoryMonitorTest, TheLevelFollowsTheFreeMemoryAgainstEachMargin) {
    // 1000 MiB is above the widest margin of 600 and signals nothing. 500 falls under 600, 200
    // under 300 and 50 under 100; a report signals just the most severe level it reaches.
    struct Case {
        int64_t freeMiB;
        std::vector<QXGCMemLevel> levels;  // signalled by this report
    } cases[] = {
        {1000, {}},
        {500, {QXGCMemLevel::GC_Low}},
        {200, {QXGCMemLevel::GC}},
        {50, {QXGCMemLevel::GC_Hight}},
    };
    for (const auto& c : cases) {
        now += 10;  // beyond the pause between two level-1 reductions
        receiver.levels.clear();
        Report(c.freeMiB);
        EXPECT_EQ(receiver.levels, c.levels) << c.freeMiB << " MiB free";
    }
    // The 500 MiB report unloads without force, the 200 and 50 MiB reports with it.
    EXPECT_EQ(unloads, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(QXMemoryMonitor::Instance().maxMem(), 4096 * kMiB);
}

TEST_F(MemoryMonitorTest, LowLevelReductionsPauseFiveSecondsButHigherLevelsDoNot) {
    // The four reports come at 10, 13, 16 and 21 seconds. At 13 just three seconds have passed
    // since the reduction at 10, so no unload is added.
    Report(500);
    now += 3;
    Report(500);  // 3 s after the last reduction: skipped
    EXPECT_EQ(unloads, std::vector<bool>{false});
    now += 3;
    Report(200);  // level 2, 3 s after the last reduction: forced
    EXPECT_EQ(unloads, (std::vector<bool>{false, true}));
    now += 5;
    Report(500);
    EXPECT_EQ(unloads, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(QXMemoryMonitor::Instance().reduceTime(), static_cast<float>(now));
}

TEST_F(MemoryMonitorTest, NothingIsRaisedWithoutTheDevicesMemoryOrTheMargins) {
    struct Case {
        const char* what;
        std::function<void(MemoryMonitorTest&)> arrange;
        int64_t max;
    } cases[] = {
        {"device memory unknown", [](MemoryMonitorTest& t) { t.memory->bytes = 0; }, 1},
        {"report without a maximum", [](MemoryMonitorTest&) {}, 0},
        {"no margin dictionary", [](MemoryMonitorTest& t) { t.dict->i64Dicts.clear(); }, 1},
        // 50 MiB free reaches the level-3 margin, which is missing: the check ends there.
        {"no level-3 margin", [](MemoryMonitorTest& t) { t.dict->i64Dicts[329]->erase(3); }, 1},
    };
    for (const auto& c : cases) {
        // Restores the margins and the device size that the preceding case took away.
        Device();
        // A fresh monitor, which has seen no maximum yet.
        QXMemoryMonitor::Instance().OnSingletonRelease();
        QXMemoryMonitor::Instance().OnSingletonDispose();
        // The new monitor has to subscribe again; otherwise the silence checked below would prove
        // nothing.
        QXMemoryMonitor::Instance();
        receiver.levels.clear();
        unloads.clear();
        c.arrange(*this);
        // 50 MiB lies under the three margins, so with nothing taken away this report would signal
        // the highest level.
        Report(50, c.max);
        EXPECT_TRUE(receiver.levels.empty()) << c.what;
        EXPECT_TRUE(unloads.empty()) << c.what;
    }
}

TEST_F(MemoryMonitorTest, ReportsAreReadFromTheirJsonAndTheMonitorLeavesTheHubOnRelease) {
    // Digits in quotes are accepted, and a missing or unreadable field reads as 0. 1e2 is a
    // floating-point number in JSON and gives 0 although it equals 100, while 9223372036854775807,
    // the largest int64, is kept. Text that is not a JSON object gives no report at all.
    struct Case {
        const char* json;
        std::optional<std::pair<int64_t, int64_t>> read;
    } cases[] = {
        {R"({"max":4096,"used":"1024"})", std::pair<int64_t, int64_t>{4096, 1024}},
        {R"({"used":7})", std::pair<int64_t, int64_t>{0, 7}},
        {R"({"max":"a lot"})", std::pair<int64_t, int64_t>{0, 0}},
        // Numbers that are no 64-bit integer read as 0, never converted.
        {R"({"max":6e23,"used":18446744073709551615})", std::pair<int64_t, int64_t>{0, 0}},
        {R"({"max":1e2,"used":9223372036854775807})",
         std::pair<int64_t, int64_t>{0, 9223372036854775807}},
        {"[1,2]", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        auto info = QXDeviceMonitorInfo::FromJson(c.json);
        // Stops the test on a mismatch, since c.read is dereferenced below whenever info has a
        // value.
        ASSERT_EQ(info.has_value(), c.read.has_value()) << c.json;
        if (info) {
            EXPECT_EQ(std::make_pair(info->max, info->used), *c.read) << c.json;
        }
    }
    EXPECT_EQ(QXSimpleEvent::Instance().Count(QXSimpleEvent::DeviceMemoryReport), 1u);
    QXMemoryMonitor::Instance().OnSingletonRelease();
    EXPECT_EQ(QXSimpleEvent::Instance().Count(QXSimpleEvent::DeviceMemoryReport), 0u);
    // This report would force an unload if the monitor were still subscribed.
    Report(50);
    EXPECT_TRUE(unloads.empty());
}

TEST(DeviceMemoryTest, TheTotalComesFromMeminfo) {
    // The line is found wherever it stands, and kB counts as 1024 bytes: 16314320 kB is
    // 16705863680 bytes. A missing line or a value without digits gives 0, which the monitor
    // treats as unknown.
    EXPECT_EQ(ParseMemTotal("MemFree: 10 kB\nMemTotal:       16314320 kB\n"), 16314320LL * 1024);
    EXPECT_EQ(ParseMemTotal("MemFree: 10 kB\n"), 0);
    EXPECT_EQ(ParseMemTotal("MemTotal: lots\n"), 0);
    // Without a registered source the figure is this machine's.
    EXPECT_GT(DeviceAvailableMaxMemory(), 0);
}

}  // namespace
}  // namespace qx
