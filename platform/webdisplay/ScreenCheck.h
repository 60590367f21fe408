#pragma once
// Looks over the screen as the page draws it (the visible tree CaptureView reads: rectangles,
// draw order, clip regions, texts and the page's fonts) for what keeps a player from reading it.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "webdisplay/ViewModel.h"

namespace webdisplay {

class FontBook;

struct Finding {
    std::string screen;
    std::string path;  // the widget's path of names from its root
    std::string kind;  // "covered", "label over label", "outside the stage", ... (below)
    std::string detail;
    // "SCREEN | PATH | KIND", how the list of known findings names it.
    std::string Key() const;
    // The key and the detail, one line.
    std::string Line() const;
};

// A colour as drawn (0..1 each, not premultiplied) and its opacity.
struct Paint {
    float r = 0, g = 0, b = 0, a = 1;
};

// WCAG's contrast ratio of two opaque colours, 1 (alike) to 21 (black on white).
float ContrastRatio(const Paint& a, const Paint& b);

struct CheckOptions {
    std::string screen;  // named in every finding
    // The fonts the page draws with; FontBook::Page() when null.
    const FontBook* fonts = nullptr;
    // How wide a label's widest line is drawn (in UI units), as the pictures the check stands
    // for draw it (render::DrawnTextWidth); the fonts' own advances when null.
    std::function<float(const ViewNode&)> textWidth;
    // Objects (instance ids) that are item cells bound to a record: each must show its "Icon".
    std::set<int> itemCells;
    // Sprites and textures (objects' instance ids) whose record's picture was not to be had: what
    // they show in its place is nothing the player looks for.
    std::set<int> pictures;
    // Whether a node's art shows a mark of its own (a glyph, a picture) rather than a plain back,
    // read off its pixels (render::MarkReader); without it, a sprite that is not stretched counts.
    std::function<bool(const ViewNode&)> marked;
    // How high the mark in a node's art stands (a word's line, a figure), as a share of the art's
    // height, read off its pixels (render::MarkReader::MarkHeight); 0 for none. Without it, no
    // picture is judged too small to make out.
    std::function<float(const ViewNode&)> markHeight;
    // The stage is a whole screen, which shows a backdrop behind its texts and buttons (a piece
    // of one, checked alone, need not).
    bool backdrop = false;
    // What the pictures draw (render::GroundReader), read where no 3D scene stands behind the
    // screens: the pixels under a label's text box as they were before the label was drawn, and
    // the mean colour and opacity of a sprite's or texture's art over a box. With them a sprite
    // over a text hides it by its pixels' opacity there, not its alpha alone, and a text whose
    // colour hardly stands out from its ground is a finding.
    std::function<std::vector<Paint>(const ViewNode& label, const ViewRect& box)> ground;
    std::function<Paint(const ViewNode& art, const ViewRect& box)> over;
};

// The drawn nodes (indices into state.nodes) in the page's draw order, first drawn first.
std::vector<size_t> DrawOrder(const ViewState& state);

// A window's back: a large opaque sprite or texture that takes the touches (a dialog's or a
// frame's back, catching those that miss the buttons on it), or a backdrop over (nearly) the whole
// stage, however faint. SHOWN is the part of it its clip leaves.
bool WindowBack(const ViewNode& node, const ViewRect& shown, const ViewRect& stage);

// The findings, in the order of the nodes they name:
// - "covered", "covered faintly": a label's text under an opaque sprite or texture drawn after it,
//   or a translucent one (the faintest aside), of whatever screen, unless under a window (below)
//   or on a map (a scroll view over most of the stage) dragged from under another screen;
// - "shows through": a text of a pop-up (a screen that takes every touch) with no opaque back of
//   its own under it, over a text or picture of the screen it was opened over;
// - "label over label", "button over button": two shown texts, or two enabled colliders, on one
//   spot (neither inside the other in the tree);
// - "outside the stage", "outside its clip": partly beyond the screen or a clipping panel that
//   does not scroll (a widget that spans the whole screen, like a backdrop, is none);
// - "wider than its button", "wider than its frame": a caption measured as options.textWidth
//   draws it, else with the page's fonts;
// What lies under a window (a large sprite with an enabled collider drawn over it, a dialog over
// its page; or a backdrop over the whole stage, another screen) is covered by design and has no
// "covered" or "over" findings; nor is a window's back and a button on it or under its edge a
// pile of buttons.
// - "markup": a tag shown as text (not an escaped "[[", nor a tag in a label with markup off);
// - "no glyph": a character none of the page's fonts holds;
// - "button without caption or icon"; "button with a plain back only": its art, read off its
//   pixels, is a back with nothing drawn on it (no caption, glyph or icon of its own, in it, or
//   laid over it); "item cell without icon"
//   (of a cell something of is drawn);
// - "wider than its picture": a name on a portrait or a title on an icon wider than it;
// - "picture not found": a sprite named for a picture its atlas lacks; "picture without image":
//   a shown one of `pictures`; "picture slot showing nothing": a sprite or texture of at least
//   36 x 36 the screen reaches as an element (not a button) with no picture named or no image,
//   nothing drawn in it (an empty portrait, picture or icon, or its bare frame);
// - "raw id": a text that is a bare number of six to ten digits, an id shown for its name;
// - "tabs without a chosen mark": a tab bar (two shown toggles of one group on one screen) none
//   of whose tabs is chosen, whose chosen tab has no mark (its active sprite) or does not draw
//   it, or all of whose tabs show it: the player cannot tell which tab he is on;
// - "placeholder": a field of a text template left unfilled ("{Harbor}", "{0}", "%s");
// - "too small to read": a text drawn in fewer than 8 of the screen's pixels;
// - "picture slot showing a plain back": a small sprite the screen reaches as an element (an
//   icon, a tag, a marker; not a button) drawn with the art of a shown button's back, which has
//   no mark, and nothing on it;
// - "picture too small to make out": a picture whose mark stands in a band (a line of a word
//   drawn into an icon, at most 0.35 of its height) drawn fewer than 6 of the screen's pixels
//   high: the player sees a plain square;
// - "no backdrop" (options.backdrop): under half of the stage shows art; named by the holder of
//   the art of the screen drawn first, which stands on the bare background;
// - "low contrast" (options.ground): a text whose colour, seen through what is drawn over it,
//   stands out from its ground by a contrast ratio under 2.0 (under 1.6 at 24 pixels and over)
//   on half of its box or more, its outline's colour (an outline effect) standing out no better;
//   the ground is what art the pictures drew there (none known on the bare background);
// - "labels stacked": two shown texts of one screen (neither inside the other in the tree) whose
//   lines run into each other: side by side over half the narrower one's width, one's line over
//   the other's by a fifth of the smaller font's size or more, too little to be "label over
//   label";
// - "outside its frame": a widget (a picture, a button, a caption) partly beyond the sliced frame
//   or card it lies in (its nearest holder with a stretched back; not a window's back), by a
//   third of its own width or height or more, its middle inside: it sticks out of what it
//   belongs to;
// - "cut by the stage's edge": a card or cell (the outermost holder no larger than half the stage
//   either way) some of whose parts show while others, each whole, lie beyond the stage (none
//   of them cut itself); parts a scroll view holds out of sight do not count;
// A widget at alpha 0 or wholly off the stage is not seen: it has no findings.
std::vector<Finding> CheckScreen(const ViewState& state, const CheckOptions& options);

}  // namespace webdisplay
