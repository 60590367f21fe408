/*
 * Checks the cache that gives every general one atlas for each icon type. The fixture writes atlas
 * templates and a texture bundle to disk, and Cache loads them over several steps before it pairs
 * each texture with each template. Sprites and textures are then served from that cache at once,
 * so a request made before Cache has finished fails and is not repeated later. The cache is static
 * state of the loader, which Release empties.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/tests/QXTriggerTestSupport.h"
#include "update/QXLABSLoader.h"
#include "update/tests/BundleFixture.h"
#include "widgets/AtlasLibrary.h"
#include "widgets/Sprite.h"

namespace qx::bundletest {
namespace {

using engine::Ref;
using L = QXGeneralIconLoader;

std::string Png() {
    // The explicit length is needed because the literal contains zero bytes. Without it the string
    // would end at the first of them.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x40", 24);
    return s + std::string(5, '\0');
}

// Real bundle files: one atlas template per icon type and the bundle of general textures, read
// through the bundle manager and the resource loader.
class GeneralIconTest : public BundleFixture {
  protected:
    void SetUp() override {
        BundleFixture::SetUp();
        widgets::RegisterComponents();
        QXLoader::Loader() = std::make_shared<QXLABSLoader>();
        // The sizes come out as 40, 60 and 80 for types 0, 1 and 2, so a sprite's width tells
        // which template its atlas was made from.
        for (int size : {0, 1, 2}) WriteAtlas(L::GetUIAtlasId(size), 40 + 20 * size);
        // Besides the two generals, the bundle holds a text and a texture whose name is not a
        // number, so building the cache has to cope with entries that belong to no general.
        bundles::BundleWriter()
            .AddTexture("2001", Png())
            .AddTexture("2002", Png())
            .AddText("readme", "not a texture")
            .AddTexture("cover", Png())
            .WriteFile(streaming / L::AssetBundleName());
        ASSERT_TRUE(Init());
        looks = test::RecordingLooks::Install();
    }
    // Every template holds one sprite with the same name, "1001", whatever its id. A sprite name
    // alone therefore never says which type or general is shown; the atlas does.
    void WriteAtlas(int32_t id, int size) {
        WriteTemplate(
            streaming, FileOf(Rid(id, QXLResType::TemplateUIAtlas)),
            R"({"name": "Atlas)" + std::to_string(id) +
                R"(", "components": [{"type": "Atlas", "fields": {"sprites": [{"name": "1001", "width": )" +
                std::to_string(size) + R"(, "height": )" + std::to_string(size) + "}]}}]}");
    }
    // Starts the cache and steps the loaders until its callback has run. The result is false if
    // that does not happen within the step limit, so callers assert it before they use any icon.
    bool CacheAll() {
        bool done = false;
        L::Cache([&] { done = true; });
        return StepUntil([&] { return done; });
    }
    Ref<widgets::Sprite> NewSprite() {
        return engine::GameObject::Create("Head")->AddComponent<widgets::Sprite>();
    }
    std::shared_ptr<test::RecordingLooks> looks;
};

TEST_F(GeneralIconTest, EveryGeneralGetsAnAtlasOfEveryType) {
    ASSERT_TRUE(CacheAll());
    for (int32_t general : {2001, 2002}) {
        // Two generals and three types give six atlases, each carrying its general's texture under
        // the template's sprite data.
        for (int32_t atlasId : {1001, 1011, 1021}) {
            auto atlas = L::GetUIAtlas(atlasId, general);
            ASSERT_TRUE(atlas) << general << " " << atlasId;
            EXPECT_EQ(atlas->texture->name(), std::to_string(general));
            EXPECT_EQ(atlas->transform().parent()->gameObject().name(), "QXGeneralIconLoader");
        }
    }
    EXPECT_FALSE(L::GetUIAtlas(1001, 2003));
    // The atlases live under an inactive host, so they stay in the scene without being active
    // themselves.
    EXPECT_FALSE(L::Host()->activeSelf());
}

TEST_F(GeneralIconTest, ASpriteShowsTheGeneralInTheTypeAsked) {
    ASSERT_TRUE(CacheAll());
    auto sprite = NewSprite();
    L::Load(sprite, 2002, 2, true);
    // Type 2 is the third atlas id, 1021, which the width of 80 below confirms. The last argument
    // of Load asks for the gray look.
    EXPECT_EQ(sprite->atlas(), L::GetUIAtlas(1021, 2002));
    EXPECT_EQ(sprite->spriteName(), "1001");
    EXPECT_EQ(sprite->atlas()->GetSprite("1001")->width, 80);
    EXPECT_EQ(looks->calls, (std::vector<std::string>{"Head gray"}));
    // The same sprite name on another atlas still counts as a change.
    auto before = sprite->changeCount();
    L::Load(sprite, 2001, 2, false);
    EXPECT_GT(sprite->changeCount(), before);
    EXPECT_EQ(sprite->atlas()->texture->name(), "2001");
}

// The shared atlas's "1001" (a quality frame) stays the one a sprite without an atlas finds: the
// general atlases are reached through the cache only.
TEST_F(GeneralIconTest, TheSharedSpriteOfTheSameNameStaysTheLibrarys) {
    ASSERT_TRUE(CacheAll());
    auto shared = engine::GameObject::Create("icons")->AddComponent<widgets::Atlas>();
    shared->sprites.push_back({.name = "1001", .width = 8, .height = 8});
    auto frame = NewSprite();
    frame->set_spriteName("1001");
    EXPECT_EQ(frame->atlas(), shared);
    L::Load(NewSprite(), 2001);
    EXPECT_EQ(widgets::AtlasLibrary::Find("1001"), shared);
}

TEST_F(GeneralIconTest, MissingGeneralsAndIdZero) {
    ASSERT_TRUE(CacheAll());
    // Drops what caching has logged, so the checks below see the messages of Load alone. Id 0
    // means no icon and is passed over in silence, while an unknown id is an error. Both leave the
    // sprite as it was.
    log->messages.clear();
    auto sprite = NewSprite();
    L::Load(sprite, 0);
    EXPECT_TRUE(log->messages.empty());
    L::Load(sprite, 9999);
    EXPECT_EQ(log->Texts(LogLevel::Error),
              (std::vector<std::string>{"Not found cache generalIcon [9999]"}));
    EXPECT_FALSE(sprite->atlas());
    EXPECT_TRUE(looks->calls.empty());
}

TEST_F(GeneralIconTest, Textures) {
    ASSERT_TRUE(CacheAll());
    std::vector<std::string> seen;
    auto record = [&](Ref<engine::Texture2D> t, bool error) {
        seen.push_back((t ? t->name() : "none") + (error ? " error" : ""));
    };
    L::LoadIconTexture(0, record);
    L::LoadIconTexture(2001, record);
    L::LoadIconTexture(9999, record);
    // Three requests give two answers. Id 0 reports an error with no texture, but for 9999 the
    // callback is not called at all, so a caller must not wait for it.
    EXPECT_EQ(seen, (std::vector<std::string>{"none error", "2001"}));
    auto widget = engine::GameObject::Create("Portrait")->AddComponent<widgets::Texture>();
    L::LoadTexture(widget, 9999);
    EXPECT_FALSE(widget->mainTexture());
    L::LoadTexture(widget, 2002);
    EXPECT_EQ(widget->mainTexture()->name(), "2002");
}

TEST_F(GeneralIconTest, IconsAskedForBeforeTheCacheAreNotFound) {
    bool done = false;
    L::Cache([&] { done = true; });
    auto sprite = NewSprite();
    // Cache has been started but not stepped, so the icon is missing. The failed request is not
    // remembered: the sprite gets its atlas from the second Load, after the callback.
    L::Load(sprite, 2001);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Not found cache generalIcon [2001]"));
    ASSERT_TRUE(StepUntil([&] { return done; }));
    L::Load(sprite, 2001);
    EXPECT_TRUE(sprite->atlas());
}

TEST_F(GeneralIconTest, ASecondInitWaitsForTheTemplatesAndRunsOnlyItsOwnCallback) {
    std::vector<std::string> calls;
    L::Init([&] { calls.push_back("first"); });
    // This call arrives while the first is still loading. It has to join that load, and each
    // callback runs once, in the order of the calls.
    L::Init([&] { calls.push_back("second"); });
    EXPECT_TRUE(calls.empty()) << "nothing runs before the templates arrive";
    ASSERT_TRUE(StepUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    // The templates are in by now, so the callback runs inside the call, with no stepping.
    L::Init([&] { calls.push_back("third"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(GeneralIconTest, AMissingTemplateLeavesTheCacheUnbuilt) {
    std::filesystem::remove(streaming / FileOf(Rid(1021, QXLResType::TemplateUIAtlas)));
    bool done = false;
    L::Cache([&] { done = true; });
    // The callback is expected never to come, so the wait is cut short by an explicit limit. One
    // missing template holds back the whole cache, including type 1001, whose file is present.
    StepUntil([&] { return done; }, 100);
    EXPECT_FALSE(done);
    EXPECT_FALSE(L::GetUIAtlas(1001, 2001));
}

TEST_F(GeneralIconTest, ConfiguredIdsAreUsedByPosition) {
    // A null list leaves the default ids in place. A real list replaces them, and with two ids
    // there is no third type, so 1021 gives no atlas although its file exists.
    L::AddAtlasIds(nullptr);
    EXPECT_EQ(L::AtlasIds(), (std::vector<int32_t>{1001, 1011, 1021}));
    L::AddAtlasIds(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1001, 1011}));
    ASSERT_TRUE(CacheAll());
    EXPECT_TRUE(L::GetUIAtlas(1011, 2001));
    EXPECT_FALSE(L::GetUIAtlas(1021, 2001));
}

TEST_F(GeneralIconTest, ReleaseForgetsEverythingAndACacheAfterItBuildsAgain) {
    ASSERT_TRUE(CacheAll());
    auto host = L::Host();
    auto atlas = L::GetUIAtlas(1001, 2001);
    L::Release();
    // Both references were taken before Release and now read as empty, which shows that the
    // objects were destroyed and not just dropped from the cache.
    EXPECT_FALSE(host);
    EXPECT_FALSE(atlas);
    EXPECT_FALSE(L::Inited());
    EXPECT_FALSE(L::GetUIAtlas(1001, 2001));
    ASSERT_TRUE(CacheAll());
    EXPECT_TRUE(L::GetUIAtlas(1021, 2002));
}

TEST_F(GeneralIconTest, TheUserKeepsTheBundle) {
    auto owner = engine::GameObject::Create("Preload");
    bool done = false;
    L::Cache([&] { done = true; }, Ref<engine::Object>(owner));
    ASSERT_TRUE(StepUntil([&] { return done; }));
    auto& loaded = ABSMgr4::Instance().LoadedAssetBundle();
    auto it = loaded.find(L::AssetBundleName());
    ASSERT_NE(it, loaded.end());
    // The owner passed to Cache is the bundle's one user. It keeps the bundle in the manager's
    // table after caching has finished.
    EXPECT_EQ(it->second->UpdateReference(), 1);
}

}  // namespace
}  // namespace qx::bundletest
