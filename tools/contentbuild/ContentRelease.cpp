/*
 * Turns a folder of content sources into the files the client loads. ReadContent reads the
 * built-in content, lays the releases over it in version order and builds each resulting version
 * once, so a source error shows before anything is written. ConfigurationFiles, BundleFiles and
 * ScriptFiles give the files of one ContentVersion in memory; WriteBuiltIn and WriteRelease put
 * them on disk. A ContentVersion holds the whole merged state, not a difference, so it can be
 * built without the ones before it.
 */
#include "tools/contentbuild/ContentRelease.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "bundles/BundleWriter.h"
#include "engine/Template.h"
#include "testing/updateserver/ReleaseBuilder.h"
#include "thrift/Protocol.h"
#include "tools/contentbuild/TemplateSource.h"
#include "utility/QXBaseConfigure.h"

namespace qx::contentbuild {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// ConfigurationFiles generates a file of this name, so ReadBase and ApplyRelease refuse a source
// table called the same; two files would otherwise claim one path.
constexpr const char* kIndexName = "VersionItemList";

// Being noreturn lets a function with a result, such as RowKey, end in this call. The file may be
// a mere label, as in BuildBundle, since it is used for the message alone.
[[noreturn]] void Fail(const fs::path& file, const std::string& what) {
    throw ContentError(file.string() + ": " + what);
}

std::string ReadText(const fs::path& path) {
    // Binary mode matters because textures are read through here too, and a text mode may
    // translate line endings.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

json ReadJson(const fs::path& file) {
    json doc = ParseStrictJson(file.string(), ReadText(file));
    if (!doc.is_object()) Fail(file, "expected a JSON object");
    return doc;
}

// The .json files of a folder in name order; none when the folder is absent. Anything else in
// it is refused, so a misnamed file is not silently left out.
std::vector<fs::path> JsonFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code overload makes a missing folder answer false instead of throwing, which is
    // what lets a release leave out the folders it does not change.
    if (!fs::is_directory(folder, ec)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // A subfolder is refused as well, because the scan does not descend and its files would be
        // missed.
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            Fail(entry.path(), "only .json files belong here");
        files.push_back(entry.path());
    }
    // The directory iterator promises no order; sorting makes the same bad file be reported first
    // on every run.
    std::sort(files.begin(), files.end());
    return files;
}

bool IsPlainName(const std::string& name) {
    static const std::regex plain("[A-Za-z0-9_.-]+");
    // The pattern admits dots, so the two special folder names have to be excluded by hand. A name
    // like "a.b" passes.
    return std::regex_match(name, plain) && name != "." && name != "..";
}

// Turns a misspelt member into an error; the readers look members up by name and would otherwise
// treat it as absent. The document must already be known to be an object.
void OnlyMembers(const fs::path& file, const json& doc, std::initializer_list<const char*> names) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (std::none_of(names.begin(), names.end(),
                         [&](const char* n) { return it.key() == n; })) {
            std::string list;
            for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
            Fail(file, "unknown member '" + it.key() + "' (expected " + list + ")");
        }
}

// The text of a row's key member, as the table reader keys it.
std::string RowKey(const fs::path& file, const json& row, const std::string& key) {
    if (!row.is_object() || !row.contains(key)) Fail(file, "a row has no key field '" + key + "'");
    const json& v = row[key];
    // The integer 7 and the text "7" give the same key, so a release row written in one form
    // replaces a row written in the other.
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_string()) return v.get<std::string>();
    Fail(file, "a row key is an integer or a text");
}

