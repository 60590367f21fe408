#pragma once
// The blur of a camera's image: radius (x), factor (y) and downscale (z) tweened on the camera's
// object, applied to its image every frame through the movie-blur shader.

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/ImageEffects.h"
#include "widgets/Tween.h"

namespace qx {

class TweenBlurMovie : public widgets::ValueTweener<engine::Vector3>, public engine::IImageEffect {
  public:
    // The shader asset the blur is drawn with; without it the image passes unchanged.
    static constexpr const char* kShaderName = "QX/MovieBlur";

    engine::Ref<engine::Shader> SCShader;
    float TimeX = 1;
    engine::Vector4 ScreenResolution;
    engine::Vector3 mValue = {150, 200, 1};

    engine::Vector3 value() const override { return mValue; }
    void set_value(engine::Vector3 v) override { mValue = v; }
    // Made from the shader on first use; never saved with the scene.
    engine::Ref<engine::Material> SCMaterial();

    void OnRenderImage(const engine::RenderTexture& source,
                       engine::RenderTexture* destination) override;
    void VisitFields(engine::FieldVisitor& v) override;

    // Runs from the current value to target; a duration of 0 or less shows the end at once and,
    // unlike the other tweeners, stays on so the camera keeps its blur.
    static engine::Ref<TweenBlurMovie> Begin(engine::GameObject& go, float duration,
                                             engine::Vector3 target);

  protected:
    void Start() override;
    void OnDestroy() override;
    void OnUpdate(float factor, bool isFinished) override;

  private:
    engine::Ref<engine::Material> material_;
};

void RegisterBlurMovie();

}  // namespace qx
