// A start of the client as it runs (its entry, the first scene, the start-up phases and the update
// sequence until the login screen is asked for) on a user data folder that holds the built
// content's release installed (configuration, scripts, bundles), against the loopback update
// server serving that release: nothing to fetch. The start that takes every installed file's
// digest before anything uses it is timed beside one that takes only the digests of files whose
// time moved (none here), in the same iteration, in turn. "cost" is the first over the second,
// minus one; "check_*_ms" is the repair and check of the downloads alone, timed on their own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/QXLConst.h"
#include "base/StaticReset.h"
#include "engine/Application.h"
#include "engine/Loop.h"
#include "testing/updateserver/Files.h"
#include "testing/updateserver/UpdateServer.h"
#include "tools/client/ClientStartup.h"
#include "update/InstalledFiles.h"
#include "utility/HttpClient.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using State = qx::client::ClientStartup::UpdateState;
using Check = qx::InstalledFiles::Check;

const fs::path kContent = QX_CONTENT_DIR;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

struct Installed {
    qx::updateserver::ScratchDir scratch;
    fs::path data = scratch.path() / "user";
    std::unique_ptr<qx::updateserver::UpdateServer> server;
    Installed() {
        qx::updateserver::UpdateServerOptions options;
        options.contentRoot = kContent / "releases" / "1.0.1";
        options.keepAlive = std::chrono::seconds(0);
        server = std::make_unique<qx::updateserver::UpdateServer>(options);
        server->Start();
        fs::create_directories(data);
        // The first starts install the release (the scripts' restart is a start of its own).
        for (int i = 0; i < 4 && Start(Check::Digests) == State::Restarting; ++i) {
        }
        if (Start(Check::Digests) != State::AtLogin)
            throw std::runtime_error("the installed client does not reach the login screen");
    }
    ~Installed() { server->Stop(); }

    // One process of the client until the login screen is asked for.
    State Start(Check check) {
        qx::ResetAllStatics();
        qx::InstalledFiles::StartCheck() = check;
        engine::Application::SetPersistentDataPath(data.string());
        State state = State::Running;
        {
            qx::client::StartupConfig config;
            config.contentDir = kContent.string();
            config.downloadRoot = (data / "downloads").string();
            config.update = qx::client::Endpoint{"127.0.0.1", server->Port()};
            config.updateSource = "the benchmark";
            qx::client::ClientStartup startup(std::move(config));
            startup.Prepare();
            startup.Init();
            for (int i = 0; i < 300 && !startup.FirstScene(); ++i) engine::Loop::Step(1.0f / 30);
            const auto end = Clock::now() + std::chrono::seconds(60);
            while (startup.State() == State::Running && Clock::now() < end) {
                engine::Loop::Step(1.0f / 30);
                startup.OnFrame();
                std::this_thread::yield();
            }
            state = startup.State();
        }
        qx::utility::HttpClient::Instance().OnSingletonDispose();
        qx::InstalledFiles::StartCheck() = Check::Digests;
        return state;
    }
    // The repair and check alone, as the start makes them.
    double Repair(Check check) {
        qx::ResetAllStatics();
        engine::Application::SetPersistentDataPath(data.string());
        qx::QXLConst::SetDownloadRootPath((data / "downloads").string());
        const auto t = Clock::now();
        qx::RepairDownloadsAtStart(check);
        return Since(t);
    }
};

Installed& TheInstall() {
    static Installed installed;
    return installed;
}

void BM_StartOfAnInstalledClient(benchmark::State& state) {
    auto& c = TheInstall();
    double digests = 0, times = 0, checkDigests = 0, checkTimes = 0;
    int64_t round = 0;
    for (auto _ : state) {
        // Both orders, so that neither start always follows the other.
        const bool digestsFirst = round++ % 2 == 0;
        for (const bool withDigests : {digestsFirst, !digestsFirst}) {
            const auto t = Clock::now();
            const State s = c.Start(withDigests ? Check::Digests : Check::TimesOnly);
            (withDigests ? digests : times) += Since(t);
            // A start that found anything to fetch or repair measured something else.
            if (s != State::AtLogin) {
                state.SkipWithError("the installed client did not reach the login screen");
                return;
            }
        }
        state.PauseTiming();
        checkDigests += c.Repair(Check::Digests);
        checkTimes += c.Repair(Check::TimesOnly);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["start_digests_ms"] = digests / n * 1000;
    state.counters["start_times_only_ms"] = times / n * 1000;
    state.counters["check_digests_ms"] = checkDigests / n * 1000;
    state.counters["check_times_only_ms"] = checkTimes / n * 1000;
    state.counters["cost"] = times > 0 ? digests / times - 1 : 0;
}
BENCHMARK(BM_StartOfAnInstalledClient)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
