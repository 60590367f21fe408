#pragma once
// Values counted toward their targets one step a frame (the owner's Update steps them): the
// level and bonus numbers and the experience line of the formation screens. Values are 64-bit
// and every run ends on its exact target.
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

namespace qx::features::gear {

class CountUps {
  public:
    using One = std::function<void(int64_t)>;
    using Two = std::function<void(int64_t, int64_t)>;
    using Done = std::function<void()>;
    // When a value takes its target: within one of it, or the card's rule (just short of it
    // from below, or a little past it).
    enum class Snap { WithinOne, Card };

    // A tenth of the way each frame; an equal start writes the target and ends at once.
    void Start(int64_t from, int64_t to, One step, Done onFinish, Snap snap = Snap::WithinOne);
    // Two values, `share` of the way each frame (clamped to 0..1).
    void Start(int64_t from, int64_t to, int64_t from1, int64_t to1, float share, Two step,
               Done onFinish);
    // One frame of every run; runs started meanwhile take their first step next frame.
    void Step();
    bool Running() const { return !runs_.empty() || !started_.empty(); }
    size_t Count() const { return runs_.size() + started_.size(); }
    void Clear();

  private:
    struct Run {
        double v[2]{};
        int64_t to[2]{};
        bool up[2]{true, true};
        int n = 1;
        double share = 0.1;
        Snap snap = Snap::WithinOne;
        Two step;
        Done onFinish;
    };
    // True when the run ended.
    static bool stepRun(Run& r);
    std::list<Run> runs_;
    std::vector<Run> started_;
    bool stepping_ = false, clearAfter_ = false;
};

}  // namespace qx::features::gear
