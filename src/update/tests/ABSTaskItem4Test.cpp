/*
 * Checks the life of a bundle record and the order in which loaders work, against real bundle
 * files rather than mocks. The first group opens a file itself and marks the record ready by hand,
 * so counting owners, instantiating and disposing run without a manager or any frames. The second
 * group goes through ABSMgr4: files and manifest are written, Init() reads them, and frames are
 * stepped until the handlers have run. What ties the two together is the record: a loader delivers
 * it, its owners keep it in use, and disposal closes its file and gives back its dependencies.
 */
#include <gtest/gtest.h>

#include "BundleFixture.h"
#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace qx::bundletest {
namespace {

using engine::GameObject;
using engine::Ref;

// The length 24 is given because the literal contains zero bytes: built from the bare pointer, the
// string would end at the first of them, after eight characters. The five zero bytes appended
// bring it to 29. No pixel data follows, so tests can rely on the texture's size but not on its
// content.
std::string Png() {
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x04", 24);
    return s + std::string(5, '\0');
}

// Adds no behaviour; it gives a test a component whose instance id differs from that of the game
// object carrying it.
struct Marker : engine::Behaviour {};

class ABSTaskItem4Test : public BundleFixture {
  protected:
    // A ready record over a bundle file written with the given assets.
    std::shared_ptr<ABSTaskItem4> Record(const std::string& name, bundles::BundleWriter writer) {
        // The file has to be on disk before LoadFromFile opens it two lines down, and the folder
        // already exists from the fixture's SetUp.
        writer.WriteFile(streaming / name);
        auto r = std::make_shared<ABSTaskItem4>();
        r->AssetName = name;
        r->bundle = bundles::AssetBundle::LoadFromFile((streaming / name).string());
        EXPECT_TRUE(r->bundle);
        // No loader runs here to finish the record, and mainObject() yields nothing until it is
        // ready.
        r->SetIsReady(true);
        return r;
    }
    std::shared_ptr<ABSTaskItem4> TemplateRecord() {
        // The template is added first, which makes it the main object that Instantiate copies. The
        // text gives tests a second asset to ask for while the file is open, and to miss once it
        // is closed.
        return Record("panel.bytes", bundles::BundleWriter()
                                         .AddTemplate("panel", R"({"name": "Panel"})")
                                         .AddText("note", "beside"));
    }
    std::shared_ptr<ABSTaskItem4> TextRecord(const std::string& name) {
        // The text equals the file name, so records made here differ in content as well as in
        // name.
        return Record(name, bundles::BundleWriter().AddText("main", name));
    }
    static Ref<engine::Object> O(const Ref<GameObject>& go) { return Ref<engine::Object>(go); }
};

TEST_F(ABSTaskItem4Test, OwnersAreHeldOnceByWeakReferenceAndGoWithTheirObject) {
    auto r = TextRecord("a.bytes");
    auto owner = GameObject::Create("owner");
    auto other = GameObject::Create("other");
    r->Retain(O(owner));
    r->Retain(O(owner));
    EXPECT_EQ(r->References()->size(), 1u);
    // One Release undoes both Retain calls above, because an owner is listed once however often it
    // retains. Callers can't use owner references as a nested count.
    r->Release(O(owner));
    EXPECT_EQ(r->UpdateReference(), 0);

    // Neither a null owner nor one destroyed before the call may keep the record in use; both
    // leave the count at 0.
    r->Retain(Ref<engine::Object>());
    auto gone = GameObject::Create("gone");
    engine::DestroyImmediate(O(gone));
    r->Retain(O(gone));
    EXPECT_EQ(r->UpdateReference(), 0);

    r->Retain(O(owner));
    r->Retain(O(other));
    r->Release(O(other));
    EXPECT_EQ(r->UpdateReference(), 1);
    EXPECT_FALSE(r->isUnusedForce());
    // The owner is destroyed without a Release. UpdateReference() notices that it has gone and
    // drops from 1 to 0, so owners need no cleanup code of their own.
    engine::DestroyImmediate(O(owner));
    EXPECT_EQ(r->UpdateReference(), 0);
    EXPECT_TRUE(r->isUnusedForce());

    // Retain() without an owner is a plain count that has no object to expire with. It blocks
    // unloading until the matching Release(), even though no owner is left.
    r->Retain();
    EXPECT_FALSE(r->isUnusedForce());
    r->Release();
    EXPECT_TRUE(r->isUnusedForce());
}

TEST_F(ABSTaskItem4Test, DependenciesAreReferencedOncePerDependentAndDisposalGivesThatBack) {
    auto dep = TextRecord("dep.bytes");
    auto one = TextRecord("one.bytes");
    auto two = TextRecord("two.bytes");
    // The dependency counts dependents, not calls: "one" asks twice and "two" once, which gives 2
    // rather than 3. The null dependency further down is ignored.
    one->AddDependency(dep);
    one->AddDependency(dep);
    two->AddDependency(dep);
    one->AddDependency(nullptr);
    EXPECT_EQ(dep->refCount(), 2);
    EXPECT_EQ(*dep->DepChildren(), (std::vector<std::string>{"one.bytes", "two.bytes"}));

    int unloaded = 0;
    one->onUnloaded = [&](ABSTaskItem4& r) {
        EXPECT_EQ(&r, one.get());
        ++unloaded;
    };
    one->Dispose(false);
    // The second disposal must change nothing. If it ran again, the callback would count 2 and the
    // dependency would lose the reference that still belongs to "two".
    one->Dispose(false);
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(dep->refCount(), 1);
    EXPECT_EQ(*dep->DepChildren(), std::vector<std::string>{"two.bytes"});
    EXPECT_FALSE(one->bundle);
    // After disposal the owner list itself is null, not just empty, so code that may meet a
    // disposed record has to test the pointer before walking the list.
    EXPECT_FALSE(one->References());
}

TEST_F(ABSTaskItem4Test, TheFirstInstanceLetsTheFileGoAndTheTemplateMakesMore) {
    auto r = TemplateRecord();
    auto parent = GameObject::Create("parent");
    std::vector<Ref<GameObject>> made;
    // The callback holds this owner weakly. It has to stay alive to the end of the test, or
    // Instantiate would make nothing.
    auto owner = std::make_shared<int>(0);
    ABSTaskItem4::OnInstantiated collect(std::weak_ptr<const void>(owner),
                                         [&](Ref<GameObject> go, bool error) {
                                             EXPECT_FALSE(error);
                                             made.push_back(go);
                                         });
    // Loaded while the file is still open, and with a null owner, so it adds nothing to the
    // references: the count of 1 checked after the first instance is that instance alone.
    EXPECT_TRUE(r->LoadAsset<bundles::BundleText>(Ref<engine::Object>(), "note"));
    r->Instantiate({1, 2, 3}, engine::Quaternion::identity(), &parent->transform(), collect, 0,
                   false);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->name(), "Panel");
    EXPECT_TRUE(made[0]->activeInHierarchy());
    EXPECT_EQ(made[0]->transform().parent(), Ref<engine::Transform>(&parent->transform()));
    EXPECT_EQ(made[0]->transform().localPosition(), engine::Vector3(1, 2, 3));
    // The first instance closes the file, since the template in memory is enough for further
    // copies. The price is that the other assets can no longer be loaded, as the next line shows
    // with the same note that loaded before.
    EXPECT_FALSE(r->bundle);
    EXPECT_FALSE(r->LoadAsset<bundles::BundleText>(Ref<engine::Object>(), "note"));
    EXPECT_EQ(r->UpdateReference(), 1);

