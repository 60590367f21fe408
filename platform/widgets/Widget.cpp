#include "widgets/Widget.h"

#include <algorithm>

#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "widgets/Panel.h"

namespace widgets {

void Widget::set_color(engine::Color c) {
    if (c == color_) return;
    color_ = c;
    MarkAsChanged();
}

void Widget::set_alpha(float a) {
    engine::Color c = color_;
    c.a = std::clamp(a, 0.0f, 1.0f);
    set_color(c);
}

float Widget::finalAlpha() const {
    float a = color_.a;
    for (engine::Transform* t = transform().parent().Get(); t; t = t->parent().Get()) {
        if (auto panel = t->gameObject().GetComponent<Panel>()) return a * panel->finalAlpha();
        if (auto w = t->gameObject().GetComponent<Widget>()) return a * w->finalAlpha();
    }
    return a;
}

void Widget::set_width(int w) {
    w = std::max(w, 2);
    if (w == width_) return;
    width_ = w;
    MarkAsChanged();
}

void Widget::set_height(int h) {
    h = std::max(h, 2);
    if (h == height_) return;
    height_ = h;
    MarkAsChanged();
}

void Widget::set_depth(int d) {
    if (d == depth_) return;
    depth_ = d;
    MarkAsChanged();
}

void Widget::set_pivot(Pivot p) {
    if (p == pivot_) return;
    pivot_ = p;
    MarkAsChanged();
}

engine::Vector2 Widget::pivotOffset() const {
    int i = static_cast<int>(pivot_);
    int column = i % 3;
    int row = i / 3;
    return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

bool Widget::isAnchored() const {
    return leftAnchor.target || rightAnchor.target || bottomAnchor.target || topAnchor.target;
}

int Widget::AddChangeListener(ChangeListener l) {
    listeners_.emplace_back(++nextListener_, std::move(l));
    return nextListener_;
}

void Widget::RemoveChangeListener(int id) {
    std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
}

void Widget::MarkAsChanged() {
    ++changeCount_;
    // A copy: a listener may remove itself or others while it runs.
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners) {
        bool present = std::any_of(listeners_.begin(), listeners_.end(),
                                   [id = id](const auto& e) { return e.first == id; });
        if (!present) continue;
        try {
            fn(*this);
        } catch (const std::exception& e) {
            engine::Debug::LogException(e, this);
        }
    }
}

namespace {
void VisitAnchor(engine::FieldVisitor& v, std::string_view name, AnchorPoint& a) {
    v.Struct(name, [&a](engine::FieldVisitor& s) {
        s.Field("target", a.target);
        s.Field("relative", a.relative);
        s.Field("absolute", a.absolute);
    });
}
}  // namespace

void Widget::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("color", color_);
    v.Field("width", width_);
    v.Field("height", height_);
    v.Field("depth", depth_);
    v.Field("pivot", pivot_);
    v.Field("elementId", elementId_);
    VisitAnchor(v, "leftAnchor", leftAnchor);
    VisitAnchor(v, "rightAnchor", rightAnchor);
    VisitAnchor(v, "bottomAnchor", bottomAnchor);
    VisitAnchor(v, "topAnchor", topAnchor);
    width_ = std::max(width_, 2);
    height_ = std::max(height_, 2);
}

}  // namespace widgets
