#include "webdisplay/ViewModel.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "base/Utf16.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ScreenDump.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace webdisplay {

namespace {

using nlohmann::json;

ViewRect WorldRect(const engine::Transform& t, engine::Vector2 lo, engine::Vector2 hi) {
    engine::Vector3 a = t.TransformPoint({lo.x, lo.y, 0});
    engine::Vector3 b = t.TransformPoint({hi.x, hi.y, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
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
    ViewRect rect;
};

// The components the view reads of an object, found in one pass (the first of each kind, every
// control in order).
struct Parts {
    widgets::Widget* widget = nullptr;
    widgets::Panel* panel = nullptr;
    widgets::BoxCollider* collider = nullptr;
    std::vector<widgets::Control*> controls;
};

Parts PartsOf(const engine::GameObject& go) {
    Parts p;
    for (auto& ref : go.GetComponents<engine::Behaviour>()) {
        engine::Behaviour* b = ref.Get();
        if (!b) continue;
        if (auto* w = dynamic_cast<widgets::Widget*>(b)) {
            if (!p.widget) p.widget = w;
        } else if (auto* c = dynamic_cast<widgets::Control*>(b)) {
            p.controls.push_back(c);
        } else if (auto* panel = dynamic_cast<widgets::Panel*>(b)) {
            if (!p.panel) p.panel = panel;
        } else if (auto* collider = dynamic_cast<widgets::BoxCollider*>(b)) {
            if (!p.collider) p.collider = collider;
        }
    }
    return p;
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
    n.missing = !data;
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

void ReadWidget(engine::GameObject& go, widgets::Widget& w, const widgets::Panel* panel,
                Images& images, ViewNode& n) {
    n.box = true;
    n.kind = w.Kind();
    n.elementId = w.elementId();
    auto [lo, hi] = w.LocalRect();
    n.rect = WorldRect(go.transform(), lo, hi);
    const engine::Vector2 pivot = w.pivotOffset();
    n.pivotX = pivot.x;
    n.pivotY = pivot.y;
    n.r = w.color().r;
    n.g = w.color().g;
    n.b = w.color().b;
    n.alpha = w.finalAlpha();
    n.depth = w.depth();
    if (panel) n.panelDepth = panel->depth;
    if (auto* label = dynamic_cast<widgets::Label*>(&w)) {
        n.runs = ShownRuns(*label);
        n.fontSize = label->finalFontSize();
        n.spacingY = label->spacingY();
        n.effect = label->effectStyle;
        if (n.effect != widgets::Effect::None) {
            n.effectColor = label->effectColor;
            n.effectDistance = label->effectDistance;
        }
    } else if (auto* sprite = dynamic_cast<widgets::Sprite*>(&w)) {
        ReadSprite(*sprite, images, n);
    } else if (auto* texture = dynamic_cast<widgets::Texture*>(&w)) {
        if (auto t = texture->mainTexture()) {
            n.texture = t->name();
            n.image = ImageOf(t, images);
            n.uv = texture->uvRect();
        }
    }
}

void ReadControls(const Parts& parts, ViewNode& n) {
    for (widgets::Control* control : parts.controls) {
        if (!control->enabled()) continue;
        if (!n.controls.empty()) n.controls += ' ';
        n.controls += control->DumpState();
        if (auto* bar = dynamic_cast<widgets::ProgressBar*>(control)) n.bar = bar->value();
        if (auto* toggle = dynamic_cast<widgets::Toggle*>(control))
            n.toggle = toggle->value() ? 1 : 0;
        if (auto* input = dynamic_cast<widgets::Input*>(control))
            n.selected = n.selected || input->isSelected();
    }
}

// Appends the object's node and its children's; the node goes again when neither it nor anything
// active below it holds a widget, panel or control (the dump's rule, widgets::ShowsInDump, read
// from the bottom up so that each object is looked at once). Answers whether it stayed.
bool Read(engine::GameObject& go, int indent, Clip clip, const widgets::Panel* panel,
          std::vector<ViewNode>& out, Images& images) {
    if (!go.activeInHierarchy()) return false;
    const Parts parts = PartsOf(go);
    if (parts.panel) {
        panel = parts.panel;
        if (parts.panel->enabled() && parts.panel->clips()) {
            const engine::Vector2 c = panel->finalClipCenter(), half = panel->clipSize * 0.5f;
            const ViewRect own = WorldRect(go.transform(), c - half, c + half);
            clip.rect = clip.on ? Intersect(clip.rect, own) : own;
            clip.on = true;
        }
    }
    const size_t at = out.size();
    {
        ViewNode& n = out.emplace_back();
        n.id = go.GetInstanceID();
        n.indent = indent;
        n.layer = go.layer();
        n.name = go.name();
        if (parts.widget && parts.widget->enabled())
            ReadWidget(go, *parts.widget, panel, images, n);
        n.clipped = clip.on;
        if (clip.on) n.clip = clip.rect;
        ReadControls(parts, n);
        if (parts.collider) n.collider = parts.collider->enabled() ? 1 : 2;
    }
    bool shows = parts.widget || parts.panel || !parts.controls.empty();
    for (engine::Transform* child : go.transform().ChildrenRaw())
        shows = Read(child->gameObject(), indent + 1, clip, panel, out, images) || shows;
    if (!shows) {
        out.resize(at);
        return false;
    }
    out[at].line = widgets::DumpLine(go);
    return true;
}

// Numbers as the page gets them: two decimals are plenty for pixels and shares.
double Round(float v) {
    if (!std::isfinite(v)) return 0;
    return std::round(static_cast<double>(v) * 100) / 100;
}

json RectJson(const ViewRect& r) { return {Round(r.x0), Round(r.y0), Round(r.x1), Round(r.y1)}; }

std::string Hex(float r, float g, float b) {
    auto byte = [](float v) {
        if (!std::isfinite(v)) v = 0;
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(r), byte(g), byte(b));
    return buf;
}

// A label's text sits on its pivot's side.
const char* AlignX(float pivot) {
    return pivot < 0.25f ? "left" : pivot > 0.75f ? "right" : "center";
}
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

json NodeJson(const ViewNode& n) {
    json j = {{"id", n.id}, {"indent", n.indent}, {"line", n.line}, {"name", n.name}};
    if (n.box) {
        j["kind"] = n.kind;
        if (!n.elementId.empty()) j["eid"] = n.elementId;
        j["rect"] = RectJson(n.rect);
        j["pivot"] = {Round(n.pivotX), Round(n.pivotY)};
        j["color"] = Hex(n.r, n.g, n.b);
        j["alpha"] = Round(n.alpha);
        j["depth"] = {n.panelDepth, n.depth};
        if (!n.runs.empty()) {
            json runs = json::array();
            for (const auto& run : n.runs) {
                json r = {{"t", run.text}, {"c", Hex(run.color.r, run.color.g, run.color.b)}};
                if (run.color.a < 1) r["a"] = Round(run.color.a);
                if (run.bold) r["b"] = true;
                if (run.italic) r["i"] = true;
                if (run.underline) r["u"] = true;
                if (run.strike) r["s"] = true;
                if (!run.url.empty()) r["url"] = run.url;
                runs.push_back(std::move(r));
            }
            j["runs"] = std::move(runs);
        }
        if (n.fontSize > 0) j["font"] = n.fontSize;
        if (n.kind == std::string_view("Label")) {
            j["align"] = {AlignX(n.pivotX), AlignY(n.pivotY)};
            if (n.spacingY != 0) j["spacing"] = n.spacingY;
        }
        if (n.effect != widgets::Effect::None) {
            json e = {{"kind", n.effect == widgets::Effect::Shadow ? "shadow" : "outline"},
                      {"c", Hex(n.effectColor.r, n.effectColor.g, n.effectColor.b)},
                      {"d", {Round(n.effectDistance.x), Round(n.effectDistance.y)}}};
            if (n.effectColor.a < 1) e["a"] = Round(n.effectColor.a);
            j["effect"] = std::move(e);
        }
        if (!n.sprite.empty() || !n.atlas.empty()) {
            j["atlas"] = n.atlas;
            j["sprite"] = n.sprite;
            if (n.missing) j["missing"] = true;
        }
        if (!n.image.empty()) j["img"] = n.image;
        if (n.found) {
            j["uv"] = {n.sx, n.sy, n.sw, n.sh};
            if (n.padding != std::array<int, 4>{}) j["pad"] = n.padding;
            if (n.border != std::array<int, 4>{}) j["border"] = n.border;
        }
        if (n.kind == std::string_view("Sprite") && n.type != widgets::SpriteType::Simple)
            j["type"] = TypeName(n.type);
        if (n.fill < 1) {
            j["fill"] = Round(n.fill);
            j["fillDir"] = FillName(n.fillDirection);
            if (n.invert) j["invert"] = true;
        }
        if (!n.texture.empty()) j["texture"] = n.texture;
        if (!n.image.empty() && n.kind == std::string_view("Texture"))
            j["uvRect"] = {Round(n.uv.x), Round(n.uv.y), Round(n.uv.width), Round(n.uv.height)};
    }
    if (n.clipped) j["clip"] = RectJson(n.clip);
    if (!n.controls.empty()) j["controls"] = n.controls;
    if (n.bar >= 0) j["bar"] = Round(n.bar);
    if (n.toggle >= 0) j["toggle"] = n.toggle == 1;
    if (n.selected) j["selected"] = true;
    if (n.collider) j["collider"] = n.collider == 1;
    return j;
}

json LocksJson(const std::array<bool, 3>& l) { return {l[0], l[1], l[2]}; }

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

ViewState CaptureView() {
    ViewState state;
    state.width = engine::Screen::width();
    state.height = engine::Screen::height();
    state.locks = {widgets::UICamera::inputLocked(widgets::InputLock::System),
                   widgets::UICamera::inputLocked(widgets::InputLock::Network),
                   widgets::UICamera::inputLocked(widgets::InputLock::Guide)};
    for (auto& root : engine::Scene::GetRootGameObjects())
        Read(*root, 0, {}, nullptr, state.nodes, state.images);
    return state;
}

std::string FullJson(const ViewState& state, uint64_t version) {
    json nodes = json::array();
    for (const auto& n : state.nodes) nodes.push_back(NodeJson(n));
    json j = {{"v", version},
              {"full", true},
              {"screen", {state.width, state.height}},
              {"locks", LocksJson(state.locks)},
              {"nodes", std::move(nodes)}};
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string DeltaJson(const ViewState& before, const ViewState& after, uint64_t version) {
    std::unordered_map<int, const ViewNode*> old;
    old.reserve(before.nodes.size());
    for (const auto& n : before.nodes) old.emplace(n.id, &n);
    json set = json::array(), gone = json::array();
    bool reordered = before.nodes.size() != after.nodes.size();
    for (size_t i = 0; i < after.nodes.size(); ++i) {
        const ViewNode& n = after.nodes[i];
        if (!reordered && before.nodes[i].id != n.id) reordered = true;
        auto it = old.find(n.id);
        if (it == old.end() || !(*it->second == n)) set.push_back(NodeJson(n));
        if (it != old.end()) old.erase(it);
    }
    std::vector<int> goneIds;
    for (const auto& [id, node] : old) goneIds.push_back(id);
    std::sort(goneIds.begin(), goneIds.end());
    for (int id : goneIds) gone.push_back(id);
    const bool screen = before.width != after.width || before.height != after.height;
    const bool locks = before.locks != after.locks;
    if (set.empty() && gone.empty() && !reordered && !screen && !locks) return {};
    json j = {{"v", version}};
    if (!set.empty()) j["set"] = std::move(set);
    if (!gone.empty()) j["del"] = std::move(gone);
    if (reordered) {
        json order = json::array();
        for (const auto& n : after.nodes) order.push_back(n.id);
        j["order"] = std::move(order);
    }
    if (screen) j["screen"] = {after.width, after.height};
    if (locks) j["locks"] = LocksJson(after.locks);
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace webdisplay
