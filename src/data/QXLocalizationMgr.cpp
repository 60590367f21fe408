/*
 * Turns language ids, bind ids and marked texts into the words to show. A language change stores
 * the id and native name, tells the registered listeners, then opens that language's SQLite file,
 * copying it out of the package if it is absent. Bind ids are answered from the loaded table, keys
 * from the database. Marked messages pass through FindMarkers, LookupKey and a rewrite of the
 * text, while key texts split by "#" pass through RunKeyed. The open database, its table name and
 * the cache belong together and are replaced under dbLock_; the language name has a lock of its
 * own.
 */
#include "data/QXLocalizationMgr.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/OwnedPaths.h"
#include "data/DownloadPaths.h"
#include "data/GameServices.h"
#include "data/IVersionManager.h"
#include "data/Sqlite.h"
#include "data/SqliteHelperQueue.h"
#include "engine/Debug.h"
#include "framework/MissingContent.h"
#include "framework/QXPath.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// Indexed by language id, so the order must match SystemLanguage and Unknown must stay last; index
// 10 is English. The names also become part of the database file and table names, so changing one
// changes which file is opened.
const char* const kLanguageNames[] = {"Afrikaans",
                                      "Arabic",
                                      "Basque",
                                      "Belarusian",
                                      "Bulgarian",
                                      "Catalan",
                                      "Chinese",
                                      "Czech",
                                      "Danish",
                                      "Dutch",
                                      "English",
                                      "Estonian",
                                      "Faroese",
                                      "Finnish",
                                      "French",
                                      "German",
                                      "Greek",
                                      "Hebrew",
                                      "Hungarian",
                                      "Icelandic",
                                      "Indonesian",
                                      "Italian",
                                      "Japanese",
                                      "Korean",
                                      "Latvian",
                                      "Lithuanian",
                                      "Norwegian",
                                      "Polish",
                                      "Portuguese",
                                      "Romanian",
                                      "Russian",
                                      "SerboCroatian",
                                      "Slovak",
                                      "Slovenian",
                                      "Spanish",
                                      "Swedish",
                                      "Thai",
                                      "Turkish",
                                      "Ukrainian",
                                      "Vietnamese",
                                      "ChineseSimplified",
                                      "ChineseTraditional",
                                      "Unknown"};

struct Statics {
    std::mutex lock;
    // Empty means that no name is set; Localization() then derives one from deviceLanguage.
    std::string localization;
    int32_t deviceLanguage = static_cast<int32_t>(SystemLanguage::Unknown);
};
Statics& statics() {
    static Statics* s = [] {
        // Created once and not deleted, so the pointer held by the reset hook stays valid until
        // the process ends. The hook empties the fields in place under the lock instead of
        // replacing the object.
        auto* created = new Statics();
        RegisterStaticReset([created] {
            std::lock_guard guard(created->lock);
            created->localization.clear();
            created->deviceLanguage = static_cast<int32_t>(SystemLanguage::Unknown);
        });
        return created;
    }();
    return *s;
}

// Keeps empty parts and returns at least one part: "a##b" split by "#" gives "a", "" and "b", and
// an empty text gives one empty part. Callers can therefore read parts[0] without a check. The
// separator must not be empty, or start would not advance.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// The value of the first column of the key's row in the table, on an open connection.
std::optional<SqliteValue> QueryKey(SqliteConnection& connection, const std::string& table,
                                    const std::string& key) {
    SqliteCommand command(connection);
    const SqliteParams params{{"@key", key}};
    // The key travels as a bound parameter, so quotes inside it do no harm. SQL cannot bind a
    // table name, which is why that one is quoted into the statement.
    auto reader = SqliteCommandExtensionBase::ExecuteSql(
        command, "SELECT valueStr FROM " + QuoteIdentifier(table) + " WHERE keyStr = @key",
        &params);
    if (!reader || !reader->Read() || reader->FieldCount() < 1) return std::nullopt;
    return reader->GetValue(0);
}

SqliteConnection& Open(SqliteConnection* connection) {
    if (!connection || !connection->IsOpen())
        throw InvalidOperationException("No language database is open.");
    return *connection;
}

