// Builds the client's content from its readable source: the built-in version (content/) into
// <out>/Configure/thrift, <out>/BaseConfigure.txt and <out>/StreamingAssets, and each newer version
// (content/releases/<version>/) into <out>/releases/<version>, the update server's folder. With
// --type-table, prints the source of a request or response type table made from the record
// classes' declared type ids.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/GameMgr.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "shell/RegisterShell.h"
#include "tools/contentbuild/ContentChecks.h"
#include "tools/contentbuild/ContentClasses.h"
#include "tools/contentbuild/ContentRelease.h"
#include "tools/contentbuild/ContentTables.h"
#include "ui/framework/RegisterUI.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: qx_contentbuild --content DIR --out DIR [--generated DIR] [--check-sprites]\n"
    "       qx_contentbuild --type-table request|response\n";

qx::contentbuild::RecordClasses Classes() { return qx::contentbuild::ClientRecordClasses(); }

int Build(const fs::path& content, const fs::path& out, const fs::path& generated,
          const qx::contentbuild::CheckOptions& checks) {
    namespace cb = qx::contentbuild;
    const auto classes = Classes();
    // The templates are checked against the client's own component types.
    qx::GameMgr::RegisterComponentType();
    qx::RegisterUIComponents();
    qx::shell::RegisterShellServices();
    qx::battle::presentation::RegisterBattlePresentation();
    // Everything is read and checked before anything is written.
    const auto versions = cb::ReadContent(content, classes, generated);
    const auto findings = cb::CheckContent(versions, checks);
    for (const auto& f : findings) std::fprintf(stderr, "qx_contentbuild: %s\n", f.c_str());
    if (!findings.empty()) return 1;
    const auto& builtIn = versions.front();
    const std::size_t tables = cb::WriteBuiltIn(builtIn, out, classes);
    std::printf("content %s: %zu tables into %s\n", builtIn.version.c_str(), tables,
                (out / "Configure" / "thrift").string().c_str());
    std::set<std::string> released;
    for (std::size_t i = 1; i < versions.size(); ++i) {
        const auto doc = cb::WriteRelease(versions, i, out, classes);
        released.insert(versions[i].version);
        std::printf("content %s: release into %s (configuration %s, scripts %s, bundles %s)\n",
                    versions[i].version.c_str(),
                    (out / "releases" / versions[i].version).string().c_str(),
                    doc.value("confVer", std::string("-")).c_str(),
                    doc.value("scriptVer", std::string("-")).c_str(),
                    doc.value("resVer", std::string("-")).c_str());
    }
    // A release whose source is gone must not be served.
    std::error_code ec;
    if (fs::is_directory(out / "releases", ec))
        for (const auto& entry : fs::directory_iterator(out / "releases"))
            if (!released.count(entry.path().filename().string())) fs::remove_all(entry.path());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "--type-table") {
            std::fputs(qx::contentbuild::TypeTableSource(args[1], Classes()).c_str(), stdout);
            return 0;
        }
        if (args.size() >= 4 && args[0] == "--content" && args[2] == "--out") {
            fs::path generated;
            qx::contentbuild::CheckOptions checks;
            bool ok = true;
            for (std::size_t i = 4; i < args.size() && ok; ++i) {
                if (args[i] == "--check-sprites") {
                    checks.sprites = true;
                } else if (args[i] == "--generated" && i + 1 < args.size() && generated.empty()) {
                    generated = args[++i];
                } else {
                    ok = false;
                }
            }
            if (ok) return Build(args[1], args[3], generated, checks);
        }
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qx_contentbuild: %s\n", e.what());
        return 1;
    }
}
