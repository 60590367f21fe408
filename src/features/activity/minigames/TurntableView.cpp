/*
 * Runs a prize wheel from the server's answers. An answer of kind 0 lays out or renews the slots
 * and shows the current result at once; an answer of kSpinKind turns the pointer in two sweeps and
 * shows the result only when the second ends. Both paths finish in SetState, which reads the
 * latest answer again and refreshes texts, frame and spin button. spinning_ is true from the
 * request until an answer or the timeout, and blocks a second request meanwhile.
 */
#include "features/activity/minigames/TurntableView.h"

#include <cmath>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/ConfirmmationResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/TweenKinds.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using engine::Vector3;
using Ext = QXRefDataExtension;

// Zeroing position and rotation and setting scale to one makes the moved transform sit exactly on
// its new parent, whatever pose it had before. If either transform is missing nothing moves.
void ResetUnder(const Ref<engine::Transform>& t, const Ref<engine::Transform>& parent) {
    if (!t || !parent) return;
    t->SetParent(parent, false);
    t->set_localPosition(Vector3{});
    t->set_localEulerAngles(Vector3{});
    t->set_localScale(Vector3::one());
}
}  // namespace

// Idx and Rate are stored before the reference data is checked, so Slot and SetState work even
// when the texts can't be drawn. Both visibilities are set each time because a later board may
// change a rate from zero to non-zero or back.
void TurntableItem::Init(int32_t idx, int32_t rate) {
    Idx = idx;
    Rate = rate;
    auto t = RefData();
    if (!t) return;
    gameObject().set_name("WheelSlot" + std::to_string(idx));
    Ext::SetText(*t, kRate, std::to_string(rate));
    Ext::SetVisiable(*t, kRate, rate != 0);
    Ext::SetVisiable(*t, kNone, rate == 0);
}

// Slot 3 gives (3 - 1) x -45 = -90 and slot 8 gives -315. Slot 1 would give 0, which from a
// pointer at 0 is no movement, hence the full turn.
float TurntableView::SlotAngle(int32_t idx) {
    const float a = static_cast<float>(idx - 1) * kSlotAngle;
    return a == 0.f ? -360.f : a;
}

// A pointer resting at 0 would get a target equal to its start and not move, so it is sent to -360
// instead.
float TurntableView::FirstSweepTarget(float currentZ) {
    return currentZ == 0.f ? -360.f : -currentZ;
}

// These parts stay hidden until an answer fills them in, so the screen doesn't show an empty
// result first.
void TurntableView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    if (auto t = RefData()) {
        Ext::SetVisiable(*t, kPointer, false);
        Ext::SetVisiable(*t, kRated, false);
        Ext::SetVisiable(*t, kSpin, false);
    }
}

// Matches the server's slot number, not the position in items. An empty reference means the wheel
// has no such slot, and callers must test for it.
Ref<TurntableItem> TurntableView::Slot(int32_t idx) const {
    for (const auto& item : items)
        if (item && item->Idx == idx) return item;
    return {};
}