// A value held as anything but a string throws, so a wrong column type shows up as an error and
// not as an empty text.
const std::string& AsText(const SqliteValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    throw InvalidOperationException("The stored value is not text.");
}

// One marker: the body lies in [bodyStart, bodyEnd), the head just before, the tail just after.
struct MarkerSpan {
    std::size_t bodyStart, bodyEnd;
};

// Each shortest run directly between "@@@<" and ">@@@", left to right; a search resumes where the
// previous run ended, so a tail may serve as the next head.
std::vector<MarkerSpan> FindMarkers(std::string_view text) {
    static constexpr std::string_view head = "@@@<", tail = ">@@@";
    std::vector<MarkerSpan> spans;
    std::size_t resume = 0;
    while (resume <= text.size()) {
        // Stepping back by the head's length lets the next head overlap the last tail, yet no body
        // starts before resume. In "@@@<a>@@@<b>@@@" the first body is [4, 5), so the search
        // restarts at 1, finds the shared "@@@" with its "<" at 6, and the second body is [10,
        // 11).
        const std::size_t from = resume >= head.size() ? resume - head.size() : 0;
        const auto h = text.find(head, from);
        if (h == std::string_view::npos) break;
        const std::size_t start = h + head.size();
        const auto t = text.find(tail, start);
        if (t == std::string_view::npos) break;
        spans.push_back({start, t});
        // For "@@@<>@@@" both start and t are 4. Resuming at 4 would search from 0 and find the
        // same head without end; resuming at 5 searches from 1.
        resume = t == start ? t + 1 : t;  // an empty run moves on by one
    }
    return spans;
}

}  // namespace

std::string LanguageName(int32_t id) {
    // The check covers ids from outside the enum, which would otherwise read past the name table.
    if (id < 0 || id > static_cast<int32_t>(SystemLanguage::Unknown)) return "Unknown";
    return kLanguageNames[id];
}

// The name given to listeners, which differs from LanguageName for two ids only: ChineseSimplified
// becomes "zh-CN" and ChineseTraditional "zh-TW". Files and tables keep the LanguageName form.
std::string QXLocalizationMgr::GetNativeName(int32_t id) {
    if (id == static_cast<int32_t>(SystemLanguage::ChineseSimplified)) return "zh-CN";
    if (id == static_cast<int32_t>(SystemLanguage::ChineseTraditional)) return "zh-TW";
    return LanguageName(id);
}

std::string QXLocalizationMgr::Localization() {
    auto& s = statics();
    std::lock_guard guard(s.lock);
    // The derived name is stored, so a later SetDeviceLanguage does not alter it until the name is
    // emptied again. The result is returned by value because the stored string may change once the
    // lock is released.
    if (s.localization.empty()) s.localization = GetNativeName(s.deviceLanguage);
    return s.localization;
}

void QXLocalizationMgr::SetLocalizationName(std::string name) {
    auto& s = statics();
    std::lock_guard guard(s.lock);
    s.localization = std::move(name);
}

void QXLocalizationMgr::SetDeviceLanguage(int32_t id) {
    auto& s = statics();
    std::lock_guard guard(s.lock);
    s.deviceLanguage = id;
}

int32_t QXLocalizationMgr::DeviceLanguage() {
    auto& s = statics();
    std::lock_guard guard(s.lock);
    return s.deviceLanguage;
}

const std::vector<std::string>& QXLocalizationMgr::Localizations() {
    // The order here is the order in which DoAllLocalizations calls its action.
    static const std::vector<std::string> names{
        "zh-CN",      "zh-TW",         "Korean",    "Vietnam",    "English",   "Japanese",
        "Arabic",     "Russian",       "French",    "German",     "Greek",     "Hebrew",
        "Italian",    "Spanish",       "Norwegian", "Polish",     "Swedish",   "Thai",
        "Indian",     "Hungarian",     "Dutch",     "Czech",      "Danish",    "Finnish",
        "Portuguese", "Afrikaans",     "Basque",    "Belarusian", "Bulgarian", "Catalan",
        "Estonian",   "Faroese",       "Icelandic", "Indonesian", "Latvian",   "Lithuanian",
        "Romanian",   "SerboCroatian", "Slovak",    "Slovenian",  "Turkish",   "Ukrainian"};
    return names;
}

