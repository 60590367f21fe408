#pragma once
// What the data layer uses of the application life cycle and platform SDK: the publisher's
// multi-language switch and the packaged-asset reader. The SDK subsystem installs the real ones.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qx {

class IQXGameInfo {
  public:
    virtual ~IQXGameInfo() = default;
    virtual bool EnableMultiLang() const = 0;

    // False while no publisher information is installed.
    static bool MultiLangEnabled();
    static void SetCurrent(std::shared_ptr<IQXGameInfo> info);
};

class IQXGameSdkPlugin {
  public:
    virtual ~IQXGameSdkPlugin() = default;
    // A fresh copy of a file of the application package, or none.
    virtual std::optional<std::vector<uint8_t>> getAssetBytes(const std::string& path) = 0;

    // None while no bridge is installed.
    static std::optional<std::vector<uint8_t>> GetAssetBytes(const std::string& path);
    static void SetCurrent(std::shared_ptr<IQXGameSdkPlugin> plugin);
};

}  // namespace qx
