#pragma once
// The typed setters and getters views draw themselves with: each resolves one component kind at
// an element id of the view's table (never adding one), changes or reads one property and returns
// the table, so a refresh is one chain of calls. A missing element, an element of another kind
// or a destroyed component makes a setter do nothing, silently; getters then give fixed
// defaults. Main thread only.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/Callback.h"
#include "base/Format.h"
#include "engine/Assets.h"
#include "engine/Math.h"
#include "framework/IQXRefData.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace widgets {
class Slider;
}

namespace qx {

// Moves a slider's value toward a target: the slider tween the setters start.
class TweenSliderValue : public widgets::ValueTweener<float> {
  public:
    // Takes or adds the tween on the slider's object and plays it from the current value to
    // `value` clamped to 0..1 over `duration` seconds; none without a slider.
    static engine::Ref<TweenSliderValue> Begin(const engine::Ref<widgets::Slider>& slider,
                                               float duration, float value);
    float value() const override;
    void set_value(float v) override;
};

struct QXRefDataExtension : QXRefDataBaseExtension, QXRefList {
    using Table = IQXRefData;
    using OnFinish = Callback<void()>;
    using QXRefList::StartTween;

    // ---- tween group
    // A given callback replaces the group's finish callbacks; reset starts it from its beginning.
    static Table& StartAnimation(Table& data, int id, bool ignoreTimeScale = false,
                                 bool reset = false, OnFinish callback = nullptr, float speed = 1);
    static bool IsPlayingAnimation(Table& data, int id);
    static Table& StopAnimation(Table& data, int id, bool reset = false, bool clear = false);
    static Table& ClearAnimation(Table& data, int id);
    static Table& ResetAnimation(Table& data, int id, bool clear = false);
    // Staggered entry of every direct child of the element: Position slides each in from an
    // offset (0, -2000, 0 unless `offset` is given), Alpha fades each in, Visiable shows each
    // after its delay; other styles do nothing.
    static Table& TweenChildren(Table& data, int id, nTweenStyle style = nTweenStyle::Alpha,
                                float duration = 0.2f, float delayAddition = 0.1f,
                                std::optional<engine::Vector3> offset = std::nullopt);

    // ---- click trigger (its own table's label, icon and function id)
    static Table& SetEventTrigger(Table& data, int id, QXUITriggerState state,
                                  const std::string& text = {}, int32_t spriteId = 0,
                                  int32_t functionId = 0);
    static Table& SetButtonState(Table& data, int id, QXUITriggerState state);
    static Table& SetButtonText(Table& data, int id, const std::string& text);
    static Table& SetButtonSprite(Table& data, int id, int32_t spriteId);
    static Table& SetButtonFunction(Table& data, int id, int32_t functionId);
    static Table& SetFunctionId(Table& data, int id, int32_t functionId) {
        return SetButtonFunction(data, id, functionId);
    }
    static int32_t GetEventTriggerFunctionId(Table& data, int id);
    static int32_t GetFunctionId(Table& data, int id) {
        return GetEventTriggerFunctionId(data, id);
    }
    static Table& SetEventTriggerArg(Table& data, int id, int32_t arg, int index = 0);

    // ---- toggle
    static Table& SetToggleValue(Table& data, int id, bool val, bool notify = true,
                                 bool force = false);
    static bool GetToggleValue(Table& data, int id);

    // ---- the toolkit's tweeners
    static Table& StartTween(Table& data, int id, bool forward = true,
                             bool resetToBeginning = false, OnFinish onFinish = nullptr);
    static Table& StopTween(Table& data, int id);

    // ---- any drawn element
    static Table& SetAlpha(Table& data, int id, float alpha);
    // NaN when there is no widget or panel at id.
    static float GetAlpha(Table& data, int id);
    static Table& SetPivot(Table& data, int id, widgets::Pivot pivot);
    static widgets::Pivot GetPivot(Table& data, int id);
    static Table& SetWidth(Table& data, int id, int width);
    static Table& SetHeight(Table& data, int id, int height);
    // Each side rounded to the nearest integer, halves to the even neighbour.
    static Table& SetSize(Table& data, int id, engine::Vector2 size);
    static int GetWidth(Table& data, int id);
    static int GetHeight(Table& data, int id);
    static Table& SetDepth(Table& data, int id, int depth);
    static int GetDepth(Table& data, int id);
    // Left alone when the colour differs by less than 1e-10 in summed squares.
    static Table& SetColor(Table& data, int id, engine::Color c);
    static engine::Color GetColor(Table& data, int id);
    // The colour the widget woke with (its template colour); white when there is none.
    static engine::Color GetDefultColor(Table& data, int id);

