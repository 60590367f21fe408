/*
 * Holds the look, size and anchoring of a UI element and tells listeners when they change. The
 * setters ignore equal values and otherwise go through MarkAsChanged, which raises the change
 * count, refits the collider and runs the listeners. Anchors are applied in Start, on later
 * enables or in Update, and they rewrite the size and local position from the targets' rectangles.
 * The safe area lookup also lives here, because anchors to a panel that doesn't clip use it.
 */
#include "widgets/Widget.h"

#include <algorithm>
#include <cmath>

#include "base/StaticReset.h"
#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"
#include "widgets/SafeArea.h"
#include "widgets/UIRoot.h"

namespace widgets {

void Widget::set_color(engine::Color c) {
    // The early return matters beyond speed: a listener that sets the same value again doesn't set
    // off another round of listeners.
    if (c == color_) return;
    color_ = c;
    MarkAsChanged();
}

void Widget::set_applyGradient(bool on) {
    if (on == applyGradient_) return;
    applyGradient_ = on;
    MarkAsChanged();
}

void Widget::set_drawnGray(bool on) {
    if (on == drawnGray_) return;
    drawnGray_ = on;
    MarkAsChanged();
}

void Widget::set_gradientTop(engine::Color c) {
    if (c == gradientTop_) return;
    gradientTop_ = c;
    MarkAsChanged();
}

void Widget::set_gradientBottom(engine::Color c) {
    if (c == gradientBottom_) return;
    gradientBottom_ = c;
    MarkAsChanged();
}

// Only the alpha part is replaced, and set_color decides whether anything changed.
void Widget::set_alpha(float a) {
    engine::Color c = color_;
    c.a = std::clamp(a, 0.0f, 1.0f);
    set_color(c);
}

// Multiplies by the nearest panel or widget above and lets that one account for its own parents,
// so no ancestor is counted twice. Alphas of 0.5 under a widget of 0.5 under a panel whose final
// alpha is 0.8 give 0.2. On one object the panel is asked before the widget.
float Widget::finalAlpha() const {
    float a = color_.a;
    for (engine::Transform* t = transform().parent().Get(); t; t = t->parent().Get()) {
        if (auto panel = t->gameObject().GetComponent<Panel>()) return a * panel->finalAlpha();
        if (auto w = t->gameObject().GetComponent<Widget>()) return a * w->finalAlpha();
    }
    return a;
}

void Widget::set_width(int w) {
    // Sizes below 2 are raised before the comparison, so setting 0 on a widget already 2 wide is
    // no change.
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

// Relies on the Pivot values running left to right, then top to bottom, three to a row. Value 5 is
// column 2, row 1, which gives (1, 0.5), the middle of the right side. Y is 1 at the top.
engine::Vector2 Widget::pivotOffset() const {
    int i = static_cast<int>(pivot_);
    int column = i % 3;
    int row = i / 3;
    return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

// Returns the lower left and upper right corners around the pivot. A 100 x 40 widget with pivot
// offset (0.5, 1) spans (-50, -40) to (50, 0).
std::pair<engine::Vector2, engine::Vector2> Widget::LocalRect() const {
    engine::Vector2 pv = pivotOffset();
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    return {{-pv.x * w, -pv.y * h}, {(1 - pv.x) * w, (1 - pv.y) * h}};
}

namespace {

SafeArea::Query& BoundQuery() {
    static SafeArea::Query query;
    return query;
}
// Drops the bound query, so Current falls back to the whole screen.
qx::StaticResetRegistration resetSafeArea([] { BoundQuery() = nullptr; });

}  // namespace

void SafeArea::Bind(Query query) { BoundQuery() = std::move(query); }
bool SafeArea::Bound() { return static_cast<bool>(BoundQuery()); }
engine::ScreenRect SafeArea::Current() {
    // The query is asked on each call and nothing is cached, so a changed area shows at the next
    // anchor update.
    if (BoundQuery()) return BoundQuery()();
    return {0, 0, static_cast<float>(engine::Screen::width()),
            static_cast<float>(engine::Screen::height())};
}

namespace {

// The target's rectangle in its own space.
std::pair<engine::Vector2, engine::Vector2> TargetRect(const engine::Transform& t) {
    // A widget on the target goes before a panel.
    if (auto w = t.gameObject().GetComponent<Widget>()) return w->LocalRect();
    if (auto p = t.gameObject().GetComponent<Panel>()) {
        if (p->clips()) {
            engine::Vector2 c = p->finalClipCenter(), half = p->clipSize * 0.5f;
            return {c - half, c + half};
        }
        // The root's rectangle in UI space, inside the safe area when bound.
        const auto area = SafeArea::Current();
        return {UIRoot::UIFromScreen({area.x, area.y}),
                UIRoot::UIFromScreen({area.x + area.width, area.y + area.height})};
    }
    // With neither, the rectangle is a point at the target's origin: relative has no effect and
    // absolute is the offset from there.
    return {};
}

}  // namespace

// Starts from the widget's present edges, replaces those with a target, and then sets size and
// position from the result. An edge without a target stays put, so anchoring only the left side
// stretches or shrinks the widget.
void Widget::UpdateAnchors() {
    AnchorPoint* sides[4] = {&leftAnchor, &bottomAnchor, &rightAnchor, &topAnchor};
    // Recorded even when nothing is anchored; otherwise Update would see a difference and call
    // this on each frame.
    for (int i = 0; i < 4; ++i) applied_[i] = *sides[i];
    if (!isAnchored()) return;
    engine::Ref<engine::Transform> parent = transform().parent();
    auto toParent = [&](engine::Vector3 world) {
        return parent ? parent->InverseTransformPoint(world) : world;
    };
    // The current sides, in the parent's space.
    auto [lo, hi] = LocalRect();
    engine::Vector3 p = transform().localPosition();
    // Same order as sides: left, bottom, right, top. Even indexes are therefore the horizontal
    // ones.
    float edge[4] = {p.x + lo.x, p.y + lo.y, p.x + hi.x, p.y + hi.y};
    for (int i = 0; i < 4; ++i) {
        const AnchorPoint& a = *sides[i];
        if (!a.target) continue;
        auto [tlo, thi] = TargetRect(*a.target);
        bool horizontal = i % 2 == 0;
        float from = horizontal ? tlo.x : tlo.y, to = horizontal ? thi.x : thi.y;
        // For a target from -50 to 50, relative 1 and absolute -10 give 40, which is 10 units
        // inside its right side.
        float along = from + (to - from) * a.relative + static_cast<float>(a.absolute);
        // The other coordinate is the middle of the target, which decides the result when the
        // target is rotated against the parent.
        engine::Vector3 local = horizontal ? engine::Vector3{along, (tlo.y + thi.y) / 2, 0}
                                           : engine::Vector3{(tlo.x + thi.x) / 2, along, 0};
        engine::Vector3 there = toParent(a.target->TransformPoint(local));
        edge[i] = horizontal ? there.x : there.y;
    }
    // The size is rounded but the position uses the exact edges: 10 and 110.4 give a width of 100
    // and, with a centred pivot, x = 60.2. Listeners called by these setters still see the old
    // position.
    set_width(static_cast<int>(std::lround(edge[2] - edge[0])));
    set_height(static_cast<int>(std::lround(edge[3] - edge[1])));
    engine::Vector2 pv = pivotOffset();
    transform().set_localPosition(
        {edge[0] + pv.x * (edge[2] - edge[0]), edge[1] + pv.y * (edge[3] - edge[1]), p.z});
}

void Widget::OnEnable() {
    MarkAsChanged();
    // The first enable comes before Start, which applies the anchors itself.
    if (updateAnchors == AnchorUpdate::OnEnable && HasStarted()) UpdateAnchors();
}

void Widget::Start() {
    UpdateAnchors();
    ResizeCollider();
}

// Follows the pivot: the collider is centred on the middle of the local rectangle, not on the
// object's origin.
void Widget::ResizeCollider() {
    if (!autoResizeBoxCollider) return;
    if (auto c = GetComponent<BoxCollider>()) {
        auto [lo, hi] = LocalRect();
        c->size = hi - lo;
        c->center = (lo + hi) * 0.5f;
    }
}

// Offers this widget to the enabled ValueSync components on its object; each decides through
// Accepts whether it handles it.
void Widget::OnSyncValue() {
    for (auto& ref : GetComponents<ValueSync>()) {
        ValueSync* sync = ref.Get();
        if (sync && sync->enabled() && sync->Accepts(*this)) sync->SyncWith(*this);
    }
}

void Widget::Update() {
    // The indexes must match the order UpdateAnchors stores them in. Comparing with the last
    // applied anchors picks up direct edits to the public fields, whatever the update mode.
    bool changed = !(applied_[0] == leftAnchor && applied_[1] == bottomAnchor &&
                     applied_[2] == rightAnchor && applied_[3] == topAnchor);
    if (changed || (updateAnchors == AnchorUpdate::OnUpdate && isAnchored())) UpdateAnchors();
    ResizeCollider();
}

bool Widget::isAnchored() const {
    return leftAnchor.target || rightAnchor.target || bottomAnchor.target || topAnchor.target;
}

// Ids count upwards and aren't handed out again after a removal, so an old id can't remove a newer
// listener.
int Widget::AddChangeListener(ChangeListener l) {
    listeners_.emplace_back(++nextListener_, std::move(l));
    return nextListener_;
}

void Widget::RemoveChangeListener(int id) {
    std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
}

void Widget::MarkAsChanged() {
    ++changeCount_;
    ResizeCollider();
    // A copy: a listener may remove itself or others while it runs.
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners) {
        // Checked against the live list, so a listener removed by an earlier one in this round
        // isn't called. One added during the round waits for the next change.
        bool present = std::any_of(listeners_.begin(), listeners_.end(),
                                   [id = id](const auto& e) { return e.first == id; });
        if (!present) continue;
        try {
            fn(*this);
        } catch (const std::exception& e) {
            // A throwing listener is logged and the rest still run.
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

// Visits the stored fields directly, past the setters, so a visitor that writes them raises no
// change and calls no listeners.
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
    v.Field("applyGradient", applyGradient_);
    v.Field("gradientTop", gradientTop_);
    v.Field("gradientBottom", gradientBottom_);
    v.Field("updateAnchors", updateAnchors);
    v.Field("autoResizeBoxCollider", autoResizeBoxCollider);
    // Restores the minimum that set_width and set_height keep, since visited values skip them.
    width_ = std::max(width_, 2);
    height_ = std::max(height_, 2);
}

}  // namespace widgets
