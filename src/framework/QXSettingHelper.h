#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/OrderedMap.h"

namespace qx {

// The run-time switches: a map from integer code to text, kept as compact JSON in one player
// preference and read as bool, integer or text. Main thread only.
class QXSettingHelper {
  public:
    enum class Code : int32_t {
        RuntimeMode = 1,
        GameMode = 2,
        GuideMode = 3,
        AutoMode = 4,
        MutilReq = 6,
        SkipFight = 8,
        PauseSendReq = 10,
        Localization = 20,
        DebugLevel = 50,
        FirebaseLoginMethod = 1000,
        Normal = 10000,
    };
    using Settings = OrderedMap<int32_t, std::string>;

    static constexpr const char* P_P_QXSetting = "P_P_QXSetting";

    // Replace the default loading and saving when set.
    static std::function<std::shared_ptr<Settings>()>& onInit();
    static std::function<void(const Settings&)>& onSave();

    static void Init();
    static bool IsInited();
    // The stored map, or null when nothing (or nothing readable) is stored.
    static std::shared_ptr<Settings> onDefaultInit();
    static void onDefaultSave(const Settings& settings);

    static std::string GetString(int32_t code, const std::string& defaultVal);
    // True or False in any letter case, blanks ignored; another text is a format error.
    static bool GetBool(int32_t code, bool defaultVal);
    static int32_t GetI32(int32_t code, int32_t defaultVal);
    static void SetString(int32_t code, const std::string& val);
    static void SetBool(int32_t code, bool val) { SetString(code, val ? "True" : "False"); }
    static void SetI32(int32_t code, int32_t val) { SetString(code, std::to_string(val)); }

    static std::string GetString(Code code, const std::string& defaultVal) {
        return GetString(static_cast<int32_t>(code), defaultVal);
    }
    static bool GetBool(Code code, bool defaultVal) {
        return GetBool(static_cast<int32_t>(code), defaultVal);
    }
    static int32_t GetI32(Code code, int32_t defaultVal) {
        return GetI32(static_cast<int32_t>(code), defaultVal);
    }
    static void SetString(Code code, const std::string& val) {
        SetString(static_cast<int32_t>(code), val);
    }
    static void SetBool(Code code, bool val) { SetBool(static_cast<int32_t>(code), val); }
    static void SetI32(Code code, int32_t val) { SetI32(static_cast<int32_t>(code), val); }

    // Empties the loaded map and stores the empty text.
    static void Clear();

    // The preference key of the stored map ("PP_<nick name>_P_P_QXSetting", the preferences' key
    // rule).
    static std::string PreferenceKey();
};

}  // namespace qx
