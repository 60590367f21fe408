#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace device {

// The phone's protected credential storage (account password, the SDK's login values). Linux has
// no such store here, so the entries live in one JSON file that only the user can read:
// <user data folder>/credentials.json, created with mode 0600 and replaced atomically on every
// change; a file found with wider access is narrowed back to 0600. Values never reach a log.
// A damaged file is set aside as credentials.json.bad and the store starts empty.
class CredentialStore {
  public:
    static std::optional<std::string> Get(std::string_view key);
    // Throws qx::IOException when the file cannot be written (a full disk, a read-only folder):
    // the file then holds what it held before.
    static void Set(std::string_view key, std::string_view value);
    static void Remove(std::string_view key);
    static bool Has(std::string_view key);
    static void Clear();
    static std::string FilePath();
};

}  // namespace device
