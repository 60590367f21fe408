// The flip book over a texture widget's UV rectangle, driven by engine frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "ui/toolkit/tween/UIUVAnimation.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;

// Make adds and sets up the components while the object is inactive and activates it last, so the
// animation starts with its texture, frame size and play type already in place.
struct UVFixture : ::testing::Test {
    Ref<GameObject> go = GameObject::Create("book");
    Ref<widgets::Texture> texture;
    Ref<UIUVAnimation> anim;

    void Make(UIUVAnimation::PlayType type, float w = 0.25f, float h = 0.5f) {
        go->SetActive(false);
        texture = go->AddComponent<widgets::Texture>();
        texture->set_uvRect({0, 0, 0.25f, 0.5f});
        anim = go->AddComponent<UIUVAnimation>();
        anim->texture = texture;
        anim->uvWidth = w;
        anim->uvHeight = h;
        anim->duration = 0.1f;
        anim->playtype = type;
        go->SetActive(true);
    }
    // One frame long enough to turn one page.
    void Page() { engine::Loop::Step(0.11f); }
};

TEST_F(UVFixture, ALoopRunsLeftToRightAndTopToBottomAndStartsOver) {
    Make(UIUVAnimation::PlayType::Loop);
    EXPECT_FLOAT_EQ(texture->alpha(), 0) << "hidden until it starts";
    struct Frame {
        int index;
        float x, y;
    };
    // A frame of 0.25 by 0.5 cuts the texture into 4 columns and 2 rows, 8 frames in all. V grows
    // upwards, so the top row has y 0.5 and index 4 begins the lower row at y 0. Nine pages run
    // past index 7 and show the wrap to 0.
    const Frame frames[] = {{1, 0.25f, 0.5f}, {2, 0.5f, 0.5f}, {3, 0.75f, 0.5f},
                            {4, 0, 0},        {5, 0.25f, 0},   {6, 0.5f, 0},
                            {7, 0.75f, 0},    {0, 0, 0.5f},    {1, 0.25f, 0.5f}};
    for (const Frame& f : frames) {
        Page();
        EXPECT_EQ(anim->uvIndex, f.index);
        EXPECT_FLOAT_EQ(texture->uvRect().x, f.x) << f.index;
        EXPECT_FLOAT_EQ(texture->uvRect().y, f.y) << f.index;
        EXPECT_FLOAT_EQ(texture->uvRect().width, 0.25f) << "the size stays";
    }
    EXPECT_EQ(anim->uvSize, 8);
    EXPECT_FLOAT_EQ(texture->alpha(), 1);
}

TEST_F(UVFixture, OnceWaitsForAResetShowsEachFrameAndHides) {
    Make(UIUVAnimation::PlayType::Once);
    Page();
    EXPECT_FALSE(anim->isPlaying);
    EXPECT_EQ(anim->uvIndex, 0);
    EXPECT_FLOAT_EQ(texture->alpha(), 0);
    for (int round = 0; round < 2; ++round) {
        anim->ResetUIUV(3);
        EXPECT_FLOAT_EQ(texture->alpha(), 1);
        std::vector<int> shown;
        // Ten pages overrun the 8 frames on purpose. Frame 0 is up straight after the reset,
        // before any page turns, so the recorded list begins at 1, and pages after the end add
        // nothing.
        for (int i = 0; i < 10; ++i) {
            Page();
            if (anim->isPlaying) shown.push_back(anim->uvIndex);
        }
        EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << round;
        EXPECT_FLOAT_EQ(texture->alpha(), 0);
    }
}

TEST_F(UVFixture, FrameSizesThatFitNoGridMakeOneFrame) {
    for (float w : {0.0f, -1.0f, 2.0f}) {
        // Make adds components to go, so each width needs a new object. Zero, negative and wider
        // than the whole texture all fall back to one frame, whose index stays 0.
        go = GameObject::Create("book");
        Make(UIUVAnimation::PlayType::Loop, w, 1);
        Page();
        Page();
        EXPECT_EQ(anim->uvSize, 1) << w;
        EXPECT_EQ(anim->uvIndex, 0) << w;
    }
}

}  // namespace
}  // namespace qx
