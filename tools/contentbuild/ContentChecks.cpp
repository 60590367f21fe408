/*
 * Cross-checks the references inside a content version, from table rows and template components to
 * bundles, atlases and language texts, and turns each one that leads nowhere into a line of text.
 * The checker first indexes the bundles and atlases, because a row or node may name something held
 * anywhere in the version. It then walks the tables, the templates and the list of carried
 * templates, gathering findings as it goes. A finding holds no version until it is formatted,
 * which lets the check over several versions report a problem that persists just once.
 */
#include "tools/contentbuild/ContentChecks.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <tuple>

namespace qx::contentbuild {
namespace {

using json = nlohmann::ordered_json;
using engine::FieldValue;

// The default comparison goes by file, then where, then what. Run sorts with it and CheckContent's
// set of seen findings uses it, so a version number added here would make a problem repeat for
// each version that has it.
struct Finding {
    std::string file;  // without the version
    std::string where;
    std::string what;
    auto operator<=>(const Finding&) const = default;
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes of non-ASCII text.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The goto sids that are actions, not screens (the goto runner's special actions).
bool IsGotoAction(int64_t sid) {
    return sid == 100 || sid == 101 || sid == 102 || sid == 103 || sid == 150;
}

// Tutorial step kinds that the game manager runs itself; any other template id of a step is the
// screen it opens.
bool IsGuideStepKind(int64_t id) {
    // Zero is a step with no template. Both ends of the last range count: 90011 is a kind the game
    // manager runs, while 90012 would be looked up as a screen.
    return id == 0 || id == 100 || id == 80004 || id == 80010 || (id >= 90001 && id <= 90011);
}

// Keeps references to the version and options, so both must outlive it. The constructor has to
// finish its indexes before any check runs, and Run gives the findings away, so one instance
// serves one run.
class Checker {
  public:
    Checker(const CheckedVersion& version, const CheckOptions& options)
        : version_(version), options_(options) {
        for (const auto& [source, doc] : version.bundles) {
            // A bundle without a usable resource record is passed over, so what it would hold
            // counts as absent when a reference is looked up.
            if (!doc.contains("resource") || !doc["resource"].is_object()) continue;
            const json& r = doc["resource"];
            if (!r.contains("type") || !r["type"].is_string() || !r.contains("id") ||
                !r["id"].is_number_integer())
                continue;
            try {
                resources_.insert(
                    BundleFileName(r["type"].get<std::string>(), r["id"].get<int64_t>()));
            } catch (const ContentError&) {
                // The bundle build reports it.
            }
        }
        // Atlases of all templates are gathered before any sprite is checked, since a sprite whose
        // own template has no matching atlas may still be found in another template's. A template
        // may have no tree, hence the test.
        for (const auto& [name, tree] : version.templates)
            if (tree) CollectAtlases(tree->root);
        for (const auto& [source, doc] : version.bundles) {
            if (!doc.contains("resource") || !doc["resource"].is_object() ||
                !doc.contains("assets") || !doc["assets"].is_array())
                continue;
            // Only the "main" template asset of a screen's bundle is recorded, so that a screen
            // row can later be followed to the tree its frame is mounted in.
            const json& r = doc["resource"];
            if (r.value("type", std::string()) != "TemplateUIScene" || !r.contains("id") ||
                !r["id"].is_number_integer())
                continue;
            for (const auto& asset : doc["assets"]) {
                if (!asset.is_object() || asset.value("kind", std::string()) != "template" ||
                    asset.value("name", std::string()) != "main")
                    continue;
                const std::string ref = asset.value("file", std::string());
                const std::string prefix = "templates/";
                // Searching backwards from position 0 can match only at the start, so this tests
                // for the prefix. "templates/shop.json" leaves "shop.json", the form in which the
                // version's templates are keyed.
                if (ref.rfind(prefix, 0) == 0)
                    screenTemplates_[r["id"].get<int64_t>()] = ref.substr(prefix.size());
            }
        }
    }

    // Every template is in a bundle, or listed with the reason it needs none.
    void CheckCarried() {
        // Any asset of kind "template" counts here, whatever its name or its bundle's type, unlike
        // the constructor's index of screens.
        std::map<std::string, std::string> carrier;  // template file -> first bundle source
        for (const auto& [source, doc] : version_.bundles) {
            if (!doc.contains("assets") || !doc["assets"].is_array()) continue;
            for (const auto& asset : doc["assets"]) {
                if (!asset.is_object() || asset.value("kind", std::string()) != "template")
                    continue;
                const std::string ref = asset.value("file", std::string());
                const std::string prefix = "templates/";
                // emplace keeps the first bundle when several carry the same template, and that is
                // the one the message names.
                if (ref.rfind(prefix, 0) == 0) carrier.emplace(ref.substr(prefix.size()), source);
            }
        }
        // Goes by name alone, so a template without a tree is checked too. Each template must be
        // either carried or listed: neither is a finding, and so is both, which keeps the list
        // from excusing templates that no longer need it.
        for (const auto& [name, tree] : version_.templates) {
            const auto listed = options_.unbundled.find(name);
            const auto carried = carrier.find(name);
            if (carried == carrier.end() && listed == options_.unbundled.end())
                Add("templates/" + name, "template",
                    "no bundle carries it, so the client can never load it: carry it in a bundle "
                    "or list it with the reason it needs none");
            else if (carried != carrier.end() && listed != options_.unbundled.end())
                Add("templates/" + name, "template",
                    "bundle " + carried->second +
                        " carries it, yet it is listed as needing none (" + listed->second + ")");
        }
    }

    // Runs all the checks and hands over the findings, sorted and without repeats. The same
    // finding can arise twice, for example when one text holds the same missing marker key two
    // times.
    std::vector<Finding> Run() {
        for (const auto& [name, doc] : version_.tables) CheckTable("tables/" + name + ".json", doc);
        for (const auto& [name, tree] : version_.templates)
            if (tree) CheckTemplate("templates/" + name, *tree);
        CheckCarried();
        // The sort must come first, as std::unique drops only equal neighbours.
        std::sort(findings_.begin(), findings_.end());
        findings_.erase(std::unique(findings_.begin(), findings_.end()), findings_.end());
        return std::move(findings_);
    }

  private:
    void Add(const std::string& file, const std::string& where, std::string what) {
        findings_.push_back({file, where, std::move(what)});
    }

    // A resource by type name and id.
    void NeedResource(const std::string& file, const std::string& where, const std::string& type,
                      int64_t id, const std::string& who) {
        // Compares by bundle file name, the same form in which the constructor stored the
        // resources, so both sides must go on using BundleFileName.
        if (resources_.count(BundleFileName(type, id))) return;
        Add(file, where,
            who + " names " + type + " " + std::to_string(id) + ", which no bundle holds");
    }

    // A resource by the loader's type number.
    void NeedResourceCode(const std::string& file, const std::string& where, int64_t type,
                          int64_t id, const std::string& who) {
        // The file name is the type times 10^17 plus the id: type 3 with id 42 gives
        // 300000000000000042.bytes. This has to agree with the names BundleFileName yields for the
        // lookup to work.
        constexpr int64_t base = 100000000000000000LL;
        // The limits are tested before the multiplication. With type at most 90 and id below 10^17
        // the sum stays under 9.1 * 10^18, which fits in int64_t; a larger type could overflow,
        // and a larger id would run into the next type's numbers.
        if (type < 0 || type > 90 || id < 0 || id >= base) {
            Add(file, where,
                who + " names resource type " + std::to_string(type) + " id " + std::to_string(id) +
                    ", which is out of range");
            return;
        }
        if (resources_.count(std::to_string(type * base + id) + ".bytes")) return;
        Add(file, where,
            who + " names resource type " + std::to_string(type) + " id " + std::to_string(id) +
                ", which no bundle holds");
    }

    // A goto command list: each screen it opens is a screen template.
    void CheckGoto(const std::string& file, const std::string& where, const std::string& text) {
        // An empty text means no command, not a malformed one.
        if (text.empty()) return;
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(text);
        } catch (const std::exception&) {
            Add(file, where, "the goto command list is not JSON: " + text);
            return;
        }
        // Points into doc, so doc must stay alive and unchanged while the list is read. Keys match
        // in any letter case, and if several match, the last one visited is used.
        const nlohmann::json* items = nullptr;
        if (doc.is_object())
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (Lower(it.key()) == "items") items = &it.value();
        if (!items || !items->is_array()) {
            Add(file, where, "the goto command list has no Items list: " + text);
            return;
        }
        for (std::size_t i = 0; i < items->size(); ++i) {
            const auto& cmd = (*items)[i];
            // Entries that are not objects are passed over without a finding, but still count
            // towards the command number in the messages.
            if (!cmd.is_object()) continue;
            for (auto it = cmd.begin(); it != cmd.end(); ++it) {
                if (Lower(it.key()) != "sid") continue;
                int64_t sid = 0;
                if (it.value().is_number_integer()) {
                    sid = it.value().get<int64_t>();
                } else if (it.value().is_string()) {
                    // Ids may also be written as text, so "205" is checked like 205. Text that
                    // does not start with a number, or whose number is too large, makes stoll
                    // throw and is skipped.
                    try {
                        sid = std::stoll(it.value().get<std::string>());
                    } catch (const std::exception&) {
                        continue;  // the goto reader refuses it
                    }
                } else {
                    continue;
                }
                // Zero names no screen and the special actions open none, so neither needs a
                // bundle.
                if (sid == 0 || IsGotoAction(sid)) continue;
                NeedResource(file, where, "TemplateUIScene", sid,
                             "goto command " + std::to_string(i + 1));
            }
        }
    }

    // Marked texts ("@@@<GetStr###key>@@@", "@@@<FormatStr###key###args>@@@") name a text of the
    // language database.
    void CheckTextMarkers(const std::string& file, const std::string& where,
                          const std::string& text) {
        // Scans for one marker after another; text around them is ignored, and an opening without
        // its closing part ends the scan with no finding.
        static const std::string head = "@@@<", tail = ">@@@", split = "###";
        std::size_t from = 0;
        while (true) {
            const auto start = text.find(head, from);
            if (start == std::string::npos) return;
            const auto bodyStart = start + head.size();
            const auto end = text.find(tail, bodyStart);
            if (end == std::string::npos) return;
            const std::string body = text.substr(bodyStart, end - bodyStart);
            // Moves past this marker before the test below can continue the loop; otherwise a
            // marker without a split would be found again forever.
            from = end + tail.size();
            const auto first = body.find(split);
            if (first == std::string::npos) continue;
            const auto keyStart = first + split.size();
            // In "FormatStr###shop_title###5" the first split is at 9, so the key starts at 12;
            // the next split is at 22, giving the 10 characters "shop_title". Without a second
            // split the length wraps to a huge number, and substr stops at the end of the body.
            const std::string key = body.substr(keyStart, body.find(split, keyStart) - keyStart);
            NeedText(file, where, key);
        }
    }

    // The key must be in every language, and each language lacking it gets its own finding. With
    // no languages at all the loop would report nothing, so that case is handled first.
    void NeedText(const std::string& file, const std::string& where, const std::string& key) {
        if (version_.texts.empty()) {
            Add(file, where, "text '" + key + "' is named, but no language has texts");
            return;
        }
        for (const auto& [language, texts] : version_.texts)
            if (!texts.count(key))
                Add(file, where, "text '" + key + "' is not in the " + language + " texts");
    }

    // ---- tables ----

    static std::string Member(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "." + name;
    }

    // Whole-number member of a row; nullopt when absent or not a whole number.
    static std::optional<int64_t> Int(const json& row, const char* name) {
        // The contains test must precede the lookup, because operator[] on a const json object is
        // undefined for a missing key. A number written as 3.0 is not a whole-number value here
        // and gives nullopt.
        if (!row.is_object() || !row.contains(name) || !row[name].is_number_integer())
            return std::nullopt;
        return row[name].get<int64_t>();
    }

    // Goto lists and marked texts anywhere in a table.
    void WalkStrings(const std::string& file, const std::string& where, const std::string& path,
                     const json& v) {
        // Recurses through objects and arrays, building the path as it goes, such as
        // "rewards[0].gotoCmd". A goto text is checked as a command list and then, through the
        // recursion, also scanned for text markers.
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) {
                const std::string p = Member(path, it.key());
                if (it.value().is_string() && Lower(it.key()) == "gotocmd")
                    CheckGoto(file, JoinWhere(where, p), it.value().get<std::string>());
                WalkStrings(file, where, p, it.value());
            }
        } else if (v.is_array()) {
            for (std::size_t i = 0; i < v.size(); ++i)
                WalkStrings(file, where, path + "[" + std::to_string(i) + "]", v[i]);
        } else if (v.is_string()) {
            CheckTextMarkers(file, JoinWhere(where, path), v.get<std::string>());
        }
    }