// A release's table file over the table as it was: its fields replace those members, its rows
// replace the rows with the same key and the others are added.
void MergeTable(json& table, const json& change, const fs::path& file) {
    OnlyMembers(file, change, {"root", "fields", "key", "rows"});
    // An absent root counts as empty text on both sides, so a release file must repeat the root of
    // a table that has one. The key member below defaults to the table's own and may be left out.
    if (change.value("root", std::string()) != table.value("root", std::string()))
        Fail(file, "the root must stay " + table.value("root", std::string()));
    const std::string key = table.value("key", std::string("id"));
    if (change.value("key", key) != key) Fail(file, "the row key must stay " + key);
    if (change.contains("fields")) {
        if (!change["fields"].is_object()) Fail(file, "fields is an object");
        if (!table.contains("fields")) table["fields"] = json::object();
        // A field is replaced whole under its name, with no deeper merge, and a release has no way
        // to remove one.
        for (auto it = change["fields"].begin(); it != change["fields"].end(); ++it)
            table["fields"][it.key()] = it.value();
    }
    if (change.contains("rows")) {
        if (!change["rows"].is_array()) Fail(file, "rows is an array");
        if (!table.contains("rows")) table["rows"] = json::array();
        json& rows = table["rows"];
        // Rows are matched against the table as it stands at that moment, including rows added
        // earlier in this loop. Table keys 1, 2 with change keys 2, 3 become 1, new 2, 3 in that
        // order; if a release repeats a key, its later row wins.
        for (const auto& row : change["rows"]) {
            const std::string k = RowKey(file, row, key);
            auto same = std::find_if(rows.begin(), rows.end(), [&](const json& r) {
                // Table rows that are no object or lack the key are passed over first, because
                // RowKey would report them under the release's file.
                return r.is_object() && r.contains(key) && RowKey(file, r, key) == k;
            });
            if (same != rows.end())
                *same = row;
            else
                rows.push_back(row);
        }
    }
}

void ReadTexts(ContentVersion& version, const fs::path& folder) {
    for (const auto& file : JsonFiles(folder)) {
        const json doc = ReadJson(file);
        OnlyMembers(file, doc, {"language", "texts"});
        const std::string language = doc.value("language", std::string());
        // Letters only, because the language later becomes part of an SQL table name in
        // LanguageDatabase and of a file name in ConfigurationFiles, and neither place escapes it.
        static const std::regex name("[A-Za-z]+");
        if (!std::regex_match(language, name))
            Fail(file, "the language is a name of letters (\"English\")");
        // Tying the language to the file name means two files of one folder cannot both supply the
        // same language.
        if (language != file.stem().string()) {
            std::string expected = "the file of language " + language;
            expected += " is " + language + ".json";
            Fail(file, expected);
        }
        if (!doc.contains("texts") || !doc["texts"].is_object())
            Fail(file, "texts is an object from key to text");
        // For a release this map already holds the earlier version's texts, so the file adds keys
        // and overwrites known ones; keys it does not mention keep their text.
        auto& texts = version.texts[language];
        for (auto it = doc["texts"].begin(); it != doc["texts"].end(); ++it) {
            if (it.key().empty()) Fail(file, "a text key is empty");
            if (!it.value().is_string()) Fail(file, "the text of '" + it.key() + "' is not a text");
            texts[it.key()] = it.value().get<std::string>();
        }
    }
}

// What templates are read with: the pieces they may use and the component types' defaults.
struct TemplateReading {
    // Read once from the content root and used for the built-in content and all releases alike.
    // ApplyRelease accepts no pieces folder, so a change to a piece reaches the templates of each
    // version that uses it.
    Pieces pieces;
    ComponentDefaults defaults;
};

// Compact sources, expanded into the engine's form that the bundles carry.
void ReadTemplates(ContentVersion& version, const fs::path& folder, TemplateReading& reading) {
    for (const auto& file : JsonFiles(folder)) {
        const json source = ReadJson(file);
        std::string text =
            ExpandTemplate(source, reading.pieces, reading.defaults, file.string()).dump(1);
        // The parsed tree is thrown away; parsing here is a check, so a bad template is reported
        // with its source file instead of surfacing later in a bundle.
        try {
            engine::Template::Parse(text, file.stem().string());
        } catch (const std::exception& e) {
            Fail(file, std::string("not a template: ") + e.what());
        }
        // The key keeps the extension, as in "101.json", which is what BuildBundle looks up. A
        // release's template replaces an earlier one of the same name whole.
        version.templates[file.filename().string()] = std::move(text);
    }
}

// Images as they are; the bundle writer refuses what is not PNG or JPEG.
void ReadTextures(ContentVersion& version, const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto ext = entry.path().extension();
        // The comparison is exact, so ".PNG" and ".jpeg" are refused too.
        if (!entry.is_regular_file() || (ext != ".png" && ext != ".jpg"))
            Fail(entry.path(), "only .png and .jpg files belong here");
        version.textures[entry.path().filename().string()] = ReadText(entry.path());
    }
}

