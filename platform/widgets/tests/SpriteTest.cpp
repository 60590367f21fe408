/*
 * Checks sprites and textures as widgets: when they have an image, how they take its size, and how
 * the screen dump describes them. The dump test builds a small tree of panel, sprite and label and
 * compares the whole text, first visible and then with the panel faded out.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ScreenDump.h"
#include "widgets/Sprite.h"

namespace {

TEST(Sprite, ValidityFillAndPixelPerfect) {
    auto go = engine::GameObject::Create("Atlas");
    auto atlas = go->AddComponent<widgets::Atlas>();
    atlas->sprites = {{"ok", 32, 16}, {"close", 8, 8}};
    auto sprite = engine::GameObject::Create("S")->AddComponent<widgets::Sprite>();
    // A sprite needs both an atlas and a name found in it; with neither, the dump says none.
    EXPECT_FALSE(sprite->isValid());
    EXPECT_EQ(sprite->DumpState(), "sprite=none");
    sprite->set_atlas(atlas);
    sprite->set_spriteName("ok");
    ASSERT_TRUE(sprite->isValid());
    sprite->MakePixelPerfect();
    EXPECT_EQ(sprite->width(), 32);
    EXPECT_EQ(sprite->height(), 16);
    // The name is looked up against the atlas again, so a name the atlas lacks makes a valid
    // sprite invalid.
    sprite->set_spriteName("gone");
    EXPECT_FALSE(sprite->isValid());
    sprite->MakePixelPerfect();  // keeps the size of a sprite it cannot find
    EXPECT_EQ(sprite->width(), 32);

    sprite->set_spriteName("close");
    sprite->set_type(widgets::SpriteType::Filled);
    // Pairs of the value set and the value read back: the amount is clamped to 0..1, so -1 reads 0
    // and 2 reads 1. The last pair leaves the sprite at 1, which the dump then prints as 100%.
    const std::pair<float, float> fills[] = {{0.4f, 0.4f}, {-1, 0}, {2, 1}};
    for (auto [in, out] : fills) {
        sprite->set_fillAmount(in);
        EXPECT_FLOAT_EQ(sprite->fillAmount(), out) << in;
    }
    EXPECT_EQ(sprite->DumpState(), "sprite=\"close\" fill=100%");

    // A destroyed atlas leaves the sprite without an image, not dangling.
    engine::DestroyImmediate(go);
    EXPECT_FALSE(sprite->isValid());
}

TEST(Texture, TakesTheTextureSize) {
    auto tex = engine::Texture2D::Create(64, 48);
    tex->set_name("avatar");
    auto widget = engine::GameObject::Create("T")->AddComponent<widgets::Texture>();
    EXPECT_EQ(widget->DumpState(), "texture=none");
    uint64_t before = widget->changeCount();
    widget->set_mainTexture(tex);
    widget->MakePixelPerfect();
    EXPECT_EQ(widget->width(), 64);
    EXPECT_EQ(widget->height(), 48);
    // Setting the texture and taking its size raise the counter by three in all; an extra or a
    // lost change would show here.
    EXPECT_EQ(widget->changeCount() - before, 3u);
    EXPECT_EQ(widget->DumpState(), "texture=\"avatar\"");
}

}  // namespace

namespace {

TEST(ScreenDump, ShowsSpritesWrappedTextAndTransparency) {
    auto root = engine::GameObject::Create("Root");
    auto panel = root->AddComponent<widgets::Panel>();
    auto atlas = root->AddComponent<widgets::Atlas>();
    atlas->sprites = {{"bar", 10, 10}};
    auto bar = engine::GameObject::Create("Bar");
    bar->transform().SetParent(&root->transform());
    auto sprite = bar->AddComponent<widgets::Sprite>();
    sprite->set_atlas(atlas);
    sprite->set_spriteName("bar");
    sprite->set_type(widgets::SpriteType::Filled);
    sprite->set_fillAmount(0.5f);
    auto note = engine::GameObject::Create("Note");
    note->transform().SetParent(&root->transform());
    auto label = note->AddComponent<widgets::Label>();
    // The width is fixed and the height free to grow, so "ab cd" wraps at 30 units. The dump
    // writes the line break as a bar.
    label->set_overflowMethod(widgets::Overflow::ResizeHeight);
    label->set_width(30);
    label->set_text("ab cd");
    EXPECT_EQ(widgets::DumpTree(*root),
              "Panel \"Root\"\n"
              "  Sprite \"Bar\" sprite=\"bar\" fill=50%\n"
              "  Label \"Note\" text=\"ab|cd\"\n");
    // The alpha of the panel reaches its children: both of their lines gain "transparent", while
    // the line of the panel itself stays the same.
    panel->alpha = 0;
    EXPECT_EQ(widgets::DumpTree(*root),
              "Panel \"Root\"\n"
              "  Sprite \"Bar\" sprite=\"bar\" fill=50% transparent\n"
              "  Label \"Note\" text=\"ab|cd\" transparent\n");
}

}  // namespace