void TurntableView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    if (r->get_RespType() == 0) {
        // The board's answer ends any spin in flight as well.
        if (spinning_) Release("the board came again");
        Ext::SetText(*t, kDesc, r->get_Desc().value_or(std::string()));
        const auto& awards = r->get_AwardList();
        // Emptied even when the board carries no awards, so old rates can't trigger the question
        // in _OnFunction.
        indexs.clear();
        if (awards)
            for (const auto& [idx, rate] : *awards) indexs[idx] = rate;
        if (!awards) return;
        // The wheel is laid out once; a later board renews the slots' rates in place.
        int32_t n = 0;
        for (const auto& [idx, rate] : *awards) {
            if (n >= kMaxSlots) {
                XLogger::LogWarningFormat("Prize wheel: slot {0} past the wheel's {1} left out",
                                          idx, kMaxSlots);
                break;
            }
            // n is both the position in items and the offset of the parent element, so the first
            // award sits under element 20 and the eighth under 27.
            auto item = n < static_cast<int32_t>(items.size()) ? items[static_cast<size_t>(n)]
                                                               : Ref<TurntableItem>();
            if (!item) {
                item =
                    QXRefDataBaseExtension::Instantiate<TurntableItem>(*t, kSlotParent + n, kSlot);
                if (!item) break;
                items.push_back(item);
            }
            item->gameObject().SetActive(true);
            item->Init(idx, rate);
            ++n;
        }
        if (auto slot = SetState()) {
            if (auto pointer = t->GetEngineElementTransform(kPointer)) {
                // The pose is set directly, without a sweep, so slot 1 can use plain 0 here rather
                // than the -360 of SlotAngle.
                pointer->set_localEulerAngles(
                    Vector3{0, 0, static_cast<float>(slot->Idx - 1) * kSlotAngle});
                pointer->gameObject().SetActive(true);
            }
        }
        return;
    }
    if (r->get_RespType() != kSpinKind) return;
    const bool wasSpinning = spinning_;
    // Cleared before the sweeps so that SetState can enable the button at their end. Until then
    // the button keeps the disabled look that _OnFunction gave it.
    spinning_ = false;
    if (answerTimeout_) answerTimeout_->Dispose();
    auto pointer = t->GetEngineElementTransform(kPointer);
    // A result below 1 names no slot: the texts and button are refreshed, the pointer is hidden
    // and turned back to 0, and the frame is parked away from the slots.
    if (r->get_Resualt() < 1) {
        if (SetState()) return;
        if (pointer) {
            pointer->gameObject().SetActive(false);
            pointer->set_localEulerAngles(Vector3{});
        }
        ResetUnder(t->GetEngineElementTransform(kFrame), t->GetEngineElementTransform(kParking));
        return;
    }
    // With no pointer there is no sweep to call SetState at its end, so it is called here;
    // otherwise the button would stay disabled.
    if (!pointer) {
        SetState();
        return;
    }
    pointer->gameObject().SetActive(true);
    const Vector3 now = pointer->localEulerAngles();
    Ref<TurntableView> self(this);
    const int32_t target = r->get_Resualt();
    PointAnimation(
        Vector3{now.x, now.y, FirstSweepTarget(now.z)}, 1, kSweep, [self, target, wasSpinning] {
            if (!self) return;
            auto slot = self->Slot(target);
            if (!slot) {
                // The pointer stays after its first sweep; the button must not.
                XLogger::LogWarningFormat(
                    "Prize wheel: the spin named slot {0}, which the wheel lacks", target);
                self->SetState();
                (void)wasSpinning;
                return;
            }
            auto tt = self->RefData();
            auto p = tt ? tt->GetEngineElementTransform(kPointer) : nullptr;
            if (!p) return;
            // Read again because the first sweep has moved the pointer since the answer came.
            const Vector3 at = p->localEulerAngles();
            self->PointAnimation(Vector3{at.x, at.y, SlotAngle(slot->Idx)}, 1, kSweep, [self] {
                if (self) self->SetState();
            });
        });
}

// Plays the same sweep aroundCount times and calls onFinish once, after the last. With 3 it plays,
// calls itself with 2 and then 1, and then finishes.
void TurntableView::PointAnimation(Vector3 to, int32_t aroundCount, float duration,
                                   const std::function<void()>& onFinish) {
    auto t = RefData();
    auto pointer = t ? t->GetEngineElementSceneObject(kPointer) : nullptr;
    if (!pointer) return;
    auto turn = pointer->GetOrAddComponent<widgets::TweenRotation>();
    turn->from = pointer->transform().localEulerAngles();
    turn->to = to;
    turn->duration = duration;
    turn->style = widgets::TweenStyle::Once;
    turn->ResetToBeginning();
    Ref<TurntableView> self(this);
    turn->SetOnFinished(widgets::EventDelegate(
        [self, obj = pointer, to, aroundCount, duration, onFinish] {
            if (!self || !obj) return;
            Vector3 end = to;
            // A finished full turn is stored as 0, so the next sweep starts from 0 and the exact
            // comparison in FirstSweepTarget holds.
            if (end.z == -360.f) end.z = 0.f;
            obj->transform().set_localEulerAngles(end);
            if (aroundCount - 1 > 0) {
                self->PointAnimation(to, aroundCount - 1, duration, onFinish);
                return;
            }
            if (onFinish) onFinish();
        },
        true));
    turn->PlayForward();
}