    // With the file already closed, this copy can come only from the kept template. It registers
    // itself as an owner too, which takes the count from 1 to 2.
    r->Instantiate(engine::Vector3::zero(), engine::Quaternion::identity(), nullptr, collect, 0,
                   false);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(r->UpdateReference(), 2);
    // The kept template survives the facility's collection while the record lives.
    EXPECT_EQ(bundles::AssetBundle::UnloadUnusedAssets(), 0);
    EXPECT_TRUE(r->mainObject());

    // Instances are owners, so destroying them is what makes the record unused again; nobody calls
    // Release for them.
    for (auto& m : made) engine::DestroyImmediate(O(m));
    EXPECT_EQ(r->UpdateReference(), 0);
    EXPECT_TRUE(r->isUnusedForce());
}

TEST_F(ABSTaskItem4Test, InstantiateDoesNothingWithoutATemplateOrALiveCallback) {
    int calls = 0;
    // This callback has no owner that could expire, so the missing call below is due to the main
    // asset being a text and not a template.
    ABSTaskItem4::OnInstantiated count([&](Ref<GameObject>, bool) { ++calls; });
    auto text = TextRecord("t.bytes");
    text->Instantiate(engine::Vector3::zero(), engine::Quaternion::identity(), nullptr, count, 0,
                      false);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(text->bundle);

    auto r = TemplateRecord();
    auto owner = std::make_shared<int>(0);
    ABSTaskItem4::OnInstantiated dead(std::weak_ptr<const void>(owner),
                                      [&](Ref<GameObject>, bool) { ++calls; });
    // The last strong reference goes before Instantiate is called, so the callback is dead by the
    // time it would be needed.
    owner.reset();
    // Taken before the template is loaded, as loading may itself add transforms; the comparison
    // below leaves room for two of them.
    const size_t before = engine::FindObjectsOfType<engine::Transform>(true).size();
    r->Instantiate(engine::Vector3::zero(), engine::Quaternion::identity(), nullptr, dead, 0,
                   false);
    EXPECT_EQ(calls, 0);
    // The file is closed by a first instance, not by the attempt: none was made, so the bundle
    // stays open and the reference count stays 0.
    EXPECT_TRUE(r->bundle);
    // The template itself was loaded, no instance was made.
    EXPECT_LE(engine::FindObjectsOfType<engine::Transform>(true).size(), before + 2);
    EXPECT_EQ(r->UpdateReference(), 0);
}

