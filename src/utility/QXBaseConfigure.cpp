#include "utility/QXBaseConfigure.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>
#include <random>
#include <vector>

#include "base/StaticReset.h"
#include "engine/Resources.h"
#include "utility/QXCiphers.h"
#include "utility/UtilityErrors.h"

namespace qx::utility {

namespace {

constexpr const char* kDefaultKey = "keystone-plain-setup-text";

struct Held {
    bool inited = false;
    bool isObfuscate = false;
    std::optional<std::string> encryKey, baseLanguage, clientRealVersion, svnVersionCode;
    std::string desKey = kDefaultKey;
};

Held& State() {
    static Held held;
    static StaticResetRegistration reset([] { held = Held(); });
    return held;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t next = s.find(sep, at);
        out.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) return out;
        at = next + 1;
    }
}

bool ParseBool(std::string v) {
    v.erase(0, v.find_first_not_of(" \t\r\n"));
    v.erase(v.find_last_not_of(" \t\r\n") + 1);
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (v == "true") return true;
    if (v == "false") return false;
    throw FormatError("String '" + v + "' was not recognized as a valid Boolean.");
}

std::optional<std::string> ValueOrNull(const std::string& v) {
    if (v == BaseConfigure::Empty) return std::nullopt;
    return v;
}

bool IsNullOrEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }

// Steps 1 to 3 of the reader: the entries of one text, by the five keys; raises on failure.
BaseConfigure::ConfigData Parse(const std::string& text) {
    const auto plain = Ciphers::DesDecrypt(text, BaseConfigure::DESKey());
    if (!plain) throw FormatError("The base configuration does not decipher.");
    BaseConfigure::ConfigData data;
    for (const std::string& entry : Split(*plain, BaseConfigure::Split1)) {
        const std::vector<std::string> kv = Split(entry, BaseConfigure::Split2);
        const std::string& key = kv[0];
        const bool known = key == BaseConfigure::Tag_Obfuscate || key == BaseConfigure::Tag_Encry ||
                           key == BaseConfigure::Tag_Language || key == BaseConfigure::Tag_RealClientVersion ||
                           key == BaseConfigure::Tag_SVNVersionCode;
        if (!known) continue;
        if (kv.size() < 2) throw FormatError("Entry '" + key + "' has no value.");
        const std::string& value = kv[1];
        if (key == BaseConfigure::Tag_Obfuscate) data.IsObfuscate = ParseBool(value);
        else if (key == BaseConfigure::Tag_Encry) data.EncryKey = ValueOrNull(value);
        else if (key == BaseConfigure::Tag_Language) data.BaseLanguage = ValueOrNull(value);
        else if (key == BaseConfigure::Tag_RealClientVersion) data.ClientRealVersion = ValueOrNull(value);
        else data.SvnVersionCode = ValueOrNull(value);
    }
    return data;
}

std::optional<int32_t> ParseInt32(const std::string& s) {
    int32_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

int GetRand(int min, int max) {
    if (min == max) return max;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000;
    std::mt19937 gen(static_cast<uint32_t>(millis));
    return min + static_cast<int>((gen() & 0x7FFFFFFF) % static_cast<uint32_t>(max - min + 1));
}

std::string GetRandString(int min, int max) {
    static const char* letters = "abcdefghijklmnopqrstuvwxyz";
    std::string s(1, letters[GetRand(0, 25)]);
    for (int i = GetRand(min, max) - 1; i > 0; --i) s += letters[GetRand(0, 25)];
    return s;
}

// A filler word never equals one of the five keys, which the reader would take as that entry.
std::string FillerWord() {
    for (;;) {
        std::string w = GetRandString(3, 6);
        if (w != BaseConfigure::Tag_Obfuscate && w != BaseConfigure::Tag_Encry && w != BaseConfigure::Tag_Language &&
            w != BaseConfigure::Tag_RealClientVersion && w != BaseConfigure::Tag_SVNVersionCode)
            return w;
    }
}

}  // namespace