    // ---- label
    static Table& SetText(Table& data, int id, const std::string& text, bool onlySetVal = false);
    // Formats first, so a malformed format throws even when there is no label.
    template <class... Args>
    static Table& SetTextFormat(Table& data, int id, std::string_view text, const Args&... args) {
        std::string formatted = qx::Format(text, args...);
        return SetText(data, id, formatted);
    }
    // Empty when there is no label.
    static std::string GetText(Table& data, int id);
    static Table& SetUILabelEffect(Table& data, int id, widgets::Effect effect);
    // Gradient on (colour white) or off (colour `color`).
    static Table& ApplyGradientColor(Table& data, int id, bool isApply, engine::Color color);
    // A label: gradient on, colour white, both gradient colours; a sprite (label false): the two
    // gradient colours only.
    static Table& SetGradientColor(Table& data, int id, engine::Color top, engine::Color bottom,
                                   bool label = true);
    static Table& SetLabelGray(Table& data, int id, bool isGray = true);

    // ---- collider
    static Table& SetBoxColliderEnable(Table& data, int id, bool isEnable);
    // False without a collider at id.
    static bool GetBoxColliderEnable(Table& data, int id);

    // ---- sprite
    static Table& SetAtlas(Table& data, int id, engine::Ref<widgets::Atlas> atlas);
    static std::string GetSpriteName(Table& data, int id);
    // "-1" (or the id -1) clears the sprite: no picture.
    static Table& SetSpriteName(Table& data, int id, const std::string& spriteName,
                                bool makePixelPerfect = false);
    static Table& SetSpriteName(Table& data, int id, int32_t spriteId,
                                bool makePixelPerfect = false);
    static Table& SetSpriteName(Table& data, int id, const char* spriteName,
                                bool makePixelPerfect = false) {
        return SetSpriteName(data, id, std::string(spriteName), makePixelPerfect);
    }
    // The element's local rotation becomes (dir.x, dir.y, 0) degrees.
    static Table& SetSpriteAngle(Table& data, int id, engine::Vector2 dir);
    static Table& SetSpriteGray(Table& data, int id, bool gray = true, bool recursion = false);
    static Table& SetBatchSpriteGray(Table& data, int id, bool gray = true, bool recursion = false);
    static Table& SetSpriteShinny(Table& data, int id, bool shinny = true);

    // ---- texture widget
    // Loads the image through the resource loader with the widget as its holder; on success the
    // texture is shown (when the widget still exists) and onFinish runs; a failed load changes
    // nothing and drops onFinish.
    static Table& SetTexture(Table& data, int id, int32_t imageId,
                             QXLResType resourceType = QXLResType::TextureUIImage,
                             OnFinish onFinish = nullptr,
                             int32_t prority = QXLoader::DefaultPrority);
    static Table& SetTexture(Table& data, const engine::Ref<widgets::Texture>& t, int32_t imageId,
                             QXLResType resourceType = QXLResType::TextureUIImage,
                             OnFinish onFinish = nullptr,
                             int32_t prority = QXLoader::DefaultPrority);
    static Table& SetTexture(Table& data, int id, const engine::Ref<engine::Texture2D>& t);
    // half, etc and mask change nothing.
    static Table& SetTextureGray(Table& data, int id, bool gray, bool half = true, bool etc = true,
                                 bool mask = false);
    static Table& SetTextureShinny(Table& data, int id, bool shinny);
    // The shader of the shared UI shader list at shaderIndex (0 to 7; others are a caller error).
    static Table& SetTextureShader(Table& data, int id, int shaderIndex);
    // The shader of that name; none when the engine has no such shader.
    static Table& SetTextureShader(Table& data, int id, const std::string& shaderName);
    // Clears the texture at once, then shows the image at imgUrl when it arrives.
    static Table& SetTextureFromWebImage(Table& data, int id, const std::string& imgUrl);

    // ---- slider and input field
    static Table& SetSliderValue(Table& data, int id, float val, bool isSpring = false,
                                 float duration = 0.25f, OnFinish callback = nullptr);
    static float GetSliderValue(Table& data, int id);
    // A bar's fill for value of max, within [0, 1]; without a maximum (0 or less), `noMax`
    // rather than a division by zero.
    static float Ratio(int64_t value, int64_t max, float noMax = 0.f);
    static Table& SetInputValue(Table& data, int id, const std::string& text);
    // Empty when there is no input field.
    static std::string GetInputValue(Table& data, int id);
};

}  // namespace qx
