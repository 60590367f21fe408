/*
 * Keeps integer-coded texts in one process-wide map that is loaded on first use and written out
 * whole by each SetString. Reads and writes pass through ensureLoaded, which runs Init once: the
 * onInit hook goes first, and the stored preference is read when no map came of that. GetBool and
 * GetI32 parse whatever text GetString returns, so the store itself holds no types. An onInit hook
 * must be set before the first access, since a later one is consulted only if Init is called
 * again.
 */
#include "framework/QXSettingHelper.h"

#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "utility/QXPrefs.h"

namespace qx {
namespace {

struct State {
    bool inited = false;
    std::shared_ptr<QXSettingHelper::Settings> settings;
    std::function<std::shared_ptr<QXSettingHelper::Settings>()> onInit;
    std::function<void(const QXSettingHelper::Settings&)> onSave;
    // The static reset clears the hooks along with the map, so they have to be installed again
    // before the next access loads the settings.
    State() {
        RegisterStaticReset([this] {
            inited = false;
            settings.reset();
            onInit = nullptr;
            onSave = nullptr;
        });
    }
};

State& state() {
    static State s;
    return s;
}

void ensureLoaded() {
    if (!state().inited) QXSettingHelper::Init();
}

std::string trim(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// Writes `out` only on success. Surrounding blanks and one sign are accepted, so " -12 " gives
// -12, while "1.5", "1 2" and a lone "-" are refused.
bool parseInt32(const std::string& text, int32_t& out) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        i = 1;
    }
    if (i == t.size()) return false;
    int64_t value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        value = value * 10 + (t[i] - '0');
        // Checking after each digit keeps the 64-bit value from overflowing on long input. The
        // extra 1 lets "-2147483648" through; the same digits without a sign fail the range test
        // below.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min()) {
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

}  // namespace

std::function<std::shared_ptr<QXSettingHelper::Settings>()>& QXSettingHelper::onInit() {
    return state().onInit;
}
std::function<void(const QXSettingHelper::Settings&)>& QXSettingHelper::onSave() {
    return state().onSave;
}

std::string QXSettingHelper::PreferenceKey() { return utility::Prefs::GetPrefsKey(P_P_QXSetting); }

bool QXSettingHelper::IsInited() { return state().inited; }

void QXSettingHelper::Init() {
    auto& s = state();
    if (s.onInit) s.settings = s.onInit();
    if (!s.settings) s.settings = onDefaultInit();
    // Set even when no map was found, so an empty store is not read again on each access;
    // SetString makes the map when it is first needed.
    s.inited = true;
}

std::shared_ptr<QXSettingHelper::Settings> QXSettingHelper::onDefaultInit() {
    const std::string text = utility::Prefs::GetString(P_P_QXSetting, "");
    if (text.empty()) return nullptr;
    // Reading never fails: a text that is no JSON object reads as an empty map, which the next
    // write replaces.
    auto map = std::make_shared<Settings>();
    // With exceptions turned off, malformed text gives a discarded value, which the object test
    // turns away.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!json.is_object()) return map;
    for (const auto& [key, value] : json.items()) {
        int32_t code = 0;
        if (!parseInt32(key, code)) continue;
        // A value that is no string keeps its JSON spelling: {"4": true} stores "true" under 4.
        // Keys such as "4" and "04" meet in one code, and the later one wins.
        map->insert_or_assign(code, value.is_string() ? value.get<std::string>() : value.dump());
    }
    return map;
}

void QXSettingHelper::onDefaultSave(const Settings& settings) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [code, text] : settings) json[std::to_string(code)] = text;
    utility::Prefs::SetString(P_P_QXSetting, json.dump());
}

std::string QXSettingHelper::GetString(int32_t code, const std::string& defaultVal) {
    ensureLoaded();
    const auto& map = state().settings;
    if (!map) return defaultVal;
    auto it = map->find(code);
    return it == map->end() ? defaultVal : it->second;
}

bool QXSettingHelper::GetBool(int32_t code, bool defaultVal) {
    const std::string text = GetString(code, "");
    // A stored empty text counts as absent, but one made only of blanks does not and ends in the
    // format error.
    if (text.empty()) return defaultVal;
    std::string t = trim(text);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true") return true;
    if (t == "false") return false;
    throw FormatException("String '" + text + "' was not recognized as a valid Boolean.");
}

int32_t QXSettingHelper::GetI32(int32_t code, int32_t defaultVal) {
    const std::string text = GetString(code, "");
    if (text.empty()) return defaultVal;
    int32_t value = 0;
    if (!parseInt32(text, value)) {
        throw FormatException("The input string '" + text + "' was not in a correct format.");
    }
    return value;
}

void QXSettingHelper::SetString(int32_t code, const std::string& val) {
    ensureLoaded();
    auto& s = state();
    if (!s.settings) s.settings = std::make_shared<Settings>();
    s.settings->insert_or_assign(code, val);
    if (s.onSave) {
        s.onSave(*s.settings);
    } else {
        onDefaultSave(*s.settings);
    }
}

void QXSettingHelper::Clear() {
    // Does not load first: with no map yet there is nothing to empty, and the preference is
    // written directly, not through onSave.
    auto& s = state();
    if (s.settings) s.settings->clear();
    utility::Prefs::SetString(P_P_QXSetting, "");
}

}  // namespace qx
