#include "webdisplay/ViewModel.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <typeinfo>
#include <unordered_map>

#include "base/Utf16.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/FollowTarget.h"
#include "widgets/Label.h"
#include "widgets/LeastTextSize.h"
#include "widgets/Panel.h"
#include "widgets/ScreenDump.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/TextMetrics.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace webdisplay {

namespace {

using nlohmann::json;

// The box around all four corners: a widget turned by 45 degrees keeps its breadth (two
// opposite corners alone would give a line).
ViewRect WorldRect(const engine::Transform& t, engine::Vector2 lo, engine::Vector2 hi) {
    ViewRect r{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const engine::Vector2 c :
         {lo, hi, engine::Vector2{lo.x, hi.y}, engine::Vector2{hi.x, lo.y}}) {
        const engine::Vector3 p = t.TransformPoint({c.x, c.y, 0});
        r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
    }
    return r;
}

// How far a widget is turned in the screen's plane and its own size there; no turn below half a
// degree, which is rounding.
struct Turn {
    float degrees = 0, width = 0, height = 0;
};
Turn WorldTurn(const engine::Transform& t, engine::Vector2 lo, engine::Vector2 hi) {
    const engine::Vector3 o = t.TransformPoint({lo.x, lo.y, 0});
    const engine::Vector3 x = t.TransformPoint({hi.x, lo.y, 0});
    const engine::Vector3 y = t.TransformPoint({lo.x, hi.y, 0});
    const float dx = x.x - o.x, dy = x.y - o.y;
    if (std::abs(dy) < 1e-3f * std::max(1.0f, std::abs(dx))) return {};
    const float degrees = std::atan2(dy, dx) * 180.0f / 3.14159265f;
    if (std::abs(degrees) < 0.5f) return {};
    return {degrees, std::hypot(dx, dy), std::hypot(y.x - o.x, y.y - o.y)};
}

ViewRect Intersect(const ViewRect& a, const ViewRect& b) {
    ViewRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
               std::min(a.y1, b.y1)};
    // An empty intersection stays a valid, empty rectangle.
    r.x1 = std::max(r.x1, r.x0);
    r.y1 = std::max(r.y1, r.y0);
    return r;
}

// What the clipping panels above it leave of the screen; the chain is walked once per object.
struct Clip {
    bool on = false;
    bool scrolls = false;
    bool inScroll = false;  // under a panel that scrolls, clipping or not
    bool follows = false;   // under an object that follows a target in the world
    ViewRect rect;
};

// The components the view reads of an object, found in one pass (the first of each kind, every
// control in order), with the kinds each is read as.
struct ControlPart {
    widgets::Control* control = nullptr;
    widgets::ProgressBar* bar = nullptr;
    widgets::Toggle* toggle = nullptr;
    widgets::Input* input = nullptr;
};

struct Parts {
    widgets::Widget* widget = nullptr;
    widgets::Label* label = nullptr;
    widgets::Sprite* sprite = nullptr;
    widgets::Texture* texture = nullptr;
    widgets::Panel* panel = nullptr;
    widgets::BoxCollider* collider = nullptr;
    bool scroll = false;
    bool follows = false;
    std::vector<ControlPart> controls;
};

void FindParts(const engine::GameObject& go, Parts& p) {
    p.widget = nullptr;
    p.label = nullptr;
    p.sprite = nullptr;
    p.texture = nullptr;
    p.panel = nullptr;
    p.collider = nullptr;
    p.scroll = false;
    p.follows = false;
    p.controls.clear();
    for (const auto& component : go.ComponentsRaw()) {
        if (!component || !component->IsAlive()) continue;
        auto* b = dynamic_cast<engine::Behaviour*>(component.get());
        if (!b) continue;
        if (auto* w = dynamic_cast<widgets::Widget*>(b)) {
            if (!p.widget) p.widget = w;
        } else if (auto* c = dynamic_cast<widgets::Control*>(b)) {
            p.controls.push_back({c, dynamic_cast<widgets::ProgressBar*>(c),
                                  dynamic_cast<widgets::Toggle*>(c),
                                  dynamic_cast<widgets::Input*>(c)});
        } else if (auto* panel = dynamic_cast<widgets::Panel*>(b)) {
            if (!p.panel) p.panel = panel;
        } else if (auto* collider = dynamic_cast<widgets::BoxCollider*>(b)) {
            if (!p.collider) p.collider = collider;
        } else if (dynamic_cast<widgets::ScrollView*>(b)) {
            p.scroll = true;
        } else if (dynamic_cast<widgets::FollowTarget*>(b)) {
            p.follows = b->enabled();
        }
    }
    if (!p.widget) return;
    if ((p.label = dynamic_cast<widgets::Label*>(p.widget))) return;
    if ((p.sprite = dynamic_cast<widgets::Sprite*>(p.widget))) return;
    p.texture = dynamic_cast<widgets::Texture*>(p.widget);
}

