#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace device {

// The phone's runtime permissions. A check answers at once; a request (made through
// SdkRoot::requestPermissions) is answered later, when the user has tapped: each asked permission
// that is not refused becomes granted at that moment, and the answer goes to the callback object
// as {"callbackType":"RequestPermissions","code":10 when all were granted else 12,
// "data":"{\"<name>\":\"granted\"|\"denied\",...}"}. Main thread only.
class Permissions {
  public:
    static constexpr std::string_view kCallbackType = "RequestPermissions";

    static bool Check(std::string_view permission);

    // ---- tests and the run
    // Before any request every permission is granted or not as SdkDefaults::permissionsGranted
    // says; this sets one.
    static void SetGranted(std::string_view permission, bool granted);
    // The user denies every later request of this permission.
    static void Refuse(std::string_view permission, bool refused = true);
    // Each request's permission names, in the order made.
    static std::vector<std::vector<std::string>> Requests();

    // The request itself (SdkRoot calls it): names joined by "#", empty names skipped.
    static void Request(const std::string& joined, int delayFrames);
};

}  // namespace device
