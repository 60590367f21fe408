#pragma once
// The receiver on the SDK's callback object: the Java side sends its answers and memory reports
// here by message name, on the main thread between frames.
#include <string>
#include <vector>

#include "app/probes/QXMemoryMonitor.h"
#include "engine/Behaviour.h"

namespace qx {

class QXGameSdkCallback : public engine::Behaviour {
  public:
    static constexpr const char* TypeName = "QXGameSdkCallback";

    // Reused for every memory report.
    QXDeviceMonitorInfo info;
    // The parts of the last memory report.
    std::vector<std::string> strs;

    QXGameSdkCallback();

    // Hands the message to the ISDKCallback service; without one the message is lost (logged).
    void OnGameSdkCallback(const std::string& message);
    // "max,used": two 64-bit decimal integers, sent on QXSimpleEvent under 10001. Anything else
    // is logged and not sent.
    void OnDevMemMonitor(const std::string& message);

    // The message handlers and the component's template name, registered once.
    static void Register();

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace qx