using Images = std::map<std::string, std::shared_ptr<const std::string>>;

// The key the page fetches a texture's image by; empty when it holds none.
std::string ImageOf(const engine::Ref<engine::Texture2D>& t, Images& images) {
    if (!t || !t->encoded()) return {};
    std::string key = std::to_string(t->GetInstanceID());
    images.emplace(key, t->encoded());
    return key;
}

// The runs as the label shows them: broken into its lines and cut where it clamps. The shown
// text is the runs' glyphs in order, less a space or line break where a line ends; the runs stay
// whole when it is anything else.
std::vector<widgets::TextRun> ShownRuns(widgets::Label& label) {
    const std::u16string shown = qx::utf16::ToUtf16(label.processedText());
    const std::vector<widgets::TextRun>& runs = label.runs();
    if (runs.empty()) return runs;
    std::vector<std::u16string> texts;
    texts.reserve(runs.size());
    for (const auto& run : runs) texts.push_back(qx::utf16::ToUtf16(run.text));
    std::vector<std::u16string> out(runs.size());
    size_t r = 0, g = 0;  // the next glyph: run r, its glyph g
    auto next = [&]() -> const char16_t* {
        while (r < texts.size() && g >= texts[r].size()) ++r, g = 0;
        return r < texts.size() ? &texts[r][g] : nullptr;
    };
    for (char16_t c : shown) {
        const char16_t* at = next();
        if (c == u'\n') {
            if (at && (*at == u'\n' || *at == u' ')) ++g;
            out[std::min(r, out.size() - 1)] += u'\n';
        } else if (at && *at == c) {
            out[r] += c;
            ++g;
        } else {
            return runs;
        }
    }
    std::vector<widgets::TextRun> result;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (out[i].empty()) continue;
        result.push_back(runs[i]);
        result.back().text = qx::utf16::FromUtf16(out[i]);
    }
    return result;
}

void ReadSprite(const widgets::Sprite& sprite, Images& images, ViewNode& n) {
    auto atlas = sprite.atlas();
    n.sprite = sprite.spriteName();
    n.type = sprite.type();
    if (n.type == widgets::SpriteType::Filled) {
        n.fill = sprite.fillAmount();
        n.fillDirection = sprite.fillDirection;
        n.invert = sprite.invert;
    }
    const widgets::SpriteData* data = atlas ? atlas->GetSprite(n.sprite) : nullptr;
    // The game's "no picture" draws nothing and lacks nothing.
    n.missing = !data && !sprite.namesNoPicture();
    if (!atlas) return;
    n.atlas = atlas->gameObject().name();
    if (!data) return;
    n.found = true;
    n.image = ImageOf(atlas->texture, images);
    n.sx = data->x;
    n.sy = data->y;
    n.sw = data->width;
    n.sh = data->height;
    n.padding = {data->paddingLeft, data->paddingRight, data->paddingTop, data->paddingBottom};
    n.border = {data->borderLeft, data->borderRight, data->borderTop, data->borderBottom};
}

// An object's own placement under its parent.
struct Placement {
    const engine::Transform* parent = nullptr;
    engine::Vector3 position, scale;
    engine::Quaternion rotation;
};