    // Scope "row 3" and path "name" give "row 3: name"; an empty path leaves no dangling colon.
    static std::string JoinWhere(const std::string& scope, const std::string& path) {
        return path.empty() ? scope : scope + ": " + path;
    }

    // A row's template references, by the table's root record.
    void CheckRow(const std::string& file, const std::string& root, const std::string& where,
                  const std::string& prefix, const json& row) {
        // The root record's name decides which members are references; a root not named here gets
        // no row check, though WalkStrings still covers its texts. The prefix is empty for plain
        // rows and like "Items[0]." for rows under the root's fields.
        if (root == "SceneTemplateItemList") {
            if (auto id = Int(row, "id")) {
                NeedResource(file, JoinWhere(where, prefix + "id"), "TemplateUIScene", *id,
                             "the screen row");
                if (row.contains("background") && row["background"].is_object())
                    CheckWindowFrame(file, JoinWhere(where, prefix + "background"), *id,
                                     row["background"]);
            }
        } else if (root == "PreloadPoolItemList") {
            auto id = Int(row, "id");
            auto type = Int(row, "resType");
            // Both members are needed to form a resource name, so a row with just one of them is
            // not checked.
            if (id && type)
                NeedResourceCode(file, JoinWhere(where, prefix + "id"), *type, *id, "the pool row");
        } else if (root == "QXNewTagItemList") {
            // A templateId of 0 means the badge has no template of its own to look up.
            if (auto id = Int(row, "templateId"); id && *id != 0)
                NeedResource(file, JoinWhere(where, prefix + "templateId"), "TemplateUIComponent",
                             *id, "the badge row");
        } else if (root == "GuideItemList") {
            auto extra = Int(row, "ExtraTemplateId");
            auto id = Int(row, "TemplateId");
            // A non-zero ExtraTemplateId takes precedence, and TemplateId is then not looked at.
            // With ExtraTemplateId 0, a TemplateId of 205 must be a screen, while 90003 is a step
            // kind and needs nothing.
            if (extra && *extra != 0)
                NeedResource(file, JoinWhere(where, prefix + "ExtraTemplateId"), "TemplateUIScene",
                             *extra, "the tutorial step");
            else if (id && !IsGuideStepKind(*id))
                NeedResource(file, JoinWhere(where, prefix + "TemplateId"), "TemplateUIScene", *id,
                             "the tutorial step");
        }
    }

