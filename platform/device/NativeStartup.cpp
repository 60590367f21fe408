/*
 * Records which script folder the next start should read and answers which one this start uses,
 * behind a small lookup of C functions by library and symbol name. use_data_dir checks a folder
 * and writes its resolved path to a record file; ScriptFolder reads that record at its first call,
 * checks the folder again and keeps the answer. A record written after that call therefore shows
 * in RecordedFolder but not in ScriptFolder.
 */
#include "device/NativeStartup.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "base/StaticReset.h"
#include "engine/Application.h"
#include "engine/Debug.h"

namespace device {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBootstrap = "bootstrap";

struct State {
    std::set<std::string, std::less<>> missing;
    // Unset means nobody has asked yet; an empty string is a settled answer, the built-in scripts.
    std::optional<std::string> startFolder;  // read once per process
    State() {
        qx::RegisterStaticReset([this] {
            missing.clear();
            startFolder.reset();
        });
    }
};

State& state() {
    static State s;
    return s;
}

// Uses malloc because the caller releases the string with C's free. The extra byte holds the
// terminator; null comes back when memory runs out.
char* copyOut(const std::string& s) {
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out) std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

fs::path recordPath() {
    return fs::path(engine::Application::persistentDataPath()) / "bootstrap" / "data_dir";
}

// The folder as the record may hold it: an existing directory inside the user data folder, links
// resolved. nullopt otherwise.
std::optional<fs::path> acceptedFolder(const fs::path& folder) {
    // A relative path would depend on the working directory, which may differ at the next start.
    if (folder.empty() || !folder.is_absolute()) return std::nullopt;
    // Compares whole path components, so a folder named "a..b" passes.
    for (const auto& part : folder)
        if (part == "..") return std::nullopt;
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(real, ec)) return std::nullopt;
    // The root is resolved too; otherwise a data folder reached through a link would never match
    // the resolved folder.
    const fs::path root = fs::canonical(engine::Application::persistentDataPath(), ec);
    if (ec) return std::nullopt;
    // With root /data/user, /data/user/scripts/v2 gives "scripts/v2" and is accepted, /data/other
    // gives "../other" and is refused, and the root itself gives "." and is refused.
    const fs::path inside = real.lexically_relative(root);
    if (inside.empty() || inside == "." || *inside.begin() == "..") return std::nullopt;
    return real;
}

std::string readRecord() {
    // Read back bounded: a folder or a huge file in its place is no record.
    std::error_code ec;
    if (!fs::is_regular_file(recordPath(), ec) || fs::file_size(recordPath(), ec) > 4096 || ec)
        return "";
    std::ifstream in(recordPath(), std::ios::binary);
    if (!in) return "";
    // writeRecord ends the text with a newline, so line breaks at the end are cut off; other
    // characters, spaces included, stay part of the path.
    std::string text((std::istreambuf_iterator<char>(in)), {});
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

bool writeRecord(const std::string& text) {
    const fs::path path = recordPath();
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text << '\n';
        // Flushing brings a write error out before the rename, so returning here leaves the old
        // record in place. The block closes the stream before the file is moved.
        if (!out.flush()) return false;
    }
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

char* useDataDir(const char* dataPath, const char* apkPath) {
    (void)apkPath;
    if (!dataPath) return nullptr;
    const std::string wanted(dataPath);
    if (wanted.empty()) {
        std::error_code ec;
        fs::remove(recordPath(), ec);
        engine::Debug::Log("[bootstrap] the next start uses the built-in scripts");
        // An allocated empty string, not null, so the caller can tell a dropped record from a
        // refusal.
        return copyOut("");
    }
    auto folder = acceptedFolder(wanted);
    if (!folder) {
        engine::Debug::LogError("[bootstrap] refused script folder " + wanted +
                                ": not a folder inside the user data folder");
        return nullptr;
    }
    if (!writeRecord(folder->string())) {
        engine::Debug::LogError("[bootstrap] cannot write " + recordPath().string());
        return nullptr;
    }
    engine::Debug::Log("[bootstrap] the next start reads its scripts from " + folder->string());
    return copyOut(folder->string());
}

char* getArchAbi() {
    struct utsname u {};
    std::string machine = ::uname(&u) == 0 ? u.machine : "";
    if (machine == "aarch64" || machine == "arm64") return copyOut("arm64-v8a");
    if (machine.rfind("armv7", 0) == 0) return copyOut("armeabi-v7a");
    if (machine == "i386" || machine == "i686") return copyOut("x86");
    // x86_64 already has the right name and passes through unchanged. If uname failed, the answer
    // is an empty string.
    return copyOut(machine);
}

}  // namespace

const NativeLibrary* NativeLibrary::Load(std::string_view name) {
    // One shared object for all callers, which they must not delete. A pointer obtained earlier
    // keeps working after SetPresent takes the library out.
    static const NativeLibrary bootstrap{std::string(kBootstrap)};
    if (name != kBootstrap || state().missing.count(name)) return nullptr;
    return &bootstrap;
}

void* NativeLibrary::Symbol(std::string_view name) const {
    if (name_ != kBootstrap) return nullptr;
    // The static_cast makes the compiler check the function against the published type; the caller
    // must cast the address back to that same type before calling.
    if (name == "use_data_dir")
        return reinterpret_cast<void*>(static_cast<NativeStartup::UseDataDirFn>(&useDataDir));
    if (name == "get_arch_abi")
        return reinterpret_cast<void*>(static_cast<NativeStartup::GetArchAbiFn>(&getArchAbi));
    return nullptr;
}

void NativeLibrary::SetPresent(std::string_view name, bool present) {
    auto& s = state();
    if (!present)
        s.missing.emplace(name);
    else if (auto it = s.missing.find(name); it != s.missing.end())
        s.missing.erase(it);
}

std::string NativeStartup::ScriptFolder() {
    auto& s = state();
    if (!s.startFolder) {
        std::string recorded = readRecord();
        // A folder deleted since (a revert of the downloads) falls back to the built-in scripts.
        auto folder = recorded.empty() ? std::nullopt : acceptedFolder(recorded);
        // The empty answer is kept as well, so the record is not read again until a static reset.
        s.startFolder = folder ? folder->string() : "";
    }
    return *s.startFolder;
}

std::string NativeStartup::RecordedFolder() { return readRecord(); }

std::string NativeStartup::RecordPath() { return recordPath().string(); }

}  // namespace device
