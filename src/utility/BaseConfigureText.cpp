#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <vector>

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "utility/QXBaseConfigure.h"
#include "utility/QXCiphers.h"

// The text form of the base configuration: parsing and writing, without the held values.
namespace qx::utility {

namespace {

std::string& KeyStorage() {
    static std::string key = "keystone-plain-setup-text";
    static StaticResetRegistration reset([] { key = "keystone-plain-setup-text"; });
    return key;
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
    std::transform(v.begin(), v.end(), v.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (v == "true") return true;
    if (v == "false") return false;
    throw FormatException("String '" + v + "' was not recognized as a valid Boolean.");
}

std::optional<std::string> ValueOrNull(const std::string& v) {
    if (v == BaseConfigure::Empty) return std::nullopt;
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
        if (w != BaseConfigure::Tag_Obfuscate && w != BaseConfigure::Tag_Encry &&
            w != BaseConfigure::Tag_Language && w != BaseConfigure::Tag_RealClientVersion &&
            w != BaseConfigure::Tag_SVNVersionCode)
            return w;
    }
}

}  // namespace

std::string& BaseConfigure::DESKey() { return KeyStorage(); }

// Steps 1 to 3 of the reader: the entries of one text, by the five keys; raises on failure.
BaseConfigure::ConfigData BaseConfigure::ParseText(const std::string& text) {
    const auto plain = Ciphers::DesDecrypt(text, BaseConfigure::DESKey());
    if (!plain) throw FormatException("The base configuration does not decipher.");
    BaseConfigure::ConfigData data;
    for (const std::string& entry : Split(*plain, BaseConfigure::Split1)) {
        const std::vector<std::string> kv = Split(entry, BaseConfigure::Split2);
        const std::string& key = kv[0];
        const bool known = key == BaseConfigure::Tag_Obfuscate || key == BaseConfigure::Tag_Encry ||
                           key == BaseConfigure::Tag_Language ||
                           key == BaseConfigure::Tag_RealClientVersion ||
                           key == BaseConfigure::Tag_SVNVersionCode;
        if (!known) continue;
        if (kv.size() < 2) throw FormatException("Entry '" + key + "' has no value.");
        const std::string& value = kv[1];
        if (key == BaseConfigure::Tag_Obfuscate)
            data.IsObfuscate = ParseBool(value);
        else if (key == BaseConfigure::Tag_Encry)
            data.EncryKey = ValueOrNull(value);
        else if (key == BaseConfigure::Tag_Language)
            data.BaseLanguage = ValueOrNull(value);
        else if (key == BaseConfigure::Tag_RealClientVersion)
            data.ClientRealVersion = ValueOrNull(value);
        else
            data.SvnVersionCode = ValueOrNull(value);
    }
    return data;
}

std::optional<BaseConfigure::ConfigData> BaseConfigure::ReadConfig(const std::string& text) {
    if (text.empty()) return std::nullopt;
    try {
        return ParseText(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string BaseConfigure::CreateBaseConfigure(bool obfuscate, const std::string& encry,
                                               const std::string& language,
                                               const std::string& clientRealVersion,
                                               const std::string& svnVersionCode) {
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
