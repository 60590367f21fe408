#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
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
constexpr int kScreenW = 1440, kScreenH = 720;

// The surface as PNG bytes; the surface is given back.
std::string PngOf(cairo_surface_t* s) {
    std::string bytes;
    cairo_surface_write_to_png_stream(
        s,
        [](void* out, const unsigned char* data, unsigned int n) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(s);
    return bytes;
}

// The 400 x 200 pixels around the middle of a screen's image.
Image Middle(const Image& full) {
    Image out{400, 200, std::vector<uint8_t>(size_t{400} * 200 * 3)};
    const int x0 = (full.width - 400) / 2, y0 = (full.height - 200) / 2;
    for (int y = 0; y < 200; ++y)
        std::copy_n(full.rgb.begin() + ((y0 + y) * full.width + x0) * 3, 400 * 3,
                    out.rgb.begin() + y * 400 * 3);
    return out;
}

// The middle 400 x 200 of a 1440 x 720 screen (720 high: the UI root shows it at one UI unit a
// pixel), drawn at its size and cut out: the UI origin at pixel (200, 100), y turned downwards.
class CameraRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::SetResolution(kScreenW, kScreenH);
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
    // A box in its colour: a white sprite tinted (a sprite without a picture draws nothing).
    Ref<widgets::Sprite> Box(const char* name, Ref<GameObject> parent, engine::Vector3 at, int w,
                             int h, engine::Color c, int depth = 0, int layer = kUI) {
        auto sprite = Child(name, parent, at, layer)->AddComponent<widgets::Sprite>();
        sprite->set_atlas(White());
        sprite->set_spriteName("white");
        sprite->set_width(w);
        sprite->set_height(h);
        sprite->set_color(c);
        sprite->set_depth(depth);
        return sprite;
    }
    Image Draw(int mask = 1 << kUI, engine::Color background = engine::Color::black()) {
        return Middle(render::DrawView(webdisplay::CaptureView(), mask, background, {0, 0},
                                       kScreenW, kScreenH));
    }

    // An atlas of one white sprite of 8 x 8.
    Ref<widgets::Atlas> White() {
        if (white) return white;
        white = Child("WhiteAtlas", root, {0, 0, 0})->AddComponent<widgets::Atlas>();
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        auto png = engine::Texture2D::Create(1, 1);
        EXPECT_TRUE(png->LoadImage(PngOf(s)));
        white->texture = png;
        widgets::SpriteData d;
        d.name = "white";
        d.width = d.height = 8;
        white->sprites = {d};
        return white;
    }

    Ref<GameObject> root;
    Ref<widgets::Atlas> white;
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

TEST_F(CameraRenderTest, AChildOfLowerDepthDrawsOverTheWidgetItLiesUnder) {
    // A row's back at depth 5 and, through an object without a widget, its cell at depth 0: the
    // page and the screen check draw the cell over the back, and so does the picture.
    auto back = Box("Back", root, {0, 0, 0}, 200, 100, {0.2f, 0.2f, 0.2f, 1}, 5);
    auto holder = Child("Holder", Ref<GameObject>(&back->gameObject()), {0, 0, 0});
    Box("Cell", holder, {0, 0, 0}, 40, 40, {0, 1, 0, 1}, 0);
    const Image image = Draw();
    EXPECT_TRUE(Near(image.At(200, 100), 0, 255, 0)) << "the cell shows on its row";
    EXPECT_TRUE(Near(image.At(140, 100), 51, 51, 51)) << "the back beside it";
}

TEST_F(CameraRenderTest, AtOneDepthTextDrawsOverArtThoughTheArtLiesUnderIt) {
    // A tag's caption with its own back under it in the tree: the back is raised to the
    // caption's depth, and at one depth the page and the screen check put the text on top.
    auto label = Child("Tag", root, {0, 0, 0})->AddComponent<widgets::Label>();
    label->set_width(300);
    label->set_height(60);
    label->set_fontSize(40);
    label->set_depth(6);
    label->set_text("[ff0000]HHHH[-]");
    Box("TagBack", Ref<GameObject>(&label->gameObject()), {0, 0, 0}, 300, 60, {0.2f, 0.2f, 0.2f, 1},
        5);
    const Image image = Draw();
    bool red = false;
    for (int y = 70; y < 130; ++y)
        for (int x = 50; x < 350; ++x) {
            const auto p = image.At(x, y);
            red = red || (p.r > 200 && p.g < 60 && p.b < 60);
        }
    EXPECT_TRUE(red) << "the caption shows on its back";
}

TEST_F(CameraRenderTest, AScreenOfADeeperCameraDrawsOverTheListsOfTheScreenUnderIt) {
    // A list's card in a deep panel on the screen below, a pop-up's back on a screen whose
    // camera draws later: the page draws the pop-up over the card, and so does the picture.
    auto list = Child("List", root, {0, 0, 0});
    list->AddComponent<widgets::Panel>()->depth = 20;
    Box("Card", list, {0, 0, 0}, 100, 60, {1, 1, 1, 1}, 5);
    auto popup = Child("PopUp", root, {0, 0, 0}, kOther);
    auto camera = popup->AddComponent<engine::Camera>();
    camera->cullingMask = 1 << kOther;
    camera->depth = 40;
    Box("Back", popup, {0, 0, 0}, 200, 100, {0.2f, 0.2f, 0.2f, 1}, 0, kOther);
    const Image image = Draw((1 << kUI) | (1 << kOther));
    EXPECT_TRUE(Near(image.At(200, 100), 51, 51, 51)) << "the pop-up's back hides the card";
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

TEST_F(CameraRenderTest, CharactersTheSansFaceLacksAreDrawnByTheFallbackNotAsABox) {
    // A full-width colon is two dots; the box drawn for a missing glyph is most of an em wide.
    auto label = Child("Text", root, {0, 0, 0})->AddComponent<widgets::Label>();
    label->set_width(300);
    label->set_height(100);
    label->set_fontSize(80);
    label->set_text("\xEF\xBC\x9A");

    const Image image = Draw();
    int x0 = image.width, x1 = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y).r > 128) x0 = std::min(x0, x), x1 = std::max(x1, x);
    ASSERT_GE(x1, x0) << "the colon is drawn";
    EXPECT_LT(x1 - x0, 20) << "ink " << x0 << ".." << x1 << " is a box, not two dots";
}

