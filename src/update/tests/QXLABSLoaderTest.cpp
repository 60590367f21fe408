/*
 * Loads templates, textures and components through QXLoader with a QXLABSLoader behind it, from
 * bundle files that are written before Init. A request's resource id and type give the bundle's
 * file name, and once that bundle is in ABSMgr4's table the receiver's callback gets a result and
 * an error flag. The tests step frames until the callback has run, then look at the instance, at
 * the pool or bundle it came from and at when the bundle may be unloaded. The last test covers
 * built-in files loaded by path.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "BundleFixture.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "framework/MissingContent.h"
#include "framework/PoolMgr.h"
#include "update/QXLABSLoader.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::bundletest {
namespace {

using engine::GameObject;
using engine::Ref;

struct LoaderMarker : engine::Behaviour {};

std::string Png() {
    // The length 24 is needed because the literal holds zero bytes, at which a plain C string
    // would end. It covers the signature and the header up to width and height, both 2; the five
    // zero bytes added after it fill up the header's 13 bytes of data.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x02", 24);
    return s + std::string(5, '\0');
}

constexpr int32_t kPanel = 11;
constexpr int32_t kIcon = 12;
constexpr int32_t kText = 13;
constexpr auto kUI = QXLResType::TemplateUIComponent;

// What one onLoaded saw.
template <class T>
struct Seen {
    int calls = 0;
    Ref<T> result;
    bool error = false;
    // Stands for the receiver's life. The callback holds it weakly, so once the Seen is gone, or a
    // test resets owner, a late answer is dropped and the captured this is not used.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    QXLoader::OnLoaded<T> Callback() {
        return QXLoader::OnLoaded<T>(std::weak_ptr<const void>(owner), [this](Ref<T> r, bool e) {
            ++calls;
            result = r;
            error = e;
        });
    }
};

class QXLABSLoaderTest : public BundleFixture {
  protected:
    void SetUp() override {
        BundleFixture::SetUp();
        engine::ComponentTypes::Register<LoaderMarker>("LoaderMarker");
        QXLoader::Loader() = std::make_shared<QXLABSLoader>();
        bundles::BundleWriter()
            .AddTemplate("panel", R"({"name": "Panel", "components": [{"type": "LoaderMarker"}]})")
            .WriteFile(streaming / FileOf(Rid(kPanel, kUI)));
        bundles::BundleWriter()
            .AddTexture("icon", Png())
            .WriteFile(streaming / FileOf(Rid(kIcon, QXLResType::TextureUIImage)));
        // This bundle loads but has no template in it, which gives a failure other than that of a
        // missing bundle.
        WriteText(streaming, FileOf(Rid(kText, kUI)), "not a template");
        ASSERT_TRUE(Init());
    }
    static int Alive(const std::string& name) {
        int n = 0;
        // Activity is tested up the whole hierarchy, so an instance that exists but is switched
        // off, alone or through a parent, is not counted.
        for (auto& t : engine::FindObjectsOfType<engine::Transform>(true))
            if (t->gameObject().name() == name && t->gameObject().activeInHierarchy()) ++n;
        return n;
    }
};

TEST_F(QXLABSLoaderTest, ATemplateComesAsANewInstanceFromALaterFrameThenAtOnceWhenLoaded) {
    Seen<GameObject> first;
    auto parent = GameObject::Create("parent");
    auto returned =
        QXLoader::Load<GameObject>(kPanel, kUI, {0, 5, 0}, engine::Quaternion::identity(),
                                   &parent->transform(), first.Callback(), {}, 50, false);
    // The instance comes through the callback alone: the return value is null here and also below,
    // where the callback runs inside Load.
    EXPECT_FALSE(returned);
    EXPECT_EQ(first.calls, 0);
    ASSERT_TRUE(StepUntil([&] { return first.calls == 1; }));
    ASSERT_TRUE(first.result);
    EXPECT_FALSE(first.error);
    EXPECT_EQ(first.result->name(), "Panel");
    EXPECT_EQ(first.result->transform().parent(), Ref<engine::Transform>(&parent->transform()));
    EXPECT_EQ(first.result->transform().localPosition(), engine::Vector3(0, 5, 0));

    Seen<GameObject> second;
    EXPECT_FALSE(QXLoader::Load<GameObject>(kPanel, kUI, second.Callback(), {}, 50, false));
    ASSERT_EQ(second.calls, 1);  // the bundle is in the table: answered inside the call
    EXPECT_TRUE(second.result);
    EXPECT_NE(second.result, first.result);
    EXPECT_EQ(Alive("Panel"), 2);
}

TEST_F(QXLABSLoaderTest, OtherKindsAreTheMainObjectAndTheUserKeepsTheBundle) {
    auto user = GameObject::Create("user");
    Seen<engine::Texture2D> icon;
    QXLoader::Load<engine::Texture2D>(kIcon, QXLResType::TextureUIImage, icon.Callback(),
                                      Ref<engine::Object>(user), 0, false);
    ASSERT_TRUE(StepUntil([&] { return icon.calls == 1; }));
    ASSERT_TRUE(icon.result);
    EXPECT_FALSE(icon.error);
    EXPECT_EQ(icon.result->width(), 2);

    auto& mgr = ABSMgr4::Instance();
    const std::string name = FileOf(Rid(kIcon, QXLResType::TextureUIImage));
    // Nothing but the user object keeps the bundle now, so this unload must leave it, and the one
    // after the user is destroyed must take it, texture included.
    mgr.UnloadUnusedBundle(true);
    EXPECT_TRUE(mgr.LoadedAssetBundle().contains(name));
    EXPECT_TRUE(icon.result);
    engine::DestroyImmediate(Ref<engine::Object>(user));
    mgr.UnloadUnusedBundle(true);
    EXPECT_FALSE(mgr.LoadedAssetBundle().contains(name));
    EXPECT_FALSE(icon.result);

    // A component asked of a template bundle without a pool: the main object is no component.
    Seen<LoaderMarker> marker;
    // The last argument asks for the pool, but none exists for this id, so the request goes on to
    // the bundle. The null result comes without the error flag, unlike a load that failed.
    QXLoader::Load<LoaderMarker>(kPanel, kUI, marker.Callback(), {}, 0, true);
    ASSERT_TRUE(StepUntil([&] { return marker.calls == 1; }));
    EXPECT_FALSE(marker.result);
    EXPECT_FALSE(marker.error);
}

// A scene template whose root is an atlas, bundled with its texture (the chat's emoji): each
// instance draws from that texture, which stays while the instance lives.
TEST_F(QXLABSLoaderTest, AnAtlasTemplateTakesTheTextureOfItsBundle) {
    widgets::RegisterComponents();
    constexpr int32_t kEmoji = 14;
    const int64_t rid = Rid(kEmoji, QXLResType::TemplateScene);
    bundles::BundleWriter()
        .AddTemplate("main", R"({"name": "Emoji", "components": [{"type": "Atlas", "fields":
                                 {"sprites": [{"name": "01", "width": 2, "height": 2}]}}]})")
        .AddTexture("emoji", Png())
        .WriteFile(streaming / FileOf(rid));
    Seen<GameObject> seen;
    // No user object is passed, so the instance itself has to keep the bundle through the unload
    // below.
    QXLoader::Load<GameObject>(kEmoji, QXLResType::TemplateScene, seen.Callback(), {}, 50, false);
    ASSERT_TRUE(StepUntil([&] { return seen.calls == 1; }));
    ASSERT_TRUE(seen.result);
    auto atlas = seen.result->GetComponent<widgets::Atlas>();
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->texture);
    EXPECT_EQ(atlas->texture->width(), 2);
    auto& mgr = ABSMgr4::Instance();
    mgr.UnloadUnusedBundle(true);
    EXPECT_TRUE(mgr.LoadedAssetBundle().contains(FileOf(rid)));
    EXPECT_TRUE(atlas->texture);

    // A template without an atlas takes nothing.
    Seen<GameObject> panel;
    QXLoader::Load<GameObject>(kPanel, kUI, panel.Callback(), {}, 50, false);
    ASSERT_TRUE(StepUntil([&] { return panel.calls == 1; }));
    EXPECT_FALSE(panel.result->GetComponent<widgets::Atlas>());
}

TEST_F(QXLABSLoaderTest, ThePoolServesFirstOnlyWhenAskedAndGivesComponentsToo) {
    const int64_t rid = Rid(kPanel, kUI);
    auto pool = PoolMgr::CreatePool(rid, 2, 4, false, 0, 0, 0);
    // The pool's own template arrives through this loader, from the bundle.
    Seen<LoaderMarker> pooled;
    pool->Instantiate(QXPool::OnClone([](Ref<IPoolUnit>, bool) {}));
    ASSERT_TRUE(
        StepUntil([&] { return ABSMgr4::Instance().LoadedAssetBundle().contains(FileOf(rid)); }));
    // The bundle being in the table does not yet mean that the pool has its template, so two more
    // rounds run before the pool is asked.
    Checks(2);

    QXLoader::Load<LoaderMarker>(kPanel, kUI, pooled.Callback(), {}, 0, true);
    ASSERT_TRUE(StepUntil([&] { return pooled.calls == 1; }));
    ASSERT_TRUE(pooled.result);
    // A unit component marks what came from the pool. The same request gave null in the test above
    // that had no pool.
    EXPECT_TRUE(pooled.result->GetComponent<IPoolUnit>());

    Seen<GameObject> fromPool, fromBundle;
    QXLoader::Load<GameObject>(kPanel, kUI, fromPool.Callback(), {}, 0, true);
    // The two loads differ only in the last argument: although the pool exists, false gets a plain
    // instance from the bundle.
    QXLoader::Load<GameObject>(kPanel, kUI, fromBundle.Callback(), {}, 0, false);
    ASSERT_TRUE(StepUntil([&] { return fromPool.calls == 1 && fromBundle.calls == 1; }));
    EXPECT_TRUE(fromPool.result->GetComponent<IPoolUnit>());
    EXPECT_FALSE(fromBundle.result->GetComponent<IPoolUnit>());
}

TEST_F(QXLABSLoaderTest, FailuresReachTheCallerWithTheErrorFlag) {
    struct Case {
        const char* what;
        int32_t id;
        QXLResType type;
        const char* recorded;  // as missing content
    } cases[] = {
        {"no such bundle", 99, kUI, "resource TemplateUIComponent 99: its bundle did not load"},
        {"no template in the bundle", kText, kUI,
         "resource TemplateUIComponent 13: its bundle holds no template"},
    };
    for (const auto& c : cases) {
        Seen<GameObject> seen;
        QXLoader::Load<GameObject>(c.id, c.type, seen.Callback(), {}, 0, false);
        ASSERT_TRUE(StepUntil([&] { return seen.calls == 1; })) << c.what;
        EXPECT_FALSE(seen.result) << c.what;
        EXPECT_TRUE(seen.error) << c.what;
        EXPECT_TRUE(MissingContent().count(c.recorded)) << c.what;
    }
    EXPECT_EQ(MissingContent().size(), std::size(cases));
    // A dead receiver is not called at all.
    Seen<GameObject> gone;
    auto cb = gone.Callback();
    gone.owner.reset();
    QXLoader::Load<GameObject>(kPanel, kUI, cb, {}, 0, false);
    Checks(3);
    EXPECT_EQ(gone.calls, 0);
}

TEST_F(QXLABSLoaderTest, AnInstanceWhoseReceiverWasDestroyedGoesAtOnceOtherFaultsPassOn) {
    auto receiver = GameObject::Create("receiver");
    engine::DestroyImmediate(Ref<engine::Object>(receiver));
    int calls = 0;
    // Has no owner to watch, unlike Seen's callback, so it is called although its receiver is
    // already destroyed.
    QXLoader::OnLoaded<GameObject> touchesGone([&](Ref<GameObject>, bool) {
        ++calls;
        receiver->SetActive(true);  // the receiver is gone: MissingObjectError
    });
    QXLoader::Load<GameObject>(kPanel, kUI, touchesGone, {}, 0, false);
    // The error raised in the callback does not come out of the stepping; the loader takes it and
    // destroys the new instance, which leaves 0 panels alive.
    ASSERT_TRUE(StepUntil([&] { return calls == 1; }));
    EXPECT_EQ(Alive("Panel"), 0);

    // Loaded now, so the answer comes inside Load and a fault of another kind reaches its caller.
    QXLoader::OnLoaded<GameObject> fails(
        [](Ref<GameObject>, bool) { throw InvalidOperationException("receiver fault"); });
    EXPECT_THROW(QXLoader::Load<GameObject>(kPanel, kUI, fails, {}, 0, false),
                 InvalidOperationException);
    // A fault of another kind leaves its instance in place, so the count is 1 and not 0.
    EXPECT_EQ(Alive("Panel"), 1);
}

TEST(QXResourceLoaderTest, BuiltInTextsAndTemplatesLoadByPathAndOthersAreNull) {
    qx::testing::TempDir assets;
    std::filesystem::create_directories(assets / "Configure" / "thrift");
    std::ofstream(assets / "Configure" / "thrift" / "VersionItemList.bytes") << "index";
    std::ofstream(assets / "Panel.json") << R"({"name": "Built in"})";
    // Malformed JSON, which must give a null template and not an exception.
    std::ofstream(assets / "Bad.json") << "{";
    engine::Application::SetAssetsPath(assets.str());
    // Paths are given without extension: the text is found in a .bytes file and the template in a
    // .json file.
    auto text =
        QXResourceLoader::LoadResource<engine::TextAsset>("Configure/thrift/VersionItemList");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "index");
    auto tpl = QXResourceLoader::LoadResource<engine::Template>("Panel");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->root.name, "Built in");
    EXPECT_FALSE(QXResourceLoader::LoadResource<engine::Template>("Bad"));
    EXPECT_FALSE(QXResourceLoader::LoadResource<engine::TextAsset>("Missing"));

    // This loader answers nothing: both forms of Load return null and leave the callback uncalled,
    // so a caller must not wait for it.
    QXLResourceLoader none;
    int calls = 0;
    IQXL::OnLoaded count([&](Ref<engine::Object>, bool) { ++calls; });
    EXPECT_FALSE(none.Load(typeid(GameObject), 1, kUI, engine::Vector3::zero(),
                           engine::Quaternion::identity(), nullptr, {}, count, 0, true, false));
    EXPECT_FALSE(none.Load(typeid(GameObject), 1, kUI, {}, count, 0, true, false));
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace qx::bundletest
