#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Typed key-value preferences, kept in memory and written to
// <Application::persistentDataPath()>/playerprefs.json by Save (and when the application quits).
// The file is read on first use, and again when the data folder changes (unsaved changes are then
// dropped). Reading a key with another type than it was stored with gives
// the default. A damaged file is set aside as playerprefs.json.bad and the preferences start
// empty.
class PlayerPrefs {
  public:
    static void SetInt(const std::string& key, int32_t value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file when something changed since the last save, whole or not at all: a write
    // that fails (a full disk, a read-only folder) leaves the old file as it was, and the values
    // stay in memory for the next save. The first such failure is logged as an error tagged
    // "Preferences" ("the preferences are not kept ..."), once until a save succeeds again;
    // anything but a plain file in the temporary file's place is set aside as a damaged file is
    // (a warning with the same tag). Raises nothing: the game goes on without saving.
    static void Save();
    static std::string FilePath();
};

}  // namespace engine
