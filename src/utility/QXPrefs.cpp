#include "utility/QXPrefs.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "base/Format.h"
#include "base/JsonInteger.h"
#include "base/StaticReset.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "framework/QXConfigure.h"
#include "utility/QXSerialize.h"

namespace qx::utility {

std::string Prefs::GetPrefsKey(const std::string& key) {
    return Format("PP_{0}_{1}", QXConfigure::ProjectNickName(), key);
}

std::string Prefs::GetString(const std::string& key) {
    return engine::PlayerPrefs::GetString(GetPrefsKey(key));
}
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return engine::PlayerPrefs::GetString(GetPrefsKey(key), defaultValue);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(GetPrefsKey(key), value);
}
int32_t Prefs::GetInt(const std::string& key) {
    return engine::PlayerPrefs::GetInt(GetPrefsKey(key));
}
int32_t Prefs::GetInt(const std::string& key, int32_t defaultValue) {
    return engine::PlayerPrefs::GetInt(GetPrefsKey(key), defaultValue);
}
void Prefs::SetInt(const std::string& key, int32_t value) {
    engine::PlayerPrefs::SetInt(GetPrefsKey(key), value);
}
bool Prefs::GetBoolean(const std::string& key) {
    const std::string k = GetPrefsKey(key);
    return engine::PlayerPrefs::HasKey(k) && engine::PlayerPrefs::GetInt(k) > 0;
}
void Prefs::SetBoolean(const std::string& key, bool value) {
    engine::PlayerPrefs::SetInt(GetPrefsKey(key), value ? 1 : 0);
}
float Prefs::GetFloat(const std::string& key) {
    return engine::PlayerPrefs::GetFloat(GetPrefsKey(key));
}
float Prefs::GetFloat(const std::string& key, float defaultValue) {
    return engine::PlayerPrefs::GetFloat(GetPrefsKey(key), defaultValue);
}
void Prefs::SetFloat(const std::string& key, float value) {
    engine::PlayerPrefs::SetFloat(GetPrefsKey(key), value);
}
void Prefs::Save() { engine::PlayerPrefs::Save(); }

namespace {

int32_t KeyOf(const std::string& name) {
    int32_t v = 0;
    const auto r = std::from_chars(name.data(), name.data() + name.size(), v);
    if (r.ec != std::errc() || r.ptr != name.data() + name.size())
        throw nlohmann::ordered_json::other_error::create(501, "not an integer key: " + name,
                                                          nullptr);
    return v;
}

// A float written in its shortest form ("0.1", not the double nearest to the float).
double Shortest(float f) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

template <class V, class Put>
nlohmann::ordered_json MapToJson(const std::optional<OrderedMap<int32_t, V>>& m, Put put) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    if (m)
        for (const auto& [k, v] : *m) o[std::to_string(k)] = put(v);
    return o;
}

template <class V, class Get>
std::optional<OrderedMap<int32_t, V>> MapFromJson(const nlohmann::ordered_json& j, const char* name,
                                                  Get get) {
    if (!j.contains(name) || j.at(name).is_null()) return std::nullopt;
    OrderedMap<int32_t, V> m;
    for (const auto& [k, v] : j.at(name).items()) m.insert_or_assign(KeyOf(k), get(v));
    return m;
}

// A 32-bit integer value: a fraction or a number outside the range is an error, never a cut.
int32_t Int32Of(const nlohmann::ordered_json& v) { return JsonInteger<int32_t>(v, "i32Dict"); }

struct DbState {
    std::optional<PrefsData> data;
    int frameCount = 0;
};

DbState& Db() {
    static DbState s;
    static StaticResetRegistration reset([] { s = DbState(); });
    return s;
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const PrefsData& d) {
    j = nlohmann::ordered_json::object();
    j["i32Dict"] = MapToJson(d.i32Dict, [](int32_t v) { return v; });
    j["boolDict"] = MapToJson(d.boolDict, [](bool v) { return v; });
    j["floatDict"] = MapToJson(d.floatDict, [](float v) { return Shortest(v); });
    j["stringDict"] = MapToJson(d.stringDict, [](const std::string& v) { return v; });
}

void from_json(const nlohmann::ordered_json& j, PrefsData& d) {
    if (!j.is_object())
        throw nlohmann::ordered_json::type_error::create(302, "PrefsData must be an object", &j);
    d.i32Dict = MapFromJson<int32_t>(j, "i32Dict", Int32Of);
    d.boolDict = MapFromJson<bool>(j, "boolDict",
                                   [](const nlohmann::ordered_json& v) { return v.get<bool>(); });
    d.floatDict = MapFromJson<float>(
        j, "floatDict", [](const nlohmann::ordered_json& v) { return v.get<float>(); });
    d.stringDict = MapFromJson<std::string>(
        j, "stringDict", [](const nlohmann::ordered_json& v) { return v.get<std::string>(); });
}

void PrefsDB::Init() {
    auto& s = Db();
    const std::string stored = Prefs::GetString(P_P_Key);
    if (!stored.empty()) s.data = Serialize::JSON::ToObject<PrefsData>(stored);
    if (!s.data) s.data = PrefsData();
    if (!s.data->i32Dict) s.data->i32Dict.emplace();
    if (!s.data->boolDict) s.data->boolDict.emplace();
    if (!s.data->floatDict) s.data->floatDict.emplace();
    if (!s.data->stringDict) s.data->stringDict.emplace();
}

PrefsData& PrefsDB::Data() {
    if (!Db().data) Init();
    return *Db().data;
}

template <class V>
static V Lookup(const std::optional<OrderedMap<int32_t, V>>& m, int32_t key, V defaultValue) {
    V v;
    return m->TryGetValue(key, v) ? v : defaultValue;
}

int32_t PrefsDB::GetInt(int32_t key, int32_t defaultValue) {
    return Lookup(Data().i32Dict, key, defaultValue);
}
bool PrefsDB::GetBoolean(int32_t key, bool defaultValue) {
    return Lookup(Data().boolDict, key, defaultValue);
}
float PrefsDB::GetFloat(int32_t key, float defaultValue) {
    return Lookup(Data().floatDict, key, defaultValue);
}
std::string PrefsDB::GetString(int32_t key, const std::string& defaultValue) {
    return Lookup(Data().stringDict, key, defaultValue);
}

void PrefsDB::SetInt(int32_t key, int32_t value) {
    Data().i32Dict->insert_or_assign(key, value);
    SetDirty();
}
void PrefsDB::SetBoolean(int32_t key, bool value) {
    Data().boolDict->insert_or_assign(key, value);
    SetDirty();
}
void PrefsDB::SetFloat(int32_t key, float value) {
    Data().floatDict->insert_or_assign(key, value);
    SetDirty();
}
void PrefsDB::SetString(int32_t key, const std::string& value) {
    Data().stringDict->insert_or_assign(key, value);
    SetDirty();
}

void PrefsDB::Save() {
    if (Db().data) Prefs::SetString(P_P_Key, Serialize::JSON::ToJson(*Db().data));
}

std::string PrefsDB::ToDebugString() {
    return Db().data ? Serialize::JSON::ToJson(*Db().data) : std::string();
}

void PrefsDB::SetDirty() {
    const int frame = engine::Time::frameCount();
    if (frame != Db().frameCount) {
        Db().frameCount = frame;
        Save();
    }
}

}  // namespace qx::utility