// A PNG of 16 x 8 made with Cairo: a frame on the left (a red border of 2, white inside), blue
// on the right.
std::string AtlasPng() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 8);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 8, 8);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 2, 2, 4, 4);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 8, 0, 8, 8);
    cairo_fill(cr);
    cairo_destroy(cr);
    return PngOf(s);
}

TEST_F(CameraRenderTest, SpritesAndTexturesDrawTheirImagesPixels) {
    auto atlas = Child("Atlas", root, {0, 0, 0})->AddComponent<widgets::Atlas>();
    auto png = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(png->LoadImage(AtlasPng()));
    atlas->texture = png;
    widgets::SpriteData frame;
    frame.name = "frame";
    frame.width = frame.height = 8;
    frame.borderLeft = frame.borderRight = frame.borderTop = frame.borderBottom = 2;
    atlas->sprites = {frame};
    auto sprite = [&](const char* name, engine::Vector3 at, int size, engine::Color c,
                      widgets::SpriteType type) {
        auto s = Box(name, root, at, size, size, c);
        s->set_atlas(atlas);
        s->set_spriteName("frame");
        s->set_type(type);
        return s;
    };
    using T = widgets::SpriteType;
    // Pixel rectangles: Sliced 10..90 x 10..90, Tinted 110..190, Half 210..290.
    sprite("Sliced", {-150, 50, 0}, 80, {1, 1, 1, 1}, T::Sliced);
    sprite("Tinted", {-50, 50, 0}, 80, {0, 1, 0, 1}, T::Simple);
    sprite("Half", {50, 50, 0}, 80, {0, 1, 0, 1}, T::Filled)->set_fillAmount(0.5f);
    // Pixels 310..390 x 10..90: the right half of the atlas image.
    auto texture = Child("Photo", root, {150, 50, 0})->AddComponent<widgets::Texture>();
    texture->set_width(80);
    texture->set_height(80);
    texture->set_mainTexture(png);
    texture->set_uvRect({0.5f, 0, 0.5f, 1});
    // Pixels 30..70 x 130..170: a JPEG of one colour.
    Image flat{8, 8, std::vector<uint8_t>(size_t{8} * 8 * 3)};
    for (size_t i = 0; i < flat.rgb.size(); i += 3) flat.rgb[i] = 200, flat.rgb[i + 1] = 100;
    auto jpeg = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(jpeg->LoadImage(render::EncodeJpeg(flat, 95)));
    auto photo2 = Child("Jpeg", root, {-150, -50, 0})->AddComponent<widgets::Texture>();
    photo2->set_width(40);
    photo2->set_height(40);
    photo2->set_mainTexture(jpeg);
    // Pixels 130..170 x 130..170: the same picture greyed (a locked or spent thing).
    auto greyed = Child("Greyed", root, {-50, -50, 0})->AddComponent<widgets::Texture>();
    greyed->set_width(40);
    greyed->set_height(40);
    greyed->set_mainTexture(jpeg);
    greyed->set_drawnGray(true);

    const Image image = Draw(1 << kUI, {0.5f, 0.5f, 0.5f, 1});
    struct Case {
        int x, y, r, g, b;
        const char* why;
    };
    const std::vector<Case> cases = {
        {11, 50, 255, 0, 0, "sliced: the border keeps its width of 2"},
        {14, 50, 255, 255, 255, "sliced: past it the middle"},
        {88, 88, 255, 0, 0, "sliced: the far corner"},
        {150, 50, 0, 255, 0, "white times the widget's green"},
        {115, 50, 0, 0, 0, "red times green"},
        {240, 50, 0, 255, 0, "filled: the share shows, tinted"},
        {270, 50, 128, 128, 128, "filled: the rest is the background, tinted or not"},
        {350, 50, 0, 0, 255, "a texture shows the part its rectangle names"},
        {50, 150, 200, 100, 0, "a JPEG texture"},
        {150, 150, 65, 65, 65, "greyed: its colour taken out, its lightness dimmed"},
    };
    for (const auto& c : cases) EXPECT_TRUE(Near(image.At(c.x, c.y), c.r, c.g, c.b, 8)) << c.why;
}

