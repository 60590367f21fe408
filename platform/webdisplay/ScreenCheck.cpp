#include "webdisplay/ScreenCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <regex>

#include "webdisplay/PageFonts.h"
#include "widgets/Markup.h"

namespace webdisplay {

namespace {

// Less than this much of a pixel over an edge is rounding, not a cut.
constexpr float kSlack = 1.5f;
// Two things are on one spot when they share this much of the smaller one.
constexpr float kOverlap = 0.25f;
// A sprite covers a text when it hides this much of it.
constexpr float kCover = 0.5f;
// A window covers at least this share of the stage.
constexpr float kWindow = 0.05f;
// A sprite at least this opaque hides what is under it.
constexpr float kOpaque = 0.9f;
// A scroll view over at least this share of the stage is a map the player drags about.
constexpr float kMap = 0.6f;
// A sprite at least this opaque, drawn over a text, is seen over it: the text is hard to read.
constexpr float kSeen = 0.3f;
// A picture slot (a portrait, picture or icon) is at least this wide and high.
constexpr float kSlotSize = 36;
// A text drawn smaller than this (its font's size in the screen's pixels) cannot be read.
constexpr float kReadable = 8;
// A picture's mark (a word drawn into an icon) drawn lower than this in the screen's pixels
// cannot be made out. A line of a word stands in a band of at most this share of its icon's
// height; a figure, a glyph or a dot fills most of it and reads at any size.
constexpr float kMakeOut = 6, kWordBand = 0.35f;
// An icon drawn as a plain back: a small slot, at least this wide and high in UI units, no
// longer than this many times its width (a bar or a divider is none), and no larger than a card.
constexpr float kIconSize = 12, kIconAspect = 2.5f, kIconLargest = 160;
// A screen stands on the bare background when less than this share of the stage shows art.
constexpr float kBackdrop = 0.5f;
// A text stands out from its ground by at least this contrast ratio to be read (a larger one, at
// least kLarge pixels, by kContrastLarge); on at least this share of its box.
constexpr float kContrast = 2.0f, kContrastLarge = 1.6f, kLarge = 24, kContrastShare = 0.5f;
// Two texts' lines run into each other when one's overlaps the other's by this share of the
// smaller font's size, side by side over this share of the narrower one's width.
constexpr float kStacked = 0.2f, kSideBySide = 0.5f;
// A widget sticks out of its frame by this share of its own width or height.
constexpr float kStickOut = 1.0f / 3;
// A card or cell is no larger than this share of the stage either way.
constexpr float kCard = 0.5f;

// The relative luminance of an sRGB colour.
float Luminance(const Paint& p) {
    auto lin = [](float c) {
        c = std::clamp(c, 0.0f, 1.0f);
        return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(p.r) + 0.7152f * lin(p.g) + 0.0722f * lin(p.b);
}

// `top` laid over `under` at its opacity.
Paint Over(const Paint& top, const Paint& under) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
            top.b * a + under.b * (1 - a), 1};
}

std::string Rgb(const Paint& p) {
    char buf[16];
    auto c = [](float v) {
        return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c(p.r), c(p.g), c(p.b));
    return buf;
}

float Area(const ViewRect& r) { return std::max(0.0f, r.x1 - r.x0) * std::max(0.0f, r.y1 - r.y0); }

ViewRect Meet(const ViewRect& a, const ViewRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool Art(const ViewNode& n) {
    return (n.kind == "Sprite" && n.found && !n.image.empty()) ||
           (n.kind == "Texture" && !n.image.empty());
}

// The shown text, its lines joined by line breaks.
std::string Text(const ViewNode& n) {
    std::string t;
    for (const auto& run : n.runs) t += run.text;
    return t;
}

// The tags a label shows as text: with markup off it shows what was typed, as meant; with it on,
// what the parser leaves of the text, an escaped "[[" shown as the bracket it stands for.
std::string ShownTag(const ViewNode& n, const std::regex& tag) {
    if (!n.markup) return {};
    std::string text;
    text.reserve(n.source.size());
    for (size_t i = 0; i < n.source.size(); ++i) {
        if (n.source[i] == '[' && i + 1 < n.source.size() && n.source[i + 1] == '[') {
            text += '\x01';  // opens no tag, as the escaped bracket does not
            ++i;
        } else {
            text += n.source[i];
        }
    }
    std::smatch m;
    const std::string shown = widgets::StripMarkup(text);
    return std::regex_search(shown, m, tag) ? m.str() : std::string();
}

// A field of a text template left unfilled: "{Harbor}", "{0}", "%s".
bool Placeholder(const std::string& text, std::string& found) {
    static const std::regex kField(R"(\{[A-Za-z_][A-Za-z0-9_]*\}|\{[0-9]+\}|%[sd])");
    std::smatch m;
    if (!std::regex_search(text, m, kField)) return false;
    found = m.str();
    return true;
}

// A text that is a bare number as long as the tables' and texts' ids: an id shown, not a name.
bool RawId(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text.size() >= 6 && text.size() <= 10 && text.front() != '0' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Art that shows what a button does or what a slot holds: a picture, not a stretched back.
bool Picture(const ViewNode& n) {
    return Art(n) && (n.kind == "Texture" || n.type == widgets::SpriteType::Simple);
}

bool Blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; });
}

