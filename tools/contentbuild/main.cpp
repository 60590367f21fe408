// Builds the client's content from its readable source: the built-in version (content/) into
// <out>/Configure/thrift, <out>/BaseConfigure.txt and <out>/StreamingAssets, and each newer version
// (content/releases/<version>/) into <out>/releases/<version>, the update server's folder. With
// --type-table, prints the source of a request or response type table made from the record
// classes' declared type ids.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/Template.h"
#include "tools/contentbuild/ComponentTypes.h"
#include "tools/contentbuild/ContentChecks.h"
#include "tools/contentbuild/ContentClasses.h"
#include "tools/contentbuild/ContentRelease.h"
#include "tools/contentbuild/ContentTables.h"
#include "tools/contentbuild/TemplateSource.h"

namespace {

namespace fs = std::filesystem;

// Printed to stderr, with exit code 2, when main matches no mode. Options are matched by position,
// so the order shown here is the order required.
constexpr const char* kUsage =
    "usage: qx_contentbuild --content DIR --out DIR [--generated DIR] [--check-sprites]\n"
    "       qx_contentbuild --type-table request|response\n"
    "       qx_contentbuild --convert [--pieces DIR] TEMPLATE.json...\n";

// Binary mode keeps the bytes as stored, with no line-ending translation. A file that cannot be
// opened ends the run through main's handler.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw qx::contentbuild::ContentError(path.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rewrites templates in the compact form (an engine-form one converted, a compact one
// normalised), after checking that the object tree they build is the one they built before but
// for the widgets' element ids, which are listed. Nothing is written when any tree differs.
int Convert(const std::vector<std::string>& args) {
    namespace cb = qx::contentbuild;
    using json = nlohmann::ordered_json;
    // args[0] is "--convert", so templates start at index 1, or at 3 after "--pieces DIR". The
    // option counts only directly after "--convert", and the default folder is relative to the
    // working directory.
    std::size_t at = 1;
    fs::path pieceFolder = "content/pieces";
    if (args.size() > 2 && args[1] == "--pieces") {
        pieceFolder = args[2];
        at = 3;
    }
    // Must come before the conversions: ComponentDefaults answers nullptr for a type that is not
    // registered.
    qx::contentbuild::RegisterClientComponentTypes();
    const cb::Pieces pieces = cb::ReadPieces(pieceFolder);
    cb::ComponentDefaults defaults;
    // Finished texts wait here until each template has passed its checks, so a throw in the loop
    // below leaves the files on disk untouched.
    std::vector<std::pair<fs::path, std::string>> out;
    std::size_t changed = 0;
    for (; at < args.size(); ++at) {
        const fs::path file = args[at];
        const std::string name = file.string();
        const json source = cb::ParseStrictJson(name, ReadFile(file));
        // An engine-form template is converted as written; a compact one from its expansion.
        json engineForm = source;
        // The engine's parser serves as the test of form: what it rejects is taken to be compact.
        // A damaged engine-form template therefore also goes to ExpandTemplate, and any error
        // reported is the one raised there.
        try {
            engine::Template::Parse(source.dump(), name);
        } catch (const std::exception&) {
            engineForm = cb::ExpandTemplate(source, pieces, defaults, name);
        }
        // The reference for the comparison below, taken before compaction changes any element id.
        const std::string before = engineForm.dump();
        std::vector<cb::ElementIdChange> changes;
        std::vector<std::string> dropped;
        const json compact =
            cb::CompactTemplate(engineForm, pieces, defaults, name, &changes, &dropped);
        for (const auto& d : dropped)
            std::printf("%s: %s: no such field, left out\n", name.c_str(), d.c_str());
        const json expanded = cb::ExpandTemplate(compact, pieces, defaults, name);
        std::size_t ids = 0;
        std::vector<std::string> other;
        // The limit is far above the default of 20 because the differences are counted, not just
        // shown. With 25 changed ids, a list cut at 20 would fail the count check below.
        for (const auto& d : cb::JsonDifferences(cb::ObjectTree(before, name),
                                                 cb::ObjectTree(expanded.dump(), name), 100000)) {
            // A difference reads "<path>: <a> / <b>", so the colon makes this match only a path
            // that ends in the elementId field.
            if (d.find("/elementId:") != std::string::npos)
                ++ids;
            else
                other.push_back(d);
        }
        if (!other.empty()) {
            for (std::size_t i = 0; i < other.size() && i < 10; ++i)
                std::fprintf(stderr, "%s: %s\n", name.c_str(), other[i].c_str());
            throw cb::ContentError(name + ": the compact form builds another object tree");
        }
        // The differing ids must be as many as the changes CompactTemplate reported. Only the
        // counts are compared, not the paths.
        if (ids != changes.size())
            throw cb::ContentError(name + ": " + std::to_string(ids) + " element ids differ, " +
                                   std::to_string(changes.size()) + " expected");
        // Compacting the expansion and expanding it once more must give the same JSON, so that a
        // repeated conversion settles on one form.
        const json again = cb::ExpandTemplate(cb::CompactTemplate(expanded, pieces, defaults, name),
                                              pieces, defaults, name);
        if (again != expanded)
            throw cb::ContentError(name + ": converting its expansion again gives another form");
        // A widget that had no id before is not listed, but it still counts in the total.
        for (const auto& c : changes)
            if (!c.before.empty())
                std::printf("%s: %s: #%s -> #%s\n", name.c_str(), c.path.c_str(), c.before.c_str(),
                            c.after.c_str());
        changed += changes.size();
        out.emplace_back(file, compact.dump(1) + "\n");
    }
    for (const auto& [file, text] : out) {
        std::ofstream o(file, std::ios::binary | std::ios::trunc);
        o << text;
        if (!o) throw cb::ContentError(file.string() + ": cannot be written");
    }
    std::printf("converted %zu templates; same object trees; %zu widgets take their element id\n",
                out.size(), changed);
    return 0;
}

// Shared by Build and --type-table, so both work from the same set of record classes.
qx::contentbuild::RecordClasses Classes() { return qx::contentbuild::ClientRecordClasses(); }

int Build(const fs::path& content, const fs::path& out, const fs::path& generated,
          const qx::contentbuild::CheckOptions& checks) {
    namespace cb = qx::contentbuild;
    const auto classes = Classes();
    // The templates are checked against the client's own component types.
    qx::contentbuild::RegisterClientComponentTypes();
    // Everything is read and checked before anything is written.
    const auto versions = cb::ReadContent(content, classes, generated);
    // All findings are printed before giving up, and a single one stops the build with the output
    // folder untouched.
    const auto findings = cb::CheckContent(versions, checks);
    for (const auto& f : findings) std::fprintf(stderr, "qx_contentbuild: %s\n", f.c_str());
    if (!findings.empty()) return 1;
    // The first entry is the built-in version and the rest are releases, hence the loop from 1.
    // ReadContent must return at least one entry.
    const auto& builtIn = versions.front();
    const std::size_t tables = cb::WriteBuiltIn(builtIn, out, classes);
    std::printf("content %s: %zu tables into %s\n", builtIn.version.c_str(), tables,
                (out / "Configure" / "thrift").string().c_str());
    std::set<std::string> released;
    for (std::size_t i = 1; i < versions.size(); ++i) {
        // WriteRelease gets the whole list and an index, not just the one version. A key absent
        // from the returned document is printed as "-".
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
    // The error code makes a missing releases folder a plain skip instead of an exception. If 1.1
    // and 1.2 were just written, a leftover 1.3 is deleted, as is any other entry not named after
    // a written release.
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
        if (!args.empty() && args[0] == "--convert") return Convert(args);
        if (args.size() >= 4 && args[0] == "--content" && args[2] == "--out") {
            fs::path generated;
            qx::contentbuild::CheckOptions checks;
            bool ok = true;
            // Options after the four fixed arguments may come in either order. "--generated" takes
            // the next argument as its value and steps over it; without a value, or given a second
            // time, it falls to the last branch and the usage text.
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
        // Exit code 1 covers exceptions and content findings, while 2 is kept for a command line
        // that was not understood.
        std::fprintf(stderr, "qx_contentbuild: %s\n", e.what());
        return 1;
    }
}
