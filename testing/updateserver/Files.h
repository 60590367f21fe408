#pragma once
// Small file and digest helpers shared by the pack writers, the release builder and the server.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qx::updateserver {

// One file of a pack: its path inside the pack ('/' separated) and its bytes.
struct PackFile {
    std::string path;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file);
// Creates the file's folder; replaces an existing file.
void WriteFileBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
void WriteFileText(const std::filesystem::path& file, const std::string& text);

// Every regular file below folder, named by its path relative to folder with '/', in ordinal
// order of those names (so the same folder always gives the same pack).
std::vector<PackFile> FilesOfFolder(const std::filesystem::path& folder);

// 32 lower-case hex digits.
std::string Md5Hex(const uint8_t* data, size_t size);
std::string Md5Hex(const std::vector<uint8_t>& bytes);
std::string Md5Hex(const std::string& text);
std::string Md5OfFile(const std::filesystem::path& file);

// A fresh folder under the system temporary folder, removed with its content when the object goes.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace qx::updateserver
