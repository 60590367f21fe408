/*
 * Runs the update screen in a stepped engine loop, from its opening through the progress bar and
 * the preload to the login screen. The fixture's seams replace the game manager, screens, dialogs
 * and audio with recorders, and the tests play the other side by calling the callbacks those
 * recorders keep, such as preloadFinish or a dialog's answer. Many tests start from OpenToPreload,
 * which leaves the screen waiting for the preload to end. Others set the loader or application
 * information first, because the screen reads them as soon as it is created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ClientLogHelper.h"
#include "app/PlaySetting.h"
#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "app/sdk/SDKInfo.h"
#include "app/sync/ParticleCap.h"
#include "app/sync/SyncViewer.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/CallbackTestSupport.h"
#include "app/tests/ProbeTestSupport.h"
#include "base/StaticReset.h"
#include "bundles/BundleWriter.h"
#include "device/AndroidServices.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "framework/QXConfigure.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXLoader.h"
#include "testing/EngineSteps.h"
#include "testing/TempDir.h"
#include "update/ABSMgr4.h"
#include "update/ABSSettings.h"
#include "update/VersionCtrl.h"
#include "utility/QXCiphers.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
constexpr float kDelta = 1.0f / 30;

class SyncViewerTest : public ::testing::Test {
  protected:
    // Outside run-time mode the update sequence goes straight to the preload.
    void SetUp() override { OutsideRuntimeMode(); }
    // The switches load on their first read, which would undo an earlier set.
    static void OutsideRuntimeMode() {
        (void)PlaySetting::IsRuntimeMode();
        PlaySetting::SetIsRuntimeMode(false);
    }
    // No frame runs in here, so what a test sees right after Open was done while the component was
    // added; Start comes with the first Step.
    engine::Ref<SyncViewer> Open() {
        auto viewer = engine::GameObject::Create("SyncViewer")->AddComponent<SyncViewer>();
        viewer->onElementChanged = [this](int32_t id) { changed.push_back(id); };
        return viewer;
    }
    // Opens the screen and runs it to the preload handed to the game manager.
    engine::Ref<SyncViewer> OpenToPreload() {
        auto viewer = Open();
        // Waits for the finish callback as well as the call, since tests invoke it later. EXPECT
        // is used because gtest's ASSERT macros cannot return from a function that has a result.
        EXPECT_TRUE(testing::StepUntil(
            [&] { return !seams.game->calls.empty() && seams.game->preloadFinish; }, 10, kDelta));
        return viewer;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(kDelta);
    }

    apptest::AppFixture app;
    callbacktest::Seams seams;
    std::shared_ptr<apptest::LogCapture> log = apptest::CaptureLog();
    std::vector<int32_t> changed;
};

// The work is spread over frames: nothing plays before the first Step, Start then fills the
// elements and starts the music, and the preload is handed over in a later frame. The life cycle
// is checked in between to show that Start itself does not enter the sequence.
TEST_F(SyncViewerTest, StartShowsTheVersionAndStartsTheSequenceOneFrameLater) {
    auto viewer = Open();
    EXPECT_TRUE(seams.audio->plays.empty());
    engine::Loop::Step(kDelta);  // Start
    EXPECT_EQ(viewer->elements().versionText, SDKInfo::GetClientVersion());
    EXPECT_EQ(viewer->elements().clearedText, "");
    EXPECT_TRUE(viewer->elements().reviewElementVisible);
    ASSERT_EQ(seams.audio->plays.size(), 1u);
    EXPECT_EQ(seams.audio->plays[0].audioId, 50101);
    EXPECT_EQ(seams.audio->plays[0].type, QXAudioType::Music);
    EXPECT_TRUE(seams.audio->plays[0].loop);
    EXPECT_TRUE(seams.audio->plays[0].smooth);
    EXPECT_NE(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Sync);
    EXPECT_TRUE(seams.game->calls.empty());

    ASSERT_TRUE(testing::StepUntil([&] { return !seams.game->calls.empty(); }, 3, kDelta));
    // Outside run-time mode the sequence goes straight to the preload.
    EXPECT_EQ(seams.game->calls, std::vector<std::string>{"OnPreload"});
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::SyncLoad);
    EXPECT_EQ(viewer->step(), 100);
    EXPECT_EQ(viewer->elements().slider, 0.0f);
}

// The resource loader as far as one load goes: it answers on a later call of Deliver.
class OneLoad final : public IQXL {
  public:
    int32_t id = 0;
    QXLResType type = QXLResType::None;
    // This and the pool flag start at values the screen is not expected to pass (100 and false),
    // so a load that never came cannot meet the checks.
    int32_t priority = -1;
    bool firstPool = true;
    engine::Ref<engine::Object> user;
    OnLoaded onLoaded;
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t resId, QXLResType resType,
                                     engine::Vector3, engine::Quaternion, engine::Transform*,
                                     engine::Ref<engine::Object> owner, OnLoaded loaded,
                                     int32_t prority, bool pool, bool) override {
        id = resId;
        type = resType;
        priority = prority;
        firstPool = pool;
        user = owner;
        // The callback is kept and an empty reference returned, so the caller sees a load still
        // under way until the test invokes onLoaded itself. A second load would overwrite the
        // first one's record.
        onLoaded = std::move(loaded);
        return {};
    }
};

// The application information names login-scene version 1; the loader that takes its load.
std::shared_ptr<OneLoad> LoginSceneVersionOne() {
    // Loader and application information both have to be in place before Open, because the screen
    // asks for the login component while it is being created.
    auto loader = std::make_shared<OneLoad>();
    QXLoader::Loader() = loader;
    auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
    info->set_LoginSceneVersion(1);
    QXGameInfo::SetAppInfo(info);
    return loader;
}

TEST_F(SyncViewerTest, TheLoginSceneVersionOneBringsTheLoginComponentOverlay) {
    auto loader = LoginSceneVersionOne();
    auto viewer = Open();
    // The layer is set after the load was requested but before it is answered, so the component
    // can match it at the end only if the layer is read when the component arrives.
    viewer->gameObject().set_layer(5);
    EXPECT_EQ(loader->id, 5010102);
    EXPECT_EQ(loader->type, QXLResType::TemplateUIComponent);
    EXPECT_EQ(loader->priority, 100);
    EXPECT_FALSE(loader->firstPool);
    EXPECT_EQ(loader->user.Get(), &viewer->gameObject());
    EXPECT_TRUE(viewer->elements().loginOverlayElementVisible);

    auto component = engine::GameObject::Create("login component");
    // Scale and position start away from their defaults, so the checks below prove that attaching
    // resets them and does not keep the old placement.
    component->transform().set_localScale(engine::Vector3(2, 2, 2));
    component->transform().set_localPosition(engine::Vector3(3, 4, 5));
    InvokeGuarded(loader->onLoaded, engine::Ref<engine::Object>(component.Get()), false);
    EXPECT_FALSE(viewer->elements().loginOverlayElementVisible);
    EXPECT_EQ(viewer->loginComponent().Get(), component.Get());
    EXPECT_EQ(component->transform().parent().Get(), &viewer->transform());
    EXPECT_EQ(component->transform().localScale(), engine::Vector3::one());
    EXPECT_EQ(component->transform().localPosition(), engine::Vector3::zero());
    EXPECT_EQ(component->layer(), 5);
}

// A login component's marker: the cap it was told to apply.
class CapMarker final : public engine::Behaviour, public IParticleCap {
  public:
    int32_t numbers = 0;
    // Acts on the particle system of its own object and does nothing where there is none, so
    // marker and system have to sit on the same object.
    void Apply() override {
        if (auto particles = gameObject().GetComponent<engine::ParticleSystem>())
            particles->maxParticles = numbers;
    }
};

TEST_F(SyncViewerTest, TheLoginComponentsMarkersCapTheirParticles) {
    auto loader = LoginSceneVersionOne();
    auto viewer = Open();
    auto component = engine::GameObject::Create("login component");
    struct Case {
        const char* name;
        int32_t cap;
        bool active;
    };
    std::vector<engine::Ref<engine::ParticleSystem>> systems;
    // Each child gets its system and marker before it is switched off. A search of active objects
    // alone would cap "shown" to 12 and miss "hidden", whose cap is 3.
    for (const Case& c : {Case{"shown", 12, true}, Case{"hidden", 3, false}}) {
        auto go = engine::GameObject::Create(c.name);
        go->transform().SetParent(&component->transform(), false);
        systems.push_back(go->AddComponent<engine::ParticleSystem>());
        go->AddComponent<CapMarker>()->numbers = c.cap;
        go->SetActive(c.active);
    }
    InvokeGuarded(loader->onLoaded, engine::Ref<engine::Object>(component.Get()), false);
    EXPECT_EQ(systems[0]->maxParticles, 12);
    EXPECT_EQ(systems[1]->maxParticles, 3) << "a hidden marker caps its system too";
}

TEST_F(SyncViewerTest, OtherLoginSceneVersionsLoadNothing) {
    auto loader = std::make_shared<OneLoad>();
    QXLoader::Loader() = loader;
    auto viewer = Open();
    EXPECT_EQ(loader->id, 0);
    EXPECT_TRUE(viewer->elements().loginOverlayElementVisible);
}

TEST_F(SyncViewerTest, ReviewBuildsHideTheirElement) {
    auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
    QXConfigure::ProjectNickName() = "QX-9";
    // The extra information is encrypted JSON that names a version. Putting the client's own
    // version there is what marks this build as one under review.
    info->set_ExtraInfo(utility::Ciphers::DesEncrypt(
        "{\"verifingVersion\":\"" + SDKInfo::Instance().ClientVersion() + "\"}",
        QXGameInfo::EncryKey()));
    QXGameInfo::SetAppInfo(info);
    // Checks the setup first, so a failure here points to the application information and not to
    // the screen.
    ASSERT_TRUE(SDKInfo::IsVerifingSoftware());
    auto viewer = Open();
    engine::Loop::Step(kDelta);
    EXPECT_FALSE(viewer->elements().reviewElementVisible);
}

// A new step number puts the bar back to 0, while the same number goes on from the current value.
// Each move adds 0.1 and is cut at the target: 0.3 takes three moves, going on to 0.7 takes four,
// and 0.15 in a new step takes 0.1 and then 0.15.
TEST_F(SyncViewerTest, BarRunsFromEmptyForEveryStepInStepsOfATenth) {
    auto viewer = OpenToPreload();
    std::vector<float> shown;
    // This replaces the handler set by Open. Other elements change too, so filtering by id keeps
    // the number of entries equal to the number of bar moves.
    viewer->onElementChanged = [&](int32_t id) {
        if (id == SyncViewer::ProgressSlider) shown.push_back(viewer->elements().slider);
    };
    // Clears the record first, so each result holds the moves of its own frames and an empty one
    // means that the bar stood still.
    auto run = [&](int frames) {
        shown.clear();
        Frames(frames);
        return shown;
    };
    viewer->OnProgress(0.3f, "checking", 2, std::nullopt);
    EXPECT_EQ(viewer->currentProgress(), 0.0f) << "a new step restarts the bar";
    auto first = run(20);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NEAR(first[0], 0.1f, 1e-6);
    EXPECT_NEAR(first[2], 0.3f, 1e-6);
    EXPECT_EQ(viewer->elements().message, "checking");

    // The speed text is joined to the message with a space. With an empty text, or none at all,
    // the message stands alone without a trailing space.
    viewer->OnProgress(0.7f, "downloading", 2, "1.5MB/S");
    auto second = run(20);
    ASSERT_EQ(second.size(), 4u) << "the same step goes on from where it is";
    EXPECT_NEAR(second[0], 0.4f, 1e-6);
    EXPECT_NEAR(second[3], 0.7f, 1e-6);
    EXPECT_EQ(viewer->elements().message, "downloading 1.5MB/S");

    viewer->OnProgress(0.2f, "late", 2, "");
    EXPECT_TRUE(run(10).empty()) << "a lower target never moves the bar back";
    EXPECT_NEAR(viewer->currentProgress(), 0.7f, 1e-6);

    viewer->OnProgress(0.15f, "unpacking", 3, "");
    EXPECT_EQ(viewer->currentProgress(), 0.0f);
    auto third = run(20);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_NEAR(third[1], 0.15f, 1e-6) << "the last step stops at the target";
    EXPECT_EQ(viewer->elements().message, "unpacking");
    EXPECT_EQ(viewer->elements().sliderSeconds, 0.25f);
}

TEST_F(SyncViewerTest, BarStepsComeEveryFiftiethOfASecond) {
    auto viewer = OpenToPreload();
    // The full target leaves room for ten moves of a tenth, so the bar cannot arrive within the
    // nine frames below and cut the count short.
    viewer->OnProgress(1.0f, "m", 5, "");
    int moves = 0;
    // The handler is set after OnProgress, so a slider change made by the restart itself is not
    // counted as a move.
    viewer->onElementChanged = [&](int32_t id) { moves += id == SyncViewer::ProgressSlider; };
    // 0.02 s frames: a step on every third frame (0.06 s gathered).
    for (int i = 0; i < 9; ++i) engine::Loop::Step(0.02f);
    EXPECT_EQ(moves, 3);
}

TEST_F(SyncViewerTest, ShortPreloadOpensTheLoginScreenAtOnceAndCloses) {
    auto viewer = OpenToPreload();
    // Fewer than ten open bundle tasks is the condition for opening the login screen without
    // waiting, so it is checked before the preload ends.
    ASSERT_LT(ABSMgr4::Instance().TaskSize(), 10);
    seams.game->preloadFinish();
    EXPECT_EQ(viewer->progress(), 1.0f);
    ASSERT_EQ(seams.screens->loads, std::vector<int32_t>{50101});
    // The reference turns false once the screen is destroyed. It must still hold here, because the
    // screen stays up until the login screen reports that it has loaded.
    EXPECT_TRUE(viewer);
    seams.screens->Complete("load 50101");
    Frames(1);
    EXPECT_FALSE(viewer) << "the screen closes once the login screen is shown";
}

TEST_F(SyncViewerTest, BusyBundleLoadingHoldsTheLoginScreenAndCreepsBelowNineTenths) {
    // Real bundle files: twelve loads keep the manager busy for a few of its checks.
    testing::TempDir folder("qx-sync-bundles");
    auto& paths = ABSPaths::Settings();
    // The folders have to be set before the first load, since the loads below name their bundles
    // by file name alone and the files are written to the streaming folder.
    paths.downloadFolder = (folder.path() / "download").string();
    paths.streamingFolder = (folder.path() / "streaming").string();
    paths.platformName = "Windows";
    fs::create_directories(paths.downloadFolder);
    fs::create_directories(paths.streamingFolder);
    for (int i = 0; i < 12; ++i)
        bundles::BundleWriter()
            .AddText("main", "t" + std::to_string(i))
            .WriteFile(fs::path(paths.streamingFolder) / ("b" + std::to_string(i) + ".bytes"));

    auto viewer = OpenToPreload();
    int answered = 0;
    for (int i = 0; i < 12; ++i)
        ABSMgr4::Instance().Load(
            "b" + std::to_string(i) + ".bytes", 0,
            ABSMgr4::Handler([&](const std::shared_ptr<ABSTaskItem4>&) { ++answered; }));
    // Twelve tasks against a limit of ten: if the loads had already finished here, the test would
    // pass through the short path and prove nothing about waiting.
    ASSERT_GE(ABSMgr4::Instance().TaskSize(), 10);
    seams.game->preloadFinish();
    EXPECT_TRUE(seams.screens->loads.empty());

    float last = viewer->progress();
    bool crept = false;
    // The bound of 300 frames, ten seconds of loop time, ends the test if the login screen never
    // opens.
    for (int frame = 0; frame < 300 && seams.screens->loads.empty(); ++frame) {
        // Loads may finish within the step, so the task count is read on both sides of it. A frame
        // that did not open the login screen must have seen ten or more tasks at one of the two
        // readings.
        const bool busy = ABSMgr4::Instance().TaskSize() >= 10;
        engine::Loop::Step(kDelta);
        // The frame that opens the login screen also fills the bar to 1.0, so it has to leave
        // before the 0.9 limit is checked.
        if (!seams.screens->loads.empty()) break;
        EXPECT_TRUE(busy || ABSMgr4::Instance().TaskSize() >= 10);
        EXPECT_LE(viewer->progress(), 0.9f);
        EXPECT_GE(viewer->progress(), last);
        crept |= viewer->progress() > last;
        last = viewer->progress();
    }
    ASSERT_EQ(seams.screens->loads, std::vector<int32_t>{50101});
    EXPECT_LT(ABSMgr4::Instance().TaskSize(), 10);
    EXPECT_TRUE(crept) << "the bar moves while the loads go on";
    EXPECT_EQ(viewer->progress(), 1.0f);
    // At least three loads must be answered before the screen may open: 12 - 3 = 9 is the first
    // count below ten.
    EXPECT_GT(answered, 2);
}

TEST_F(SyncViewerTest, ApplicationUpdateAnswers) {
    struct Case {
        const char* what;
        int8_t updateType;
        int32_t state;
        bool confirm;
        std::vector<std::string> game;
        std::vector<std::string> gotos;
        size_t browsers;
        bool downloads;
        bool continues;
    };
    // With a yes, the update type decides: 3 follows the link inside the game, 1 opens a browser,
    // 0 starts the package download. With a no, the state decides: 1 lets the version check go on
    // and 2 exits the game. The web row has state 2 and exits after opening the browser.
    const Case cases[] = {
        {"goto", 3, 1, true, {}, {"[{\"id\":67021}]"}, 0, false, false},
        {"web", 1, 2, true, {"ExitGame"}, {}, 1, false, false},
        {"package", 0, 1, true, {}, {}, 0, true, false},
        {"declined need", 0, 1, false, {}, {}, 0, false, true},
        {"declined must", 0, 2, false, {"ExitGame"}, {}, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset also undoes what the fixture and SetUp prepared, so the application data, the
        // mode switch and the recorders are set up again, in that order, after it. Resetting later
        // would wipe them.
        ResetAllStatics();
        app.Apply();
        OutsideRuntimeMode();
        seams = callbacktest::Seams();
        auto viewer = OpenToPreload();
        // Drops the "OnPreload" entry, so the list compared below holds just what the answer
        // caused.
        seams.game->calls.clear();
        auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
        info->set_Lastest("1.1.0");
        info->set_Url("[{\"id\":67021}]");
        info->set_UpdateType(c.updateType);
        QXGameInfo::SetAppInfo(info);
        viewer->OnAppUpdate(c.state, info);
        // What is stored is the state passed to OnAppUpdate, not the information's own update
        // type: in the "goto" row it is 1, not 3.
        EXPECT_EQ(static_cast<int32_t>(QXGameInfo::UpdateType()), c.state);
        ASSERT_EQ(seams.dialogs->updateDialogs.size(), 1u);
        const auto& d = seams.dialogs->updateDialogs[0];
        EXPECT_EQ(d.state, c.state);
        EXPECT_EQ(d.info, info);
        EXPECT_EQ(d.componentId, 50002103);
        EXPECT_EQ(d.priority, 99);
        d.answer(c.confirm);
        EXPECT_EQ(seams.game->calls, c.game);
        EXPECT_EQ(seams.screens->gotos, c.gotos);
        EXPECT_EQ(device::Activity::StartedActivities().size(), c.browsers);
        EXPECT_EQ(VersionCtrl::Instance().downloadApp, c.downloads);
        EXPECT_EQ(VersionCtrl::Instance().checkConfRes, c.continues);
    }
}

TEST_F(SyncViewerTest, AVerifiedPackageIsOfferedForInstallInsteadOfTheDialog) {
    auto viewer = OpenToPreload();
    seams.game->calls.clear();
    const std::string package = "not really a package";
    const std::string path = QXLConst::GetApplicationDownloadFilePath("1.1.0");
    apptest::WriteFile(path, package);
    auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
    info->set_Lastest("1.1.0");
    // Size and hash are taken from the very text written to the download path, so the file passes
    // as the complete package of version 1.1.0.
    info->set_AppFileSize(std::to_string(package.size()));
    info->set_AppHash(ClientLogHelper::GetMD5(package));
    QXGameInfo::SetAppInfo(info);

    viewer->OnAppUpdate(1, info);
    EXPECT_EQ(seams.game->calls, std::vector<std::string>{"InstallNewVerApp " + path});
    EXPECT_TRUE(seams.dialogs->updateDialogs.empty());

    // A web update never installs a package.
    seams.game->calls.clear();
    // The file still matches and the information is the same object, so the update type is the one
    // thing that turns the install into a dialog.
    info->set_UpdateType(1);
    viewer->OnAppUpdate(1, info);
    EXPECT_TRUE(seams.game->calls.empty());
    EXPECT_EQ(seams.dialogs->updateDialogs.size(), 1u);
}

TEST_F(SyncViewerTest, RevertAsksFirstAndReportsTheQuestion) {
    auto texts = callbacktest::Seams::Make<IConstData, apptest::FakeConstData>();
    texts->texts[500003] = "Repair every download?";
    // Publisher, open id and server are given distinct values so that each can be recognised in
    // its own field of the report.
    SDKInfo::Instance().SetPublisher(101);
    SDKInfo::Instance().SetOpenUserId("open-3");
    QXUserInfo::GameServerId() = 8;
    auto viewer = OpenToPreload();
    // Created after the preload, so the count of one is about the question and not about reports
    // sent while the screen was opening.
    callbacktest::ReportCatcher reports;
    seams.game->calls.clear();
    viewer->OnRevertGame();
    // The report is awaited before any answer is given: asking is what gets reported, whatever the
    // player then chooses.
    auto sent = reports.Wait(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields.at("optype"), "-60");
    EXPECT_EQ(sent[0].fields.at("publisher"), "101");
    EXPECT_EQ(sent[0].fields.at("serverid"), "8");
    EXPECT_EQ(sent[0].fields.at("openid"), "open-3");
    ASSERT_EQ(seams.dialogs->dialogs.size(), 1u);
    const auto& d = seams.dialogs->dialogs[0];
    EXPECT_EQ(d.message, "Repair every download?");
    EXPECT_FALSE(d.isNoCancel);
    EXPECT_EQ(d.componentId, 50002001);
    EXPECT_EQ(d.priority, 60);
    // The recorder keeps the answer callback, so one dialog can be answered twice: a no leaves the
    // game alone, then a yes starts the repair.
    d.answer(false);
    EXPECT_TRUE(seams.game->calls.empty());
    d.answer(true);
    EXPECT_EQ(seams.game->calls, std::vector<std::string>{"RevertGame"});
}

TEST_F(SyncViewerTest, ADestroyedScreenLeavesNoReceiversBehind) {
    auto viewer = OpenToPreload();
    auto& ctrl = VersionCtrl::Instance();
    // The receivers must be set at this point, or finding them empty after the destruction would
    // say nothing.
    ASSERT_TRUE(ctrl.onProgress);
    ASSERT_TRUE(ctrl.onPreload);
    ASSERT_TRUE(ctrl.onAppUpdate);
    // The callback is copied out so that it can still be invoked once the screen is gone, as a
    // preload that finishes late would do.
    auto finish = seams.game->preloadFinish;
    // Destroys the object within this call, so the receivers can be checked without stepping a
    // frame.
    engine::DestroyImmediate(engine::Ref<engine::Object>(&viewer->gameObject()));
    EXPECT_FALSE(ctrl.onProgress);
    EXPECT_FALSE(ctrl.onPreload);
    EXPECT_FALSE(ctrl.onAppUpdate);
    // A preload that ends after the screen went opens nothing.
    finish();
    // Two more frames give an opening that was merely delayed the chance to show up.
    Frames(2);
    EXPECT_TRUE(seams.screens->loads.empty());
}

}  // namespace
}  // namespace qx
