#pragma once
// A recorded fight played headless at full speed: the record goes in as response 231, the way a
// recorded-fight fetch hands it to the client, and takes the real road from there (the response
// row, the fight loader, the battle scene, the battle field controller, the roles and their
// machines) while frames of a fixed length run back to back, with no sleeping and no wall clock.
// The engine's one random source is seeded first. Requests the fight sends stay in the client:
// each is taken off the network manager's queue and traced instead of sent. A watchdog in
// simulated time ends a fight that never reaches its result.
#include <cstdint>
#include <memory>
#include <string>

#include "battle/presentation/replay/QXFReplayTrace.h"
#include "protocol/RpgFightResponse.h"

namespace qx::battle::presentation::replay {

struct QXFReplayOptions {
    static constexpr uint32_t kDefaultSeed = 1;
    uint32_t seed = kDefaultSeed;
    // One frame at 30 frames a second, as the client runs.
    float frameSeconds = 1.0f / 30.0f;
    // Unscaled simulated seconds; the result of a long fight comes well inside this.
    double watchdogSeconds = 1800;
    // When above 0: a fight in which no action starts for this many unscaled simulated seconds
    // (from the start, or from the last action's start) has stalled and ends as the watchdog
    // ends it. A played action's result comes within a few seconds of its start.
    double idleSeconds = 0;
};

class QXFReplay {
  public:
    enum class Outcome { Result, ForcedResult, Watchdog };

    QXFReplay(QXFReplayOptions options, QXFReplayTrace::Sink sink);
    ~QXFReplay();

    // Plays the fight to its result (or the watchdog). The trace's first line names the fight.
    Outcome Play(std::shared_ptr<msg::RpgFightResponse> record, const std::string& form);

    const QXFReplayTrace& Trace() const { return *trace_; }
    // Frames run by the last Play, and the unscaled simulated seconds they took.
    int64_t Frames() const { return frames_; }
    double SimulatedSeconds() const { return simulated_; }

    // One frame as Play runs it (for callers that run frames around a replay, such as the
    // benchmark): steps the engine and takes the requests off the queue.
    void Frame();

  private:
    void KeepRequests();
    void EndFight();

    QXFReplayOptions options_;
    std::shared_ptr<QXFReplayTrace> trace_;
    int64_t frames_ = 0;
    double simulated_ = 0;
};

// The exit status of a replay: 0 for a fight that reached its result, 1 for one that a
// watchdog ended.
int ExitStatus(QXFReplay::Outcome outcome);

}  // namespace qx::battle::presentation::replay
