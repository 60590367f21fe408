/*
 * Builds a small in-memory content version whose references all resolve, then breaks it in one
 * place at a time and compares what CheckVersion reports with the expected wording. Fixture holds
 * editable trees and tables, and its Build turns them into the CheckedVersion under test, so a
 * test edits first and builds afterwards. CheckContent is given several versions whose templates
 * are plain text, with a reader that turns each text into a tree. The last test leaves the fixture
 * aside and runs the window frame check over the content folder on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/contentbuild/ComponentTypes.h"
#include "tools/contentbuild/ContentChecks.h"
#include "tools/contentbuild/ContentTables.h"
#include "tools/contentbuild/TemplateSource.h"

namespace qx::contentbuild {
namespace {

using engine::FieldValue;
using engine::TemplateComponent;
using engine::TemplateNode;
using json = nlohmann::ordered_json;

// Takes its arguments by value and moves them into the node, so a nested call such as a Node
// inside a Node hands its subtree over without copying it. Children and id may be left out.
TemplateNode Node(std::string name, std::vector<TemplateComponent> components,
                  std::vector<TemplateNode> children = {}, std::string id = {}) {
    TemplateNode n;
    n.name = std::move(name);
    n.id = std::move(id);
    n.components = std::move(components);
    n.children = std::move(children);
    return n;
}

// Leaves the third member empty. The atlas component in Fixture is written out in full instead,
// because it needs "own" in that place for a LocalRef to point at.
TemplateComponent Comp(std::string type, std::vector<std::pair<std::string, FieldValue>> fields) {
    return {std::move(type), nullptr, {}, FieldValue::Record(std::move(fields))};
}

// Gives the value of an atlas's sprites field: {"btn", "bar"} becomes an array of two records,
// each with a single name field.
FieldValue Sprites(std::initializer_list<const char*> names) {
    std::vector<FieldValue> list;
    for (const char* n : names)
        list.push_back(FieldValue::Record({{"name", FieldValue::String(n)}}));
    return FieldValue::Array(std::move(list));
}

// A bundle of a resource; with a template file, the template is its main asset.
json Bundle(const char* type, int64_t id, const char* templateFile = nullptr) {
    json b = {{"resource", {{"type", type}, {"id", id}}}};
    // Without a template file the assets key is absent altogether, not an empty list, so the
    // bundle only states which resource it holds.
    if (templateFile)
        b["assets"] = json::array({{{"kind", "template"},
                                    {"name", "main"},
                                    {"file", std::string("templates/") + templateFile}}});
    return b;
}

std::shared_ptr<const engine::Template> Tree(TemplateNode root) {
    auto t = std::make_shared<engine::Template>();
    // The name is copied before the next line moves root away; in the other order it would be read
    // from a moved-from node.
    t->name = root.name;
    t->root = std::move(root);
    return t;
}

// A small content that names one of everything, all of it present.
struct Fixture {
    // Tests reach into this tree by position, so the order matters: child 0 is the button with its
    // goto trigger and then its sprite, child 1 the cell holder, child 2 the label. A new node
    // belongs at the end. The second goto command names sid 101, which no bundle here holds, and
    // the content must still pass.
    TemplateNode screen = Node(
        "Screen",
        // The element its window frame is put under.
        {Comp("QXRefData", {{"elements", FieldValue::Array({FieldValue::Record(
                                             {{"id", FieldValue::Int(10000)}})})}})},
        {Node("Button",
              {Comp("QXGotoTrigger",
                    {{"cmdText", FieldValue::String(R"({"Items":[{"sid":500},{"sid":101}]})")}}),
               Comp("Sprite", {{"spriteName", FieldValue::String("btn")}})}),
         Node("Cells", {Comp("ResourceTemplateContrl", {{"templateID", FieldValue::Int(600)}})}),
         Node(
             "Title",
             {Comp("Label", {{"text", FieldValue::String("@@@<FormatStr###ui.title###3>@@@")}})})});
    // The atlas carries the id "own" and its child names it through LocalRef, so that child's
    // sprite is looked up in this atlas alone, while the button on the screen names no atlas.
    TemplateNode atlas = Node(
        "Atlas",
        {{"Atlas", nullptr, "own", FieldValue::Record({{"sprites", Sprites({"btn", "bar"})}})}},
        {Node("Bar", {Comp("Sprite", {{"atlas", FieldValue::LocalRef("own")},
                                      {"spriteName", FieldValue::String("bar")}})})});
    // Some ids are left without a bundle on purpose and must give no finding: tutorial steps 90003
    // and 1, and the badge row with templateId 0. The spellings differ on purpose too: Items or
    // items, Sid or sid, the id as a number or as the string "500". The pool row's resType 16 with
    // id 800 is met by the TemplateUIComponent 800 bundle. The scene row's background has no
    // templateId, and the frame it then stands for is 3001.
    json tables = {
        {"SceneTemplateItemList",
         {{"root", "SceneTemplateItemList"},
          {"rows", {{{"id", 500}, {"background", {{"sceneId", 500}}}}}}}},
        {"PreloadPoolItemList",
         {{"root", "PreloadPoolItemList"}, {"rows", {{{"id", 800}, {"resType", 16}}}}}},
        {"QXNewTagItemList",
         {{"root", "QXNewTagItemList"},
          {"rows", {{{"tagId", 1}, {"templateId", 600}}, {{"tagId", 2}, {"templateId", 0}}}}}},
        {"GuideItemList",
         {{"root", "GuideItemList"},
          {"fields",
           {{"Items",
             {{{"TemplateId", 90003}, {"GotoCmd", R"({"Items":[{"Sid":"500"}]})"}},
              {{"TemplateId", 500}},
              {{"TemplateId", 1}, {"ExtraTemplateId", 500}}}}}}}},
        {"DungeonLevelTipItemList",
         {{"root", "DungeonLevelTipItemList"},
          {"rows",
           {{{"dungeonId", 1},
             {"gotoCmd", R"({"items":[{"sid":500}]})"},
             {"description", "@@@<GetStr###ui.title>@@@ and more"}}}}}},
    };

    // Copies the tables and trees, so later changes to the fixture do not reach a version already
    // built, and one fixture can be built several times.
    CheckedVersion Build() const {
        CheckedVersion v;
        v.version = "1.0.0";
        // Each table is stored under its own name, the key by which the checks and the messages
        // know it.
        for (auto it = tables.begin(); it != tables.end(); ++it) v.tables[it.key()] = it.value();
        v.texts["English"] = {{"ui.title", "Title"}};
        // Templates are keyed by the bare file name, while the bundles below refer to the same
        // file with its templates/ folder in front.
        v.templates["500.json"] = Tree(screen);
        v.templates["700.json"] = Tree(atlas);
        v.bundles["scene"] = Bundle("TemplateUIScene", 500, "500.json");
        v.bundles["cell"] = Bundle("TemplateUIComponent", 600);
        v.bundles["frame"] = Bundle("TemplateUIComponent", 3001);
        v.bundles["pool"] = Bundle("TemplateUIComponent", 800);
        v.bundles["atlas"] = Bundle("TemplateUIAtlas", 700, "700.json");
        return v;
    }
};

// Compares with an empty list instead of testing for emptiness, so a failure prints the findings
// themselves. Sprites are switched on because that check is off unless asked for.
TEST(ContentChecksTest, CompleteContentPasses) {
    const auto v = Fixture().Build();
    EXPECT_EQ(CheckVersion(v, {.sprites = true}), std::vector<std::string>{});
    // Sprite "0" is the game's no picture, in no atlas on purpose.
    Fixture f;
    f.screen.children[0].components[1].fields.Set("spriteName", FieldValue::String("0"));
    EXPECT_EQ(CheckVersion(f.Build(), {.sprites = true}), std::vector<std::string>{});
}

// Every case starts from a fresh fixture and must give exactly one finding, which shows both that
// the fault is seen and that it raises no second message elsewhere.
TEST(ContentChecksTest, EachMissingKindNamesTheIdAndWhoNamedIt) {
    // The flag comes last and defaults to false, so only the cases about sprites have to spell it
    // out.
    struct Case {
        std::function<void(Fixture&)> change;
        std::string expected;
        bool sprites = false;
    };
    const Case cases[] = {
        {[](Fixture& f) { f.tables["SceneTemplateItemList"]["rows"][0]["id"] = 501; },
         "tables/SceneTemplateItemList.json (version 1.0.0): row 1: id: the screen row names "
         "TemplateUIScene 501, which no bundle holds"},
        {[](Fixture& f) { f.screen.components.clear(); },
         "tables/SceneTemplateItemList.json (version 1.0.0): row 1: background: the screen row "
         "names window frame 3001, but template 500.json has no element 10000 in the screen's "
         "element table to put it under"},
        {[](Fixture& f) {
             // Naming a templateId in the background replaces the default frame 3001, so the
             // finding is about 3002 although bundle 3001 is still there.
             f.tables["SceneTemplateItemList"]["rows"][0]["background"]["templateId"] = 3002;
         },
         "tables/SceneTemplateItemList.json (version 1.0.0): row 1: background.templateId: the "
         "screen row's window frame names TemplateUIComponent 3002, which no bundle holds"},
        {[](Fixture& f) { f.tables["PreloadPoolItemList"]["rows"][0]["resType"] = 15; },
         "tables/PreloadPoolItemList.json (version 1.0.0): row 1: id: the pool row names resource "
         "type 15 id 800, which no bundle holds"},
        {[](Fixture& f) { f.tables["QXNewTagItemList"]["rows"][0]["templateId"] = 601; },
         "tables/QXNewTagItemList.json (version 1.0.0): row 1: templateId: the badge row names "
         "TemplateUIComponent 601, which no bundle holds"},
        {[](Fixture& f) { f.tables["GuideItemList"]["fields"]["Items"][1]["TemplateId"] = 502; },
         "tables/GuideItemList.json (version 1.0.0): fields: Items[1].TemplateId: the tutorial "
         "step names TemplateUIScene 502, which no bundle holds"},
        {[](Fixture& f) {
             // Positions inside fields count from 0, so Items[2] is the third step, whereas table
             // rows and goto commands are counted from 1 in the messages.
             f.tables["GuideItemList"]["fields"]["Items"][2]["ExtraTemplateId"] = 503;
         },
         "tables/GuideItemList.json (version 1.0.0): fields: Items[2].ExtraTemplateId: the "
         "tutorial step names TemplateUIScene 503, which no bundle holds"},
        {[](Fixture& f) {
             // The harmless 101 stays in front so that the broken sid is the second entry; the
             // message must say goto command 2, which proves that the position is counted over the
             // whole list.
             f.tables["GuideItemList"]["fields"]["Items"][0]["GotoCmd"] =
                 R"({"Items":[{"sid":101},{"sid":504}]})";
         },
         "tables/GuideItemList.json (version 1.0.0): fields: Items[0].GotoCmd: goto command 2 "
         "names TemplateUIScene 504, which no bundle holds"},
        {[](Fixture& f) { f.tables["DungeonLevelTipItemList"]["rows"][0]["gotoCmd"] = "{sid"; },
         "tables/DungeonLevelTipItemList.json (version 1.0.0): row 1: gotoCmd: the goto command "
         "list is not JSON: {sid"},
        {[](Fixture& f) {
             // This is valid JSON, unlike the case before it, but the command stands alone without
             // the list around it, so it gets a different message.
             f.tables["DungeonLevelTipItemList"]["rows"][0]["gotoCmd"] = R"({"sid":500})";
         },
         "tables/DungeonLevelTipItemList.json (version 1.0.0): row 1: gotoCmd: the goto command "
         "list has no Items list"},
        {[](Fixture& f) {
             // Replaces the whole description, so the marker for ui.title goes away and ui.none is
             // the only key this row still names.
             f.tables["DungeonLevelTipItemList"]["rows"][0]["description"] =
                 "@@@<GetStr###ui.none>@@@";
         },
         "tables/DungeonLevelTipItemList.json (version 1.0.0): row 1: description: text "
         "'ui.none' is not in the English texts"},
        {[](Fixture& f) {
             f.screen.children[0].components[0].fields.Set(
                 "cmdText", FieldValue::String(R"({"Items":[{"sid":505}]})"));
         },
         "templates/500.json (version 1.0.0): node Screen/Button: QXGotoTrigger.cmdText: goto "
         "command 1 names TemplateUIScene 505, which no bundle holds"},
        {[](Fixture& f) {
             f.screen.children[1].components[0].fields.Set("templateID", FieldValue::Int(602));
         },
         "templates/500.json (version 1.0.0): node Screen/Cells: "
         "ResourceTemplateContrl.templateID: "
         "the component names TemplateUIComponent 602, which no bundle holds"},
        {[](Fixture& f) {
             f.screen.children[2].components[0].fields.Set(
                 "text", FieldValue::String("@@@<GetStr###ui.gone>@@@"));
         },
         "templates/500.json (version 1.0.0): node Screen/Title: Label.text: text 'ui.gone' is "
         "not in the English texts"},
        {[](Fixture& f) {
             // No atlas lists "x", and the button names no atlas of its own, so the message speaks
             // of the whole content and not of one atlas.
             f.screen.children[0].components[1].fields.Set("spriteName", FieldValue::String("x"));
         },
         "templates/500.json (version 1.0.0): node Screen/Button: Sprite.spriteName: sprite 'x' "
         "is in no atlas of the content",
         true},
        {[](Fixture& f) {
             // In another atlas is not enough when the sprite names its own.
             f.atlas.children[0].components[0].fields.Set("spriteName", FieldValue::String("btn"));
             // Takes btn out of the atlas's list, so the name just given to the Bar node is
             // missing from "own".
             f.atlas.components[0].fields.Set("sprites", Sprites({"bar"}));
             // The button showed btn, which no atlas lists any more. Without this change it would
             // add a second finding and the case would fail on the count.
             f.screen.children[0].components[1].fields.Set("spriteName", FieldValue::String("bar"));
         },
         "templates/700.json (version 1.0.0): node Atlas/Bar: Sprite.spriteName: sprite 'btn' is "
         "not in its atlas 'own'",
         true},
    };
    for (const auto& c : cases) {
        Fixture f;
        c.change(f);
        const auto findings = CheckVersion(f.Build(), {.sprites = c.sprites});
        // An ASSERT, because the next check reads findings[0], which does not exist when the list
        // is empty. It also ends the test, so later cases are not run after a wrong count.
        ASSERT_EQ(findings.size(), 1u) << c.expected << "\nfound " << findings.size();
        // rfind with position 0 can match only at the start, so this is a prefix test: a finding
        // may go on after the expected text but must begin with it.
        EXPECT_EQ(findings[0].rfind(c.expected, 0), 0u)
            << "got:      " << findings[0] << "\nexpected: " << c.expected;
    }
}

// Tries the combinations of carried and listed: neither is a fault, one of them is fine, and both
// together is a fault again, since the entry in the list is then out of date. The second half
// gives CheckContent a listed file that no version holds.
TEST(ContentChecksTest, EveryTemplateIsCarriedByABundleOrListedWithItsReason) {
    // A template no bundle carries can never be loaded by the client.
    const std::string orphan =
        "templates/900.json (version 1.0.0): template: no bundle carries it, so the client can "
        "never load it";
    struct Case {
        const char* name;
        bool carried;
        std::map<std::string, std::string> unbundled;
        std::string expected;  // empty: no finding
    };
    const Case cases[] = {
        {"orphan", false, {}, orphan},
        {"listed with its reason", false, {{"900.json", "read by the build only"}}, ""},
        {"carried", true, {}, ""},
        {"carried yet listed",
         true,
         {{"900.json", "read by the build only"}},
         "templates/900.json (version 1.0.0): template: bundle extra carries it, yet it is "
         "listed as needing none (read by the build only)"},
    };
    for (const auto& c : cases) {
        auto v = Fixture().Build();
        // The extra tree has no components and no children, so it names nothing itself and any
        // finding must come from how it is carried.
        v.templates["900.json"] = Tree(Node("Extra", {}));
        if (c.carried) v.bundles["extra"] = Bundle("TemplateUIComponent", 900, "900.json");
        const auto findings = CheckVersion(v, {.unbundled = c.unbundled});
        if (c.expected.empty()) {
            // The message after << is evaluated only when the check fails, that is when there is
            // at least one finding, so findings[0] is not read from an empty list.
            EXPECT_TRUE(findings.empty()) << c.name << ": " << findings[0];
        } else {
            ASSERT_EQ(findings.size(), 1u) << c.name;
            EXPECT_EQ(findings[0].rfind(c.expected, 0), 0u) << c.name << ": " << findings[0];
        }
    }
    // A listed template that no version has keeps the list from going stale.
    const auto built = Fixture().Build();
    std::vector<ContentVersion> versions(1);
    versions[0].version = "1.0.0";
    versions[0].tables = built.tables;
    versions[0].texts = built.texts;
    versions[0].bundles = built.bundles;
    // Here a template is text, not a tree. The words are merely keys that the reader below maps to
    // trees of the built fixture.
    versions[0].templates = {{"500.json", "screen"}, {"700.json", "atlas"}};
    // Captures built by reference, so it must not be used after built is gone. Any text other than
    // "atlas" yields the screen.
    const TemplateReader reader = [&](const std::string& text, const std::string&) {
        return built.templates.at(text == "atlas" ? "700.json" : "500.json");
    };
    // The message carries no version, because the entry is judged against all versions together.
    // The two templates present are carried by bundles, so nothing else may be reported.
    EXPECT_EQ(CheckContent(versions, {.unbundled = {{"901.json", "gone"}}}, reader),
              std::vector<std::string>{
                  "templates/901.json: listed as needing no bundle, but no version has it (gone)"});
}

// The same broken sprite gives no finding with the default options and one finding with sprites
// switched on.
TEST(ContentChecksTest, SpritesAreCheckedOnlyWhenAsked) {
    Fixture f;
    f.screen.children[0].components[1].fields.Set("spriteName", FieldValue::String("x"));
    EXPECT_TRUE(CheckVersion(f.Build(), {}).empty());
    EXPECT_EQ(CheckVersion(f.Build(), {.sprites = true}).size(), 1u);
}

TEST(ContentChecksTest, EveryLanguageMustHoldANamedText) {
    auto v = Fixture().Build();
    // The English texts stay complete, so both findings come from the added language, which has a
    // text but not the one that is named.
    v.texts["German"] = {{"ui.other", "x"}};
    const auto findings = CheckVersion(v, {});
    ASSERT_EQ(findings.size(), 2u);  // the table's marker and the label's
    for (const auto& f : findings)
        EXPECT_NE(f.find("text 'ui.title' is not in the German texts"), std::string::npos) << f;
}

TEST(ContentChecksTest, ReleasesAreCheckedAndARepeatedFindingIsReportedOnce) {
    // Templates come as text; the reader given here maps a text to its tree.
    Fixture f;
    // Built before the change below, so its 500.json stays whole and only the separate tree is
    // broken.
    const auto built = f.Build();
    f.screen.children[1].components[0].fields.Set("templateID", FieldValue::Int(602));
    const auto broken = Tree(f.screen);
    // Three texts are told apart: the atlas, the broken screen, and anything else as the whole
    // screen. The trees live in built and broken, which must outlast the reader.
    const TemplateReader reader = [&](const std::string& text, const std::string&) {
        return text == "atlas"    ? built.templates.at("700.json")
               : text == "broken" ? broken
                                  : built.templates.at("500.json");
    };
    std::vector<ContentVersion> versions(3);
    // All three versions get the same broken template, so the fault is present three times but is
    // expected once, under the first version.
    for (std::size_t i = 0; i < versions.size(); ++i) {
        auto& v = versions[i];
        v.version = "1.0." + std::to_string(i);
        v.tables = built.tables;
        v.texts = built.texts;
        v.bundles = built.bundles;
        v.templates = {{"500.json", "broken"}, {"700.json", "atlas"}};
    }
    // The last release drops the screen's bundle that the scene row names.
    versions[2].bundles.erase("scene");
    const auto findings = CheckContent(versions, {}, reader);
    ASSERT_GE(findings.size(), 2u);
    EXPECT_EQ(findings[0],
              "templates/500.json (version 1.0.0): node Screen/Cells: "
              "ResourceTemplateContrl.templateID: the component names TemplateUIComponent 602, "
              "which no bundle holds");
    // A repeat of the 602 finding under version 1.0.1 would fail here, since everything after the
    // first finding has to belong to the last version.
    for (std::size_t i = 1; i < findings.size(); ++i)
        EXPECT_NE(findings[i].find("(version 1.0.2)"), std::string::npos) << findings[i];
    // Searched for by its full text and not by position, because dropping the bundle breaks more
    // than the scene row: goto commands and tutorial steps name scene 500 as well.
    EXPECT_NE(std::find(findings.begin(), findings.end(),
                        "tables/SceneTemplateItemList.json (version 1.0.2): row 1: id: the screen "
                        "row names TemplateUIScene 500, which no bundle holds"),
              findings.end());
}

// The content itself: every screen whose row names a window frame has the element the frame is
// put under, so its title, back button and counters show.
TEST(ContentChecksTest, EveryFramedScreenOfTheContentHasTheFramesMount) {
    namespace fs = std::filesystem;
    // Runs ahead of the template parsing further down, so the client's component types are
    // registered by the time the trees are built.
    RegisterClientComponentTypes();
    // Without the variable the content folder is looked for under the current directory, so the
    // test then has to be started from the source root.
    const char* source = std::getenv("QX_SOURCE_DIR");
    const fs::path content = fs::path(source ? source : ".") / "content";
    const auto read = [](const fs::path& file) {
        // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
        // string, which is then handed to the JSON parser.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    CheckedVersion v;
    v.version = "content";
    const fs::path table = content / "tables" / "SceneTemplateItemList.json";
    v.tables["SceneTemplateItemList"] = ParseStrictJson(table.string(), read(table));
    for (const auto& e : fs::directory_iterator(content / "bundles"))
        v.bundles[e.path().filename().string()] =
            ParseStrictJson(e.path().string(), read(e.path()));
    std::set<std::string> framed;
    for (const auto& row : v.tables["SceneTemplateItemList"]["rows"])
        if (row.contains("background")) framed.insert(std::to_string(row["id"].get<int64_t>()));
    // Guards against passing for nothing: if the rows lost their background key, no template would
    // be loaded below and the list of unmounted screens would be empty anyway.
    ASSERT_GT(framed.size(), 2u);
    const Pieces pieces = ReadPieces(content / "pieces");
    ComponentDefaults defaults;
    for (const auto& [name, bundle] : v.bundles) {
        const json& r = bundle["resource"];
        // Only scenes whose row has a frame are loaded, which leaves out the expansion of all
        // other templates. The ids are compared as strings because the set holds them so.
        if (r["type"] != "TemplateUIScene" || !framed.count(std::to_string(r["id"].get<int64_t>())))
            continue;
        for (const auto& asset : bundle.value("assets", json::array())) {
            if (asset.value("kind", std::string()) != "template") continue;
            const std::string file = asset["file"].get<std::string>();
            // The source form is expanded with the shared pieces first; the result is then written
            // out as JSON and parsed again, so the check sees an engine tree like those the
            // fixture builds.
            const json expanded =
                ExpandTemplate(ParseStrictJson(file, read(content / file)), pieces, defaults, file);
            // Cuts the folder off, so "templates/500.json" is stored as "500.json", the key used
            // by the fixture too. A name without a slash stays whole, since npos + 1 wraps to 0.
            v.templates[file.substr(file.find('/') + 1)] =
                engine::Template::Parse(expanded.dump(), file);
        }
    }
    std::vector<std::string> unmounted;
    // Only one table and some of the templates are loaded, so other findings may turn up and are
    // ignored. The words kept match a missing mount element and also a frame whose bundle does not
    // exist.
    for (const auto& f : CheckVersion(v, {}))
        if (f.find("window frame") != std::string::npos) unmounted.push_back(f);
    EXPECT_EQ(unmounted, std::vector<std::string>{});
}

}  // namespace
}  // namespace qx::contentbuild
