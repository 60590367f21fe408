/*
 * Holds the values of toggles, bars, sliders, text inputs and popup lists and reports their
 * changes. A change is checked, stored, drawn by Show and then reported, first through the
 * EventDelegate list and then through the listeners, so a listener reads the new value. One
 * ControlState shared by all controls holds the enabled toggles, the selected input and the
 * control now reporting; the current() calls read it and name a control only while its report
 * runs.
 */
#include "widgets/Controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/StaticReset.h"
#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace widgets {

namespace {

struct ControlState {
    std::vector<engine::Ref<Toggle>> toggles;
    engine::Ref<Toggle> currentToggle;
    engine::Ref<ProgressBar> currentBar;
    engine::Ref<Input> currentInput;
    engine::Ref<Input> selection;
    engine::Ref<PopupList> currentPopup;
};
// Built on first use, so it is ready even when another static initialiser asks for it.
ControlState& State() {
    static ControlState s;
    return s;
}
qx::StaticResetRegistration resetControls([] { State() = ControlState(); });

// Makes `slot` name `self` while a change is reported, and restores the outer report after (a
// listener may change another control).
template <class T>
class Reporting {
  public:
    // saved_ copies the slot before the body overwrites it. If A's listener changes B, current()
    // names B during the inner report and A again afterwards; the destructor restores it even when
    // a listener throws.
    Reporting(engine::Ref<T>& slot, T* self) : slot_(slot), saved_(slot) {
        slot_ = engine::Ref<T>(self);
    }
    ~Reporting() { slot_ = saved_; }
    Reporting(const Reporting&) = delete;
    Reporting& operator=(const Reporting&) = delete;

  private:
    engine::Ref<T>& slot_;
    engine::Ref<T> saved_;
};

// Counts the bytes that do not continue a UTF-8 sequence: "é" is the two bytes C3 A9, of which
// only C3 counts, giving 1.
size_t CodePoints(std::string_view s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

// Toggle

engine::Ref<Toggle> Toggle::current() { return State().currentToggle; }

// Prunes dead references before returning the shared list itself. Toggles join and leave it as
// they are enabled and disabled, so a loop that runs listeners must work on a copy.
const std::vector<engine::Ref<Toggle>>& Toggle::list() {
    std::erase_if(State().toggles, [](const auto& t) { return !t; });
    return State().toggles;
}

void Toggle::AddToList(const engine::Ref<Toggle>& t) {
    auto& all = State().toggles;
    if (t && std::find(all.begin(), all.end(), t) == all.end()) all.push_back(t);
}

void Toggle::RemoveFromList(const Toggle* t) {
    std::erase_if(State().toggles, [t](const auto& e) { return !e || e.Get() == t; });
}

// Disabled toggles have left the list and are not found; an empty reference means none in the
// group is on.
engine::Ref<Toggle> Toggle::GetActiveToggle(int group) {
    for (auto& t : list()) {
        if (t->group == group && t->value_) return t;
    }
    return {};
}

void Toggle::Start() {
    // A value given by Set before Start wins over startsActive.
    if (!setBeforeStart_) value_ = startsActive;
    Show();
}

void Toggle::OnEnable() { AddToList(engine::Ref<Toggle>(this)); }

void Toggle::OnDisable() { RemoveFromList(this); }

void Toggle::Set(bool on, bool notify) {
    // Marked before the early return below, so even a Set to the present value overrides
    // startsActive.
    if (!HasStarted()) setBeforeStart_ = true;
    if (on == value_) return;
    // The last toggle on in a group refuses to go off unless the group may be empty. Group 0 means
    // ungrouped and skips this rule.
    if (!on && group != 0 && !optionCanBeNone) {
        bool otherOn = std::any_of(list().begin(), list().end(), [this](const auto& t) {
            return t.Get() != this && t->group == group && t->value_;
        });
        if (!otherOn) return;
    }
    // Stored before the others are switched off: each of them looks for another toggle that is on,
    // finds this one and so may go off.
    value_ = on;
    // The others go off before this one reports, so listeners see the group's final state.
    if (on && group != 0) {
        // Loops over a copy because listeners called by the nested Set may enable, disable or
        // destroy toggles.
        for (auto& t : std::vector<engine::Ref<Toggle>>(list())) {
            if (t && t.Get() != this && t->group == group) t->Set(false, notify);
        }
    }
    Show();
    if (!notify) return;
    Reporting<Toggle> report(State().currentToggle, this);
    EventDelegate::Execute(onChange);
    listeners.Call(this);
}

void Toggle::OnTouchClick() {
    // A grouped toggle that is on stays on when clicked, unless the group allows none.
    if (value_ && group != 0 && !optionCanBeNone) return;
    Set(!value_);
}

void Toggle::Show() {
    if (activeSprite) activeSprite->set_alpha(value_ ? 1.0f : 0.0f);
}

std::string Toggle::DumpState() const { return value_ ? "toggle=on" : "toggle=off"; }

void Toggle::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("group", group);
    v.Field("startsActive", startsActive);
    v.Field("optionCanBeNone", optionCanBeNone);
    v.Field("activeSprite", activeSprite);
    EventDelegate::VisitList(v, "onChange", onChange);
}

// ProgressBar and Slider

engine::Ref<ProgressBar> ProgressBar::current() { return State().currentBar; }

// NaN is replaced first because std::clamp would pass it through. With 5 steps the value snaps to
// quarters: 0.6 * 4 = 2.4 rounds to 2, giving 0.5. Comparing after the snap means a move within
// the same step reports nothing.
void ProgressBar::set_value(float v) {
    if (std::isnan(v)) v = 0;
    v = std::clamp(v, 0.0f, 1.0f);
    if (numberOfSteps > 1) {
        float steps = static_cast<float>(numberOfSteps - 1);
        v = std::round(v * steps) / steps;
    }
    if (v == value_) return;
    value_ = v;
    Show();
    Reporting<ProgressBar> report(State().currentBar, this);
    EventDelegate::Execute(onChange);
    listeners.Call(this);
}

void ProgressBar::Show() {
    if (!foreground) return;
    // A filled sprite keeps its size and takes the value as its fill amount; any other foreground
    // is resized, so 0.25 of a fullWidth of 200 is 50.
    if (auto* sprite = dynamic_cast<Sprite*>(foreground.Get());
        sprite && sprite->type() == SpriteType::Filled) {
        sprite->set_fillAmount(value_);
        return;
    }
    foreground->set_width(static_cast<int>(std::lround(value_ * static_cast<float>(fullWidth))));
    // An empty bar draws no fill: at its least width the fill would still show as a sliver.
    const bool shown = value_ > 0.001f;
    // fillShown_ remembers the last state, so set_enabled is called only when the value crosses
    // the threshold.
    if (shown != fillShown_) {
        foreground->set_enabled(shown);
        fillShown_ = shown;
    }
}

std::string ProgressBar::DumpState() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s=%.2f", DumpName(), static_cast<double>(value_));
    return buf;
}

