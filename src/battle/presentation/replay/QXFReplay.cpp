/*
 * Drives one recorded fight from a queued response to an outcome by stepping the engine in a loop.
 * Play seeds the random source, attaches the trace, queues the record and then runs frames until
 * the trace holds a result or a time limit passes. The trace is the only channel back from the
 * fight: the loop reads its result and its count of played actions. Both ways out detach the trace
 * first and then tear the fight down.
 */
#include "battle/presentation/replay/QXFReplay.h"

#include "battle/engine/loader/QXFightLoader.h"
#include "dispatch/ResponseParser.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Random.h"
#include "network/NetMgr.h"
#include "network/SocketClient.h"
#include "network/Wrappers.h"
#include "protocol/RpgDungeonRequest.h"
#include "ui/framework/SceneMgr.h"

namespace qx::battle::presentation::replay {

QXFReplay::QXFReplay(QXFReplayOptions options, QXFReplayTrace::Sink sink)
    : options_(options), trace_(std::make_shared<QXFReplayTrace>(std::move(sink))) {}

QXFReplay::~QXFReplay() { trace_->Detach(); }

// Empties the whole queue, tracing one line per request and handing each back to the pool. Dungeon
// requests also get their type and action id, which lets a reader match them to the actions in the
// trace.
void QXFReplay::KeepRequests() {
    auto& net = NetMgr::Instance();
    while (auto request = net.TakeRequest()) {
        std::string line = "request " + std::to_string(request->requestType);
        if (auto dungeon = std::dynamic_pointer_cast<msg::RpgDungeonRequest>(request->request))
            line += " ReqType " + std::to_string(dungeon->get_ReqType()) + " action " +
                    std::to_string(dungeon->get_Action_id());
        trace_->Line(line + ": kept in the client (replay)");
        NetPoolHelper::ReleaseRequest(request);
    }
}

// The engine steps first, so requests queued during a step are taken off in the same frame. The
// time added is the fixed frame length, whatever time scale the fight sets.
void QXFReplay::Frame() {
    engine::Loop::Step(options_.frameSeconds);
    ++frames_;
    simulated_ += options_.frameSeconds;
    KeepRequests();
}

QXFReplay::Outcome QXFReplay::Play(std::shared_ptr<msg::RpgFightResponse> record,
                                   const std::string& form) {
    frames_ = 0;
    simulated_ = 0;
    engine::Random::InitState(options_.seed);
    trace_->Attach();
    // A missing record or a missing action list counts as 0 actions here; the record is still
    // queued below.
    const auto actions =
        record && record->get_FightActionList() ? record->get_FightActionList()->size() : size_t{0};
    trace_->Line("replay of a " + form + ": " + std::to_string(actions) + " actions, seed " +
                 std::to_string(options_.seed) + ", frames of " +
                 QXFReplayTrace::Seconds(options_.frameSeconds) + " s");
    // No transport: nothing of a replay leaves the client, and no worker thread races the
    // frames for the request queue.
    SocketClient::instance().Quit();
    // The drain that routes responses, as the game makes it when it starts.
    dispatch::ResponseParser::Create();
    NetMgr::Instance().enqueueResponse(
        NetPoolHelper::CreateResponse(SceneMgr::FightRecordResponse, record));
    int started = 0;
    double lastStart = 0;
    // The limits are checked before each frame. With the default 1800 seconds and 30 frames a
    // second, that allows about 54,000 frames.
    while (!trace_->ResultAt()) {
        if (trace_->ActionsPlayed() != started) {
            started = trace_->ActionsPlayed();
            lastStart = simulated_;
        }
        // With idleSeconds at 10 and the last action seen at 42 s, this turns true once simulated
        // time reaches 52 s. At 0 the check is off and only the overall limit applies.
        const bool idle =
            options_.idleSeconds > 0 && simulated_ - lastStart >= options_.idleSeconds;
        if (simulated_ >= options_.watchdogSeconds || idle) {
            trace_->Line("watchdog: no result after " + QXFReplayTrace::Seconds(simulated_) +
                         " s of simulated time (" + std::to_string(frames_) + " frames" +
                         (idle ? ", no action started in the last " +
                                     QXFReplayTrace::Seconds(simulated_ - lastStart) + " s"
                               : std::string()) +
                         "); the replay ends");
            trace_->Detach();
            EndFight();
            return Outcome::Watchdog;
        }
        Frame();
    }
    // Detaching before the teardown keeps events raised by it out of the trace. The stored result
    // stays readable for the return value.
    trace_->Detach();
    EndFight();
    return trace_->ResultForced() ? Outcome::ForcedResult : Outcome::Result;
}

void QXFReplay::EndFight() {
    // The battle scene goes with everything bound to it (a forced result still has its timers
    // running), and the loader lets the fight go, as leaving the result does.
    auto& fights = QXFightLoader::Instance();
    // The controller is only a way to reach the scene: its root object is destroyed with all that
    // hangs below it. This happens at once, since Play runs no further frame.
    if (auto controller = fights.Controller())
        if (auto* component = dynamic_cast<engine::Component*>(controller.Get()))
            engine::DestroyImmediate(
                engine::Ref<engine::Object>(&component->transform().root()->gameObject()));
    fights.ClearAll(false);
    // What the teardown asks for goes nowhere either; the trace has ended.
    while (auto request = NetMgr::Instance().TakeRequest()) NetPoolHelper::ReleaseRequest(request);
}

// A forced result gives 1 as well, just as the watchdog does.
int ExitStatus(QXFReplay::Outcome outcome) { return outcome == QXFReplay::Outcome::Result ? 0 : 1; }

}  // namespace qx::battle::presentation::replay
