#pragma once
// What a person would see of a screen, read from its widgets: each shown part's rectangle in UI
// units (origin at the screen's centre, y up), a label's by the text it prints, and the faults a
// reader meets: a part beyond the screen's edge, two buttons on one spot, a text over a button
// or another text, a text cut, shrunk or running out of its button.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/Utf16.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/TextMetrics.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace qx::layouttest {

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Overlaps(const Box& o, float slack = 0.5f) const {
        return std::min(x1, o.x1) - std::max(x0, o.x0) > slack &&
               std::min(y1, o.y1) - std::max(y0, o.y0) > slack;
    }
    bool Inside(const Box& o, float slack = 0.5f) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
    std::string Text() const {
        auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
        return "(" + n(x0) + "," + n(y0) + ")-(" + n(x1) + "," + n(y1) + ")";
    }
};

struct Part {
    std::string name;  // the path from the root given, "#id" when the widget has one
    engine::GameObject* go = nullptr;
    Box box;
    bool touchable = false;  // an enabled collider takes touches here
    bool label = false;
};

inline Box WorldBox(const widgets::Widget& w, engine::Vector2 lo, engine::Vector2 hi) {
    const auto& t = w.transform();
    const engine::Vector3 a = t.TransformPoint({lo.x, lo.y, 0});
    const engine::Vector3 b = t.TransformPoint({hi.x, hi.y, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A clipping panel's window as drawn, in the same units: what of a list or map shows.
inline Box ClipBox(const widgets::Panel& panel) {
    const auto c = panel.finalClipCenter();
    const auto half = panel.clipSize * 0.5f;
    const auto& t = panel.transform();
    const engine::Vector3 a = t.TransformPoint({c.x - half.x, c.y - half.y, 0});
    const engine::Vector3 b = t.TransformPoint({c.x + half.x, c.y + half.y, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The printed text's rectangle: its lines placed in the label's box as the pivot aligns them.
inline Box TextBox(widgets::Label& label) {
    const std::string shown = label.processedText();
    const int size = label.finalFontSize();
    float widest = 0, line = 0;
    int lines = 1;
    for (char16_t c : utf16::ToUtf16(shown)) {
        if (c == u'\n') {
            ++lines;
            line = 0;
            continue;
        }
        line += widgets::TextMetrics::Advance(c, size);
        widest = std::max(widest, line);
    }
    const float height = static_cast<float>(lines * (size + label.spacingY()));
    auto [lo, hi] = label.LocalRect();
    const engine::Vector2 pivot = label.pivotOffset();
    const float x = lo.x + (hi.x - lo.x - widest) * (pivot.x < 0.25f   ? 0
                                                     : pivot.x > 0.75f ? 1
                                                                       : 0.5f);
    const float y = lo.y + (hi.y - lo.y - height) * (pivot.y < 0.25f   ? 0
                                                     : pivot.y > 0.75f ? 1
                                                                       : 0.5f);
    return WorldBox(label, {x, y}, {x + widest, y + height});
}

inline std::string PartName(engine::GameObject& go, const widgets::Widget& w) {
    if (!w.elementId().empty()) return "#" + w.elementId() + " (" + go.name() + ")";
    return go.name();
}

// The shown parts under `root`: active widgets with some alpha; labels with a text.
inline std::vector<Part> ShownParts(engine::GameObject& root) {
    std::vector<Part> parts;
    for (auto& w : root.GetComponentsInChildren<widgets::Widget>()) {
        if (!w || !w->enabled() || w->finalAlpha() <= 0.01f) continue;
        Part p;
        p.go = &w->gameObject();
        p.name = PartName(*p.go, *w);
        if (auto* label = dynamic_cast<widgets::Label*>(w.Get())) {
            if (label->processedText().empty()) continue;
            p.label = true;
            p.box = TextBox(*label);
        } else {
            auto [lo, hi] = w->LocalRect();
            p.box = WorldBox(*w, lo, hi);
        }
        auto collider = p.go->GetComponent<widgets::BoxCollider>();
        p.touchable = collider && collider->enabled();
        // A bare holder draws nothing; it counts only where it takes touches.
        if (std::string(w->Kind()) == "Widget" && !p.touchable) continue;
        parts.push_back(p);
    }
    return parts;
}

inline bool IsAbove(engine::GameObject& above, engine::GameObject& below) {
    for (auto t = below.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &above) return true;
    return false;
}

// Whether the part is as large as the screen (a backdrop, a shade, a window frame's back): such a
// part lies beneath everything by design.
inline bool CoversScreen(const Part& p) {
    return p.box.x1 - p.box.x0 >= widgets::UIRoot::activeWidth() - 1 &&
           p.box.y1 - p.box.y0 >= widgets::UIRoot::activeHeight() - 1;
}

// What the child `name` of `root` (a screen's back) leaves of the screen: "" when its first shown
// part covers the whole screen, else what it covers.
inline std::string ShortOfScreen(engine::GameObject& root, const std::string& name) {
    auto child = root.transform().Find(name);
    if (!child) return name + " is not there";
    const auto parts = ShownParts(child->gameObject());
    if (parts.empty()) return name + " shows nothing";
    return CoversScreen(parts.front()) ? "" : name + " covers only " + parts.front().box.Text();
}

// The label columns of `row` that no non-empty heading under `headings` stands over (the same x),
// and how many label columns the row has: a row of bare numbers does not say what each is.
struct Columns {
    int count = 0;
    std::vector<std::string> unheaded;
};
inline Columns UnheadedColumns(engine::GameObject& row, engine::GameObject& headings) {
    Columns out;
    for (auto* cell : row.transform().ChildrenRaw()) {
        if (!cell->gameObject().GetComponent<widgets::Label>()) continue;
        ++out.count;
        bool headed = false;
        for (auto* h : headings.transform().ChildrenRaw()) {
            auto heading = h->gameObject().GetComponent<widgets::Label>();
            headed = headed || (heading && !heading->text().empty() &&
                                h->localPosition().x == cell->localPosition().x);
        }
        if (!headed) out.unheaded.push_back(cell->gameObject().name());
    }
    return out;
}

// The faults of the screen under `root` in a screen of the current size. Parts as large as the
// screen cover everything by design and are only checked to lie on it.
inline std::vector<std::string> LayoutFaults(engine::GameObject& root) {
    // The screen in UI units.
    const float w = widgets::UIRoot::activeWidth() / 2;
    const float h = widgets::UIRoot::activeHeight() / 2;
    const Box screen{-w, -h, w, h};
    std::vector<std::string> faults;
    const auto parts = ShownParts(root);
    auto covers = [](const Part& p) { return CoversScreen(p); };
    for (const auto& p : parts) {
        if (!p.box.Inside(screen))
            faults.push_back(p.name + " " + p.box.Text() + " lies beyond the screen's edge");
        if (p.label) {
            auto label = p.go->GetComponent<widgets::Label>();
            std::string whole = widgets::StripMarkup(label->text());
            std::string shown = label->processedText();
            // Wrapping drops the space it breaks at: compare without the white space.
            std::erase_if(whole, [](char ch) { return ch == '\n' || ch == ' '; });
            std::erase_if(shown, [](char ch) { return ch == '\n' || ch == ' '; });
            if (shown != whole)
                faults.push_back(p.name + " shows \"" + shown + "\" of \"" + whole + "\"");
            if (label->finalFontSize() * 4 < label->fontSize() * 3)
                faults.push_back(p.name + " is shrunk to " +
                                 std::to_string(label->finalFontSize()));
            // A caption (a text centred on its parent's sprite) stays on it.
            auto parent = p.go->transform().parent();
            auto back = parent ? parent->gameObject().GetComponent<widgets::Widget>()
                               : engine::Ref<widgets::Widget>();
            if (back && std::string(back->Kind()) != "Widget" && back->finalAlpha() > 0.01f) {
                auto [lo, hi] = back->LocalRect();
                const Box on = WorldBox(*back, lo, hi);
                const float cx = (p.box.x0 + p.box.x1) / 2, cy = (p.box.y0 + p.box.y1) / 2;
                const bool caption = cx > on.x0 && cx < on.x1 && cy > on.y0 && cy < on.y1;
                if (caption && !p.box.Inside(on))
                    faults.push_back(p.name + " " + p.box.Text() + " runs out of " +
                                     PartName(parent->gameObject(), *back));
            }
        }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const Part& a = parts[i];
            const Part& b = parts[j];
            if (covers(a) || covers(b) || !a.box.Overlaps(b.box)) continue;
            if (IsAbove(*a.go, *b.go) || IsAbove(*b.go, *a.go)) continue;
            const bool bothTouch = a.touchable && b.touchable;
            const bool twoTexts = a.label && b.label;
            // A text on a part it lies wholly inside is that part's caption.
            const bool textOver = (a.label && b.touchable && !a.box.Inside(b.box)) ||
                                  (b.label && a.touchable && !b.box.Inside(a.box));
            if (bothTouch || twoTexts || textOver)
                faults.push_back(a.name + " " + a.box.Text() + " overlaps " + b.name + " " +
                                 b.box.Text());
        }
    }
    return faults;
}

}  // namespace qx::layouttest