void QXLocalizationMgr::DoZHLocalizations(const std::function<void(const std::string&)>& action) {
    action("zh-CN");
    action("zh-TW");
}

void QXLocalizationMgr::DoAllLocalizations(const std::function<void(const std::string&)>& action) {
    for (const auto& name : Localizations()) action(name);
}

std::vector<std::string> QXLocalizationMgr::LangRegex(std::string_view text) {
    std::vector<std::string> bodies;
    for (const auto& m : FindMarkers(text))
        bodies.emplace_back(text.substr(m.bodyStart, m.bodyEnd - m.bodyStart));
    return bodies;
}

std::optional<std::vector<uint8_t>> QXLocalizationMgr::GetStreamingAssetBytes(
    const std::string& path) {
    if (path.empty()) return std::nullopt;
    return IQXGameSdkPlugin::GetAssetBytes(path);
}

QXLocalizationMgr::QXLocalizationMgr() = default;
QXLocalizationMgr::~QXLocalizationMgr() = default;

// Loads the bind table only. The key database is opened by SetCurrentLanguage or by a reset, and
// until then LookupKey answers Failed.
void QXLocalizationMgr::OnSingletonInit() {
    QXSingleton<QXLocalizationMgr>::OnSingletonInit();
    Load();
}

void QXLocalizationMgr::OnSingletonReset() {
    QXSingleton<QXLocalizationMgr>::OnSingletonReset();
    Load();
    // A reset runs among every singleton's (the update's preload, the return to login): a
    // database that cannot be had is logged, and the texts answer their keys, as without one.
    try {
        buildSqlliteQueue();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

void QXLocalizationMgr::Load() {
    // TryGetText accepts a missing table, so a load that yields nothing makes bind ids answer
    // false.
    data = IVersionManager::Instance().GetResVersionData<com::tolvo::messages::LocalizationData>(
        _VersionName, false);
}

void QXLocalizationMgr::SetCurrentLanguage(int32_t id) {
    if (id == mLang) return;
    // Set before the listeners are told, because their SetLocalization may call TryGetText, which
    // picks the text by mLang.
    mLang = id;
    SetLocalization(GetNativeName(id));
    buildSqlliteQueue();
}

void QXLocalizationMgr::SetLocalization(const std::string& nativeName) {
    SetLocalizationName(nativeName);
    // Walks from last to first, so a listener that removes itself does not shift those still to be
    // told. The size is tested again since a callback may remove several: if the one at index 2 of
    // three leaves only one entry, index 1 is skipped and index 0 is still told. Listeners added
    // meanwhile lie behind the walk.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (i >= items.size()) continue;
        if (items[i]) items[i]->SetLocalization(nativeName);
    }
}

void QXLocalizationMgr::Regist(ILocalization* listener, bool getValueNow) {
    // A second registration is ignored, including its getValueNow, so Unregist has one entry to
    // remove. The stored pointer is called on later language changes, so a listener must
    // unregister before it is destroyed.
    if (std::find(items.begin(), items.end(), listener) != items.end()) return;
    items.push_back(listener);
    if (getValueNow && listener) listener->SetLocalization(Localization());
}

void QXLocalizationMgr::Unregist(ILocalization* listener) {
    auto it = std::find(items.begin(), items.end(), listener);
    if (it != items.end()) items.erase(it);
}

// Looks up the bind id first and the current language second, without touching the SQLite
// database. When it returns false, text is left as the caller had it.
bool QXLocalizationMgr::TryGetText(int32_t bindId, std::string& text) const {
    if (!data || !data->get_Items()) return false;
    auto byId = data->get_Items()->find(bindId);
    if (byId == data->get_Items()->end() || !byId->second) return false;
    auto byLang = byId->second->find(mLang);
    if (byLang == byId->second->end()) return false;
    text = byLang->second;
    return true;
}

void QXLocalizationMgr::buildSqlliteQueue() {
    // Held to the end, so a look-up made under the same lock cannot meet a new queue with the old
    // table name or cache.
    std::lock_guard guard(dbLock_);
    // The old connection is closed before files are moved, as the path may be the very file it has
    // open. If a later step throws, sqlQueue stays null: LookupKey then answers Failed and
    // RunKeyed throws.
    if (sqlQueue) {
        sqlQueue->Close();
        sqlQueue.reset();
    }
    // The cache is keyed by text key alone, without the language, so entries of the previous
    // language would be returned for the new one if they stayed.
    if (cache)
        cache->Clear();
    else
        cache = std::make_unique<DictionaryCache<std::string, std::string>>(2000, 4000);

    const std::string name = LanguageName(mLang);
    // For English this is Configure/db/SD_English.bytes under the download root, the packaged
    // source is db/SD_English.db, and the table is language_English.
    const std::string path = QXPath::DownloadRootPath() + "/Configure/db/SD_" + name + ".bytes";
    const std::string packaged = QXPath::StreamingAssetsPath() + "/db/SD_" + name + ".db";

    std::error_code ec;
    const std::string pending = path + ".1";
    // A file ending in ".1" is a newer database waiting to take over. It is moved in here, while
    // no queue of this manager is open.
    if (fs::exists(pending, ec)) {
        // A replacement that cannot be put in place leaves the older file in use.
        if (fs::exists(path, ec)) fs::remove(path, ec);
        fs::rename(pending, path, ec);
    }
    // This test, not the error codes above, decides whether the packaged copy is needed. A file
    // already in the download folder is used as it is and not compared with the package.
    if (!fs::exists(path, ec)) {
        // The folder is the client's own: anything else on the way (a file where a folder
        // belongs) is set aside and the folder made.
        const fs::path folder = fs::path(path).parent_path();
        if (!QXPath::DownloadRootPath().empty())
            for (const auto& note : EnsureOwnedFolder(QXPath::DownloadRootPath(), folder.string()))
                XLogger::LogWarning("Language database: " + note);
        fs::create_directories(folder, ec);
        auto bytes = GetStreamingAssetBytes(packaged);
        if (!bytes) throw ArgumentNullException("Value cannot be null.", "bytes");
        // Written beside and moved in, so an interrupted copy never passes for a database.
        const std::string partial = path + ".part";
        {
            // The stream lives in an inner block so that it is flushed and closed before the
            // rename below.
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes->data()),
                      static_cast<std::streamsize>(bytes->size()));
            if (!out) throw IOException("Could not write " + path);
        }
        fs::rename(partial, path, ec);
        if (ec) throw IOException("Could not write " + path + ": " + ec.message());
    }
    sqlQueue = std::make_unique<SqliteHelperQueue>(path, SqliteOpenMode::ReadOnlyDefensive);
    // Set together with the queue, because LookupKey reads this table from whichever database is
    // open.
    tableName = "language_" + name;
}

