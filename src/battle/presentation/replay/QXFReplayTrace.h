#pragma once
// The trace of a headless replay, one line per event of the fight as the battle field controller
// reports it: each action as it plays, each skipped action with its reason, the harmed role's
// HP, max HP, dander, death and buffers after each harm, requests that a replay keeps to itself,
// and the result. Every line starts with the game time it came at, counted from Attach. Nothing in
// it depends on addresses, the wall clock or the order of an unordered container, so one fight and
// one seed give the same text on every run.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/engine/role/QXFAIRole.h"
#include "protocol/FightActionResponse.h"
#include "protocol/HarmTargetResponse.h"

namespace qx::battle::presentation::replay {

namespace msg = ::com::tolvo::messages;

class QXFReplayTrace : public std::enable_shared_from_this<QXFReplayTrace> {
  public:
    // A harm as the role's data stood right after it.
    struct Harm {
        int32_t target = 0;
        int64_t hp = 0, maxHp = 0;
        int32_t dander = 0;
        bool dead = false;
        double at = 0;
    };

    using Sink = std::function<void(const std::string&)>;
    // The sink gets each line as it is written (it may be empty).
    explicit QXFReplayTrace(Sink sink);
    ~QXFReplayTrace();

    // Hooks the trace onto the controller's observer; Detach (or destruction) clears it.
    void Attach();
    void Detach();

    // A line stamped with the game time since Attach.
    void Line(const std::string& text);
    double Now() const;
    const std::vector<std::string>& Lines() const { return lines_; }
    // The whole trace, one line each, each ending in a newline.
    std::string Text() const;

    // Game time of the last action played and of the result, when they came.
    std::optional<double> LastActionAt() const { return lastActionAt_; }
    std::optional<double> ResultAt() const { return resultAt_; }
    bool ResultForced() const { return resultForced_; }
    const std::vector<Harm>& Harms() const { return harms_; }
    // Ids of the actions played and skipped, in order.
    const std::vector<int32_t>& Played() const { return playedIds_; }
    const std::vector<int32_t>& Skipped() const { return skippedIds_; }
    int ActionsPlayed() const { return static_cast<int>(playedIds_.size()); }
    int ActionsSkipped() const { return static_cast<int>(skippedIds_.size()); }

    // Three decimals, fixed: the trace's one way to print seconds.
    static std::string Seconds(double seconds);
    // "role 1001 team 1 hp 900/1000 dander 50 alive buffers -" for the role as its data stands.
    static std::string DescribeRole(QXFAIRole& role);

  private:
    void OnAction(const msg::FightActionResponse& action);
    void OnSkipped(const msg::FightActionResponse& action, const std::string& reason);
    void OnHarm(engine::Ref<QXFAIRole> role, const msg::HarmTargetResponse& harm);
    void OnResult(bool forced);

    Sink sink_;
    std::vector<std::string> lines_;
    std::vector<Harm> harms_;
    std::vector<int32_t> playedIds_, skippedIds_;
    std::optional<double> lastActionAt_, resultAt_;
    bool resultForced_ = false;
    bool attached_ = false;
    double base_ = 0;
};

}  // namespace qx::battle::presentation::replay
