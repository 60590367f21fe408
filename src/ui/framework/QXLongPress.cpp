/*
 * Turns a held press into repeated events with growing amounts. OnHandlePress resets the counters
 * and arms the handler, OnUpdate then runs down the start delay and the repeat timer on each tick,
 * and ChooseStage swaps in the values of the stage reached before Send raises the event. Stop
 * disarms it and reports the total.
 */
#include "ui/framework/QXLongPress.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "framework/QXTickHelper.h"
#include "widgets/Events.h"

namespace qx {

void QXUIEventLongPressHandler::_OnAwake() {
    QXBehaviour::_OnAwake();
    if (!bindListener) return;
    auto listener = gameObject().GetComponent<widgets::EventListener>();
    if (!listener) return;
    auto self = engine::Ref<QXUIEventLongPressHandler>(this);
    // The callback already on the listener is kept and runs first, so binding here does not
    // silence it. The captured Ref is tested on each call because the listener may still fire
    // after this handler is destroyed.
    listener->onPress = [self, prev = listener->onPress](bool down) {
        if (prev) prev(down);
        if (self) down ? self->OnHandlePress() : self->OnHandleRelease();
    };
}

void QXUIEventLongPressHandler::_OnEable() {
    QXBehaviour::_OnEable();
    QXTickHelper::Update(QXTickHelper::DeltaAction(Token(), [this](float dt) { OnUpdate(dt); }),
                         static_cast<IDisposableOnDestroy*>(this));
}

void QXUIEventLongPressHandler::_OnDisable() {
    QXBehaviour::_OnDisable();
    ForceRaiseDispose();
}

void QXUIEventLongPressHandler::OnHandlePress() {
    _times = 0;
    _duration = 0;
    totalNum = 0;
    _actived = true;
    _startTime = startTime;
    // A new press starts with its repeat timer run out, so its first repeat comes right after the
    // start delay whatever the previous press left.
    _tick = 0;
    // No stage has index -1, so ChooseStage(0) loads the first stage afresh even when the last
    // press ended in it.
    ctrlIndex = -1;
    ChooseStage(0);
    if (sendOnPress) Send(1);
}

void QXUIEventLongPressHandler::Stop() {
    _actived = false;
    QXTriggerDelegate::Execute(releaseEvents, TriggerCallArgs::Code(totalNum));
}

void QXUIEventLongPressHandler::OnUpdate(float dt) {
    if (!_actived) return;
    _startTime -= dt;
    if (_startTime > 0) return;
    // The frame that ends the start delay counts in full and goes on to the repeat. With a delay
    // of 0.1 and frames of 0.04, the third frame is the first to get here.
    _duration += dt;
    _tick -= dt;
    if (_tick > 0) return;
    ChooseStage(_duration);
    // Set after ChooseStage so that a new stage's interval applies at once. The timer is set, not
    // added to, so a long frame yields one repeat and its overshoot is dropped.
    _tick = tick;
    _times += 1;
    // With addition 1 and minNum 0 the repeats carry 1, 2, 3 and so on up to maxNum. The cast
    // drops fractions: addition 0.5 gives 0, 1, 1, 2, and Send skips the 0.
    const auto amount =
        static_cast<int32_t>(addition * static_cast<float>(_times) + static_cast<float>(minNum));
    if (maxNum >= 1 && amount >= maxNum) {
        Send(maxNum);
    } else {
        Send(amount);
    }
}

void QXUIEventLongPressHandler::ChooseStage(float holding) {
    // Without stages the handler's own values hold.
    if (ctrls.empty()) return;
    int32_t index = 0;
    if (ctrls.size() >= 2) {
        // Searching from the end finds the latest stage already passed, which needs the stages in
        // ascending time. With times 0, 1 and 3, holding for 2 seconds gives index 1; when no time
        // is below the holding time, index 0 stands.
        for (size_t i = ctrls.size(); i-- > 0;) {
            if (ctrls[i].time < holding) {
                index = static_cast<int32_t>(i);
                break;
            }
        }
    }
    if (index == ctrlIndex) return;
    ctrlIndex = index;
    // Growth starts over in a new stage: with minNum 10 and addition 2 its first repeat carries
    // 12, if maxNum allows.
    _times = 0;
    const auto& stage = ctrls[static_cast<size_t>(index)];
    addition = stage.addition;
    maxNum = stage.maxNum;
    minNum = stage.minNum;
    tick = stage.tick;
}

void QXUIEventLongPressHandler::Send(int32_t amount) {
    if (amount < 1) return;
    totalNum += amount;
    QXTriggerDelegate::Execute(longPressEvents,
                               longPressMethodName.empty()
                                   ? TriggerCallArgs::Code(amount)
                                   : TriggerCallArgs::NameCode(longPressMethodName, amount));
}

void QXUIEventLongPressHandler::VisitFields(engine::FieldVisitor& v) {
    QXBehaviour::VisitFields(v);
    v.Field("longPressMethodName", longPressMethodName);
    QXTriggerDelegate::VisitList(v, "longPressEvents", longPressEvents);
    QXTriggerDelegate::VisitList(v, "releaseEvents", releaseEvents);
    v.Field("sendOnPress", sendOnPress);
    v.Field("startTime", startTime);
    v.Field("tick", tick);
    v.StructList("ctrls", ctrls, [](engine::FieldVisitor& e, LongPressCtrlData& c) {
        e.Field("time", c.time);
        e.Field("maxNum", c.maxNum);
        e.Field("minNum", c.minNum);
        e.Field("addition", c.addition);
        e.Field("tick", c.tick);
    });
    v.Field("bindListener", bindListener);
}

}  // namespace qx
