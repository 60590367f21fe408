/*
 * Checks how sprites find their picture through the atlas library: by name among the atlases that
 * have woken, the first to join winning, unless the sprite has an atlas of its own. The tests
 * create, wake and destroy atlases around the look-ups and check the answer at once, with no frame
 * in between, so the library has to follow each change immediately.
 */
#include <gtest/gtest.h>

#include "base/StaticReset.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "widgets/AtlasLibrary.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace {

engine::Ref<widgets::Atlas> MakeAtlas(const std::string& name, std::vector<widgets::SpriteData> s,
                                      bool active = true) {
    auto go = engine::GameObject::Create(name);
    // Set before the atlas is added: an atlas joins the library when it wakes, and one on an
    // inactive object must stay out.
    go->SetActive(active);
    auto atlas = go->AddComponent<widgets::Atlas>();
    atlas->sprites = std::move(s);
    return atlas;
}

engine::Ref<widgets::Sprite> MakeSprite(const std::string& name) {
    auto sprite = engine::GameObject::Create("S")->AddComponent<widgets::Sprite>();
    sprite->set_spriteName(name);
    return sprite;
}

TEST(AtlasLibrary, SpriteFindsAnAtlasLoadedLaterAndLosesItWhenDestroyed) {
    // The sprite comes first and has no atlas set, so a match later on proves that an early miss
    // is not final.
    auto sprite = MakeSprite("btn");
    EXPECT_FALSE(sprite->isValid());
    EXPECT_EQ(sprite->DumpState(), "sprite=\"btn\" missing");
    // Sprite id 0 is set where a slot shows no picture: nothing is missing.
    EXPECT_EQ(MakeSprite("0")->DumpState(), "sprite=\"0\"");

    auto ui = MakeAtlas("UI", {{"btn", 40, 20}});
    EXPECT_EQ(sprite->atlas(), ui);
    EXPECT_TRUE(sprite->isValid());
    EXPECT_EQ(sprite->DumpState(), "sprite=\"btn\"");
    sprite->MakePixelPerfect();
    EXPECT_EQ(sprite->width(), 40);
    EXPECT_EQ(sprite->height(), 20);

    // Destroyed immediately, as the checks below run in the same frame.
    engine::DestroyImmediate(engine::Ref<engine::Object>(&ui->gameObject()));
    EXPECT_FALSE(sprite->atlas());
    EXPECT_FALSE(sprite->isValid());
    EXPECT_TRUE(widgets::AtlasLibrary::Atlases().empty());
}

TEST(AtlasLibrary, FirstJoinedWinsAndASetAtlasIsNotOverridden) {
    auto first = MakeAtlas("First", {{"btn", 10, 10}});
    auto second = MakeAtlas("Second", {{"btn", 20, 20}, {"star", 8, 8}});
    struct Case {
        const char* name;
        engine::Ref<widgets::Atlas> expected;
    };
    // Both atlases hold btn, so the one that joined first answers; star is only in the second; an
    // unknown or empty name finds none.
    const Case cases[] = {{"btn", first}, {"star", second}, {"nowhere", {}}, {"", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(widgets::AtlasLibrary::Find(c.name), c.expected) << c.name;

    // An atlas set on the sprite is the one it uses, even when it lacks the name.
    auto sprite = MakeSprite("star");
    sprite->set_atlas(first);
    EXPECT_EQ(sprite->atlas(), first);
    EXPECT_FALSE(sprite->isValid());
    // Once the set atlas is gone the library answers again.
    engine::DestroyImmediate(engine::Ref<engine::Object>(&first->gameObject()));
    EXPECT_EQ(sprite->atlas(), second);
    // The name both atlases held passes to the one that is left.
    EXPECT_EQ(widgets::AtlasLibrary::Find("btn"), second);
    EXPECT_EQ(widgets::AtlasLibrary::Atlases(), (std::vector<engine::Ref<widgets::Atlas>>{second}));
}

TEST(AtlasLibrary, AnAtlasJoinsWhenItWakesAndEachCopyJoinsToo) {
    // A bundle's template object never wakes, so only live copies serve sprites.
    auto sleeping = MakeAtlas("Asleep", {{"tab", 30, 12}}, false);
    EXPECT_FALSE(widgets::AtlasLibrary::Find("tab"));
    auto copy = engine::Instantiate(engine::Ref<engine::GameObject>(&sleeping->gameObject()));
    // A copy of an inactive object starts inactive too, so it has to be woken before it can
    // answer.
    copy->SetActive(true);
    const auto found = widgets::AtlasLibrary::Find("tab");
    ASSERT_TRUE(found);
    EXPECT_EQ(&found->gameObject(), copy.Get());
    // The original wakes last and joins behind the copy, which therefore still answers for tab.
    sleeping->gameObject().SetActive(true);
    EXPECT_EQ(widgets::AtlasLibrary::Atlases().size(), 2u);
    EXPECT_EQ(&widgets::AtlasLibrary::Find("tab")->gameObject(), copy.Get());

    // A template's atlas wakes with its tree.
    widgets::RegisterComponents();
    // The component types have to be registered before this, as the template refers to the atlas
    // by its type name.
    auto tpl = engine::Template::Parse(
        R"({"name": "Atlas", "components": [{"type": "Atlas", "fields": {"sprites": [
            {"name": "gem", "width": 16, "height": 16}]}}]})",
        "atlas");
    tpl->Instantiate();
    ASSERT_TRUE(widgets::AtlasLibrary::Find("gem"));
    EXPECT_EQ(widgets::AtlasLibrary::Find("gem")->GetSprite("gem")->width, 16);
}

TEST(AtlasLibrary, StaticsResetEmptiesIt) {
    MakeAtlas("UI", {{"btn", 4, 4}});
    ASSERT_TRUE(widgets::AtlasLibrary::Find("btn"));
    // No atlas is destroyed by hand here: the reset alone has to empty the library.
    qx::ResetAllStatics();
    EXPECT_FALSE(widgets::AtlasLibrary::Find("btn"));
    EXPECT_TRUE(widgets::AtlasLibrary::Atlases().empty());
}

}  // namespace
