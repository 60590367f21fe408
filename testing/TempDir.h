#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace qx::testing {

// A fresh folder under the system temporary folder, removed with everything in it when the
// object goes. Unique per process and per object, so parallel test processes never share one.
class TempDir {
  public:
    explicit TempDir(const std::string& label = "qx-test") {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                (label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace qx::testing
