// Builds the client's content: every table of <content>/tables/<Name>.json into
// <out>/Configure/thrift/<Name>.bytes (one root record in the Thrift binary protocol) and the index
// <out>/Configure/thrift/VersionItemList.bytes. With --type-table, prints the source of a request
// or response type table made from the record classes' declared type ids.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "apprecords/AppRegistry.h"
#include "netframework/NetFrameworkRegistry.h"
#include "netrecords/NetworkRegistry.h"
#include "protocol/ProtocolRegistry.h"
#include "tables/TableRegistry.h"
#include "thrift/Protocol.h"
#include "tools/contentbuild/ContentTables.h"

namespace {

namespace fs = std::filesystem;
using qx::contentbuild::ContentError;

constexpr const char* kUsage =
    "usage: qx_contentbuild --content DIR --out DIR\n"
    "       qx_contentbuild --type-table request|response\n";
constexpr const char* kIndexName = "VersionItemList";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Beside the target first, then moved over it, so a reader never sees half a table.
void WriteFile(const fs::path& path, const std::string& bytes) {
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) throw ContentError(temp.string() + ": cannot be written");
    }
    fs::rename(temp, path);
}

qx::contentbuild::RecordClasses Classes() {
    qx::contentbuild::RecordClasses classes;
    classes.Add(com::tolvo::messages::NetworkRegistry());
    classes.Add(com::tolvo::messages::TableRegistry());
    classes.Add(com::tolvo::messages::AppRegistry());
    classes.Add(com::tolvo::messages::ProtocolRegistry());
    classes.Add(com::vantrel::framework::messages::NetFrameworkRegistry());
    return classes;
}

int Build(const fs::path& content, const fs::path& out) {
    const auto classes = Classes();
    const auto manifest = qx::contentbuild::ReadManifest((content / "content.json").string(),
                                                         ReadText(content / "content.json"));
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(content / "tables"))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());

    const fs::path folder = out / "Configure" / "thrift";
    fs::create_directories(folder);
    std::vector<std::string> names;
    std::set<std::string> written;
    for (const auto& source : sources) {
        const std::string name = source.stem().string();
        if (name == kIndexName)
            throw ContentError(source.string() + ": the index is built, not written by hand");
        auto root = qx::contentbuild::ReadTable(source.string(), ReadText(source), classes);
        WriteFile(folder / (name + ".bytes"), qx::thrift::Serialize(*root));
        names.push_back(name);
        written.insert(name + ".bytes");
    }
    auto index = qx::contentbuild::MakeIndex(names, manifest, classes);
    WriteFile(folder / (std::string(kIndexName) + ".bytes"), qx::thrift::Serialize(*index));
    written.insert(std::string(kIndexName) + ".bytes");
    // A table whose source is gone must not linger: the loader would still find it by name.
    for (const auto& entry : fs::directory_iterator(folder))
        if (!written.count(entry.path().filename().string())) fs::remove_all(entry.path());
    std::printf("content %s: %zu tables into %s\n", manifest.version.c_str(), names.size(),
                folder.string().c_str());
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
        if (args.size() == 4 && args[0] == "--content" && args[2] == "--out")
            return Build(args[1], args[3]);
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qx_contentbuild: %s\n", e.what());
        return 1;
    }
}
