/*
 * Reads and writes whole files in memory, turns a folder into pack entries, computes MD5 digests
 * as hex and owns a temporary folder. Text goes through the byte writer, and both the folder
 * listing and the file digest go through the byte reader. Failures are thrown, except in the
 * destructor.
 */
#include "testing/updateserver/Files.h"

#include <openssl/evp.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace qx::updateserver {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + file.string());
    return bytes;
}

void WriteFileBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    // A bare file name has an empty parent path, which create_directories would report as an
    // error.
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + file.string());
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk shows in the stream state tested
    // next.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void WriteFileText(const fs::path& file, const std::string& text) {
    WriteFileBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<PackFile> FilesOfFolder(const fs::path& folder) {
    std::vector<PackFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // The prefix is cut from the path text alone: folder "/r" and entry "/r/a/b.txt" give
        // "a/b.txt".
        files.push_back({entry.path().lexically_relative(folder).generic_string(),
                         ReadFileBytes(entry.path())});
    }
    std::sort(files.begin(), files.end(),
              [](const PackFile& a, const PackFile& b) { return a.path < b.path; });
    return files;
}

std::string Md5Hex(const uint8_t* data, size_t size) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data, size) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        throw std::runtime_error("MD5 failed");
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3A becomes "3a".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

std::string Md5Hex(const std::vector<uint8_t>& bytes) { return Md5Hex(bytes.data(), bytes.size()); }

std::string Md5Hex(const std::string& text) {
    return Md5Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string Md5OfFile(const fs::path& file) { return Md5Hex(ReadFileBytes(file)); }

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "qx-updsrv-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error code a failed removal is dropped; an exception leaving a destructor would end
    // the process.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace qx::updateserver