// Tries the cache, then the database. It takes no lock itself; the batch form calls it with
// dbLock_ held, which keeps the queue, table name and cache from being replaced midway.
QXLocalizationMgr::Lookup QXLocalizationMgr::LookupKey(const std::string& key, std::string& text) {
    if (cache && cache->TryGetValue(key, text)) return Lookup::Found;
    if (!sqlQueue) return Lookup::Failed;
    // Starts as Failed, so work that does not run to its end is not taken for an answer.
    Lookup result = Lookup::Failed;
    sqlQueue->Execute([&](SqliteConnection* connection) {
        std::optional<SqliteValue> value;
        try {
            value = QueryKey(Open(connection), tableName, key);
        } catch (const std::exception&) {
            // A downloaded database that does not answer may be damaged: the update checks it.
            data::ReportUnreadableDownload(sqlQueue->DBPath());
            throw;
        }
        // A missing row is not a failure: the key itself becomes the text, and the gap is
        // recorded. A failed look-up instead leaves the marker in the message.
        if (!value) {
            RecordMissingContent(MissingKind::Text, key, tableName);
            text = key;
            result = Lookup::NoRow;
            return;
        }
        text = AsText(*value);
        result = Lookup::Found;
    });
    if (result == Lookup::Found && cache) cache->Set(key, text);
    return result;
}