std::string& BaseConfigure::DESKey() { return State().desKey; }

void BaseConfigure::ReadConfigure() {
    Held& h = State();
    h.inited = true;
    const auto asset = engine::Resources::LoadTextAsset(AssetResourceName);
    if (!asset) return;
    const auto parsed = ReadConfig(asset->text());
    if (!parsed) return;
    if (IsNullOrEmpty(h.encryKey) && !IsNullOrEmpty(parsed->EncryKey)) h.encryKey = parsed->EncryKey;
    if (IsNullOrEmpty(h.clientRealVersion) && !IsNullOrEmpty(parsed->ClientRealVersion))
        h.clientRealVersion = parsed->ClientRealVersion;
    if (IsNullOrEmpty(h.svnVersionCode)) {
        h.svnVersionCode = parsed->SvnVersionCode;
    } else if (!IsNullOrEmpty(parsed->SvnVersionCode)) {
        const auto held = ParseInt32(*h.svnVersionCode), stored = ParseInt32(*parsed->SvnVersionCode);
        if (held && stored) h.svnVersionCode = std::to_string(std::max(*held, *stored));
    }
    // The flag and the language come from the stored text too, the language only when none is held.
    h.isObfuscate = parsed->IsObfuscate;
    if (IsNullOrEmpty(h.baseLanguage)) h.baseLanguage = parsed->BaseLanguage;
}

std::optional<BaseConfigure::ConfigData> BaseConfigure::ReadConfig(const std::string& text) {
    if (text.empty()) return std::nullopt;
    try {
        return Parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void BaseConfigure::ReadText(const std::string& text) {
    if (text.empty()) return;
    const ConfigData d = Parse(text);
    Held& h = State();
    h.isObfuscate = d.IsObfuscate;
    h.encryKey = d.EncryKey;
    h.baseLanguage = d.BaseLanguage;
    h.clientRealVersion = d.ClientRealVersion;
    h.svnVersionCode = d.SvnVersionCode;
}

#define QX_BASE_CONFIGURE_PROPERTY(Type, Name, field) \
    Type BaseConfigure::Name() {                      \
        if (!State().inited) ReadConfigure();         \
        return State().field;                         \
    }
QX_BASE_CONFIGURE_PROPERTY(bool, IsObfuscate, isObfuscate)
QX_BASE_CONFIGURE_PROPERTY(std::optional<std::string>, EncryKey, encryKey)
QX_BASE_CONFIGURE_PROPERTY(std::optional<std::string>, BaseLanguage, baseLanguage)
QX_BASE_CONFIGURE_PROPERTY(std::optional<std::string>, ClientRealVersion, clientRealVersion)
QX_BASE_CONFIGURE_PROPERTY(std::optional<std::string>, SvnVersionCode, svnVersionCode)
#undef QX_BASE_CONFIGURE_PROPERTY

void BaseConfigure::Reset() { State().inited = false; }

std::string BaseConfigure::CreateBaseConfigure(bool obfuscate, const std::string& encry, const std::string& language,
                                               const std::string& clientRealVersion, const std::string& svnVersionCode) {
    auto valueOrEmpty = [](const std::string& v) { return v.empty() ? std::string(Empty) : v; };
    std::string text = std::string(Tag_Obfuscate) + "=" + (obfuscate ? "True" : "False") + "#";
    text += std::string(Tag_Language) + "=" + valueOrEmpty(language) + "#";
    text += std::string(Tag_RealClientVersion) + "=" + valueOrEmpty(clientRealVersion) + "#";
    text += std::string(Tag_SVNVersionCode) + "=" + valueOrEmpty(svnVersionCode) + "#";
    text += std::string(Tag_Encry) + "=" + valueOrEmpty(encry);
    if (!encry.empty()) {
        text += "#";
        for (int i = GetRand(2, 5); i > 0; --i) text += FillerWord() + "=" + FillerWord() + "#";
        text.pop_back();
    }
    return Ciphers::DesEncrypt(text, DESKey());
}

}  // namespace qx::utility