void ReadBundles(ContentVersion& version, const fs::path& folder) {
    for (const auto& file : JsonFiles(folder)) {
        if (!IsPlainName(file.stem().string())) Fail(file, "a bundle source is a plain name");
        // The stem is the source name that other bundles use in their dependencies. The
        // description is stored unchecked beyond being an object; BuildBundle examines it once the
        // version's templates and textures are all known.
        version.bundles[file.stem().string()] = ReadJson(file);
    }
}

// The bundle files of the resource types the loader names.
const std::map<std::string, int64_t>& ResourceTypes() {
    // Each number forms the leading digits of a bundle file name through BundleFileName, so the
    // numbers must stay distinct, and changing one renames all bundles of that type.
    static const std::map<std::string, int64_t> types = {
        {"TemplateRole", 10},         {"TemplateParticle", 11},
        {"TemplateScene", 12},        {"Template2DBoneAnimation", 13},
        {"TemplateUIScene", 15},      {"TemplateUIComponent", 16},
        {"TemplateUIAtlas", 17},      {"TemplateTiledMap", 18},
        {"TemplateUIParticle", 19},   {"Audio", 20},
        {"TextureRoleHalfImage", 31}, {"TextureRoleIcon", 32},
        {"TextureUIImage", 33},       {"DepAsset", 40}};
    return types;
}

// Leaves seventeen decimal digits for the id below the type number. The largest type here gives 40
// * 10^17 plus an id, well inside int64_t; a type number above 91 could overflow with a large id.
constexpr int64_t kResourceBase = 100000000000000000LL;

// Dependencies stay source names at this stage because the file names of the other bundles may not
// be known yet; BundleFiles translates them after all are built.
struct BuiltBundle {
    std::string file;
    std::vector<std::string> dependencies;  // source names
    std::vector<uint8_t> bytes;
};

BuiltBundle BuildBundle(const ContentVersion& version, const std::string& source, const json& doc) {
    // A label for messages, not a path to open: the description may come from the built-in
    // content, the generated art or an earlier release, so the version is named with it.
    const fs::path file = "bundles/" + source + ".json (version " + version.version + ")";
    OnlyMembers(file, doc, {"resource", "name", "assets", "dependencies"});
    BuiltBundle built;
    if (doc.contains("name")) {
        // A bundle the client asks for by name rather than by resource.
        if (doc.contains("resource")) Fail(file, "a bundle has a resource or a name, not both");
        // At least one character must be a letter or underscore, so "lobby_2" passes and "2024"
        // does not. A name of digits alone could coincide with the numbers BundleFileName
        // produces.
        static const std::regex named("[a-z0-9_]*[a-z_][a-z0-9_]*");
        if (!doc["name"].is_string() || !std::regex_match(doc["name"].get<std::string>(), named))
            Fail(file, "the name is a plain name of a-z 0-9 _ with a letter in it");
        built.file = doc["name"].get<std::string>() + ".bytes";
    } else {
        if (!doc.contains("resource") || !doc["resource"].is_object())
            Fail(file, "resource names the bundle's resource: {\"type\": ..., \"id\": ...}");
        const json& resource = doc["resource"];
        OnlyMembers(file, resource, {"type", "id"});
        const std::string type = resource.value("type", std::string());
        if (!resource.contains("id") || !resource["id"].is_number_integer())
            Fail(file, "the resource id is a whole number");
        const int64_t id = resource["id"].get<int64_t>();
        // The upper limit keeps types apart: id 10^17 under type 10 would give the same number as
        // id 0 under type 11.
        if (id < 0 || id >= kResourceBase) Fail(file, "the resource id is out of range");
        // BundleFileName knows the type but not who asked for it, so its error is thrown again
        // with the bundle's label.
        try {
            built.file = BundleFileName(type, id);
        } catch (const ContentError& e) {
            Fail(file, e.what());
        }
    }
    if (!doc.contains("assets") || !doc["assets"].is_array() || doc["assets"].empty())
        Fail(file, "assets lists the bundle's assets, the main one first");
    bundles::BundleWriter writer;
    for (const auto& asset : doc["assets"]) {
        if (!asset.is_object()) Fail(file, "an asset is an object");
        OnlyMembers(file, asset, {"kind", "name", "file", "text"});
        const std::string kind = asset.value("kind", std::string());
        const std::string name = asset.value("name", std::string());
        try {
            if (kind == "template") {
                const std::string ref = asset.value("file", std::string());
                const std::string prefix = "templates/";
                // Searching backwards from position 0 can match only at the start, so this is a
                // starts-with test. "templates/101.json" then leaves "101.json" as the key.
                if (ref.rfind(prefix, 0) != 0)
                    Fail(file, "a template asset names a file templates/<name>.json");
                auto it = version.templates.find(ref.substr(prefix.size()));
                // The lookup is in the merged version, so a bundle of a release can carry a
                // template that only the built-in content supplies.
                if (it == version.templates.end()) Fail(file, "no template " + ref);
                writer.AddTemplate(name, it->second);
            } else if (kind == "texture") {
                const std::string ref = asset.value("file", std::string());
                const std::string prefix = "textures/";
                if (ref.rfind(prefix, 0) != 0)
                    Fail(file, "a texture asset names a file textures/<name>");
                auto it = version.textures.find(ref.substr(prefix.size()));
                if (it == version.textures.end()) Fail(file, "no texture " + ref);
                writer.AddTexture(name, it->second);
            } else if (kind == "text") {
                if (!asset.contains("text") || !asset["text"].is_string())
                    Fail(file, "a text asset carries its text");
                writer.AddText(name, asset["text"].get<std::string>());
            } else {
                Fail(file, "an asset's kind is template, texture or text, not '" + kind + "'");
            }
        } catch (const bundles::BundleFormatError& e) {
            // Adds the bundle's label to what the writer refuses, such as an image of the wrong
            // format.
            Fail(file, e.what());
        }
    }
    if (doc.contains("dependencies")) {
        if (!doc["dependencies"].is_array()) Fail(file, "dependencies lists bundle sources");
        for (const auto& d : doc["dependencies"]) {
            // Checking against the version's bundle sources here is what allows BundleFiles to
            // resolve each name later without a test of its own.
            if (!d.is_string() || !version.bundles.count(d.get<std::string>()))
                Fail(file, "a dependency names another bundle source: " + d.dump());
            built.dependencies.push_back(d.get<std::string>());
        }
    }
    const std::string bytes = writer.Encode();
    built.bytes.assign(bytes.begin(), bytes.end());
    return built;
}

