/*
 * Counts whole seconds down with a repeated tick and shows them as time text and slider position.
 * SetTickTime runs the first tick itself and then sets up the repeat; ticks report to OnTickTime
 * down to 0, and the next one disposes the repeat and calls OnEndTime. Restart, end and
 * destruction all stop the repeat through cancel.
 */
#include "ui/toolkit/QXCountdown.h"

#include "engine/ComponentTypes.h"
#include "framework/QXTickHelper.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {

namespace {
using X = QXRefDataExtension;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string CountdownUICtrl::TimeText(int32_t seconds) {
    return Utils::GetTimeHHMMSS(seconds < 0 ? 0 : seconds, true, 1, false);
}

void CountdownUICtrl::SetTickTime(int32_t countdown, int32_t max) {
    remainingTime = countdown;
    maxCountDown = static_cast<float>(max);
    cancel();
    engine::Ref<CountdownUICtrl> self(this);
    // A tick callback may start the countdown again; that call then owns the repeat.
    const uint64_t generation = ++generation_;
    // For a countdown of 3, this tick shows 3 at once, the repeats show 2, 1 and 0, and the fourth
    // repeat ends the countdown.
    TickTime();
    // The callbacks may have destroyed the object, so self is tested before a member is read. A
    // negative start has already ended in the tick above and needs no repeat.
    if (!self || generation != generation_ || countdown < 0) return;
    ticking_ = QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                                         [self] {
                                                             if (self) self->TickTime();
                                                         }),
                                    1.0f, 1.0f, this);
}

void CountdownUICtrl::TickTime() {
    if (remainingTime < 0) {
        cancel();
        if (OnEndTime) InvokeGuarded(OnEndTime);
    } else {
        if (OnTickTime) InvokeGuarded(OnTickTime, remainingTime);
        SetTimeText(remainingTime);
        if (auto table = RefData())
            X::SetSliderValue(*table, kSlider,
                              static_cast<float>(static_cast<double>(remainingTime) /
                                                 static_cast<double>(maxCountDown)));
    }
    --remainingTime;
}

void CountdownUICtrl::SetTimeText(int32_t time) {
    if (auto table = RefData()) X::SetText(*table, kTime, TimeText(time));
}

void CountdownUICtrl::SetProgressColor(engine::Color color) {
    // The setter leaves a colour alone that differs only by rounding noise.
    if (auto table = RefData()) X::SetColor(*table, kProgressColor, color);
}

void CountdownUICtrl::SetProgressColor(const std::string& color) {
    if (color.size() < 6) return;
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(color[2 * i]);
        const int low = HexDigit(color[2 * i + 1]);
        // A bad digit among the first six characters, a leading # included, leaves the colour
        // unchanged, as it is set only after all three channels are read. FF8000 gives 1, 0.502
        // and 0; characters after the sixth are ignored.
        if (high < 0 || low < 0) return;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    SetProgressColor(engine::Color(channels[0], channels[1], channels[2], 1));
}

void CountdownUICtrl::SetIcon(int32_t iconID) {
    if (auto table = RefData()) X::SetSpriteName(*table, kIcon, std::to_string(iconID));
}

void CountdownUICtrl::SetTipText(const std::string& tip) {
    auto table = RefData();
    if (table && X::GetText(*table, kTip) != tip) X::SetText(*table, kTip, tip);
}

void CountdownUICtrl::cancel() {
    // The member is emptied before Dispose, so a nested or repeated call finds nothing to dispose.
    auto t = std::move(ticking_);
    ticking_ = nullptr;
    if (t) t->Dispose();
}

void CountdownUICtrl::_OnDestroy() {
    cancel();
    QXRefBehaviour::_OnDestroy();
}

void RegisterCountdownComponents() {
    engine::ComponentTypes::Register<CountdownUICtrl>("CountdownUICtrl");
}

}  // namespace qx