TEST_F(ABSTaskItem4Test, RequireHoldsTheRightOwnerAndOnlyForTheAskedType) {
    auto r = Record("icon.bytes", bundles::BundleWriter().AddTexture("icon", Png()));
    auto go = GameObject::Create("holder");
    auto marker = go->AddComponent<Marker>();

    // The flag picks the owner: true registers the component's game object, false the component
    // itself. The two have different instance ids and so fill two entries. This matters for
    // lifetime, since a component can be destroyed while its game object lives on.
    r->Require(Ref<engine::Component>(marker), true);
    ASSERT_EQ(r->References()->size(), 1u);
    EXPECT_EQ(r->References()->at(0).InstanceId(), go->GetInstanceID());
    r->Require(Ref<engine::Component>(marker), false);
    ASSERT_EQ(r->References()->size(), 2u);
    EXPECT_EQ(r->References()->at(1).InstanceId(), marker->GetInstanceID());

    auto user = GameObject::Create("user");
    // The bundle holds a texture, so asking for a text or a game object yields null. The user must
    // not become an owner on such a miss, and the count stays at the 2 entries made above.
    EXPECT_FALSE(r->Require<bundles::BundleText>(O(user)));
    EXPECT_FALSE(r->Require(O(user), typeid(GameObject)));
    EXPECT_EQ(r->UpdateReference(), 2);
    auto texture = r->Require<engine::Texture2D>(O(user));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 8);
    // A base type matches as well and returns the same texture. The user already became an owner
    // with the call before, so the count is 3 and not 4.
    EXPECT_EQ(r->Require(O(user), typeid(engine::Object)), Ref<engine::Object>(texture));
    EXPECT_EQ(r->UpdateReference(), 3);
}