TEST_F(CameraRenderTest, ASpriteOrTextureWithoutAPictureDrawsNothing) {
    // Over a grey back, as the device draws them: no box where no picture is.
    Box("Back", root, {0, 0, 0}, 400, 200, {0.5f, 0.5f, 0.5f, 1});
    struct Case {
        const char* name;
        float x;  // where it lies; its pixels are 200 + x
        std::function<void(widgets::Sprite&)> set;
    };
    const std::vector<Case> cases = {
        {"InNoAtlas", -150,
         [](widgets::Sprite& s) {
             s.set_atlas({});
             s.set_spriteName("nowhere");
         }},
        {"NotInItsAtlas", -50, [](widgets::Sprite& s) { s.set_spriteName("gone"); }},
        {"NoName", 50, [](widgets::Sprite& s) { s.set_spriteName(""); }},
    };
    for (const auto& c : cases) {
        auto s = Box(c.name, root, {c.x, 0, 0}, 40, 40, {1, 1, 1, 1}, 1);
        c.set(*s);
    }
    auto texture = Child("NoTexture", root, {150, 0, 0})->AddComponent<widgets::Texture>();
    texture->set_width(40);
    texture->set_height(40);
    texture->set_depth(1);
    const Image image = Draw();
    for (const auto& c : cases)
        EXPECT_TRUE(Near(image.At(200 + static_cast<int>(c.x), 100), 128, 128, 128, 3)) << c.name;
    EXPECT_TRUE(Near(image.At(350, 100), 128, 128, 128, 3)) << "a texture without one";
}