struct Item {
    const ViewNode* node = nullptr;
    std::string path;
    int parent = -1;  // the index of the parent's node
    bool drawn = false;
    ViewRect seen;  // the rectangle (a label's: its text) left by the clip
    ViewRect body;  // the rectangle (a label's: its text) before the clip
    bool text = false;
    float textWidth = 0;
    size_t rank = 0;      // in draw order
    bool behind = false;  // under a window drawn over it
    bool window = false;  // a dialog's back or a backdrop (below)
};

// Where the page puts a label's lines: a block as wide as its widest line and as high as its
// lines, on the pivot's side of the label's rectangle.
ViewRect TextBox(const ViewNode& n, const FontBook& fonts,
                 const std::function<float(const ViewNode&)>& drawn, float& width) {
    std::vector<float> lines(1, 0.0f);
    for (const auto& run : n.runs) {
        size_t from = 0;
        while (true) {
            const size_t nl = run.text.find('\n', from);
            lines.back() += fonts.Width(std::string_view(run.text).substr(from, nl - from),
                                        static_cast<float>(n.fontSize) * n.textScale, run.bold);
            if (nl == std::string::npos) break;
            lines.push_back(0);
            from = nl + 1;
        }
    }
    width = drawn ? drawn(n) : *std::max_element(lines.begin(), lines.end());
    const float height = static_cast<float>(lines.size()) *
                         static_cast<float>(n.fontSize + n.spacingY) * n.textScale;
    const ViewRect& r = n.rect;
    ViewRect box;
    if (n.pivotX < 0.25f)
        box.x0 = r.x0;
    else if (n.pivotX > 0.75f)
        box.x0 = r.x1 - width;
    else
        box.x0 = (r.x0 + r.x1 - width) / 2;
    box.x1 = box.x0 + width;
    if (n.pivotY < 0.25f)
        box.y0 = r.y0;
    else if (n.pivotY > 0.75f)
        box.y0 = r.y1 - height;
    else
        box.y0 = (r.y0 + r.y1 - height) / 2;
    box.y1 = box.y0 + height;
    return box;
}

// Drawn by one camera: each screen has its own, and texts or buttons of two screens on one spot
// are one screen drawn over another, not a pile.
bool OneScreen(const ViewNode& a, const ViewNode& b) { return a.cameraDepth == b.cameraDepth; }

bool Inside(const ViewRect& a, const ViewRect& b) {
    return a.x0 >= b.x0 - kSlack && a.x1 <= b.x1 + kSlack && a.y0 >= b.y0 - kSlack &&
           a.y1 <= b.y1 + kSlack;
}

// Where it comes in the draw order: camera depth / panel depth / depth in the panel.
std::string DrawKey(const ViewNode& n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g/%d/%d", static_cast<double>(n.cameraDepth), n.panelDepth,
                  n.drawDepth);
    return buf;
}

// Where a rectangle lies, for the detail of a finding: "x0..x1, y0..y1".
std::string Span(const ViewRect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g..%g, %g..%g", static_cast<double>(std::round(r.x0)),
                  static_cast<double>(std::round(r.x1)), static_cast<double>(std::round(r.y0)),
                  static_cast<double>(std::round(r.y1)));
    return buf;
}

std::string Hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// A picture slot (a sprite or texture the screen reaches as an element of its table, not a
// button) that shows nothing: no picture named or no image set, and nothing drawn in it either.
// The player sees an empty frame where a portrait, picture or icon belongs.
bool EmptySlot(const std::vector<Item>& items, size_t i) {
    const ViewNode& n = *items[i].node;
    if ((n.kind != "Sprite" && n.kind != "Texture") || n.elementId.empty() || Art(n) ||
        n.collider == 1 || (n.kind == "Sprite" && n.sprite == widgets::Sprite::kNoPicture))
        return false;
    // A small mark or badge left empty (a cell's corner tag) is no picture the player looks for.
    if (n.rect.x1 - n.rect.x0 < kSlotSize || n.rect.y1 - n.rect.y0 < kSlotSize) return false;
    for (size_t j = i + 1; j < items.size() && items[j].node->indent > n.indent; ++j)
        if (items[j].drawn && (items[j].text || Art(*items[j].node))) return false;
    return true;
}

}  // namespace

float ContrastRatio(const Paint& a, const Paint& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::string Finding::Key() const { return screen + " | " + path + " | " + kind; }

std::string Finding::Line() const { return detail.empty() ? Key() : Key() + " | " + detail; }

std::vector<size_t> DrawOrder(const ViewState& state) {
    std::vector<size_t> order;
    for (size_t i = 0; i < state.nodes.size(); ++i)
        if (state.nodes[i].box) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const ViewNode &x = state.nodes[a], &y = state.nodes[b];
        if (x.cameraDepth != y.cameraDepth) return x.cameraDepth < y.cameraDepth;
        if (x.panelDepth != y.panelDepth) return x.panelDepth < y.panelDepth;
        if (x.drawDepth != y.drawDepth) return x.drawDepth < y.drawDepth;
        // At one depth text goes over art, as a caption on its own button's sprite would.
        return x.kind != "Label" && y.kind == "Label";
    });
    return order;
}

