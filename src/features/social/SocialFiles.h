#pragma once
// The files the chat stores keep on the device: each written whole beside its place and renamed
// over it, so a run killed at any point leaves the old file or the new one, never half of one.
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace qx::features::social {

// Throws std::system_error or std::filesystem::filesystem_error when it cannot write.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);
// The same with the content in pieces written one after the other, so no joined copy is made.
void WriteFileAtomically(const std::filesystem::path& path,
                         std::initializer_list<std::string_view> pieces);

// The whole content of a regular file of at most `limit` bytes; none for a missing, irregular or
// larger file, or one that cannot be read.
std::optional<std::string> ReadFileBounded(const std::filesystem::path& path, size_t limit);

}  // namespace qx::features::social
