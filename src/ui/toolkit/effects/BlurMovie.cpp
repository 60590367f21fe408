/*
 * Tweens a camera blur and draws it over the camera's image. The tween writes its interpolated
 * vector into mValue, and OnRenderImage reads the same field for each image it is handed. Start
 * looks up the shader, the material is built from it when first asked for, and while either is
 * absent the image is copied through untouched.
 */
#include "ui/toolkit/effects/BlurMovie.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/Time.h"

namespace qx {

using engine::Vector3;

void TweenBlurMovie::Start() { SCShader = engine::Shader::Find(kShaderName); }

void TweenBlurMovie::OnDestroy() {
    if (material_) engine::DestroyImmediate(material_);
    material_ = {};
}

engine::Ref<engine::Material> TweenBlurMovie::SCMaterial() {
    if (!material_ && SCShader) material_ = engine::Material::Create(SCShader);
    return material_;
}

void TweenBlurMovie::OnUpdate(float factor, bool) {
    // A factor outside 0 to 1 is held at the ends, so the blur stays between from and to.
    const float f = std::clamp(factor, 0.f, 1.f);
    set_value(from + (to - from) * f);
}

void TweenBlurMovie::OnRenderImage(const engine::RenderTexture& source,
                                   engine::RenderTexture* destination) {
    auto material = SCMaterial();
    if (!material) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    TimeX += engine::Time::deltaTime();
    if (TimeX > 100) TimeX = 0;
    // A downscale under 1 would divide by zero: it draws at full size.
    const int d = std::max(static_cast<int>(mValue.z), 1);
    material->SetFloat("_TimeX", TimeX);
    // The radius shrinks with the image: at a downscale of 2, a radius of 150 becomes 75 in the
    // half-size texture.
    material->SetFloat("_Radius", mValue.x / static_cast<float>(d));
    material->SetFloat("_Factor", mValue.y);
    ScreenResolution = {static_cast<float>(engine::Screen::width() / d),
                        static_cast<float>(engine::Screen::height() / d), 0, 0};
    engine::SetVector(*material, "_ScreenResolution", ScreenResolution);
    // Blurs while shrinking into the temporary texture, then stretches the result over the
    // destination; the texture is released only after that second copy has read it.
    if (mValue.z > 1) {
        auto* small = engine::RenderTexture::GetTemporary(source.width / d, source.height / d);
        engine::Graphics::Blit(source, small, material.Get());
        engine::Graphics::Blit(*small, destination);
        engine::RenderTexture::ReleaseTemporary(small);
    } else {
        engine::Graphics::Blit(source, destination, material.Get());
    }
}

engine::Ref<TweenBlurMovie> TweenBlurMovie::Begin(engine::GameObject& go, float duration,
                                                  Vector3 target) {
    auto t = go.GetComponent<TweenBlurMovie>();
    if (!t) t = go.AddComponent<TweenBlurMovie>();
    // Read before the restart, so a running blur continues from its present value.
    t->from = t->value();
    t->to = target;
    t->duration = duration;
    t->PlayForward();
    t->ResetToBeginning();
    if (duration <= 0) t->Sample(1, true);
    return t;
}

void TweenBlurMovie::VisitFields(engine::FieldVisitor& v) {
    widgets::ValueTweener<Vector3>::VisitFields(v);
    v.Field("from", from);
    v.Field("to", to);
    v.Field("TimeX", TimeX);
    v.Field("mValue", mValue);
}

void RegisterBlurMovie() { engine::ComponentTypes::Register<TweenBlurMovie>("TweenBlurMovie"); }

}  // namespace qx
