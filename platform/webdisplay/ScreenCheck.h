#pragma once
// Looks over the screen as the page draws it (the visible tree CaptureView reads: rectangles,
// draw order, clip regions, texts and the page's fonts) for what keeps a player from reading it.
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

struct CheckOptions {
    std::string screen;  // named in every finding
    // The fonts the page draws with; FontBook::Page() when null.
    const FontBook* fonts = nullptr;
    // Objects (instance ids) that are item cells bound to a record: each must show its "Icon".
    std::set<int> itemCells;
};

// The drawn nodes (indices into state.nodes) in the page's draw order, first drawn first.
std::vector<size_t> DrawOrder(const ViewState& state);

// The findings, in the order of the nodes they name:
// - "covered": a label's text under an opaque sprite or texture drawn after it;
// - "label over label", "button over button": two shown texts, or two enabled colliders, on one
//   spot (neither inside the other in the tree);
// - "outside the stage", "outside its clip": partly beyond the screen or a clipping panel that
//   does not scroll (a widget that spans the whole screen, like a backdrop, is none);
// - "wider than its button", "wider than its frame": a caption measured with the page's fonts;
// What lies under a window (a large sprite with an enabled collider drawn over it, a dialog over
// its page; or a backdrop over the whole stage, another screen) is covered by design and has no
// "covered" or "over" findings; nor is a window's back and a button on it or under its edge a
// pile of buttons.
// - "markup": a tag shown as text (not an escaped "[[", nor a tag in a label with markup off);
// - "no glyph": a character none of the page's fonts holds;
// - "button without caption or icon"; "item cell without icon" (of a cell something of is drawn).
// A widget at alpha 0 or wholly off the stage is not seen: it has no findings.
std::vector<Finding> CheckScreen(const ViewState& state, const CheckOptions& options);

}  // namespace webdisplay