bool WindowBack(const ViewNode& n, const ViewRect& shown, const ViewRect& stage) {
    if (!Art(n)) return false;
    const float stageArea = Area(stage), area = Area(Meet(shown, stage));
    return (n.alpha >= kOpaque && n.collider == 1 && Area(shown) >= kWindow * stageArea) ||
           area >= 0.9f * stageArea;
}

std::vector<Finding> CheckScreen(const ViewState& state, const CheckOptions& options) {
    const FontBook& fonts = options.fonts ? *options.fonts : FontBook::Page();
    const auto& nodes = state.nodes;
    const ViewRect stage{-state.width / 2.0f, -state.height / 2.0f, state.width / 2.0f,
                         state.height / 2.0f};
    std::vector<Item> items(nodes.size());
    std::vector<int> stack;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ViewNode& n = nodes[i];
        Item& it = items[i];
        it.node = &n;
        stack.resize(static_cast<size_t>(std::max(0, n.indent)));
        it.parent = stack.empty() ? -1 : stack.back();
        it.path =
            it.parent < 0 ? n.name : items[static_cast<size_t>(it.parent)].path + "/" + n.name;
        stack.push_back(static_cast<int>(i));
        it.drawn = n.box && n.alpha > 0.01f;
        if (!it.drawn) continue;
        it.text = !n.runs.empty() && !Blank(Text(n));
        it.body = it.text ? TextBox(n, fonts, options.textWidth, it.textWidth) : n.rect;
        it.seen = n.clipped ? Meet(it.body, n.clip) : it.body;
        // Wholly off the stage (a page parked aside) no player sees it.
        if (Area(it.seen) <= 0 || Area(Meet(it.seen, stage)) <= 0) it.drawn = false;
    }
    // The screen's pixels to the UI unit: texts are read at the size they are drawn.
    const float pixels =
        state.height > 0 && state.pixelHeight > 0
            ? static_cast<float>(state.pixelHeight) / static_cast<float>(state.height)
            : 1.0f;
    const std::vector<size_t> order = DrawOrder(state);
    for (size_t k = 0; k < order.size(); ++k) items[order[k]].rank = k;

    auto above = [&](size_t a, size_t b) {  // a is b or lies under it in the tree
        for (int p = static_cast<int>(a); p >= 0; p = items[static_cast<size_t>(p)].parent)
            if (static_cast<size_t>(p) == b) return true;
        return false;
    };
    const float stageArea = Area(stage);
    auto stageWide = [&](const ViewRect& r) { return Area(Meet(r, stage)) >= 0.9f * stageArea; };
    // Art that names what it is on: a glyph or picture, not a plain back.
    auto names = [&](const ViewNode& n) {
        if (!Art(n)) return false;
        return options.marked ? options.marked(n) : Picture(n);
    };
    auto button = [&](const Item& it) {
        const ViewNode& n = *it.node;
        return it.drawn && n.collider == 1 && n.kind != "Widget" &&
               Area(Meet(n.rect, stage)) < 0.9f * stageArea;
    };
    // What lies under a window (a large sprite that takes the touches, like a dialog or a pop-up
    // list over its page, drawn later and not holding it) is covered by design: not looked at.
    std::vector<size_t> windows;
    for (size_t i = 0; i < nodes.size(); ++i) {
        Item& it = items[i];
        // A backdrop over (nearly) the whole stage is one too, however faint (a screen dimmed
        // under the one drawn over it): another screen drawn over it.
        if (it.drawn && WindowBack(nodes[i], it.seen, stage)) {
            windows.push_back(i);
            it.window = true;
        }
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        Item& it = items[i];
        if (!it.drawn) continue;
        for (size_t w : windows) {
            if (items[w].rank <= it.rank || above(i, w)) continue;
            if (Area(Meet(it.seen, items[w].seen)) >= kCover * Area(it.seen)) {
                it.behind = true;
                break;
            }
        }
    }

    std::vector<Finding> out;
    auto add = [&](size_t i, std::string kind, std::string detail) {
        out.push_back({options.screen, items[i].path, std::move(kind), std::move(detail)});
    };
    // Screens (by camera depth) that take every touch: a dialog or pop-up over what it opened on.
    std::set<float> modal;
    for (const Item& it : items)
        if (it.drawn && it.node->collider == 1 && stageWide(it.node->rect))
            modal.insert(it.node->cameraDepth);
    static const std::regex kTag(
        R"(\[/?[A-Za-z][A-Za-z0-9]*(=[^\]]*)?\]|\[[0-9A-Fa-f]{6}\]|\[-\])");

    for (size_t i = 0; i < nodes.size(); ++i) {
        const Item& it = items[i];
        const ViewNode& n = nodes[i];
        if (!it.drawn) continue;
        // Texts the page cannot show as meant.
        if (it.text) {
            const std::string text = Text(n);
            if (const std::string tag = ShownTag(n, kTag); !tag.empty()) add(i, "markup", tag);
            std::string missing;
            for (char32_t c : CodePoints(text)) {
                if (c < 0x20 || fonts.Covers(c)) continue;
                if (missing.find(Hex(c)) == std::string::npos)
                    missing += (missing.empty() ? "" : " ") + Hex(c);
            }
            if (!missing.empty()) add(i, "no glyph", missing);
            if (RawId(text)) add(i, "raw id", text);
            if (std::string field; Placeholder(text, field)) add(i, "placeholder", field);
            // Drawn so small the player cannot make it out (a cell's name shrunk with the cell).
            if (const float px = static_cast<float>(n.fontSize) * n.textScale * pixels;
                !it.behind && px < kReadable) {
                char buf[48];
                std::snprintf(buf, sizeof buf, "drawn at %.1f px", static_cast<double>(px));
                add(i, "too small to read", buf);
            }
            // Under a sprite or texture drawn after it, whatever owns it: a faint one still blurs
            // what the player reads. Where the pictures' pixels are read, a sprite hides the text
            // as opaque as its pixels over it are (a frame's translucent fill, a glow, leaves it
            // to be read), and a translucent one is seen through: the text's contrast tells.
            std::vector<Paint> veils;
            bool hid = false;
            for (size_t k = it.rank + 1; k < order.size() && !it.behind; ++k) {
                const Item& cover = items[order[k]];
                const ViewNode& c = *cover.node;
                if (!cover.drawn || !Art(c) || c.alpha < kSeen) continue;
                // A screen opened after this one (later in the tree) drawn over it hides it by
                // design; one opened before it drawn over it is a fault.
                if (!OneScreen(c, n) && order[k] > i) continue;
                // Another screen's widget over a map dragged under it (the HUD over the city, a
                // view over most of the stage): the player drags the text out from under it. A
                // list is no map: what lies under the bar stays there.
                if (!OneScreen(c, n) && n.inScroll &&
                    (!n.clipped || Area(Meet(n.clip, stage)) >= kMap * stageArea))
                    continue;
                if (c.kind == "Sprite" && c.type == widgets::SpriteType::Filled && c.fill < 1)
                    continue;
                if (Area(Meet(it.seen, cover.seen)) >= kCover * Area(it.seen) &&
                    Area(it.seen) > 0) {
                    float opacity = c.alpha;
                    if (options.over) {
                        const Paint paint = options.over(c, Meet(it.seen, cover.seen));
                        if (paint.a < kOpaque) {
                            if (paint.a > 0.02f) veils.push_back(paint);
                            continue;
                        }
                        opacity = paint.a;
                    }
                    add(i, opacity >= kOpaque ? "covered" : "covered faintly",
                        "by " + cover.path + " (drawn at " + DrawKey(c) + " over " + DrawKey(n) +
                            ")");
                    hid = true;
                    break;
                }
            }
            // Its colour, seen through what is drawn over it, against the colours under it as
            // a person's eye takes them in: on most of its box it must stand out.
            if (options.ground && !it.behind && !hid) {
                const std::vector<Paint> ground = options.ground(n, it.seen);
                const float px = static_cast<float>(n.fontSize) * n.textScale * pixels;
                const float need = px >= kLarge ? kContrastLarge : kContrast;
                const bool outline =
                    n.effect == widgets::Effect::Outline || n.effect == widgets::Effect::Outline8;
                size_t chars = 0, low = 0;
                float lowest = 0;
                Paint lowText, lowGround;
                for (const auto& run : n.runs) {
                    const auto count = static_cast<size_t>(
                        std::count_if(run.text.begin(), run.text.end(),
                                      [](char ch) { return ch != ' ' && ch != '\n'; }));
                    if (count == 0 || ground.empty()) continue;
                    const Paint text{run.color.r, run.color.g, run.color.b, run.color.a * n.alpha};
                    const Paint edge{n.effectColor.r, n.effectColor.g, n.effectColor.b,
                                     n.effectColor.a * n.alpha};
                    std::vector<float> ratios;
                    Paint mean{0, 0, 0, 1}, seenText{};
                    for (const Paint& g : ground) {
                        Paint t = Over(text, g), back = g, o = Over(edge, g);
                        for (const Paint& v : veils)
                            t = Over(v, t), back = Over(v, back), o = Over(v, o);
                        float ratio = ContrastRatio(t, back);
                        if (outline) ratio = std::max(ratio, ContrastRatio(t, o));
                        ratios.push_back(ratio);
                        mean.r += back.r, mean.g += back.g, mean.b += back.b;
                        seenText = t;
                    }
                    const auto k = static_cast<float>(ground.size());
                    mean.r /= k, mean.g /= k, mean.b /= k;
                    std::sort(ratios.begin(), ratios.end());
                    const auto under = static_cast<size_t>(
                        std::lower_bound(ratios.begin(), ratios.end(), need) - ratios.begin());
                    chars += count;
                    if (static_cast<float>(under) <
                        kContrastShare * static_cast<float>(ratios.size()))
                        continue;
                    low += count;
                    const float median = ratios[ratios.size() / 2];
                    if (lowest == 0 || median < lowest) {
                        lowest = median;
                        lowText = seenText;
                        lowGround = mean;
                    }
                }
                if (chars > 0 && low * 2 >= chars) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "%s on %s: %.2f:1 (under %.1f:1)",
                                  Rgb(lowText).c_str(), Rgb(lowGround).c_str(),
                                  static_cast<double>(lowest), static_cast<double>(need));
                    add(i, "low contrast", buf);
                }
            }
            // On a pop-up without a back of its own: what it was opened over shows through it,
            // unless something opaque drawn between the two hides it.
            if (!it.behind && modal.count(n.cameraDepth)) {
                for (size_t k = 0; k < it.rank; ++k) {
                    const Item& under = items[order[k]];
                    const ViewNode& u = *under.node;
                    if (!under.drawn || OneScreen(u, n)) continue;
                    if (!under.text && !(Art(u) && u.alpha >= kSeen && !stageWide(under.seen)))
                        continue;
                    const ViewRect shared = Meet(it.seen, under.seen);
                    if (Area(shared) <= kOverlap * Area(it.seen)) continue;
                    bool hidden = false;
                    for (size_t m = k + 1; m < it.rank && !hidden; ++m) {
                        const Item& back = items[order[m]];
                        hidden = back.drawn && Art(*back.node) && back.node->alpha >= kOpaque &&
                                 Area(Meet(shared, back.seen)) >= kCover * Area(shared);
                    }
                    if (!hidden) {
                        add(i, "shows through", under.path);
                        break;
                    }
                }
            }
            // Over another text. Two texts that float with units of the world (a fight's
            // numbers) pass over each other as their units move.
            for (size_t j = i + 1; j < nodes.size(); ++j) {
                const Item& other = items[j];
                if (!other.drawn || !other.text || above(j, i) || it.behind || other.behind ||
                    !OneScreen(n, nodes[j]) || (n.follows && nodes[j].follows))
                    continue;
                const float shared = Area(Meet(it.seen, other.seen));
                if (shared > kOverlap * std::min(Area(it.seen), Area(other.seen)) && shared > 0) {
                    add(i, "label over label", other.path);
                    continue;
                }
                // Less than that, one's line still runs into the other's: one stacked on the
                // other, their letters touching.
                const ViewRect both = Meet(it.seen, other.seen);
                const float font =
                    std::min(static_cast<float>(n.fontSize) * n.textScale,
                             static_cast<float>(nodes[j].fontSize) * nodes[j].textScale);
                const float narrower =
                    std::min(it.seen.x1 - it.seen.x0, other.seen.x1 - other.seen.x0);
                if (both.x1 - both.x0 >= kSideBySide * narrower &&
                    both.y1 - both.y0 >= kStacked * font && both.y1 - both.y0 > kSlack)
                    add(i, "labels stacked", other.path);
            }
            // Wider than the button or frame it is the caption of.
            for (int p = it.parent; p >= 0; p = items[static_cast<size_t>(p)].parent) {
                const Item& holder = items[static_cast<size_t>(p)];
                const ViewNode& h = *holder.node;
                if (!h.box) continue;
                const bool isButton = h.collider == 1;
                const bool isFrame = h.kind == "Sprite" && h.type == widgets::SpriteType::Sliced;
                // A name on a portrait, a title on an icon.
                const bool isPicture = !isButton && !isFrame && Picture(h);
                if (!isButton && !isFrame && !isPicture) break;
                const float room = h.rect.x1 - h.rect.x0;
                const float cx = (n.rect.x0 + n.rect.x1) / 2, cy = (n.rect.y0 + n.rect.y1) / 2;
                if (cx < h.rect.x0 || cx > h.rect.x1 || cy < h.rect.y0 || cy > h.rect.y1) break;
                if (it.textWidth > room + kSlack)
                    add(i,
                        isButton  ? "wider than its button"
                        : isFrame ? "wider than its frame"
                                  : "wider than its picture",
                        std::to_string(static_cast<int>(std::ceil(it.textWidth))) + " > " +
                            std::to_string(static_cast<int>(room)) + " (" + holder.path + ")");
                break;
            }
        }
        // Partly beyond the screen or a clipping panel that does not scroll (an empty line shows
        // nothing there to cut).
        if (n.kind != "Widget" && (n.kind != "Label" || it.text)) {
            // What a scroll view cuts off is scrolled out of sight, not off the screen.
            const ViewRect& b = n.scrolled ? it.seen : it.body;
            const bool spans =
                (b.x0 <= stage.x0 && b.x1 >= stage.x1) || (b.y0 <= stage.y0 && b.y1 >= stage.y1);
            if (!spans && Area(Meet(b, stage)) > 0 && !Inside(b, stage))
                add(i, "outside the stage", Span(b) + " on " + Span(stage));
            else if (n.clipped && !n.scrolled && Area(Meet(b, n.clip)) > 0 && !Inside(b, n.clip))
                add(i, "outside its clip", Span(b) + " in " + Span(n.clip));
        }
        // A button that shows nothing to press.
        if (button(it)) {
            // A label that takes the touches itself shows its own text; a stretched back names
            // nothing, however many pixels it has.
            // A field shows what is typed into it; a window's back, what is drawn on it.
            bool shows =
                names(n) || it.text || it.window || n.controls.find("input=") != std::string::npos;
            for (size_t j = i + 1; j < nodes.size() && !shows && nodes[j].indent > n.indent; ++j)
                shows = items[j].drawn && (items[j].text || names(nodes[j]));
            // Art of its own or in it that names nothing: a plain back, however many pixels.
            bool plain = Art(n);
            for (size_t j = i + 1; j < nodes.size() && !plain && nodes[j].indent > n.indent; ++j)
                plain = items[j].drawn && Art(nodes[j]);
            // A caption or icon laid over it beside it in the tree names it as well.
            for (size_t j = 0; j < nodes.size() && !shows; ++j) {
                const Item& other = items[j];
                if (!other.drawn || other.rank < it.rank || !OneScreen(n, nodes[j]) ||
                    button(other) || !(other.text || names(nodes[j])))
                    continue;
                shows = Area(Meet(other.seen, it.seen)) >= kCover * Area(other.seen);
            }
            if (!shows)
                add(i, plain ? "button with a plain back only" : "button without caption or icon",
                    plain ? n.sprite : "");
            for (size_t j = i + 1; j < nodes.size(); ++j) {
                const Item& other = items[j];
                if (!button(other) || above(j, i) || it.behind || other.behind ||
                    !OneScreen(n, nodes[j]))
                    continue;
                // A window's back takes the touches that miss the buttons drawn on it, and over
                // the edge of a button of the page under it hides what it covers: no pile of two.
                if (it.window || other.window) continue;
                const float shared = Area(Meet(it.seen, other.seen));
                if (shared > kOverlap * std::min(Area(it.seen), Area(other.seen)) && shared > 0)
                    add(i, "button over button",
                        other.path + " (drawn at " + DrawKey(n) + " and " + DrawKey(nodes[j]) +
                            ")");
            }
        }
    }
    // A sprite named for a picture its atlas lacks shows nothing where the player looks for it;
    // so does a slot whose record's picture never arrived.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Item& it = items[i];
        const ViewNode& n = nodes[i];
        if (!it.drawn || it.behind) continue;
        if (n.kind == "Sprite" && n.missing && !n.sprite.empty())
            add(i, "picture not found", (n.atlas.empty() ? "no atlas" : n.atlas) + ": " + n.sprite);
        else if (options.pictures.count(n.id))
            add(i, "picture without image", n.sprite.empty() ? n.texture : n.sprite);
        else if (EmptySlot(items, i))
            add(i, "picture slot showing nothing",
                "element " + n.elementId +
                    (n.kind == "Sprite" ? ": a sprite naming no picture"
                                        : ": a texture without image"));
    }
    // A picture drawn so small its mark (the word of an icon) blurs into its back.
    for (size_t i = 0; i < nodes.size() && options.markHeight; ++i) {
        const Item& it = items[i];
        const ViewNode& n = nodes[i];
        if (!it.drawn || it.behind || it.window || !Picture(n) || !names(n)) continue;
        const float share = options.markHeight(n);
        const float px = share * (n.rect.y1 - n.rect.y0) * pixels;
        if (share > 0 && share <= kWordBand && px < kMakeOut) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s: its mark drawn %.1f px high",
                          (n.sprite.empty() ? n.texture : n.sprite).c_str(),
                          static_cast<double>(px));
            add(i, "picture too small to make out", buf);
        }
    }
    // A small slot the screen reaches (an icon, a tag, a marker) drawn with the art of a button's
    // back and nothing on it or in it: a square of colour that tells the player nothing. An empty
    // frame or well is a slot shown empty by design.
    std::set<std::pair<std::string, std::string>> backs;
    for (const Item& it : items)
        if (button(it) && it.node->kind == "Sprite" && Art(*it.node))
            backs.insert({it.node->atlas, it.node->sprite});
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Item& it = items[i];
        const ViewNode& n = nodes[i];
        if (!it.drawn || it.behind || it.window || n.elementId.empty() || !Art(n) ||
            n.collider == 1 || names(n) || !backs.count({n.atlas, n.sprite}) ||
            (n.kind == "Sprite" && n.type == widgets::SpriteType::Filled))
            continue;
        const float w = n.rect.x1 - n.rect.x0, h = n.rect.y1 - n.rect.y0;
        if (std::min(w, h) < kIconSize || std::max(w, h) > kIconLargest ||
            std::max(w, h) > kIconAspect * std::min(w, h))
            continue;
        bool named = false;
        for (size_t j = i + 1; j < nodes.size() && !named && nodes[j].indent > n.indent; ++j)
            named = items[j].drawn && (items[j].text || Art(nodes[j]));
        // A caption or icon laid over it beside it in the tree.
        for (size_t j = 0; j < nodes.size() && !named; ++j) {
            const Item& other = items[j];
            if (j == i || !other.drawn || other.window || other.rank < it.rank ||
                !OneScreen(n, nodes[j]) || !(other.text || Art(nodes[j])))
                continue;
            named = Area(Meet(other.seen, it.seen)) >= kCover * Area(other.seen);
        }
        if (!named)
            add(i, "picture slot showing a plain back",
                "element " + n.elementId + ": " + (n.sprite.empty() ? n.texture : n.sprite));
    }
    // A screen standing on the bare background: next to nothing drawn behind its texts and
    // buttons, no backdrop of its own nor a screen under it.
    if (options.backdrop) {
        constexpr int kColumns = 32, kRows = 18;
        int shown = 0, lit = 0;
        float bottom = 0;
        bool any = false;
        // Art the player sees (a screen of texts alone is one being laid out, or a test's).
        auto shows = [&](size_t i) {
            return items[i].drawn && Art(nodes[i]) && nodes[i].alpha >= kSeen;
        };
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!shows(i)) continue;
            bottom = any ? std::min(bottom, nodes[i].cameraDepth) : nodes[i].cameraDepth;
            any = true;
        }
        for (int row = 0; row < kRows && any; ++row)
            for (int col = 0; col < kColumns; ++col) {
                const float x = stage.x0 +
                                (static_cast<float>(col) + 0.5f) * (stage.x1 - stage.x0) / kColumns,
                            y = stage.y0 +
                                (static_cast<float>(row) + 0.5f) * (stage.y1 - stage.y0) / kRows;
                ++shown;
                for (size_t i = 0; i < nodes.size(); ++i) {
                    const Item& it = items[i];
                    if (it.drawn && Art(nodes[i]) && nodes[i].alpha >= kSeen && x >= it.seen.x0 &&
                        x <= it.seen.x1 && y >= it.seen.y0 && y <= it.seen.y1) {
                        ++lit;
                        break;
                    }
                }
            }
        if (any && static_cast<float>(lit) < kBackdrop * static_cast<float>(shown)) {
            // Named by the screen drawn first, which stands on the bare background: the holder of
            // its art (a dialog over it is judged by what it was opened over).
            size_t screen = nodes.size();
            for (size_t i = 0; i < nodes.size(); ++i) {
                if (!shows(i) || nodes[i].cameraDepth != bottom) continue;
                if (screen == nodes.size()) screen = i;
                while (!above(i, screen) && items[screen].parent >= 0)
                    screen = static_cast<size_t>(items[screen].parent);
            }
            add(screen, "no backdrop",
                std::to_string(lit * 100 / shown) + "% of the stage shows art");
        }
    }
    // Item cells bound to a record show their icon; one none of whose parts is drawn (faded out
    // with its shelf, off the stage) shows nothing to miss it on.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!options.itemCells.count(nodes[i].id)) continue;
        bool icon = false, shown = items[i].drawn;
        for (size_t j = i + 1; j < nodes.size() && nodes[j].indent > nodes[i].indent && !icon;
             ++j) {
            shown = shown || items[j].drawn;
            icon = nodes[j].name == "Icon" && items[j].drawn && Art(nodes[j]);
        }
        if (shown && !icon) add(i, "item cell without icon", "");
    }
    // A tab bar (two shown toggles of one group on one screen; a row of buttons is none) shows
    // which tab is chosen by the chosen one's mark: a mark it lacks, one not drawn, or one every
    // tab shows leaves the player guessing.
    std::map<std::pair<float, int>, std::vector<size_t>> bars;
    std::map<int, size_t> byId;
    for (size_t i = 0; i < nodes.size(); ++i) {
        byId[nodes[i].id] = i;
        if (nodes[i].toggleGroup != 0 && nodes[i].toggle >= 0 && items[i].drawn && !items[i].behind)
            bars[{nodes[i].cameraDepth, nodes[i].toggleGroup}].push_back(i);
    }
    auto markShown = [&](size_t tab) {
        const auto at = byId.find(nodes[tab].toggleMark);
        if (nodes[tab].toggleMark == 0 || at == byId.end()) return false;
        const Item& mark = items[at->second];
        return mark.drawn && Art(*mark.node) && mark.node->alpha >= kSeen;
    };
    for (const auto& [key, tabs] : bars) {
        if (tabs.size() < 2) continue;
        std::string detail;
        size_t marked = 0;
        for (size_t t : tabs) marked += markShown(t) ? 1 : 0;
        const auto chosen =
            std::find_if(tabs.begin(), tabs.end(), [&](size_t t) { return nodes[t].toggle == 1; });
        if (chosen == tabs.end())
            detail = "no tab is chosen";
        else if (nodes[*chosen].toggleMark == 0)
            detail = "the chosen " + nodes[*chosen].name + " has no mark";
        else if (!markShown(*chosen))
            detail = "the chosen " + nodes[*chosen].name + "'s mark is not drawn";
        else if (marked == tabs.size())
            detail = "every tab shows the mark";
        if (detail.empty()) continue;
        // Named by the bar: the tabs' nearest common holder, whichever tab is chosen.
        size_t bar = tabs.front();
        for (size_t t : tabs)
            while (!above(t, bar) && items[bar].parent >= 0)
                bar = static_cast<size_t>(items[bar].parent);
        add(bar, "tabs without a chosen mark",
            detail + " (" + std::to_string(tabs.size()) + " tabs of group " +
                std::to_string(key.second) + ")");
    }
    // A widget sticking out of the frame or card it lies in (its nearest holder with a stretched
    // back): a third of it or more beyond the frame's edge one way, its middle inside.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Item& it = items[i];
        const ViewNode& n = nodes[i];
        if (!it.drawn || it.behind || it.window || n.kind == "Widget" ||
            (n.kind == "Label" && !it.text) || (n.kind != "Label" && !Art(n) && n.collider != 1))
            continue;
        int p = it.parent;
        while (p >= 0) {
            const ViewNode& h = nodes[static_cast<size_t>(p)];
            if (items[static_cast<size_t>(p)].drawn && h.kind == "Sprite" &&
                h.type == widgets::SpriteType::Sliced && Art(h))
                break;
            p = items[static_cast<size_t>(p)].parent;
        }
        if (p < 0) continue;
        const Item& frame = items[static_cast<size_t>(p)];
        const ViewRect& f = frame.node->rect;
        if (frame.window || stageWide(f)) continue;
        const ViewRect& b = it.body;
        const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
        if (cx < f.x0 || cx > f.x1 || cy < f.y0 || cy > f.y1) continue;
        const float w = b.x1 - b.x0, h = b.y1 - b.y0;
        const float outX = std::max(f.x0 - b.x0, 0.0f) + std::max(b.x1 - f.x1, 0.0f);
        const float outY = std::max(f.y0 - b.y0, 0.0f) + std::max(b.y1 - f.y1, 0.0f);
        // A caption too wide for it is told as such.
        if (it.text && it.textWidth > f.x1 - f.x0 + kSlack) continue;
        if ((outX > kSlack && outX >= kStickOut * w) || (outY > kSlack && outY >= kStickOut * h))
            add(i, "outside its frame", Span(b) + " out of " + Span(f) + " (" + frame.path + ")");
    }
    // A card or cell cut by the stage's edge: some of its parts shown, others beyond the stage
    // (each whole on its side, so none is cut itself), where no scroll brings them in.
    {
        std::vector<ViewRect> parts(nodes.size());
        std::vector<bool> any(nodes.size(), false), inside(nodes.size(), false),
            beyond(nodes.size(), false);
        for (size_t i = nodes.size(); i-- > 0;) {
            const ViewNode& n = nodes[i];
            const Item& it = items[i];
            const bool shows = n.box && n.alpha > 0.01f && n.kind != "Widget" &&
                               (n.kind != "Label" ? Art(n) : !n.runs.empty() && !Blank(Text(n)));
            if (shows) {
                const ViewRect b = n.clipped ? Meet(it.body, n.clip) : it.body;
                // A part a scroll view cuts or holds out of sight is scrolled in by the player.
                if (Area(b) > 0 && !(n.scrolled && !Inside(b, stage))) {
                    const ViewRect& r = b;
                    parts[i] =
                        any[i] ? ViewRect{std::min(parts[i].x0, r.x0), std::min(parts[i].y0, r.y0),
                                          std::max(parts[i].x1, r.x1), std::max(parts[i].y1, r.y1)}
                               : r;
                    any[i] = true;
                    if (Area(Meet(r, stage)) > 0) inside[i] = true;
                    if (!Inside(r, stage)) beyond[i] = true;
                }
            }
            const int p = it.parent;
            if (p < 0 || !any[i]) continue;
            const auto q = static_cast<size_t>(p);
            parts[q] = any[q] ? ViewRect{std::min(parts[q].x0, parts[i].x0),
                                         std::min(parts[q].y0, parts[i].y0),
                                         std::max(parts[q].x1, parts[i].x1),
                                         std::max(parts[q].y1, parts[i].y1)}
                              : parts[i];
            any[q] = true;
            inside[q] = inside[q] || inside[i];
            beyond[q] = beyond[q] || beyond[i];
        }
        auto card = [&](size_t i) {
            const ViewRect& r = parts[i];
            return any[i] && r.x1 - r.x0 <= kCard * (stage.x1 - stage.x0) &&
                   r.y1 - r.y0 <= kCard * (stage.y1 - stage.y0);
        };
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!card(i) || !inside[i] || !beyond[i] || items[i].behind) continue;
            // The outermost card: its holder is a list, a grid, a screen.
            const int p = items[i].parent;
            if (p >= 0 && card(static_cast<size_t>(p))) continue;
            // Cut by its own back: that part is told as outside the stage.
            bool partCut = false;
            for (size_t j = i + 1;
                 j < nodes.size() && nodes[j].indent > nodes[i].indent && !partCut; ++j)
                partCut = items[j].drawn && nodes[j].kind != "Widget" &&
                          !Inside(items[j].body, stage) && Area(Meet(items[j].body, stage)) > 0 &&
                          !nodes[j].scrolled;
            if (partCut ||
                (items[i].drawn && !Inside(items[i].body, stage) && nodes[i].kind != "Widget"))
                continue;
            add(i, "cut by the stage's edge", Span(parts[i]) + " on " + Span(stage));
        }
    }
    return out;
}

}  // namespace webdisplay
