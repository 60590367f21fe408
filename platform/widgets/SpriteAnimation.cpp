/*
 * Steps a Sprite through the atlas names that share a prefix. RebuildFrames collects the names and
 * leaves index_ alone, so Start and set_namePrefix call ResetToBeginning right after it, before
 * Show uses the index on the new list.
 */
#include "widgets/SpriteAnimation.h"

#include <algorithm>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace widgets {

void SpriteAnimation::set_namePrefix(std::string prefix) {
    // Read again even for the same prefix: the sprite may have changed its atlas meanwhile.
    namePrefix_ = std::move(prefix);
    RebuildFrames();
    ResetToBeginning();
}

void SpriteAnimation::RebuildFrames() {
    frames_.clear();
    auto sprite = GetComponent<Sprite>();
    if (!sprite || !sprite->atlas()) return;
    for (const auto& data : sprite->atlas()->sprites)
        if (data.name.starts_with(namePrefix_)) frames_.push_back(data.name);
    // Plain text order: "walk_10" comes before "walk_2", so numbers need leading zeros to play in
    // sequence.
    std::sort(frames_.begin(), frames_.end());
}

void SpriteAnimation::ResetToBeginning() {
    playing_ = true;
    index_ = 0;
    delta_ = 0;
    Show();
}

void SpriteAnimation::Show() {
    if (frames_.empty()) return;
    auto sprite = GetComponent<Sprite>();
    if (!sprite) return;
    sprite->set_spriteName(frames_[static_cast<size_t>(index_)]);
    if (snap) sprite->MakePixelPerfect();
}

void SpriteAnimation::Start() {
    RebuildFrames();
    ResetToBeginning();
}

void SpriteAnimation::Update() {
    if (!playing_ || frames_.size() < 2 || framesPerSecond <= 0) return;
    delta_ += engine::Time::unscaledDeltaTime();
    const float rate = 1.0f / static_cast<float>(framesPerSecond);
    // Catches up after a slow frame and keeps the remainder: at 30 frames per second, 0.08 s
    // advances two frames and leaves about 0.013 s.
    while (delta_ >= rate) {
        delta_ -= rate;
        if (static_cast<size_t>(index_ + 1) >= frames_.size()) {
            if (!loop) {
                // The last frame stays shown. Play alone does not rewind; ResetToBeginning does.
                playing_ = false;
                delta_ = 0;
                break;
            }
            index_ = 0;
        } else {
            ++index_;
        }
        Show();
    }
}

void SpriteAnimation::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("framesPerSecond", framesPerSecond);
    v.Field("namePrefix", namePrefix_);
    v.Field("loop", loop);
    v.Field("snap", snap);
}

}  // namespace widgets