// Bit for bit: the same inputs give the same world values, whatever they are (-0, NaN).
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(engine::Vector2 a, engine::Vector2 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y);
}
bool SameBits(engine::Vector3 a, engine::Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameBits(engine::Quaternion a, engine::Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

bool SamePlacement(const Placement& a, const Placement& b) {
    return a.parent == b.parent && SameBits(a.position, b.position) && SameBits(a.scale, b.scale) &&
           SameBits(a.rotation, b.rotation);
}

// What the view keeps of an object from one frame to the next.
struct Entry {
    const engine::GameObject* object = nullptr;
    int id = 0;
    uint64_t components = 0;
    bool found = false;
    Parts parts;
    // Its placement the frame it was last read; the world rectangle of its widget, valid while
    // neither its nor any of its parents' placements changed, and the rectangle it was made from.
    bool placed = false;
    Placement placement;
    bool rectValid = false;
    engine::Vector2 lo, hi;
    ViewRect rect;
    Turn turn;
    // A plain label's dump state and shown runs, valid while its change count and the text
    // metrics stay (its layout keys on the same two); a subclass may show more, so it is read.
    bool textValid = false;
    uint64_t textChanges = 0, textMetrics = 0;
    std::string labelState;
    std::vector<widgets::TextRun> runs;
    uint64_t seen = 0;
};

// One frame's walk: the nodes written so far (`count` of `out`, whose storage is reused), the
// images they name, and the entries in the order the objects are met (`last` the frame before's,
// so that an unchanged tree finds each entry without a look-up).
struct Walk {
    std::unordered_map<const engine::GameObject*, Entry>& entries;
    std::vector<ViewNode>& out;
    size_t count;
    Images& images;
    uint64_t frame;
    const std::vector<Entry*>& last;
    std::vector<Entry*>& met;
};

// The object's entry; `fresh` says whether it was read the frame before, so what it derived then
// from the placements still holds if they did not change.
Entry& EntryOf(Walk& walk, const engine::GameObject& go, bool& fresh) {
    const size_t at = walk.met.size();
    Entry* found = at < walk.last.size() && walk.last[at]->object == &go ? walk.last[at] : nullptr;
    Entry& e = found ? *found : walk.entries[&go];
    if (!e.found || e.object != &go || e.id != go.GetInstanceID() ||
        e.components != go.componentsVersion()) {
        e.object = &go;
        e.id = go.GetInstanceID();
        e.components = go.componentsVersion();
        e.found = true;
        e.textValid = false;
        e.placed = false;
        e.rectValid = false;
        FindParts(go, e.parts);
    }
    fresh = e.seen + 1 == walk.frame;
    e.seen = walk.frame;
    walk.met.push_back(&e);
    return e;
}

// The next node, blank, in storage the last frames left (its strings keep their capacity).
ViewNode& NextNode(Walk& walk) {
    static const ViewNode blank;
    if (walk.count < walk.out.size()) {
        ViewNode& n = walk.out[walk.count++];
        n = blank;
        return n;
    }
    ++walk.count;
    return walk.out.emplace_back();
}

// A label's shown runs and dump state, from the entry while the label has not changed.
void ReadLabelText(widgets::Label& label, Entry& e) {
    label.finalFontSize();  // lays the text out first: its change count is then settled
    const bool plain = typeid(label) == typeid(widgets::Label);
    const uint64_t changes = label.changeCount(), metrics = widgets::TextMetrics::version();
    if (plain && e.textValid && e.textChanges == changes && e.textMetrics == metrics) return;
    e.runs = ShownRuns(label);
    e.labelState = label.DumpState();
    e.textValid = plain;
    e.textChanges = changes;
    e.textMetrics = metrics;
}

void ReadWidget(engine::GameObject& go, Entry& e, float alpha, const widgets::Panel* panel,
                Images& images, ViewNode& n) {
    widgets::Widget& w = *e.parts.widget;
    n.box = true;
    n.kind = w.Kind();
    n.elementId = w.elementId();
    auto [lo, hi] = w.LocalRect();
    if (!e.rectValid || !SameBits(lo, e.lo) || !SameBits(hi, e.hi)) {
        e.rect = WorldRect(go.transform(), lo, hi);
        e.turn = WorldTurn(go.transform(), lo, hi);
        e.lo = lo;
        e.hi = hi;
        e.rectValid = true;
    }
    n.rect = e.rect;
    n.turn = e.turn.degrees;
    n.turnWidth = e.turn.width;
    n.turnHeight = e.turn.height;
    const engine::Vector2 pivot = w.pivotOffset();
    n.pivotX = pivot.x;
    n.pivotY = pivot.y;
    n.r = w.color().r;
    n.g = w.color().g;
    n.b = w.color().b;
    n.gray = w.drawnGray();
    n.alpha = alpha;
    n.depth = w.depth();
    if (panel) n.panelDepth = panel->depth;
    if (auto* label = e.parts.label) {
        ReadLabelText(*label, e);
        n.runs = e.runs;
        n.source = label->text();
        n.markup = label->supportEncoding();
        n.fontSize = label->finalFontSize();
        n.spacingY = label->spacingY();
        const float local = hi.y - lo.y;
        n.textScale = local > 0 ? (n.rect.y1 - n.rect.y0) / local : 1;
        const auto floor = go.GetComponent<widgets::LeastTextSize>();
        if (const float least = floor ? floor->pixels : 0; least > 0 && n.fontSize > 0) {
            const float px = static_cast<float>(n.fontSize) * n.textScale;
            if (px > 0 && px < least) {
                const float grow = least / px;
                const float ax = n.rect.x0 + (n.rect.x1 - n.rect.x0) * n.pivotX,
                            ay = n.rect.y0 + (n.rect.y1 - n.rect.y0) * n.pivotY;
                n.rect = {ax + (n.rect.x0 - ax) * grow, ay + (n.rect.y0 - ay) * grow,
                          ax + (n.rect.x1 - ax) * grow, ay + (n.rect.y1 - ay) * grow};
                n.textScale *= grow;
            }
        }
        switch (label->finalAlignment()) {
            case widgets::Alignment::Left:
                n.alignX = "left";
                break;
            case widgets::Alignment::Right:
                n.alignX = "right";
                break;
            case widgets::Alignment::Justified:
                n.alignX = "justify";
                break;
            default:
                n.alignX = "center";
                break;
        }
        n.effect = label->effectStyle;
        if (n.effect != widgets::Effect::None) {
            n.effectColor = label->effectColor;
            n.effectDistance = label->effectDistance;
        }
    } else if (auto* sprite = e.parts.sprite) {
        ReadSprite(*sprite, images, n);
    } else if (auto* texture = e.parts.texture) {
        if (auto t = texture->mainTexture()) {
            n.texture = t->name();
            n.image = ImageOf(t, images);
            n.uv = texture->uvRect();
        }
    }
}

// The enabled controls' states into the node; `line` gets them as the dump line shows them.
void ReadControls(const Parts& parts, ViewNode& n, std::string& line) {
    for (const ControlPart& part : parts.controls) {
        widgets::Control* control = part.control;
        if (!control->enabled()) continue;
        const std::string state = control->DumpState();
        if (!n.controls.empty()) n.controls += ' ';
        n.controls += state;
        line += ' ';
        line += state;
        if (part.bar) n.bar = part.bar->value();
        if (part.toggle) {
            n.toggle = part.toggle->value() ? 1 : 0;
            n.toggleGroup = part.toggle->group;
            const auto& mark = part.toggle->activeSprite;
            n.toggleMark = mark ? mark->gameObject().GetInstanceID() : 0;
        }
        if (part.input) n.selected = n.selected || part.input->isSelected();
    }
}

// The object's screen-dump line (widgets::DumpLine) from what was read of it.
void WriteLine(const engine::GameObject& go, Entry& e, float alpha, const std::string& controls,
               std::string& line) {
    const Parts& p = e.parts;
    widgets::Widget* widget = p.widget;
    const bool shown = widget && widget->enabled();
    line.clear();
    line += shown ? widget->Kind() : p.panel ? "Panel" : "Object";
    line += " \"";
    line += go.name();
    line += '"';
    if (widget && !widget->elementId().empty()) {
        line += " #";
        line += widget->elementId();
    }
    if (shown) {
        if (p.label) {
            if (!e.labelState.empty()) {
                line += ' ';
                line += e.labelState;
            }
        } else {
            const std::string state = widget->DumpState();
            if (!state.empty()) {
                line += ' ';
                line += state;
            }
        }
        if (alpha <= 0) line += " transparent";
    }
    line += controls;
    if (p.collider) line += p.collider->enabled() ? " input" : " input off";
}

// The alphas handed down the tree, as Widget::finalAlpha and Panel::finalAlpha find them going
// up: the nearest panel's or widget's final alpha, and the nearest panel's (1 for none).
struct Alphas {
    float any = 1;
    float panel = 1;
};

// Appends the object's node and its children's; the node goes again when neither it nor anything
// active below it holds a widget, panel or control (the dump's rule, widgets::ShowsInDump, read
// from the bottom up so that each object is looked at once). Answers whether it stayed.
// `still`: none of the object's parents moved since the frame before.
// `over`: the draw depth of the nearest enabled widget above it in its panel (none: INT_MIN).
bool Read(Walk& walk, engine::GameObject& go, int indent, Clip clip, const widgets::Panel* panel,
          Alphas alphas, bool still, int over) {
    if (!go.activeInHierarchy()) return false;
    bool fresh = false;
    Entry& e = EntryOf(walk, go, fresh);
    // World values read before hold while its placement and its parents' are the frame before's.
    const engine::Transform& t = go.transform();
    const Placement now{t.parent().Get(), t.localPosition(), t.localScale(), t.localRotation()};
    still = still && fresh && e.placed && SamePlacement(now, e.placement);
    e.placement = now;
    e.placed = true;
    if (!still) e.rectValid = false;
    const Parts& parts = e.parts;
    const float widgetAlpha = parts.widget ? parts.widget->color().a * alphas.any : 0;
    Alphas below = alphas;
    if (parts.panel) {
        below.panel = parts.panel->alpha * alphas.panel;
        below.any = below.panel;
    } else if (parts.widget) {
        below.any = widgetAlpha;
    }
    if (parts.panel) {
        panel = parts.panel;
        over = std::numeric_limits<int>::min();
        clip.inScroll = clip.inScroll || parts.scroll;
        if (parts.panel->enabled() && parts.panel->clips()) {
            const engine::Vector2 c = panel->finalClipCenter(), half = panel->clipSize * 0.5f;
            const ViewRect own = WorldRect(go.transform(), c - half, c + half);
            clip.rect = clip.on ? Intersect(clip.rect, own) : own;
            clip.on = true;
            clip.scrolls = clip.scrolls || parts.scroll;
        }
    }
    clip.follows = clip.follows || parts.follows;
    const size_t at = walk.count;
    std::string controls;
    {
        ViewNode& n = NextNode(walk);
        n.id = go.GetInstanceID();
        n.indent = indent;
        n.layer = go.layer();
        n.name = go.name();
        if (parts.widget && parts.widget->enabled()) {
            ReadWidget(go, e, widgetAlpha, panel, walk.images, n);
            n.drawDepth = std::max(n.depth, over);
            over = n.drawDepth;
        }
        n.clipped = clip.on;
        if (clip.on) n.clip = clip.rect;
        n.scrolled = clip.scrolls;
        n.inScroll = clip.inScroll;
        n.follows = clip.follows;
        ReadControls(parts, n, controls);
        if (parts.collider) n.collider = parts.collider->enabled() ? 1 : 2;
    }
    bool shows = parts.widget || parts.panel || !parts.controls.empty();
    for (engine::Transform* child : go.transform().ChildrenRaw())
        shows =
            Read(walk, child->gameObject(), indent + 1, clip, panel, below, still, over) || shows;
    if (!shows) {
        walk.count = at;
        return false;
    }
    // The node may have moved as the children's were added; the entry stays where it is.
    WriteLine(go, e, widgetAlpha, controls, walk.out[at].line);
    return true;
}

// Numbers as the page gets them: two decimals are plenty for pixels and shares.
double Round(float v) {
    if (!std::isfinite(v)) return 0;
    return std::round(static_cast<double>(v) * 100) / 100;
}

std::string Hex(float r, float g, float b) {
    auto byte = [](float v) {
        if (!std::isfinite(v)) v = 0;
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(7, '#');
    int i = 1;
    for (int v : {byte(r), byte(g), byte(b)}) {
        out[i++] = kDigits[v >> 4];
        out[i++] = kDigits[v & 15];
    }
    return out;
}

// A label's text sits on its pivot's side vertically.
const char* AlignY(float pivot) {
    return pivot < 0.25f ? "bottom" : pivot > 0.75f ? "top" : "middle";
}

const char* TypeName(widgets::SpriteType t) {
    switch (t) {
        case widgets::SpriteType::Simple:
            return "simple";
        case widgets::SpriteType::Sliced:
            return "sliced";
        case widgets::SpriteType::Tiled:
            return "tiled";
        case widgets::SpriteType::Filled:
            return "filled";
    }
    return "simple";
}

const char* FillName(widgets::FillDirection d) {
    switch (d) {
        case widgets::FillDirection::Horizontal:
            return "horizontal";
        case widgets::FillDirection::Vertical:
            return "vertical";
        case widgets::FillDirection::Radial90:
            return "radial90";
        case widgets::FillDirection::Radial180:
            return "radial180";
        case widgets::FillDirection::Radial360:
            return "radial360";
    }
    return "horizontal";
}

// The page's JSON written straight into its text, a few hundred nodes a frame: the same text
// nlohmann's dump of the same values gives (keys in order, numbers in its shortest form).
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    void Open(char c) {
        Comma();
        out_ += c;
        first_ = true;
    }
    void Close(char c) {
        out_ += c;
        first_ = false;
    }
    // The next key of an object.
    Writer& Key(std::string_view key) {
        Comma();
        out_ += '"';
        out_ += key;
        out_ += "\":";
        first_ = true;
        return *this;
    }
    // Values; inside an array each is put after a comma.
    void Int(int64_t v) {
        Comma();
        char buf[24];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
    void UInt(uint64_t v) {
        Comma();
        char buf[24];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
    void Number(double v) {
        Comma();
        if (!std::isfinite(v)) {
            out_ += "null";
            return;
        }
        std::array<char, 64> buf{};
        char* end = nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), v);
        out_.append(buf.data(), end);
    }
    void Bool(bool v) {
        Comma();
        out_ += v ? "true" : "false";
    }
    void String(std::string_view v) {
        Comma();
        for (unsigned char c : v) {
            if (c >= 0x80) {
                // Beyond ASCII (and invalid UTF-8's replacement): nlohmann's own escaping.
                out_ += json(std::string(v)).dump(-1, ' ', false, json::error_handler_t::replace);
                return;
            }
        }
        out_ += '"';
        for (char c : v) {
            switch (c) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\b':
                    out_ += "\\b";
                    break;
                case '\f':
                    out_ += "\\f";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20) {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                        out_ += buf;
                    } else {
                        out_ += c;
                    }
            }
        }
        out_ += '"';
    }
    void Rounded(float v) { Number(Round(v)); }
    void Rect(const ViewRect& r) {
        Open('[');
        Rounded(r.x0);
        Rounded(r.y0);
        Rounded(r.x1);
        Rounded(r.y1);
        Close(']');
    }
    template <class... T>
    void Rounds(T... v) {
        Open('[');
        (Rounded(v), ...);
        Close(']');
    }
    template <class... T>
    void Ints(T... v) {
        Open('[');
        (Int(v), ...);
        Close(']');
    }
    void Ints(const std::array<int, 4>& v) { Ints(v[0], v[1], v[2], v[3]); }
    void Locks(const std::array<bool, 3>& l) {
        Open('[');
        for (bool b : l) Bool(b);
        Close(']');
    }

  private:
    void Comma() {
        if (!first_) out_ += ',';
        first_ = false;
    }
    std::string& out_;
    bool first_ = true;
};

