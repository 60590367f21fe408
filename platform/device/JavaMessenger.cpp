/*
 * Queues text messages for scene objects and hands them over from a per-frame callback, the pump.
 * Sending starts the pump if none runs and stamps the message with the frame it is due; drain then
 * delivers what is due and stops the pump once nothing waits. Queue, delivery record and pump
 * share one static state without a lock.
 */
#include "device/JavaMessenger.h"

#include <algorithm>

#include "base/StaticReset.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "rx/MainThreadScheduler.h"

namespace device {
namespace {

struct Message {
    int64_t due = 0;
    std::string object;
    std::string method;
    std::string text;
    std::function<std::string()> compose;
};

struct State {
    std::vector<Message> pending;
    std::vector<JavaMessenger::Delivery> delivered;
    rx::DisposablePtr pump;
    State() {
        // The callback may keep this because the one State is a function static that never moves.
        // The pump is disposed before its handle is dropped, so no frame callback outlives the
        // reset.
        qx::RegisterStaticReset([this] {
            if (pump) pump->Dispose();
            pump.reset();
            pending.clear();
            delivered.clear();
        });
    }
};

State& state() {
    static State s;
    return s;
}

int64_t currentFrame() {
    const auto* clock = rx::MainThreadScheduler::GetClock();
    return clock ? clock->FrameCount() : 0;
}

void drain();

void ensurePump() {
    auto& s = state();
    if (s.pump && !s.pump->IsDisposed()) return;
    s.pump = rx::MainThreadScheduler::EveryFrame(rx::FramePoint::UpdatePass, [] { drain(); });
}

void deliver(Message& m) {
    auto& s = state();
    // Composing comes before the lookup, so its side effects happen even when no object is found.
    // If it throws, the message is dropped and leaves no Delivery.
    if (m.compose) {
        try {
            m.text = m.compose();
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
            return;
        }
    }
    JavaMessenger::Delivery d{m.object, m.method, m.text, currentFrame(), false};
    auto target = engine::GameObject::Find(m.object);
    if (target) {
        d.received = true;
        // The engine catches and logs what a handler throws, so one bad handler stops nothing.
        target->SendMessage(m.method, std::string(m.text));
    } else {
        engine::Debug::LogWarning("Java message " + m.method + ": no object named " + m.object);
    }
    // Recorded after the handler has run, so a handler that reads Deliveries does not yet see its
    // own message.
    s.delivered.push_back(std::move(d));
}

void drain() {
    auto& s = state();
    const int64_t now = currentFrame();
    // Take what is due first: a handler may send more, which waits for a later frame.
    std::vector<Message> due;
    // Messages still waiting move to the front and due ones to the back, both in sending order. At
    // frame 7, due frames 7, 8, 6 leave 8 pending and deliver 7, then 6.
    auto split = std::stable_partition(s.pending.begin(), s.pending.end(),
                                       [now](const Message& m) { return m.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(s.pending.end()));
    s.pending.erase(split, s.pending.end());
    for (auto& m : due) deliver(m);
    // Checked after the handlers ran: if one of them sent something, the queue is not empty and
    // the pump stays.
    if (s.pending.empty() && s.pump) {
        s.pump->Dispose();
        s.pump.reset();
    }
}

}  // namespace

namespace {
void enqueue(Message m, int delayFrames) {
    ensurePump();  // binds the scheduler to its clock first, so the frame below is current
    // A delay of 0 or less counts as 1: sent at frame 10 with delay 0, the message is due at frame
    // 11.
    m.due = currentFrame() + std::max(1, delayFrames);
    state().pending.push_back(std::move(m));
}
}  // namespace

void JavaMessenger::Send(std::string objectName, std::string method, std::string text,
                         int delayFrames) {
    Message m;
    m.object = std::move(objectName);
    m.method = std::move(method);
    m.text = std::move(text);
    enqueue(std::move(m), delayFrames);
}

void JavaMessenger::SendComposed(std::string objectName, std::string method,
                                 std::function<std::string()> compose, int delayFrames) {
    Message m;
    m.object = std::move(objectName);
    m.method = std::move(method);
    m.compose = std::move(compose);
    enqueue(std::move(m), delayFrames);
}

std::size_t JavaMessenger::Pending() { return state().pending.size(); }

std::vector<JavaMessenger::Delivery> JavaMessenger::Deliveries() { return state().delivered; }

void JavaMessenger::ClearDeliveries() { state().delivered.clear(); }

}  // namespace device
