#pragma once
// The player preferences under project-prefixed keys, and a typed store kept as compact JSON
// in one preference.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "base/OrderedMap.h"

namespace qx::utility {

class Prefs {
  public:
    // "PP_{nickname}_{key}".
    static std::string GetPrefsKey(const std::string& key);
    static std::string GetString(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetString(const std::string& key, const std::string& value);
    static int32_t GetInt(const std::string& key);
    static int32_t GetInt(const std::string& key, int32_t defaultValue);
    static void SetInt(const std::string& key, int32_t value);
    static bool GetBoolean(const std::string& key);
    static void SetBoolean(const std::string& key, bool value);
    static float GetFloat(const std::string& key);
    static float GetFloat(const std::string& key, float defaultValue);
    static void SetFloat(const std::string& key, float value);
    static void Save();
};

// The typed store's record: four maps keyed by integers, written as JSON objects in this order.
struct PrefsData {
    std::optional<OrderedMap<int32_t, int32_t>> i32Dict;
    std::optional<OrderedMap<int32_t, bool>> boolDict;
    std::optional<OrderedMap<int32_t, float>> floatDict;
    std::optional<OrderedMap<int32_t, std::string>> stringDict;
};
void to_json(nlohmann::ordered_json& j, const PrefsData& d);
void from_json(const nlohmann::ordered_json& j, PrefsData& d);

class PrefsDB {
  public:
    static constexpr const char* P_P_Key = "P_P_DB";

    static PrefsData& Data();
    static int32_t GetInt(int32_t key, int32_t defaultValue);
    static bool GetBoolean(int32_t key, bool defaultValue);
    static float GetFloat(int32_t key, float defaultValue);
    static std::string GetString(int32_t key, const std::string& defaultValue);
    static void SetInt(int32_t key, int32_t value);
    static void SetBoolean(int32_t key, bool value);
    static void SetFloat(int32_t key, float value);
    static void SetString(int32_t key, const std::string& value);
    // Stores the record as the preference; does not ask the platform to write to storage.
    static void Save();
    static std::string ToDebugString();

  private:
    static void Init();
    static void SetDirty();
};

}  // namespace qx::utility
