#include "update/ConfigPackReader.h"

#include <lzma.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "base/Exception.h"
#include "data/DownloadPaths.h"
#include "framework/XLogger.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

uint64_t ReadLE(const std::vector<uint8_t>& in, size_t& at, int bytes) {
    if (in.size() - at < static_cast<size_t>(bytes))
        throw FormatException("The configuration pack is truncated.");
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(in[at + i]) << (8 * i);
    at += bytes;
    return value;
}

// One entry's raw stream, decoded until `size` bytes are out; answers the bytes it consumed.
size_t DecodeStream(const uint8_t* in, size_t available, uint32_t props, uint32_t dict,
                    uint64_t size, std::vector<uint8_t>& out, const std::string& path) {
    lzma_options_lzma opt{};
    if (lzma_lzma_preset(&opt, LZMA_PRESET_DEFAULT))
        throw FormatException("The LZMA decoder cannot be set up.");
    opt.lc = props % 9;
    opt.lp = (props / 9) % 5;
    opt.pb = props / 45;
    opt.dict_size = dict;
    opt.ext_flags = 0;
    lzma_set_ext_size(opt, size);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&strm, filters) != LZMA_OK)
        throw FormatException("The LZMA decoder cannot be set up.");
    strm.next_in = in;
    strm.avail_in = available;
    lzma_ret ret = LZMA_OK;
    uint8_t buffer[64 * 1024];
    // The output grows with what the decoder produces, never with what the size claims.
    while (ret == LZMA_OK) {
        strm.next_out = buffer;
        strm.avail_out = sizeof buffer;
        ret = lzma_code(&strm, LZMA_FINISH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - strm.avail_out));
    }
    const size_t consumed = strm.total_in;
    lzma_end(&strm);
    if (ret != LZMA_STREAM_END || out.size() != size)
        throw FormatException("The configuration pack's entry '" + path + "' does not decode.");
    return consumed;
}

}  // namespace

std::vector<ConfigPackReader::Entry> ConfigPackReader::Decode(const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    const uint32_t props = static_cast<uint32_t>(ReadLE(bytes, at, 1));
    if (props >= 9 * 5 * 5)
        throw FormatException("The configuration pack's LZMA properties are bad.");
    const auto dict = static_cast<uint32_t>(ReadLE(bytes, at, 4));
    const auto count = static_cast<int32_t>(ReadLE(bytes, at, 4));
    if (count < 0) throw FormatException("The configuration pack's file count is negative.");
    std::vector<Entry> entries;
    for (int32_t i = 0; i < count; ++i) {
        const auto length = static_cast<int32_t>(ReadLE(bytes, at, 4));
        if (length < 0 || bytes.size() - at < static_cast<size_t>(length))
            throw FormatException("The configuration pack's path length is bad.");
        Entry entry;
        entry.path.assign(reinterpret_cast<const char*>(bytes.data() + at),
                          static_cast<size_t>(length));
        at += static_cast<size_t>(length);
        const auto size = static_cast<int64_t>(ReadLE(bytes, at, 8));
        if (size < 0) throw FormatException("The configuration pack's file size is negative.");
        at += DecodeStream(bytes.data() + at, bytes.size() - at, props, dict,
                           static_cast<uint64_t>(size), entry.data, entry.path);
        entries.push_back(std::move(entry));
    }
    if (at != bytes.size())
        throw FormatException("The configuration pack has bytes after its end.");
    return entries;
}

void ConfigPackReader::Unpack(const std::string& packPath, const std::string& root,
                              const std::function<void(float)>& onProgress) {
    if (root.empty() || fs::path(root) == fs::path("/"))
        throw ArgumentException("The download root is not set.");
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(packPath, std::ios::binary);
        if (!in) throw IOException("Could not open '" + packPath + "'.");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto entries = Decode(bytes);
    bytes.clear();

    struct Placed {
        std::string staged, target;
    };
    std::vector<Placed> placed;
    const fs::path staging = fs::path(root) / Staging_Folder;
    std::error_code ec;
    fs::remove_all(staging, ec);
    try {
        for (const auto& entry : entries) {
            auto target = data::JoinInsideRoot(root, entry.path);
            auto staged = data::JoinInsideRoot(staging.string(), entry.path);
            if (!target || !staged || entry.path.empty())
                throw ArgumentException(
                    "The configuration pack names a path outside the download root: " + entry.path);
            fs::create_directories(fs::path(*staged).parent_path());
            std::ofstream out(*staged, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(entry.data.data()),
                      static_cast<std::streamsize>(entry.data.size()));
            out.close();
            if (!out) throw IOException("Could not write '" + *staged + "'.");
            placed.push_back({*staged, *target});
        }
    } catch (...) {
        fs::remove_all(staging, ec);
        throw;
    }
    const auto n = placed.size();
    for (size_t i = 0; i < n; ++i) {
        if (onProgress) onProgress(static_cast<float>(i) / static_cast<float>(n));
        const auto& p = placed[i];
        fs::create_directories(fs::path(p.target).parent_path(), ec);
        fs::rename(p.staged, p.target, ec);
        if (!ec) continue;
        XLogger::LogError("Could not replace '" + p.target + "': " + ec.message());
        fs::rename(p.staged, p.target + ".1", ec);
        if (ec) XLogger::LogError("Could not write '" + p.target + ".1': " + ec.message());
    }
    fs::remove_all(staging, ec);
}

}  // namespace qx
