/*
 * Exercises the grey and shiny looks that QXWidgetLooks gives to sprites, textures and labels,
 * reading the result back from the material a widget resolves to, its change count and its
 * drawnGray flag. The sprite tests hang on one atlas whose material sits in a QXWidgetMaterial
 * component, so a sprite with no look of its own resolves to that shared material. A look swaps in
 * a copy, and the tests compare references to prove that copies are shared and that the atlas
 * material stays as it was. The last two tests reach the same looks through the MaterialGray
 * component and the IWidgetLooks service.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Assets.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/QXServices.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/toolkit/QXMaterial.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Material;
using engine::Ref;

constexpr const char* kGray = "_Gray_Amount";
constexpr const char* kShiny = "_Enable_Shinny";

struct LooksFixture : ::testing::Test {
    // Members are initialised in declaration order, so the shader has to stand before the material
    // made from it, and the atlas object before its atlas component.
    Ref<engine::Shader> shader =
        engine::Shader::Register("Unlit/Transparent Colored", {{kGray, 0}, {kShiny, 0}});
    Ref<GameObject> atlasObject = GameObject::Create("Atlas");
    Ref<widgets::Atlas> atlas = atlasObject->AddComponent<widgets::Atlas>();
    Ref<Material> atlasMaterial = Material::Create(shader);

    void SetUp() override {
        atlasMaterial->set_name("Common");
        // The atlas material is found through this component on the atlas object. Without it a
        // sprite of the atlas resolves to no material, which a later test relies on with an atlas
        // of its own.
        atlasObject->AddComponent<QXWidgetMaterial>()->material = atlasMaterial;
    }
    Ref<widgets::Sprite> MakeSprite(const std::string& name, const Ref<GameObject>& parent = {}) {
        auto go = GameObject::Create(name);
        if (parent) go->transform().SetParent(&parent->transform());
        auto s = go->AddComponent<widgets::Sprite>();
        s->set_atlas(atlas);
        return s;
    }
    Ref<Material> Of(const Ref<widgets::Sprite>& s) { return QXWidgetLooks::SpriteMaterial(*s); }
};

TEST_F(LooksFixture, GreyAndBackReturnToTheAtlasMaterialWithoutNewCopies) {
    auto sprite = MakeSprite("Icon");
    EXPECT_EQ(Of(sprite), atlasMaterial);
    // Taken before the look changes: a new material alone would not prove that the sprite was
    // marked for redrawing.
    const auto changes = sprite->changeCount();
    QXWidgetLooks::SetSpriteGray(sprite, true);
    const auto grey = Of(sprite);
    ASSERT_NE(grey, atlasMaterial);
    EXPECT_EQ(grey->GetFloat(kGray), 1);
    EXPECT_GT(sprite->changeCount(), changes);
    EXPECT_TRUE(sprite->drawnGray());  // what the screen draws: without colour
    QXWidgetLooks::SetSpriteGray(sprite, false);
    EXPECT_EQ(Of(sprite), atlasMaterial);
    EXPECT_FALSE(sprite->drawnGray());
    auto other = MakeSprite("Other");
    QXWidgetLooks::SetSpriteGray(other, true);
    // Equal references mean the grey copy is kept per source material, not per sprite, and that it
    // outlived the first sprite going back to normal.
    EXPECT_EQ(Of(other), grey);  // the same copy

    QXWidgetLooks::SetSpriteShinny(sprite, true);
    const auto shiny = Of(sprite);
    EXPECT_EQ(shiny->GetFloat(kShiny), 1);
    // The shiny copy starts from the atlas material, not from the grey copy made earlier, so its
    // grey amount is 0.
    EXPECT_EQ(shiny->GetFloat(kGray), 0);
    QXWidgetLooks::SetSpriteShinny(sprite, false);
    EXPECT_EQ(Of(sprite), atlasMaterial);
}

// The chain is Top, Child, Plain, Grand. Plain has no sprite, so the walk must go on through
// objects it has nothing to change on.
TEST_F(LooksFixture, RecursionReachesChildrenEvenWhenTheParentIsAlreadyGrey) {
    auto top = MakeSprite("Top");
    auto child = MakeSprite("Child", Ref<GameObject>(&top->gameObject()));
    auto plain = GameObject::Create("Plain");  // no sprite on the way down
    plain->transform().SetParent(&child->transform());
    auto grandchild = MakeSprite("Grand", plain);

    QXWidgetLooks::SetSpriteGray(top, true);
    EXPECT_EQ(Of(child), atlasMaterial);  // no recursion
    // Top is grey already. Returning early because its own state does not change would leave both
    // descendants in colour.
    QXWidgetLooks::SetSpriteGray(top, true, true);
    EXPECT_EQ(Of(child)->GetFloat(kGray), 1);
    EXPECT_EQ(Of(grandchild)->GetFloat(kGray), 1);

    QXWidgetLooks::SetBatchSpriteGray(Ref<GameObject>(&top->gameObject()), false, false);
    EXPECT_EQ(Of(child)->GetFloat(kGray), 1);  // without recursion nothing
    // The batch call works on what lies below the given object: Child and Grand go back to the
    // atlas material while Top keeps its grey amount of 1.
    QXWidgetLooks::SetBatchSpriteGray(Ref<GameObject>(&top->gameObject()), false, true);
    EXPECT_EQ(Of(top)->GetFloat(kGray), 1);  // its own sprite stays
    EXPECT_EQ(Of(child), atlasMaterial);
    EXPECT_EQ(Of(grandchild), atlasMaterial);
}

TEST_F(LooksFixture, ReleasedCopiesAreMadeAgain) {
    auto sprite = MakeSprite("Icon");
    QXWidgetLooks::SetSpriteGray(sprite, true);
    auto grey = Of(sprite);
    QXWidgetLooks::SetSpriteGray(sprite, false);
    // Destroys the shared grey copy while the sprite is back on the atlas material. The next
    // greying must notice that the kept copy is dead and make another one instead of handing out
    // the destroyed object.
    engine::DestroyImmediate(grey);
    QXWidgetLooks::SetSpriteGray(sprite, true);
    ASSERT_TRUE(Of(sprite));
    EXPECT_EQ(Of(sprite)->GetFloat(kGray), 1);
}

// The content's atlases carry no material: a sprite of one is still drawn grey and back.
TEST_F(LooksFixture, ASpriteOfAnAtlasWithoutMaterialIsDrawnGreyAndBack) {
    auto plainObject = GameObject::Create("PlainAtlas");
    auto plain = plainObject->AddComponent<widgets::Atlas>();
    auto go = GameObject::Create("Icon");
    auto sprite = go->AddComponent<widgets::Sprite>();
    sprite->set_atlas(plain);
    // With no material to compare, the change count and drawnGray are the only signs that the look
    // took effect.
    const auto changes = sprite->changeCount();
    QXWidgetLooks::SetSpriteGray(sprite, true);
    EXPECT_TRUE(sprite->drawnGray());
    EXPECT_GT(sprite->changeCount(), changes);
    EXPECT_FALSE(Of(sprite)) << "no material made up for it";
    QXWidgetLooks::SetSpriteGray(sprite, false);
    EXPECT_FALSE(sprite->drawnGray());
}

TEST_F(LooksFixture, SpritesWithoutAtlas) {
    auto go = GameObject::Create("Bare");
    auto bare = go->AddComponent<widgets::Sprite>();
    QXWidgetLooks::SetSpriteGray(bare, true, true);
    EXPECT_FALSE(Of(bare));
    // Emptied here so that the single error expected below can only come from the shiny call, not
    // from the grey call above it.
    engine::Debug::ClearEntries();
    QXWidgetLooks::SetSpriteShinny(bare, true);
    const auto errors = engine::Debug::Messages(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "SetSpriteShinny Error " + bare->ToString());
    // The error count stays at 1: a null reference is ignored silently, while a live sprite
    // without an atlas is reported.
    QXWidgetLooks::SetSpriteShinny(Ref<widgets::Sprite>(), true);  // no object: nothing logged
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Error).size(), 1u);
}

TEST_F(LooksFixture, TextureLooks) {
    auto a = GameObject::Create("A")->AddComponent<widgets::Texture>();
    auto b = GameObject::Create("B")->AddComponent<widgets::Texture>();
    // Only the shader is filled in, so the first greying has to create the material from it.
    a->gameObject().AddComponent<QXWidgetMaterial>()->shader = shader;
    QXWidgetLooks::SetTextureGray(a, true);  // no material yet: made from the shader
    auto made = QXWidgetLooks::WidgetMaterial(*a);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetFloat(kGray), 1);
    QXWidgetLooks::SetTextureGray(a, false);
    // Going back does not write 0 into the material in use. The texture moves to a new copy, and
    // the old one still reads 1, so anything else holding it keeps its look.
    EXPECT_NE(QXWidgetLooks::WidgetMaterial(*a), made);  // a copy
    EXPECT_EQ(made->GetFloat(kGray), 1);

    auto shared = Material::Create(shader);
    // Both slots now point at one material, replacing the copy left from the steps above.
    a->gameObject().GetComponent<QXWidgetMaterial>()->material = shared;
    b->gameObject().AddComponent<QXWidgetMaterial>()->material = shared;
    const auto before = b->changeCount();
    // Unlike grey, shiny makes no copy here. Writing to a's material therefore shows on b as well,
    // though b's change count does not move.
    QXWidgetLooks::SetTextureShinny(a, true);  // on the shared material itself
    EXPECT_EQ(QXWidgetLooks::WidgetMaterial(*b)->GetFloat(kShiny), 1);
    EXPECT_EQ(b->changeCount(), before);
    QXWidgetLooks::SetTextureGray(Ref<widgets::Texture>(), true);

    // Greyed before its picture loaded and with no shader set: the plain UI shader's grey
    // material, which the picture then draws with.
    auto c = GameObject::Create("C")->AddComponent<widgets::Texture>();
    QXWidgetLooks::SetTextureGray(c, true);
    auto grey = QXWidgetLooks::WidgetMaterial(*c);
    ASSERT_TRUE(grey);
    // Nothing on c names a shader, yet the material uses the one the fixture registered, so that
    // registration is needed for this case to work.
    EXPECT_EQ(grey->shader(), shader);
    EXPECT_EQ(grey->GetFloat(kGray), 1);
    EXPECT_TRUE(c->drawnGray());
    c->set_mainTexture(engine::Texture2D::Create(4, 4));
    EXPECT_EQ(QXWidgetLooks::WidgetMaterial(*c), grey);
}

TEST_F(LooksFixture, LabelGreyTurnsTheGradientOffAndBack) {
    auto label = GameObject::Create("L")->AddComponent<widgets::Label>();
    // Gives the grey look a gradient to take away; the plain label further down covers the other
    // case.
    label->set_applyGradient(true);
    QXWidgetLooks::SetLabelGray(label);
    EXPECT_FALSE(label->applyGradient());
    auto slot = label->gameObject().GetComponent<QXWidgetMaterial>();
    ASSERT_TRUE(slot);
    // The flag records that grey switched the gradient off, so going back to normal knows that it
    // has one to restore. It is cleared once that is done.
    EXPECT_TRUE(slot->gradientOffByGray);
    EXPECT_EQ(label->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
    QXWidgetLooks::SetLabelNomal(label);
    EXPECT_TRUE(label->applyGradient());
    EXPECT_FALSE(slot->gradientOffByGray);
    EXPECT_EQ(label->color(), engine::Color::white());

    auto plain = GameObject::Create("P")->AddComponent<widgets::Label>();
    QXWidgetLooks::SetLabelGray(plain);
    EXPECT_FALSE(plain->gameObject().GetComponent<QXWidgetMaterial>());  // no gradient to note
    QXWidgetLooks::SetLabelNomal(Ref<widgets::Label>());
}

TEST_F(LooksFixture, MaterialGraySharesOneCopyPerMaterialName) {
    auto first = MakeSprite("First");
    auto second = MakeSprite("Second");
    auto lookalike = Material::Create(shader);
    // The name is the key here: two distinct materials both called "Common" end up with one grey
    // copy, as the equality below shows.
    lookalike->set_name("Common");  // another material of the same name
    second->gameObject().AddComponent<QXWidgetMaterial>()->material = lookalike;
    first->gameObject().AddComponent<MaterialGray>();
    second->gameObject().AddComponent<MaterialGray>();
    GameObject::Create("Bare")->AddComponent<MaterialGray>();  // no sprite: nothing
    engine::Loop::Step(0.02f);
    ASSERT_NE(Of(first), atlasMaterial);
    EXPECT_EQ(Of(first)->GetFloat(kGray), 1);
    EXPECT_EQ(Of(second), Of(first));
    // The grey amount went into the copy; writing to the atlas material would have greyed every
    // sprite drawn with it.
    EXPECT_EQ(atlasMaterial->GetFloat(kGray), 0);
}

TEST_F(LooksFixture, ServesTheTriggersGreyLook) {
    // Must come before the lookup, which goes through the service registry by interface type.
    RegisterWidgetLooksService();
    auto looks = QXServices::Instance().GetService<IWidgetLooks>();
    ASSERT_TRUE(looks);
    auto sprite = MakeSprite("Icon");
    auto child = MakeSprite("Badge", Ref<GameObject>(&sprite->gameObject()));
    looks->SetSpriteGray(*sprite, true, false);
    EXPECT_EQ(Of(sprite)->GetFloat(kGray), 1);
    EXPECT_EQ(Of(child), atlasMaterial);
}

}  // namespace
}  // namespace qx