void WriteRun(Writer& w, const widgets::TextRun& run) {
    w.Open('{');
    if (run.color.a < 1) w.Key("a").Rounded(run.color.a);
    if (run.bold) w.Key("b").Bool(true);
    w.Key("c").String(Hex(run.color.r, run.color.g, run.color.b));
    if (run.italic) w.Key("i").Bool(true);
    if (run.strike) w.Key("s").Bool(true);
    w.Key("t").String(run.text);
    if (run.underline) w.Key("u").Bool(true);
    if (!run.url.empty()) w.Key("url").String(run.url);
    w.Close('}');
}

// A node's object, its keys in order.
void WriteNode(Writer& w, const ViewNode& n) {
    const bool box = n.box;
    const bool label = box && n.kind == std::string_view("Label");
    const bool sprite = box && (!n.sprite.empty() || !n.atlas.empty());
    const bool filled = box && n.fill < 1;
    w.Open('{');
    if (label) {
        w.Key("align").Open('[');
        w.String(n.alignX);
        w.String(AlignY(n.pivotY));
        w.Close(']');
    }
    if (box) w.Key("alpha").Rounded(n.alpha);
    if (sprite) w.Key("atlas").String(n.atlas);
    if (n.bar >= 0) w.Key("bar").Rounded(n.bar);
    if (box && n.found && n.border != std::array<int, 4>{}) w.Key("border").Ints(n.border);
    if (n.clipped) w.Key("clip").Rect(n.clip);
    if (n.collider) w.Key("collider").Bool(n.collider == 1);
    if (box) w.Key("color").String(Hex(n.r, n.g, n.b));
    if (!n.controls.empty()) w.Key("controls").String(n.controls);
    if (box) {
        // The draw order's keys, compared in turn: camera, panel, depth in the panel.
        w.Key("depth").Open('[');
        w.Number(n.cameraDepth);
        w.Int(n.panelDepth);
        w.Int(n.drawDepth);
        w.Close(']');
    }
    if (box && n.effect != widgets::Effect::None) {
        w.Key("effect").Open('{');
        if (n.effectColor.a < 1) w.Key("a").Rounded(n.effectColor.a);
        w.Key("c").String(Hex(n.effectColor.r, n.effectColor.g, n.effectColor.b));
        w.Key("d").Rounds(n.effectDistance.x, n.effectDistance.y);
        w.Key("kind").String(n.effect == widgets::Effect::Shadow     ? "shadow"
                             : n.effect == widgets::Effect::Outline8 ? "outline8"
                                                                     : "outline");
        w.Close('}');
    }
    if (box && !n.elementId.empty()) w.Key("eid").String(n.elementId);
    if (filled) {
        w.Key("fill").Rounded(n.fill);
        w.Key("fillDir").String(FillName(n.fillDirection));
    }
    if (box && n.fontSize > 0) w.Key("font").Rounded(static_cast<float>(n.fontSize) * n.textScale);
    if (box && n.gray) w.Key("gray").Bool(true);
    w.Key("id").Int(n.id);
    if (box && !n.image.empty()) w.Key("img").String(n.image);
    w.Key("indent").Int(n.indent);
    if (filled && n.invert) w.Key("invert").Bool(true);
    if (box) w.Key("kind").String(n.kind);
    w.Key("line").String(n.line);
    if (sprite && n.missing) w.Key("missing").Bool(true);
    w.Key("name").String(n.name);
    if (box && n.found && n.padding != std::array<int, 4>{}) w.Key("pad").Ints(n.padding);
    if (box) {
        w.Key("pivot").Rounds(n.pivotX, n.pivotY);
        w.Key("rect").Rect(n.rect);
    }
    if (box && !n.runs.empty()) {
        w.Key("runs").Open('[');
        for (const auto& run : n.runs) WriteRun(w, run);
        w.Close(']');
    }
    if (n.selected) w.Key("selected").Bool(true);
    if (label && n.spacingY != 0)
        w.Key("spacing").Rounded(static_cast<float>(n.spacingY) * n.textScale);
    if (sprite) w.Key("sprite").String(n.sprite);
    if (box && !n.texture.empty()) w.Key("texture").String(n.texture);
    if (n.toggle >= 0) w.Key("toggle").Bool(n.toggle == 1);
    if (box && n.turn != 0) w.Key("turn").Rounds(n.turn, n.turnWidth, n.turnHeight);
    if (box && n.kind == std::string_view("Sprite") && n.type != widgets::SpriteType::Simple)
        w.Key("type").String(TypeName(n.type));
    if (box && n.found) w.Key("uv").Ints(n.sx, n.sy, n.sw, n.sh);
    if (box && !n.image.empty() && n.kind == std::string_view("Texture"))
        w.Key("uvRect").Rounds(n.uv.x, n.uv.y, n.uv.width, n.uv.height);
    w.Close('}');
}

}  // namespace

