#pragma once
// A fight the road meets (the tutorial's first fight, which the game server plays for a new
// account): its trace printed as it plays, the result panel's screen dump once it stands, and
// its leave button pressed as a player would. Done once the panel is gone again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qx::battle::presentation::replay {
class QXFReplayTrace;
}

namespace qx::client {

class FightWalk {
  public:
    using Print = std::function<void(const std::string& line)>;
    explicit FightWalk(Print print);
    ~FightWalk();

    // One frame's look: the fight begun, the result panel shown or left.
    void OnFrame();
    // A fight began since the walk was made.
    bool Started() const { return started_; }
    // The result panel was left.
    bool Done() const { return done_; }

    static constexpr int32_t kResultPanel = 68006;
    // The panel's leave button, by its element id.
    static constexpr int32_t kLeaveButton = 680061;

  private:
    // The panel's leave button, as a touch target; empty while it is not there.
    static std::string LeaveButton();

    Print print_;
    std::shared_ptr<battle::presentation::replay::QXFReplayTrace> trace_;
    bool started_ = false;
    bool panelShown_ = false;
    bool done_ = false;
    int settledFrames_ = 0;
};

}  // namespace qx::client
