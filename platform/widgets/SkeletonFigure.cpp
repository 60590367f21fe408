/*
 * Keeps the playback state of a skeleton animation without drawing it. SetAnimation picks a clip
 * by name and rewinds, Update advances the time against the clip's duration, and the end of a pass
 * is reported through onComplete. Finish sets complete_, which stops Update until SetAnimation or
 * ClearAnimation resets it.
 */
#include "widgets/SkeletonFigure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/Time.h"

namespace widgets {

namespace {
std::string Hex(engine::Color c) {
    auto byte = [](float f) {
        const float clamped = f < 0 ? 0 : (f > 1 ? 1 : f);
        // Rounds to the nearest step, so 0.5 gives 127.5 and prints as 80; the clamp keeps each
        // channel to two digits.
        return static_cast<unsigned>(std::lround(clamped * 255));
    };
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b),
                  byte(c.a));
    return text;
}
}  // namespace

// The first clip wins when names repeat. The pointer goes into animations, so it must not be kept
// across changes to that list.
const SkeletonClip* SkeletonFigure::FindAnimation(std::string_view name) const {
    for (const auto& clip : animations)
        if (clip.name == name) return &clip;
    return nullptr;
}

bool SkeletonFigure::SetAnimation(std::string_view name, bool loop) {
    if (!FindAnimation(name)) {
        engine::Debug::LogWarning(
            "skeleton '" + skeletonData + "' has no animation '" + std::string(name) + "'", this);
        return false;
    }
    animation_ = std::string(name);
    loop_ = loop;
    time_ = 0;
    complete_ = false;
    loops_ = 0;
    MarkAsChanged();
    return true;
}

void SkeletonFigure::ClearAnimation() {
    animation_.clear();
    loop_ = false;
    time_ = 0;
    complete_ = false;
    loops_ = 0;
    MarkAsChanged();
}

void SkeletonFigure::set_sortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    MarkAsChanged();
}

engine::Color SkeletonFigure::Tinted(engine::Color part) const {
    const engine::Color& t = color();
    return {part.r * t.r, part.g * t.g, part.b * t.b, part.a * t.a};
}

void SkeletonFigure::Awake() {
    Widget::Awake();
    // A template naming an animation its skeleton lacks shows the pose, not a broken track.
    if (!animation_.empty() && !FindAnimation(animation_)) {
        const bool loop = loop_;
        const std::string wanted = animation_;
        // SetAnimation leaves the current animation alone when a name is missing, so the name is
        // cleared first; the call then logs the warning and the figure stays idle.
        animation_.clear();
        SetAnimation(wanted, loop);
    }
}

void SkeletonFigure::Update() {
    Widget::Update();
    if (animation_.empty() || complete_) return;
    const SkeletonClip* clip = FindAnimation(animation_);
    if (!clip) return;
    time_ += engine::Time::deltaTime() * std::max(timeScale, 0.f);
    const float length = clip->duration;
    // Also keeps a zero length away from the division and fmod below. A looping pose never
    // completes and calls no handler.
    if (length <= 0) {
        // A single pose never goes round; played once it is done at once.
        time_ = 0;
        if (!loop_) Finish();
        return;
    }
    if (time_ < length) return;
    if (!loop_) {
        time_ = length;
        Finish();
        return;
    }
    // A long frame can cover several passes: with length 1 and time_ at 2.5, loops_ grows by 2,
    // time_ becomes 0.5 and the handler is called once.
    loops_ += static_cast<int>(time_ / length);
    time_ = std::fmod(time_, length);
    if (onComplete) onComplete(*this, animation_);
}

void SkeletonFigure::Finish() {
    // Set before the handler runs, so an animation it starts with SetAnimation clears the flag and
    // plays on.
    complete_ = true;
    MarkAsChanged();
    if (onComplete) onComplete(*this, animation_);
}

std::string SkeletonFigure::DumpState() {
    std::string out = "skeleton=\"" + skeletonData + "\"";
    out += animation_.empty() ? " anim=none" : " anim=\"" + animation_ + "\"";
    if (!animation_.empty() && loop_) out += " loop";
    if (complete_) out += " done";
    out += " tint=" + Hex(color());
    out += " order=" + std::to_string(sortingOrder_);
    return out;
}

void SkeletonFigure::VisitFields(engine::FieldVisitor& v) {
    Widget::VisitFields(v);
    v.Field("skeletonData", skeletonData);
    v.StructList("animations", animations, [](engine::FieldVisitor& e, SkeletonClip& c) {
        e.Field("name", c.name);
        e.Field("duration", c.duration);
    });
    v.Field("animationName", animation_);
    v.Field("loop", loop_);
    v.Field("timeScale", timeScale);
    v.Field("sortingOrder", sortingOrder_);
}

}  // namespace widgets
