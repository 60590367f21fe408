/*
 * Makes capture paths under a root folder resolved on first use, and can render a camera into such
 * a file. CaptureCamera takes its path from CaptureScreenShot, which also creates the folder, and
 * then writes the cropped picture. The root is shared by all calls until it is set anew or a
 * static reset clears it.
 */
#include "app/QXCapture.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/StaticReset.h"
#include "framework/QXPath.h"
#include "render/CameraRender.h"
#include "render/Jpeg.h"
#include "utility/QXUtility.h"

namespace qx {
namespace {

std::string rootPath;
StaticResetRegistration resetRootPath([] { rootPath.clear(); });

}  // namespace

std::string QXCapture::RootPath() {
    if (rootPath.empty()) rootPath = QXPath::DownloadRootPath();
    if (rootPath.empty())
        throw InvalidOperationException("The capture folder needs a download root.");
    return rootPath;
}

void QXCapture::SetRootPath(std::string value) { rootPath = std::move(value); }

// Capture_Folder brings its own slashes, so a root of "/data" gives "/data/capture/".
std::string QXCapture::GetCaptureFolder() { return Format(S_T_3, RootPath(), Capture_Folder); }

std::string QXCapture::GetPath(const std::string& fileName) {
    return Format(S_T_2, RootPath(), Capture_Folder, fileName);
}

void QXCapture::Clear() {
    try {
        const std::filesystem::path folder = GetCaptureFolder();
        std::error_code ec;
        if (std::filesystem::exists(folder, ec)) std::filesystem::remove_all(folder, ec);
    } catch (...) {
        // A capture folder that cannot be named or removed is left as it is.
    }
}

std::string QXCapture::CaptureScreenShot() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::string path = GetPath(CaptureFileName(local));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

std::string QXCapture::CaptureCamera(const engine::Camera& camera, int32_t /*generalId*/) {
    std::string path = CaptureScreenShot();
    const render::Image target = render::RenderCamera(camera, kTargetWidth, kTargetHeight);
    // Starts at row 64 and takes 800 - 2 * 64 = 672 rows, dropping 64 at each end.
    render::WriteJpeg(target.Rows(kBandMargin, kTargetHeight - 2 * kBandMargin), path);
    return path;
}

std::string QXCapture::CaptureFileName(const std::tm& localTime) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%I-%M-%S", &localTime);
    return Format(S_T_1, std::string(stamp), QXUtility::GetRandString(4, 6, true));
}

}  // namespace qx
