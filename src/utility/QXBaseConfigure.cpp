/*
 * Keeps one process-wide set of configuration values and fills it from the text asset the first
 * time a property getter is called. Each getter checks the inited flag, runs ReadConfigure when it
 * is clear, and returns a copy of its field. ReadConfigure merges into what is already held, while
 * ReadText overwrites the values but leaves the flag alone, so a getter called after it on a fresh
 * state still merges the asset in.
 */
#include "utility/QXBaseConfigure.h"

// The held values of the base configuration, read from the package's text asset.

#include <algorithm>
#include <charconv>

#include "base/StaticReset.h"
#include "engine/Resources.h"

namespace qx::utility {

namespace {

struct Held {
    bool inited = false;
    bool isObfuscate = false;
    std::optional<std::string> encryKey, baseLanguage, clientRealVersion, svnVersionCode;
};

Held& State() {
    static Held held;
    // Registered once, on the first call; the callback also clears inited, so the next getter
    // reads the asset again.
    static StaticResetRegistration reset([] { held = Held(); });
    return held;
}

bool IsNullOrEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }

// The whole text must be a decimal int32: "12a", "+5", an empty text or an out-of-range number
// gives none.
std::optional<int32_t> ParseInt32(const std::string& s) {
    int32_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

void BaseConfigure::ReadConfigure() {
    Held& h = State();
    // Set before the load, so a missing or unreadable asset is not tried again on every getter
    // call.
    h.inited = true;
    const auto asset = engine::Resources::LoadTextAsset(AssetResourceName);
    if (!asset) return;
    const auto parsed = ReadConfig(asset->text());
    if (!parsed) return;
    if (IsNullOrEmpty(h.encryKey) && !IsNullOrEmpty(parsed->EncryKey))
        h.encryKey = parsed->EncryKey;
    if (IsNullOrEmpty(h.clientRealVersion) && !IsNullOrEmpty(parsed->ClientRealVersion))
        h.clientRealVersion = parsed->ClientRealVersion;
    if (IsNullOrEmpty(h.svnVersionCode)) {
        h.svnVersionCode = parsed->SvnVersionCode;
    } else if (!IsNullOrEmpty(parsed->SvnVersionCode)) {
        // With both sides numeric the larger wins: held "95" and stored "120" give "120". If
        // either is not a number, the held text stays.
        const auto held = ParseInt32(*h.svnVersionCode),
                   stored = ParseInt32(*parsed->SvnVersionCode);
        if (held && stored) h.svnVersionCode = std::to_string(std::max(*held, *stored));
    }
    // The flag and the language come from the stored text too, the language only when none is held.
    h.isObfuscate = parsed->IsObfuscate;
    if (IsNullOrEmpty(h.baseLanguage)) h.baseLanguage = parsed->BaseLanguage;
}

void BaseConfigure::ReadText(const std::string& text) {
    if (text.empty()) return;
    // Parsing comes before the first assignment, so a text that raises leaves the held values as
    // they were.
    const ConfigData d = ParseText(text);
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

}  // namespace qx::utility