std::string Join(const fs::path& root, const std::string& name) { return (root / name).string(); }

// Templates and textures made at build time (the art): added to the built-in ones, never over
// one of them.
void ReadGenerated(ContentVersion& base, const fs::path& generated) {
    // Collected apart from the base, because ReadTextures overwrites an entry of the same name and
    // a clash would then go unnoticed.
    ContentVersion made;
    for (const auto& file : JsonFiles(generated / "templates")) {
        // These files are taken in the engine's form already: they are parsed as a check but do
        // not pass through ExpandTemplate.
        std::string text = ReadText(file);
        try {
            engine::Template::Parse(text, file.stem().string());
        } catch (const std::exception& e) {
            Fail(file, std::string("not a template: ") + e.what());
        }
        made.templates[file.filename().string()] = std::move(text);
    }
    ReadTextures(made, generated / "textures");
    // When the name is taken, emplace leaves the existing entry in place and reports false, which
    // turns the clash into an error.
    for (auto& [name, text] : made.templates)
        if (!base.templates.emplace(name, std::move(text)).second)
            Fail(generated / "templates" / name, "templates/" + name + " is in content too");
    for (auto& [name, bytes] : made.textures)
        if (!base.textures.emplace(name, std::move(bytes)).second)
            Fail(generated / "textures" / name, "textures/" + name + " is in content too");
}

