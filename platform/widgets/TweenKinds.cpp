/*
 * Connects the tweeners to the properties they animate. On each step the base class interpolates
 * between from and to and calls set_value, which looks up the component on the same object and
 * writes to it; value reads the property back, or gives a fixed default where the component is
 * missing. The scale, width and height tweeners can also ask an enclosing table to lay out again.
 * Each VisitFields visits the base settings, then the range, then the tweener's own flag if it has
 * one.
 */
#include "widgets/TweenKinds.h"

#include "engine/Camera.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "widgets/Controls.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace widgets {

namespace {
// T is deduced from the tweener's ValueTweener base, so one helper serves the float, int, vector
// and colour ranges under the same two field names.
template <class T>
void VisitRange(engine::FieldVisitor& v, ValueTweener<T>& t) {
    v.Field("from", t.from);
    v.Field("to", t.to);
}

// The nearest table among the parents lays out again at its next update; with no such table the
// flag switches itself off.
void RepositionEnclosingTable(engine::Transform& t, bool& flag) {
    if (!flag) return;
    if (auto table = FindTable(t)) {
        // This only marks the table, so several tweeners writing before its next update set the
        // same mark.
        table->repositionNow = true;
    } else {
        flag = false;
    }
}
}  // namespace

// The same space is used for reading and writing, so from and to must be given in the space that
// worldSpace selects.
engine::Vector3 TweenPosition::value() const {
    return worldSpace ? transform().position() : transform().localPosition();
}
void TweenPosition::set_value(engine::Vector3 v) {
    if (worldSpace) {
        transform().set_position(v);
    } else {
        transform().set_localPosition(v);
    }
}
void TweenPosition::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    VisitRange(v, *this);
    v.Field("worldSpace", worldSpace);
}

engine::Vector3 TweenScale::value() const { return transform().localScale(); }
// The scale is written before the table is marked, and the mark is set on each step of the run,
// not just at its end.
void TweenScale::set_value(engine::Vector3 v) {
    transform().set_localScale(v);
    RepositionEnclosingTable(transform(), updateTable);
}
void TweenScale::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    VisitRange(v, *this);
    v.Field("updateTable", updateTable);
}

engine::Vector3 TweenRotation::value() const { return transform().localEulerAngles(); }
// Axes are interpolated as plain numbers, with no shortest way round: from 350 to 10 passes
// through 180 at the halfway point.
void TweenRotation::set_value(engine::Vector3 v) { transform().set_localEulerAngles(v); }
void TweenRotation::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    VisitRange(v, *this);
}

float TweenAlpha::value() const {
    if (auto w = GetComponent<Widget>()) return w->alpha();
    if (auto p = GetComponent<Panel>()) return p->alpha;
    return 1;
}
// A widget takes precedence over a panel on the same object, matching the order in value. The
// widget's setter clamps to 0 to 1, while the panel's field takes the number as it comes, even
// from a curve that overshoots.
void TweenAlpha::set_value(float v) {
    if (auto w = GetComponent<Widget>()) {
        w->set_alpha(v);
    } else if (auto p = GetComponent<Panel>()) {
        p->alpha = v;
    }
}
void TweenAlpha::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    VisitRange(v, *this);
}

engine::Color TweenColor::value() const {
    if (auto w = GetComponent<Widget>()) return w->color();
    return engine::Color::white();
}
// Going through the setter lets the widget skip an equal colour and tell its change listeners
// about a new one.
void TweenColor::set_value(engine::Color v) {
    if (auto w = GetComponent<Widget>()) w->set_color(v);
}
void TweenColor::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    VisitRange(v, *this);
}

int TweenWidth::value() const {
    if (auto w = GetComponent<Widget>()) return w->width();
    return 0;
}
// The value arrives rounded to a whole number: from 100 to 201 at factor 0.5 is 150.5, which gives
// 151. The widget raises widths below 2 to 2, so value can differ from what was written. The table
// is marked even when the width stays the same or there is no widget.
void TweenWidth::set_value(int v) {
    if (auto w = GetComponent<Widget>()) w->set_width(v);
    RepositionEnclosingTable(transform(), updateTable);
}
void TweenWidth::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    VisitRange(v, *this);
    v.Field("updateTable", updateTable);
}

int TweenHeight::value() const {
    if (auto w = GetComponent<Widget>()) return w->height();
    return 0;
}
// Works as the width does, with the same minimum of 2 in the widget.
void TweenHeight::set_value(int v) {
    if (auto w = GetComponent<Widget>()) w->set_height(v);
    RepositionEnclosingTable(transform(), updateTable);
}
void TweenHeight::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    VisitRange(v, *this);
    v.Field("updateTable", updateTable);
}

float TweenFill::value() const {
    if (auto s = GetComponent<Sprite>()) return s->fillAmount();
    return 1;
}
// Only a Sprite is looked for; without one the run still advances and finishes, but writes
// nothing.
void TweenFill::set_value(float v) {
    if (auto s = GetComponent<Sprite>()) s->set_fillAmount(v);
}
void TweenFill::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    VisitRange(v, *this);
}

float TweenSlider::value() const {
    if (auto p = GetComponent<ProgressBar>()) return p->value();
    return 1;
}
// The bar's own setter is used, so whatever it does on a change happens on each step.
void TweenSlider::set_value(float v) {
    if (auto p = GetComponent<ProgressBar>()) p->set_value(v);
}
void TweenSlider::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    VisitRange(v, *this);
}

float TweenOrthoSize::value() const {
    if (auto c = GetComponent<engine::Camera>()) return c->orthographicSize;
    return 1;
}
// Writes the camera's field directly; a larger size shows more of the scene.
void TweenOrthoSize::set_value(float v) {
    if (auto c = GetComponent<engine::Camera>()) c->orthographicSize = v;
}
void TweenOrthoSize::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    VisitRange(v, *this);
}

engine::Vector2 TweenClipSize::value() const {
    if (auto p = GetComponent<Panel>()) return p->clipSize;
    return {};
}
// Only clipSize is written. Widgets anchored to a clipping panel read it when they next update
// their anchors.
void TweenClipSize::set_value(engine::Vector2 v) {
    if (auto p = GetComponent<Panel>()) p->clipSize = v;
}
void TweenClipSize::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    VisitRange(v, *this);
}

}  // namespace widgets
