// Extraction of a folder archive of a few MiB, and application of binary patches from 4 KiB to
// 4 MiB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "utility/QXLZMA.h"
#include "utility/QXPatcher.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Random(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(gen() % 64);  // compressible, like real assets
    return v;
}

struct Workspace {
    fs::path root;
    Workspace() {
        std::string tmpl = (fs::temp_directory_path() / "qxbench-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
    }
    ~Workspace() { fs::remove_all(root); }
};

void BM_FolderArchiveExtraction(benchmark::State& state) {
    Workspace ws;
    std::vector<std::string> files;
    for (int i = 0; i < 64; ++i) {
        const fs::path p =
            ws.root / "src" / ("d" + std::to_string(i % 8)) / ("f" + std::to_string(i));
        fs::create_directories(p.parent_path());
        const auto data = Random(64 * 1024, static_cast<uint32_t>(i));
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
        files.push_back(p.string());
    }
    const std::string archive = (ws.root / "pack.bin").string();
    qx::utility::LZMA::SimpleZip(archive, files);
    for (auto _ : state) qx::utility::LZMA::SimpleUnzip(archive, (ws.root / "out").string());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64 * 64 * 1024);
}
BENCHMARK(BM_FolderArchiveExtraction)->Unit(benchmark::kMillisecond);

// Argument: size of the old data; the new data has a change every 2 KiB and 5000 inserted bytes.
// The small sizes show the fixed cost of one application (small patches are the common case).
void BM_PatchApplication(benchmark::State& state) {
    const auto oldData = Random(static_cast<size_t>(state.range(0)), 1);
    auto newData = oldData;
    std::mt19937 gen(2);
    for (size_t i = 0; i < oldData.size() / 2048; ++i) newData[gen() % newData.size()] ^= 0x11;
    newData.insert(newData.begin() + static_cast<long>(newData.size() / 4), 5000, 7);
    std::stringstream patch;
    qx::utility::Patcher::Patcher_Create(oldData, newData, patch);
    const std::string patchBytes = patch.str();
    const std::string oldText(oldData.begin(), oldData.end());
    for (auto _ : state) {
        std::istringstream old(oldText);
        std::ostringstream out;
        qx::utility::Patcher::Apply(
            old, [&] { return std::make_unique<std::istringstream>(patchBytes); }, out);
        benchmark::DoNotOptimize(out.tellp());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(newData.size()));
}
BENCHMARK(BM_PatchApplication)
    ->Arg(4 << 10)
    ->Arg(64 << 10)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
