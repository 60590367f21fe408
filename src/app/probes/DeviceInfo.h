#pragma once
// The one-time device report to the game server after the login.
#include <cstdint>
#include <memory>
#include <string>

#include "protocol/DataCollectionRequest.h"

namespace qx {

// What the platform tells of the device. This engine draws nothing, so it has no graphics device:
// those facts stay empty.
struct DeviceFacts {
    std::string operatingSystem;
    int32_t processorCount = 0;
    std::string processorType;
    int32_t supportedRenderTargetCount = 0;
    int32_t systemMemoryMb = 0;
    int32_t graphicsMemoryMb = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    std::string deviceModel;
    std::string deviceName;
    std::string deviceType;
    int32_t graphicsDeviceId = 0;
    std::string graphicsDeviceName;
    std::string graphicsDeviceVendor;
    int32_t graphicsDeviceVendorId = 0;
    std::string graphicsDeviceVersion;
    int32_t graphicsShaderLevel = 0;

    // This machine: uname, /proc/cpuinfo, /proc/meminfo, the engine's screen, the host name.
    static DeviceFacts Collect();
    // The first "model name" (else "Processor"/"Hardware") value of a cpuinfo text.
    static std::string ProcessorName(const std::string& cpuinfo);
};

class DeviceInfo {
  public:
    // The report has not been sent yet in this process.
    static bool& sendDeviceInfo();
    // Fills the report and sends it the first time in the process.
    static void GetDeviceInfo();
    // The report as the device describes itself now.
    static std::shared_ptr<com::tolvo::messages::DataCollectionRequest> BuildReport(
        const DeviceFacts& facts);
};

}  // namespace qx
