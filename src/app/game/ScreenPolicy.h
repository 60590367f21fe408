#pragma once
// How the application asks the device to treat it: keep running in the background, keep the
// screen awake, which orientations the display may turn to. The platform layer applies it; the
// engine stand-in has no such switches, so the values are kept here for it to read.
#include <cstdint>

namespace qx {

struct ScreenPolicy {
    enum class Orientation : int32_t {
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        AutoRotation = 5,
    };
    static constexpr int32_t NeverSleep = -1;
    static constexpr int32_t SystemSetting = -2;

    bool runInBackground = false;
    int32_t sleepTimeout = SystemSetting;
    Orientation orientation = Orientation::Portrait;
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;

    // The process's policy; a statics reset puts it back to the platform's defaults.
    static ScreenPolicy& Current();
};

}  // namespace qx
