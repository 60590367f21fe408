/*
 * Plays one floating value from SetData through Rise to Finish, which tells the listener and
 * returns the widget to its pool. Because the widget is reused, every delayed step remembers
 * serial_ and runs only if the number is still the same. SetData, Finish and OnPoolPop each raise
 * it, which cancels whatever an earlier use left waiting.
 */
#include "battle/presentation/hud/QXFBloodUI.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "framework/QXTickHelper.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Markup.h"

namespace qx::battle::presentation::hud {

using Ext = QXRefDataExtension;

void QXFBloodUI::SetData(int64_t val, const std::string& text, OnFinish onFinish, float delay) {
    callback = std::move(onFinish);
    auto table = RefData();
    if (table) {
        std::string shown;
        if (val == 0) {
            // Record texts must not style the label.
            shown = widgets::EscapeMarkup(text);
        } else if (val < 0) {
            shown = std::to_string(val);
        } else {
            shown = qx::Format(ConstDict::Instance().Get(kPositiveFormat), val);
        }
        Ext::SetText(*table, kLabel, shown);
    }
    // If a second SetData raises the serial from 4 to 5 during the delay, the first wait finds 4
    // outdated and does not start a rise.
    const uint64_t serial = ++serial_;
    engine::Ref<QXFBloodUI> self(this);
    if (delay <= 0) {
        Rise();
        return;
    }
    StartRoutineWaitForSeconds(delay, [self, serial] {
        if (self && self->serial_ == serial) self->Rise();
    });
}

void QXFBloodUI::Rise() {
    auto table = RefData();
    engine::Ref<QXFBloodUI> self(this);
    const uint64_t serial = serial_;
    auto done = [self, serial] {
        if (self && self->serial_ == serial) self->Finish();
    };
    if (table && table->GetEngineElement<nTweenGroup>(kRise)) {
        Ext::StartAnimation(*table, kRise, false, true, Ext::OnFinish(Token(), done));
        return;
    }
    // A look without its rise would float for ever and count against the roles' cap.
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(), done), 1, FramePoint::EndOfFrame, this);
}

void QXFBloodUI::Finish() {
    ++serial_;
    // Moved out and cleared before the call, so the listener runs once and a callback it sets
    // itself is not wiped. The push comes last because the listener is still handed this widget.
    auto cb = std::move(callback);
    callback = nullptr;
    if (cb) InvokeGuarded(cb, engine::Ref<QXFBloodUI>(this));
    PoolPush();
}

void QXFBloodUI::Upward() {
    auto table = RefData();
    if (!table) return;
    auto p = Ext::GetPosition(*table, kMoving);
    // Steps add up until the next pop from the pool: three calls lift the label by 105.
    p.y += kUpwardStep;
    Ext::SetPosition(*table, kMoving, p);
}

void QXFBloodUI::OnPoolPop() {
    QXRefPoolBehaviour::OnPoolPop();
    ++serial_;
    transform().set_localScale(engine::Vector3::one());
    if (auto table = RefData()) Ext::SetPosition(*table, kMoving, engine::Vector3::zero());
}

}  // namespace qx::battle::presentation::hud