std::string ViewState::Dump() const {
    std::string out;
    for (const auto& n : nodes) {
        out.append(static_cast<size_t>(n.indent) * 2, ' ');
        out += n.line;
        out += '\n';
    }
    return out;
}

struct ViewReader::Cache {
    std::unordered_map<const engine::GameObject*, Entry> entries;
    uint64_t frame = 0;
    // The entries in the order the last frame met them, and this frame's.
    std::vector<Entry*> last, met;
};

ViewReader::ViewReader() : cache_(std::make_unique<Cache>()) {}
ViewReader::~ViewReader() = default;

void ViewReader::Capture(ViewState& state) {
    Cache& cache = *cache_;
    ++cache.frame;
    state.width = static_cast<int>(std::lround(widgets::UIRoot::activeWidth()));
    state.height = static_cast<int>(std::lround(widgets::UIRoot::activeHeight()));
    state.pixelWidth = engine::Screen::width();
    state.pixelHeight = engine::Screen::height();
    state.locks = {widgets::UICamera::inputLocked(widgets::InputLock::System),
                   widgets::UICamera::inputLocked(widgets::InputLock::Network),
                   widgets::UICamera::inputLocked(widgets::InputLock::Guide)};
    state.images.clear();
    // The cameras draw in depth order, each the layers of its culling mask.
    std::array<float, 32> layerDepth{};
    std::array<bool, 32> drawn{};
    for (const auto& camera : engine::Camera::allCameras()) {
        for (int layer = 0; layer < 32; ++layer) {
            if (!(static_cast<uint32_t>(camera->cullingMask) & (1u << layer))) continue;
            if (!drawn[layer] || camera->depth >= layerDepth[layer])
                layerDepth[layer] = camera->depth;
            drawn[layer] = true;
        }
    }
    cache.met.clear();
    Walk walk{cache.entries, state.nodes, 0, state.images, cache.frame, cache.last, cache.met};
    for (auto& root : engine::Scene::GetRootGameObjects())
        Read(walk, *root, 0, {}, nullptr, {}, true, std::numeric_limits<int>::min());
    state.nodes.resize(walk.count);
    for (ViewNode& n : state.nodes)
        if (n.layer >= 0 && n.layer < 32) n.cameraDepth = layerDepth[static_cast<size_t>(n.layer)];
    std::swap(cache.last, cache.met);
    // Objects that went (or are hidden) leave their entries once they are the greater part.
    if (cache.entries.size() > 2 * cache.last.size() + 64)
        std::erase_if(cache.entries, [&](const auto& e) { return e.second.seen != cache.frame; });
}

