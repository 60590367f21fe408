/*
 * Tests the bundle manager from reading its manifest through loading, sharing and failing to
 * unloading, with real bundle files in temporary folders. A test writes its files, calls Init,
 * requests bundles with a handler that collects the answers, and steps the engine until they
 * arrive. Requests are served at periodic checks rather than on each frame, so several tests step
 * to just before a check and then one frame more. The sweep tests also depend on game time, on
 * reference counts and on no batch being in progress.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "BundleFixture.h"
#include "engine/GameObject.h"
#include "framework/QXSingletonHelper.h"

namespace qx::bundletest {
namespace {

class ABSMgr4Test : public BundleFixture {};

// The variant set is drawn from the manifest's names: "b_english.bytes" is in it, "a.bytes" and
// "b.bytes" are not.
TEST_F(ABSMgr4Test, TheManifestIsReadOnALaterFrameAndGivesNamesAndLanguageVariants) {
    WriteManifest(streaming, {{"a.bytes", {}}, {"b.bytes", {"a.bytes"}}, {"b_english.bytes", {}}});
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    EXPECT_TRUE(mgr.HasManifest());
    EXPECT_EQ(mgr.ManifestAssetsArray(),
              (std::vector<std::string>{"a.bytes", "b.bytes", "b_english.bytes"}));
    EXPECT_EQ(mgr.LanguageVariants(), (std::unordered_set<std::string>{"b_english.bytes"}));
    // The loader is created just to read its Deps, which come straight from the manifest; no load
    // is requested.
    EXPECT_EQ(mgr.CreateLoader("b.bytes")->Deps, std::vector<std::string>{"a.bytes"});
    // The manifest bundle itself is closed again.
    EXPECT_EQ(bundles::AssetBundle::LoadedBundleCount(), 0);
}

// Whatever is wrong with the manifest, Init has to finish, log an error and leave an empty name
// list, and a bundle asked for by name must still load, with a warning.
TEST_F(ABSMgr4Test, AManifestThatDoesNotReadStillEndsInitAndBundlesLoadWithoutDependencies) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> write;
    } cases[] = {
        {"missing", [](const std::filesystem::path&) {}},
        {"truncated",
         [](const std::filesystem::path& dir) {
             auto bytes = bundles::BundleWriter().AddManifest({{"a.bytes", {}}}).Encode();
             // One byte short of a valid bundle, so the failure comes from the cut and not from
             // the content.
             std::ofstream(dir / "Windows", std::ios::binary) << bytes.substr(0, bytes.size() - 1);
         }},
        {"no manifest asset",
         [](const std::filesystem::path& dir) {
             bundles::BundleWriter().AddText("other", "x").WriteFile(dir / "Windows");
         }},
        {"dependency cycle",
         [](const std::filesystem::path& dir) {
             // Names by index: a -> b -> a.
             std::string m("QXMF\1\0\0\0\2\0\0\0", 12);
             // The explicit lengths are needed: the literals contain zero bytes, and a string
             // built without a length would end at the first one.
             m += std::string("\1\0a\1\0\0\0\1\0\0\0", 11) +
                  std::string("\1\0b\1\0\0\0\0\0\0\0", 11);
             bundles::BundleWriter()
                 .Add(bundles::AssetKind::Manifest, bundles::kManifestAssetName, m)
                 .WriteFile(dir / "Windows");
         }},
    };
    for (const auto& c : cases) {
        // Clears what the previous case wrote. On the first pass there is nothing to remove, which
        // is not an error; the "missing" case relies on the file being absent.
        std::filesystem::remove(streaming / "Windows");
        c.write(streaming);
        // Init must start with a new manager, or the state left by the previous case would be
        // tested. Clearing the log likewise ties the messages below to this case.
        ReleaseManager();
        log->messages.clear();
        ASSERT_TRUE(Init()) << c.what;
        auto& mgr = ABSMgr4::Instance();
        EXPECT_FALSE(mgr.HasManifest()) << c.what;
        EXPECT_TRUE(mgr.ManifestAssetsArray().empty()) << c.what;
        EXPECT_TRUE(log->Contains(LogLevel::Error, "manifest")) << c.what;

        WriteText(streaming, "x.bytes", "still loads");
        Delivered got;
        mgr.Load("x.bytes", 0, got.Handler());
        ASSERT_TRUE(StepUntil([&] { return !got.records.empty(); })) << c.what;
        EXPECT_EQ(TextOf(got.records[0]), "still loads") << c.what;
        EXPECT_TRUE(log->Contains(LogLevel::Warning, "no manifest")) << c.what;
    }
}

// Follows one request with nested dependencies from the queue to the answer, then checks who holds
// whom.
TEST_F(ABSMgr4Test, ARequestIsAnsweredFromALaterCheckWithItsDependenciesLoadedFirst) {
    WriteManifest(streaming, {{"base.bytes", {}},
                              {"mid.bytes", {"base.bytes"}},
                              {"top.bytes", {"mid.bytes", "base.bytes"}}});
    for (const char* n : {"base.bytes", "mid.bytes", "top.bytes"}) WriteText(streaming, n, n);
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    Delivered got;
    std::vector<std::string> loadedWhenTopArrived;
    // The handler copies the names in the table at the moment of the answer. Looking afterwards
    // could not show that the dependencies were there first.
    mgr.Load("top.bytes", 0, ABSMgr4::Handler([&](std::shared_ptr<ABSTaskItem4> r) {
                 for (const auto& e : mgr.LoadedAssetBundle())
                     loadedWhenTopArrived.push_back(e.first);
                 got.records.push_back(r);
             }));
    EXPECT_TRUE(got.records.empty());
    EXPECT_EQ(mgr.TaskSize(), 1);
    // Stops one frame short of a check, so the single step that follows is the one that starts the
    // load.
    StepBeforeCheck();
    EXPECT_EQ(mgr.FindLoader("top.bytes")->State(), ABSLoadState4::None);  // nothing before a check
    engine::Loop::Step(delta);
    EXPECT_EQ(mgr.FindLoader("top.bytes")->State(), ABSLoadState4::Loading);
    EXPECT_EQ(mgr.TaskSize(), 1);  // now among the direct loads in flight
    EXPECT_TRUE(mgr.IsCurrentLoading());
    ASSERT_TRUE(StepUntil([&] { return !got.records.empty(); }));
    auto top = got.records[0];
    ASSERT_TRUE(top);
    EXPECT_EQ(TextOf(top), "top.bytes");
    EXPECT_EQ(loadedWhenTopArrived.size(), 3u);

    auto base = mgr.LoadedAssetBundle().at("base.bytes");
    auto mid = mgr.LoadedAssetBundle().at("mid.bytes");
    // mid is held by top alone. base is held by both mid and top, since top lists it directly as
    // well.
    EXPECT_EQ(mid->refCount(), 1);
    EXPECT_EQ(base->refCount(), 2);  // one per dependent record
    EXPECT_EQ(*base->DepChildren(), (std::vector<std::string>{"mid.bytes", "top.bytes"}));
    EXPECT_EQ(top->Dependencies()->size(), 2u);
    EXPECT_EQ(mgr.TaskSize(), 0);
    EXPECT_FALSE(mgr.IsCurrentLoading());
    // The slots taken by the three loads have been given back.
    EXPECT_EQ(mgr.RequestRemain(), ABSMgr4::MAX_REQUEST);
}

// The second Load returns the first one's loader and adds a handler to it, so the task count stays
// at one and both handlers get the same record.
TEST_F(ABSMgr4Test, RequestsForOneNameShareALoaderAndEachHandlerRunsOnceInOrder) {
    WriteText(streaming, "a.bytes", "a");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    Delivered got;
    auto first = mgr.Load("a.bytes", 0, got.Handler("first"));
    auto second = mgr.Load("a.bytes", 0, got.Handler("second"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(mgr.TaskSize(), 1);
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 2; }));
    // Further checks give a handler that was wrongly kept the chance to run again, which would
    // lengthen the order list.
    Checks(3);
    EXPECT_EQ(got.order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(got.records[0], got.records[1]);
    EXPECT_EQ(first->WaitingHandlers(), 0u);
}

// Compares the two ways to a loaded bundle: Load answers at the next check and stamps the ready
// time anew, TryGetCache answers inside the call and leaves the time alone.
TEST_F(ABSMgr4Test, ALoadedBundleIsAnsweredAtTheNextCheckAndTryGetCacheAtOnce) {
    const int64_t rid = Rid(7);
    WriteText(streaming, FileOf(rid), "seven");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    Delivered got;
    // A miss returns false and drops the handler: the counts below stay at one until the second
    // Load is answered.
    EXPECT_FALSE(mgr.TryGetCache(rid, 0, got.Handler()));
    mgr.Load(rid, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 1; }));
    auto record = got.records[0];
    const float stamped = record->ReadyTime();
    EXPECT_GT(stamped, 0.0f);

    // Lets the clock move on, so that a new stamp can be told from the old one.
    testing::StepSeconds(2, delta);
    mgr.Load(rid, 0, got.Handler());
    StepBeforeCheck();
    EXPECT_EQ(got.records.size(), 1u);  // not inside the call, not before the check
    engine::Loop::Step(delta);
    ASSERT_EQ(got.records.size(), 2u);
    EXPECT_EQ(got.records[1], record);
    EXPECT_GT(record->ReadyTime(), stamped);  // the batch's end stamps it again

    const float before = record->ReadyTime();
    testing::StepSeconds(1, delta);
    EXPECT_TRUE(mgr.TryGetCache(rid, 0, got.Handler()));
    ASSERT_EQ(got.records.size(), 3u);
    EXPECT_EQ(got.records[2], record);
    // A second has passed since the last stamp, so an equal value shows that the cache hit did not
    // stamp the record.
    EXPECT_EQ(record->ReadyTime(), before);
}

// high takes one slot and the fillers 118, which leaves one of the 120 for the two loaders at 50.
// older was requested before newer and gets it. high is requested last, so its slot can come from
// its priority alone.
TEST_F(ABSMgr4Test, SlotsGoToTheHighestPriorityThenTheOldestLoader) {
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    // 118 fillers at 60, one at 100 and two at 50: 121 ready in one check, 120 slots.
    std::vector<std::string> fillers;
    for (int i = 0; i < 118; ++i) fillers.push_back("f" + std::to_string(i) + ".bytes");
    for (const auto& f : fillers) WriteText(streaming, f, f);
    for (const char* n : {"high.bytes", "older.bytes", "newer.bytes"}) WriteText(streaming, n, n);
    Delivered got;
    mgr.Load("older.bytes", 50, got.Handler());
    for (const auto& f : fillers) mgr.Load(f, 60, got.Handler());
    mgr.Load("newer.bytes", 50, got.Handler());
    mgr.Load("high.bytes", 100, got.Handler());
    Checks(1);
    // A loader that has not been started has no file path yet, which makes the path a sign of
    // having been given a slot.
    auto opened = [&](const std::string& n) { return !mgr.FindLoader(n)->AbsFilePath().empty(); };
    EXPECT_TRUE(opened("high.bytes"));
    EXPECT_TRUE(opened("older.bytes"));
    EXPECT_FALSE(opened("newer.bytes"));
    for (const auto& f : fillers) EXPECT_TRUE(opened(f)) << f;
    EXPECT_EQ(mgr.RequestRemain(), 0);

    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 121; }));
    // newer had to wait for a slot to come free, so its answer arrives after the other 120.
    EXPECT_EQ(got.order.back(), "newer.bytes");
    EXPECT_EQ(mgr.RequestRemain(), ABSMgr4::MAX_REQUEST);
}

TEST_F(ABSMgr4Test, AFailedBundleAnswersNoneAndStaysFailedWithoutOpeningTheFileAgain) {
    WriteManifest(streaming,
                  {{"gone.bytes", {}}, {"user.bytes", {"gone.bytes"}}, {"bad.bytes", {}}});
    WriteText(streaming, "user.bytes", "user");
    std::ofstream(streaming / "bad.bytes", std::ios::binary) << "QXAB\1\0\0\0\xFF\xFF\xFF\xFF";
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    Delivered got;
    mgr.Load("gone.bytes", 0, got.Handler());
    mgr.Load("bad.bytes", 0, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 2; }));
    EXPECT_EQ(got.order, (std::vector<std::string>{"<none>", "<none>"}));
    // A failed load must give its slot back too, or failures would gradually use up the 120.
    EXPECT_EQ(mgr.RequestRemain(), ABSMgr4::MAX_REQUEST);
    EXPECT_FALSE(mgr.IsCurrentLoading());

    // Even once the file is there, the name stays failed until the manager goes.
    WriteText(streaming, "gone.bytes", "now here");
    // Drops the earlier answers so that the next comparison sees the new one alone.
    got = {};
    mgr.Load("gone.bytes", 0, got.Handler());
    Checks(1);
    ASSERT_EQ(got.order, std::vector<std::string>{"<none>"});
    EXPECT_EQ(mgr.FindLoader("gone.bytes")->State(), ABSLoadState4::Error);

    // A dependent of a failed bundle opens anyway and holds nothing on it.
    got = {};
    mgr.Load("user.bytes", 0, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 1; }));
    ASSERT_TRUE(got.records[0]);
    EXPECT_TRUE(got.records[0]->Dependencies()->empty());
    EXPECT_FALSE(mgr.LoadedAssetBundle().contains("gone.bytes"));
}

// Each file's text names the folder it came from. b.bytes has no downloaded copy, so its answer
// shows the fall-back to the package.
TEST_F(ABSMgr4Test, TheDownloadedCopyWinsOverThePackagedOne) {
    WriteText(streaming, "a.bytes", "packaged");
    WriteText(download, "a.bytes", "downloaded");
    WriteText(streaming, "b.bytes", "packaged only");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    Delivered got;
    mgr.Load("a.bytes", 0, got.Handler());
    mgr.Load("b.bytes", 0, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 2; }));
    EXPECT_EQ(TextOf(got.records[0]), "downloaded");
    EXPECT_EQ(TextOf(got.records[1]), "packaged only");

    // Once the downloaded copy is gone the package's is read again.
    mgr.RemoveBundle("a.bytes");
    std::filesystem::remove(download / "a.bytes");
    got = {};
    mgr.Load("a.bytes", 0, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 1; }));
    EXPECT_EQ(TextOf(got.records[0]), "packaged");
}

// The manifest has an English variant for one id and none for the other, so both the switch to a
// variant and the fall-back to the plain name are seen.
TEST_F(ABSMgr4Test, ResourceIdsNameTheirLanguageVariantWhenTheManifestHasIt) {
    const int64_t rid = QXLOp::GetResId(101, QXLResType::TemplateScene);
    // Pins the file name to its literal form, because the variant's name is spelled out by hand
    // below and must match it.
    ASSERT_EQ(FileOf(rid), "1200000000000000101.bytes");
    const int64_t plain = Rid(5);
    WriteManifest(
        streaming,
        {{FileOf(rid), {}}, {"1200000000000000101_english.bytes", {}}, {FileOf(plain), {}}});
    WriteText(streaming, FileOf(rid), "base");
    WriteText(streaming, "1200000000000000101_english.bytes", "english");
    ASSERT_TRUE(Init());
    struct Case {
        std::string language;
        std::string name;
    } cases[] = {{"", FileOf(rid)},
                 {"English", "1200000000000000101_english.bytes"},
                 {"French", FileOf(rid)}};
    // No language and French both give the plain name, French because the manifest lists no such
    // variant. The second id keeps its plain name even in English.
    for (const auto& c : cases) {
        language = c.language;
        EXPECT_EQ(ABSMgr4::GetAssetName(rid), c.name) << c.language;
        EXPECT_EQ(ABSMgr4::GetAssetName(plain), FileOf(plain)) << c.language;
    }
    // The names above come from GetAssetName alone; this shows that Load by id opens the variant's
    // file as well.
    language = "English";
    Delivered got;
    ABSMgr4::Instance().Load(rid, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 1; }));
    EXPECT_EQ(TextOf(got.records[0]), "english");
}

TEST_F(ABSMgr4Test, AHostileNameInTheManifestNeverReachesOutsideTheBundleFolders) {
    // The reader refuses a manifest naming "../x"; a name asked for directly gets no path.
    EXPECT_EQ(ABSPaths::GetABSPath4("../outside.bytes"), "");
    EXPECT_EQ(ABSPaths::GetABSPath4("/etc/passwd"), "");
    // A file called outside.bytes does exist under root/download, so the empty answer is not for
    // want of such a file.
    WriteText(root.path() / "download", "outside.bytes", "outside");
    ASSERT_TRUE(Init());
    Delivered got;
    ABSMgr4::Instance().Load("../outside.bytes", 0, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 1; }));
    EXPECT_FALSE(got.records[0]);
}

// Adds a one-call batch load, so the tests below start from records whose batch has ended.
class ABSMgr4SweepTest : public BundleFixture {
  protected:
    // Loads the names in one batch and waits for them.
    std::vector<std::shared_ptr<ABSTaskItem4>> LoadAll(const std::vector<std::string>& names) {
        Delivered got;
        for (const auto& n : names) ABSMgr4::Instance().Load(n, 0, got.Handler());
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(StepUntil([&] { return got.records.size() == names.size(); }));
        return got.records;
    }
};

TEST_F(ABSMgr4SweepTest, ARecordLivesThirtySecondsFromTheEndOfItsLastBatch) {
    // 0.125 is exact in binary, so 30 s is 240 frames and the sums can be compared for equality.
    delta = 0.125f;  // game times stay exact
    WriteText(streaming, "a.bytes", "a");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    auto a = LoadAll({"a.bytes"})[0];
    a->Retain();  // kept from the per-frame sweeps until the clock reads 100 s
    testing::StepSeconds(100 - engine::Time::time(), delta);
    ASSERT_EQ(engine::Time::time(), 100.0f);
    // Starts the record's life at exactly 100 s. Release then leaves age as the one thing that
    // keeps it.
    a->ResetLifeTime();
    a->Release();
    testing::StepSeconds(30, delta);
    ASSERT_EQ(engine::Time::time(), 130.0f);
    // At 130 s the age is exactly 30 s, which is not yet enough: the limit has to be passed. One
    // more frame makes it 30.125 s, and the same sweep removes the record.
    EXPECT_FALSE(a->isUnused());
    mgr.UnloadUnusedBundle(false);
    EXPECT_TRUE(mgr.LoadedAssetBundle().contains("a.bytes"));
    engine::Loop::Step(delta);
    EXPECT_TRUE(a->isUnused());
    mgr.UnloadUnusedBundle(false);
    EXPECT_FALSE(mgr.LoadedAssetBundle().contains("a.bytes"));
    // The test still shares ownership of the record, so it can be asked about itself after the
    // manager has dropped it.
    EXPECT_TRUE(a->IsDisposed());
    // Back to None, not Complete, so that a later request opens the file again.
    EXPECT_EQ(mgr.FindLoader("a.bytes")->State(), ABSLoadState4::None);
}

// Eight records without dependencies show the limit of a sweep; a pair with a dependency shows
// that one call makes more than one pass.
TEST_F(ABSMgr4SweepTest, OneSweepUnloadsAtMostFiveAndDependenciesInALaterPass) {
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) names.push_back("n" + std::to_string(i) + ".bytes");
    std::vector<bundles::ManifestBundle> set;
    for (const auto& n : names) set.push_back({n, {}});
    set.push_back({"dep.bytes", {}});
    set.push_back({"top.bytes", {"dep.bytes"}});
    WriteManifest(streaming, set);
    for (const auto& n : names) WriteText(streaming, n, n);
    WriteText(streaming, "dep.bytes", "dep");
    WriteText(streaming, "top.bytes", "top");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();

    LoadAll(names);
    // The forced form does not wait out the thirty seconds: records loaded a moment ago go at
    // once. Of eight, five go now and three with the next call.
    mgr.UnloadUnusedBundle(true);
    EXPECT_EQ(mgr.LoadedAssetBundle().size(), 3u);
    mgr.UnloadUnusedBundle(true);
    EXPECT_EQ(mgr.LoadedAssetBundle().size(), 0u);

    // The dependency is held by its dependent in the first pass and free in the second.
    LoadAll({"top.bytes"});
    ASSERT_EQ(mgr.LoadedAssetBundle().size(), 2u);
    EXPECT_EQ(mgr.LoadedAssetBundle().begin()->first, "dep.bytes");  // first in table order
    // dep comes up before top while top still holds it and is passed over. Unloading top frees it,
    // and a later pass of the same call takes it.
    mgr.UnloadUnusedBundle(true);
    EXPECT_EQ(mgr.LoadedAssetBundle().size(), 0u);
}

// Needs two things a sweep could take, a table record and a loose template, to show that a batch
// in progress protects both.
TEST_F(ABSMgr4SweepTest, NothingIsSweptWhileABatchLoads) {
    WriteTemplate(streaming, "t.bytes", R"({"name": "T"})");
    WriteText(streaming, "x.bytes", "x");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    auto t = LoadAll({"t.bytes"})[0];
    // The reference turns false once the object is destroyed, which is how the checks below see
    // whether it was collected.
    auto templ = t->mainObject();
    ASSERT_TRUE(templ);
    mgr.RemoveBundle("t.bytes");  // the template stays, loose and unheld
    EXPECT_TRUE(templ);

    LoadAll({"x.bytes"});
    Delivered pending;
    // x.bytes is already loaded, but its answer waits for the next check; that alone counts as
    // loading.
    mgr.Load("x.bytes", 0, pending.Handler());
    ASSERT_TRUE(mgr.IsCurrentLoading());
    mgr.UnloadUnusedBundle(false);
    mgr.UnloadUnusedBundle(true);
    EXPECT_TRUE(mgr.LoadedAssetBundle().contains("x.bytes"));
    EXPECT_TRUE(templ);  // the forced form did not collect either

    ASSERT_TRUE(StepUntil([&] { return !pending.records.empty(); }));
    // The batch has ended, so the same forced call that did nothing before now unloads the record
    // and collects the template.
    mgr.UnloadUnusedBundle(true);
    EXPECT_FALSE(mgr.LoadedAssetBundle().contains("x.bytes"));
    EXPECT_FALSE(templ);
}

// A living owner and a raised reference count each protect a record on their own, even from the
// forced sweep.
TEST_F(ABSMgr4SweepTest, OwnersAndReferencesKeepARecordUntilTheyGo) {
    for (const char* n : {"owned.bytes", "counted.bytes"}) WriteText(streaming, n, n);
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    auto records = LoadAll({"owned.bytes", "counted.bytes"});
    auto owner = engine::GameObject::Create("owner");
    records[0]->Require(engine::Ref<engine::Object>(owner));
    records[1]->Retain();
    mgr.UnloadUnusedBundle(true);
    EXPECT_EQ(mgr.LoadedAssetBundle().size(), 2u);

    // No frame is stepped before the next sweep, so the owner has to be gone by the time this call
    // returns.
    engine::DestroyImmediate(engine::Ref<engine::Object>(owner));
    records[1]->Release();
    mgr.UnloadUnusedBundle(true);
    EXPECT_EQ(mgr.LoadedAssetBundle().size(), 0u);
}

TEST_F(ABSMgr4SweepTest, ThePerFrameSweepRunsOnceFiveSecondsOfCheckedFramesHaveGathered) {
    WriteText(streaming, "a.bytes", "a");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    auto a = LoadAll({"a.bytes"})[0];
    a->SetReadyTime(-100);  // long past its minimum life
    // Init and the load above have already gathered some time, so the remaining checks are worked
    // out from the current value. With 0.3 s gathered and 0.1 s a check, 4.7 s remain, which is 47
    // checks.
    const float gathered = mgr.CheckUnuseTime();
    // Only every fifth frame's delta counts: 0.1 s a check, so 5 s take 50 checks.
    const int checks = static_cast<int>((5.0f - gathered) / delta + 0.5f);
    // Guards the arithmetic: too few checks would leave no room for the two held back below.
    ASSERT_GT(checks, 3);
    // Stops two checks short of the sweep; the three that follow go one past it, so rounding in
    // the summed time cannot decide the result.
    Checks(checks - 2);
    EXPECT_TRUE(mgr.LoadedAssetBundle().contains("a.bytes"));
    Checks(3);
    EXPECT_FALSE(mgr.LoadedAssetBundle().contains("a.bytes"));
}

// The removal is asked for in upper case while the table holds the lower-case name. RemoveAll then
// has to clear the records, the loaders and the objects taken from the bundles.
TEST_F(ABSMgr4Test, RemoveBundleFindsTheLowerCaseNameAndRemoveAllDisposesEverything) {
    WriteTemplate(streaming, "panel.bytes", R"({"name": "Panel"})");
    WriteText(streaming, "text.bytes", "t");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    Delivered got;
    mgr.Load("panel.bytes", 0, got.Handler());
    mgr.Load("text.bytes", 0, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 2; }));
    mgr.RemoveBundle("TEXT.BYTES");
    EXPECT_FALSE(mgr.LoadedAssetBundle().contains("text.bytes"));
    EXPECT_TRUE(got.records[1]->IsDisposed());

    auto templ = got.records[0]->mainObject();
    ASSERT_TRUE(templ);
    // Fetched before RemoveAll, which empties the loader cache; the pointer kept here still shows
    // the state the loader was left in.
    auto loader = mgr.FindLoader("panel.bytes");
    mgr.RemoveAll();
    EXPECT_FALSE(templ);  // disposed with the objects loaded from it
    EXPECT_EQ(loader->State(), ABSLoadState4::None);
    EXPECT_EQ(mgr.LoaderCount(), 0u);
    EXPECT_TRUE(mgr.LoadedAssetBundle().empty());
    EXPECT_EQ(bundles::AssetBundle::LoadedBundleCount(), 0);
}

TEST_F(ABSMgr4Test, ReleasingTheManagerRemovesEverythingAndTheNextInstanceIsFresh) {
    WriteText(streaming, "a.bytes", "a");
    ASSERT_TRUE(Init());
    Delivered got;
    ABSMgr4::Instance().Load("a.bytes", 0, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 1; }));
    // Holding the old manager keeps its address in use, so the comparison below cannot succeed or
    // fail by a new one being placed there.
    auto first = ABSMgr4::InstancePtr();
    QXSingletonHelper::Release(std::static_pointer_cast<ISingleton>(first));
    EXPECT_TRUE(got.records[0]->IsDisposed());
    EXPECT_NE(ABSMgr4::InstancePtr(), first);
    EXPECT_TRUE(ABSMgr4::Instance().LoadedAssetBundle().empty());
}

// Compares the report word for word, with one bundle complete and one request still waiting.
TEST_F(ABSMgr4Test, TheReportListsQueuesTableAndLoaders) {
    WriteText(streaming, "a.bytes", "a");
    ASSERT_TRUE(Init());
    auto& mgr = ABSMgr4::Instance();
    Delivered got;
    mgr.Load("a.bytes", 0, got.Handler());
    ASSERT_TRUE(StepUntil([&] { return got.records.size() == 1; }));
    // No frame is stepped after this, so b.bytes stays queued in state None and its file need not
    // exist. It has taken no slot either, hence the full 120 in the report.
    mgr.Load("b.bytes", 0, got.Handler());
    // Empties the log so that the four errors counted below are the ones Debug writes.
    log->messages.clear();
    const std::string last = mgr.Debug();
    EXPECT_EQ(last,
              "---------ABSMgr4---------\n"
              "_loadedAssetBundle =1\n"
              "LoadedAssetBundle [a.bytes]\n"
              "\n"
              "_loaderCache =2\n"
              "LoadCache [a.bytes] [Complete]\n"
              "LoadCache [b.bytes] [None]\n");
    auto errors = log->Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "---------ABSMgr4---------\n_requestRemain=120\n");
    EXPECT_EQ(errors[1], "---------ABSMgr4---------\n_currentLoadQueue=0\n");
    EXPECT_EQ(
        errors[2],
        "---------ABSMgr4---------\n_nonCompleteLoaderSet=1\n"
        "NoComplete [AssetName=[b.bytes]DepLoadCount=[0]Error=[False]State=[None]Bundle=[]]\n");
    // The text Debug returns is the same as the last block it logs.
    EXPECT_EQ(errors[3], last);
}

}  // namespace
}  // namespace qx::bundletest
