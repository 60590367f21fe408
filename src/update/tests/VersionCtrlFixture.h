#pragma once
// A client against the loopback update server: its endpoint set, the synchronisation screen as a
// recording listener, dialogs answered from a list, and one normal run driven frame by frame.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ClientLogHelper.h"
#include "app/PlaySetting.h"
#include "app/tests/AppTestSupport.h"
#include "base/StaticReset.h"
#include "network/URLMgr.h"
#include "testing/EngineSteps.h"
#include "testing/TempDir.h"
#include "testing/updateserver/ReleaseBuilder.h"
#include "testing/updateserver/UpdateServer.h"
#include "update/AppInfoCtrl.h"
#include "update/InstalledFiles.h"
#include "update/VersionCtrl.h"
#include "update/VersionManager.h"
#include "update/tests/ServerURLs.h"
#include "utility/HttpClient.h"

namespace qx::updatetest {

using namespace std::chrono_literals;
using namespace apptest;
namespace msg = com::tolvo::messages;

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// `n` bytes that neither repeat nor compress, the same for the same seed.
inline std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    for (auto& x : out) {
        seed = seed * 1103515245u + 12345u;
        x = static_cast<uint8_t>(seed >> 24);
    }
    return out;
}

// The synchronisation screen as the sequence sees it.
struct RecordingListener {
    struct Report {
        float progress;
        std::string message;
        int32_t step;
    };
    std::vector<Report> reports;
    std::vector<int32_t> appUpdates;
    bool preloaded = false;
    // The steps in the order reported, each run of one step once.
    std::vector<int32_t> Steps() const {
        std::vector<int32_t> steps;
        for (const auto& r : reports)
            if (steps.empty() || steps.back() != r.step) steps.push_back(r.step);
        return steps;
    }
    bool Saw(int32_t step) const {
        for (const auto& r : reports)
            if (r.step == step) return true;
        return false;
    }
    void Attach(VersionCtrl& ctrl) {
        ctrl.onProgress = [this](float p, const std::string& m, int32_t s,
                                 const std::optional<std::string>&) {
            reports.push_back({p, m, s});
        };
        ctrl.onAppUpdate = [this](int32_t state, auto) { appUpdates.push_back(state); };
        ctrl.onPreload = [this] { preloaded = true; };
    }
    static void Detach(VersionCtrl& ctrl) {
        ctrl.onProgress = nullptr;
        ctrl.onAppUpdate = nullptr;
        ctrl.onPreload = nullptr;
    }
};

// The confirmation dialogs, answered from a list (no answer left: cancel).
class ListedAnswers final : public IUpdateDialogs {
  public:
    std::vector<bool> answers;
    std::vector<std::string> asked;
    void Confirm(const std::string& message, std::function<void(bool)> answer) override {
        asked.push_back(message);
        const bool yes = asked.size() <= answers.size() && answers[asked.size() - 1];
        answer(yes);
    }
};

class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        updateserver::UpdateServerOptions options;
        options.contentRoot = release.path();
        options.keepAlive = std::chrono::seconds(0);
        server = std::make_unique<updateserver::UpdateServer>(options);
        server->Start();
    }
    void TearDown() override {
        utility::HttpClient::Instance().OnSingletonDispose();
        server->Stop();
        URLMgr::SetContext(nullptr);
    }
    // A new process over the download root as it is now.
    void Fresh() {
        ResetAllStatics();
        app.Apply();
        PlaySetting::SetIsRuntimeMode(true);
        ClientLogHelper::Settings().serverUrl = server->BaseUrl() + ClientLogHelper::ReportPath;
        URLMgr::SetContext(std::make_shared<ServerURLs>(server->Port(), endpoints));
        log = CaptureLog();
        RepairDownloadsAtStart();
        VersionManager::Install();
        VersionCtrl::ReloadGame() = [this] { ++reloads; };
        VersionCtrl::ExitGame() = [this] { ++exits; };
        if (recordInstalls)
            VersionCtrl::InstallNewVerApp() = [this](const std::string& path) {
                installed.push_back(path);
            };
        dialogs = Install<IUpdateDialogs>(std::make_shared<ListedAnswers>());
        reloads = exits = 0;
        installed.clear();
    }
    // One normal run, until preload, an application-update offer, a reload, an exit or `ended`.
    RecordingListener Run(const std::function<bool()>& ended = nullptr) {
        return Drive([](VersionCtrl& ctrl) { ctrl.OnStart(false); },
                     [&](const RecordingListener& l) {
                         return l.preloaded || !l.appUpdates.empty() || reloads > 0 || exits > 0 ||
                                (ended && ended());
                     });
    }
    // `start` with the listener attached, then frames until `done` holds or the wait limit.
    RecordingListener Drive(const std::function<void(VersionCtrl&)>& start,
                            const std::function<bool(const RecordingListener&)>& done) {
        RecordingListener l;
        auto& ctrl = VersionCtrl::Instance();
        l.Attach(ctrl);
        const auto before = server->Requests().size();
        start(ctrl);
        qx::testing::FramesUntil([&] { return done(l); });
        RecordingListener::Detach(ctrl);
        Served(before);
        return l;
    }
    // The requests since `before` whose path holds `part`.
    void Served(size_t before) {
        const auto all = server->Requests();
        served.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
    std::vector<std::string> Paths(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& r : served)
            if (r.path.find(part) != std::string::npos) out.push_back(r.path + " " + r.range);
        return out;
    }

    qx::testing::TempDir release{"qx-release"};
    updateserver::ReleaseBuilder builder{release.path()};
    std::unique_ptr<updateserver::UpdateServer> server;
    AppFixture app;
    std::shared_ptr<LogCapture> log;
    std::shared_ptr<ListedAnswers> dialogs;
    std::vector<updateserver::ServedRequest> served;
    std::vector<std::string> installed;
    int reloads = 0, exits = 0;
    bool recordInstalls = true;                     // false: the installer stays the SDK bridge
    std::vector<std::string> endpoints{"md5Info"};  // the optional ones the client is given
};

}  // namespace qx::updatetest
