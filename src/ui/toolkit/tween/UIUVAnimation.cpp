/*
 * Steps through the frames of a texture grid by moving its UV rectangle one cell each time the
 * duration has passed. Start turns the frame fractions into grid counts, Update advances uvIndex,
 * and ShowFrame maps that index to a cell. The rectangle moves on texture, while alpha is switched
 * on tex2D, the texture widget of the same object. Played once, the book hides itself and stops
 * until ResetUIUV.
 */
#include "ui/toolkit/tween/UIUVAnimation.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace qx {
namespace {

// Whole frames across one side; a frame size of zero or more than the texture is one frame.
int32_t FramesAcross(float fraction) {
    // Written as a negated test so that NaN also gives one frame. A fraction of 0.3 gives 3 whole
    // frames; the rest is cut.
    if (!(fraction > 0) || fraction >= 1) return 1;
    return std::max(1, static_cast<int32_t>(1.0f / fraction));
}

}  // namespace

void UIUVAnimation::Awake() {
    tex2D = GetComponent<widgets::Texture>();
    if (tex2D) tex2D->set_alpha(0);
}

void UIUVAnimation::Start() {
    uvSizeX = FramesAcross(uvWidth);
    uvSizeY = FramesAcross(uvHeight);
    uvSize = uvSizeX * uvSizeY;
    if (playtype == PlayType::Loop) {
        if (tex2D) tex2D->set_alpha(1);
    } else {
        isPlaying = false;
    }
}

void UIUVAnimation::Update() {
    if (!isPlaying || uvSize < 1) return;
    time += engine::Time::deltaTime();
    if (time <= duration) return;
    time = 0;
    const int32_t shown = uvIndex;
    uvIndex = shown + 1;
    if (shown >= uvSize - 1) {
        if (playtype == PlayType::Once) {
            if (tex2D) tex2D->set_alpha(0);
            isPlaying = false;
            return;
        }
        uvIndex = 0;
    }
    ShowFrame();
}

void UIUVAnimation::ShowFrame() {
    if (!texture) return;
    widgets::UVRect rect = texture->uvRect();
    rect.x = uvWidth * static_cast<float>(uvIndex % uvSizeX);
    // Row 0 is the one with the highest y: in a 4 by 2 grid of 0.25 by 0.5 cells, index 5 gives x
    // 0.25 and y 0.
    rect.y = uvHeight * static_cast<float>(uvSizeY - 1 - uvIndex / uvSizeX);
    texture->set_uvRect(rect);
}

void UIUVAnimation::ResetUIUV(float delay) {
    (void)delay;
    if (tex2D) tex2D->set_alpha(1);
    isPlaying = true;
    uvIndex = 0;
}

void UIUVAnimation::VisitFields(engine::FieldVisitor& v) {
    engine::Behaviour::VisitFields(v);
    v.Field("texture", texture);
    v.Field("uvWidth", uvWidth);
    v.Field("uvHeight", uvHeight);
    v.Field("duration", duration);
    v.Field("playtype", playtype);
    v.Field("isPlaying", isPlaying);
    v.Field("time", time);
}

}  // namespace qx
