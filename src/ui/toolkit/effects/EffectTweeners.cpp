/*
 * Turns tween values into widget changes and back. The three tweeners pair value() with
 * set_value(), and BeginTween reads the first to start from what is shown now; both go through
 * Cache(), which looks up the target component once. TweenLoop instead chains position tweens,
 * each finished leg starting the next, while UISliderLabel listens to a slider and rewrites its
 * label when the slider reports a change.
 */
#include "ui/toolkit/effects/EffectTweeners.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/Messages.h"
#include "ui/toolkit/QXMaterial.h"
#include "widgets/TweenKinds.h"

namespace qx {

namespace {

// Byte offsets of the UTF-8 characters of a text; the last entry is the text's size.
std::vector<size_t> CharacterStarts(const std::string& s) {
    // Continuation bytes in UTF-8 have the form 10xxxxxx and are skipped. "aé" is three bytes long
    // and gives 0, 1, 3.
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

size_t CharacterCount(const std::string& s) { return CharacterStarts(s).size() - 1; }

}  // namespace

// ---- grey

void TweenGray::Cache() const {
    // The flag is set before the lookup, so a failed lookup is not repeated: the widget has to be
    // on the object before the first read or write of the value.
    if (mCached) return;
    mCached = true;
    mWidget = GetComponent<widgets::Widget>();
    if (mWidget) mMat = QXWidgetLooks::WidgetMaterial(*mWidget);
}

float TweenGray::value() const {
    Cache();
    if (!mMat || !mMat->HasProperty(PropertyName)) return 0;
    return mMat->GetFloat(PropertyName);
}

void TweenGray::set_value(float v) {
    Cache();
    if (!mMat) return;
    // An unchanged value returns early and spares the widget a redraw. A property the material
    // lacks is not compared, so it is still written.
    if (mMat->HasProperty(PropertyName) && mMat->GetFloat(PropertyName) == v) return;
    mMat->SetFloat(PropertyName, v);
    // The widget (and through it its panel) redraws with the changed material.
    if (mWidget) mWidget->MarkAsChanged();
}

void TweenGray::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    v.Field("from", from);
    v.Field("to", to);
    v.Field("PropertyName", PropertyName);
}

// ---- typewriter

void TweenLabel::Cache() const {
    if (mCached) return;
    mCached = true;
    mLabel = GetComponent<widgets::Label>();
}

// Measured from the label's present text rather than from mValue, so a new tween picks up where
// the label stands: 5 characters shown of 10 read as 0.5.
float TweenLabel::value() const {
    Cache();
    const size_t total = CharacterCount(text);
    if (!mLabel || total == 0) return mValue;
    return static_cast<float>(CharacterCount(mLabel->text())) / static_cast<float>(total);
}

void TweenLabel::set_value(float v) {
    Cache();
    mValue = std::clamp(v, 0.f, 1.f);
    if (!mLabel) return;
    if (mValue == 0) {
        mLabel->set_text({});
        return;
    }
    const auto starts = CharacterStarts(text);
    const size_t total = starts.size() - 1;
    // The fraction is cut off: 5 characters at 0.5 give 2.5, so 2 are shown. Cutting at a
    // character start keeps multi-byte characters whole, and at 1 the last entry, the text's size,
    // yields the full text.
    const auto shown = static_cast<size_t>(static_cast<float>(total) * mValue);
    mLabel->set_text(text.substr(0, starts[std::min(shown, total)]));
}

void TweenLabel::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    v.Field("from", from);
    v.Field("to", to);
    v.Field("text", text);
}

// ---- UV scroll

void TweenUVScroll::Cache() const {
    if (mCached) return;
    mCached = true;
    mWidget = GetComponent<widgets::Texture>();
}

engine::Vector2 TweenUVScroll::value() const {
    Cache();
    if (mWidget) v_ = engine::Vector2(mWidget->uvRect().x, mWidget->uvRect().y);
    return v_;
}

void TweenUVScroll::set_value(engine::Vector2 v) {
    Cache();
    if (!mWidget) return;
    // The whole rectangle is read and written back with a new corner, which keeps its width and
    // height.
    auto r = mWidget->uvRect();
    r.x = v.x;
    r.y = v.y;
    mWidget->set_uvRect(r);
}