    // A screen row with a frame record: the frame template is in a bundle, and the screen's
    // element table holds the element the frame is put under, without which the frame (its
    // title, back button and counters) never shows.
    void CheckWindowFrame(const std::string& file, const std::string& where, int64_t screen,
                          const json& background) {
        // A background record without a whole-number templateId still gets a frame, the default
        // one, so the checks below apply to it as well.
        const auto frame = Int(background, "templateId").value_or(kDefaultFrameTemplate);
        NeedResource(file, where + ".templateId", "TemplateUIComponent", frame,
                     "the screen row's window frame");
        const auto found = screenTemplates_.find(screen);
        if (found == screenTemplates_.end()) return;  // the missing screen is reported above
        const auto tree = version_.templates.find(found->second);
        // Without a parsed tree there is no element table to look in, so only the frame's own
        // bundle has been checked.
        if (tree == version_.templates.end() || !tree->second) return;
        if (!HasElement(tree->second->root, kFrameMountElement))
            Add(file, where,
                "the screen row names window frame " + std::to_string(frame) + ", but template " +
                    found->second + " has no element " + std::to_string(kFrameMountElement) +
                    " in the screen's element table to put it under");
    }

    // Whether the element table on this node (its own QXRefData) holds the id.
    static bool HasElement(const engine::TemplateNode& node, int64_t id) {
        // Children are not searched, so the caller must pass the node that owns the table, which
        // for a screen is the template's root.
        for (const auto& c : node.components) {
            if (c.type != "QXRefData") continue;
            if (const FieldValue* elements = c.fields.Find("elements"))
                for (const auto& e : elements->items)
                    if (const FieldValue* eid = e.Find("id");
                        eid && eid->kind == FieldValue::Kind::Int && eid->i == id)
                        return true;
        }
        return false;
    }

