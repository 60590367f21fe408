/*
 * Checks the path from a live UI tree to a browser page and back: reading the tree into a view,
 * writing that view as whole or changed JSON, serving it over HTTP, and turning page events into
 * touches and keys. The tests on the first fixture call the reader, the JSON writers and the
 * pointer directly on a small tree. The second fixture adds a running server to the same tree, so
 * its tests must step frames on their own thread before posted input or tree changes show an
 * effect. A helper reads the event stream on a thread of its own and hands out copies of what
 * arrived.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "testing/Waits.h"
#include "webdisplay/PagePointer.h"
#include "webdisplay/ViewModel.h"
#include "webdisplay/ViewServer.h"
#include "webdisplay/WebDisplay.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/LeastTextSize.h"
#include "widgets/Panel.h"
#include "widgets/ScreenDump.h"
#include "widgets/Sprite.h"
#include "widgets/tests/UITestSupport.h"

using engine::GameObject;
using engine::Ref;
using nlohmann::json;
using webdisplay::PointerEvent;
using widgets::testsupport::kUI;

namespace {

// Seconds that a stepped frame lasts; no test waits for real time to pass on it, they step the
// loop themselves.
constexpr float kFrame = 1.0f / 30;

// A UI root with a clipping panel holding a button, a sprite, a toggle, a progress bar and an
// input field; listeners write what they hear to `heard`.
class Screen : public ::testing::Test {
  protected:
    // The tests hard-code positions that follow from this layout. The panel sits at the origin
    // with a 400 x 300 clip, so it shows x -200..200 and y -150..150. The button at (100, 50), 120
    // x 40, covers x 40..160 and y 30..70. Moving or resizing anything here means reworking the
    // expected boxes and the pointer coordinates below.
    void SetUp() override {
        root = widgets::testsupport::MakeUIRoot();
        panel = Add("Panel", root);
        auto p = panel->AddComponent<widgets::Panel>();
        p->depth = 3;
        p->clipping = widgets::Clipping::SoftClip;
        p->clipSize = {400, 300};
        button = Add("Login", panel);
        button->transform().set_localPosition({100, 50, 0});
        auto label = button->AddComponent<widgets::Label>();
        // The markup splits the caption into two runs, "Sign " in the label's colour and "in" in
        // red, which lets tests check both run splitting and the plain caption "Sign in".
        label->set_text("Sign [ff0000]in[-]");
        label->set_width(120);
        label->set_height(40);
        label->set_depth(2);
        label->set_elementId("login");
        button->AddComponent<widgets::BoxCollider>()->size = {120, 40};
        auto l = button->AddComponent<widgets::EventListener>();
        // Each listener appends one word with a trailing space, so a whole gesture can be compared
        // as one string that shows both which callbacks ran and in what order.
        l->onPress = [this](bool down) { heard += down ? "press " : "release "; };
        l->onClickFn = [this] { heard += "click "; };
        // The cast drops the fraction, which keeps the expected words short: a step of 20 units
        // along x reads "drag20 ". Movement along y is not recorded.
        l->onDrag = [this](engine::Vector2 d) {
            heard += "drag" + std::to_string(static_cast<int>(d.x)) + " ";
        };
        l->onLongPress = [this] { heard += "long "; };
        l->onHover = [this](bool over) { heard += over ? "over " : "out "; };

        auto atlasGo = Add("Icons", root);
        atlas = atlasGo->AddComponent<widgets::Atlas>();
        icon = Add("Icon", panel);
        // Half outside the clip region on the right.
        icon->transform().set_localPosition({200, 0, 0});
        auto sprite = icon->AddComponent<widgets::Sprite>();
        sprite->set_atlas(atlas);
        // The atlas has neither sprites nor a texture at this point, so the name "star" resolves
        // to nothing. The first test relies on that to see a missing sprite; GiveArt fills the
        // atlas for the tests that need one.
        sprite->set_spriteName("star");
        sprite->set_width(40);
        sprite->set_height(40);

        auto field = Add("Name", panel);
        // The field covers x -160..-40 and y -65..-35, clear of the button, so a tap at (-100,
        // -50) can only be meant for it.
        field->transform().set_localPosition({-100, -50, 0});
        auto fieldLabel = field->AddComponent<widgets::Label>();
        fieldLabel->set_width(120);
        fieldLabel->set_height(30);
        fieldLabel->set_elementId("name");
        field->AddComponent<widgets::BoxCollider>()->size = {120, 30};
        input = field->AddComponent<widgets::Input>();
        input->label = fieldLabel;

        auto bar = Add("Bar", panel);
        bar->transform().set_localPosition({0, -120, 0});
        bar->AddComponent<widgets::Widget>()->set_elementId("bar");
        bar->AddComponent<widgets::ProgressBar>()->set_value(0.25f);
        // Runs one frame before the test body, so that a test starts from a tree that has already
        // been through the loop.
        engine::Loop::Step(kFrame);
    }
    // Puts the object on the UI layer and under its parent before any component is added, so
    // components are attached to an object already in its place in the tree.
    Ref<GameObject> Add(std::string name, const Ref<GameObject>& parent) {
        auto go = GameObject::Create(std::move(name));
        go->set_layer(kUI);
        go->transform().SetParent(&parent->transform());
        return go;
    }
    // Returns the first node of that name. The reference points into `s`, so the state must be a
    // named variable that outlives it, not a temporary.
    const webdisplay::ViewNode& Node(const webdisplay::ViewState& s, const std::string& name) {
        for (const auto& n : s.nodes)
            if (n.name == name) return n;
        // Records the failure without ending the test; the static empty node gives the caller a
        // valid reference, and its later checks fail instead of crashing.
        ADD_FAILURE() << "no node " << name;
        static webdisplay::ViewNode none;
        return none;
    }
    Ref<GameObject> root, panel, button, icon;
    Ref<widgets::Atlas> atlas;
    Ref<widgets::Input> input;
    std::string heard;
};

// The dump rebuilt from the captured view must equal the one taken straight from the widgets, so
// the view loses nothing the dump shows. The other checks cover what only drawing needs.
TEST_F(Screen, TheViewHoldsTheDumpAndWhatABrowserDraws) {
    const auto state = webdisplay::CaptureView();
    EXPECT_EQ(state.Dump(), widgets::DumpScreen());

    const auto& login = Node(state, "Login");
    EXPECT_TRUE(login.box);
    EXPECT_EQ(login.kind, "Label");
    EXPECT_EQ(login.elementId, "login");
    // Edges are given as x0, y0, x1, y1 about the button's centre: 100 - 60, 50 - 20, 100 + 60, 50
    // + 20.
    EXPECT_EQ(login.rect, (webdisplay::ViewRect{40, 30, 160, 70}));
    EXPECT_EQ(login.panelDepth, 3);
    EXPECT_EQ(login.depth, 2);
    ASSERT_EQ(login.runs.size(), 2u);
    EXPECT_EQ(login.runs[0].text, "Sign ");
    EXPECT_EQ(login.runs[1].text, "in");
    EXPECT_EQ(login.runs[1].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(login.collider, 1);

    // The panel's clip region holds for everything under it.
    const webdisplay::ViewRect region{-200, -150, 200, 150};
    for (const char* name : {"Login", "Icon", "Name", "Bar"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Node(state, name).clipped);
        EXPECT_EQ(Node(state, name).clip, region);
    }
    const auto& star = Node(state, "Icon");
    EXPECT_EQ(star.atlas, "Icons");
    EXPECT_EQ(star.sprite, "star");
    // The sprite's name is still passed on although the atlas does not know it; `missing` is what
    // tells the two situations apart.
    EXPECT_TRUE(star.missing);
    EXPECT_FLOAT_EQ(Node(state, "Bar").bar, 0.25f);
    EXPECT_EQ(Node(state, "Bar").controls, "progress=0.25");
    // A panel without a widget is a line of the dump, not a box.
    EXPECT_FALSE(Node(state, "Panel").box);
}

// A real PNG of 4 x 2 pixels: the left half red, the right half blue.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00"
    "\x00\x02\x08\x06\x00\x00\x00\x7f\xa8\x7d\x63\x00\x00\x00\x14\x49\x44\x41\x54\x78\xda\x63"
    "\xf8\xcf\xc0\xf0\x1f\x84\xa1\xd4\x7f\x06\x74\x01\x00\x07\x29\x0f\xf1\x27\xda\x74\xa6\x00"
    "\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    77);

// The fixture's atlas given an image and the icon's sprite on its right half, sliced.
Ref<engine::Texture2D> GiveArt(widgets::Atlas& atlas, widgets::Sprite& sprite) {
    // The size given here is only a start: loading the PNG makes the texture 4 x 2. The check is
    // an EXPECT because ASSERT macros need a function that returns void.
    auto texture = engine::Texture2D::Create(1, 1);
    EXPECT_TRUE(texture->LoadImage(kPng));
    texture->set_name("icons.png");
    atlas.texture = texture;
    // The sprite takes the right half of the image, x 2..4 over the full height. Padding and
    // border are set on different sides and left at zero elsewhere, so a mix-up of sides shows in
    // the expected arrays.
    widgets::SpriteData star;
    star.name = "star";
    star.width = 2;
    star.height = 2;
    star.x = 2;
    star.paddingTop = 1;
    star.borderLeft = 1;
    star.borderBottom = 1;
    atlas.sprites = {star};
    sprite.set_type(widgets::SpriteType::Sliced);
    // The green of 0.5 is 127.5 of 255 and goes out as 80 in hex, which gives the "#ff8000"
    // expected later.
    sprite.set_color({1, 0.5f, 0, 1});
    return texture;
}

// The JSON counterpart of Node, with the same lifetime rule: the reference points into `whole`. A
// caller that parses in the same statement must copy the result or finish using it before the
// statement ends.
const json& JsonNode(const json& whole, const std::string& name) {
    for (const auto& n : whole["nodes"])
        if (n["name"] == name) return n;
    ADD_FAILURE() << "no node " << name;
    static const json none = json::object();
    return none;
}

// A turned widget lies in the box around its corners, and the page draws it turned at its own
// size: the lesson's pointer, turned towards a corner of the screen, points there.
TEST_F(Screen, ATurnedWidgetKeepsItsBreadthAndIsDrawnTurned) {
    // The box around a turned square has a half side of 20 * (|cos| + |sin|). At 90 degrees that
    // is 20 again, at 45 and -135 it is 20 * sqrt(2), about 28.28, and at 0.2 degrees about 20.07.
    // The last case shows that so slight a turn still widens the box but counts as upright, with a
    // turn of 0.
    const struct Case {
        float angle;
        float half;  // half the side of the box around the 40 x 40 icon
        float turn;  // as sent to the page: none for an upright widget
    } cases[] = {{0, 20, 0},
                 {90, 20, 90},
                 {45, 20 * std::sqrt(2.0f), 45},
                 {-135, 20 * std::sqrt(2.0f), -135},
                 {0.2f, 20.07f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        icon->transform().set_localPosition({0, 0, 0});
        icon->transform().set_localRotation(engine::Quaternion::Euler(0, 0, c.angle));
        const auto state = webdisplay::CaptureView();
        const auto& node = Node(state, "Icon");
        EXPECT_NEAR(node.rect.x0, -c.half, 0.01);
        EXPECT_NEAR(node.rect.x1, c.half, 0.01);
        EXPECT_NEAR(node.rect.y0, -c.half, 0.01);
        EXPECT_NEAR(node.rect.y1, c.half, 0.01);
        EXPECT_NEAR(node.turn, c.turn, 0.01);
        const json whole = json::parse(webdisplay::FullJson(state, 1));
        const json& sent = JsonNode(whole, "Icon");
        // An upright widget leaves the key out altogether, so the page must take its absence as no
        // turn.
        if (c.turn == 0) {
            EXPECT_FALSE(sent.contains("turn"));
        } else {
            ASSERT_TRUE(sent.contains("turn"));
            EXPECT_NEAR(sent["turn"][0].get<double>(), c.turn, 0.01);
            // After the angle come the widget's own width and height. They stay 40 x 40 at every
            // angle, while the box of the node grows, and the page cannot get them back from the
            // box alone.
            EXPECT_NEAR(sent["turn"][1].get<double>(), 40, 0.01);
            EXPECT_NEAR(sent["turn"][2].get<double>(), 40, 0.01);
        }
    }
}

// A label with a smallest size on screen (a count on a shrunk cell) is drawn at it, its box grown
// about its centre; at or above it, or without one, it is drawn as its parents scale it.
TEST_F(Screen, ALabelShrunkBelowItsSmallestSizeIsDrawnAtIt) {
    auto holder = Add("Cell", panel);
    holder->transform().set_localPosition({-150, 100, 0});
    auto count = Add("Count", holder);
    count->transform().set_localPosition({0, 0, 0});
    auto label = count->AddComponent<widgets::Label>();
    label->set_text("120");
    label->set_fontSize(18);
    label->set_width(60);
    label->set_height(22);
    // The label's size is 18, so scale 0.5 alone would draw it at 9: with a least size of 12 it is
    // drawn at 12, and with none it stays at 9. At scale 0.8 it comes to 14.4, already above 12,
    // and is left alone.
    const struct Case {
        float scale, least, drawn;
    } cases[] = {{0.5f, 12, 12}, {0.4f, 12, 12}, {0.5f, 0, 9}, {0.8f, 12, 14.4f}, {1, 12, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " least " << c.least);
        holder->transform().set_localScale({c.scale, c.scale, 1});
        // The label is shared by all cases and no frame is stepped between them, so the component
        // of the previous case has to go at once. Otherwise the case with a least size of 0 would
        // still find a smallest size on the label.
        if (auto floor = count->GetComponent<widgets::LeastTextSize>())
            engine::DestroyImmediate(engine::Ref<engine::Object>(floor));
        if (c.least > 0) count->AddComponent<widgets::LeastTextSize>()->pixels = c.least;
        const auto state = webdisplay::CaptureView();
        const auto& n = Node(state, "Count");
        // The font size and its scale are separate in the node; only their product is the size on
        // screen.
        EXPECT_NEAR(static_cast<float>(n.fontSize) * n.textScale, c.drawn, 0.01);
        // How much larger the text is than its parents' scale would make it. For scale 0.5 and
        // least 12 it is 12 / 9, so the box is 60 * 0.5 * 12 / 9 = 40 wide instead of 30. It is 1
        // where no enlarging takes place.
        const float grow = c.drawn / (18 * c.scale);
        EXPECT_NEAR(n.rect.x1 - n.rect.x0, 60 * c.scale * grow, 0.01);
        EXPECT_NEAR(n.rect.y1 - n.rect.y0, 22 * c.scale * grow, 0.01);
        EXPECT_NEAR((n.rect.x0 + n.rect.x1) / 2, -150, 0.01) << "grown about its centre";
        EXPECT_NEAR((n.rect.y0 + n.rect.y1) / 2, 100, 0.01);
    }
}

// Follows one sprite from the atlas data through the view to the JSON, then takes away first the
// sprite and then the image, to tell "not in the atlas" from "in the atlas, but nothing to draw
// from".
TEST_F(Screen, SpritesOnAnAtlasImageCarryWhereTheirPixelsAre) {
    auto sprite = icon->GetComponent<widgets::Sprite>();
    auto texture = GiveArt(*atlas, *sprite);
    const auto state = webdisplay::CaptureView();
    EXPECT_EQ(state.Dump(), widgets::DumpScreen());

    const auto& star = Node(state, "Icon");
    EXPECT_FALSE(star.missing);
    ASSERT_TRUE(star.found);
    // The texture's instance ID, as text, is the image's key in the view, in the node's "img" and
    // in the path the server answers under.
    const std::string key = std::to_string(texture->GetInstanceID());
    EXPECT_EQ(star.image, key);
    EXPECT_EQ((std::array<int, 4>{star.sx, star.sy, star.sw, star.sh}),
              (std::array<int, 4>{2, 0, 2, 2}));
    // Both arrays run left, right, top, bottom: the top padding of 1 lands in the third place, and
    // the left and bottom borders in the first and the fourth.
    EXPECT_EQ(star.padding, (std::array<int, 4>{0, 0, 1, 0}));
    EXPECT_EQ(star.border, (std::array<int, 4>{1, 0, 0, 1}));
    EXPECT_EQ(star.type, widgets::SpriteType::Sliced);
    ASSERT_EQ(state.images.size(), 1u);
    ASSERT_TRUE(state.images.count(key));
    // The view carries the PNG bytes exactly as they were loaded, not an image encoded anew.
    EXPECT_EQ(*state.images.at(key), kPng);

    const json whole = json::parse(webdisplay::FullJson(state, 1));
    const json& node = JsonNode(whole, "Icon");
    EXPECT_EQ(node["img"], key);
    EXPECT_EQ(node["uv"], json({2, 0, 2, 2}));
    EXPECT_EQ(node["pad"], json({0, 0, 1, 0}));
    EXPECT_EQ(node["border"], json({1, 0, 0, 1}));
    EXPECT_EQ(node["type"], "sliced");
    EXPECT_EQ(node["color"], "#ff8000");
    EXPECT_FALSE(node.contains("missing"));

    // A sprite its atlas lacks, and an atlas without an image, name no image: the page draws a box.
    sprite->set_spriteName("moon");
    // The image list holds what the captured nodes use, so it is empty as soon as the only sprite
    // on the atlas no longer resolves, even though the atlas still has its texture.
    auto moon = webdisplay::CaptureView();
    EXPECT_TRUE(Node(moon, "Icon").missing);
    EXPECT_TRUE(moon.images.empty());
    EXPECT_FALSE(JsonNode(json::parse(webdisplay::FullJson(moon, 2)), "Icon").contains("img"));
    sprite->set_spriteName("star");
    // A texture made by size alone has had no PNG loaded, so there are no bytes to send. The
    // sprite is still found in its atlas, but its image key stays empty.
    atlas->texture = engine::Texture2D::Create(4, 2);
    auto blank = webdisplay::CaptureView();
    EXPECT_TRUE(Node(blank, "Icon").found);
    EXPECT_EQ(Node(blank, "Icon").image, "");
    EXPECT_TRUE(blank.images.empty());
}

TEST_F(Screen, LabelsCarryTheirAlignmentAndEffect) {
    auto label = button->GetComponent<widgets::Label>();
    // `align` is the expected pair of horizontal and vertical side. With automatic alignment both
    // come from the pivot; an alignment of the label's own replaces the horizontal one only, so a
    // top-left pivot with right alignment gives "right", "top".
    struct Case {
        widgets::Pivot pivot;
        json align;
        widgets::Alignment alignment = widgets::Alignment::Automatic;
    };
    const std::vector<Case> cases = {
        {widgets::Pivot::TopLeft, {"left", "top"}},
        {widgets::Pivot::Center, {"center", "middle"}},
        {widgets::Pivot::Right, {"right", "middle"}},
        {widgets::Pivot::Bottom, {"center", "bottom"}},
        // A label's own alignment goes before its pivot's side.
        {widgets::Pivot::TopLeft, {"right", "top"}, widgets::Alignment::Right},
        {widgets::Pivot::Right, {"justify", "middle"}, widgets::Alignment::Justified},
        {widgets::Pivot::Right, {"center", "middle"}, widgets::Alignment::Center},
    };
    for (const auto& c : cases) {
        label->set_pivot(c.pivot);
        label->set_alignment(c.alignment);
        // Kept as a copy, since the parsed document is a temporary that is gone after this
        // statement and a reference into it would dangle.
        const json node =
            JsonNode(json::parse(webdisplay::FullJson(webdisplay::CaptureView(), 1)), "Login");
        EXPECT_EQ(node["align"], c.align) << c.align;
        EXPECT_FALSE(node.contains("effect"));
    }
    // The runs go out as the label shows them: broken into its lines, cut where it clamps, each
    // glyph in its own run's colour.
    label->set_pivot(widgets::Pivot::TopLeft);
    // These texts are too wide for a label of 70 units at font size 20, or have a line break of
    // their own, so the runs must follow the text as laid out and not as it was set.
    struct Wrap {
        const char* text;
        widgets::Overflow overflow;
        int height;
        std::string red;  // the red run's words
    };
    for (const Wrap& w : std::vector<Wrap>{
             {"[ff0000]one two[-] three four five six", widgets::Overflow::ResizeHeight, 40,
              "one two"},
             {"[ff0000]one two[-] three\nfour five six", widgets::Overflow::ClampContent, 50,
              "one two"},
             {"[ff0000]one[-]\ntwo three four five six", widgets::Overflow::ClampContent, 40,
              "one"},
         }) {
        SCOPED_TRACE(w.text);
        label->set_overflowMethod(w.overflow);
        label->set_fontSize(20);
        label->set_width(70);
        label->set_height(w.height);
        label->set_text(w.text);
        const auto view = webdisplay::CaptureView();
        std::string joined, red;
        // Joining the runs must give back the label's processed text, so no character is lost,
        // doubled or moved where a line break falls inside or next to a coloured run.
        for (const auto& run : Node(view, "Login").runs) {
            joined += run.text;
            if (run.color == engine::Color{1, 0, 0, 1}) red += run.text;
        }
        EXPECT_EQ(joined, label->processedText());
        EXPECT_NE(joined.find('\n'), std::string::npos) << joined;
        // A wrap may fall inside the red words and turn "one two" into two lines, so breaks are
        // read as spaces here. In the last case the break follows the closing tag; if it were
        // counted as red, the result would be "one " and the check would fail.
        std::replace(red.begin(), red.end(), '\n', ' ');
        EXPECT_EQ(red, w.red);
    }
    label->effectStyle = widgets::Effect::Outline;
    label->effectColor = {0, 0, 1, 0.5f};
    label->effectDistance = {2, 1};
    // Captured after the effect is set, so the colour is the only difference. The delta still has
    // to carry the effect: a changed node is sent with its unchanged properties too, not as a list
    // of changed fields.
    const auto was = webdisplay::CaptureView();
    label->set_color({0, 1, 0, 1});
    const auto delta = json::parse(webdisplay::DeltaJson(was, webdisplay::CaptureView(), 2));
    ASSERT_EQ(delta["set"].size(), 1u);
    EXPECT_EQ(delta["set"][0]["color"], "#00ff00");
    // The effect colour is split into a hex value without alpha and a separate "a", here 0.5; "d"
    // is the distance in x and y.
    EXPECT_EQ(delta["set"][0]["effect"],
              json({{"kind", "outline"}, {"c", "#0000ff"}, {"a", 0.5}, {"d", {2, 1}}}));
    label->effectStyle = widgets::Effect::Outline8;
    const json eight =
        JsonNode(json::parse(webdisplay::FullJson(webdisplay::CaptureView(), 3)), "Login");
    EXPECT_EQ(eight["effect"]["kind"], "outline8");
}

// Makes one change at a time and checks which parts of the delta it fills: "set" for nodes to
// replace, "del" for those gone, "order" and "locks".
TEST_F(Screen, ChangesGoOutAsTheNodesThatChanged) {
    const auto before = webdisplay::CaptureView();
    // Without a change the result is an empty string, not an empty JSON object, so it must be
    // tested for before it is parsed.
    EXPECT_EQ(webdisplay::DeltaJson(before, webdisplay::CaptureView(), 2), "");

    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> set;
        bool gone, reordered, locks;
    };
    // The changes add up, for nothing is undone between cases. The icon has to move before it is
    // deactivated, and the typing happens with the network lock still on: it goes straight to the
    // input, past the lock, and reports no change of locks because they are as before.
    const std::vector<Case> cases = {
        {"a colour",
         [&] {
             button->GetComponent<widgets::Label>()->set_color({0, 1, 0, 1});
         },
         {"Login"},
         false,
         false,
         false},
        {"a move",
         [&] {
             icon->transform().set_localPosition({0, 0, 0});
         },
         {"Icon"},
         false,
         false,
         false},
        {"a deactivation", [&] { icon->SetActive(false); }, {}, true, true, false},
        {"a lock",
         [] { widgets::UICamera::SetInputLocked(widgets::InputLock::Network, true); },
         {},
         false,
         false,
         true},
        {"typing",
         [&] {
             input->set_isSelected(true);
             input->Insert("Bob");
         },
         {"Name"},
         false,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken afresh for each case, so the delta holds that case's change alone and not those of
        // the cases before it.
        const auto was = webdisplay::CaptureView();
        c.change();
        const auto now = webdisplay::CaptureView();
        const auto delta = json::parse(webdisplay::DeltaJson(was, now, 7));
        EXPECT_EQ(delta["v"], 7);
        std::vector<std::string> set;
        // An absent "set" counts as an empty list, as in the cases where no node's content
        // changes.
        for (const auto& n : delta.value("set", json::array())) set.push_back(n["name"]);
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(delta.contains("del"), c.gone);
        EXPECT_EQ(delta.contains("order"), c.reordered);
        EXPECT_EQ(delta.contains("locks"), c.locks);
        // The page's copy after the change, rebuilt from the whole, is the dump.
        EXPECT_EQ(now.Dump(), widgets::DumpScreen());
    }
}

// The display's reader keeps what it read of each object from one frame to the next; after each
// change it must read what a first reading of the same tree does.
TEST_F(Screen, AReaderKeptFrameAfterFrameReadsWhatAFirstReadingDoes) {
    // The order matters, as each case builds on the tree left by the earlier ones. The icon
    // becomes a child of the button before the button turns invisible and later moves, the
    // collider is added before it is removed, and the icon is hidden before it is shown again.
    // Destroying it comes last because no later case could use it.
    const struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"a parent's move",
         [&] {
             panel->transform().set_localPosition({30, -20, 0});
         }},
        {"a parent's turn and scale",
         [&] {
             panel->transform().set_localRotation(engine::Quaternion::Euler(0, 0, 90));
             panel->transform().set_localScale({2, 2, 1});
         }},
        {"a label's text", [&] { button->GetComponent<widgets::Label>()->set_text("Sign up"); }},
        {"a text beyond ASCII",
         [&] { button->GetComponent<widgets::Label>()->set_text("Ünïcode \"✓\"\t"); }},
        {"a widget's size", [&] { icon->GetComponent<widgets::Sprite>()->set_width(80); }},
        {"a panel's alpha", [&] { panel->GetComponent<widgets::Panel>()->alpha = 0.5f; }},
        {"a parent widget's alpha",
         [&] {
             icon->transform().SetParent(&button->transform(), false);
             button->GetComponent<widgets::Label>()->set_alpha(0);
         }},
        {"a component added", [&] { icon->AddComponent<widgets::BoxCollider>(); }},
        {"a component removed",
         [&] { engine::DestroyImmediate(icon->GetComponent<widgets::BoxCollider>()); }},
        {"an object hidden", [&] { icon->SetActive(false); }},
        {"shown again after its parent moved",
         [&] {
             button->transform().set_localPosition({-60, 10, 0});
             icon->SetActive(true);
         }},
        {"an object gone", [&] { engine::DestroyImmediate(icon); }},
    };
    // Both live outside the loop on purpose: the same reader fills the same state again after each
    // change, so anything stale it holds on to shows up against the fresh capture. Creating them
    // inside the loop would make the test compare two first readings.
    webdisplay::ViewReader reader;
    webdisplay::ViewState kept;
    reader.Capture(kept);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        reader.Capture(kept);
        const auto first = webdisplay::CaptureView();
        // The nodes, the dump and the JSON are compared separately, so a stale value is caught in
        // whichever of the three it appears. The JSON is parsed first, which leaves aside
        // differences in how it is written out.
        EXPECT_EQ(kept.nodes, first.nodes);
        EXPECT_EQ(kept.Dump(), widgets::DumpScreen());
        EXPECT_EQ(json::parse(webdisplay::FullJson(kept, 1)),
                  json::parse(webdisplay::FullJson(first, 1)));
    }
    // The button still has its last text, with accented letters, a check mark, quotes and a tab.
    // That the JSON parses shows the quotes and the tab were escaped; the search shows the other
    // characters arrived intact.
    const auto whole = json::parse(webdisplay::FullJson(kept, 1));
    bool found = false;
    for (const auto& n : whole["nodes"])
        if (n["name"] == "Login")
            found = n["line"].get<std::string>().find("Ünïcode") != std::string::npos &&
                    n["runs"].dump().find("✓") != std::string::npos;
    EXPECT_TRUE(found) << "the text beyond ASCII reaches the page as it is";
}

TEST_F(Screen, ThePointerTakesTheToolkitsPathForEachGesture) {
    using K = PointerEvent::Kind;
    // The expected words give the rules. A release one unit away is still a click, and the release
    // is heard before it. A drag or a hold uses up the click, and so does letting go outside the
    // button. A release over the button counts for nothing if the press began elsewhere. Hover
    // words come from moves with nothing pressed, not from the moves of a drag.
    struct Case {
        const char* what;
        std::vector<PointerEvent> events;
        std::string heard;
    };
    // The button's centre is (100, 50); the icon at (200, 0) has no collider.
    const std::vector<Case> cases = {
        {"a click", {{K::Down, 100, 50, {}}, {K::Up, 101, 50, {}}}, "press release click "},
        {"a drag",
         {{K::Down, 100, 50, {}},
          {K::Move, 110, 50, {}},
          {K::Move, 130, 50, {}},
          {K::Up, 130, 50, {}}},
         "press drag10 drag20 release "},
        {"a hold",
         {{K::Down, 100, 50, {}}, {K::Hold, 100, 50, {}}, {K::Up, 100, 50, {}}},
         "press long release "},
        {"a release elsewhere", {{K::Down, 100, 50, {}}, {K::Up, -150, 0, {}}}, "press release "},
        {"a press on nothing", {{K::Down, 0, 130, {}}, {K::Up, 100, 50, {}}}, ""},
        {"hovering", {{K::Move, 100, 50, {}}, {K::Move, -150, 0, {}}}, "over out "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        // A new pointer for each case, so no press or hover of the last one carries over.
        webdisplay::PagePointer pointer;
        for (const auto& e : c.events) pointer.Apply(e);
        EXPECT_EQ(heard, c.heard);
        engine::Loop::Step(1.0f);  // no double clicks between the cases
    }
}

// Apply returns a short line on what became of the event, while `heard` shows what the widgets
// got. The test checks both, because under a lock they can differ.
TEST_F(Screen, LocksAndClippingStopThePointerAndTheKeys) {
    using K = PointerEvent::Kind;
    // One pointer serves the whole test: a press and its release, and the selecting tap and the
    // keys after it, have to go through the same one.
    webdisplay::PagePointer pointer;
    // Moved out of the clip region, the button takes no touch there.
    button->transform().set_localPosition({250, 50, 0});
    // The button's box reaches from x 190 to 310 here, so the point hits its collider, but it lies
    // beyond the clip edge at 200.
    EXPECT_EQ(pointer.Apply({K::Down, 250, 50, {}}), "nothing there");
    button->transform().set_localPosition({100, 50, 0});

    widgets::UICamera::SetInputLocked(widgets::InputLock::Guide, true);
    EXPECT_EQ(pointer.Apply({K::Down, 100, 50, {}}), "input locked");
    widgets::UICamera::SetInputLocked(widgets::InputLock::Guide, false);

    // Pressed, then locked: the release gets through, the click does not.
    // The log names the caption the page showed on it, its markup left out.
    EXPECT_EQ(pointer.Apply({K::Down, 100, 50, {}}), "press Login \"Sign in\"");
    widgets::UICamera::SetInputLocked(true);
    // The reply names the lock even though the button hears its release; without that release it
    // would stay pressed for as long as the lock lasts.
    EXPECT_EQ(pointer.Apply({K::Up, 100, 50, {}}), "input locked");
    EXPECT_EQ(heard, "press release ");

    // Keys: nothing while locked, then to the field the click selected.
    EXPECT_EQ(pointer.Apply({K::Text, 0, 0, "x"}), "input locked");
    widgets::UICamera::SetInputLocked(false);
    EXPECT_EQ(pointer.Apply({K::Text, 0, 0, "x"}), "no input selected");
    // A tap at the field's centre selects it, and text and keys go to the selected input. Just
    // before, the same text had nowhere to go.
    pointer.Apply({K::Down, -100, -50, {}});
    pointer.Apply({K::Up, -100, -50, {}});
    for (const char* text : {"B", "o", "b", "é"}) pointer.Apply({K::Text, 0, 0, text});
    EXPECT_EQ(input->value(), "Bobé");
    // The last character takes two bytes in UTF-8; a single Backspace must remove both, not leave
    // half a character behind.
    pointer.Apply({K::Key, 0, 0, "Backspace"});
    EXPECT_EQ(input->value(), "Bob");
    int submitted = 0;
    input->submitListeners.Add([&submitted] { ++submitted; });
    pointer.Apply({K::Key, 0, 0, "Enter"});
    EXPECT_EQ(submitted, 1);
}

TEST(PointerEvents, OnlyWellFormedEventsAreRead) {
    struct Case {
        const char* body;
        bool ok;
    };
    // What is accepted depends on the kind: pointer events need numeric x and y, text must not be
    // empty, and key names must match a known one exactly, including case. 1e300 is a valid JSON
    // number but too large for a float, so it is refused. Broken JSON, or JSON that is not an
    // object, gives no value and must not throw.
    const std::vector<Case> cases = {
        {R"({"kind":"down","x":1.5,"y":-2})", true},
        {R"({"kind":"hold","x":0,"y":0})", true},
        {R"({"kind":"text","text":"a"})", true},
        {R"({"kind":"key","key":"Enter"})", true},
        {R"({"kind":"key","key":"Escape"})", true},
        {R"({"kind":"key","key":"escape"})", false},
        {R"({"kind":"key","key":"F5"})", false},
        {R"({"kind":"text","text":""})", false},
        {R"({"kind":"down","x":"1","y":2})", false},
        {R"({"kind":"down","x":1e300,"y":2})", false},
        {R"({"kind":"up"})", false},
        {R"({"kind":"fly","x":1,"y":2})", false},
        {R"([1,2])", false},
        {R"({"kind":)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(webdisplay::ParsePointerEvent(c.body).has_value(), c.ok);
    }
    const auto down = webdisplay::ParsePointerEvent(R"({"kind":"down","x":1.5,"y":-2})");
    EXPECT_EQ(down->kind, PointerEvent::Kind::Down);
    EXPECT_FLOAT_EQ(down->x, 1.5f);
    EXPECT_FLOAT_EQ(down->y, -2);
}

// A token is 32 lowercase hex digits. The comparison must refuse a token that is only the
// beginning of the other, whichever side is the longer one, so a match on the common part is not
// enough.
TEST(PageToken, IsRandomAndComparedWhole) {
    const auto a = webdisplay::NewToken(), b = webdisplay::NewToken();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
    EXPECT_TRUE(webdisplay::SameSecret(a, a));
    EXPECT_FALSE(webdisplay::SameSecret(a, b));
    EXPECT_FALSE(webdisplay::SameSecret(a, a.substr(0, 31)));
    EXPECT_FALSE(webdisplay::SameSecret(a + "0", a));
}

// The server with the page of the tree, and a client that names the page's host.
class Served : public Screen {
  protected:
    // The tree is built before the display starts, and the server's port and token are read only
    // after Start. Addresses are made from them here, so tests never assume a fixed port.
    void SetUp() override {
        Screen::SetUp();
        address = display.Start();
        host = "127.0.0.1:" + std::to_string(display.server().port());
        prefix = "/" + display.server().token() + "/";
    }
    // The read timeout turns a server that does not answer into a failed request instead of a test
    // that hangs.
    httplib::Client Client() {
        httplib::Client c("127.0.0.1", display.server().port());
        c.set_read_timeout(std::chrono::seconds(qx::testing::kWaitLimit));
        return c;
    }
    // Runs frames until `done` holds (bounded).
    template <class F>
    bool FramesUntil(F done) {
        // Steps a frame and then asks, over and over, because the display does its share of the
        // work in frames: a test that merely waited would never see the tree's changes go out or
        // the page's input come in. `done` runs on the test's thread.
        return qx::testing::WaitUntil([&] {
            engine::Loop::Step(kFrame);
            return done();
        });
    }
    // As a member of the derived fixture it is destroyed before the members of Screen, so the
    // display is gone before the fixture lets go of the tree.
    webdisplay::WebDisplay display{QX_WEBDISPLAY_PAGE_DIR};
    std::string address, host, prefix;
};

TEST_F(Served, OnlyThePagesOwnRequestsAreServed) {
    EXPECT_EQ(address, "http://" + host + prefix);
    // As long as a real token, so the length alone cannot give it away.
    const std::string other = std::string(32, '0');
    struct Case {
        const char* what;
        std::string method, path;
        httplib::Headers headers;
        int status;
    };
    // A wrong or absent token, host or origin gives 403, and only a request that passes all of
    // these can get a 404 for a file that is not there. So an outsider cannot learn which paths
    // exist. Reading works without an Origin header, but input must name the page's own.
    const std::vector<Case> cases = {
        {"the page", "GET", prefix, {}, 200},
        {"its script", "GET", prefix + "page.js", {}, 200},
        {"a file it does not have", "GET", prefix + "secret.txt", {}, 404},
        {"a way out of its folder", "GET", prefix + "../CMakeLists.txt", {}, 404},
        {"no token", "GET", "/", {}, 403},
        {"no token, the file", "GET", "/page.js", {}, 403},
        {"another token", "GET", "/" + other + "/", {}, 403},
        {"the token cut short", "GET", prefix.substr(0, 20) + "/", {}, 403},
        {"another host name", "GET", prefix, {{"Host", "localhost:1"}}, 403},
        {"another site's origin",
         "GET",
         prefix + "events",
         {{"Origin", "http://example.test"}},
         403},
        {"input from another site",
         "POST",
         prefix + "input",
         {{"Origin", "http://example.test"}},
         403},
        {"input naming no origin", "POST", prefix + "input", {}, 403},
        {"input from the page", "POST", prefix + "input", {{"Origin", "http://" + host}}, 204},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = Client();
        httplib::Headers headers = c.headers;
        // Fills in the right host unless the case brings its own, so that a refusal comes from the
        // one thing the case gets wrong.
        if (!headers.count("Host")) headers.emplace("Host", host);
        // The posted body is a well-formed event, so a refused post was refused for its headers
        // and not for its content.
        httplib::Result r = c.method == "GET"
                                ? client.Get(c.path.c_str(), headers)
                                : client.Post(c.path.c_str(), headers,
                                              R"({"kind":"move","x":0,"y":0})", "application/json");
        // Without any reply there is no status to look at, so the test stops here.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        if (c.status == 200) {
            // rfind from position 0 finds the text only at the very start, so this checks that the
            // policy begins with it; further directives may follow.
            EXPECT_EQ(r->get_header_value("Content-Security-Policy").rfind("default-src 'self'", 0),
                      0u);
            EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store");
        }
    }
}

// Reads the event stream on its own thread, keeping each event's data.
class StreamReader {
  public:
    // The thread starts in the constructor's body, when all members already exist, since it uses
    // the mutex, the buffer and the stop flag at once. The path and host are copied into it and do
    // not depend on the caller's strings.
    StreamReader(uint16_t port, std::string path, std::string host) {
        thread_ = std::thread([this, port, path, host] {
            httplib::Client c("127.0.0.1", port);
            // A stream may be silent for long stretches between changes, so the limit is generous.
            // It also bounds how long the destructor can wait.
            c.set_read_timeout(60);
            c.Get(path.c_str(), {{"Host", host}}, [this](const char* data, size_t size) {
                std::lock_guard lock(mutex_);
                buffer_.append(data, size);
                // The pieces httplib delivers need not match the events: one may hold several
                // events, or end in the middle of one. Text is gathered until a blank line closes
                // an event, and the rest stays in the buffer for the next piece.
                for (size_t end; (end = buffer_.find("\n\n")) != std::string::npos;) {
                    std::string event = buffer_.substr(0, end);
                    buffer_.erase(0, end + 2);
                    // Blocks that do not start with "data: " are dropped; the 6 skipped characters
                    // are that prefix.
                    if (event.rfind("data: ", 0) == 0)
                        events_.push_back(json::parse(event.substr(6)));
                }
                // Returning false makes httplib give up the request. The flag is looked at only
                // when data arrives, so on a silent stream setting it has no effect by itself.
                return !stop_;
            });
        });
    }
    // Waits for the request to end, which takes another piece of data, the server closing the
    // stream, or the read timeout. The tests therefore stop the display before their readers go
    // out of scope.
    ~StreamReader() {
        stop_ = true;
        thread_.join();
    }
    // Returns a copy made under the lock, so the caller can go through it while the reader's
    // thread adds more.
    std::vector<json> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

    // Atomic because the tests set it without the lock while the reader's thread reads it.
    std::atomic<bool> stop_{false};

  private:
    std::mutex mutex_;
    std::string buffer_;
    std::vector<json> events_;
    std::thread thread_;
};

TEST_F(Served, TheStreamSendsTheWholeThenWhatChanged) {
    EXPECT_EQ(display.version(), 0u);
    engine::Loop::Step(kFrame);
    EXPECT_EQ(display.version(), 0u) << "nobody watches: nothing is read";
    auto reader = std::make_unique<StreamReader>(display.server().port(), prefix + "events", host);
    ASSERT_TRUE(FramesUntil([&] { return !reader->Events().empty(); }));
    const json whole = reader->Events().front();
    EXPECT_TRUE(whole.value("full", false));
    bool login = false;
    for (const auto& n : whole["nodes"])
        if (n.value("eid", "") == "login") login = n["runs"][1]["t"] == "in";
    EXPECT_TRUE(login);

    // Frames without a change send nothing.
    const auto seen = reader->Events().size();
    engine::Loop::StepFrames(3, kFrame);
    button->GetComponent<widgets::Label>()->set_text("Enter");
    ASSERT_TRUE(FramesUntil([&] { return reader->Events().size() > seen; }));
    const auto events = reader->Events();
    // Exactly one event more: the three idle frames before the change added none, and the new text
    // went out once.
    ASSERT_EQ(events.size(), seen + 1);
    const json& change = events.back();
    EXPECT_EQ(change["v"], whole["v"].get<int>() + 1);
    ASSERT_EQ(change["set"].size(), 1u);
    EXPECT_EQ(change["set"][0]["runs"][0]["t"], "Enter");

    // A second page gets the whole while the first stays on changes.
    auto second = std::make_unique<StreamReader>(display.server().port(), prefix + "events", host);
    ASSERT_TRUE(FramesUntil([&] { return !second->Events().empty(); }));
    EXPECT_TRUE(second->Events().front().value("full", false));
    // The first page gets a further event as well, though the test has changed nothing in the tree
    // since. It must not be a whole one, which is for pages that have just joined.
    ASSERT_TRUE(FramesUntil([&] { return reader->Events().size() > seen + 1; }));
    EXPECT_FALSE(reader->Events().back().value("full", false));
    reader->stop_ = true;
    second->stop_ = true;
    // Each reader ends at its next event; the display ends the streams as it stops.
    display.Stop();
}

TEST_F(Served, AtlasImagesAreServedUnderTheTokenOnly) {
    auto texture = GiveArt(*atlas, *icon->GetComponent<widgets::Sprite>());
    const std::string key = std::to_string(texture->GetInstanceID());
    auto reader = std::make_unique<StreamReader>(display.server().port(), prefix + "events", host);
    // Waiting for the first event makes sure that a page is watching and the tree has been read;
    // before that the server would have no image to give, as nothing is read while nobody watches.
    ASSERT_TRUE(FramesUntil([&] { return !reader->Events().empty(); }));
    EXPECT_EQ(JsonNode(reader->Events().front(), "Icon")["img"], key);
    struct Case {
        const char* what;
        std::string path;
        int status;
    };
    // Under the right token an unknown image is a 404; without it, even the path of an existing
    // image gets a 403.
    const std::vector<Case> cases = {
        {"the atlas image", prefix + "texture/" + key, 200},
        {"an image nobody shows", prefix + "texture/999999", 404},
        {"no token", "/texture/" + key, 403},
        {"another token", "/" + std::string(32, '0') + "/texture/" + key, 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Client().Get(c.path.c_str(), {{"Host", host}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        if (c.status != 200) continue;
        EXPECT_EQ(r->body, kPng);
        EXPECT_EQ(r->get_header_value("Content-Type"), "image/png");
    }
    // Once no widget shows it, the image is no longer served.
    icon->SetActive(false);
    // Hiding the icon takes effect for the server only once a frame has read the tree again, so
    // the request is repeated after each frame. The reader stays connected meanwhile, which keeps
    // the display reading.
    ASSERT_TRUE(FramesUntil([&] {
        auto r = Client().Get((prefix + "texture/" + key).c_str(), {{"Host", host}});
        return r && r->status == 404;
    }));
    reader->stop_ = true;
    display.Stop();
}

TEST_F(Served, InputFromThePageReachesTheMainThreadsTree) {
    // Gives -1 when no reply came, a value no HTTP status can have, so a lost connection shows as
    // a plain mismatch.
    auto post = [&](const std::string& body) {
        auto client = Client();
        auto r =
            client.Post((prefix + "input").c_str(), {{"Host", host}, {"Origin", "http://" + host}},
                        body, "application/json");
        return r ? r->status : -1;
    };
    EXPECT_EQ(post(R"({"kind":"down","x":100,"y":50})"), 204);
    EXPECT_EQ(post(R"({"kind":"up","x":100,"y":50})"), 204);
    // An event that cannot be read is turned down at once with 400, while 204 says only that the
    // event was taken in, not that it has reached a widget.
    EXPECT_EQ(post(R"({"kind":"down"})"), 400);
    // Nothing runs on the server's threads: the touch lands in a frame.
    EXPECT_EQ(heard, "");
    // The whole string must match, so the refused third event may leave no trace and the other two
    // must arrive in the order they were posted.
    ASSERT_TRUE(FramesUntil([&] { return heard == "press release click "; })) << heard;
}

// The page's Escape is the game's back key: pressed in the frame it arrives, released in a later
// one, so the frame between sees it go down and the next one sees it come up. A second Escape
// while it is down presses nothing more; without a hook nothing is pressed.
TEST_F(Served, EscapeFromThePageTapsTheBackKey) {
    auto post = [&](const std::string& body) {
        auto client = Client();
        auto r =
            client.Post((prefix + "input").c_str(), {{"Host", host}, {"Origin", "http://" + host}},
                        body, "application/json");
        return r ? r->status : -1;
    };
    // Keeps the frame of each call, since the point of the test is how far apart press and release
    // are.
    struct Tap {
        int32_t key;
        bool down;
        int frame;
    };
    std::vector<Tap> taps;
    // Accepted although no hook is set. It must not be saved up either: the exact count of two
    // calls at the end would show it if it came through later.
    EXPECT_EQ(post(R"({"kind":"key","key":"Escape"})"), 204);
    for (int i = 0; i < 10; ++i) engine::Loop::Step(kFrame);
    EXPECT_TRUE(taps.empty());

    // The hook is called while frames are stepped on this thread, so `taps` needs no lock.
    display.SetKeyHook([&](int32_t key, bool down) {
        taps.push_back({key, down, engine::Time::frameCount()});
    });
    EXPECT_EQ(post(R"({"kind":"key","key":"Escape"})"), 204);
    EXPECT_EQ(post(R"({"kind":"key","key":"Escape"})"), 204);
    ASSERT_TRUE(FramesUntil([&] { return taps.size() >= 2; })) << taps.size();
    // Gives a press wrongly kept from the second Escape time to show up before the calls are
    // counted.
    for (int i = 0; i < 5; ++i) engine::Loop::Step(kFrame);
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0].key, 27);
    EXPECT_TRUE(taps[0].down);
    EXPECT_EQ(taps[1].key, 27);
    EXPECT_FALSE(taps[1].down);
    // Press and release fall in neighbouring frames, for instance 12 and 13. In the same frame,
    // code that looks at the key once per frame could miss the tap.
    EXPECT_EQ(taps[1].frame, taps[0].frame + 1);
}

}  // namespace
