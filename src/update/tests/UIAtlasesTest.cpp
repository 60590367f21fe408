#include <gtest/gtest.h>

#include <string>

#include "engine/Assets.h"
#include "update/QXLABSLoader.h"
#include "update/UIAtlases.h"
#include "update/tests/BundleFixture.h"
#include "widgets/AtlasLibrary.h"
#include "widgets/Sprite.h"

namespace qx::bundletest {
namespace {

// A PNG header of the size given, as far as the texture reads it.
std::string Png(int side) {
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\0\0\0\0\0", 24);
    s[19] = static_cast<char>(side);
    s[23] = static_cast<char>(side);
    return s + std::string(9, '\0');
}

// Atlas bundles as the content builds them: the atlas template first, then its texture.
class UIAtlasesTest : public BundleFixture {
  protected:
    void SetUp() override {
        BundleFixture::SetUp();
        widgets::RegisterComponents();
        QXLoader::Loader() = std::make_shared<QXLABSLoader>();
        WriteAtlas(1, "ui", "btn", 64);
        WriteAtlas(3, "scenes", "login_day", 32);
        ASSERT_TRUE(Init());
    }
    void WriteAtlas(int32_t id, const std::string& name, const std::string& sprite, int side) {
        bundles::BundleWriter()
            .AddTemplate("main", R"({"name": ")" + name +
                                     R"(", "components": [{"type": "Atlas", "fields": {"sprites": [
                {"name": ")" + sprite +
                                     R"(", "width": 20, "height": 10}]}}]})")
            .AddTexture(name, Png(side))
            .WriteFile(streaming / FileOf(Rid(id, QXLResType::TemplateUIAtlas)));
    }
    bool LoadAll() {
        bool done = false;
        UIAtlases::Load([&] { done = true; });
        return StepUntil([&] { return done; });
    }
};

TEST_F(UIAtlasesTest, AtlasesLoadWithTheirTexturesAndServeSpritesByName) {
    // A sprite standing before the atlases load finds its image once they have.
    auto early = engine::GameObject::Create("Early")->AddComponent<widgets::Sprite>();
    early->set_spriteName("login_day");
    EXPECT_FALSE(early->isValid());
    EXPECT_FALSE(UIAtlases::Loaded());

    ASSERT_TRUE(LoadAll());
    EXPECT_TRUE(UIAtlases::Loaded());
    const auto atlases = UIAtlases::Atlases();
    ASSERT_EQ(atlases.size(), 2u);
    struct Case {
        std::string name;
        int side;
    };
    const Case cases[] = {{"ui", 64}, {"scenes", 32}};
    for (std::size_t i = 0; i < atlases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(atlases[i]->gameObject().name(), cases[i].name);
        ASSERT_TRUE(atlases[i]->texture);
        EXPECT_EQ(atlases[i]->texture->name(), cases[i].name);
        EXPECT_EQ(atlases[i]->texture->width(), cases[i].side);
        EXPECT_EQ(&atlases[i]->transform().parent()->gameObject(), UIAtlases::Host().Get());
    }
    EXPECT_TRUE(early->isValid());
    EXPECT_EQ(early->atlas(), atlases[1]);
    EXPECT_EQ(widgets::AtlasLibrary::Find("btn"), atlases[0]);
    // The missing bundle 2 is told of, and the others still serve.
    EXPECT_TRUE(log->Contains(LogLevel::Error, "The UI atlas 2 did not load"));

    // A second load answers at once and loads nothing again.
    bool again = false;
    UIAtlases::Load([&] { again = true; });
    EXPECT_TRUE(again);
    EXPECT_EQ(UIAtlases::Atlases().size(), 2u);

    // They stay for the session: the bundle manager's sweep leaves them and their textures.
    engine::Loop::Step(40);
    ABSMgr4::Instance().UnloadUnusedBundle(true);
    Checks(2);
    ASSERT_EQ(UIAtlases::Atlases().size(), 2u);
    EXPECT_TRUE(UIAtlases::Atlases()[0]->texture);
    EXPECT_TRUE(early->isValid());
}

TEST_F(UIAtlasesTest, EveryWaiterHearsOnceWhenNoAtlasLoads) {
    std::filesystem::remove_all(streaming);
    std::filesystem::create_directories(streaming);
    int first = 0, second = 0;
    UIAtlases::Load([&] { ++first; });
    UIAtlases::Load([&] { ++second; });
    ASSERT_TRUE(StepUntil([&] { return first + second == 2; }));
    Checks(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(UIAtlases::Atlases().empty());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "The UI atlas 1 did not load"));
}

}  // namespace
}  // namespace qx::bundletest