    // A table may keep its rows in a "rows" list, in an Items list under "fields", or in both.
    // Each row gets the reference check for its root and the walk over its texts.
    void CheckTable(const std::string& file, const json& doc) {
        if (!doc.is_object()) return;
        const std::string root = doc.value("root", std::string());
        if (doc.contains("rows") && doc["rows"].is_array()) {
            const json& rows = doc["rows"];
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // Rows are counted from 1 in messages, whereas positions in brackets count from 0.
                const std::string where = "row " + std::to_string(i + 1);
                CheckRow(file, root, where, "", rows[i]);
                WalkStrings(file, where, "", rows[i]);
            }
        }
        // The Items rows go through CheckRow here, and their texts are covered by the single walk
        // over all fields afterwards, so they are not walked twice.
        if (doc.contains("fields") && doc["fields"].is_object()) {
            const json& fields = doc["fields"];
            // Tables whose rows are the root's Items list.
            for (auto it = fields.begin(); it != fields.end(); ++it)
                if (Lower(it.key()) == "items" && it.value().is_array())
                    for (std::size_t i = 0; i < it.value().size(); ++i)
                        CheckRow(file, root, "fields", it.key() + "[" + std::to_string(i) + "].",
                                 it.value()[i]);
            WalkStrings(file, "fields", "", fields);
        }
    }

