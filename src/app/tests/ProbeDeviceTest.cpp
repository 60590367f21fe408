/*
 * Plants known facts in the identifier, SDK, screen and platform holders, asks DeviceInfo for the
 * report and reads back what a RecordingRequests object caught. Whether a report is still due is
 * state kept between calls, so the two sending tests count on starting with none sent. The last
 * test feeds cpuinfo text straight to the parser and needs none of this.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "app/probes/DeviceInfo.h"
#include "app/sdk/SDKInfo.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ProbeTestSupport.h"
#include "engine/Camera.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

TEST(DeviceReportTest, TheReportGoesOutOncePerProcessWithTheDevicesFacts) {
    auto requests =
        apptest::Install<IProbeRequests>(std::make_shared<apptest::RecordingRequests>());
    QXDeviceInfo::SetDeviceUniqueIdentifier("device-7");
    SDKInfo::Instance().SetOAID("oaid-1");
    SDKInfo::Instance().SetPackageName("test.package");
    engine::Screen::SetResolution(1920, 1080);
    QXLConst::SetPlatform(RuntimePlatform::LinuxPlayer);

    // The request builder and the facts must be in place before this call, because the first
    // report that goes out clears sendDeviceInfo().
    DeviceInfo::GetDeviceInfo();
    DeviceInfo::GetDeviceInfo();  // a relogin in the same process
    ASSERT_EQ(requests->reports.size(), 1u);
    EXPECT_FALSE(DeviceInfo::sendDeviceInfo());

    const auto& report = *requests->reports[0];
    EXPECT_EQ(report.get_ProcessorCount(),
              static_cast<int32_t>(std::thread::hardware_concurrency()));
    EXPECT_EQ(report.get_ScreenWidth(), 1920);
    EXPECT_EQ(report.get_ScreenHeight(), 1080);
    EXPECT_EQ(report.get_DeviceUniqueIdentifier(), "device-7");
    EXPECT_EQ(report.get_Oaid(), "oaid-1");
    EXPECT_EQ(report.get_Application(), "test.package");
    EXPECT_EQ(report.get_DeviceType(), "Desktop");
    EXPECT_GT(report.get_SystemMemorySize(), 0);
    // rfind with position 0 can match just at the start, so a result of 0 means "begins with"; a
    // missing prefix gives npos.
    EXPECT_EQ(report.get_OperatingSystem()->rfind("Linux ", 0), 0u);
    EXPECT_FALSE(report.__isset.location);
    EXPECT_FALSE(report.__isset.extraStr);
    // Every required field is filled: the record goes on the wire.
    EXPECT_NO_THROW(thrift::Serialize(report));

    // BuildReport is called directly, since GetDeviceInfo sends nothing more once the report is
    // out.
    QXLConst::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(DeviceInfo::BuildReport(DeviceFacts::Collect())->get_DeviceType(), "Handheld");
}

TEST(DeviceReportTest, WithoutRequestBuildersTheReportWaitsForALaterLogin) {
    // No request builder is registered yet, so the call must leave the report due instead of
    // marking it sent.
    DeviceInfo::GetDeviceInfo();
    EXPECT_TRUE(DeviceInfo::sendDeviceInfo());
    auto requests =
        apptest::Install<IProbeRequests>(std::make_shared<apptest::RecordingRequests>());
    DeviceInfo::GetDeviceInfo();
    EXPECT_EQ(requests->reports.size(), 1u);
}

TEST(DeviceReportTest, TheProcessorNameComesFromCpuinfo) {
    // The lower-case "processor" line holds a core index, 0 here, and must not be taken for the
    // name. "Processor" wins over "Hardware", which serves when neither name line exists.
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"processor\t: 0\nmodel name\t: Example CPU @ 3.00GHz\n", "Example CPU @ 3.00GHz"},
        {"Processor\t: AArch64 Processor rev 4\nHardware\t: Board\n", "AArch64 Processor rev 4"},
        {"Hardware\t: Board X\n", "Board X"},
        {"flags\t: fpu\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceFacts::ProcessorName(c.text), c.name) << c.text;
}

}  // namespace
}  // namespace qx