ContentVersion ReadBase(const fs::path& root, const fs::path& generated, TemplateReading& reading) {
    const auto manifest = ReadManifest(Join(root, "content.json"), ReadText(root / "content.json"));
    // Releases must raise this number, so the built-in content has to supply the first value to
    // compare with.
    if (!manifest.scriptRevision)
        Fail(root / "content.json", "the built-in content names its scriptRevision");
    ContentVersion base;
    base.version = manifest.version;
    base.scriptRevision = *manifest.scriptRevision;
    for (const auto& file : JsonFiles(root / "tables")) {
        const std::string name = file.stem().string();
        if (name == kIndexName) Fail(file, "the index is built, not written by hand");
        base.tables[name] = ReadJson(file);
    }
    ReadTexts(base, root / "texts");
    ReadTemplates(base, root / "templates", reading);
    ReadTextures(base, root / "textures");
    if (!generated.empty()) ReadGenerated(base, generated);
    ReadBundles(base, root / "bundles");
    // The art's own bundles (a texture per table row), never over one of content's.
    if (!generated.empty()) {
        // Read into a separate version for the same reason as the generated textures: ReadBundles
        // assigns by name and would replace content's entry.
        ContentVersion made;
        ReadBundles(made, generated / "bundles");
        for (auto& [name, doc] : made.bundles)
            if (!base.bundles.emplace(name, std::move(doc)).second)
                Fail(generated / "bundles" / (name + ".json"),
                     "bundles/" + name + ".json is in content too");
    }
    // With no scripts folder allowed, the base keeps an empty scriptFolder, which ScriptFiles
    // answers with no files.
    if (fs::exists(root / "scripts"))
        Fail(root / "scripts", "the built-in scripts are the package's");
    return base;
}

// The version comes in by value: the earlier version is copied, changed and returned, so the
// caller's entry stays as it was and whatever the release does not touch carries over.
ContentVersion ApplyRelease(ContentVersion version, const fs::path& folder,
                            TemplateReading& reading) {
    const fs::path manifestFile = folder / "release.json";
    const auto manifest = ReadManifest(manifestFile.string(), ReadText(manifestFile));
    // ReadContent sorts releases by folder name while the manifest names the result, so the two
    // must agree for the order to mean anything.
    if (manifest.version != folder.filename().string())
        Fail(manifestFile, "the release of version " + manifest.version + " lies in releases/" +
                               manifest.version);
    // Equality is refused as well. Folders 1.2 and 1.2.0 can lie side by side, but CompareVersions
    // treats them as the same version and the second one fails here.
    if (CompareVersions(manifest.version, version.version) <= 0)
        Fail(manifestFile, "version " + manifest.version + " is not newer than " + version.version);
    version.version = manifest.version;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        static const std::set<std::string> known = {
            "release.json", "tables", "texts", "templates", "textures", "bundles", "scripts"};
        if (!known.count(name))
            Fail(entry.path(),
                 "a release holds release.json, tables, texts, templates, "
                 "textures, bundles, scripts");
    }
    for (const auto& file : JsonFiles(folder / "tables")) {
        const std::string name = file.stem().string();
        if (name == kIndexName) Fail(file, "the index is built, not written by hand");
        json change = ReadJson(file);
        auto it = version.tables.find(name);
        // A table first seen in this release is taken whole; a known one receives the file as a
        // change.
        if (it == version.tables.end())
            version.tables[name] = std::move(change);
        else
            MergeTable(it->second, change, file);
    }
    ReadTexts(version, folder / "texts");
    ReadTemplates(version, folder / "templates", reading);
    ReadTextures(version, folder / "textures");
    ReadBundles(version, folder / "bundles");
    const bool scripts = fs::is_directory(folder / "scripts");
    // Two truth values compared: either both the folder and the revision are present or neither
    // is.
    if (scripts != manifest.scriptRevision.has_value())
        Fail(manifestFile,
             "a release with a scripts folder names its scriptRevision, and only then");
    if (scripts) {
        // The revision must strictly rise, since WriteRelease publishes the scripts under this
        // number and two different sets would otherwise share it.
        if (*manifest.scriptRevision <= version.scriptRevision)
            Fail(manifestFile, "scriptRevision " + std::to_string(*manifest.scriptRevision) +
                                   " is not above " + std::to_string(version.scriptRevision));
        version.scriptRevision = *manifest.scriptRevision;
        // The folder replaces the earlier one and is not merged with it, so it must hold the
        // complete scripts. A release without scripts inherits the last folder and revision
        // through the copied version.
        version.scriptFolder = folder / "scripts";
        if (updateserver::FilesOfFolder(version.scriptFolder).empty())
            Fail(version.scriptFolder, "the scripts folder is empty");
    }
    return version;
}

