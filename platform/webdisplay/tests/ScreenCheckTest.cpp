/*
 * Checks the screen checker and the page's font measures against small widget trees built in code.
 * The string helpers write a screen as template JSON; a test instantiates it, steps the engine one
 * frame, captures the view and compares the findings, as "path | kind" in order, with the expected
 * list. The parameterised cases put one screen under a UI root, while the order tests open several
 * screens, each with its own layer and camera, to check which lies over which. The capture takes
 * no root, so objects left by one test could show up in the next; the parameterised test therefore
 * destroys what it built. The font tests share a process-wide font book and an advance source that
 * has to be put back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "render/CameraRender.h"
#include "webdisplay/PageFonts.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/TextMetrics.h"
#include "widgets/Widget.h"
#include "widgets/tests/UITestSupport.h"

namespace {

// A 10 x 2 PNG: the atlas image every sprite of the screens below is cut from, in columns of
// two: red, blue, a map's yellow, white, and a chosen mark's gold at 35 %.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x0a\x00\x00"
    "\x00\x02\x08\x06\x00\x00\x00\x61\x61\x4d\xd0\x00\x00\x00\x21\x49\x44\x41\x54\x78\xda\x63"
    "\xf8\xcf\xc0\xf0\x1f\x84\xa1\xd4\xff\xd7\x27\x6c\xc0\x18\x06\x4e\xce\xd2\x8b\x04\x61\x06"
    "\x62\x15\x02\x00\xf7\x5b\x33\x41\x33\xac\x9e\x34\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42"
    "\x60\x82",
    90);

// Children of a screen "S" under a UI root of 1280 x 720 with an atlas "Art" holding the sprites
// "back", "icon", "well", "yellow", "white" and "veil", given an image.
std::string Screen(const std::string& children) {
    // The atlas has the id "art", which the sprite helpers refer to, so a sprite made by them
    // works only inside a screen built here. "back" and "well" differ in name alone and show the
    // same pixels; a case uses this to tell a button's back from a well no button is drawn with.
    // An empty `children` leaves an empty array, which is still valid JSON.
    return R"({"name": "S", "layer": 5, "components": [
      {"type": "Atlas", "id": "art", "fields": {"sprites": [
        {"name": "back", "width": 2, "height": 2}, {"name": "icon", "x": 2, "width": 2, "height": 2},
        {"name": "well", "width": 2, "height": 2}, {"name": "yellow", "x": 4, "width": 2, "height": 2},
        {"name": "white", "x": 6, "width": 2, "height": 2},
        {"name": "veil", "x": 8, "width": 2, "height": 2}]}}],
      "children": [)" +
           children + "]}";
}

// `components` and `children` are the insides of JSON arrays: the caller joins several with
// commas, and an empty text means none. Node("A", 4, 2, "") gives {"name": "A", "layer": 5,
// "position": [4, 2, 0], "components": []}.
std::string Node(const std::string& name, int x, int y, const std::string& components,
                 const std::string& children = "") {
    // The name goes in as it is, without escaping, so it must hold no quote or backslash. The
    // position is relative to the parent: a caption at 0, 0 sits at the centre of its button.
    std::string s = R"({"name": ")" + name + R"(", "layer": 5, "position": [)" + std::to_string(x) +
                    ", " + std::to_string(y) + R"(, 0], "components": [)" + components + "]";
    // Written only when there are children, since a leading comma with nothing after it would
    // break the JSON.
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
}

// An object scaled by `scale` holding `children`.
std::string Scaled(const std::string& name, int x, float scale, const std::string& children) {
    // to_string writes six decimals, so 0.42f becomes "0.420000". The same text serves x and y,
    // which keeps the scale uniform; z stays 1.
    const std::string k = std::to_string(scale);
    // The object has no components of its own, only a transform. What it holds shrinks with it: a
    // label of size 20 under a scale of 0.5 stands 10 pixels high, which a case expects to be
    // readable, while 0.42 on a name already shrunk to its width is expected to be too small.
    return R"({"name": ")" + name + R"(", "layer": 5, "position": [)" + std::to_string(x) +
           R"(, 0, 0], "scale": [)" + k + ", " + k + R"(, 1], "children": [)" + children + "]}";
}

// `more`: further fields, each with its leading comma.
std::string LabelC(const std::string& text, int w, int h, int depth, int size = 20,
                   const std::string& more = "") {
    // The text is not escaped, so a quote in it would end the JSON string early. `more` follows
    // the last field directly, which is why it has to bring its own comma; the cases use it for a
    // colour, an outline or to turn markup off.
    return R"({"type": "Label", "fields": {"text": ")" + text + R"(", "width": )" +
           std::to_string(w) + R"(, "height": )" + std::to_string(h) + R"(, "depth": )" +
           std::to_string(depth) + R"(, "fontSize": )" + std::to_string(size) + more + "}}";
}

// Type 0 is the plain sprite; the cases pass 1 for the backs and frames they call stretched or
// sliced. The difference matters to the expected findings: an icon of 16 units with a tiny mark is
// reported, while a type 1 bar of the same art and height is not.
std::string SpriteC(const std::string& name, int w, int h, int depth, int type = 0) {
    // The name need not exist in the atlas. "nothing", "missing" and "410001" are used on purpose
    // to get "picture not found".
    return R"({"type": "Sprite", "fields": {"atlas": {"$ref": "art"}, "spriteName": ")" + name +
           R"(", "width": )" + std::to_string(w) + R"(, "height": )" + std::to_string(h) +
           R"(, "depth": )" + std::to_string(depth) + R"(, "type": )" + std::to_string(type) + "}}";
}

// A sprite or texture the screen reaches as element `eid`, showing `picture` ("" for none).
std::string SlotC(const std::string& type, const std::string& picture, int w, int h,
                  const std::string& eid) {
    // The depth is fixed at 2, so what a case lays on a slot takes depth 3 to be drawn over it.
    // The element id is what sets a slot apart from SpriteC: an empty sprite without one is
    // expected to be clean, an empty slot of 80 x 80 is reported.
    std::string f = R"({"type": ")" + type + R"(", "fields": {"width": )" + std::to_string(w) +
                    R"(, "height": )" + std::to_string(h) + R"(, "depth": 2, "elementId": ")" +
                    eid + R"(")";
    // Only a sprite has an atlas and a name; for a "Texture" the picture argument is ignored and
    // the slot holds no image. An empty name and "0" are different inputs here: the first is
    // reported as showing nothing, the second counts as no picture on purpose.
    if (type == "Sprite") f += R"(, "atlas": {"$ref": "art"}, "spriteName": ")" + picture + R"(")";
    return f + "}}";
}

// Makes its object take touches. Together with a sprite of the same size it forms a button; at
// 1280 x 720 it takes every touch of the stage, which makes the screen a pop-up.
std::string Collider(int w, int h) {
    return R"({"type": "BoxCollider", "fields": {"size": [)" + std::to_string(w) + ", " +
           std::to_string(h) + "]}}";
}

// A panel orders and fades what lies under it. Alpha 0 hides the contents, which the cases use for
// things not shown yet; 0.5 makes a sprite faint enough that a label under it is "covered faintly"
// instead of "covered".
std::string PanelC(int depth, int clipW = 0, int clipH = 0, float alpha = 1) {
    std::string f = R"({"type": "Panel", "fields": {"depth": )" + std::to_string(depth) +
                    R"(, "alpha": )" + std::to_string(alpha);
    // A width of 0 means no clipping, and the height is then ignored. PanelC(3, 0, 0, 0.5f) is
    // therefore a half-transparent panel without a clip, the zeros only filling the places before
    // alpha.
    if (clipW)
        f += R"(, "clipping": 1, "clipSize": [)" + std::to_string(clipW) + ", " +
             std::to_string(clipH) + "]";
    return f + "}}";
}

// A tab of toggle group `group` with its caption; `mark` names the sprite (by "id") it shows
// while chosen, none when empty; `on` starts it chosen.
std::string Tab(const std::string& name, int x, int group, bool on, const std::string& mark) {
    // The inner parentheses are needed: + binds tighter than ?:, so without them the whole text
    // before the question mark would be taken as the condition.
    std::string toggle = R"({"type": "Toggle", "fields": {"group": )" + std::to_string(group) +
                         (on ? R"(, "startsActive": true)" : "");
    // Refers to the "Chosen" sprite by an id that is defined further down in the same tab. Every
    // tab of a screen therefore needs a mark name of its own, as in "gearMark" and "gemsMark".
    if (!mark.empty()) toggle += R"(, "activeSprite": {"$ref": ")" + mark + R"("})";
    toggle += "}}";
    // The depths stack the tab: back 2, chosen mark 3, caption 4. The caption stays on top of the
    // mark, so a chosen tab does not add a "covered" finding to the one a case is about.
    std::string children = Node("Caption", 0, 0, LabelC(name, 100, 30, 4));
    // The sprite is spelled out here because SpriteC has no way to give it the id the toggle
    // refers to.
    if (!mark.empty())
        children +=
            "," + Node("Chosen", 0, 0,
                       R"({"type": "Sprite", "id": ")" + mark +
                           R"(", "fields": {"atlas": {"$ref": "art"}, "spriteName": "icon", )"
                           R"("width": 110, "height": 44, "depth": 3}})");
    // The back and the collider are both 120 x 50. The cases set the tabs 130 apart, which leaves
    // a gap of 10 and keeps "button over button" out of their findings.
    return Node(name, x, 0, SpriteC("back", 120, 50, 2, 1) + "," + Collider(120, 50) + "," + toggle,
                children);
}

// One screen and what the checker is expected to say about it. Many cases fill the fields by
// position: after the findings, "false, true" sets marks, "false, false, true" sets whole, and a
// fourth value sets mark. A field added in between would shift those values, so new ones belong at
// the end, where cases name them.
struct Case {
    // Says what the case shows. It is printed when the case fails and handed to the template
    // parser as the name of the text.
    const char* what;
    // What lies in the screen "S", in the form Screen() takes: nodes joined by commas. Their order
    // counts, because among siblings of equal panel and depth the tree's order takes part in what
    // is drawn over what.
    std::string children;
    // The findings' "path | kind", in order; none for a clean screen.
    std::vector<std::string> found;
    bool itemCell = false;  // the object "Cell" is an item cell bound to a record
    // The art's pixels are read: "icon" shows a glyph, "back" is a plain fill.
    bool marks = false;
    bool whole = false;  // the stage is a whole screen, which shows a backdrop
    // How high the mark in the art of "icon" stands, as a share of its height (0: not read).
    float mark = 0;
    // The object whose record's picture never came (none when null).
    const char* unshown = nullptr;
    // Children of a page "Page" the screen was opened over, drawn before it by a camera of its
    // own (none when empty).
    std::string under{};
    // The pictures' pixels are read (render::GroundReader): the grounds under the texts and the
    // sprites' opacity over them.
    bool pixels = false;
    // GoogleTest finds this by the type of its argument and uses it to print a case. Without it a
    // failure would show the bytes of the struct.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

// Declared ahead because the test below opens the page under a pop-up with it, while its
// definition stands further down beside the helpers it is built from.
engine::Ref<engine::GameObject> ScreenOf(const char* name, int layer, float depth,
                                         const std::string& children);

class ScreenCheck : public ::testing::TestWithParam<Case> {
  protected:
    // The templates name their components by type, such as "Label" or "Sprite", so the types are
    // registered before a case parses its text. This runs before each case and so has to bear
    // being repeated.
    void SetUp() override { widgets::RegisterComponents(); }
};

// Builds the case's tree, steps a frame, reads it once into `state` and runs the checker on that
// reading. The options are filled only as far as the case asks for them, so a check that needs
// marks, pixels or a backdrop takes part only where a case turns it on.
TEST_P(ScreenCheck, FindsWhatKeepsTheScreenFromBeingRead) {
    const Case& c = GetParam();
    engine::Ref<engine::GameObject> page;
    // Opened before the root, with a camera at depth -1 and on layer 9, apart from the screen's
    // layer 5, so that it is both older than the screen and drawn under it. The reference stays
    // null when the case has no page.
    if (!c.under.empty()) page = ScreenOf("Page", 9, -1, c.under);
    auto root = widgets::testsupport::MakeUIRoot();
    auto tpl = engine::Template::Parse(Screen(c.children), c.what);
    // Put under the root, which is where the paths get their start, "UIRoot/S/".
    auto screen = tpl->Instantiate(&root->transform());
    auto atlas = screen->GetComponent<widgets::Atlas>();
    auto texture = engine::Texture2D::Create(1, 1);
    // The art is needed before the frame and the reading, as several cases depend on sprites
    // having an image. A failed load ends the case here, since findings about pictures would then
    // mean nothing.
    ASSERT_TRUE(texture->LoadImage(kPng));
    atlas->texture = texture;
    // The reading comes after a full frame, so it shows the tree with what the components do in a
    // frame already done, such as a toggle that starts chosen.
    engine::Loop::Step(1.0f / 30);

    const webdisplay::ViewState state = webdisplay::CaptureView();
    webdisplay::CheckOptions options;
    // The checker copies this name into each finding; the loop over the findings compares it.
    options.screen = "Test";
    // As the client's check: texts as wide as the pictures draw them (the stage is 1:1).
    options.textWidth = [](const webdisplay::ViewNode& n) {
        return render::DrawnTextWidth(n, 1.0);
    };
    // Sets by name what would otherwise be read from pixels: the art of "icon" shows a glyph and
    // all other art is a plain fill. That lets a slot drawn with "back" be reported as a plain
    // back.
    if (c.marks) options.marked = [](const webdisplay::ViewNode& n) { return n.sprite == "icon"; };
    options.backdrop = c.whole;
    if (c.mark > 0)
        options.markHeight = [mark = c.mark](const webdisplay::ViewNode& n) {
            // The share is of the art's own height, so the drawn size decides. With 0.2 an icon of
            // 16 has a mark of 3.2 pixels and is reported; at 64 it has 12.8 and is clean. A dot
            // of 8 with 0.6 has 4.8 and is expected to be clean as well, because its mark fills
            // most of it.
            return n.sprite == "icon" ? mark : 0.0f;
        };
    // Declared outside the block because the callbacks below hold it by reference and run later,
    // inside CheckScreen. Were it local to the block, they would read a destroyed object.
    std::unique_ptr<render::GroundReader> ground;
    if (c.pixels) {
        // Given the stage's own size, so one pixel stands for one unit and the boxes the checker
        // passes in need no scaling.
        ground = std::make_unique<render::GroundReader>(state, state.width, state.height);
        // What lies beneath a text decides its contrast: the same grey line is reported on the
        // yellow map and clean on the dark strip.
        options.ground = [&](const webdisplay::ViewNode& n, const webdisplay::ViewRect& box) {
            return ground->Under(n, box);
        };
        // How much the sprites drawn over a text hide it. The translucent "veil" over a chosen
        // tab's caption leaves it clean, while the opaque "white" covers it.
        options.over = [&](const webdisplay::ViewNode& n, const webdisplay::ViewRect& box) {
            return ground->Over(n, box);
        };
    }
    // The options take node ids, which exist only in the reading, so the cell is looked up by its
    // name after the capture. Each node of that name is added.
    if (c.itemCell)
        for (const auto& n : state.nodes)
            if (n.name == "Cell") options.itemCells.insert(n.id);
    // The same look-up for the object whose record's picture never came. The sprite itself has its
    // art, so only this set tells the checker that the art is not the record's own.
    if (c.unshown)
        for (const auto& n : state.nodes)
            if (n.name == c.unshown) options.pictures.insert(n.id);
    // Path and kind are joined into one text so that a failure prints the whole list in readable
    // form.
    std::vector<std::string> found;
    for (const auto& f : webdisplay::CheckScreen(state, options)) {
        EXPECT_EQ(f.screen, "Test");
        found.push_back(f.path + " | " + f.kind);
    }
    // Compares count and order as well as content, so a clean case fails on any finding and a
    // faulty one on any extra. It does not end the test on a mismatch, which lets the clean-up
    // below run.
    EXPECT_EQ(found, c.found);
    // The capture reads whatever tree exists, so the root goes at once and not at some later
    // frame; otherwise the next case would find this one's nodes.
    engine::DestroyImmediate(engine::Ref<engine::Object>(root.Get()));
    if (page) engine::DestroyImmediate(engine::Ref<engine::Object>(page.Get()));
}

// The root's name and the name Screen() gives its object. Findings inside a screen opened by
// ScreenOf start with that screen's name instead, as in "Item/S/Title".
const std::string kAt = "UIRoot/S/";
// Takes every touch: the screen holding it is a pop-up over what it was opened on.
const std::string kBlocker =
    Node("Blocker", 0, 0,
         R"({"type": "Widget", "fields": {"width": 1280, "height": 720}},)" + Collider(1280, 720));

// Most faults come with a "clean:" case close to them that differs in the one thing that matters,
// so a rule is held from both sides. The stage reaches from -640 to 640. A coin 80 wide at 620
// ends at 660 and is partly outside. The card at 620 has its icon from 500 to 560 and its count
// from 680 to 740: each part is whole or wholly beyond, so the card is reported and not its parts.
// The same card at 400 ends at 520 and is clean.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenCheck,
    ::testing::Values(
        Case{"clean: a button with its caption, a label on a back drawn before it",
             Node("Back", 0, 0, SpriteC("back", 400, 200, 1, 1),
                  Node("Title", 0, 60, LabelC("Forge", 200, 30, 2)) + "," +
                      Node("Ok", 0, -40, SpriteC("back", 160, 50, 3) + "," + Collider(160, 50),
                           Node("Caption", 0, 0, LabelC("OK", 150, 30, 4)))),
             {}},
        Case{"clean: captions of depth 0 draw over the sprite of depth 7 they lie under",
             Node("Body", 0, 0, SpriteC("back", 400, 200, 7, 1),
                  Node("Name", 0, 60, LabelC("Steel blade", 200, 30, 0)) + "," +
                      Node("Change", 0, -40, SpriteC("back", 160, 50, 0) + "," + Collider(160, 50),
                           Node("Label", 0, 0, LabelC("Change", 150, 30, 0)))),
             {}},
        Case{"clean: a page's caption and button under a dialog that takes the touches",
             Node("Page", 0, 0, PanelC(1),
                  Node("Ok", 0, 0, SpriteC("back", 160, 50, 1) + "," + Collider(160, 50),
                       Node("Label", 0, 0, LabelC("Change", 150, 30, 2)))) +
                 "," +
                 Node("Dialog", 0, 0, PanelC(2),
                      Node("Back", 0, 0, SpriteC("back", 500, 300, 1) + "," + Collider(500, 300),
                           Node("Title", 0, 0, LabelC("Refine", 150, 30, 2)))),
             {}},
        Case{"clean: a page's caption under the next screen's backdrop",
             Node("Page", 0, 0, PanelC(1), Node("Label", 0, 0, LabelC("Change", 150, 30, 2))) +
                 "," +
                 Node("Next", 0, 0, PanelC(2), Node("Back", 0, 0, SpriteC("back", 1280, 720, 1))),
             {}},
        Case{"clean: a caption at the depth of the sibling sprite after it draws over it",
             Node("Slot", 0, 0, "",
                  Node("Level", 0, 0, LabelC("Lv. 12", 80, 30, 2)) + "," +
                      Node("Frame", 0, 0, SpriteC("back", 90, 90, 2))),
             {}},
        // Shrunk to fit its 90 units, then to the cells' 0.42: under 7 pixels high.
        Case{"names of cells scaled to 0.42 side by side, drawn at the cells' scale: not over "
             "each other, too small to read",
             Scaled("Weapon0", -20, 0.42f, Node("Name", 0, 0, LabelC("Steel blade", 90, 30, 2))) +
                 "," +
                 Scaled("Weapon1", 20, 0.42f, Node("Name", 0, 0, LabelC("Steel blade", 90, 30, 2))),
             {kAt + "Weapon0/Name | too small to read", kAt + "Weapon1/Name | too small to read"}},
        Case{"clean: a cell scaled to 0.5 shows its name at 10 pixels",
             Scaled("Weapon", 0, 0.5f, Node("Name", 0, 0, LabelC("Axe", 90, 30, 2))),
             {}},
        Case{"clean: a dialog's back taking touches with its buttons drawn on it",
             Node("Back", 0, 0, SpriteC("back", 500, 300, 1) + "," + Collider(500, 300)) + "," +
                 Node("Ok", 0, -100, SpriteC("back", 160, 50, 2) + "," + Collider(160, 50),
                      Node("Label", 0, 0, LabelC("OK", 150, 30, 3))),
             {}},
        Case{"clean: a dialog's back over the edge of a page's button",
             Node("Row", -280, 0, SpriteC("back", 160, 50, 1) + "," + Collider(160, 50),
                  Node("Label", 0, 0, LabelC("Open", 150, 30, 2))) +
                 "," +
                 Node("Dialog", 0, 0, SpriteC("back", 500, 300, 5) + "," + Collider(500, 300),
                      Node("Title", 0, 100, LabelC("Refine", 150, 30, 6))),
             {}},
        Case{"clean: a map in a scroll view as large as the stage, reaching past its edge",
             Node("Map", 0, 0, PanelC(1, 1280, 720) + R"(, {"type": "ScrollView", "fields": {}})",
                  Node("Ground", 0, 0, SpriteC("back", 1600, 720, 1)) + "," +
                      Node("Region", 600, 200, SpriteC("icon", 120, 120, 2))),
             {}},
        Case{"a caption under a sibling's sprite of a higher depth",
             Node("Left", 0, 0, SpriteC("back", 200, 100, 1),
                  Node("Label", 0, 0, LabelC("Refine", 150, 30, 0))) +
                 "," + Node("Right", 0, 0, SpriteC("back", 200, 100, 5)),
             {kAt + "Left/Label | covered"}},
        Case{"a label under a sprite drawn after it",
             Node("Title", 0, 0, LabelC("Change", 200, 30, 2)) + "," +
                 Node("Cover", 0, 0, SpriteC("back", 300, 100, 5)),
             {kAt + "Title | covered"}},
        Case{"a label under a sprite of a panel drawn after its own",
             Node("Low", 0, 0, PanelC(1), Node("Title", 0, 0, LabelC("Take off", 200, 30, 50))) +
                 "," +
                 Node("High", 0, 0, PanelC(2), Node("Cover", 0, 0, SpriteC("back", 300, 100, 1))),
             {kAt + "Low/Title | covered"}},
        Case{.what = "a pop-up without a back of its own over the bag's items: one shows through",
             .children = kBlocker + "," + Node("Title", 0, 0, LabelC("Iron sword", 200, 30, 2)),
             .found = {kAt + "Title | shows through"},
             .under = Node("Item", 0, 0, SpriteC("icon", 80, 80, 2))},
        Case{.what = "clean: the pop-up on a back of its own over the bag's items",
             .children = kBlocker + "," +
                         Node("Back", 0, 0, SpriteC("back", 400, 200, 1, 1),
                              Node("Title", 0, 0, LabelC("Iron sword", 200, 30, 2))),
             .found = {},
             .under = Node("Item", 0, 0, SpriteC("icon", 80, 80, 2))},
        Case{"a label over another",
             Node("One", 0, 0, LabelC("First line", 200, 30, 2)) + "," +
                 Node("Two", 4, 2, LabelC("Second line", 200, 30, 3)),
             {kAt + "One | label over label"}},
        Case{"a floating number over a label",
             Node("One", 0, 0, LabelC("First line", 200, 30, 2)) + "," +
                 Node("Two", 4, 2, R"({"type": "FollowTarget", "fields": {}})",
                      Node("Value", 0, 0, LabelC("-12000", 200, 30, 3))),
             {kAt + "One | label over label"}},
        Case{"clean: two floating numbers of a fight over each other",
             Node("One", 0, 0, R"({"type": "FollowTarget", "fields": {}})",
                  Node("Value", 0, 0, LabelC("-12000", 200, 30, 2))) +
                 "," +
                 Node("Two", 4, 2, R"({"type": "FollowTarget", "fields": {}})",
                      Node("Value", 0, 0, LabelC("-30000", 200, 30, 3))),
             {}},
        Case{"a button over another",
             Node("A", 0, 0, SpriteC("icon", 100, 60, 2) + "," + Collider(100, 60)) + "," +
                 Node("B", 20, 0, SpriteC("icon", 100, 60, 3) + "," + Collider(100, 60)),
             {kAt + "A | button over button"}},
        Case{"a sprite partly beyond the stage's right edge",
             Node("Coin", 620, 0, SpriteC("icon", 80, 40, 2)),
             {kAt + "Coin | outside the stage"}},
        Case{"a label cut by its clipping panel",
             Node("Box", 0, 0, PanelC(1, 200, 100),
                  Node("Money", 90, 0, LabelC("Money 150/0", 120, 30, 2))),
             {kAt + "Box/Money | outside its clip"}},
        Case{"clean: an empty line parked beside its ticker's clip",
             Node("Ticker", 0, 0, PanelC(1, 200, 40),
                  Node("Parked", -150, 0, LabelC("", 300, 30, 2))),
             {}},
        Case{"a caption wider than its button",
             Node("Grow", 0, 0, SpriteC("back", 60, 40, 2) + "," + Collider(60, 40),
                  Node("Caption", 0, 0, LabelC("Strengthen", 60, 30, 3))),
             {kAt + "Grow/Caption | wider than its button"}},
        // Its font's advances come to 86.3, the picture's glyphs hinted to whole pixels to 89.
        Case{"a caption as wide as its button by its font's advances, wider as drawn",
             Node("Fill", 0, 0, SpriteC("back", 86, 40, 2) + "," + Collider(86, 40),
                  Node("Caption", 0, 0, LabelC("Will it fill", 200, 30, 3))),
             {kAt + "Fill/Caption | wider than its button"}},
        Case{"a caption wider than its sliced frame",
             Node("Frame", 0, 0, SpriteC("back", 50, 40, 2, 1),
                  Node("Caption", 0, 0, LabelC("Change password", 50, 30, 3))),
             {kAt + "Frame/Caption | wider than its frame"}},
        Case{"a markup tag shown as text",
             Node("Task", 0, 0, LabelC("[size=20]Talk to the smith[/size]", 400, 30, 2)),
             {kAt + "Task | markup"}},
        Case{"clean: players' names escaped to show their brackets as typed",
             Node("Rival", 0, 100, LabelC("Rival [[b]Knight[[/b]", 300, 30, 2)) + "," +
                 Node("Lady", 0, 0, LabelC("Lady [[FF0000]Qiu", 300, 30, 2)) + "," +
                 Node("Live", 0, -100, LabelC("[b]Bold[/b] [FF0000]red[-]", 300, 30, 2)),
             {}},
        Case{"clean: a label with markup off shows its brackets as typed",
             Node("Question", 0, 0,
                  LabelC("Which is [b]bold[/b]?", 300, 30, 2, 20, R"(, "supportEncoding": false)")),
             {}},
        Case{"an unknown tag shown as text beside an escaped name",
             Node("Notice", 0, 0, LabelC("[[b]Knight[[/b] joins [c]today[/c]", 400, 30, 2)),
             {kAt + "Notice | markup"}},
        Case{"clean: a page parked wholly off the stage, its buttons and texts on one spot",
             Node("Parked", 90000, 0, "",
                  Node("A", 0, 0, SpriteC("icon", 100, 60, 2) + "," + Collider(100, 60)) + "," +
                      Node("B", 20, 0, SpriteC("icon", 100, 60, 3) + "," + Collider(100, 60)) +
                      "," + Node("One", 0, 0, LabelC("First line", 200, 30, 1)) + "," +
                      Node("Two", 4, 2, LabelC("Second line", 200, 30, 1))),
             {}},
        Case{"a character none of the page's fonts holds",
             Node("Note", 0, 0, LabelC("\uE123", 100, 30, 2)),
             {kAt + "Note | no glyph"}},
        Case{"clean: a label that takes the touches itself, its own text its caption",
             Node("Motto", 0, 0, LabelC("Fire and steel", 160, 40, 2) + "," + Collider(160, 40)),
             {}},
        Case{"a button with neither caption nor icon",
             Node("Empty", 0, 0, SpriteC("nothing", 80, 40, 2) + "," + Collider(80, 40)),
             {kAt + "Empty | button without caption or icon", kAt + "Empty | picture not found"}},
        Case{"a button whose only art is its stretched back, its caption empty",
             Node("Up", 0, 0, SpriteC("back", 120, 50, 2, 1) + "," + Collider(120, 50),
                  Node("Label", 0, 0, LabelC("", 100, 30, 3))),
             {kAt + "Up | button with a plain back only"}},
        Case{"clean: a stretched back named by the icon on it",
             Node("Up", 0, 0, SpriteC("back", 120, 50, 2, 1) + "," + Collider(120, 50),
                  Node("Arrow", 0, 0, SpriteC("icon", 40, 40, 3))),
             {}},
        Case{"clean: a stretched back named by a caption laid over it beside it in the tree",
             Node("Point", 0, 0, "",
                  Node("Button", 0, 0, SpriteC("back", 120, 50, 2, 1) + "," + Collider(120, 50)) +
                      "," + Node("Name", 0, 0, LabelC("Point 1", 100, 30, 3))),
             {}},
        Case{"a label under a faint sprite drawn after it",
             Node("Title", 0, 0, LabelC("Skills", 200, 30, 2)) + "," +
                 Node("Veil", 0, 0, PanelC(3, 0, 0, 0.5f),
                      Node("Swap", 0, 0, SpriteC("back", 300, 100, 1))),
             {kAt + "Title | covered faintly"}},
        Case{"a name wider than the portrait it stands on",
             Node("Portrait", 0, 0, SpriteC("icon", 80, 80, 2),
                  Node("Name", 0, -30, LabelC("Bartholomew", 80, 24, 3))),
             {kAt + "Portrait/Name | wider than its picture"}},
        Case{"clean: a short name on its portrait",
             Node("Portrait", 0, 0, SpriteC("icon", 80, 80, 2),
                  Node("Name", 0, -30, LabelC("Aldric", 80, 24, 3))),
             {}},
        Case{.what = "a general's portrait whose picture never came, its stand-in drawn",
             .children = Node("Portrait", 0, 0, SpriteC("icon", 80, 80, 2)),
             .found = {kAt + "Portrait | picture without image"},
             .unshown = "Portrait"},
        Case{.what = "clean: a portrait whose picture never came on a card not shown yet",
             .children = Node("Card", 0, 0, PanelC(1, 0, 0, 0),
                              Node("Portrait", 0, 0, SpriteC("icon", 80, 80, 2))),
             .found = {},
             .unshown = "Portrait"},
        Case{"a portrait named for a picture its atlas lacks",
             Node("Portrait", 0, 0, SpriteC("410001", 80, 80, 2)),
             {kAt + "Portrait | picture not found"}},
        Case{"a portrait slot whose sprite names no picture",
             Node("Portrait", 0, 0, SlotC("Sprite", "", 80, 80, "2")),
             {kAt + "Portrait | picture slot showing nothing"}},
        Case{"clean: a medal slot set to sprite 0, no picture on purpose",
             Node("Medal", 0, 0, SlotC("Sprite", "0", 80, 80, "2")),
             {}},
        Case{"an icon slot whose texture holds no image, in its frame",
             Node("Frame", 0, 0, SpriteC("back", 100, 100, 1, 1),
                  Node("Icon", 0, 0, SlotC("Texture", "", 80, 80, "5"))),
             {kAt + "Frame/Icon | picture slot showing nothing"}},
        Case{"clean: a slot with its picture, and an empty one holding what is drawn in it",
             Node("Portrait", -200, 0, SlotC("Sprite", "icon", 80, 80, "2")) + "," +
                 Node("Holder", 200, 0, SlotC("Sprite", "", 80, 80, "3"),
                      Node("Icon", 0, 0, SpriteC("icon", 60, 60, 3))),
             {}},
        Case{"clean: a sprite of no picture the screen does not reach, a hidden slot, a small "
             "corner mark left empty",
             Node("Spacer", -200, 0, SpriteC("", 80, 80, 2)) + "," +
                 Node("Hidden", 200, 0, PanelC(1, 0, 0, 0),
                      Node("Slot", 0, 0, SlotC("Texture", "", 80, 80, "4"))) +
                 "," + Node("Mark", 0, 200, SlotC("Sprite", "", 32, 32, "12")),
             {}},
        Case{"an id shown for a name under a portrait",
             Node("Name", 0, 0, LabelC("410001", 120, 30, 2)) + "," +
                 Node("Gold", 0, 100, LabelC("Gold 410001", 200, 30, 2)) + "," +
                 Node("Count", 0, -100, LabelC("12000", 120, 30, 2)),
             {kAt + "Name | raw id"}},
        Case{"a title's field left unfilled, and a number's",
             Node("Title", 0, 0, LabelC("Keeper of {Harbor} 1", 300, 30, 2)) + "," +
                 Node("Count", 0, 100, LabelC("Wins: {0}", 300, 30, 2)),
             {kAt + "Title | placeholder", kAt + "Count | placeholder"}},
        Case{"clean: braces and a per cent sign in a text, a template's field in a hidden tip",
             Node("Sale", 0, 0, LabelC("50% off { today }", 300, 30, 2)) + "," +
                 Node("Tip", 0, 100, PanelC(1, 0, 0, 0),
                      Node("Text", 0, 0, LabelC("{0}", 200, 30, 2))),
             {}},
        Case{"a marker and a tag drawn with the buttons' back, nothing on them",
             Node("Tomb", 0, 0, SlotC("Sprite", "back", 30, 30, "2")) + "," +
                 Node("Tag", 0, 100, SlotC("Sprite", "back", 16, 24, "1")) + "," +
                 Node("Close", 300, 200, SpriteC("back", 120, 50, 2, 1) + "," + Collider(120, 50),
                      Node("Label", 0, 0, LabelC("Close", 100, 30, 3))),
             {kAt + "Tomb | picture slot showing a plain back",
              kAt + "Tag | picture slot showing a plain back"},
             false,
             true},
        Case{"clean: a button's back with its caption laid on it, one holding its glyph, a bar, a "
             "picture, a large panel, an empty well no button is drawn with",
             Node("Close", 300, 200, SpriteC("back", 120, 50, 2, 1) + "," + Collider(120, 50),
                  Node("Label", 0, 0, LabelC("Close", 100, 30, 3))) +
                 "," + Node("Well", -300, 200, SlotC("Sprite", "well", 60, 60, "8")) + "," +
                 Node("Chip", -300, 0, SlotC("Sprite", "back", 60, 30, "3")) + "," +
                 Node("ChipName", -300, 0, LabelC("Silk", 50, 24, 3)) + "," +
                 Node("Holder", -100, 0, SlotC("Sprite", "back", 60, 60, "4"),
                      Node("Glyph", 0, 0, SpriteC("icon", 40, 40, 3))) +
                 "," + Node("Bar", 100, 0, SlotC("Sprite", "back", 200, 20, "5")) + "," +
                 Node("Picture", 300, 0, SlotC("Sprite", "icon", 60, 60, "6")) + "," +
                 Node("Panel", 0, 200, SlotC("Sprite", "back", 400, 200, "7")),
             {},
             false,
             true},
        // A word a fifth as high as its icon: 3.2 pixels on an icon of 16, 12.8 on one of 64.
        Case{"an icon whose word is drawn too small to make out, beside its caption",
             Node("Silver", 0, 0, SpriteC("icon", 16, 16, 2)) + "," +
                 Node("Caption", 60, 0, LabelC("Silver", 80, 24, 2)),
             {kAt + "Silver | picture too small to make out"},
             false,
             false,
             false,
             0.2f},
        Case{"clean: the icon drawn large enough, a stretched back of the same art",
             Node("Silver", 0, 0, SpriteC("icon", 64, 64, 2)) + "," +
                 Node("Bar", 0, 100, SpriteC("icon", 16, 16, 2, 1)),
             {},
             false,
             false,
             false,
             0.2f},
        Case{"clean: a dot whose mark fills most of it, drawn small",
             Node("Dot", 0, 0, SpriteC("icon", 8, 8, 2)),
             {},
             false,
             false,
             false,
             0.6f},
        Case{"a screen's buttons on the bare background",
             Node("Bag", 0, -300, SpriteC("icon", 100, 60, 2) + "," + Collider(100, 60),
                  Node("Caption", 0, 0, LabelC("Bag", 90, 30, 3))) +
                 "," + Node("Gold", 0, 300, LabelC("Gold 150", 200, 30, 2)),
             {kAt + "Bag | no backdrop"},
             false,
             false,
             true},
        Case{"clean: a screen's buttons on its backdrop",
             Node("Back", 0, 0, SpriteC("back", 1280, 720, 0, 1)) + "," +
                 Node("Bag", 0, -300, SpriteC("icon", 100, 60, 2) + "," + Collider(100, 60),
                      Node("Caption", 0, 0, LabelC("Bag", 90, 30, 3))),
             {},
             false,
             false,
             true},
        Case{"a tab bar whose tabs have no mark to show the chosen one",
             Node("Tabs", 0, 0, "",
                  Tab("Gear", -130, 7, true, "") + "," + Tab("Gems", 0, 7, false, "") + "," +
                      Tab("Mounts", 130, 7, false, "")),
             {kAt + "Tabs | tabs without a chosen mark"}},
        Case{"a tab bar with marks none of whose tabs is chosen",
             Node("Tabs", 0, 0, "",
                  Tab("Gear", -130, 7, false, "gearMark") + "," +
                      Tab("Gems", 0, 7, false, "gemsMark")),
             {kAt + "Tabs | tabs without a chosen mark"}},
        Case{"clean: a tab bar marking its chosen tab, a row of buttons and a switch of no group",
             Node("Tabs", 0, 0, "",
                  Tab("Gear", -130, 7, true, "gearMark") + "," +
                      Tab("Gems", 0, 7, false, "gemsMark") + "," +
                      Tab("Mounts", 130, 7, false, "mountsMark")) +
                 "," +
                 Node("Row", 0, -150, "",
                      Node("Buy", -70, 0, SpriteC("icon", 120, 50, 2) + "," + Collider(120, 50)) +
                          "," +
                          Node("Sell", 70, 0,
                               SpriteC("icon", 120, 50, 2) + "," + Collider(120, 50))) +
                 "," + Node("Settings", 0, 150, "", Tab("Sound", 0, 0, true, "")),
             {}},
        Case{"an item cell bound to a record without its icon",
             Node("Cell", 0, 0, R"({"type": "Widget", "fields": {"width": 90, "height": 90}})",
                  Node("Icon", 0, 0, SpriteC("missing", 84, 84, 2))),
             {kAt + "Cell/Icon | picture not found", kAt + "Cell | item cell without icon"},
             true},
        Case{"an item cell bound to a record with its icon",
             Node("Cell", 0, 0, R"({"type": "Widget", "fields": {"width": 90, "height": 90}})",
                  Node("Icon", 0, 0, SpriteC("icon", 84, 84, 2))),
             {},
             true},
        Case{"clean: an item cell on a shelf faded out until its answer comes",
             Node("Shelf", 0, 0, PanelC(1, 0, 0, 0),
                  Node("Cell", 0, 0, R"({"type": "Widget", "fields": {"width": 90, "height": 90}})",
                       Node("Icon", 0, 0, SpriteC("missing", 84, 84, 2)))),
             {},
             true},
        Case{"an item cell on a shown shelf without its icon",
             Node("Shelf", 0, 0, PanelC(1),
                  Node("Cell", 0, 0, R"({"type": "Widget", "fields": {"width": 90, "height": 90}})",
                       Node("Icon", 0, 0, SpriteC("missing", 84, 84, 2)))),
             {kAt + "Shelf/Cell/Icon | picture not found",
              kAt + "Shelf/Cell | item cell without icon"},
             true},
        Case{.what = "a trace line's green and a grey one on a map's yellow ground",
             .children = Node("Map", 0, 0, SpriteC("yellow", 800, 400, 1),
                              Node("Trace", -200, 20,
                                   LabelC("Bandit patrol +20", 240, 24, 2, 16,
                                          R"(, "color": [0.35, 0.85, 0.25, 1])")) +
                                  "," +
                                  Node("Daily", -200, -20,
                                       LabelC("Daily sign-in Done", 240, 24, 2, 16,
                                              R"(, "color": [0.7, 0.7, 0.7, 1])"))),
             .found = {kAt + "Map/Trace | low contrast", kAt + "Map/Daily | low contrast"},
             .pixels = true},
        Case{.what = "clean: the trace lines on a dark strip, a white one outlined on the yellow",
             .children =
                 Node("Map", 0, 0, SpriteC("yellow", 800, 400, 1),
                      Node("Strip", -200, 0, SpriteC("icon", 260, 80, 2, 1),
                           Node("Trace", 0, 20,
                                LabelC("Bandit patrol +20", 240, 24, 3, 16,
                                       R"(, "color": [0.35, 0.85, 0.25, 1])")) +
                               "," +
                               Node("Daily", 0, -20,
                                    LabelC("Daily sign-in Done", 240, 24, 3, 16,
                                           R"(, "color": [0.7, 0.7, 0.7, 1])"))) +
                          "," +
                          Node("Title", 200, 0,
                               LabelC("City", 200, 30, 2, 20,
                                      R"(, "effectStyle": 2, "effectColor": [0, 0, 0, 1])"))),
             .found = {},
             .pixels = true},
        Case{.what = "clean: a chosen tab's caption under its mark's translucent fill",
             .children = Node("Tab", 0, 0, SpriteC("icon", 140, 56, 1, 1),
                              Node("Label", 0, 0, LabelC("All", 140, 56, 2, 18)) + "," +
                                  Node("Chosen", 0, 0, SpriteC("veil", 140, 56, 3, 1))),
             .found = {},
             .pixels = true},
        Case{.what = "a caption under an opaque mark, and a grey one seen through a gold veil on "
                     "the yellow",
             .children = Node("Map", 0, 0, SpriteC("yellow", 800, 400, 1),
                              Node("Tab", 0, 100, SpriteC("icon", 140, 56, 2, 1),
                                   Node("Label", 0, 0, LabelC("All", 140, 56, 3, 18)) + "," +
                                       Node("Chosen", 0, 0, SpriteC("white", 140, 56, 4, 1))) +
                                  "," +
                                  Node("Note", 0, -100,
                                       LabelC("Done", 140, 30, 2, 18,
                                              R"(, "color": [0.7, 0.7, 0.7, 1])")) +
                                  "," + Node("Glow", 0, -100, SpriteC("veil", 160, 40, 3, 1))),
             .found = {kAt + "Map/Tab/Label | covered", kAt + "Map/Note | low contrast"},
             .pixels = true},
        Case{"two labels whose lines run into each other, less than one over the other",
             Node("Goal", 0, 0, LabelC("Reach level 12", 300, 30, 2, 30)) + "," +
                 Node("Count", 0, -23, LabelC("10/12", 300, 30, 2, 30)),
             {kAt + "Goal | labels stacked"}},
        Case{"clean: two lines one under the other, touching or nearly",
             Node("Goal", 0, 0, LabelC("Reach level 12", 300, 30, 2, 30)) + "," +
                 Node("Count", 0, -30, LabelC("10/12", 300, 30, 2, 30)) + "," +
                 Node("Time", 0, -58, LabelC("Time left 3d", 300, 30, 2, 30)),
             {}},
        Case{"an icon sticking out of its card's frame",
             Node("Card", 0, 0, SpriteC("back", 300, 200, 1, 1),
                  Node("Icon", 140, 0, SpriteC("icon", 60, 60, 2))),
             {kAt + "Card/Icon | outside its frame"}},
        Case{"clean: an icon inside its card, a badge just over its corner",
             Node("Card", 0, 0, SpriteC("back", 300, 200, 1, 1),
                  Node("Icon", 120, 0, SpriteC("icon", 60, 60, 2)) + "," +
                      Node("Badge", -125, 85, SpriteC("icon", 60, 60, 2))),
             {}},
        Case{"a card at the stage's edge whose count lies beyond it, each part whole",
             Node("Back", 0, 0, SpriteC("well", 1280, 720, 0),
                  Node("Card", 620, 0,
                       R"({"type": "Widget", "fields": {"width": 240, "height": 90}})",
                       Node("Icon", -90, 0, SpriteC("icon", 60, 60, 2)) + "," +
                           Node("Count", 90, 0, LabelC("x12", 60, 30, 3)))),
             {kAt + "Back/Card | cut by the stage's edge"}},
        Case{"clean: the card inside the stage, another parked wholly beyond it",
             Node("Back", 0, 0, SpriteC("well", 1280, 720, 0),
                  Node("Card", 400, 0,
                       R"({"type": "Widget", "fields": {"width": 240, "height": 90}})",
                       Node("Icon", -90, 0, SpriteC("icon", 60, 60, 2)) + "," +
                           Node("Count", 90, 0, LabelC("x12", 60, 30, 3))) +
                      "," +
                      Node("Parked", 1000, 0,
                           R"({"type": "Widget", "fields": {"width": 240, "height": 90}})",
                           Node("Icon", -90, 0, SpriteC("icon", 60, 60, 2)) + "," +
                               Node("Count", 90, 0, LabelC("x12", 60, 30, 3)))),
             {}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest allows only letters, digits and underscores in such a name, so the sentence
        // in `what` cannot serve. The number is the place in the list: a case inserted in the
        // middle renumbers those after it.
        return "Screen" + std::to_string(info.index);
    });

// A screen: an object on a layer of its own, drawn by a camera of its own at `depth`.
engine::Ref<engine::GameObject> OpenScreen(const char* name, int layer, float depth) {
    // The object becomes the root of its own screen, and the first part of the paths found in it
    // is `name`.
    auto go = engine::GameObject::Create(name);
    go->set_layer(layer);
    auto camera = go->AddComponent<engine::Camera>();
    // Cameras of lower depth draw first: a screen at 36 lies under one at 40.
    camera->depth = depth;
    // One bit for each layer: layer 8 gives 256, layer 10 gives 1024. Screens that are open
    // together need different layers, or each camera would draw the objects of both and the order
    // between them would mean nothing.
    camera->cullingMask = 1 << layer;
    return go;
}

// The layer is copied from the parent because the screen's camera draws that layer only; a child
// on another layer would not belong to the screen.
engine::Ref<engine::GameObject> ChildOf(const engine::Ref<engine::GameObject>& parent,
                                        const char* name) {
    auto go = engine::GameObject::Create(name);
    go->set_layer(parent->layer());
    go->transform().SetParent(&parent->transform());
    return go;
}

// An atlas on `screen` whose sprite "back" has pixels.
engine::Ref<widgets::Atlas> BackAtlas(engine::GameObject& screen) {
    // Sits on the screen's own object, as Screen() has it too. The sprite keeps the default
    // position in the image, so its 2 x 2 pixels come from the first column.
    auto atlas = screen.AddComponent<widgets::Atlas>();
    widgets::SpriteData back;
    back.name = "back";
    back.width = 2;
    back.height = 2;
    atlas->sprites = {back};
    auto texture = engine::Texture2D::Create(1, 1);
    // An EXPECT, since the fatal ASSERT form works only in functions that return nothing.
    EXPECT_TRUE(texture->LoadImage(kPng));
    atlas->texture = texture;
    return atlas;
}

// The depth is left at its default. Whatever a test wants drawn over this sprite within the same
// screen needs a higher one, as the caption of "Next" gets with 1.
engine::Ref<widgets::Sprite> BackSprite(const engine::Ref<engine::GameObject>& parent,
                                        const char* name, const engine::Ref<widgets::Atlas>& atlas,
                                        int w, int h) {
    auto sprite = ChildOf(parent, name)->AddComponent<widgets::Sprite>();
    sprite->set_atlas(atlas);
    sprite->set_spriteName("back");
    sprite->set_width(w);
    sprite->set_height(h);
    return sprite;
}

// Takes a fresh reading on every call, so a camera depth changed just before is seen without
// another frame. The options are all defaults: no pixels, no marks and no backdrop, which leaves
// the findings to the order and place of things.
std::vector<std::string> FoundKinds() {
    std::vector<std::string> found;
    for (const auto& f : webdisplay::CheckScreen(webdisplay::CaptureView(), {}))
        found.push_back(f.path + " | " + f.kind);
    return found;
}

// Each screen has a camera for its layer: a later screen whose camera draws first lies under.
TEST(ScreenCheckOrder, ScreensDrawInTheirCamerasOrder) {
    auto screen = OpenScreen;
    auto child = ChildOf;
    // The map is opened first, the HUD over it.
    auto map = screen("Map", 9, 36);
    // The ground is 400 x 300 and centred like the name of 100 x 30, so the name lies fully inside
    // it and only the cameras' order decides the result.
    auto atlas = BackAtlas(*map);
    BackSprite(map, "Ground", atlas, 400, 300);
    auto hud = screen("Hud", 8, 40);
    auto label = child(hud, "Name")->AddComponent<widgets::Label>();
    label->set_text("Forge");
    label->set_width(100);
    label->set_height(30);
    // The label and the sprites are created in code, so a frame runs before they are read. Later
    // the camera's depth changes without one, while the new screen gets a step of its own.
    engine::Loop::Step(1.0f / 30);

    auto kinds = FoundKinds;
    // The map draws at 36, before the HUD at 40: its ground lies under the name.
    EXPECT_EQ(kinds(), std::vector<std::string>{});
    // The screen opened before the HUD drawn over it.
    map->GetComponent<engine::Camera>()->depth = 44;
    // At 44 the map draws after the HUD. It was opened before it, so nobody opened it to hide the
    // HUD, and the name counts as covered.
    EXPECT_EQ(kinds(), std::vector<std::string>{"Hud/Name | covered"});
    // A screen opened after the HUD lies over it by design: it hides the HUD's name and caption.
    map->GetComponent<engine::Camera>()->depth = 36;
    // Opened last and drawn last, and centred on the HUD's name. The map goes back to 36 first, so
    // that a finding could come only from this screen.
    auto next = screen("Next", 10, 50);
    BackSprite(next, "Back", BackAtlas(*next), 200, 100);
    auto caption = child(next, "Caption")->AddComponent<widgets::Label>();
    caption->set_text("Forge");
    caption->set_width(100);
    caption->set_height(30);
    // Puts the caption over the back of its own screen, which stays at the default depth;
    // otherwise the screen could be found to cover its own text.
    caption->set_depth(1);
    engine::Loop::Step(1.0f / 30);
    EXPECT_EQ(kinds(), std::vector<std::string>{});
}

// The HUD stands over the maps opened after it by design: a map's text under one of its buttons
// is dragged out from under it, unless the map does not scroll.
TEST(ScreenCheckOrder, AHudOverAMapDraggedUnderItCoversNothing) {
    // The HUD is created first and drawn last, the reverse of a screen opened to hide another. The
    // button of 120 x 60 covers the whole name of 80 x 30 at the same centre.
    auto hud = OpenScreen("Hud", 8, 40);
    BackSprite(hud, "Button", BackAtlas(*hud), 120, 60);
    auto map = OpenScreen("Map", 9, 36);
    auto content = ChildOf(map, "Content");
    // The panel alone does not scroll, so the first reading expects the finding. Adding the
    // ScrollView later to the same object is the only change between the two readings, which shows
    // that scrolling is what clears it.
    content->AddComponent<widgets::Panel>();
    auto name = ChildOf(content, "Name")->AddComponent<widgets::Label>();
    name->set_text("Farm");
    name->set_width(80);
    name->set_height(30);
    engine::Loop::Step(1.0f / 30);
    EXPECT_EQ(FoundKinds(), std::vector<std::string>{"Map/Content/Name | covered"});
    content->AddComponent<widgets::ScrollView>();
    // The new component gets a frame before the second reading.
    engine::Loop::Step(1.0f / 30);
    EXPECT_EQ(FoundKinds(), std::vector<std::string>{});
}

// A screen of its own (camera at `depth` for `layer`) holding `children` as Screen() lays them out.
engine::Ref<engine::GameObject> ScreenOf(const char* name, int layer, float depth,
                                         const std::string& children) {
    // This object holds the camera; the screen "S" from the template becomes its child, so paths
    // run "Bag/S/Gold".
    auto go = OpenScreen(name, layer, depth);
    std::string json = Screen(children);
    // Screen() and the helpers write layer 5 into every object. The text must match theirs to the
    // space after the colon, or an object would stay on layer 5, where this camera does not draw
    // it.
    const std::string five = R"("layer": 5)", mine = R"("layer": )" + std::to_string(layer);
    // The search goes on from the place just replaced, so it ends only if the new text does not
    // contain the old one. That holds for the layers 8, 9 and 10 used here; a layer whose number
    // starts with 5 would be found again and again.
    for (size_t at = json.find(five); at != std::string::npos; at = json.find(five, at))
        json.replace(at, five.size(), mine);
    auto screen = engine::Template::Parse(json, name)->Instantiate(&go->transform());
    auto texture = engine::Texture2D::Create(1, 1);
    // Not fatal, as this function returns a value; the test goes on and reports its own findings
    // too.
    EXPECT_TRUE(texture->LoadImage(kPng));
    screen->GetComponent<widgets::Atlas>()->texture = texture;
    // The outer object is returned, so destroying it takes the camera and the whole screen with
    // it.
    return go;
}

// A pop-up takes every touch; what it was opened over shows through it unless it has a back.
TEST(ScreenCheckOrder, APopUpWithoutABackOfItsOwnShowsThePageThrough) {
    // These tests have no fixture to register the component types, and they may run alone, so each
    // one that parses templates does it itself.
    widgets::RegisterComponents();
    const std::string blocker = Node(
        "Blocker", 0, 0,
        R"({"type": "Widget", "fields": {"width": 1280, "height": 720}},)" + Collider(1280, 720));
    // Drawn at 36, under the item's screen at 40, and centred where the title will be, so that
    // without a back both texts share one spot.
    auto page = ScreenOf("Bag", 9, 36, Node("Gold", 0, 0, LabelC("Gold 150", 200, 30, 2)));
    auto bare = ScreenOf("Item", 10, 40,
                         blocker + "," + Node("Title", 0, 0, LabelC("Iron sword", 200, 30, 2)));
    engine::Loop::Step(1.0f / 30);
    // The finding names the pop-up's title, the text that is hard to read, and not the page's
    // "Gold" beneath it.
    EXPECT_EQ(FoundKinds(), std::vector<std::string>{"Item/S/Title | shows through"});
    // Removed before the next pop-up opens: both use the name "Item" and layer 10, and the bare
    // one would still be read beside the one with a back.
    engine::DestroyImmediate(engine::Ref<engine::Object>(bare.Get()));
    // The same pop-up with one difference: a back of 400 x 200 between the page and the title,
    // large enough to hide the 200 x 30 text beneath it.
    auto backed = ScreenOf("Item", 10, 40,
                           blocker + "," +
                               Node("Back", 0, 0, SpriteC("back", 400, 200, 1, 1),
                                    Node("Title", 0, 0, LabelC("Iron sword", 200, 30, 2))));
    engine::Loop::Step(1.0f / 30);
    EXPECT_EQ(FoundKinds(), std::vector<std::string>{});
    engine::DestroyImmediate(engine::Ref<engine::Object>(backed.Get()));
    engine::DestroyImmediate(engine::Ref<engine::Object>(page.Get()));
}

// A list opened under the HUD's bar keeps what lies under it there: it is no map to drag.
TEST(ScreenCheckOrder, AListUnderTheHudsBarIsCovered) {
    // Registers the types for the templates, as there is no fixture here.
    widgets::RegisterComponents();
    // The bar is 120 high around -300 and so reaches from -360 to -240 over the full width of the
    // stage. Its camera at 40 draws it after the list's at 36.
    auto hud = ScreenOf("Hud", 8, 40, Node("Bar", 0, -300, SpriteC("back", 1280, 120, 1, 1)));
    // The list's centre is at -100 and the quest lies 200 below it, at -300, in the middle of the
    // bar. The clip of 500 reaches from -350 to 150, so the quest is inside its clip and only the
    // bar hides it.
    auto quests = ScreenOf(
        "Quests", 9, 36,
        Node("List", 0, -100, PanelC(1, 600, 500) + R"(, {"type": "ScrollView", "fields": {}})",
             Node("Quest", 0, -200, LabelC("Win your first fight", 300, 30, 2))));
    engine::Loop::Step(1.0f / 30);
    // Unlike the map in the test before, this scroll view has a clip of its own, 600 x 500 on a
    // stage of 1280 x 720. Being able to scroll does not excuse the covered text here.
    EXPECT_EQ(FoundKinds(), std::vector<std::string>{"Quests/S/List/Quest | covered"});
    engine::DestroyImmediate(engine::Ref<engine::Object>(quests.Get()));
    engine::DestroyImmediate(engine::Ref<engine::Object>(hud.Get()));
}

// Widths are compared with each other or with the em, not with fixed numbers, so the test holds
// for other faces of the same kind.
TEST(PageFontsTest, CoverTheContentsMarksAndMeasureLikeTheirFaces) {
    auto& fonts = webdisplay::FontBook::Page();
    // Each listed font must have given a face. If one is missing the rest would fail for that
    // reason alone, so the test ends here.
    ASSERT_EQ(fonts.faces(), webdisplay::PageFonts().size());
    // Latin from the sans face, fullwidth marks and CJK from the fallback, none for a private use.
    for (char32_t c : {U'A', U'\uFF08', U'\uFF09', U'\uFF1A', U'\u4E2D'})
        EXPECT_TRUE(fonts.Covers(c)) << static_cast<unsigned>(c);
    // The same character gives "no glyph" in one of the screen cases, which depends on no face
    // covering it.
    EXPECT_FALSE(fonts.Covers(U'\uE123'));
    // Proportional: two W are wider than two i, bold wider than regular, and widths scale.
    EXPECT_GT(fonts.Width("WW", 20, false), fonts.Width("ii", 20, false));
    EXPECT_GT(fonts.Width("Strengthen", 20, true), fonts.Width("Strengthen", 20, false));
    // Widths grow in proportion to the size, without rounding to whole pixels: size 40 gives
    // exactly twice the width of size 20.
    EXPECT_FLOAT_EQ(fonts.Width("Growth", 40, false), 2 * fonts.Width("Growth", 20, false));
    // A fullwidth bracket is about an em wide.
    EXPECT_NEAR(fonts.Width("\uFF08", 20, false), 20, 2);
}

// The toolkit lays labels out with the faces' advances; a character none holds keeps the default.
TEST(PageFontsTest, TheToolkitMeasuresWithThePageFonts) {
    // Installs the page's fonts as the toolkit's source of advances. This is shared by everything
    // that lays out text in the process, so the test has to take it out again at its end.
    webdisplay::LayOutWithPageFonts();
    auto& fonts = webdisplay::FontBook::Page();
    // The toolkit asks for one UTF-16 character, the font book for a UTF-8 text. A text of a
    // single character has to come out the same both ways.
    EXPECT_FLOAT_EQ(widgets::TextMetrics::Advance(u'W', 20), fonts.Width("W", 20, false));
    EXPECT_FLOAT_EQ(widgets::TextMetrics::Advance(u'\u4E2D', 40), fonts.Width("\u4E2D", 40, false));
    EXPECT_GT(widgets::TextMetrics::Advance(u'W', 20), widgets::TextMetrics::Advance(u'i', 20));
    // No face holds this character, so the toolkit's default applies: half the font size, 10 at
    // size 20.
    EXPECT_FLOAT_EQ(widgets::TextMetrics::Advance(u'\uE123', 20), 10);
    // An empty source brings the default advances back for the tests that follow. The checks above
    // do not end the test when they fail, so this line is still reached.
    widgets::TextMetrics::SetAdvanceSource({});
}

TEST(PageFontsTest, CodePointsOfMalformedTextAreReplaced) {
    // One, two and three bytes for a character: 61 is the letter a, C3 A9 joins the bits 3 and 29
    // to E9, and EF BC 88 joins F, 3C and 8 to FF08.
    EXPECT_EQ(webdisplay::CodePoints("a\xC3\xA9\xEF\xBC\x88"), U"a\u00E9\uFF08");
    // A lead byte whose second byte is missing gives one replacement character and does not read
    // past the end.
    EXPECT_EQ(webdisplay::CodePoints("\xC3"), U"\uFFFD");
    // An invalid byte is replaced alone and the letter after it is kept. The literal is split
    // because b is a hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ(webdisplay::CodePoints("\xFF"
                                     "b"),
              U"\uFFFD"
              "b");
}

}  // namespace
