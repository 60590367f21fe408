/*
 * Works out which bundle files differ between two folder states and serialises the resulting
 * entries into a pack. Between chooses a whole file or a patch for each path, and Encode turns
 * such a list into bytes, keeping its order. Write puts the same bytes in a file.
 */
#include "testing/updateserver/BundlePack.h"

#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>

#include "testing/updateserver/BinaryDiff.h"
#include "utility/ArchiveCodec.h"

namespace qx::updateserver {

std::vector<uint8_t> BundlePack::Encode(const std::vector<BundleEntry>& entries) {
    // Counts and lengths are stored as int32, so larger ones are refused before the casts below
    // and before any output is made.
    constexpr auto kMax = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    if (entries.size() > kMax) throw std::runtime_error("too many entries for a pack");
    int32_t whole = 0, patches = 0;
    for (const auto& e : entries) {
        if (e.data.size() > kMax) throw std::runtime_error("entry too large: " + e.name);
        (e.isDiff ? patches : whole)++;
    }
    std::ostringstream out(std::ios::binary);
    utility::ArchiveWriter writer(out);
    writer.WriteProperties();
    writer.WriteText(kHeader);
    writer.WriteInt32(whole);
    writer.WriteInt32(patches);
    writer.WriteInt32(static_cast<int32_t>(entries.size()));
    for (const auto& e : entries) {
        writer.WriteText(e.name);
        writer.WriteBool(e.isDiff);
        writer.WriteInt32(static_cast<int32_t>(e.data.size()));
        writer.WriteBytes(e.data.data(), e.data.size());
    }
    const std::string bytes = out.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void BundlePack::Write(const std::filesystem::path& pack, const std::vector<BundleEntry>& entries) {
    WriteFileBytes(pack, Encode(entries));
}

std::vector<BundleEntry> BundlePack::Between(const std::vector<PackFile>& from,
                                             const std::vector<PackFile>& to) {
    // Points into `from` instead of copying the data, so `from` must outlive the map. If a path
    // occurs twice, the later file wins.
    std::map<std::string, const std::vector<uint8_t>*> old;
    for (const auto& f : from) old[f.path] = &f.data;
    std::vector<BundleEntry> entries;
    for (const auto& f : to) {
        auto it = old.find(f.path);
        if (it == old.end() || it->second->empty()) {
            // The client cannot patch a file it lacks or holds empty.
            entries.push_back({f.path, false, f.data});
            continue;
        }
        if (*it->second == f.data) continue;
        std::vector<uint8_t> patch = BinaryDiff::Make(*it->second, f.data);
        // A tie goes to the whole file: a 200-byte patch for a 200-byte file is dropped. A file
        // that has become empty also goes whole, as no patch is smaller than 0 bytes.
        if (patch.size() < f.data.size())
            entries.push_back({f.path, true, std::move(patch)});
        else
            entries.push_back({f.path, false, f.data});
    }
    return entries;
}

}  // namespace qx::updateserver
