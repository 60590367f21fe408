#pragma once
// Shared pieces of the start-up tests: the built content as the package's assets, a private
// download root, recording stand-ins for the seams, and a log capture.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/AppSeams.h"
#include "app/QXLConst.h"
#include "device/CredentialStore.h"
#include "engine/Application.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace qx::apptest {

namespace fs = std::filesystem;

// The folder the content builder writes: the client's built-in assets.
inline fs::path ContentDir() { return fs::path(QX_CONTENT_DIR); }
inline fs::path BuiltTable(const std::string& name) {
    return ContentDir() / "Configure" / "thrift" / (name + ".bytes");
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

using LogCapture = testing::LogCapture;

// Captures until the last holder lets go.
inline std::shared_ptr<LogCapture> CaptureLog() { return std::make_shared<LogCapture>(); }

// The package's assets are the built content; the download root a fresh folder; the platform a
// desktop one unless a test chooses Android.
class AppFixture {
  public:
    AppFixture() : root_("qx-app-root"), package_("qx-app-package") { Apply(); }
    // Again after a statics reset.
    void Apply() const {
        engine::Application::SetAssetsPath(ContentDir().string());
        engine::Application::SetStreamingAssetsPath(package_.str());
        QXLConst::SetDownloadRootPath(root_.str());
        QXLConst::SetPlatform(RuntimePlatform::LinuxPlayer);
        device::CredentialStore::Clear();
    }
    const testing::TempDir& Root() const { return root_; }
    const testing::TempDir& Package() const { return package_; }

  private:
    testing::TempDir root_;
    testing::TempDir package_;
};

class RecordingUI final : public IAppUI {
  public:
    std::vector<std::string> calls;
    std::optional<int32_t> language;
    void InitWidgetSafeArea() override { calls.push_back("safe area"); }
    void ReleaseGeneralIcons() override { calls.push_back("release icons"); }
    std::optional<int32_t> CurrentUseLanguageCode() override {
        calls.push_back("language");
        return language;
    }
};

template <class I, class T>
std::shared_ptr<T> Install(std::shared_ptr<T> service) {
    QXServices::Instance().Regist<I>(service);
    return service;
}

}  // namespace qx::apptest
