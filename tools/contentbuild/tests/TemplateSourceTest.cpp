/*
 * Checks both directions of a UI template's conversion. ExpandTemplate turns the short source
 * form, with its pieces, parameters and element ids, into the engine form, and CompactTemplate
 * turns an engine form back into the short one. The fixture registers the component types and
 * supplies one piece, "button", and empty component defaults. One test walks the templates of the
 * source tree's content folder and needs those files; the others work on small JSON texts. Faults
 * are checked by their whole message, which names the file, the path of nodes and the field.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Template.h"
#include "tools/contentbuild/ComponentTypes.h"
#include "tools/contentbuild/ContentTables.h"
#include "tools/contentbuild/TemplateSource.h"

namespace qx::contentbuild {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// QX_SOURCE_DIR names the source tree; when it is not set, the folder the test runs in is used, so
// the path becomes "./content".
fs::path Content() {
    const char* source = std::getenv("QX_SOURCE_DIR");
    return fs::path(source ? source : ".") / "content";
}

// Read as binary so that line ends stay as they are. A file that cannot be opened gives an empty
// text, not an exception.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Expand reads `pieces` at the time of the call, so a test can add a piece of its own first, as
// the one with "row" does.
class TemplateSourceTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterClientComponentTypes(); }
    json Expand(const std::string& text) {
        return ExpandTemplate(json::parse(text), pieces, defaults, "t.json");
    }
    // A parameter whose default is null has to be given by the use of the piece; "w" may be left
    // out and is then 120. "$w" standing as a whole value is replaced by the parameter with its
    // type kept, so the width becomes the number 120 and not a text.
    Pieces pieces = {{"button", json::parse(R"({"params": {"text": null, "w": 120},
        "components": {"Sprite": {"width": "$w", "spriteName": "btn"}, "BoxCollider": {}},
        "children": [{"name": "Label", "components": {"Label": {"text": "$text"}}}]})")}};
    // Left empty, so the expansions show just what the source and its pieces say. The same object
    // has to go to both directions for a conversion to come back unchanged.
    ComponentDefaults defaults;
};

// Every template of the content: its expansion parses, and converting the expansion back and
// expanding that again gives the same engine form.
TEST_F(TemplateSourceTest, EveryContentTemplateExpandsAndConvertsBackToTheSameTree) {
    // The pieces of the content are used here, not the fixture's "button", because the templates
    // name those.
    const Pieces contentPieces = ReadPieces(Content() / "pieces");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(Content() / "templates")) files.push_back(e.path());
    // A release may have a templates folder of its own; those without one are passed over.
    for (const auto& release : fs::directory_iterator(Content() / "releases"))
        if (fs::is_directory(release.path() / "templates"))
            for (const auto& e : fs::directory_iterator(release.path() / "templates"))
                files.push_back(e.path());
    // Guards against a wrong folder or a lost set of files, with which the loop below would check
    // little and still pass.
    ASSERT_GT(files.size(), 100u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const json source = ParseStrictJson(file.string(), ReadText(file));
        const json expanded = ExpandTemplate(source, contentPieces, defaults, file.string());
        EXPECT_NO_THROW(engine::Template::Parse(expanded.dump(), file.string()));
        // The way back starts from the expansion, not from the source, as one tree can be written
        // in several short forms. The two expansions are therefore what gets compared.
        const json back = CompactTemplate(expanded, contentPieces, defaults, file.string());
        const json again = ExpandTemplate(back, contentPieces, defaults, file.string());
        // Compared first as object trees, where a mismatch prints as a list of differences, and
        // then as JSON. The second check is stricter: ordered_json keeps its members in order and
        // compares that order too.
        EXPECT_EQ(JsonDifferences(ObjectTree(expanded.dump(), "first"),
                                  ObjectTree(again.dump(), "again")),
                  std::vector<std::string>{});
        EXPECT_EQ(again, expanded);
    }
}

// An element goes into the QXRefData of its own node or else of the closest node above. Title's 3
// thus reaches Root's table, while Inner's 1 and Deep's 5 stay in Inner's. "table": "parent" skips
// the node's own table, which sends the Widget's element 2 up to Root.
TEST_F(TemplateSourceTest, ElementsGoToTheNearestTableAndSetTheWidgetsElementId) {
    const json out = Expand(R"({"name": "Root", "components": {"QXRefData": {
            "elements": [{"id": 9, "intVal": 4}]}},
        "children": [
          {"name": "Title", "el": 3, "components": {"Label": {"text": "x"}}},
          {"name": "Inner", "components": {"QXRefData": {}, "nTweenGroup": {"$el": 1},
                                           "Widget": {"$el": {"id": 2, "table": "parent"}}},
           "children": [{"name": "Deep", "el": {"id": 5, "alias": "deep"}}]}]})");
    const json& rootTable = out["components"][0]["fields"]["elements"];
    // The element written out in the source stays first, and the collected ones follow in the
    // order of the nodes, not of their ids: 9, 3, 2.
    ASSERT_EQ(rootTable.size(), 3u);
    EXPECT_EQ(rootTable[0], json::parse(R"({"id": 9, "intVal": 4, "elementType": 1})"));
    EXPECT_EQ(rootTable[1]["id"], 3);
    EXPECT_EQ(rootTable[1]["elementType"], 200);
    // "el" on a node points at the node, through an id the expansion makes, since the source gives
    // none.
    EXPECT_EQ(rootTable[1]["uObj"]["$ref"], out["children"][0]["id"]);
    EXPECT_EQ(rootTable[2]["id"], 2);
    // "$el" inside a component points at that component instead. Index 2 is the Widget, after
    // QXRefData and nTweenGroup.
    EXPECT_EQ(rootTable[2]["uObj"]["$ref"], out["children"][1]["components"][2]["id"]);
    // The number 3 is stored as the text "3" in the widget component's elementId.
    EXPECT_EQ(out["children"][0]["components"][0]["fields"]["elementId"], "3");
    EXPECT_EQ(out["children"][1]["components"][2]["fields"]["elementId"], "2");
    const json& innerTable = out["children"][1]["components"][0]["fields"]["elements"];
    ASSERT_EQ(innerTable.size(), 2u);
    EXPECT_EQ(innerTable[0]["id"], 1);
    EXPECT_EQ(innerTable[1]["id"], 5);
    EXPECT_EQ(innerTable[1]["alias"], "deep");
    EXPECT_NO_THROW(engine::Template::Parse(out.dump(), "t"));
}

// Overrides are merged into the piece by component type and by child name. The Sprite keeps its
// width and spriteName and gains a depth, and Label gains a fontSize. What the piece does not
// have, Widget and Extra, is added after its own parts.
TEST_F(TemplateSourceTest, APieceTakesItsParametersAndOverrides) {
    const json out = Expand(R"({"name": "Root", "children": [
        {"piece": "button", "name": "Ok", "position": [1, 2], "with": {"text": "OK"},
         "components": {"Sprite": {"depth": 3}, "Widget": {}},
         "children": [{"name": "Label", "components": {"Label": {"fontSize": 30}}},
                      {"name": "Extra"}]}]})");
    // A position of two numbers gets 0 as its third. The order of members and components counts in
    // the comparison below.
    const json expected = json::parse(R"({"name": "Ok", "position": [1, 2, 0], "components": [
        {"type": "Sprite", "fields": {"width": 120, "spriteName": "btn", "depth": 3}},
        {"type": "BoxCollider"}, {"type": "Widget"}],
        "children": [{"name": "Label", "components": [{"type": "Label",
                        "fields": {"text": "OK", "fontSize": 30}}]},
                     {"name": "Extra"}]})");
    EXPECT_EQ(out["children"][0], expected);
}

// Both nodes have the shape of "button", but Other's spriteName is "other", which no parameter of
// the piece can set, so it has to stay written out.
TEST_F(TemplateSourceTest, TheConverterUsesAPieceOnlyWhereItGivesTheNodeExactly) {
    const json engineForm = json::parse(R"({"name": "Root", "children": [
        {"name": "Ok", "components": [
            {"type": "Sprite", "fields": {"width": 120, "spriteName": "btn"}},
            {"type": "BoxCollider"}],
         "children": [{"name": "Label", "components": [{"type": "Label",
                                                        "fields": {"text": "OK"}}]}]},
        {"name": "Other", "components": [
            {"type": "Sprite", "fields": {"width": 120, "spriteName": "other"}},
            {"type": "BoxCollider"}],
         "children": [{"name": "Label", "components": [{"type": "Label",
                                                        "fields": {"text": "OK"}}]}]}]})");
    const json compact = CompactTemplate(engineForm, pieces, defaults, "t.json");
    // "with" holds the text alone: the width of 120 equals the default of "w", so that parameter
    // is left out.
    EXPECT_EQ(compact["children"][0], json::parse(R"({"piece": "button", "name": "Ok",
                                                       "with": {"text": "OK"}})"));
    EXPECT_FALSE(compact["children"][1].contains("piece"));
    EXPECT_EQ(JsonDifferences(ObjectTree(engineForm.dump(), "a"),
                              ObjectTree(Expand(compact.dump()).dump(), "b")),
              std::vector<std::string>{});
}

TEST_F(TemplateSourceTest, APieceHoldingAPieceAndAShownParameterConvertsBackToItsUses) {
    // Added to the fixture's pieces for this test alone. "row" uses "button" inside itself, so the
    // converter has to see the outer piece in a node whose child would match a piece too.
    pieces["row"] = json::parse(R"({"params": {"tag": false}, "components": {"Widget": {}},
        "children": [{"name": "Tag", "active": "$tag", "components": {"Widget": {}}},
                     {"piece": "button", "name": "Go", "with": {"text": "Go"}}]})");
    const json source = json::parse(R"({"name": "Root", "children": [
        {"piece": "row", "name": "Plain"},
        {"piece": "row", "name": "Tagged", "with": {"tag": true}}]})");
    const json engineForm = Expand(source.dump());
    // shown is the default, so the tagged row's tag carries no "active" at all
    EXPECT_FALSE(engineForm["children"][1]["children"][0].contains("active"));
    EXPECT_EQ(engineForm["children"][0]["children"][0]["active"], false);
    // Must equal the source member for member: "Plain" without a "with", as its tag is the default
    // false, and "Tagged" with the tag true.
    EXPECT_EQ(CompactTemplate(engineForm, pieces, defaults, "t.json"), source);
}

TEST_F(TemplateSourceTest, FaultsNameTheFileTheNodeAndTheField) {
    struct Case {
        const char* name;
        const char* source;
        const char* expected;
    };
    // Node paths join the names with a slash, and a node without a name appears as GameObject.
    // When two nodes clash, the later one is named: the second use of element id 3 is reported at
    // R/B.
    const Case cases[] = {
        {"an unknown component type", R"({"name": "R", "children": [{"name": "A",
            "components": {"Sprit": {}}}]})",
         "t.json: R/A: unknown component type 'Sprit'"},
        {"a field the member table lacks", R"({"name": "R", "children": [{"name": "A",
            "components": {"Sprite": {"widht": 3}}}]})",
         "t.json: R/A: Sprite: component Sprite has no field 'widht'"},
        {"a $ref naming nothing", R"({"name": "R", "components": {"EventListener": {
            "onClick": [{"target": {"$ref": "nobody"}, "method": "m"}]}}})",
         "t.json: R: EventListener.onClick[0].target: $ref 'nobody' names nothing"},
        {"a duplicate element id", R"({"name": "R", "components": {"QXRefData": {}},
            "children": [{"name": "A", "el": 3}, {"name": "B", "el": 3}]})",
         "t.json: R/B: el: element id 3 is already in the table of R"},
        {"a duplicate element id beside a value", R"({"name": "R", "components": {"QXRefData":
            {"elements": [{"id": 3, "intVal": 1}]}}, "children": [{"name": "A", "el": 3}]})",
         "t.json: R/A: el: element id 3 is already in the table of R"},
        {"an element without a table", R"({"name": "R", "children": [{"name": "A", "el": 1}]})",
         "t.json: R/A: el: no element table (QXRefData) above this node"},
        {"an elementId beside its element", R"({"name": "R", "components": {"QXRefData": {}},
            "children": [{"name": "A", "el": 1, "components": {"Label": {"elementId": "7"}}}]})",
         "t.json: R/A: Label.elementId: the element id (el or $el) sets it; leave it out"},
        {"a piece that does not exist", R"({"name": "R", "children": [{"piece": "slider"}]})",
         "t.json: R/GameObject: no piece 'slider' in content/pieces"},
        {"a parameter that does not exist", R"({"name": "R", "children": [{"piece": "button",
            "name": "B", "with": {"text": "a", "colour": 1}}]})",
         "t.json: R/B: piece 'button' has no parameter 'colour'"},
        {"a parameter left out", R"({"name": "R", "children": [{"piece": "button",
            "name": "B"}]})",
         "t.json: R/B: piece 'button' needs parameter 'text'"},
        {"an unknown node member", R"({"name": "R", "colour": 1})",
         "t.json: R: unknown member 'colour'"},
        {"a node id used twice", R"({"name": "R", "id": "a", "children": [{"id": "a"}]})",
         "t.json: R/GameObject: id: the id 'a' is used twice"},
    };
    for (const auto& c : cases) {
        // Stays empty when nothing is thrown, so a source that is accepted fails the comparison
        // below.
        std::string message;
        try {
            Expand(c.source);
        } catch (const ContentError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace qx::contentbuild
