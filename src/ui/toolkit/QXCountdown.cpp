#include "ui/toolkit/QXCountdown.h"

#include <cctype>
#include <cstdio>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx {

namespace {
using X = QXRefDataExtension;
constexpr int32_t kDay = 24 * 3600;
}  // namespace

std::string CountdownUICtrl::TimeText(int32_t seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds >= kDay) {
        try {
            return Format(ConstDict::Instance().Get(DayTextId), seconds / kDay);
        } catch (const std::exception& e) {
            XLogger::LogException(e);
            return {};
        }
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buf;
}

void CountdownUICtrl::SetTickTime(int32_t countdown, int32_t max) {
    remainingTime = countdown;
    maxCountDown = static_cast<float>(max);
    cancel();
    engine::Ref<CountdownUICtrl> self(this);
    // A tick callback may start the countdown again; that call then owns the repeat.
    const uint64_t generation = ++generation_;
    TickTime();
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
    for (size_t i = 0; i < 6; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(color[i]))) return;
    auto rgb = ColorDict::ParseHex(std::string_view(color).substr(0, 6));
    if (rgb) SetProgressColor(ColorDict::GetColor(*rgb, 1.0f));
}

void CountdownUICtrl::SetIcon(int32_t iconID) {
    if (auto table = RefData()) X::SetSpriteName(*table, kIcon, std::to_string(iconID));
}

void CountdownUICtrl::SetTipText(const std::string& tip) {
    auto table = RefData();
    if (table && X::GetText(*table, kTip) != tip) X::SetText(*table, kTip, tip);
}

void CountdownUICtrl::cancel() {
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
