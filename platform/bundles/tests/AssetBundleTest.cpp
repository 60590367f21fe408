/*
 * Drives AssetBundle against real files: opening directly or through the frame loop, loading by
 * name and type, unloading, collecting, and reading a manifest. The fixture writes a bundle into a
 * temporary folder for each test, with four good assets and two whose bytes cannot become objects.
 * Requests made with LoadFromFileAsync finish through engine::Loop::Step, which the tests call by
 * hand. The debug log, the open and live counts and Probe's wake counter outlive a single call, so
 * the log or counter is cleared before a number is compared.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "bundles/AssetBundle.h"
#include "bundles/BundleWriter.h"
#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "testing/TempDir.h"

namespace bundles {
namespace {

using engine::GameObject;
using engine::Ref;

// Counts wakes in a static shared by all instances, which lets a test tell a sleeping template
// from a woken copy. The field name passed in VisitFields has to match the key in kPanel, since
// that is how the label gets from the bundle into the component.
struct Probe : engine::Behaviour {
    static int& awakes() {
        static int n = 0;
        return n;
    }
    std::string label;
    void Awake() override { ++awakes(); }
    void VisitFields(engine::FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("label", label);
    }
};

// Builds only the start of a PNG: the 8-byte signature, then a header chunk of length 13, made of
// width and height (4 bytes each, high byte first) and 5 zero bytes. There is no pixel data and no
// chunk checksum, so it suits a loader that needs just the size. Png(4, 2) stores 00 00 00 04 and
// 00 00 00 02.
std::string Png(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // The explicit length keeps the zero bytes; as a plain C string the literal would end at the
    // first one.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s + std::string(5, '\0');
}

// The component type must equal the name under which SetUp registers Probe.
const char* kPanel = R"({"name": "Panel", "components": [{"type": "BundleProbe",
    "fields": {"label": "from the bundle"}}], "children": [{"name": "Row"}]})";

class AssetBundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ComponentTypes::Register<Probe>("BundleProbe");
        // The counter is static, so wakes from an earlier test in the same process would still be
        // in it.
        Probe::awakes() = 0;
        // The writer stores bytes without parsing them, so "broken" and "fake" go in and fail only
        // when loaded. "fake" comes last, which puts its bytes at the end of the file that another
        // test cuts and alters.
        BundleWriter()
            .AddTemplate("panel", kPanel)
            .AddText("note", "hello")
            .AddBlob("data", std::string("\0\1\2", 3))
            .AddTexture("icon", Png(4, 2))
            .AddTemplate("broken", "{not json")
            .AddTexture("fake", "GIF89a")
            .WriteFile(path);
    }
    std::shared_ptr<AssetBundle> Open() {
        std::string error;
        auto b = AssetBundle::LoadFromFile(path.string(), &error);
        EXPECT_TRUE(b) << error;
        return b;
    }
    qx::testing::TempDir dir;
    // Declared after dir because its initialiser uses dir, and members are initialised in
    // declaration order.
    std::filesystem::path path = dir / "ui.bytes";
};

TEST_F(AssetBundleTest, AnOpenCompletesOnALaterFrameNeverInsideTheCall) {
    // This hook runs before the facility's own pass in every frame.
    std::shared_ptr<AssetBundleCreateRequest> inFrame;
    // Acts in the second Step below, so that this request is made inside a running frame, unlike
    // the first one, made between frames.
    auto hook = engine::Loop::AddHook(engine::FramePoint::Update, [&] {
        if (engine::Time::frameCount() == 2)
            inFrame = AssetBundle::LoadFromFileAsync(path.string());
    });
    auto request = AssetBundle::LoadFromFileAsync(path.string());
    EXPECT_FALSE(request->isDone());
    engine::Loop::Step(0.1f);
    ASSERT_TRUE(request->isDone());
    ASSERT_TRUE(request->assetBundle());
    EXPECT_EQ(request->assetBundle()->name(), "ui.bytes");

    // Asked for earlier in the frame in which the facility passes: still the next frame.
    engine::Loop::Step(0.1f);
    ASSERT_TRUE(inFrame);
    EXPECT_FALSE(inFrame->isDone());
    engine::Loop::Step(0.1f);
    EXPECT_TRUE(inFrame->isDone());
    EXPECT_TRUE(inFrame->assetBundle());
    engine::Loop::RemoveHook(hook);
}

TEST_F(AssetBundleTest, FilesThatDoNotOpenAreDoneWithoutABundleAndAReason) {
    std::string good;
    {
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The good file ends in "GIF89a". Cutting three bytes leaves "GIF", shorter than the size in
    // the table; changing the last byte but one gives "GIF8?a", whose length is right, so only the
    // checksum can tell.
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file at all
        const char* reason;
    } cases[] = {
        {"missing", "", "no such file"},
        {"truncated", good.substr(0, good.size() - 3), "truncated asset data"},
        {"damaged", good.substr(0, good.size() - 2) + "?" + good.substr(good.size() - 1),
         "checksum mismatch"},
        {"not a bundle", "PK\3\4 zip bytes", "bad magic"},
    };
    for (const auto& c : cases) {
        const auto file = dir / (std::string(c.what) + ".bytes");
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the load begins.
        if (!c.bytes.empty()) std::ofstream(file, std::ios::binary) << c.bytes;
        // Cleared for each case so that the single error expected below belongs to this open
        // alone.
        engine::Debug::ClearEntries();
        auto request = AssetBundle::LoadFromFileAsync(file.string());
        engine::Loop::Step(0.1f);
        ASSERT_TRUE(request->isDone()) << c.what;
        EXPECT_FALSE(request->assetBundle()) << c.what;
        EXPECT_NE(request->error().find(c.reason), std::string::npos)
            << c.what << ": " << request->error();
        auto errors = engine::Debug::Messages(engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(file.filename().string()), std::string::npos) << errors[0];
    }
    EXPECT_EQ(AssetBundle::LoadedBundleCount(), 0);
}

TEST_F(AssetBundleTest, AssetsLoadByNameAndKindOncePerBundle) {
    auto b = Open();
    EXPECT_EQ(b->GetAllAssetNames(),
              (std::vector<std::string>{"panel", "note", "data", "icon", "broken", "fake"}));

    auto panel = b->LoadAsset<GameObject>("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->name(), "Panel");
    EXPECT_FALSE(panel->activeInHierarchy());  // a template never wakes
    EXPECT_EQ(Probe::awakes(), 0);
    EXPECT_EQ(panel->GetComponent<Probe>()->label, "from the bundle");
    EXPECT_EQ(b->LoadAsset("panel"), Ref<engine::Object>(panel));
    EXPECT_FALSE(GameObject::Find("Panel"));

    // Instantiating is what wakes the component: the counter goes from 0 to 1 here, and loading
    // the template left it at 0.
    auto copy = engine::Instantiate(panel);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Probe::awakes(), 1);

    EXPECT_EQ(b->LoadAsset<BundleText>("note")->text(), "hello");
    EXPECT_EQ(b->LoadAsset<BundleBlob>("data")->bytes(), std::string("\0\1\2", 3));
    auto icon = b->LoadAsset<engine::Texture2D>("icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 4);
    EXPECT_EQ(icon->height(), 2);
    EXPECT_EQ(icon->name(), "icon");

    // Another type, an unknown name and bytes that make nothing give none.
    EXPECT_FALSE(b->LoadAsset<BundleText>("panel"));
    EXPECT_FALSE(b->LoadAsset<GameObject>("note"));
    EXPECT_FALSE(b->LoadAsset("nothing"));
    // Keeps the three lookups above out of the count, which covers one error for each asset whose
    // bytes make nothing.
    engine::Debug::ClearEntries();
    EXPECT_FALSE(b->LoadAsset("broken"));
    EXPECT_FALSE(b->LoadAsset("fake"));
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Error).size(), 2u);

    auto all = b->LoadAllAssets();
    // Six entries less the two that make nothing. The first is the very object loaded earlier, not
    // a second copy.
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], Ref<engine::Object>(panel));
}

TEST_F(AssetBundleTest, UnloadingWithAndWithoutTheLoadedObjects) {
    auto kept = Open();
    auto keptPanel = kept->LoadAsset<GameObject>("panel");
    auto keptNote = kept->LoadAsset<BundleText>("note");
    // A separate bundle from the same file, with its own objects: destroying these must leave the
    // kept ones alone.
    auto dropped = Open();
    auto droppedPanel = dropped->LoadAsset<GameObject>("panel");
    auto droppedIcon = dropped->LoadAsset<engine::Texture2D>("icon");
    EXPECT_EQ(AssetBundle::LoadedBundleCount(), 2);

    dropped->Unload(true);
    // A Ref turns false once its object is destroyed, so it can be tested without touching the
    // object.
    EXPECT_FALSE(droppedPanel);
    EXPECT_FALSE(droppedIcon);
    EXPECT_FALSE(dropped->isLoaded());
    EXPECT_FALSE(dropped->LoadAsset("panel"));
    EXPECT_TRUE(dropped->GetAllAssetNames().empty());

    kept->Unload(false);
    EXPECT_TRUE(keptPanel && keptNote);
    EXPECT_EQ(AssetBundle::LoadedBundleCount(), 0);

    // Collected once nothing holds them; a hold keeps one.
    auto hold = AssetBundle::Hold(Ref<engine::Object>(keptPanel));
    ASSERT_TRUE(hold);
    // A Ref is not a hold: keptNote is still in scope, yet its object goes, while the panel
    // survives through hold.
    EXPECT_EQ(AssetBundle::UnloadUnusedAssets(), 1);
    EXPECT_TRUE(keptPanel);
    EXPECT_FALSE(keptNote);
    hold.reset();
    EXPECT_EQ(AssetBundle::UnloadUnusedAssets(), 1);
    EXPECT_FALSE(keptPanel);
    EXPECT_EQ(AssetBundle::LiveAssetCount(), 0);
}

TEST_F(AssetBundleTest, AnOpenBundleKeepsItsObjectsFromTheCollection) {
    auto b = Open();
    auto note = b->LoadAsset<BundleText>("note");
    EXPECT_EQ(AssetBundle::UnloadUnusedAssets(), 0);
    EXPECT_TRUE(note);
    b.reset();  // the last handle closes it and keeps the objects
    EXPECT_EQ(AssetBundle::LoadedBundleCount(), 0);
    EXPECT_TRUE(note);
    EXPECT_EQ(AssetBundle::UnloadUnusedAssets(), 1);
    EXPECT_FALSE(note);
}

TEST_F(AssetBundleTest, SingleAssetsUnloadButTemplatesAreRefused) {
    auto b = Open();
    auto icon = b->LoadAsset<engine::Texture2D>("icon");
    AssetBundle::UnloadAsset(Ref<engine::Object>(icon));
    EXPECT_FALSE(icon);
    // Needs the bundle to be open still, because the first object is gone and has to be made anew.
    auto again = b->LoadAsset<engine::Texture2D>("icon");  // read again from the open bundle
    EXPECT_TRUE(again);

    auto panel = b->LoadAsset<GameObject>("panel");
    engine::Debug::ClearEntries();
    AssetBundle::UnloadAsset(Ref<engine::Object>(panel));
    EXPECT_TRUE(panel);
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Error).size(), 1u);
}

TEST_F(AssetBundleTest, TheManifestAssetListsBundlesAndDirectDependencies) {
    const auto manifestPath = dir / "Windows";
    BundleWriter::WriteManifestBundle(
        manifestPath,
        {{"a.bytes", {}}, {"b.bytes", {"a.bytes"}}, {"c_english.bytes", {"b.bytes", "a.bytes"}}});
    auto b = AssetBundle::LoadFromFile(manifestPath.string());
    ASSERT_TRUE(b);
    auto m = b->LoadAsset<AssetBundleManifest>(kManifestAssetName);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetAllAssetBundles(),
              (std::vector<std::string>{"a.bytes", "b.bytes", "c_english.bytes"}));
    // Dependencies come back in the order written, not sorted, and an unknown bundle name gives an
    // empty list instead of a failure.
    EXPECT_EQ(m->GetDirectDependencies("c_english.bytes"),
              (std::vector<std::string>{"b.bytes", "a.bytes"}));
    EXPECT_TRUE(m->GetDirectDependencies("zzz").empty());

    // A manifest asset whose bytes are hostile loads as nothing.
    const auto bad = dir / "Bad";
    // The bundle around the bad bytes is well formed, so the file opens and the failure appears
    // only when the asset is loaded.
    BundleWriter()
        .Add(AssetKind::Manifest, kManifestAssetName, "QXMF\1\0\0\0\xFF\xFF\xFF\xFF")
        .WriteFile(bad);
    auto badBundle = AssetBundle::LoadFromFile(bad.string());
    ASSERT_TRUE(badBundle);
    EXPECT_FALSE(badBundle->LoadAsset<AssetBundleManifest>(kManifestAssetName));
}

}  // namespace
}  // namespace bundles
