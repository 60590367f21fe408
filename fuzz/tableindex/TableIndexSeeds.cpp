// Writes the seed corpus of fuzz_tableindex into the folder given: indexes whose entries name the
// table inside the root, one outside it, a link out of it and an absolute path.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apprecords/VersionItem.h"
#include "apprecords/VersionItemList.h"
#include "data/Thriftxtension.h"

namespace msg = com::tolvo::messages;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"Inside", "Configure/thrift/Inside.bytes"},
        {"Outside", "../outside.bytes"},
        {"Link", "link.bytes"},
        {"Absolute", "/etc/hostname"},
    };
    for (size_t n = 1; n <= entries.size(); ++n) {
        auto items = std::make_shared<std::vector<std::shared_ptr<msg::VersionItem>>>();
        for (size_t i = 0; i < n; ++i) {
            auto item = std::make_shared<msg::VersionItem>(entries[i].first);
            item->set_LocalPath(entries[i].second);
            item->set_AssetPath("Configure/thrift/" + entries[i].first);
            items->push_back(item);
        }
        msg::VersionItemList index(items);
        index.set_Version("1.0." + std::to_string(n));
        std::ofstream(out / ("index" + std::to_string(n)), std::ios::binary)
            << qx::Thriftxtension::Write(index);
    }
    return 0;
}
