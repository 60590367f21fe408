/*
 * Encodes files into a config pack and decodes them back. A pack starts with an LZMA properties
 * byte, a 4-byte dictionary size and a 4-byte file count; each file follows as path length, path,
 * 8-byte unpacked size and a raw LZMA stream. The packed length is not stored, so an entry's end
 * is known only once its stream is decoded, and entries have to be read in order. Write and Read
 * do the same through a file.
 */
#include "testing/updateserver/ConfigPack.h"

#include <lzma.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace qx::updateserver {

namespace {

// Used for encoding only; Decode takes these settings from the pack's first byte.
constexpr uint32_t kLc = 3, kLp = 0, kPb = 2;

// Lowest byte first: 300 in 4 bytes is 44, 1, 0, 0.
void PutLE(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Needs `at` to be no larger than the input, as the unsigned subtraction would wrap otherwise.
// `at` moves only after a successful read.
uint64_t GetLE(const std::vector<uint8_t>& in, size_t& at, int bytes) {
    if (in.size() - at < static_cast<size_t>(bytes)) throw std::runtime_error("pack truncated");
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(in[at + i]) << (8 * i);
    at += bytes;
    return value;
}

lzma_options_lzma Options(uint32_t lc, uint32_t lp, uint32_t pb, uint32_t dict) {
    lzma_options_lzma opt;
    // The preset returns true on failure. It fills in the match-finder settings, so it has to run
    // before the values from the pack replace its own.
    if (lzma_lzma_preset(&opt, LZMA_PRESET_DEFAULT)) throw std::runtime_error("LZMA preset failed");
    opt.lc = lc;
    opt.lp = lp;
    opt.pb = pb;
    opt.dict_size = dict;
    // No end marker: the entry's size says where its data stops.
    opt.ext_flags = 0;
    // All ones stands for an unknown size; Decode puts the entry's real size in its place.
    opt.ext_size_low = std::numeric_limits<uint32_t>::max();
    opt.ext_size_high = std::numeric_limits<uint32_t>::max();
    return opt;
}

// Appends one file's stream to `out`, leaving what is already there. The whole input is supplied
// up front, so every call can use LZMA_FINISH, and the loop only drains output in 64 KiB pieces.
void EncodeStream(const std::vector<uint8_t>& data, std::vector<uint8_t>& out) {
    lzma_options_lzma opt = Options(kLc, kLp, kPb, ConfigPack::kDictionarySize);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&strm, filters) != LZMA_OK)
        throw std::runtime_error("LZMA encoder set-up failed");
    strm.next_in = data.data();
    strm.avail_in = data.size();
    uint8_t buffer[64 * 1024];
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK) {
        strm.next_out = buffer;
        strm.avail_out = sizeof buffer;
        ret = lzma_code(&strm, LZMA_FINISH);
        // Copied before `ret` is looked at, because the call that reports the stream's end can
        // also deliver its last bytes.
        out.insert(out.end(), buffer, buffer + (sizeof buffer - strm.avail_out));
    }
    // Frees the coder before the check, so a failed encoding does not leak it.
    lzma_end(&strm);
    if (ret != LZMA_STREAM_END) throw std::runtime_error("LZMA encoding failed");
}

}  // namespace

std::vector<uint8_t> ConfigPack::Encode(const std::vector<PackFile>& files) {
    if (files.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::runtime_error("too many files for a pack");
    std::vector<uint8_t> out;
    // Packs three settings into one byte: (2 * 5 + 0) * 9 + 3 = 93.
    out.push_back(static_cast<uint8_t>((kPb * 5 + kLp) * 9 + kLc));
    PutLE(out, kDictionarySize, 4);
    PutLE(out, files.size(), 4);
    for (const auto& file : files) {
        PutLE(out, file.path.size(), 4);
        out.insert(out.end(), file.path.begin(), file.path.end());
        PutLE(out, file.data.size(), 8);
        EncodeStream(file.data, out);
    }
    return out;
}

void ConfigPack::Write(const std::filesystem::path& pack, const std::vector<PackFile>& files) {
    WriteFileBytes(pack, Encode(files));
}

std::vector<PackFile> ConfigPack::Decode(const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    if (bytes.size() < 5) throw std::runtime_error("pack truncated");
    uint32_t props = bytes[0];
    // lc is below 9 and lp and pb are below 5, so the largest valid byte is 224. Unpacking 93
    // gives 93 % 9 = 3, (93 / 9) % 5 = 0 and 93 / 45 = 2.
    if (props >= 9 * 5 * 5) throw std::runtime_error("bad LZMA properties");
    const uint32_t lc = props % 9, lp = (props / 9) % 5, pb = props / 45;
    at = 1;
    const uint32_t dict = static_cast<uint32_t>(GetLE(bytes, at, 4));
    const auto count = static_cast<int32_t>(GetLE(bytes, at, 4));
    if (count < 0) throw std::runtime_error("negative file count");
    std::vector<PackFile> files;
    for (int32_t i = 0; i < count; ++i) {
        const auto length = static_cast<int32_t>(GetLE(bytes, at, 4));
        // Compared with the bytes that remain, before the path is copied, so a false length cannot
        // read past the end.
        if (length < 0 || bytes.size() - at < static_cast<size_t>(length))
            throw std::runtime_error("bad path length");
        PackFile file;
        file.path.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
        const auto size = static_cast<int64_t>(GetLE(bytes, at, 8));
        if (size < 0) throw std::runtime_error("negative file size");

        lzma_options_lzma opt = Options(lc, lp, pb, dict);
        // With no end marker in the stream, this size tells the decoder where to stop.
        lzma_set_ext_size(opt, static_cast<uint64_t>(size));
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_stream strm = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&strm, filters) != LZMA_OK)
            throw std::runtime_error("LZMA decoder set-up failed");
        // Offers everything that is left, later entries included, since the stream's own length is
        // unknown.
        strm.next_in = bytes.data() + at;
        strm.avail_in = bytes.size() - at;
        // The output grows with what the decoder really produces, whatever the size claims.
        lzma_ret ret = LZMA_OK;
        uint8_t buffer[64 * 1024];
        // A stream cut short also ends the loop: with no input left and no progress, liblzma
        // returns an error instead of LZMA_OK.
        while (ret == LZMA_OK) {
            strm.next_out = buffer;
            strm.avail_out = sizeof buffer;
            ret = lzma_code(&strm, LZMA_FINISH);
            file.data.insert(file.data.end(), buffer, buffer + (sizeof buffer - strm.avail_out));
        }
        const uint64_t consumed = strm.total_in;
        lzma_end(&strm);
        if (ret != LZMA_STREAM_END || file.data.size() != static_cast<uint64_t>(size))
            throw std::runtime_error("entry " + file.path + " does not decode");
        // The input the decoder consumed marks where the next entry starts.
        at += consumed;
        files.push_back(std::move(file));
    }
    // Bytes left over mean an entry's stream was longer than its decoder took.
    if (at != bytes.size()) throw std::runtime_error("bytes after the last entry");
    return files;
}

std::vector<PackFile> ConfigPack::Read(const std::filesystem::path& pack) {
    return Decode(ReadFileBytes(pack));
}

}  // namespace qx::updateserver