TEST_F(ABSTaskItem4Test, DisposalUnloadsSingleAssetsAndKeepsTemplatesUnlessAskedForAll) {
    auto icon =
        Record("icon.bytes", bundles::BundleWriter().AddTexture("icon", Png()).AddText("t", "x"));
    auto texture = icon->mainObject();
    auto all = icon->LoadAllAssets();
    ASSERT_EQ(all.size(), 2u);
    // With false, the plain assets still go: both the texture and the text are destroyed, and the
    // references held here turn false.
    icon->Dispose(false);
    EXPECT_FALSE(texture);
    EXPECT_FALSE(all[1]);

    auto panel = TemplateRecord();
    auto templ = panel->mainObject();
    // A template outlives the same call, because instances made from it may still depend on it. It
    // is left to the collection below, which reports one object removed.
    panel->Dispose(false);
    EXPECT_TRUE(templ);  // kept, and now nothing holds it
    EXPECT_EQ(bundles::AssetBundle::UnloadUnusedAssets(), 1);
    EXPECT_FALSE(templ);

    auto again = TemplateRecord();
    auto second = again->mainObject();
    // With true the template is destroyed at once, without waiting for a collection. The bundle
    // count of 0 below covers the three records of this test.
    again->Dispose(true);
    EXPECT_FALSE(second);
    EXPECT_EQ(bundles::AssetBundle::LoadedBundleCount(), 0);
}

TEST_F(ABSTaskItem4Test, TheMainObjectIsTheFirstAssetAndComesOnlyWhenReady) {
    auto r =
        Record("two.bytes", bundles::BundleWriter().AddText("first", "1").AddText("second", "2"));
    // Record() hands the record out ready, so the flag is taken back first to see the main object
    // withheld.
    r->SetIsReady(false);
    EXPECT_FALSE(r->mainObject());
    r->SetIsReady(true);
    auto main = r->mainObject().As<bundles::BundleText>();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->text(), "1");
    EXPECT_EQ(r->mainObject(), Ref<engine::Object>(main));
}

// These tests use the manager instead of hand-made records: each writes its files before Init()
// and then steps frames, because loading advances with the manager's checks.
class ABSLoader4Test : public BundleFixture {};

TEST_F(ABSLoader4Test, PrioritiesRiseIntoDependenciesAndNeverFallThere) {
    // top needs low and high, and low needs deep, so a priority given to top has to travel two
    // levels down to reach deep.
    WriteManifest(streaming, {{"deep.bytes", {}},
                              {"low.bytes", {"deep.bytes"}},
                              {"high.bytes", {}},
                              {"top.bytes", {"low.bytes", "high.bytes"}}});
    for (const char* n : {"deep.bytes", "low.bytes", "high.bytes", "top.bytes"})
        WriteText(streaming, n, n);
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    Delivered got;
    auto low = mgr.Load("low.bytes", 10, got.Handler());
    auto high = mgr.Load("high.bytes", 90, got.Handler());
    auto top = mgr.Load("top.bytes", 80, got.Handler());
    // One check is enough for the priorities to spread. low rises from 10 to top's 80 and deep
    // follows with 80, while high keeps its own 90 because a dependent raises a priority but never
    // lowers it.
    Checks(1);
    auto deep = mgr.FindLoader("deep.bytes");
    EXPECT_EQ(low->Prority(), 80);
    EXPECT_EQ(deep->Prority(), 80);
    EXPECT_EQ(high->Prority(), 90);
    // A repeated Load sets the priority of the named loader itself, here down to 0, but low stays
    // at 80.
    mgr.Load("top.bytes", 0, got.Handler());
    EXPECT_EQ(top->Prority(), 0);
    EXPECT_EQ(low->Prority(), 80);

    // Queue order: higher priority first, then the older loader.
    EXPECT_LT(high->CompareTo(*low), 0);
    EXPECT_GT(low->CompareTo(*high), 0);
    // Makes sure the two priorities are equal, so that age alone decides the comparison.
    deep->SetPrority(80);
    EXPECT_LT(low->CompareTo(*deep), 0);  // low was made first
    EXPECT_EQ(low->CompareTo(*low), 0);

    // Four deliveries, because top was asked for twice and each call brought its own handler.
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 4; }));
    // Unloading puts the loader back to None at priority 0; its dependencies keep theirs.
    mgr.RemoveBundle("low.bytes");
    EXPECT_EQ(low->State(), ABSLoadState4::None);
    EXPECT_EQ(low->Prority(), 0);
    EXPECT_EQ(deep->Prority(), 80);
}