// Three buttons' art of 16 x 16 side by side: a plain back (a gradient fill in a dark frame), the
// same back with a cross drawn on it, and a round icon on nothing.
std::string ButtonsPng() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 16);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < 2; ++i) {
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, 16);
        cairo_pattern_add_color_stop_rgb(fill, 0, 0.3, 0.5, 0.9);
        cairo_pattern_add_color_stop_rgb(fill, 1, 0.1, 0.3, 0.7);
        cairo_rectangle(cr, 16 * i, 0, 16, 16);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
        cairo_set_source_rgb(cr, 0, 0, 0.2);
        cairo_set_line_width(cr, 2);
        cairo_rectangle(cr, 16 * i + 1, 1, 14, 14);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 20, 4);
    cairo_line_to(cr, 28, 12);
    cairo_move_to(cr, 28, 4);
    cairo_line_to(cr, 20, 12);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.9, 0.6, 0.1);
    cairo_arc(cr, 40, 8, 6, 0, 6.2832);
    cairo_fill(cr);
    cairo_destroy(cr);
    return PngOf(s);
}

// A button's own back names nothing; a glyph drawn on it or an icon does, as a person sees.
TEST_F(CameraRenderTest, AMarkIsReadOffTheArtsPixels) {
    auto atlas = Child("Atlas", root, {0, 0, 0})->AddComponent<widgets::Atlas>();
    auto png = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(png->LoadImage(ButtonsPng()));
    atlas->texture = png;
    std::vector<widgets::SpriteData> parts;
    for (const char* name : {"back", "close", "icon"}) {
        widgets::SpriteData d;
        d.name = name;
        d.x = static_cast<int>(parts.size()) * 16;
        d.width = d.height = 16;
        d.borderLeft = d.borderRight = d.borderTop = d.borderBottom = 3;
        parts.push_back(d);
    }
    atlas->sprites = parts;
    int x = -150;
    for (const char* name : {"back", "close", "icon"}) {
        auto s = Box(name, root, {static_cast<float>(x), 0, 0}, 60, 40, {1, 1, 1, 1});
        s->set_atlas(atlas);
        s->set_spriteName(name);
        s->set_type(widgets::SpriteType::Sliced);
        x += 80;
    }
    auto photo = Child("Photo", root, {150, 0, 0})->AddComponent<widgets::Texture>();
    photo->set_width(40);
    photo->set_height(40);
    photo->set_mainTexture(png);
    photo->set_uvRect({0, 0, 1.0f / 3, 1});  // the plain back as a texture

    const webdisplay::ViewState view = webdisplay::CaptureView();
    render::MarkReader marks(view);
    std::map<std::string, bool> marked;
    for (const auto& n : view.nodes)
        if (n.kind == "Sprite" || n.kind == "Texture") marked[n.name] = marks.Marked(n);
    const std::map<std::string, bool> expected = {
        {"back", false}, {"close", true}, {"icon", true}, {"Photo", false}};
    EXPECT_EQ(marked, expected);
    // How high the mark stands: the cross over rows 4 to 12 and the disc over 2 to 14, each cut
    // to the rows inside the slice borders, of the 16 of the art; the plain back has none.
    std::map<std::string, float> height;
    for (const auto& n : view.nodes)
        if (n.kind == "Sprite" || n.kind == "Texture") height[n.name] = marks.MarkHeight(n);
    EXPECT_EQ(height["back"], 0);
    EXPECT_EQ(height["Photo"], 0);
    for (const char* name : {"close", "icon"}) {
        EXPECT_GE(height[name], 8.0f / 16) << name;
        EXPECT_LE(height[name], 11.0f / 16) << name;
    }
}

