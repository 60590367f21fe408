#pragma once
// What the web display shows of the widget tree: one node per line of the screen dump, with the
// geometry, state and art a browser needs to draw the enabled widgets, read on the main
// thread; and the JSON the page reads, whole or as the changes from one reading to the next.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace webdisplay {

// A rectangle of UI space (one unit a pixel, origin at the screen centre, y up).
struct ViewRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

struct ViewNode {
    int id = 0;        // the object's instance id
    int indent = 0;    // its depth in the dump
    int layer = 0;     // the object's layer, for the cameras that draw it
    std::string line;  // its screen-dump line, without the indent
    // An enabled widget on the object: it is drawn.
    bool box = false;
    std::string kind, name, elementId;
    ViewRect rect;
    // Turned in the screen's plane (degrees, counter-clockwise): `rect` is the box around it and
    // `turnWidth` x `turnHeight` its own size, drawn turned about the box's centre.
    float turn = 0, turnWidth = 0, turnHeight = 0;
    float pivotX = 0.5f, pivotY = 0.5f;    // (0,0) bottom left .. (1,1) top right
    float r = 1, g = 1, b = 1, alpha = 1;  // the colour and the final alpha
    bool gray = false;                     // its art drawn without colour (a greyed look)
    // The depth of the camera that draws its layer (the last of those whose culling mask holds
    // it; 0 when none does): each screen has its own camera, drawn in camera depth order.
    float cameraDepth = 0;
    int panelDepth = 0, depth = 0;
    // The depth it draws at among its panel's widgets: its own, raised to that of the widget it
    // lies under in the tree (up to its panel), so that a child draws over its parent widget.
    int drawDepth = 0;
    // The intersection of the clipping panels' regions above it (the object's own included).
    bool clipped = false;
    ViewRect clip;
    // One of those panels scrolls (a ScrollView on it): its content is cut by design.
    bool scrolled = false;
    // Under a panel that scrolls (a map dragged about, a list): the player moves it from under
    // what lies over it.
    bool inScroll = false;
    // Under an object that follows a target in the world (a number floating over a unit in a
    // fight): it moves with that unit, over and past what else floats there.
    bool follows = false;
    // Labels: the styled runs of the shown text and the size it was laid out at; its lines'
    // spacing and effect. Its lines sit across its width as `alignX` says ("left", "center",
    // "right" or "justify"), vertically on its pivot's side.
    std::vector<widgets::TextRun> runs;
    const char* alignX = "center";
    int fontSize = 0;
    int spacingY = 0;
    // How much its parents scale it (world height over local height): its text is drawn that
    // much larger or smaller, as its rectangle is.
    float textScale = 1;
    widgets::Effect effect = widgets::Effect::None;
    // The text as set, tags and escapes and all, and whether the label reads its markup (off: it
    // shows the text as typed).
    std::string source;
    bool markup = true;
    engine::Color effectColor = engine::Color::black();
    engine::Vector2 effectDistance = {1, 1};
    // Sprites and textures: what they show by name, and the served image their pixels are in
    // (`image`, a key of ViewState::images; empty when the texture holds no image).
    std::string atlas, sprite, texture, image;
    bool missing = false;
    // A sprite found in its atlas: its rectangle in the image (pixels, y down), paddings and
    // borders (left, right, top, bottom), type and fill.
    bool found = false;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    std::array<int, 4> padding{}, border{};
    widgets::SpriteType type = widgets::SpriteType::Simple;
    float fill = 1;
    widgets::FillDirection fillDirection = widgets::FillDirection::Horizontal;
    bool invert = false;
    // A texture's part shown, in fractions of it (0,0 bottom left).
    widgets::UVRect uv;
    // Controls: their dump states, a bar's value (-1 for none) and a toggle's (-1, 0 or 1).
    std::string controls;
    float bar = -1;
    int toggle = -1;
    // A toggle's group (0: a switch of its own, no tab) and the object of the mark it shows
    // while on (its active sprite; 0 for none).
    int toggleGroup = 0, toggleMark = 0;
    bool selected = false;  // the selected input field
    // A collider: 0 none, 1 enabled, 2 disabled.
    int collider = 0;
    friend bool operator==(const ViewNode&, const ViewNode&) = default;
};

struct ViewState {
    int width = 0, height = 0;  // the screen in UI units (the stage the rectangles lie on)
    int pixelWidth = 0, pixelHeight = 0;  // the screen in pixels, which the page fills
    std::array<bool, 3> locks{};          // the input locks: system, network, guide
    std::vector<ViewNode> nodes;          // in dump order
    // The encoded images the nodes name, by key: the texture's instance id, stable while it lives.
    std::map<std::string, std::shared_ptr<const std::string>> images;
    // The screen dump these nodes make: the same text as widgets::DumpScreen().
    std::string Dump() const;
};

// Reads the visible tree of every scene root now (main thread).
ViewState CaptureView();

// Reads the tree frame after frame into a state whose storage it reuses, keeping per object what
// it looked up of it (its components, while the object's component list stays) and per label what
// it derived of its text (while the label's change count stays): a frame with nothing new costs
// a walk and a comparison, not a look-up per component and a string per node. Main thread.
class ViewReader {
  public:
    ViewReader();
    ~ViewReader();
    ViewReader(const ViewReader&) = delete;
    ViewReader& operator=(const ViewReader&) = delete;
    // Fills `state` as CaptureView would.
    void Capture(ViewState& state);

  private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

// The whole state as the page reads it.
std::string FullJson(const ViewState& state, uint64_t version);
// What changed from `before` to `after`: the nodes set or gone, the order when it changed, the
// screen and the locks when they changed. Empty when nothing did.
std::string DeltaJson(const ViewState& before, const ViewState& after, uint64_t version);

}  // namespace webdisplay
