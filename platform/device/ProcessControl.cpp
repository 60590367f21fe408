#include "device/ProcessControl.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "base/StaticReset.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace device {
namespace {

struct State {
    int requests = 0;
    bool real = false;
    State() {
        qx::RegisterStaticReset([this] {
            requests = 0;
            real = false;
        });
    }
};

State& state() {
    static State s;
    return s;
}

// Held for the life of the process, whatever the statics' resets: a lock is not given up by them.
int& kept() {
    static int fd = -1;
    return fd;
}

}  // namespace

std::vector<std::string> ProcessControl::CommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

bool ProcessControl::Restart() {
    auto& s = state();
    ++s.requests;
    engine::Debug::Log("[process] restart requested");
    if (!s.real) return true;

    try {
        engine::PlayerPrefs::Save();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
    std::cout.flush();
    std::cerr.flush();
    auto args = CommandLine();
    if (args.empty()) {
        engine::Debug::LogError("[process] restart failed: no command line");
        return false;
    }
    // The new image starts with nothing of this one open but the standard streams and the one
    // descriptor kept (no listening socket or other file lock carries over).
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = std::atoi(entry.path().filename().c_str());
        if (fd > 2 && fd != kept()) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    if (kept() >= 0) ::fcntl(kept(), F_SETFD, 0);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    engine::Debug::LogError(std::string("[process] restart failed: ") + std::strerror(errno));
    return false;
}

void ProcessControl::KeepAcrossRestart(int fd) { kept() = fd; }

int ProcessControl::RestartRequests() { return state().requests; }
void ProcessControl::SetRealRun(bool real) { state().real = real; }
bool ProcessControl::RealRun() { return state().real; }

}  // namespace device