TEST_F(CameraRenderTest, AScaledLabelDrawsItsTextScaledAsItsBox) {
    // A name in a cell shown at half size: its letters are half as tall, not drawn at full
    // size over its neighbours.
    auto holder = Child("Cell", root, {0, 0, 0});
    auto label = Child("Name", holder, {0, 0, 0})->AddComponent<widgets::Label>();
    label->set_width(300);
    label->set_height(100);
    label->set_fontSize(60);
    label->set_text("[ff0000]HH[-]");
    holder->transform().set_localScale({0.5f, 0.5f, 1});
    const Image image = Draw();
    int top = 400, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if (image.At(x, y).r > 128) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(bottom, top);
    const int tall = bottom - top + 1;
    EXPECT_GE(tall, 15);  // about 0.7 of 30
    EXPECT_LE(tall, 26);  // full size would be about 42
}

// A label's lines sit on its pivot's side, unless it names an alignment of its own, as the page
// has them.
TEST_F(CameraRenderTest, LabelsSitOnTheirPivotsSideOrTheirAlignments) {
    using widgets::Alignment;
    struct Case {
        widgets::Pivot pivot;
        Alignment alignment;
        float at;    // where the object goes so that the box spans -150..150 either way
        int lo, hi;  // where the text's pixels may lie (the box is 50..350)
    };
    const std::vector<Case> cases = {
        {widgets::Pivot::Left, Alignment::Automatic, -150, 50, 140},
        {widgets::Pivot::Center, Alignment::Automatic, 0, 140, 260},
        {widgets::Pivot::Right, Alignment::Automatic, 150, 260, 350},
        {widgets::Pivot::Center, Alignment::Left, 0, 50, 140},
        {widgets::Pivot::Center, Alignment::Right, 0, 260, 350},
        {widgets::Pivot::Left, Alignment::Center, -150, 140, 260},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pivot) * 10 + static_cast<int>(c.alignment));
        auto go = Child("Text", root, {c.at, 0, 0});
        auto label = go->AddComponent<widgets::Label>();
        label->set_pivot(c.pivot);
        label->set_alignment(c.alignment);
        label->set_width(300);
        label->set_height(100);
        label->set_fontSize(30);
        label->set_text("[ff0000]HH[-]");
        const Image image = Draw();
        int first = 400, last = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (image.At(x, y).r > 128) first = std::min(first, x), last = std::max(last, x);
        EXPECT_GE(first, c.lo);
        EXPECT_LE(last, c.hi);
        engine::DestroyImmediate(go);
    }
}

TEST_F(CameraRenderTest, TheCameraDrawsOverItsBackgroundAroundItsPosition) {
    auto eye = GameObject::Create("Eye");
    auto camera = eye->AddComponent<engine::Camera>();
    camera->cullingMask = 1 << kUI;
    camera->backgroundColor = {0, 0, 1, 0};
    eye->transform().set_position({100, 0, 0});
    Box("Red", root, {100, 0, 0}, 40, 40, {1, 0, 0, 1});

    const Image image = render::RenderCamera(*camera, 2 * kScreenW, 2 * kScreenH);
    ASSERT_EQ(image.width, 2 * kScreenW);
    const int cx = kScreenW, cy = kScreenH;
    EXPECT_TRUE(Near(image.At(cx, cy), 255, 0, 0)) << "the camera looks at the box";
    EXPECT_TRUE(Near(image.At(10, 10), 0, 0, 255)) << "the background, opaque";
    EXPECT_TRUE(Near(image.At(cx + 35, cy), 255, 0, 0)) << "scaled twice: 80 pixels wide";
    EXPECT_TRUE(Near(image.At(cx + 45, cy), 0, 0, 255));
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
