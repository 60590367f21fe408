#pragma once
// A flip book: moves a texture widget's UV rectangle over a grid of frames, left to right and
// rows top to bottom, looping or once per reset.
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Fields.h"
#include "widgets/Sprite.h"

namespace qx {

class UIUVAnimation : public engine::Behaviour {
  public:
    enum class PlayType : int32_t { Loop = 0, Once = 1 };

    engine::Ref<widgets::Texture> texture;
    float uvWidth = 0;
    float uvHeight = 0;
    float duration = 0;
    PlayType playtype = PlayType::Loop;
    bool isPlaying = true;
    float time = 0;
    int32_t uvSizeX = 0;
    int32_t uvSizeY = 0;
    int32_t uvSize = 0;
    int32_t uvIndex = 0;
    engine::Ref<widgets::Texture> tex2D;

    // Shows the book again from its first frame; the delay is not used.
    void ResetUIUV(float delay = 0);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void ShowFrame();
};

}  // namespace qx