    // ---- templates ----

    void CollectAtlases(const engine::TemplateNode& node) {
        // Adds the sprite names of every Atlas component in the tree to one shared set, which no
        // longer tells which atlas a name came from.
        for (const auto& c : node.components) {
            if (c.type != "Atlas") continue;
            std::set<std::string> names;
            if (const FieldValue* sprites = c.fields.Find("sprites"))
                for (const auto& s : sprites->items)
                    if (const FieldValue* name = s.Find("name");
                        name && name->kind == FieldValue::Kind::String)
                        names.insert(name->s);
            allSprites_.insert(names.begin(), names.end());
        }
        for (const auto& child : node.children) CollectAtlases(child);
    }

    // The sprite names of the atlas a local id names in this template: the atlas component of
    // that id, or the one on the node of that id.
    static const engine::TemplateComponent* FindAtlas(const engine::TemplateNode& node,
                                                      const std::string& id) {
        // Searches depth first and returns the first match, or null. The result points into the
        // template's tree and is valid only as long as that tree.
        for (const auto& c : node.components)
            if (c.type == "Atlas" && (c.id == id || node.id == id)) return &c;
        for (const auto& child : node.children)
            if (auto* found = FindAtlas(child, id)) return found;
        return nullptr;
    }

    // A sprite whose atlas reference resolves within its own template must be in that very atlas.
    // Only when there is no such reference, or it leads to no atlas here, is a name from any atlas
    // of the version accepted.
    void CheckSprite(const std::string& file, const std::string& where,
                     const engine::TemplateNode& root, const engine::TemplateComponent& sprite) {
        const FieldValue* name = sprite.fields.Find("spriteName");
        // Sprite "0" is no picture, as the game sets it; the pictures draw nothing for it.
        if (!name || name->kind != FieldValue::Kind::String || name->s.empty() || name->s == "0")
            return;
        const FieldValue* atlas = sprite.fields.Find("atlas");
        if (atlas && atlas->kind == FieldValue::Kind::Reference && !atlas->s.empty()) {
            if (const auto* own = FindAtlas(root, atlas->s)) {
                const FieldValue* sprites = own->fields.Find("sprites");
                if (sprites)
                    for (const auto& s : sprites->items)
                        if (const FieldValue* n = s.Find("name"); n && n->s == name->s) return;
                Add(file, where, "sprite '" + name->s + "' is not in its atlas '" + atlas->s + "'");
                // Returns without trying the shared set: the same name in some other atlas does
                // not make up for its absence from the one this sprite uses.
                return;
            }
        }
        if (!allSprites_.count(name->s))
            Add(file, where, "sprite '" + name->s + "' is in no atlas of the content");
    }

    // Marked texts in any text of a field, however deep.
    void WalkFieldStrings(const std::string& file, const std::string& where, const FieldValue& v) {
        // A value can carry text itself, in list items or in named members, so all three are
        // visited; nested findings share the outer field's location.
        if (v.kind == FieldValue::Kind::String) CheckTextMarkers(file, where, v.s);
        for (const auto& item : v.items) WalkFieldStrings(file, where, item);
        for (const auto& [name, member] : v.members) WalkFieldStrings(file, where, member);
    }