// Works in three passes so that a key used by many markers is looked up once, and so that dbLock_
// is released before the callbacks run.
void QXLocalizationMgr::TryGetDBTextTransaction(std::vector<TransactionAction>& actions,
                                                const FinishCallback&) {
    // 1. Distinct keys in the order met.
    std::vector<std::string> keys;
    std::unordered_set<std::string> seen;
    for (const auto& action : actions) {
        for (const auto& body : LangRegex(action.sqlKey)) {
            // A body splits into the method name, the key and then the format arguments. With
            // fewer than two parts there is no key, so nothing is looked up and the marker stays.
            auto parts = Split(body, S_T_Split);
            if (parts.size() >= 2 && seen.insert(parts[1]).second) keys.push_back(parts[1]);
        }
    }
    // 2. One look-up per key; a failed one leaves its markers as they came.
    std::unordered_map<std::string, std::string> texts;
    {
        std::lock_guard guard(dbLock_);
        for (const auto& key : keys) {
            std::string text;
            // Only Failed is skipped. NoRow comes back with the key as its text, so those markers
            // are replaced by the key.
            if (LookupKey(key, text) == Lookup::Failed) {
                XLogger::LogWarning("QXLocalizationMgr: no text for key [" + key + "]");
                continue;
            }
            texts.emplace(key, std::move(text));
        }
    }
    // 3. Replace the markers of each text, then hand it on. Markers are replaced where they were
    // found, so two markers sharing their "@@@" are both replaced; a marker that stays keeps its
    // own characters.
    for (auto& action : actions) {
        const std::string& source = action.sqlKey;
        // The result is built beside the source, so the spans stay valid. Take "@@@<a>@@@<b>@@@",
        // where the "@@@" at 6 to 8 is shared. With a replaced by X and b by Y the result is "XY";
        // with only a replaced it is "X@@@<b>@@@"; with only b replaced it is "@@@<a>@@@Y".
        std::string finished;
        std::size_t copied = 0;  // source characters emitted or replaced so far
        std::size_t kept = 0;    // end of the last marker that stays
        for (const auto& span : FindMarkers(source)) {
            const std::string body = source.substr(span.bodyStart, span.bodyEnd - span.bodyStart);
            auto parts = Split(body, S_T_Split);
            // The size test must come first, as parts[1] does not exist in a body without a
            // separator.
            auto found = parts.size() >= 2 ? texts.find(parts[1]) : texts.end();
            std::optional<std::string> replacement;
            if (found == texts.end()) {
                // no key, or its look-up failed: the marker stays
            } else if (parts[0] == S_T_Method_GetString) {
                replacement = found->second;
            } else if (parts[0] == S_T_Method_FormatString) {
                // A found text implies at least two parts, so begin() + 2 is valid; with exactly
                // two the argument list is empty.
                std::vector<FormatArg> args(parts.begin() + 2, parts.end());
                try {
                    // A format that throws leaves replacement unset, so the marker stays and the
                    // other texts are still handled. An unknown method name ends the same way.
                    replacement = FormatList(found->second, args);
                } catch (const std::exception& e) {
                    engine::Debug::LogException(e);
                    engine::Debug::LogError("valueStr=[" + found->second + "]");
                }
            }
            if (!replacement) {
                // Its head may be the tail of a marker just replaced: those shared characters
                // are written again, so the marker that stays stays whole.
                const std::size_t head = span.bodyStart - 4;
                if (head < copied) finished.append(source, head, copied - head);
                kept = std::max(kept, span.bodyEnd + 4);  // a marker that stays keeps its tail
                continue;
            }
            // Replacement starts at the marker's head, but not before the end of a kept marker or
            // of what is already copied. If a stays and b is replaced, the head of b is at 6 and
            // kept is 9, so source characters 0 to 8 are written before the new text.
            const std::size_t from = std::max({span.bodyStart - 4, kept, copied});
            finished.append(source, copied, from - copied);
            finished += *replacement;
            copied = std::max(from, span.bodyEnd + 4);
        }
        if (copied < source.size()) finished.append(source, copied, std::string::npos);
        // Called for texts without markers too, which arrive unchanged.
        if (action.callback) action.callback(finished);
    }
}

