/*
 * Checks a camera blur driven by a tween through the draws it records and the values it leaves on
 * its material. The fixture supplies a camera on an 800 by 400 screen; a test registers the shader
 * if it needs one, adds the blur, then renders directly or through the loop. The tweened vector
 * holds radius, factor and downscale in that order. The last tests start the blur through its
 * static helper and through a tween group.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ImageEffects.h"
#include "engine/Loop.h"
#include "ui/toolkit/effects/BlurMovie.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Graphics;
using engine::Ref;
using engine::Vector3;

struct BlurFixture : ::testing::Test {
    Ref<GameObject> camObject = GameObject::Create("camera");
    Ref<engine::Camera> cam;
    Ref<TweenBlurMovie> blur;

    void SetUp() override {
        engine::Screen::SetResolution(800, 400);
        Graphics::ClearBlits();
        cam = camObject->AddComponent<engine::Camera>();
    }
    // Has to come before AddBlur(), whose frame step is when the blur looks for its shader.
    void WithShader() {
        engine::Shader::Register(TweenBlurMovie::kShaderName,
                                 {{"_TimeX", 0}, {"_Radius", 0}, {"_Factor", 0}});
    }
    void AddBlur() {
        blur = camObject->AddComponent<TweenBlurMovie>();
        // A looping run stays on, so the camera keeps calling it.
        blur->style = widgets::TweenStyle::Loop;
        engine::Loop::Step(0.1f);  // starts it, finds the shader
        // Drops whatever the starting frame drew, so a test counts only its own draws.
        Graphics::ClearBlits();
    }
};

// A downscale of 2 draws first into a 400 by 200 image and then to the output, with the radius
// halved from 150 to 75. Downscales of 1 and 0 both draw once at full size, so 0 must not end in a
// division.
TEST_F(BlurFixture, DownscaleDecidesWhetherAHalfSizedImageComesFirst) {
    WithShader();
    AddBlur();
    struct Case {
        float downscale;
        size_t blits;
        int firstWidth, firstHeight;
        float radius;
        float resolutionX;
    } cases[] = {
        {1, 1, 800, 400, 150, 800},
        {2, 2, 400, 200, 75, 400},
        {0, 1, 800, 400, 150, 800},
    };
    for (const auto& c : cases) {
        Graphics::ClearBlits();
        blur->mValue = Vector3(150, 200, c.downscale);
        engine::ImageEffects::Render(*cam);
        const auto& b = Graphics::blits();
        ASSERT_EQ(b.size(), c.blits) << c.downscale;
        EXPECT_EQ(b[0].shader, TweenBlurMovie::kShaderName);
        EXPECT_EQ(b[0].targetWidth, c.firstWidth);
        EXPECT_EQ(b[0].targetHeight, c.firstHeight);
        EXPECT_EQ(b.back().target, 0) << "the output gets the image last";
        // With two draws the last one has to read the image the first one wrote; with one there is
        // nothing to chain.
        EXPECT_EQ(b.back().source, b.size() == 1 ? b[0].source : b[0].target);
        auto m = blur->SCMaterial();
        EXPECT_FLOAT_EQ(m->GetFloat("_Radius"), c.radius);
        EXPECT_FLOAT_EQ(m->GetFloat("_Factor"), 200);
        // The height is half the width because the screen is 800 by 400 and both sides shrink
        // alike.
        EXPECT_EQ(engine::GetVector(*m, "_ScreenResolution"),
                  (engine::Vector4{c.resolutionX, c.resolutionX / 2, 0, 0}));
        // The half-sized image has to be given back after each render, or one would pile up per
        // frame.
        EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);
    }
}

// The blur sits between the camera and the output, so even without a material it must hand the
// image on, here by a single plain copy.
TEST_F(BlurFixture, WithoutTheShaderTheImagePassesUnchanged) {
    AddBlur();
    engine::ImageEffects::Render(*cam);
    ASSERT_EQ(Graphics::blits().size(), 1u);
    EXPECT_EQ(Graphics::blits()[0].shader, "");
    EXPECT_FALSE(blur->SCMaterial());
}

TEST_F(BlurFixture, TheShaderClockWrapsPastAHundred) {
    WithShader();
    AddBlur();
    // One step of 0.1 takes the clock to 100.05. It restarts at 0 and does not carry over the
    // 0.05.
    blur->TimeX = 99.95f;
    // With the effects installed the loop's own step renders the camera, so this test makes no
    // direct Render call. They are uninstalled at the end because later tests render by hand.
    engine::ImageEffects::Install();
    engine::Loop::Step(0.1f);
    EXPECT_FLOAT_EQ(blur->TimeX, 0);
    EXPECT_FLOAT_EQ(blur->SCMaterial()->GetFloat("_TimeX"), 0);
    engine::Loop::Step(0.1f);
    EXPECT_NEAR(blur->TimeX, 0.1f, 1e-5f);
    engine::ImageEffects::Uninstall();
}

// With no time to run, the target value is set at once. The component must stay enabled, since a
// disabled one would stop blurring the camera.
TEST_F(BlurFixture, BeginOfZeroDurationKeepsTheBlurOn) {
    auto t = TweenBlurMovie::Begin(*camObject, 0, Vector3(10, 20, 2));
    EXPECT_EQ(t->mValue, Vector3(10, 20, 2));
    EXPECT_TRUE(t->enabled());
}

TEST_F(BlurFixture, ABlurStepOfATweenGroupMovesTheCameraBlur) {
    WithShader();
    auto group = camObject->AddComponent<nTweenGroup>();
    nTweener step;
    step.groupId = 1;
    step.nStyle = nTweenStyle::Blur;
    step.target = camObject;
    // The first three components become radius, factor and downscale; the fourth has no place in
    // the blur's value.
    step.tweener.from = {0, 0, 1, 0};
    step.tweener.to = {100, 50, 2, 0};
    step.tweener.duration = 0.5f;
    step.callback = true;
    group->tweens.push_back(step);
    int finished = 0;
    group->SetFinish([&] { ++finished; });
    group->OnStart(false, 1);
    // Eight steps of 0.1 make 0.8 seconds, enough for the 0.5 second tween to end and for the
    // group to report its finish once.
    for (int i = 0; i < 8; ++i) engine::Loop::Step(0.1f);
    auto t = camObject->GetComponent<TweenBlurMovie>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->mValue, Vector3(100, 50, 2));
    EXPECT_EQ(finished, 1) << "the sequence went on after the blur";
}

}  // namespace
}  // namespace qx