    // The root travels along the recursion because an atlas may sit anywhere in the template, not
    // just below the sprite's node. The path grows by node name, such as "Root/Panel/Icon".
    void CheckNode(const std::string& file, const engine::TemplateNode& root,
                   const engine::TemplateNode& node, const std::string& path) {
        for (const auto& c : node.components) {
            // A component with no type text takes its name from its C++ type, so that the
            // comparisons below work for it too.
            const std::string type = c.type.empty() && c.cppType ? c.cppType->name() : c.type;
            for (const auto& [field, value] : c.fields.members) {
                const std::string where = "node " + path + ": " + type + "." + field;
                const std::string lower = Lower(field);
                // Applies to a templateId in any component, whatever the letter case of the field;
                // 0 means none is set.
                if (lower == "templateid" && value.kind == FieldValue::Kind::Int && value.i != 0)
                    NeedResource(file, where, "TemplateUIComponent", value.i, "the component");
                // These two fields are the only ones in templates read as goto lists. A component
                // that gains such a field must be added here for its screens to be checked.
                if ((type == "QXGotoTrigger" && field == "cmdText") ||
                    (type == "HelpViewer" && field == "gotoString"))
                    if (value.kind == FieldValue::Kind::String) CheckGoto(file, where, value.s);
                WalkFieldStrings(file, where, value);
            }
            if (options_.sprites && type == "Sprite")
                CheckSprite(file, "node " + path + ": Sprite.spriteName", root, c);
        }
        for (const auto& child : node.children)
            CheckNode(file, root, child, path + "/" + child.name);
    }

    void CheckTemplate(const std::string& file, const engine::Template& tree) {
        CheckNode(file, tree.root, tree.root, tree.root.name);
    }

    const CheckedVersion& version_;
    const CheckOptions& options_;
    // The frame used when a screen row's background names none.
    static constexpr int64_t kDefaultFrameTemplate = 3001;
    // The id a screen's root element table must hold for its window frame to be put under.
    static constexpr int64_t kFrameMountElement = 10000;

    std::set<std::string> resources_;                 // bundle file names
    std::map<int64_t, std::string> screenTemplates_;  // screen id -> its template file
    // Sprite names of all atlases in the version, the fallback for sprites whose atlas is not in
    // their own template.
    std::set<std::string> allSprites_;
    std::vector<Finding> findings_;
};

// Produces lines such as "tables/Shop.json (version 1.2): row 3: id: ...", adding the version that
// the finding itself leaves out.
std::string Format(const Finding& f, const std::string& version) {
    return f.file + " (version " + version + "): " + f.where + ": " + f.what;
}

}  // namespace

// Maps a template file to the reason it needs no bundle. The map is static, so the returned
// reference stays valid for the life of the program.
const std::map<std::string, std::string>& TemplatesNeedingNoBundle() {
    // None today: every template of the content is one the client loads.
    static const std::map<std::string, std::string> none;
    return none;
}

// Run returns its findings by value, so the loop may go on using them after the temporary Checker
// is gone.
std::vector<std::string> CheckVersion(const CheckedVersion& version, const CheckOptions& options) {
    std::vector<std::string> out;
    for (const auto& f : Checker(version, options).Run()) out.push_back(Format(f, version.version));
    return out;
}

// Checks the versions in the order given and names each finding after the first version that shows
// it. An empty reader falls back to the engine's own parser.
std::vector<std::string> CheckContent(const std::vector<ContentVersion>& versions,
                                      const CheckOptions& options, const TemplateReader& reader) {
    const TemplateReader read =
        reader ? reader : [](const std::string& text, const std::string& name) {
            return engine::Template::Parse(text, name);
        };
    // Shared by all versions: a bad row 3 present in two of them is reported once, under the one
    // listed first.
    std::set<Finding> seen;
    std::vector<std::string> out;
    // A release keeps most templates as they were: each text is read once.
    std::map<std::string, std::pair<std::string, std::shared_ptr<const engine::Template>>> trees;
    for (const auto& v : versions) {
        // The empty fourth member is the template map, filled just below with trees instead of the
        // raw texts.
        CheckedVersion checked{v.version, v.tables, v.texts, {}, v.bundles};
        for (const auto& [name, text] : v.templates) {
            auto& known = trees[name];
            // Only the latest text of each name is kept, so a template is read again when its text
            // differs from the previous version's, or when the last read gave no tree. Replacing
            // an entry does not disturb trees already handed out, as they are shared pointers.
            if (!known.second || known.first != text)
                known = {text, read(text, name.substr(0, name.rfind('.')))};
            checked.templates[name] = known.second;
        }
        for (const auto& f : Checker(checked, options).Run())
            if (seen.insert(f).second) out.push_back(Format(f, v.version));
    }
    // The list of templates needing no bundle stays true: each names a template of the content.
    for (const auto& [name, reason] : options.unbundled)
        if (!trees.count(name))
            out.push_back("templates/" + name +
                          ": listed as needing no bundle, but no version has it (" + reason + ")");
    // The findings come first, in version order, followed by the entries of the list that match no
    // template in any version.
    return out;
}

}  // namespace qx::contentbuild