// Handles key texts of the form "x#language_English#hello": the second part is the table and the
// third the key, while the first and those after the third are ignored. All entries are checked
// before the lock is taken, so one malformed entry throws before a callback has run.
void QXLocalizationMgr::RunKeyed(const std::vector<std::pair<std::string, TextCallback>>& entries,
                                 bool appendSuffix, const FinishCallback& finish) {
    struct Target {
        std::string table, key, suffix;
        // Points into entries, which outlives the targets because the work is finished before this
        // method returns.
        const TextCallback* callback;
    };
    std::vector<Target> targets;
    for (const auto& [keyText, callback] : entries) {
        auto parts = Split(keyText, "#");
        if (parts.size() < 3)
            throw ArgumentException("A key text needs three parts: " + keyText, "keyText");
        // Limits key texts to language tables, since the table name comes from the text itself.
        if (parts[1].rfind("language_", 0) != 0)
            throw ArgumentException("Not a language table: " + parts[1], "keyText");
        Target t{parts[1], parts[2], {}, &callback};
        if (appendSuffix) {
            // With the suffix on, "hello:5" is looked up as "hello" and ":5" is put behind the
            // text found. Without it, the whole "hello:5" is the key.
            if (auto colon = t.key.find(':'); colon != std::string::npos) {
                t.suffix = t.key.substr(colon);
                t.key.erase(colon);
            }
        }
        targets.push_back(std::move(t));
    }
    std::lock_guard guard(dbLock_);
    // Thrown to the caller, without a call to finish.
    if (!sqlQueue) throw InvalidOperationException("No language database is open.");
    sqlQueue->Execute([&](SqliteConnection* connection) {
        // The callbacks and finish run inside this transaction with dbLock_ held, unlike the
        // callbacks of the marker form.
        SqliteConnectionExtensionBase::Transaction(
            Open(connection), [&](SqliteConnection& open, SqliteTransaction&) {
                try {
                    for (const auto& t : targets) {
                        // An entry with an empty callback is not even looked up.
                        if (!*t.callback) continue;
                        auto value = QueryKey(open, t.table, t.key);
                        // For a key without a row the callback is not called, where the marker
                        // form would answer the key. The gap is recorded, the remaining entries go
                        // on, and finish can still receive true.
                        if (value)
                            (*t.callback)(AsText(*value) + t.suffix);
                        else
                            RecordMissingContent(MissingKind::Text, t.key, t.table);
                    }
                    if (finish) finish(true);
                } catch (const std::exception& e) {
                    // The first exception ends the batch, even one thrown by a callback. Callbacks
                    // that already ran keep their texts, the rest are not called, and the caller
                    // learns of it through finish(false) rather than by an exception.
                    XLogger::LogException(e);
                    data::ReportUnreadableDownload(sqlQueue->DBPath());
                    if (finish) finish(false);
                }
                return false;
            });
    });
}

void QXLocalizationMgr::TryGetDBText(const std::string& keyText, const TextCallback& callback) {
    RunKeyed({{keyText, callback}}, false, nullptr);
}

void QXLocalizationMgr::TryGetDBTextTransaction(const OrderedMap<std::string, TextCallback>& keys,
                                                const FinishCallback& finish) {
    // Copied in the map's iteration order, which is also the order of the look-ups and callbacks.
    std::vector<std::pair<std::string, TextCallback>> entries(keys.begin(), keys.end());
    RunKeyed(entries, false, finish);
}

void QXLocalizationMgr::TryGetDBTextTransaction_bak(std::vector<TransactionAction>& actions,
                                                    const FinishCallback& finish) {
    std::vector<std::pair<std::string, TextCallback>> entries;
    // Here sqlKey must be a complete key text split by "#", not a message with markers as in the
    // other form that takes actions.
    for (const auto& action : actions) entries.emplace_back(action.sqlKey, action.callback);
    RunKeyed(entries, true, finish);
}

}  // namespace qx