std::vector<int64_t> VersionPieces(const std::string& text) {
    // At most nine digits a part keeps the conversion below within range. "1.", ".5" and
    // "1.2-beta" do not match.
    static const std::regex dotted("[0-9]{1,9}(\\.[0-9]{1,9})*");
    if (!std::regex_match(text, dotted))
        throw ContentError("'" + text + "' is not a dotted version of numbers");
    std::vector<int64_t> pieces;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        // On the last part dot is npos, so the length is larger than what remains and substr stops
        // at the end. "1.20.3" gives 1, 20, 3.
        pieces.push_back(std::stoll(text.substr(start, dot - start)));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return pieces;
}

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is allocated by SQLite, so it is copied first and released with sqlite3_free
        // before the throw.
        std::string what = error ? error : "unknown error";
        sqlite3_free(error);
        throw ContentError("the language database: " + what);
    }
}

void WriteOut(const fs::path& file, const std::vector<uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system and replaces the old file in one step; a failed write leaves the old file untouched.
    const fs::path temp = file.string() + ".tmp";
    updateserver::WriteFileBytes(temp, bytes);
    fs::rename(temp, file);
}

// Removes what a folder holds beyond the names written, so nothing stale is found by name.
void Prune(const fs::path& folder, const std::set<std::string>& written) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    // Only names directly in the folder are compared; an unlisted subfolder goes with everything
    // in it.
    for (const auto& entry : fs::directory_iterator(folder))
        if (!written.count(entry.path().filename().string())) fs::remove_all(entry.path());
}

}  // namespace

