#include "engine/Application.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/StaticReset.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/QuitRequest.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {
namespace {
struct AppState {
    bool quitRequested = false;
    bool hasQuit = false;
    bool paused = false;
    std::string persistent;
    std::string assets;
    std::string streaming;
    std::string version = "1.0.0";
};
AppState& A() {
    static AppState a;
    return a;
}
qx::StaticResetRegistration resetApp([] { A() = AppState{}; });

std::string FromEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}
}  // namespace

namespace detail {
bool QuitRequestedPending() { return A().quitRequested && !A().hasQuit; }
}  // namespace detail

void Application::Quit() {
    if (A().quitRequested) return;
    if (!QuitRequest::Allowed()) return;
    A().quitRequested = true;
    if (!World::S().inFrame) World::CarryOutQuit();
}

bool Application::isQuitting() { return A().quitRequested; }
bool Application::hasQuit() { return A().hasQuit; }

void World::CarryOutQuit() {
    if (A().hasQuit) return;
    Broadcast([](Behaviour& b) { b.OnApplicationQuit(); });
    try {
        PlayerPrefs::Save();
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
    std::vector<Ref<GameObject>> roots;
    for (Transform* t : S().roots) roots.emplace_back(&t->gameObject());
    for (auto& go : roots)
        if (go) DestroyNow(*go);
    A().hasQuit = true;
    // The dead are freed by the frame loop: a quit asked from inside a hook must not free the
    // object whose hook is still running.
}

void World::BroadcastPause(bool paused) {
    Broadcast([paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Application::SetPaused(bool paused) {
    if (A().paused == paused) return;
    A().paused = paused;
    World::BroadcastPause(paused);
}
bool Application::isPaused() { return A().paused; }

std::string Application::persistentDataPath() {
    if (!A().persistent.empty()) return A().persistent;
    std::string env = FromEnv("QX_USER_DATA_DIR");
    // Absolute, as every user of the folder expects (the start-up library refuses others).
    if (!env.empty()) {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(env, ec);
        if (ec) return env;
        auto normal = absolute.lexically_normal();
        if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
        return normal.string();
    }
    std::string home = FromEnv("HOME");
    return (std::filesystem::path(home.empty() ? "." : home) / ".local/share/qx-client").string();
}
void Application::SetPersistentDataPath(std::string path) { A().persistent = std::move(path); }

std::string Application::assetsPath() {
    if (!A().assets.empty()) return A().assets;
    std::string env = FromEnv("QX_ASSETS_DIR");
    return env.empty() ? std::string("assets") : env;
}
void Application::SetAssetsPath(std::string path) { A().assets = std::move(path); }

std::string Application::streamingAssetsPath() {
    if (!A().streaming.empty()) return A().streaming;
    std::string env = FromEnv("QX_STREAMING_DIR");
    if (!env.empty()) return env;
    return (std::filesystem::path(assetsPath()) / "StreamingAssets").string();
}
void Application::SetStreamingAssetsPath(std::string path) { A().streaming = std::move(path); }

std::string Application::temporaryCachePath() {
    return (std::filesystem::temp_directory_path() / "qx-client-cache").string();
}

int Application::targetFrameRate() { return Time::targetFrameRate(); }
void Application::set_targetFrameRate(int rate) { Time::set_targetFrameRate(rate); }

std::string Application::version() { return A().version; }
void Application::SetVersion(std::string version) { A().version = std::move(version); }

namespace {
std::vector<QuitRequest::Handler>& QuitHandlers() {
    static std::vector<QuitRequest::Handler> handlers;
    return handlers;
}
qx::StaticResetRegistration resetQuitHandlers([] { QuitHandlers().clear(); });
}  // namespace

void QuitRequest::Add(Handler handler) {
    if (handler) QuitHandlers().push_back(handler);
}

void QuitRequest::Remove(Handler handler) {
    auto& handlers = QuitHandlers();
    auto it = std::find(handlers.begin(), handlers.end(), handler);
    if (it != handlers.end()) handlers.erase(it);
}

std::size_t QuitRequest::Count(Handler handler) {
    const auto& handlers = QuitHandlers();
    return static_cast<std::size_t>(std::count(handlers.begin(), handlers.end(), handler));
}

bool QuitRequest::Allowed() {
    // A copy: a handler may change the registrations.
    const auto handlers = QuitHandlers();
    for (Handler handler : handlers)
        if (!handler()) return false;
    return true;
}

}  // namespace engine
