#pragma once
// The bridge to the native start-up library "bootstrap" and to the restart of the application.
#include <optional>
#include <string>

namespace qx {

class Bootstrap {
  public:
    // Points the next start at the scripts in dataPath ("" goes back to the built-in ones). The
    // library's answer, copied; none when the library, its symbol or its answer is missing.
    static std::optional<std::string> use_data_dir(const std::string& dataPath,
                                                   const std::string& apkPath);
    // The processor architecture as the library names it; none without the library.
    static std::optional<std::string> get_arch_abi();
    // Ends this process and starts the application again, so the next start reads the new
    // script folder.
    static void Reboot();
};

}  // namespace qx
