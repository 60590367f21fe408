/*
 * Gathers facts about the machine, copies them into a protocol message and sends that at most once
 * until the statics are reset. GetDeviceInfo drives the path: Collect reads the system,
 * BuildReport adds the identifiers, and the probe request seam sends the result. A source that
 * cannot be read leaves its field empty or zero instead of stopping the report.
 */
#include "app/probes/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "app/AppProbeSeams.h"
#include "app/AppSeams.h"
#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "app/probes/QXMemoryMonitor.h"
#include "app/sdk/SDKInfo.h"
#include "base/StaticReset.h"
#include "engine/Camera.h"

namespace qx {

namespace {
// True while the report is still to be sent.
bool sendFlag = true;
StaticResetRegistration resetSendFlag([] { sendFlag = true; });

std::string ReadText(const char* path) {
    std::ifstream in(path);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Trim(std::string text) {
    auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}
}  // namespace

// The keys are tried in order of preference over the whole text, so a "model name" on the last
// line still wins over a "Hardware" on the first. An entry with an empty value is passed over.
std::string DeviceFacts::ProcessorName(const std::string& cpuinfo) {
    for (const char* key : {"model name", "Processor", "Hardware"}) {
        std::istringstream lines(cpuinfo);
        std::string line;
        while (std::getline(lines, line)) {
            auto colon = line.find(':');
            // The name is trimmed because cpuinfo pads it with tabs: "model name\t: ABC" matches
            // and yields "ABC".
            if (colon == std::string::npos || Trim(line.substr(0, colon)) != key) continue;
            auto value = Trim(line.substr(colon + 1));
            if (!value.empty()) return value;
        }
    }
    return {};
}

DeviceFacts DeviceFacts::Collect() {
    DeviceFacts facts;
    utsname names{};
    if (uname(&names) == 0) {
        facts.operatingSystem = std::string(names.sysname) + " " + names.release;
        facts.deviceModel = names.machine;
    }
    // The product name replaces the bare machine type from uname where the system offers one;
    // elsewhere the read gives an empty text and the uname value stays.
    if (auto product = Trim(ReadText("/sys/devices/virtual/dmi/id/product_name")); !product.empty())
        facts.deviceModel = product;
    // The standard library may answer 0 here when the count is unknown.
    facts.processorCount = static_cast<int32_t>(std::thread::hardware_concurrency());
    facts.processorType = ProcessorName(ReadText("/proc/cpuinfo"));
    // The shift divides by 1048576, so 8589934592 becomes 8192.
    facts.systemMemoryMb = static_cast<int32_t>(ParseMemTotal(ReadText("/proc/meminfo")) >> 20);
    facts.screenWidth = engine::Screen::width();
    facts.screenHeight = engine::Screen::height();
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte ends the text even if the
    // name is cut short.
    if (gethostname(host, sizeof(host) - 1) == 0) facts.deviceName = host;
    facts.deviceType = QXLConst::Platform() == RuntimePlatform::Android ? "Handheld" : "Desktop";
    return facts;
}

bool& DeviceInfo::sendDeviceInfo() { return sendFlag; }

std::shared_ptr<com::tolvo::messages::DataCollectionRequest> DeviceInfo::BuildReport(
    const DeviceFacts& facts) {
    auto report = std::make_shared<com::tolvo::messages::DataCollectionRequest>();
    report->set_OperatingSystem(facts.operatingSystem);
    report->set_ProcessorCount(facts.processorCount);
    report->set_ProcessorType(facts.processorType);
    report->set_SupportedRenderTargetCount(facts.supportedRenderTargetCount);
    report->set_SystemMemorySize(facts.systemMemoryMb);
    report->set_GraphicsMemorySize(facts.graphicsMemoryMb);
    report->set_ScreenWidth(facts.screenWidth);
    report->set_ScreenHeight(facts.screenHeight);
    report->set_DeviceModel(facts.deviceModel);
    report->set_DeviceName(facts.deviceName);
    report->set_DeviceType(facts.deviceType);
    report->set_DeviceUniqueIdentifier(QXDeviceInfo::DeviceUniqueIdentifier64());
    report->set_GraphicsDeviceID(facts.graphicsDeviceId);
    report->set_GraphicsDeviceName(facts.graphicsDeviceName);
    report->set_GraphicsDeviceVendor(facts.graphicsDeviceVendor);
    report->set_GraphicsDeviceVendorID(facts.graphicsDeviceVendorId);
    report->set_GraphicsDeviceVersion(facts.graphicsDeviceVersion);
    report->set_GraphicsShaderLevel(facts.graphicsShaderLevel);
    report->set_Application(SDKInfo::Instance().PackageName());
    report->set_Oaid(SDKInfo::Instance().OAID());
    return report;
}

void DeviceInfo::GetDeviceInfo() {
    auto report = BuildReport(DeviceFacts::Collect());
    // The report is built before this check, so later calls still collect the facts but send
    // nothing.
    if (!sendFlag) return;
    auto requests = app::Seam<IProbeRequests>("Sending the device report");
    // Without the request builders the report waits for a later login of this process.
    if (!requests) return;
    // Lowered only once a sender is at hand, and before the call, so a repeated call cannot send a
    // second report.
    sendFlag = false;
    requests->SendDataCollectionRequest(std::move(report));
}

}  // namespace qx