void TweenUVScroll::VisitFields(engine::FieldVisitor& v) {
    Tweener::VisitFields(v);
    v.Field("from", from);
    v.Field("to", to);
}

// ---- loop over positions

void TweenLoop::OnNext() {
    if (positions.empty()) return;
    // The index is a public field that templates can fill, and the list may have changed between
    // legs, so an index out of range restarts at the first position.
    if (index < 0 || static_cast<size_t>(index) >= positions.size()) index = 0;
    const size_t i = static_cast<size_t>(index);
    const engine::Vector3 from = positions[i];
    const engine::Vector3 to = i + 1 < positions.size() ? positions[i + 1] : positions[0];
    auto tw = GetComponent<widgets::TweenPosition>();
    if (!tw) tw = gameObject().AddComponent<widgets::TweenPosition>();
    tw->from = from;
    tw->to = to;
    tw->duration = duration;
    tw->style = widgets::TweenStyle::Once;
    engine::Ref<TweenLoop> self(this);
    // The reference is tested when the leg ends, since the loop component may be gone by then.
    tw->SetOnFinished(widgets::EventDelegate([self] {
        if (self) self->OnNext();
    }));
    tw->PlayForward();
    tw->ResetToBeginning();
    index = i + 1 < positions.size() ? index + 1 : 0;
}

void TweenLoop::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("positions", positions);
    v.Field("duration", duration);
    v.Field("index", index);
}

// ---- slider label

std::string UISliderLabel::FormatValue(float value, const std::string& format) {
    // Stays -1 when the format is empty or not recognised, which selects the shortest text. "F1"
    // gives 1, a bare "F" or "N" gives 2, "0.00" gives 4 - 1 - 1 = 2, and "0" gives 0.
    int decimals = -1;
    if (!format.empty()) {
        const char kind = format[0];
        if ((kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n') && format.size() <= 3) {
            decimals = format.size() == 1 ? 2 : std::atoi(format.c_str() + 1);
        } else if (auto dot = format.find('.');
                   format.find_first_not_of("0#.") == std::string::npos) {
            decimals = dot == std::string::npos ? 0 : static_cast<int>(format.size() - dot - 1);
        }
    }
    char buf[64];
    if (decimals < 0) {
        auto r = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, r.ptr);
    }
    // The cap of 20 decimals keeps the text inside the buffer: the largest float needs a sign, 39
    // digits, a point and 20 decimals, 61 characters plus the terminator.
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 20), static_cast<double>(value));
    return buf;
}

void UISliderLabel::OnChangeSliderValue() {
    if (!slider || !label) return;
    // A slider at 0.5 with format "F1" shows 50.0, and the sign is appended only when isPecent is
    // set.
    std::string text = FormatValue(slider->value() * 100, format);
    if (isPecent) text += "%";
    label->set_text(std::move(text));
}

void UISliderLabel::Start() {
    // References already set are kept; otherwise the slider is sought on this object first and
    // then among its parents.
    if (!label) label = GetComponent<widgets::Label>();
    if (!slider) slider = GetComponent<widgets::ProgressBar>();
    if (!slider) slider = gameObject().GetComponentInParent<widgets::ProgressBar>();
    if (!label || !slider) return;
    engine::Ref<UISliderLabel> self(this);
    // Remembers which slider holds the listener, because the public slider field may be pointed
    // elsewhere before OnDestroy removes it.
    listened_ = slider;
    listener_ = slider->listeners.Add([self] {
        if (self) self->OnChangeSliderValue();
    });
    // Fills the label at once instead of waiting for the first change.
    OnChangeSliderValue();
}

void UISliderLabel::OnDestroy() {
    if (listened_ && listener_ >= 0) listened_->listeners.Remove(listener_);
    listener_ = -1;
}

void UISliderLabel::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("slider", slider);
    v.Field("label", label);
    v.Field("format", format);
    v.Field("isPecent", isPecent);
}

void RegisterEffectTweeners() {
    using engine::ComponentTypes;
    ComponentTypes::Register<TweenGray>("TweenGray");
    ComponentTypes::Register<TweenLabel>("TweenLabel");
    ComponentTypes::Register<TweenUVScroll>("TweenUVScroll");
    ComponentTypes::Register<TweenLoop>("TweenLoop");
    ComponentTypes::Register<UISliderLabel>("UISliderLabel");
}

}  // namespace qx