void ProgressBar::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("value", value_);
    v.Field("foreground", foreground);
    v.Field("fullWidth", fullWidth);
    v.Field("numberOfSteps", numberOfSteps);
    EventDelegate::VisitList(v, "onChange", onChange);
    // The visitor may have written value_ directly, so the range is restored here without a
    // report. A fullWidth of at least 2 also keeps the division in Slider::OnTouchDrag away from
    // zero.
    value_ = std::isnan(value_) ? 0 : std::clamp(value_, 0.0f, 1.0f);
    fullWidth = std::max(fullWidth, 2);
}

// A drag across the full width covers the whole range: with a fullWidth of 200, 50 to the right
// adds 0.25.
void Slider::OnTouchDrag(engine::Vector2 delta) {
    set_value(value() + delta.x / static_cast<float>(fullWidth));
}

// Input

engine::Ref<Input> Input::selection() { return State().selection; }
engine::Ref<Input> Input::current() { return State().currentInput; }

bool Input::isSelected() const { return State().selection.Get() == this; }

// One input at most is selected, so selecting this one replaces the other. Deselecting an input
// that is not selected leaves the present selection alone.
void Input::set_isSelected(bool selected) {
    if (selected) {
        State().selection = engine::Ref<Input>(this);
    } else if (isSelected()) {
        State().selection = {};
    }
}

void Input::OnDisable() { set_isSelected(false); }

// Takes the text as given; validation and characterLimit apply only to what comes through Insert.
void Input::set_value(std::string text) {
    if (text == value_) return;
    value_ = std::move(text);
    Changed();
}

