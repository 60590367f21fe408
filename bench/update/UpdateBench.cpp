// The update sequence against the loopback update server: a configuration pack of a few MiB
// (check, download, digest, unpack, tables read again) and a bundle pack of a few MiB (check,
// download, digest, install), each beside the bare transfer of the same pack and its bare unpack
// in the same run. The bare transfer writes the pack to a file as it arrives, as a download that
// can resume must (the client's does), and checks the same digest the client checks (MD5 of the
// pack); its unpack writes and flushes with the client's own file steps (every file and folder
// flushed once, together), as an install that survives a crash must. The counter "overhead" is
// the client's time over the bare work's; "overhead_in_memory" the same over a bare transfer
// that only holds the pack in memory (its time is "transfer_in_memory_ms").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ClientLogHelper.h"
#include "app/PlaySetting.h"
#include "app/QXLConst.h"
#include "apprecords/VersionItem.h"
#include "apprecords/VersionItemList.h"
#include "base/StaticReset.h"
#include "data/Thriftxtension.h"
#include "engine/Application.h"
#include "engine/Loop.h"
#include "network/URLMgr.h"
#include "testing/updateserver/ConfigPack.h"
#include "testing/updateserver/Files.h"
#include "testing/updateserver/ReleaseBuilder.h"
#include "testing/updateserver/UpdateServer.h"
#include "update/InstallJournal.h"
#include "update/VersionCtrl.h"
#include "update/VersionManager.h"
#include "update/tests/ServerURLs.h"
#include "utility/ArchiveCodec.h"
#include "utility/HttpClient.h"
#include "utility/QXDigests.h"

