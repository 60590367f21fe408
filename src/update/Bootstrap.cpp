#include "update/Bootstrap.h"

#include <cstdlib>

#include "device/NativeStartup.h"
#include "device/ProcessControl.h"

namespace qx {

namespace {

void* Symbol(const char* name) {
    const auto* library = device::NativeLibrary::Load("bootstrap");
    return library ? library->Symbol(name) : nullptr;
}

// The library answers malloc'd text or null; the copy is ours, the original goes back.
std::optional<std::string> Take(char* answer) {
    if (!answer) return std::nullopt;
    std::string copy(answer);
    std::free(answer);
    return copy;
}

}  // namespace

std::optional<std::string> Bootstrap::use_data_dir(const std::string& dataPath,
                                                   const std::string& apkPath) {
    auto fn = reinterpret_cast<device::NativeStartup::UseDataDirFn>(Symbol("use_data_dir"));
    if (!fn) return std::nullopt;
    return Take(fn(dataPath.c_str(), apkPath.c_str()));
}

std::optional<std::string> Bootstrap::get_arch_abi() {
    auto fn = reinterpret_cast<device::NativeStartup::GetArchAbiFn>(Symbol("get_arch_abi"));
    if (!fn) return std::nullopt;
    return Take(fn());
}

void Bootstrap::Reboot() { device::ProcessControl::Restart(); }

}  // namespace qx
