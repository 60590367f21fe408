#include "engine/PlayerPrefs.h"

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "base/Exception.h"
#include "base/FileRead.h"
#include "base/JsonInteger.h"
#include "base/OrderedMap.h"
#include "base/OwnedPaths.h"
#include "base/ReplaceFile.h"
#include "base/StaticReset.h"
#include "engine/Application.h"
#include "engine/Debug.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using Value = std::variant<int32_t, float, std::string>;

struct PrefsState {
    std::recursive_mutex mutex;
    bool loaded = false;
    std::string loadedFrom;
    bool dirty = false;
    // The last save failed (said once until one succeeds).
    bool notKept = false;
    qx::OrderedMap<std::string, Value> values;
};
PrefsState& P() {
    static PrefsState p;
    return p;
}
qx::StaticResetRegistration resetPrefs([] {
    auto& p = P();
    std::lock_guard lock(p.mutex);
    p.loaded = false;
    p.loadedFrom.clear();
    p.dirty = false;
    p.notKept = false;
    p.values.clear();
});

// The tag of what Save logs.
constexpr const char* kTag = "Preferences";

// The most the file may hold; the preferences of a phone game need far less.
constexpr size_t kFileLimit = 16 << 20;

void LoadLocked(PrefsState& p) {
    fs::path file = PlayerPrefs::FilePath();
    if (p.loaded && p.loadedFrom == file.string()) return;
    // First use, or the data folder moved: read the file of the folder now set.
    p.loaded = true;
    p.loadedFrom = file.string();
    p.values.clear();
    p.dirty = false;
    // Only a regular file within the bound is read: a folder, a FIFO, a device or a larger file
    // in its place is damage like text that does not read.
    const auto read = qx::ReadRegularFile(file.string(), kFileLimit);
    if (read.result == qx::FileRead::Missing) return;
    try {
        if (read.result != qx::FileRead::Read)
            throw std::runtime_error(qx::FileReadProblem(read, kFileLimit));
        auto doc = nlohmann::ordered_json::parse(read.text);
        if (!doc.is_object()) throw std::runtime_error("the root is not an object");
        for (auto& [key, entry] : doc.items()) {
            if (!entry.is_object() || entry.size() != 1) continue;
            auto first = entry.begin();
            const std::string type = first.key();
            const auto& v = first.value();
            // An integer past 32 bits is skipped like an entry of an unknown kind, never cut.
            if (type == "int" && v.is_number_integer()) {
                if (auto i = qx::JsonIntegerIf<int32_t>(v))
                    p.values.insert_or_assign(key, Value(*i));
            } else if (type == "float" && v.is_number()) {
                p.values.insert_or_assign(key, Value(v.get<float>()));
            } else if (type == "string" && v.is_string()) {
                p.values.insert_or_assign(key, Value(v.get<std::string>()));
            }
        }
    } catch (const std::exception& e) {
        p.values.clear();
        qx::SetAside(file.string());
        Debug::LogError("Preferences file " + file.string() + " is damaged (" + e.what() +
                        "); starting empty.");
    }
}

template <class T>
T Get(const std::string& key, T fallback) {
    auto& p = P();
    std::lock_guard lock(p.mutex);
    LoadLocked(p);
    auto it = p.values.find(key);
    if (it == p.values.end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}

void Put(const std::string& key, Value v) {
    auto& p = P();
    std::lock_guard lock(p.mutex);
    LoadLocked(p);
    p.values.insert_or_assign(key, std::move(v));
    p.dirty = true;
}
}  // namespace

std::string PlayerPrefs::FilePath() {
    return (fs::path(Application::persistentDataPath()) / "playerprefs.json").string();
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) { Put(key, value); }
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t d) { return Get<int32_t>(key, d); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Put(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float d) { return Get<float>(key, d); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
    return Get<std::string>(key, d);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    auto& p = P();
    std::lock_guard lock(p.mutex);
    LoadLocked(p);
    return p.values.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    auto& p = P();
    std::lock_guard lock(p.mutex);
    LoadLocked(p);
    if (p.values.erase(key)) p.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    auto& p = P();
    std::lock_guard lock(p.mutex);
    LoadLocked(p);
    p.values.clear();
    p.dirty = true;
}

void PlayerPrefs::Save() {
    auto& p = P();
    std::lock_guard lock(p.mutex);
    LoadLocked(p);
    if (!p.dirty) return;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (auto& [key, v] : p.values) {
        if (auto* i = std::get_if<int32_t>(&v))
            doc[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&v))
            doc[key] = {{"float", *f}};
        else
            doc[key] = {{"string", std::get<std::string>(v)}};
    }
    fs::path file = FilePath();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::vector<std::string> notes;
    try {
        // Text that is not valid UTF-8 is written with U+FFFD in place of the bad bytes: one
        // such value must not make every later save fail.
        qx::ReplaceFile(file.string(),
                        doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                        {0666}, &notes);
    } catch (const std::exception& e) {
        for (const auto& note : notes) Debug::LogWithTag(LogType::Warning, kTag, note);
        // The old file stands and the values stay in memory: a later save tries again.
        if (!p.notKept)
            Debug::LogWithTag(LogType::Error, kTag,
                              std::string("the preferences are not kept (") + e.what() +
                                  "); the game goes on without saving them");
        p.notKept = true;
        return;
    }
    for (const auto& note : notes) Debug::LogWithTag(LogType::Warning, kTag, note);
    p.notKept = false;
    p.dirty = false;
}

}  // namespace engine
