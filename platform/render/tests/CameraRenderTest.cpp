#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/Exception.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/CameraRender.h"
#include "render/Jpeg.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/tests/UITestSupport.h"

namespace {

using engine::GameObject;
using engine::Ref;
using render::Image;
using widgets::testsupport::kUI;

constexpr int kOther = 8;

// A 400 x 200 screen drawn onto a target of the same size: one UI unit a pixel, the UI origin at
// pixel (200, 100), y turned downwards.
class CameraRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::SetResolution(400, 200);
        root = widgets::testsupport::MakeUIRoot();
    }
    void TearDown() override {
        engine::DestroyImmediate(root);
        engine::Screen::SetResolution(1280, 720);
    }

    Ref<GameObject> Child(const char* name, Ref<GameObject> parent, engine::Vector3 at,
                          int layer = kUI) {
        auto go = GameObject::Create(name);
        go->set_layer(layer);
        go->transform().SetParent(&parent->transform());
        go->transform().set_localPosition(at);
        return go;
    }
    Ref<widgets::Sprite> Box(const char* name, Ref<GameObject> parent, engine::Vector3 at, int w,
                             int h, engine::Color c, int depth = 0, int layer = kUI) {
        auto sprite = Child(name, parent, at, layer)->AddComponent<widgets::Sprite>();
        sprite->set_width(w);
        sprite->set_height(h);
        sprite->set_color(c);
        sprite->set_depth(depth);
        return sprite;
    }
    Image Draw(int mask = 1 << kUI) {
        return render::DrawView(webdisplay::CaptureView(), mask, engine::Color::black(), {0, 0},
                                400, 200);
    }

    Ref<GameObject> root;
};

::testing::AssertionResult Near(Image::Pixel p, int r, int g, int b, int tolerance = 2) {
    if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
        std::abs(p.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ") is not (" << r
           << ", " << g << ", " << b << ")";
}

TEST_F(CameraRenderTest, BoxesLandWhereTheScreenHasThemInDrawOrderAndTheCameraMask) {
    // Red at the centre, covered on its right half by a deeper green; blue on another layer.
    Box("Red", root, {0, 0, 0}, 100, 60, {1, 0, 0, 1}, 1);
    Box("Green", root, {50, 0, 0}, 100, 60, {0, 1, 0, 1}, 2);
    Box("Blue", root, {-150, 60, 0}, 40, 40, {0, 0, 1, 1}, 5, kOther);
    // A shallower box later in the tree still goes under.
    Box("Under", root, {-60, 0, 0}, 40, 20, {1, 1, 0, 1}, 0);

    const Image image = Draw();
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 200);
    EXPECT_TRUE(Near(image.At(170, 100), 255, 0, 0)) << "red, left half";
    EXPECT_TRUE(Near(image.At(230, 100), 0, 255, 0)) << "green on top";
    EXPECT_TRUE(Near(image.At(200, 60), 0, 0, 0)) << "nothing above the red box";
    EXPECT_TRUE(Near(image.At(170, 125), 255, 0, 0)) << "y up: the box reaches 30 below";
    EXPECT_TRUE(Near(image.At(155, 100), 255, 0, 0)) << "the shallow box goes under the red";
    EXPECT_TRUE(Near(image.At(130, 100), 255, 255, 0)) << "and shows beside it";
    EXPECT_TRUE(Near(image.At(50, 40), 0, 0, 0)) << "the other layer is not the camera's";
    EXPECT_TRUE(Near(Draw(1 << kOther).At(50, 40), 0, 0, 255)) << "until the mask holds it";
}