int CompareVersions(const std::string& a, const std::string& b) {
    auto x = VersionPieces(a), y = VersionPieces(b);
    const auto n = std::max(x.size(), y.size());
    // Missing parts count as zero, so 1.2 equals 1.2.0. The parts compare as numbers from the
    // left, which puts 1.10 above 1.9.
    x.resize(n, 0);
    y.resize(n, 0);
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::string BundleFileName(const std::string& type, int64_t id) {
    auto it = ResourceTypes().find(type);
    if (it == ResourceTypes().end()) throw ContentError("no resource type is named '" + type + "'");
    // Type 10 with id 5010101 gives 1000000000005010101.bytes. The id is not checked here; a
    // caller must keep it from 0 up to but not including kResourceBase, as BuildBundle does.
    return std::to_string(it->second * kResourceBase + id) + ".bytes";
}

std::vector<ContentVersion> ReadContent(const fs::path& root, const RecordClasses& classes,
                                        fs::path generated) {
    std::error_code exists;
    // A path given by the caller is kept. The configured folder is used only when the content root
    // has an art folder, so a root without art is read without generated files.
    if (generated.empty() && fs::is_directory(root / "art", exists))
        generated = QX_GENERATED_CONTENT_DIR;
    TemplateReading reading;
    reading.pieces = ReadPieces(root / "pieces");
    std::vector<ContentVersion> versions{ReadBase(root, generated, reading)};
    // Paired with the numeric parts so that sorting follows versions rather than text: 1.9 comes
    // before 1.10, though the folder names sort the other way.
    std::vector<std::pair<std::vector<int64_t>, fs::path>> releases;
    std::error_code ec;
    if (fs::is_directory(root / "releases", ec))
        for (const auto& entry : fs::directory_iterator(root / "releases")) {
            if (!entry.is_directory()) Fail(entry.path(), "a release is a folder named by version");
            try {
                releases.emplace_back(VersionPieces(entry.path().filename().string()),
                                      entry.path());
            } catch (const ContentError& e) {
                Fail(entry.path(), e.what());
            }
        }
    std::sort(releases.begin(), releases.end());
    for (const auto& [pieces, folder] : releases)
        versions.push_back(ApplyRelease(versions.back(), folder, reading));
    // Every version must build: its tables, its bundles and their manifest.
    for (const auto& v : versions) {
        // The results are dropped; both calls are made for the exceptions they throw.
        ConfigurationFiles(v, classes);
        BundleFiles(v);
    }
    return versions;
}

std::vector<PackFile> ConfigurationFiles(const ContentVersion& version,
                                         const RecordClasses& classes) {
    std::vector<PackFile> files;
    std::vector<std::string> names;
    for (const auto& [name, doc] : version.tables) {
        const std::string where = "tables/" + name + ".json (version " + version.version + ")";
        // ReadTable takes text, so the merged tree is written out again; the label stands in for a
        // file name because the rows may come from several files.
        auto root = ReadTable(where, doc.dump(), classes);
        const std::string bytes = thrift::Serialize(*root);
        files.push_back({"Configure/thrift/" + name + ".bytes", {bytes.begin(), bytes.end()}});
        names.push_back(name);
    }
    // The index lists the tables in the map's name order and does not list itself.
    auto index = MakeIndex(names, Manifest{version.version, std::nullopt}, classes);
    const std::string bytes = thrift::Serialize(*index);
    files.push_back(
        {"Configure/thrift/" + std::string(kIndexName) + ".bytes", {bytes.begin(), bytes.end()}});
    for (const auto& [language, texts] : version.texts)
        files.push_back(
            {"Configure/db/SD_" + language + ".bytes", LanguageDatabase(language, texts)});
    return files;
}

std::vector<PackFile> BundleFiles(const ContentVersion& version) {
    std::map<std::string, BuiltBundle> built;
    std::set<std::string> fileNames;
    for (const auto& [source, doc] : version.bundles) {
        auto bundle = BuildBundle(version, source, doc);
        // Two sources with different names can still ask for one resource or one name, and the
        // client could then reach just one of them.
        if (!fileNames.insert(bundle.file).second)
            Fail("bundles/" + source + ".json",
                 "another bundle is built for the same resource (" + bundle.file + ")");
        built.emplace(source, std::move(bundle));
    }
    std::vector<bundles::ManifestBundle> manifest;
    std::vector<PackFile> files;
    // A second pass, because a dependency may be built after the bundle that needs it. The names
    // were checked in BuildBundle and all sources are in the map by now, so at() finds each.
    for (const auto& [source, bundle] : built) {
        bundles::ManifestBundle entry{bundle.file, {}};
        for (const auto& d : bundle.dependencies) entry.dependencies.push_back(built.at(d).file);
        manifest.push_back(std::move(entry));
        files.push_back({bundle.file, bundle.bytes});
    }
    std::string manifestBytes;
    try {
        manifestBytes = bundles::BundleWriter().AddManifest(manifest).Encode();
    } catch (const bundles::BundleFormatError& e) {
        throw ContentError("bundles (version " + version.version + "): " + e.what());
    }
    files.push_back({kManifestName, {manifestBytes.begin(), manifestBytes.end()}});
    return files;
}

std::vector<PackFile> ScriptFiles(const ContentVersion& version) {
    if (version.scriptFolder.empty()) return {};
    return updateserver::FilesOfFolder(version.scriptFolder);
}

std::vector<uint8_t> LanguageDatabase(const std::string& language,
                                      const std::map<std::string, std::string>& texts) {
    // SQLite writes to a file, so the database is made in a scratch folder and its bytes are read
    // back at the end.
    const auto scratch = std::make_unique<updateserver::ScratchDir>();
    const fs::path file = scratch->path() / "language.db";
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        // A failed open usually still yields a handle that has to be closed, and closing a null
        // one does nothing.
        sqlite3_close(db);
        throw ContentError("the language database cannot be made");
    }
    try {
        const std::string table = "\"language_" + language + "\"";
        Exec(db, "CREATE TABLE " + table + " (keyStr TEXT PRIMARY KEY, valueStr TEXT NOT NULL)");
        // One transaction around all inserts; without it each row would be committed to disk by
        // itself, which is far slower.
        Exec(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db, ("INSERT INTO " + table + " VALUES (?1, ?2)").c_str(), -1,
                               &insert, nullptr) != SQLITE_OK)
            throw ContentError(std::string("the language database: ") + sqlite3_errmsg(db));
        for (const auto& [key, text] : texts) {
            sqlite3_bind_text(insert, 1, key.c_str(), static_cast<int>(key.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, text.c_str(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            const int rc = sqlite3_step(insert);
            // The statement must be reset before the next round can bind new values. The step's
            // result is kept beforehand because it decides whether the row went in.
            sqlite3_reset(insert);
            if (rc != SQLITE_DONE) {
                // An unfinalized statement would make sqlite3_close in the handler below refuse
                // and leave the file open.
                sqlite3_finalize(insert);
                throw ContentError(std::string("the language database: ") + sqlite3_errmsg(db));
            }
        }
        sqlite3_finalize(insert);
        Exec(db, "COMMIT");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    // Read only after the commit and the close, when the file holds the finished database.
    return updateserver::ReadFileBytes(file);
}

std::size_t WriteBuiltIn(const ContentVersion& builtIn, const fs::path& out,
                         const RecordClasses& classes) {
    const fs::path tables = out / "Configure" / "thrift";
    const fs::path streaming = out / "StreamingAssets";
    std::set<std::string> tableNames, bundleNames, dbNames;
    std::size_t count = 0;
    for (const auto& f : ConfigurationFiles(builtIn, classes)) {
        const fs::path path(f.path);
        // ConfigurationFiles returns tables and language databases in one list; the parent folder
        // tells them apart.
        if (path.parent_path() == "Configure/thrift") {
            WriteOut(out / path, f.data);
            tableNames.insert(path.filename().string());
            // The generated index is left out, so the result counts the content's own tables.
            if (path.stem() != kIndexName) ++count;
        } else {
            // The package ships the language databases in its streaming folder.
            const std::string name = path.stem().string() + ".db";
            // "Configure/db/SD_English.bytes" ends up as "db/SD_English.db" under the streaming
            // folder.
            WriteOut(streaming / "db" / name, f.data);
            dbNames.insert(name);
        }
    }
    for (const auto& f : BundleFiles(builtIn)) {
        WriteOut(streaming / "abs" / f.path, f.data);
        bundleNames.insert(f.path);
    }
    WriteOut(streaming / "abs" / kBundleVersionFile,
             {builtIn.version.begin(), builtIn.version.end()});
    // Recorded among the bundles although it is none, or the pruning below would delete the file
    // just written.
    bundleNames.insert(kBundleVersionFile);
    const std::string base = utility::BaseConfigure::CreateBaseConfigure(
        false, "", "", builtIn.version, std::to_string(builtIn.scriptRevision));
    WriteOut(out / kBaseConfigureFile, {base.begin(), base.end()});
    // The templates in the engine's form, as the bundles carry them, for tests and tools that
    // read a template by its file.
    std::set<std::string> templateNames;
    for (const auto& [name, text] : builtIn.templates) {
        WriteOut(out / "templates" / name, {text.begin(), text.end()});
        templateNames.insert(name);
    }
    // Pruning comes after all the writes, so an error in building or writing leaves the earlier
    // files in place. Each folder is checked against its own set of names.
    Prune(out / "templates", templateNames);
    Prune(tables, tableNames);
    Prune(streaming / "abs", bundleNames);
    Prune(streaming / "db", dbNames);
    return count;
}

nlohmann::json WriteRelease(const std::vector<ContentVersion>& versions, std::size_t index,
                            const fs::path& out, const RecordClasses& classes) {
    // An index outside the list throws here, before anything on disk is touched.
    const ContentVersion& current = versions.at(index);
    const fs::path folder = out / "releases" / current.version;
    // Written beside and moved in whole, so the server never serves half a release.
    const fs::path staging = out / "releases" / ("." + current.version + ".building");
    // Clears what an interrupted run may have left, so no old file slips into this release.
    fs::remove_all(staging);
    updateserver::ReleaseBuilder builder(staging);
    // The release carries the tables and bundles of all versions up to its own: index 2 adds
    // versions 0, 1 and 2.
    for (std::size_t i = 0; i <= index; ++i) {
        builder.AddConfig(versions[i].version, ConfigurationFiles(versions[i], classes));
        builder.AddBundles(versions[i].version, BundleFiles(versions[i]));
    }
    // The folder may be inherited from an earlier release, in which case those scripts are shipped
    // again under their unchanged revision. Older revisions are not added.
    if (!current.scriptFolder.empty())
        builder.AddScripts(std::to_string(current.scriptRevision), ScriptFiles(current));
    // The package is the built-in content's version; there is no newer one to offer.
    builder.SetMember("min", versions.front().version);
    builder.SetMember("lastest", versions.front().version);
    // The login screen and the synchronisation screen show their backgrounds (5010101/5010102).
    builder.SetMember("loginSceneVersion", 1);
    auto doc = builder.Write();
    // A folder that is not empty cannot be renamed over, so the previous build of this version has
    // to go first.
    fs::remove_all(folder);
    fs::rename(staging, folder);
    return doc;
}

}  // namespace qx::contentbuild