Ref<TurntableItem> TurntableView::SetState() {
    auto t = RefData();
    const auto& r = QXThriftData();
    if (!t || !r) return {};
    auto slot = Slot(r->get_Resualt());
    auto& dict = ConstDict::Instance();
    const bool rated = slot && slot->Rate > 0;
    Ext::SetText(*t, kResult,
                 rated ? Format(dict.Get(kRateFormat), slot->Rate) : dict.Get(kNoResult));
    // The frame goes under the slot's parent, beside the slot. Without a matching slot it stays
    // where it is, and parking it is left to the caller.
    if (auto frame = t->GetEngineElementTransform(kFrame); frame && slot)
        ResetUnder(frame, Ref<engine::Transform>(slot->transform().parent()));
    Ext::SetVisiable(*t, kRated, rated);
    Ext::SetText(
        *t, kTimes,
        dict.Get(kTimesText) + Format(dict.Get(kCountFormat), r->get_Times(), r->get_MaxTimes()));
    SetSpinButton();
    return slot;
}

void TurntableView::SetSpinButton() {
    auto t = RefData();
    const auto& r = QXThriftData();
    if (!t || !r) return;
    Ext::SetVisiable(*t, kSpin, true);
    Ext::SetButtonState(*t, kSpin,
                        r->get_Times() < 1 || spinning_ ? QXUITriggerState::ShowButDisable
                                                        : QXUITriggerState::Normal);
}

void TurntableView::Spin() {
    RequestFactory::SendTurntableRequest(kSpinKind);
    Await();
}

void TurntableView::Await() {
    spinning_ = true;
    // The previous timer must go first, or it could fire during this spin and free the button too
    // early.
    if (answerTimeout_) answerTimeout_->Dispose();
    Ref<TurntableView> self(this);
    answerTimeout_ =
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [self] {
                                                       if (self && self->spinning_)
                                                           self->Release("no answer came");
                                                   }),
                              kAnswerTimeout, this, false);
}

// Only the waiting ends here; the request isn't withdrawn. An answer that arrives later is still
// played, since _OnInit doesn't require spinning_.
void TurntableView::Release(const char* why) {
    XLogger::LogWarningFormat("Prize wheel: the spin button is free again: {0}", why);
    spinning_ = false;
    if (answerTimeout_) answerTimeout_->Dispose();
    SetSpinButton();
}

void TurntableView::_OnFunction(int keyEvent) {
    QXSceneViewer::_OnFunction(keyEvent);
    auto t = RefData();
    if (!t) return;
    if (keyEvent == 1) {
        GotoRunner::Goto(ConstDict::Instance().Get(kGoto), GotoSource::Config, nullptr);
        return;
    }
    if (keyEvent != 2) return;
    const auto& r = QXThriftData();
    if (!r || spinning_) return;
    // The rate at stake is that of the current result. If the result is slot 3 with rate 50, the
    // player is asked first; a result with no entry counts as 0 and spins at once.
    auto found = indexs.find(r->get_Resualt());
    const int32_t rate = found == indexs.end() ? 0 : found->second;
    // Disabled before the dialog opens, while spinning_ is still false. Declining restores the
    // button; accepting leaves it disabled until SetState or Release.
    Ext::SetButtonState(*t, kSpin, QXUITriggerState::ShowButDisable);
    if (rate < 1) {
        Spin();
        return;
    }
    auto ask = std::make_shared<msg::ConfirmmationResponse>(
        0, 0, Format(ConstDict::Instance().Get(kAsk), rate), false);
    Ref<TurntableView> self(this);
    DialogMgr::Instance().OpenConfirmmationDialog(ask, [self](bool ok) {
        if (!self) return;
        if (ok) {
            self->Spin();
            return;
        }
        if (auto tt = self->RefData()) Ext::SetButtonState(*tt, kSpin, QXUITriggerState::Normal);
    });
}

void TurntableView::_OnDestroy() {
    if (answerTimeout_) answerTimeout_->Dispose();
    QXSceneViewer::_OnDestroy();
}

void RegisterTurntableView() {
    engine::ComponentTypes::RegisterOnce<TurntableView>("TurntableView");
    engine::ComponentTypes::RegisterOnce<TurntableItem>("TurntableItem");
    // The public OnFunction is bound because _OnFunction is protected; it just passes the key on.
    QXTriggerDelegate::Register<TurntableView>("OnFunction", &TurntableView::OnFunction);
    QXTriggerDelegate::Register<TurntableView>("OnClose", &TurntableView::OnClose);
}

}  // namespace qx::features::activity
