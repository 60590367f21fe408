#pragma once
// A 2D figure animated by a skeleton: which skeleton data it shows, the animation it plays (from
// a list of the skeleton's animations with their lengths), a tint and a sorting order. Headless:
// nothing is drawn; the figure is one node of the screen dump and the web view, its colour is the
// tint multiplied into every part it would draw.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/Widget.h"

namespace widgets {

struct SkeletonClip {
    std::string name;
    float duration = 0;  // seconds; 0 for a single pose
    friend bool operator==(const SkeletonClip&, const SkeletonClip&) = default;
};

class SkeletonFigure : public Widget {
  public:
    using CompleteHandler = std::function<void(SkeletonFigure&, const std::string& animation)>;

    // The skeleton data the figure shows (the asset's id).
    std::string skeletonData;
    // The animations the skeleton data holds.
    std::vector<SkeletonClip> animations;
    // Speed of the animation time against game time; below 0 counts as 0.
    float timeScale = 1;
    // A pass of the current animation ended: once for one that does not loop, once a frame in
    // which a looping one went round. A handler may play another animation or destroy the figure.
    CompleteHandler onComplete;

    const SkeletonClip* FindAnimation(std::string_view name) const;
    // Plays an animation of the skeleton from its start. A name the skeleton lacks is a console
    // warning and leaves the current animation as it was (false).
    bool SetAnimation(std::string_view name, bool loop);
    // Stops on the current pose: no animation.
    void ClearAnimation();
    // "" when none plays.
    const std::string& animationName() const { return animation_; }
    bool loop() const { return loop_; }
    // Seconds into the current pass.
    float trackTime() const { return time_; }
    // A non-looping animation that reached its end.
    bool isComplete() const { return complete_; }
    // Passes of the current animation gone round.
    int completedLoops() const { return loops_; }

    // Order among the renderers of its canvas: higher draws above.
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int order);

    // What a part of this colour shows as: the part's colour multiplied by the tint.
    engine::Color Tinted(engine::Color part) const;

    const char* Kind() const override { return "SkeletonFigure"; }
    // skeleton="DATA" anim="NAME" [loop] [done] tint=#RRGGBBAA order=N; anim=none when idle.
    std::string DumpState() override;
    // "skeletonData", "animations" [{"name", "duration"}], "animationName" (played from the
    // start when the figure wakes), "loop", "timeScale", "sortingOrder", and the widget's fields
    // ("color" is the tint).
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Finish();
    std::string animation_;
    bool loop_ = false;
    float time_ = 0;
    bool complete_ = false;
    int loops_ = 0;
    int sortingOrder_ = 0;
};

}  // namespace widgets