TEST_F(CameraRenderTest, ClippingAlphaFillAndTheHiddenAreKept) {
    auto clip = Child("Clip", root, {0, 0, 0});
    auto panel = clip->AddComponent<widgets::Panel>();
    panel->clipping = widgets::Clipping::SoftClip;
    panel->clipSize = {100, 100};
    Box("Wide", clip, {0, 0, 0}, 300, 20, {1, 1, 1, 1});
    auto half = Box("Half", root, {-150, -60, 0}, 40, 40, {1, 1, 1, 1});
    half->set_alpha(0.5f);
    auto bar = Box("Bar", root, {150, -60, 0}, 80, 20, {0, 0, 1, 1});
    bar->set_type(widgets::SpriteType::Filled);
    bar->set_fillAmount(0.25f);
    auto hidden = Box("Hidden", root, {150, 60, 0}, 40, 40, {1, 1, 1, 1});
    hidden->gameObject().SetActive(false);

    const Image image = Draw();
    EXPECT_TRUE(Near(image.At(200, 100), 255, 255, 255));
    EXPECT_TRUE(Near(image.At(245, 100), 255, 255, 255)) << "inside the clip region";
    EXPECT_TRUE(Near(image.At(260, 100), 0, 0, 0)) << "cut by the clip region";
    EXPECT_TRUE(Near(image.At(50, 160), 128, 128, 128, 3)) << "half alpha over black";
    EXPECT_TRUE(Near(image.At(315, 160), 0, 0, 255)) << "inside the filled share";
    EXPECT_TRUE(Near(image.At(340, 160), 0, 0, 0)) << "past the filled share";
    EXPECT_TRUE(Near(image.At(350, 40), 0, 0, 0)) << "an inactive box draws nothing";
}

TEST_F(CameraRenderTest, LabelsDrawTheirRunsInTheirColours) {
    auto label = Child("Text", root, {0, 0, 0})->AddComponent<widgets::Label>();
    label->set_width(300);
    label->set_height(60);
    label->set_fontSize(40);
    label->set_text("[ff0000]HHHH[-][00ff00]HHHH[-]");

    const Image image = Draw();
    bool red = false, green = false;
    for (int y = 70; y < 130; ++y)
        for (int x = 50; x < 350; ++x) {
            const auto p = image.At(x, y);
            red = red || (p.r > 200 && p.g < 60 && p.b < 60 && x < 200);
            green = green || (p.g > 200 && p.r < 60 && p.b < 60);
        }
    EXPECT_TRUE(red) << "the first run";
    EXPECT_TRUE(green) << "the second run";
    EXPECT_TRUE(Near(image.At(20, 20), 0, 0, 0)) << "nothing outside the label";
}

TEST_F(CameraRenderTest, TheCameraDrawsOverItsBackgroundAroundItsPosition) {
    auto eye = GameObject::Create("Eye");
    auto camera = eye->AddComponent<engine::Camera>();
    camera->cullingMask = 1 << kUI;
    camera->backgroundColor = {0, 0, 1, 0};
    eye->transform().set_position({100, 0, 0});
    Box("Red", root, {100, 0, 0}, 40, 40, {1, 0, 0, 1});

    const Image image = render::RenderCamera(*camera, 800, 400);
    ASSERT_EQ(image.width, 800);
    EXPECT_TRUE(Near(image.At(400, 200), 255, 0, 0)) << "the camera looks at the box";
    EXPECT_TRUE(Near(image.At(10, 10), 0, 0, 255)) << "the background, opaque";
    EXPECT_TRUE(Near(image.At(400 + 35, 200), 255, 0, 0)) << "scaled twice: 80 pixels wide";
    EXPECT_TRUE(Near(image.At(400 + 45, 200), 0, 0, 255));
    engine::DestroyImmediate(eye);
}

TEST(Jpeg, ImagesSurviveTheRoundTripAndForeignBytesAreRefused) {
    Image image{64, 32, {}};
    image.rgb.resize(64 * 32 * 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = image.rgb.data() + (y * 64 + x) * 3;
            p[0] = x < 32 ? 255 : 0;
            p[1] = y < 16 ? 0 : 255;
            p[2] = 40;
        }
    const std::string bytes = render::EncodeJpeg(image);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
    const Image back = render::DecodeJpeg(bytes);
    ASSERT_EQ(back.width, 64);
    ASSERT_EQ(back.height, 32);
    EXPECT_TRUE(Near(back.At(8, 4), 255, 0, 40, 12));
    EXPECT_TRUE(Near(back.At(56, 28), 0, 255, 40, 12));

    for (const std::string& foreign :
         {std::string(), std::string("not a picture"), bytes.substr(0, 20)}) {
        EXPECT_THROW(render::DecodeJpeg(foreign), qx::FormatException) << foreign.size();
    }
    EXPECT_THROW(render::EncodeJpeg(Image{}), qx::InvalidOperationException);
    EXPECT_THROW(image.Rows(20, 13), qx::ArgumentOutOfRangeException);
    EXPECT_EQ(image.Rows(16, 16).At(0, 0).g, 255);
}

}  // namespace