TEST_F(ABSLoader4Test, StartOnACompleteLoaderAnswersEveryWaitingHandlerOnceWithItsRecord) {
    WriteText(streaming, "a.bytes", "a");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    Delivered got;
    auto loader = mgr.Load("a.bytes", 0, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 1; }));
    ASSERT_EQ(loader->State(), ABSLoadState4::Complete);
    // Handlers added to a complete loader are not called on the spot; they wait for the next
    // Start().
    loader->AddCompleteHandler(got.Handler("x"));
    loader->AddCompleteHandler(got.Handler("y"));
    loader->Start();
    EXPECT_EQ(got.order, (std::vector<std::string>{"a.bytes", "x", "y"}));
    EXPECT_EQ(got.records[1], got.records[0]);
    EXPECT_EQ(got.records[2], got.records[0]);
    EXPECT_EQ(loader->WaitingHandlers(), 0u);
    // The waiting list was emptied by the first Start(), so a second one has nobody to answer and
    // the order keeps its three entries.
    loader->Start();
    EXPECT_EQ(got.order.size(), 3u);
}

TEST_F(ABSLoader4Test, AFailingHandlerNeitherSilencesTheOthersNorKeepsTheSlot) {
    WriteText(streaming, "a.bytes", "a");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    Delivered got;
    // The throwing handler is registered first, so the second gets its record only if the
    // exception is caught between the two.
    mgr.Load("a.bytes", 0, ABSMgr4::Handler([](std::shared_ptr<ABSTaskItem4>) {
                 throw InvalidOperationException("handler fault");
             }));
    mgr.Load("a.bytes", 0, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 1; }));
    EXPECT_TRUE(got.records[0]);
    // The request slot must come back in spite of the exception; otherwise a few faulty handlers
    // would use up the slots and stall later loads.
    EXPECT_EQ(mgr.RequestRemain(), ABSMgr4::MAX_REQUEST);
    EXPECT_FALSE(mgr.IsCurrentLoading());
    EXPECT_EQ(mgr.TaskSize(), 0);
    bool logged = false;
    for (const auto& m : log->messages)
        if (m.type == LogLevel::Exception && m.text.find("handler fault") != std::string::npos)
            logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(ABSLoader4Test, AnUnloadedBundleLoadsAgainFromTheFile) {
    WriteText(streaming, "a.bytes", "before");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    Delivered got;
    auto loader = mgr.Load("a.bytes", 0, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 1; }));
    EXPECT_EQ(TextOf(got.records[0]), "before");
    // Drops the loaded record while the loader stays known to the manager: the Load below returns
    // the same loader, which then reads the new file.
    mgr.RemoveBundle("a.bytes");
    WriteText(streaming, "a.bytes", "after");
    EXPECT_EQ(mgr.Load("a.bytes", 0, got.Handler()), loader);
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 2; }));
    // got still holds the first record, so its address can't have been reused and the inequality
    // proves that a new record was made.
    EXPECT_NE(got.records[1], got.records[0]);
    EXPECT_EQ(TextOf(got.records[1]), "after");
}

}  // namespace
}  // namespace qx::bundletest
