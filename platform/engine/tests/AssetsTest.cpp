/*
 * Checks how assets behave when they are looked up, copied, loaded and destroyed: shaders by name,
 * materials as independent copies, textures sized from image bytes, and the private materials of a
 * renderer.
 */
#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Template.h"

using engine::Material;
using engine::Ref;
using engine::Shader;
using engine::Texture2D;

namespace {

TEST(Assets, ShadersAreFoundOnlyWhenKnown) {
    EXPECT_FALSE(Shader::Find("Unlit/Transparent Colored"));
    auto s = Shader::Register("Unlit/Transparent Colored", {{"_Gray_Amount", 0.0f}});
    EXPECT_TRUE(Shader::Find("Unlit/Transparent Colored") == s);
    // Registering a known name again returns the same shader, and its property is still there for
    // the material made below.
    EXPECT_TRUE(Shader::Register("Unlit/Transparent Colored") == s);
    auto m = Material::Create(s);
    EXPECT_TRUE(m->HasProperty("_Gray_Amount"));
    EXPECT_FALSE(m->HasProperty("_Enable_Shinny"));
    m->SetFloat("_Gray_Amount", 1);
    m->set_renderQueue(3100);
    auto copy = Material::Create(*m);
    EXPECT_NE(copy->GetInstanceID(), m->GetInstanceID());
    EXPECT_FLOAT_EQ(copy->GetFloat("_Gray_Amount"), 1);
    EXPECT_EQ(copy->renderQueue(), 3100);
    // Changed after copying, to show that the two materials do not share their values.
    copy->SetFloat("_Gray_Amount", 0);
    EXPECT_FLOAT_EQ(m->GetFloat("_Gray_Amount"), 1);
    // A second Ref to the same material, which must turn false once the material is destroyed.
    Ref<Material> weak = copy;
    engine::DestroyImmediate(copy);
    EXPECT_FALSE(weak);
}

TEST(Assets, TexturesReadTheirSizeFromImageBytes) {
    // A PNG signature and IHDR of 3 x 2, and a JPEG with an SOF0 of 640 x 480.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x02\x08\x06\0\0\0", 29);
    // The length is given because the literal contains zero bytes; without it the string would end
    // at the first one.
    std::string jpeg("\xFF\xD8\xFF\xE0\0\x04xx\xFF\xC0\0\x0b\x08\x01\xE0\x02\x80\x03", 19);
    struct Case {
        std::string bytes;
        bool ok;
        int w, h;
    };
    // The failing cases are another format, images cut short and no bytes at all; they must leave
    // the 1 x 1 size from Create.
    const std::vector<Case> cases = {
        {png, true, 3, 2},
        {jpeg, true, 640, 480},
        {"GIF89a", false, 1, 1},
        {png.substr(0, 20), false, 1, 1},
        {jpeg.substr(0, 12), false, 1, 1},
        {"", false, 1, 1},
    };
    for (const auto& c : cases) {
        auto t = Texture2D::Create(1, 1);
        EXPECT_EQ(t->LoadImage(c.bytes, true), c.ok);
        EXPECT_EQ(t->width(), c.w);
        EXPECT_EQ(t->height(), c.h);
        // After a successful load with `true` the texture is no longer readable; a failed load
        // leaves it readable.
        EXPECT_EQ(t->isReadable(), !c.ok);
        // The bytes stay for whoever shows the image; a failed load keeps none.
        ASSERT_EQ(t->encoded() != nullptr, c.ok);
        if (c.ok) {
            EXPECT_EQ(*t->encoded(), c.bytes);
        }
    }
}

TEST(Assets, RendererInstancesAreCopiesMadeOnce) {
    auto s = Shader::Register("Particles");
    auto shared = Material::Create(s);
    auto go = engine::GameObject::Create("fx");
    auto r = go->AddComponent<engine::Renderer>();
    r->set_sharedMaterials({shared});
    auto own = r->materials();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_FALSE(own[0] == shared);
    // Changed through the first result and read through a second call, which proves that
    // materials() does not copy again, while the shared material keeps 3000.
    own[0]->set_renderQueue(4000);
    EXPECT_EQ(r->materials()[0]->renderQueue(), 4000);
    EXPECT_EQ(shared->renderQueue(), 3000);
    auto clone = engine::Instantiate(r);
    EXPECT_TRUE(clone->sharedMaterial() == shared) << "assets outside the tree keep their target";
}

}  // namespace
