/*
 * Checks the grey and shiny looks of sprites and textures, the shader lookup beside them, and the
 * label and random helpers. A look is a material: for sprites the helper answers either the atlas
 * material or a changed copy that it keeps and hands out again. Most checks therefore compare
 * pointers, since which object comes back matters as much as its values.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "utility/QXShaderHandler.h"
#include "utility/QXWidgetUtils.h"

namespace qx::utility {
namespace {

using engine::Material;
using engine::Ref;
using engine::Shader;

Ref<Material> AtlasMaterial() {
    // Both properties start at 0, so a look shows as a change to 1 and the atlas material stays
    // recognisable as plain.
    auto shader = Shader::Register(ShaderHandler::ShaderNames[0],
                                   {{"_Gray_Amount", 0}, {"_Enable_Shinny", 0}});
    return Material::Create(shader);
}

TEST(ShaderHandler, NamesAndLookUp) {
    EXPECT_STREQ(ShaderHandler::ShaderNames[3], "Unlit/Transparent Colored ETC (Gray)");
    EXPECT_FALSE(
        ShaderHandler::FindShader("Unlit/Transparent Colored"));  // not known yet: not cached
    const auto shader = Shader::Register("Unlit/Transparent Colored");
    // This would fail if the miss above had been remembered.
    EXPECT_EQ(ShaderHandler::FindShader("Unlit/Transparent Colored").Get(), shader.Get());
    bool finished = false;
    // The callback has run by the time Init returns, so a local flag captured by reference is
    // enough.
    ShaderHandler::Init([&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(Shader::warmupCount(), 0);
    ShaderHandler::EnableABShader() = true;
    // A null callback is accepted, and with the switch now on the same call raises the warm-up
    // count from 0 to 1.
    ShaderHandler::Init(nullptr);
    EXPECT_EQ(Shader::warmupCount(), 1);
}

TEST(QXWidgetUtils, GreySpriteSwitchesBackToTheAtlasMaterialAndReusesItsCopy) {
    const auto atlas = AtlasMaterial();
    const auto grey = QXWidgetUtils::SpriteGrayLook(atlas, atlas, true);
    ASSERT_TRUE(grey);
    EXPECT_NE(grey.Get(), atlas.Get());
    EXPECT_EQ(grey->GetFloat("_Gray_Amount"), 1);
    EXPECT_EQ(QXWidgetUtils::SpriteGrayLook(grey, atlas, true).Get(), grey.Get());  // already grey
    // Turning the look off gives back the atlas material itself, not a copy with the amount set to
    // 0.
    EXPECT_EQ(QXWidgetUtils::SpriteGrayLook(grey, atlas, false).Get(), atlas.Get());
    EXPECT_EQ(QXWidgetUtils::SpriteGrayLook(atlas, atlas, true).Get(), grey.Get());  // no new copy
    EXPECT_EQ(QXWidgetUtils::SpriteGrayLook(atlas, atlas, false).Get(), atlas.Get());

    const auto shiny = QXWidgetUtils::SpriteShinnyLook(atlas, atlas, true);
    EXPECT_EQ(shiny->GetFloat("_Enable_Shinny"), 1);
    // The shiny copy comes from the plain atlas, so the grey copy made earlier must not show
    // through.
    EXPECT_EQ(shiny->GetFloat("_Gray_Amount"), 0);
    EXPECT_EQ(QXWidgetUtils::SpriteShinnyLook(shiny, atlas, false).Get(), atlas.Get());
}

TEST(QXWidgetUtils, DeadCacheEntriesAreDroppedAndCopiesMadeAgain) {
    const auto atlas = AtlasMaterial();
    const auto grey = QXWidgetUtils::SpriteGrayLook(atlas, atlas, true);
    // The id is read while the material is alive, to be compared with the id of its replacement.
    const int greyId = grey->GetInstanceID();
    engine::DestroyImmediate(grey);
    // The entry for the destroyed copy must read as empty, or a sprite would be handed a dead
    // material.
    EXPECT_FALSE(QXWidgetUtils::FindRefMat(atlas->GetInstanceID(), true, false));
    const auto again = QXWidgetUtils::SpriteGrayLook(atlas, atlas, true);
    ASSERT_TRUE(again);
    EXPECT_NE(again->GetInstanceID(), greyId);
}

TEST(QXWidgetUtils, TextureLooks) {
    const auto shader = Shader::Register("Unlit/Transparent Colored", {{"_Gray_Amount", 0}});
    // With no current material, one is made from the shader.
    const auto made = QXWidgetUtils::TextureGrayLook({}, shader, true);
    ASSERT_TRUE(made.changed);
    EXPECT_EQ(made.material->GetFloat("_Gray_Amount"), 1);
    EXPECT_FALSE(QXWidgetUtils::TextureGrayLook(made.material, shader, true).changed);
    const auto back = QXWidgetUtils::TextureGrayLook(made.material, shader, false);
    EXPECT_TRUE(back.changed);
    EXPECT_NE(back.material.Get(), made.material.Get());  // a copy
    // Unlike the grey switch above, this look is written into the material passed in, so
    // everything that shares it turns shiny.
    const auto shiny = QXWidgetUtils::TextureShinnyLook(made.material, shader, true);
    EXPECT_EQ(shiny.material.Get(), made.material.Get());  // the shared material itself
    EXPECT_EQ(made.material->GetFloat("_Enable_Shinny"), 1);
}

TEST(QXWidgetUtils, LabelsAndRandomDraws) {
    QXWidgetUtils::LabelLook label{true, false, engine::Color::white()};
    QXWidgetUtils::SetLabelGray(label);
    EXPECT_FALSE(label.applyGradient);
    EXPECT_EQ(label.color, engine::Color(0.5f, 0.5f, 0.5f, 1));
    QXWidgetUtils::SetLabelNomal(label);
    EXPECT_TRUE(label.applyGradient);
    EXPECT_EQ(label.color, engine::Color::white());
    // Equal bounds leave one possible answer.
    EXPECT_EQ(QXWidgetUtils::GetRand(3, 3), 3);
    // Both ends belong to the range; the draws check the limits, not that each value turns up.
    for (int i = 0; i < 50; ++i) {
        const int r = QXWidgetUtils::GetRand(3, 5);
        EXPECT_GE(r, 3);
        EXPECT_LE(r, 5);
    }
}

}  // namespace
}  // namespace qx::utility