// Builds the result in `typed` and stores it once, so a pasted run makes one change report. A line
// break stores and submits what came before it, then rereads value_, since a submit listener may
// have changed it: with a listener that clears the field, "ab\ncd" leaves "cd".
void Input::Insert(std::string_view text) {
    std::string typed = value_;
    size_t count = CodePoints(typed);
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            set_value(std::move(typed));
            Submit();
            typed = value_;
            count = CodePoints(typed);
            ++i;
            continue;
        }
        // Takes a whole UTF-8 sequence at a time, so a character is never cut by the limit or a
        // filter.
        size_t len = 1;
        while (i + len < text.size() && (text[i + len] & 0xC0) == 0x80) ++len;
        std::string_view ch = text.substr(i, len);
        i += len;
        bool ascii = len == 1 && (c & 0x80) == 0;
        bool digit = ascii && c >= '0' && c <= '9';
        bool letter = ascii && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
        if (validation == InputValidation::Integer && !digit && !(c == '-' && typed.empty()))
            continue;
        // A digit typed over a bare zero (a count field's start) takes its place: "0" then 4
        // reads 4, not 04.
        if (validation == InputValidation::Integer && digit && (typed == "0" || typed == "-0")) {
            typed.pop_back();
            // Uncounted before the limit test, so with a limit of 1 typing 4 over "0" still gives
            // "4".
            --count;
        }
        if (validation == InputValidation::Alphanumeric && !digit && !letter) continue;
        // Skips the character but carries on, so a later line break still submits.
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) continue;
        typed += ch;
        ++count;
    }
    set_value(std::move(typed));
}

// Steps back over continuation bytes to the start of the last character, so deleting "é" removes
// both of its bytes.
void Input::DeleteBackward() {
    if (value_.empty()) return;
    size_t end = value_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(value_[end]) & 0xC0) == 0x80) --end;
    set_value(value_.substr(0, end));
}

// Reports even when the value is empty or unchanged.
void Input::Submit() {
    Reporting<Input> report(State().currentInput, this);
    EventDelegate::Execute(onSubmit);
    submitListeners.Call(this);
}

void Input::Changed() {
    Show();
    Reporting<Input> report(State().currentInput, this);
    EventDelegate::Execute(onChange);
    changeListeners.Call(this);
}

namespace {
// One '*' per UTF-8 code point.
std::string Masked(const std::string& text) { return std::string(CodePoints(text), '*'); }
}  // namespace

void Input::Show() {
    if (!label) return;
    if (value_.empty()) {
        // The default text is only drawn; value_ stays empty.
        label->set_text(defaultText);
    } else if (isPassword) {
        label->set_text(Masked(value_));
    } else {
        label->set_text(label->supportEncoding() ? EscapeMarkup(value_) : value_);
    }
}

std::string Input::DumpState() const {
    // A password is masked here too, which keeps its characters out of the dump.
    std::string s = "input=\"" + (isPassword ? Masked(value_) : value_) + "\"";
    if (isSelected()) s += " selected";
    return s;
}

void Input::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("value", value_);
    v.Field("label", label);
    v.Field("defaultText", defaultText);
    v.Field("characterLimit", characterLimit);
    v.Field("validation", validation);
    v.Field("isPassword", isPassword);
    EventDelegate::VisitList(v, "onChange", onChange);
    EventDelegate::VisitList(v, "onSubmit", onSubmit);
}

// PopupList

engine::Ref<PopupList> PopupList::current() { return State().currentPopup; }

// Accepts an item that is not in `items`; only Pick checks the list.
void PopupList::set_value(std::string item) {
    if (item == value_) return;
    value_ = std::move(item);
    Show();
    Reporting<PopupList> report(State().currentPopup, this);
    EventDelegate::Execute(onChange);
    listeners.Call(this);
}

bool PopupList::Pick(std::string_view item) {
    if (!open_) return false;
    if (std::find(items.begin(), items.end(), item) == items.end()) return false;
    // Closed before the value is set, so listeners find the list already closed. Picking the
    // present item closes it and returns true without a change report.
    open_ = false;
    set_value(std::string(item));
    return true;
}

void PopupList::Show() {
    if (label) label->set_text(label->supportEncoding() ? EscapeMarkup(value_) : value_);
}

std::string PopupList::DumpState() const {
    std::string s = "popup=\"" + value_ + "\"";
    if (open_) s += " open";
    return s;
}

void PopupList::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("value", value_);
    v.Field("items", items);
    v.Field("label", label);
    EventDelegate::VisitList(v, "onChange", onChange);
}

}  // namespace widgets
