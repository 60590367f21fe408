#pragma once
// Names of screenshots and the folder they go to under the download root.
#include <cstdint>
#include <ctime>
#include <string>

namespace engine {
class Camera;
}

namespace qx {

class QXCapture {
  public:
    static constexpr const char* S_T_1 = "{0}-{1}.jpg";
    static constexpr const char* S_T_2 = "{0}{1}{2}";
    static constexpr const char* S_T_3 = "{0}{1}";
    static constexpr const char* Capture_Folder = "/capture/";
    // The render target, and the rows cut off at its top and at its bottom.
    static constexpr int kTargetWidth = 1280;
    static constexpr int kTargetHeight = 800;
    static constexpr int kBandMargin = 64;

    // The folder under which captures go; the download root while none was set. Raises
    // InvalidOperationException when both are empty: the folder would land under "/".
    static std::string RootPath();
    static void SetRootPath(std::string value);

    static std::string GetCaptureFolder();
    static std::string GetPath(const std::string& fileName);
    // Deletes the capture folder with everything in it; every failure is ignored.
    static void Clear();
    // A new capture path, its folder made sure to exist; no file is written.
    static std::string CaptureScreenShot();
    // Renders what the camera sees into a 1280 x 800 target and writes its middle 1280 x 672 as
    // a JPEG under a new capture path, which it answers. generalId has no effect. A failure to
    // write reaches the caller.
    static std::string CaptureCamera(const engine::Camera& camera, int32_t generalId);
    // "yyyy-MM-dd-hh-mm-ss" (12-hour clock) of the local time, "-", a random 4 to 6 characters.
    static std::string CaptureFileName(const std::tm& localTime);
};

}  // namespace qx
