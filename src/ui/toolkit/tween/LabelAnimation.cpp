/*
 * Animates text changes on a label and scrolls text that is too wide for its panel. A change
 * reaches LabelAnimation through the label's listener, which picks by style a frame-by-frame
 * count, a tween group with a delta label, or both. In the mixed style the group starts first and
 * the count waits for StartNumStepSignal, then sends EndNumStempSendSignal when done. The latest
 * text is kept, so that enabling the component again shows it even if an animation was cut short.
 * LabelScrollView works separately, with one routine moving its label.
 */
#include "ui/toolkit/tween/LabelAnimation.h"

#include <algorithm>

#include "engine/Fields.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/toolkit/tween/GameTweeners.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "utility/QXRegex.h"
#include "widgets/Panel.h"

namespace qx {

namespace {

bool ParseInt(const std::string& s, int64_t& out) {
    return utility::Regex::TryParseInteger64(s, out);
}

std::string Fill(std::string pattern, const std::string& value) {
    auto at = pattern.find("{0}");
    if (at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}

}  // namespace

// ---- label animation ----

engine::Ref<widgets::Label> LabelAnimation::DeltaLabel() {
    auto table = RefData();
    return table ? table->GetElement<widgets::Label>() : engine::Ref<widgets::Label>();
}

engine::Ref<nTweenGroup> LabelAnimation::Group() {
    auto table = RefData();
    return table ? table->GetElement<nTweenGroup>() : engine::Ref<nTweenGroup>();
}

void LabelAnimation::_OnEable() {
    QXRefBehaviour::_OnEable();
    mLabel = GetComponent<widgets::Label>();
    if (mStyle == Style::None || !mLabel) {
        engine::Destroy(engine::Ref<LabelAnimation>(this));
        return;
    }
    auto table = RefData();
    // Listening is on unless element 10 is a bool holding false; without a table, or with another
    // type there, it stays on.
    Listen(!(table && table->IsThat<bool>(10) && !table->GetElement<bool>(10)));
    if (auto group = Group()) group->StopImmediate();
    if (!_strNewVal.empty()) setValue(_strNewVal);
}

// The label's listener stays in place here, so changes that arrive while the object is inactive
// still reach OnChangeValue and are written at once.
void LabelAnimation::_OnDisable() {
    TweenWaitForSignal::UnRegist(StartNumStepSignal, this);
    QXRefBehaviour::_OnDisable();
}

void LabelAnimation::_OnDestroy() {
    // A label that outlives this component must not call back into it.
    Listen(false);
    QXRefBehaviour::_OnDestroy();
}

void LabelAnimation::Listen(bool on) {
    const bool was = listening_;
    listening_ = on;
    if (!mLabel) return;
    if (on) {
        engine::Ref<LabelAnimation> self(this);
        mLabel->onTextChange = [self](const std::string& oldVal, const std::string& newVal) {
            if (self) self->OnChangeValue(oldVal, newVal);
        };
    } else if (was) {
        mLabel->onTextChange = nullptr;
    }
}

void LabelAnimation::setValue(const std::string& text) {
    if (mLabel) mLabel->SetTextPlain(text);
    if (!updateTable) return;
    if (!mTable) mTable = widgets::FindTable(transform());
    if (mTable) {
        mTable->repositionNow = true;
    } else {
        updateTable = false;
    }
}

void LabelAnimation::OnChangeValue(const std::string& oldVal, const std::string& newVal) {
    _strNewVal = newVal;
    if (!gameObject().activeInHierarchy()) {
        setValue(newVal);
        return;
    }
    int64_t from = 0, to = 0;
    switch (mStyle) {
        case Style::NumStep:
            if (ParseInt(newVal, to)) {
                // An old text that is not an integer counts as 0, so a change from "--" to "30"
                // counts from 0 to 30.
                if (!ParseInt(oldVal, from)) from = 0;
                cacheNewVal = newVal;
                StartCount(from, to, false);
            } else {
                setValue(newVal);
            }
            break;
        case Style::TweenGroup:
            ShowDelta(oldVal, newVal);
            if (Group()) {
                StartGroup(newVal);
            } else {
                setValue(newVal);
            }
            break;
        case Style::Mix:
            ShowDelta(oldVal, newVal);
            if (Group()) {
                cacheOldVal = oldVal;
                cacheNewVal = newVal;
                StartGroup(newVal);
                engine::Ref<LabelAnimation> self(this);
                // The action reads the cached texts when it runs. A second change before the
                // signal therefore needs no new registration, which Regist would ignore for the
                // same key anyway.
                TweenWaitForSignal::Regist(StartNumStepSignal, this, [self] {
                    if (self) self->startNumStep();
                });
            } else if (ParseInt(newVal, to)) {
                if (!ParseInt(oldVal, from)) from = 0;
                StartCount(from, to, false);
            } else {
                setValue(newVal);
            }
            break;
        case Style::None:
            setValue(newVal);
            break;
    }
}

void LabelAnimation::ShowDelta(const std::string& oldVal, const std::string& newVal) {
    auto delta = DeltaLabel();
    if (!delta) return;
    delta->gameObject().SetActive(true);
    int64_t a = 0, b = 0;
    // From "10" to "15" shows +5 in S_1; from "15" to "10" shows -5 in S_2, whose minus sign comes
    // from the number itself.
    if (ParseInt(oldVal, a) && ParseInt(newVal, b) && a != b) {
        int64_t diff = b - a;
        delta->set_text(Fill(diff >= 1 ? S_1 : S_2, std::to_string(diff)));
    }
}

void LabelAnimation::StartGroup(const std::string& newVal) {
    // Callers must have checked that a group exists, since it is used here without a test.
    auto group = Group();
    group->ResetToBegin();
    engine::Ref<LabelAnimation> self(this);
    // The callback keeps its own copy of the text and is set before the start, so it is in place
    // however soon the group finishes.
    group->SetFinish([self, newVal] {
        if (!self) return;
        self->setValue(newVal);
        if (auto delta = self->DeltaLabel()) delta->gameObject().SetActive(false);
    });
    group->OnSafeStart(false, 1);
}

void LabelAnimation::startNumStep() {
    int64_t from = 0, to = 0;
    if (ParseInt(cacheNewVal, to)) {
        if (!ParseInt(cacheOldVal, from)) from = 0;
        StartCount(from, to, true);
    } else {
        setValue(cacheNewVal);
        // With nothing to count, the end signal is sent at once, so that a step waiting for it is
        // not left hanging.
        TweenWaitForSignal::Dispatch(EndNumStempSendSignal, false);
    }
}

void LabelAnimation::StartCount(int64_t from, int64_t to, bool sendSignal) {
    // One count at a time: a new change takes over from a count still running.
    count_.Stop();
    count_ = StartRoutine(Count(from, to, sendSignal));
}

// Division truncates, so MaxFrame sets the step and is not a strict limit: 0 to 125 with MaxFrame
// 50 steps by 2, reaches 124 after 62 frames and is clamped to 125 on the 63rd. A change smaller
// than MaxFrame, such as 0 to 7, steps by 1.
engine::Routine LabelAnimation::Count(int64_t from, int64_t to, bool sendSignal) {
    int64_t change = to - from;
    int64_t step = MaxFrame == 0 ? 0 : change / MaxFrame;
    if (step == 0) step = change > 0 ? 1 : -1;
    int64_t value = from;
    while (value != to) {
        co_await engine::WaitForEndOfFrame();
        value += step;
        if ((step > 0 && value > to) || (step < 0 && value < to)) value = to;
        setValue(std::to_string(value));
    }
    if (from == to) setValue(std::to_string(to));
    if (sendSignal) TweenWaitForSignal::Dispatch(EndNumStempSendSignal, false);
}

void LabelAnimation::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("mStyle", mStyle);
    v.Field("MaxFrame", MaxFrame);
    v.Field("updateTable", updateTable);
    v.Field("StartNumStepSignal", StartNumStepSignal);
    v.Field("EndNumStempSendSignal", EndNumStempSendSignal);
}

// ---- scrolling label ----

namespace {
template <class T>
engine::Ref<T> Element(IQXRefData* table, int id) {
    if (!table) return {};
    auto go = table->GetEngineElementSceneObject(id);
    return go ? go->GetComponent<T>() : engine::Ref<T>();
}
}  // namespace

std::string LabelScrollView::value() {
    auto label = Element<widgets::Label>(RefData().Get(), 1);
    return label ? label->text() : std::string();
}

void LabelScrollView::set_value(const std::string& text) {
    auto label = Element<widgets::Label>(RefData().Get(), 1);
    if (label) label->set_text(text);
    auto panel = Element<widgets::Panel>(RefData().Get(), 2);
    if (!panel || !label) return;
    label->processedText();  // a resizing label takes its size from the text here
    float width = static_cast<float>(label->width());
    float clip = panel->clipSize.x;
    // Ends the previous scroll first; otherwise it would keep moving the label alongside the new
    // one.
    StopAllRoutines();
    label->transform().set_localPosition(engine::Vector3::zero());
    if (clip > width) {
        label->set_pivot(widgets::Pivot::Center);
        return;
    }
    label->set_pivot(widgets::Pivot::Left);
    // A width of 300 in a clip of 200 gives a limit of 350, about 8.75 seconds a pass at 40 units
    // per second. The limit has to be positive: Scroll waits for a frame only inside its inner
    // loop and would spin without end otherwise.
    if (gameObject().activeInHierarchy()) StartRoutine(Scroll(label, width - clip / 2 + 150));
}

engine::Routine LabelScrollView::Scroll(engine::Ref<widgets::Label> label, float limit) {
    for (;;) {
        if (!label) co_return;
        label->transform().set_localPosition(engine::Vector3::zero());
        float offset = 0;
        while (offset < limit) {
            co_await engine::WaitForEndOfFrame();
            // The label may have been destroyed during the wait.
            if (!label) co_return;
            offset += 40 * engine::Time::deltaTime();
            auto p = label->transform().localPosition();
            label->transform().set_localPosition({-offset, p.y, p.z});
        }
    }
}

}  // namespace qx