ViewState CaptureView() {
    ViewState state;
    ViewReader().Capture(state);
    return state;
}

std::string FullJson(const ViewState& state, uint64_t version) {
    std::string out;
    out.reserve(state.nodes.size() * 256 + 64);
    Writer w(out);
    w.Open('{');
    w.Key("full").Bool(true);
    w.Key("locks").Locks(state.locks);
    w.Key("nodes").Open('[');
    for (const auto& n : state.nodes) WriteNode(w, n);
    w.Close(']');
    w.Key("screen").Ints(state.width, state.height);
    w.Key("pixels").Ints(state.pixelWidth, state.pixelHeight);
    w.Key("v").UInt(version);
    w.Close('}');
    return out;
}

std::string DeltaJson(const ViewState& before, const ViewState& after, uint64_t version) {
    std::vector<const ViewNode*> set;
    std::vector<int> gone;
    bool reordered = before.nodes.size() != after.nodes.size();
    for (size_t i = 0; !reordered && i < after.nodes.size(); ++i)
        reordered = before.nodes[i].id != after.nodes[i].id;
    if (!reordered) {
        // The same nodes in the same order: each is compared with its place.
        for (size_t i = 0; i < after.nodes.size(); ++i)
            if (!(before.nodes[i] == after.nodes[i])) set.push_back(&after.nodes[i]);
    } else {
        std::unordered_map<int, const ViewNode*> old;
        old.reserve(before.nodes.size());
        for (const auto& n : before.nodes) old.emplace(n.id, &n);
        for (const ViewNode& n : after.nodes) {
            auto it = old.find(n.id);
            if (it == old.end() || !(*it->second == n)) set.push_back(&n);
            if (it != old.end()) old.erase(it);
        }
        for (const auto& [id, node] : old) gone.push_back(id);
        std::sort(gone.begin(), gone.end());
    }
    const bool screen = before.width != after.width || before.height != after.height ||
                        before.pixelWidth != after.pixelWidth ||
                        before.pixelHeight != after.pixelHeight;
    const bool locks = before.locks != after.locks;
    if (set.empty() && gone.empty() && !reordered && !screen && !locks) return {};
    std::string out;
    out.reserve(set.size() * 320 + (reordered ? after.nodes.size() * 8 : 0) + 64);
    Writer w(out);
    w.Open('{');
    if (!gone.empty()) {
        w.Key("del").Open('[');
        for (int id : gone) w.Int(id);
        w.Close(']');
    }
    if (locks) w.Key("locks").Locks(after.locks);
    if (reordered) {
        w.Key("order").Open('[');
        for (const auto& n : after.nodes) w.Int(n.id);
        w.Close(']');
    }
    if (screen) {
        w.Key("screen").Ints(after.width, after.height);
        w.Key("pixels").Ints(after.pixelWidth, after.pixelHeight);
    }
    if (!set.empty()) {
        w.Key("set").Open('[');
        for (const ViewNode* n : set) WriteNode(w, *n);
        w.Close(']');
    }
    w.Key("v").UInt(version);
    w.Close('}');
    return out;
}

}  // namespace webdisplay
