#pragma once
// Plays the sprites of an atlas whose names begin with a prefix, one after another, on the
// sprite of the same object (state only: the sprite's name changes, nothing is drawn). The
// frames are the atlas's sprite names with that prefix, in name order; they are read again when
// the prefix changes.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "widgets/Sprite.h"

namespace widgets {

class SpriteAnimation : public engine::Behaviour {
  public:
    int framesPerSecond = 30;
    bool loop = true;
    // Each frame takes its sprite's own size.
    bool snap = true;

    const std::string& namePrefix() const { return namePrefix_; }
    // Reads the frames again and starts them from the first.
    void set_namePrefix(std::string prefix);
    const std::vector<std::string>& frames() const { return frames_; }
    int frameIndex() const { return index_; }
    bool isPlaying() const { return playing_; }

    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    // Back to the first frame, shown at once, and playing.
    void ResetToBeginning();
    // Reads the frames from the sprite's atlas again.
    void RebuildFrames();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Start() override;
    // Frames go by in unscaled time, so a paused game still animates its UI.
    void Update() override;

  private:
    void Show();
    std::string namePrefix_;
    std::vector<std::string> frames_;
    int index_ = 0;
    float delta_ = 0;
    bool playing_ = true;
};

}  // namespace widgets
