// The localised texture: real bundle files with and without a language variant, read through the
// bundle manager, and the language-change notification.
#include <gtest/gtest.h>

#include <string>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "ui/toolkit/language/LanguageHelper.h"
#include "ui/toolkit/language/TemplateLocaliztionUITexture.h"
#include "update/tests/BundleFixture.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::bundletest {
namespace {

using engine::Ref;

std::string Png() {
    // The length is passed explicitly because the data contains zero bytes; building from the
    // pointer alone would stop at the first one.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);
    return s + std::string(5, '\0');
}

class LocalisedTextureTest : public BundleFixture {
  protected:
    // The manifest, the bundles and the language are all in place before Init starts the manager.
    void SetUp() override {
        BundleFixture::SetUp();
        widgets::RegisterComponents();
        WriteManifest(streaming,
                      {{"flag.bytes", {}}, {"flag_korean.bytes", {}}, {"notes.bytes", {}}});
        bundles::BundleWriter().AddTexture("plain", Png()).WriteFile(streaming / "flag.bytes");
        bundles::BundleWriter()
            .AddTexture("korean", Png())
            .WriteFile(streaming / "flag_korean.bytes");
        WriteText(streaming, "notes.bytes", "no picture");
        language = "Korean";
        ASSERT_TRUE(Init());
    }
    void TearDown() override {
        // The host goes before the manager, so the component can let go of its bundle while the
        // manager still exists. The check covers a test that already destroyed it.
        if (host_) engine::DestroyImmediate(Ref<engine::Object>(host_));
        ReleaseManager();
        BundleFixture::TearDown();
    }
    Ref<TemplateLocaliztionUITexture> Make(const std::string& bundle) {
        host_ = engine::GameObject::Create("Flag");
        // Kept inactive until the bundle name is set, so the component does not become active
        // without one.
        host_->SetActive(false);
        texture_ = host_->AddComponent<widgets::Texture>();
        auto localised = host_->AddComponent<TemplateLocaliztionUITexture>();
        localised->defaultABName = bundle;
        host_->SetActive(true);
        return localised;
    }
    std::string Shown() const {
        auto t = texture_ ? texture_->mainTexture() : Ref<engine::Texture2D>();
        return t ? t->name() : "";
    }
    // Returns -1 for a bundle that is not loaded, which differs from 0, loaded but held by nobody.
    int32_t HoldersOf(const std::string& bundle) {
        const auto& loaded = ABSMgr4::Instance().LoadedAssetBundle();
        auto it = loaded.find(bundle);
        return it == loaded.end() ? -1 : it->second->UpdateReference();
    }
    Ref<engine::GameObject> host_;
    Ref<widgets::Texture> texture_;
};

TEST_F(LocalisedTextureTest, ShowsTheVariantOfTheLanguageAndFollowsChanges) {
    // Compared with a starting count, since other listeners may already be registered.
    const auto listeners = LanguageMgr::Instance().Count();
    Make("flag");
    EXPECT_EQ(LanguageMgr::Instance().Count(), listeners + 1);
    ASSERT_TRUE(StepUntil([&] { return !Shown().empty(); }));
    EXPECT_EQ(Shown(), "korean");
    EXPECT_EQ(HoldersOf("flag_korean.bytes"), 1);

    // No variant for this language: the plain bundle; the old one is no longer held.
    language = "French";
    LanguageMgr::Instance().OnLanguageChange();
    ASSERT_TRUE(StepUntil([&] { return Shown() == "plain"; }));
    EXPECT_EQ(HoldersOf("flag.bytes"), 1);
    // Zero and not -1: the old bundle is still loaded, but its holder has gone.
    EXPECT_EQ(HoldersOf("flag_korean.bytes"), 0);

    engine::DestroyImmediate(Ref<engine::Object>(host_));
    EXPECT_EQ(LanguageMgr::Instance().Count(), listeners) << "a destroyed texture is no listener";
    // A change after the destruction must not make anyone take the bundle again.
    LanguageMgr::Instance().OnLanguageChange();
    EXPECT_EQ(HoldersOf("flag.bytes"), 0);
}

TEST_F(LocalisedTextureTest, ABundleWithoutAPictureLeavesTheTextureAlone) {
    language = "French";
    auto localised = Make("notes");
    auto before = engine::Texture2D::Create(4, 4);
    before->set_name("before");
    // Set after the component is active, so a picture assigned by the load would replace it and
    // show in the name.
    texture_->set_mainTexture(before);
    ASSERT_TRUE(StepUntil([&] { return HoldersOf("notes.bytes") >= 0; }));
    // The condition never holds, so this only lets the manager run on to the limit of 10, giving a
    // late assignment time to appear.
    StepUntil([] { return false; }, 10);
    EXPECT_EQ(Shown(), "before");
}

}  // namespace
}  // namespace qx::bundletest