namespace {

namespace fs = std::filesystem;
namespace msg = com::tolvo::messages;
using Clock = std::chrono::steady_clock;
using qx::updateserver::PackFile;
using qx::updateserver::ReleaseBuilder;

constexpr size_t kConfigFiles = 24, kConfigFileSize = 128 << 10;  // 3 MiB of tables
constexpr size_t kBundles = 16, kBundleSize = 256 << 10;          // 4 MiB of bundles

std::vector<uint8_t> Random(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(gen() % 64);  // compressible, like real data
    return v;
}

std::vector<PackFile> Configuration(const std::string& version) {
    auto items = std::make_shared<std::vector<std::shared_ptr<msg::VersionItem>>>();
    std::vector<PackFile> files;
    for (size_t i = 0; i < kConfigFiles; ++i) {
        const std::string name = "Table" + std::to_string(i);
        auto item = std::make_shared<msg::VersionItem>(name);
        item->set_LocalPath("Configure/thrift/" + name + ".bytes");
        items->push_back(item);
        files.push_back({"Configure/thrift/" + name + ".bytes",
                         Random(kConfigFileSize, static_cast<uint32_t>(i + 31 * version.size()))});
    }
    msg::VersionItemList index(items);
    index.set_Version(version);
    const std::string bytes = qx::Thriftxtension::Write(index);
    files.push_back({qx::VersionManager::Local_Index_Path, {bytes.begin(), bytes.end()}});
    return files;
}

// One release (configuration 1.0 -> 1.1, bundles 1.0 -> 1.1) served for the whole run, and the
// client's folders.
struct Release {
    qx::updateserver::ScratchDir scratch;
    fs::path base = scratch.path();
    std::vector<PackFile> conf10, conf11, bundles10, bundles11;
    std::unique_ptr<qx::updateserver::UpdateServer> server;
    Release() {
        conf10 = Configuration("1.0");
        conf11 = Configuration("1.1");
        for (size_t i = 0; i < kBundles; ++i)
            bundles11.push_back({"b" + std::to_string(i) + ".bytes",
                                 Random(kBundleSize, static_cast<uint32_t>(100 + i))});
        bundles10 = {bundles11[0]};
        ReleaseBuilder builder(base / "release");
        builder.AddConfig("1.0", conf10);
        builder.AddConfig("1.1", conf11);
        builder.AddBundles("1.0", bundles10);
        builder.AddBundles("1.1", bundles11);
        builder.Write();
        qx::updateserver::UpdateServerOptions options;
        options.contentRoot = base / "release";
        server = std::make_unique<qx::updateserver::UpdateServer>(options);
        server->Start();
    }
    ~Release() { server->Stop(); }
    fs::path Root() const { return base / "root"; }
    fs::path Package() const { return base / "package"; }
};

Release& TheRelease() {
    static Release release;
    return release;
}

// A new process. For the configuration: the download root holds the tables of 1.0. For the
// bundles: it holds the current tables, and the package the bundles of 1.0.
void FreshClient(Release& r, bool withBundles) {
    std::error_code ec;
    fs::remove_all(r.Root(), ec);
    fs::remove_all(r.Package(), ec);
    for (const auto& f : withBundles ? r.conf11 : r.conf10)
        qx::updateserver::WriteFileBytes(r.Root() / f.path, f.data);
    if (withBundles) {
        for (const auto& f : r.bundles10)
            qx::updateserver::WriteFileBytes(r.Package() / "abs" / f.path, f.data);
        qx::updateserver::WriteFileText(r.Package() / "abs/abVer.txt", "1.0");
    }
    // On disk before the run, so that its flushes do not write out the set-up's files.
    qx::FileSteps::SyncTree(r.Root().string());
    if (withBundles) qx::FileSteps::SyncTree(r.Package().string());
    qx::ResetAllStatics();
    engine::Application::SetAssetsPath(QX_CONTENT_DIR);
    engine::Application::SetStreamingAssetsPath(r.Package().string());
    qx::QXLConst::SetDownloadRootPath(r.Root().string());
    qx::PlaySetting::SetIsRuntimeMode(true);
    qx::URLMgr::SetContext(std::make_shared<qx::updatetest::ServerURLs>(r.server->Port()));
    qx::ClientLogHelper::Settings().serverUrl =
        r.server->BaseUrl() + qx::ClientLogHelper::ReportPath;
    qx::VersionManager::Install();
    qx::VersionCtrl::ReloadGame() = [] {};
}

// One normal run of the sequence, frames driven until preload.
void RunSequence() {
    bool preloaded = false;
    auto& ctrl = qx::VersionCtrl::Instance();
    ctrl.onPreload = [&preloaded] { preloaded = true; };
    ctrl.OnStart(false);
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (!preloaded && Clock::now() < end) {
        engine::Loop::Step(1.0f / 60);
        std::this_thread::yield();
    }
    ctrl.onPreload = nullptr;
    if (!preloaded) throw std::runtime_error("the update did not reach preload");
}

// The bare transfer: the body held in memory and, with `file`, written to it as it arrives.
std::string Get(Release& r, const std::string& path, const fs::path* file) {
    httplib::Client cli("127.0.0.1", r.server->Port());
    int fd = -1;
    if (file) {
        fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("open " + file->string());
    }
    std::string body;
    size_t inFile = 0;
    bool wrote = true;
    // Out from the held body in pieces of at least 256 KiB, as the client writes.
    auto writeOut = [&](size_t atLeast) {
        if (fd < 0 || body.size() - inFile < atLeast) return;
        while (wrote && inFile < body.size()) {
            const ssize_t w = ::write(fd, body.data() + inFile, body.size() - inFile);
            if (w <= 0)
                wrote = false;
            else
                inFile += static_cast<size_t>(w);
        }
    };
    auto res = cli.Get(path.c_str(), [&](const char* data, size_t n) {
        body.append(data, n);
        writeOut(256 << 10);
        return wrote;
    });
    writeOut(1);
    if (fd >= 0) ::close(fd);
    if (!res || res->status != 200 || !wrote) throw std::runtime_error("GET " + path);
    return body;
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Times the client's run and, in the same iteration with the timer paused, the bare transfers
// (held in memory; written to a file as well) with the digest check and the bare unpack of the
// same pack.
template <class Installed, class Bare>
void Compare(benchmark::State& state, bool withBundles, Installed installed,
             const std::string& packPath, Bare bare) {
    auto& r = TheRelease();
    double client = 0, transfer = 0, inMemory = 0, unpack = 0;
    const std::string expected = qx::utility::Digests::Security::MD5::GetFileHash(
        (r.base / "release" / packPath.substr(1)).string());
    for (auto _ : state) {
        state.PauseTiming();
        FreshClient(r, withBundles);
        state.ResumeTiming();
        const auto start = Clock::now();
        RunSequence();
        client += Seconds(start);
        state.PauseTiming();
        // A run that did not install measures nothing.
        if (!installed()) {
            state.SkipWithError("the update did not install the new version");
            break;
        }
        // Each bare transfer makes the check the client makes of the document's digest.
        auto fetch = [&](const fs::path* file, double& sum) {
            const auto t = Clock::now();
            std::string bytes = Get(r, packPath, file);
            if (qx::utility::Digests::Security::MD5::Get(bytes) != expected)
                throw std::runtime_error("the pack's digest differs from the document's");
            sum += Seconds(t);
            return bytes;
        };
        fetch(nullptr, inMemory);
        const fs::path packFile = r.base / "bare.pack";
        const std::string bytes = fetch(&packFile, transfer);
        fs::remove_all(r.base / "bare");
        auto t = Clock::now();
        bare(bytes, r.base / "bare");
        unpack += Seconds(t);
        fs::remove(packFile);
        qx::utility::HttpClient::Instance().OnSingletonDispose();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["client_ms"] = client / n * 1000;
    state.counters["transfer_ms"] = transfer / n * 1000;
    state.counters["unpack_ms"] = unpack / n * 1000;
    state.counters["transfer_in_memory_ms"] = inMemory / n * 1000;
    state.counters["overhead"] = transfer + unpack > 0 ? client / (transfer + unpack) : 0;
    state.counters["overhead_in_memory"] = inMemory + unpack > 0 ? client / (inMemory + unpack) : 0;
}

void BM_ConfigurationPack(benchmark::State& state) {
    Compare(
        state, false, [] { return qx::VersionManager::Instance().Version() == "1.1"; },
        "/" + ReleaseBuilder::ConfigPackPath("1.1"),
        [](const std::string& bytes, const fs::path& out) {
            for (const auto& f : qx::updateserver::ConfigPack::Decode(
                     std::vector<uint8_t>(bytes.begin(), bytes.end())))
                qx::FileSteps::WriteFileUnsynced((out / f.path).string(), f.data.data(),
                                                 f.data.size());
            qx::FileSteps::SyncTree(out.string());
        });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kConfigFiles * kConfigFileSize));
}
BENCHMARK(BM_ConfigurationPack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BundlePack(benchmark::State& state) {
    Compare(
        state, true, [] { return qx::QXLConst::GetAssetBundleVersion() == "1.1"; },
        "/" + ReleaseBuilder::BundlePackPath("1.0@1.1"),
        [](const std::string& bytes, const fs::path& out) {
            std::istringstream in(bytes);
            qx::utility::ArchiveReader reader(in);
            const int32_t count = qx::utility::ReadUpdateArchiveHead(reader);
            for (int32_t i = 0; i < count; ++i) {
                auto entry = qx::utility::ReadUpdateArchiveEntry(reader);
                qx::FileSteps::WriteFileUnsynced((out / entry.name).string(), entry.data.data(),
                                                 entry.data.size());
            }
            qx::FileSteps::SyncTree(out.string());
        });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kBundles * kBundleSize));
}
BENCHMARK(BM_BundlePack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
