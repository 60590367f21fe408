// Arbitrary bytes as the downloaded table index under a download root that holds a table, with a
// table and a link to it outside the root: the version manager reads the index, and every table
// it lists is looked up. A table read from a download must come from inside the root.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/PlaySetting.h"
#include "app/QXLConst.h"
#include "apprecords/VersionItemList.h"
#include "data/DownloadPaths.h"
#include "data/Thriftxtension.h"
#include "engine/Application.h"
#include "tables/ConstStringDict.h"
#include "update/VersionManager.h"

namespace fs = std::filesystem;
namespace msg = com::tolvo::messages;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Folders {
    fs::path base, root;
    Folders() {
        base = fs::temp_directory_path() / ("qx-fuzz-tableindex-" + std::to_string(getpid()));
        root = base / "root";
        const auto table = qx::Thriftxtension::Write(msg::ConstStringDict("in"));
        Write(root / "Configure/thrift/Inside.bytes", table);
        Write(base / "outside.bytes", qx::Thriftxtension::Write(msg::ConstStringDict("out")));
        fs::create_directories(base / "assets");
        std::error_code ec;
        fs::create_symlink(base / "outside.bytes", root / "link.bytes", ec);
        engine::Application::SetAssetsPath((base / "assets").string());
        qx::QXLConst::SetDownloadRootPath(root.string());
        qx::PlaySetting::SetIsRuntimeMode(true);
        qx::VersionManager::Install();
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folders folders;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Write(folders.root / qx::VersionManager::Local_Index_Path, bytes);
    auto& manager = qx::VersionManager::Instance();
    manager.Load();
    (void)manager.Version();
    std::shared_ptr<msg::VersionItemList> index;
    try {
        index = qx::Thriftxtension::ToThrift<msg::VersionItemList>(bytes);
    } catch (const std::exception&) {
        return 0;
    }
    if (!index || !index->get_Items()) return 0;
    for (const auto& item : *index->get_Items()) {
        if (!item || !item->get_VersionName()) continue;
        const std::string& name = *item->get_VersionName();
        try {
            (void)manager.GetResVersionData<msg::ConstStringDict>(name, false);
        } catch (const std::exception&) {
        }
        if (auto from = manager.DownloadedFrom(name))
            Check(qx::data::IsInsideRoot(folders.root.string(), *from));
    }
    return 0;
}
