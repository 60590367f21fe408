/*
 * Drives the loading overlay through UILoadLevel's static calls and checks what it shows after a
 * measured number of frames or seconds. The overlay has several independent covers (the loading
 * view, the network wait, the purchase cover and the relogin prompt) that share one camera and, in
 * part, the input lock, so many tests check that ending one cover releases what it held and
 * nothing else. Calls from other threads take effect on the next frame. The last tests load the
 * overlay through a loader of their own and through the registered services.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Camera.h"
#include "framework/SceneExtensions.h"
#include "shell/tests/loading/LoadingFixture.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"

namespace qx::loadingtest {
namespace {

class UILoadLevelTest : public LoadingFixture {};

TEST_F(UILoadLevelTest, TheStyleAndRowChooseTheView) {
    struct Case {
        const char* name;
        std::vector<RowSpec> rows;
        Style style;
        std::string champion;  // the player's champion notice
        int32_t chance;
        int32_t view;
        std::string tip;
    };
    // A row is an id, a kind and a tip. In the second case Style::None passes over the kind 1 row
    // and takes the kind 2 row's view 102; its chance of 100 changes nothing because the champion
    // notice is empty. With a notice set, the same chance gives view 103, and the row's tip is not
    // shown. A kind 0 row, or a style with no matching row, still gets a view (104 and 105), with
    // an empty tip.
    const Case cases[] = {
        {"picture row", {{1, 1, "cg tip"}}, Style::CG, "", 0, 101, "cg tip"},
        {"return row in its own style",
         {{1, 1, "cg"}, {2, 2, "general tip"}},
         Style::None,
         "",
         100,
         102,
         "general tip"},
        {"row of kind 0", {{1, 0, "never shown"}}, Style::None, "", 0, 104, ""},
        {"champion always", {{2, 2, "general tip"}}, Style::None, "King/of/the hill", 100, 103, ""},
        {"screen style without row", {{1, 1, "cg"}}, Style::Cloud, "", 0, 105, ""},
    };
    for (const auto& c : cases) {
        Rows(c.rows);
        player->Set(UILoadLevel::kChampionTipAttribute, c.champion);
        SetConst(UILoadLevel::kChampionChanceConst, c.chance);
        UILoadLevel::Load(nullptr, nullptr, c.style, 0);
        Frames(2);
        EXPECT_TRUE(UILoadLevel::IsLoading()) << c.name;
        EXPECT_EQ(ShownViews(), std::vector<int32_t>{c.view}) << c.name;
        EXPECT_EQ(Ext::GetText(Table(), UILoadLevel::kTip), c.tip) << c.name;
        EXPECT_TRUE(Shown(UILoadLevel::kLayer) && Shown(UILoadLevel::kCamera)) << c.name;
        // Each case has to close fully before the next Load; 30 frames are well beyond the view's
        // fade-out.
        UILoadLevel::FadeOut(nullptr, true);
        Frames(30);
        EXPECT_FALSE(UILoadLevel::IsLoading()) << c.name;
        EXPECT_FALSE(Shown(UILoadLevel::kLayer) || Shown(UILoadLevel::kCamera)) << c.name;
    }
}

TEST_F(UILoadLevelTest, APictureRowWithoutImageGetsTheDefaultPicture) {
    UILoadLevel::Load(nullptr, nullptr, Style::CG, 0);
    Frames(2);
    ASSERT_TRUE(Overlay()->view());
    // The view works on a row of its own: the default image is filled in there, while the image of
    // row 1 in the table stays unset. Writing to the shared row would make the default look like
    // configured data for later loads.
    const auto& row = Overlay()->view()->QXThriftData();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->get_Image(), UILoadLevel::kDefaultCgImage);
    EXPECT_FALSE(LoadingDataManager::Instance().Get(1)->__isset.image)
        << "the table's own row is left as it is";
}

TEST_F(UILoadLevelTest, TheChampionNoticeComesAtTheConfiguredChance) {
    Rows({{2, 2, "general"}});
    player->Set(UILoadLevel::kChampionTipAttribute, std::string("notice"));
    SetConst(UILoadLevel::kChampionChanceConst, 0);
    int champion = 0;
    // Draws 0..100: only a draw of 0 is within a chance of 0.
    for (uint32_t draw = 0; draw <= 100; ++draw) {
        // The source returns the same number for every draw, so each round tests exactly one
        // value: 0 passes against a chance of 0, and 1 to 100 do not.
        engine::Random::SetSource([draw] { return draw; });
        UILoadLevel::Load(nullptr, nullptr, Style::None, 0);
        // Read without stepping a frame, as Load picks the view before it returns. Each Load also
        // replaces the view of the round before, so no FadeOut is needed in between.
        champion += ShownViews() == std::vector<int32_t>{103};
    }
    // The random source is global and would go on returning 100 to whatever runs next.
    engine::Random::SetSource(nullptr);
    EXPECT_EQ(champion, 1);
}

TEST_F(UILoadLevelTest, OnStartRunsTwoFramesAfterTheFadeIn) {
    int started = 0;
    UILoadLevel::Load(
        nullptr, [&] { ++started; }, Style::CG, 0.5f);
    EXPECT_EQ(Ext::GetAlpha(Table(), UILoadLevel::kTip), 0.0f);
    // The picture view's fade-in lasts 0.3 s.
    Seconds(0.25);
    EXPECT_EQ(started, 0);
    // This makes 0.45 s in total: the fade-in of 0.3 s and the two frames after it, with some room
    // to spare.
    Seconds(0.2);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Ext::GetAlpha(Table(), UILoadLevel::kTip), 1.0f);
    Frames(5);
    EXPECT_EQ(started, 1);
}

TEST_F(UILoadLevelTest, FadeOutWaitsForTheBarUnlessImmediate) {
    for (bool immediately : {false, true}) {
        int finished = 0;
        UILoadLevel::Load(nullptr, nullptr, Style::CG, 0.3f);
        // Gives the bar time to settle at the requested 0.3, so the climb measured below has a
        // known start.
        Seconds(2);
        ASSERT_FLOAT_EQ(UILoadLevel::CurrentProgressValue(), 0.3f);
        // Seeded with the starting value so that the first step has something to be measured from;
        // later values are added only when the bar moves.
        std::vector<float> shown{UILoadLevel::CurrentProgressValue()};
        UILoadLevel::FadeOut([&] { ++finished; }, immediately);
        int frames = 0;
        // The limit of 200 frames turns an overlay that never closes into a failed check below,
        // not an endless loop.
        for (; frames < 200 && UILoadLevel::IsLoading(); ++frames) {
            Frames(1);
            if (UILoadLevel::CurrentProgressValue() != shown.back())
                shown.push_back(UILoadLevel::CurrentProgressValue());
        }
        EXPECT_FALSE(UILoadLevel::IsLoading());
        EXPECT_EQ(finished, 1);
        Frames(5);
        EXPECT_EQ(finished, 1) << "the finish runs once";
        if (immediately) {
            // Only the view's fade-out of 0.3 s; the climb to 1 would take about 0.7 s.
            EXPECT_LE(frames, 11);
            continue;
        }
        EXPECT_GT(frames, 15);
        EXPECT_FLOAT_EQ(shown.back(), 1.0f);
        // The last step is left out because it is cut off at 1. From 0.3, steps of 0.12 reach 0.9
        // after five, and the sixth adds only 0.1; with other step sizes the remainder can be
        // below 0.08.
        for (size_t i = 1; i + 1 < shown.size(); ++i) {
            EXPECT_GE(shown[i] - shown[i - 1], 0.08f - 1e-5f);
            EXPECT_LE(shown[i] - shown[i - 1], 0.12f + 1e-5f);
        }
    }
}

TEST_F(UILoadLevelTest, ProgressWithoutBarIsShownAtOnce) {
    // With the bar's object gone there is nothing to move step by step, so SetProgress has to set
    // the value directly; it is read back without a frame in between.
    engine::DestroyImmediate(engine::Ref<engine::Object>(
        &Table().GetEngineElement<widgets::ProgressBar>(UILoadLevel::kBar, false)->gameObject()));
    UILoadLevel::Load(nullptr, nullptr, Style::CG, 0);
    UILoadLevel::SetProgress(0.4f);
    EXPECT_FLOAT_EQ(UILoadLevel::CurrentProgressValue(), 0.4f);
}

// Neither the start nor the finish callback runs without an overlay, so callers cannot rely on
// them to continue. The input must stay free as well, since no overlay would be there to release
// it.
TEST_F(UILoadLevelTest, WithoutOverlayEveryOperationIsANoOp) {
    engine::DestroyImmediate(engine::Ref<engine::Object>(overlayObject));
    ASSERT_FALSE(UILoadLevel::HasInstance());
    bool ran = false;
    UILoadLevel::Load(
        nullptr, [&] { ran = true; }, Style::CG, 0.5f);
    UILoadLevel::SetProgress(0.5f);
    UILoadLevel::FadeOut([&] { ran = true; }, true);
    UILoadLevel::LockByPurchase();
    UILoadLevel::Lock(*Item(1, 0, 0, true));
    UILoadLevel::Relogin();
    Frames(10);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(UILoadLevel::IsLoading());
    EXPECT_EQ(UILoadLevel::CurrentProgressValue(), 0.0f);
    EXPECT_FALSE(widgets::UICamera::inputLocked());
    EXPECT_TRUE(log->Contains("UILoadLevel:::FadeOut::IsValid=False"));
}

// ---- network waits

TEST_F(UILoadLevelTest, AWaitShowsAfterItsDelayAndGivesUpAfterItsDuration) {
    // Even with zeros for its times the wait does not show at once: it is still hidden at 0.05 s,
    // visible at 0.15 s and given up by 0.3 s. The input is held from the start, before anything
    // is visible.
    auto item = Item(7, 0, 0, true);
    Monitors({item});
    ConnectMonitorManager::Instance().AddMonitor(item);
    EXPECT_TRUE(widgets::UICamera::inputLocked(widgets::InputLock::Network)) << "held at once";
    EXPECT_FALSE(Shown(UILoadLevel::kNetWait));
    Seconds(0.05);
    EXPECT_FALSE(Shown(UILoadLevel::kNetWait));
    Seconds(0.1);
    EXPECT_TRUE(Shown(UILoadLevel::kNetWait));
    EXPECT_TRUE(Shown(UILoadLevel::kCamera));
    Seconds(0.15);
    EXPECT_FALSE(Shown(UILoadLevel::kNetWait));
    EXPECT_FALSE(ConnectMonitorManager::Instance().IsActive(7)) << "the waits were dropped";
    EXPECT_FALSE(widgets::UICamera::inputLocked());
    EXPECT_FALSE(Shown(UILoadLevel::kCamera));
}

TEST_F(UILoadLevelTest, AQuickAnswerNeverShowsTheWait) {
    auto item = Item(7, 0, 0, true);
    UILoadLevel::Lock(*item);
    Seconds(0.05);
    UILoadLevel::UnLock(*item);
    EXPECT_FALSE(widgets::UICamera::inputLocked());
    // Checked frame by frame, so that even a wait flashing up for a single frame would be caught.
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        EXPECT_FALSE(Shown(UILoadLevel::kNetWait));
    }
    EXPECT_EQ(Overlay()->pendingLocks(), 0u);
}

TEST_F(UILoadLevelTest, AGiveUpReleasesOnlyItsOwnWait) {
    // The first wait shows and is answered; a second starts before the first one's give-up time.
    auto first = Item(1, 0, 300, true);
    // The times are in milliseconds. The first wait starts at 0 s and is answered at 0.15 s, when
    // the second starts. At 0.6 s the first one's 300 ms are long over while the second still has
    // most of its 2000 ms left, so a wait that ends here was ended by the wrong timer.
    auto second = Item(2, 0, 2000, true);
    Monitors({first, second});
    auto& monitors = ConnectMonitorManager::Instance();
    monitors.AddMonitor(first);
    Seconds(0.15);
    ASSERT_TRUE(Shown(UILoadLevel::kNetWait));
    monitors.RemoveMonitor(1);
    monitors.AddMonitor(second);
    Seconds(0.15);
    ASSERT_TRUE(Shown(UILoadLevel::kNetWait));
    // The first wait's give-up time passes.
    Seconds(0.3);
    EXPECT_TRUE(Shown(UILoadLevel::kNetWait)) << "the second wait was ended by the first's timer";
    EXPECT_TRUE(monitors.IsActive(2));
    EXPECT_TRUE(widgets::UICamera::inputLocked(widgets::InputLock::Network));
    monitors.RemoveMonitor(2);
    EXPECT_FALSE(Shown(UILoadLevel::kNetWait));
    EXPECT_FALSE(widgets::UICamera::inputLocked());
}

TEST_F(UILoadLevelTest, OverlappingWaitsHoldUntilTheLastIsAnswered) {
    auto a = Item(1, 0, 5000, true);
    // The last argument says whether a wait holds the input. The picture stays as long as any wait
    // is open, but the input is freed once no open wait holds it, so answering a frees the input
    // and leaves the picture up for b.
    auto b = Item(2, 0, 5000, false);
    UILoadLevel::Lock(*a);
    UILoadLevel::Lock(*b);
    Seconds(0.2);
    ASSERT_TRUE(Shown(UILoadLevel::kNetWait));
    UILoadLevel::UnLock(*a);
    EXPECT_TRUE(Shown(UILoadLevel::kNetWait)) << "b still waits";
    EXPECT_FALSE(widgets::UICamera::inputLocked()) << "only a held the input";
    UILoadLevel::UnLock(*b);
    EXPECT_FALSE(Shown(UILoadLevel::kNetWait));
}

TEST_F(UILoadLevelTest, WaitsFromAnotherThreadRunOnTheMainThread) {
    auto item = Item(3, 0, 5000, true);
    // The join proves that the call has returned, so the count of 0 below means the lock was
    // queued, not that the thread had yet to run.
    std::thread([item] { UILoadLevel::Lock(*item); }).join();
    EXPECT_EQ(Overlay()->pendingLocks(), 0u) << "nothing was touched off the main thread";
    EXPECT_FALSE(widgets::UICamera::inputLocked());
    Frames(1);
    EXPECT_EQ(Overlay()->pendingLocks(), 1u);
    EXPECT_TRUE(widgets::UICamera::inputLocked(widgets::InputLock::Network));
    Seconds(0.2);
    ASSERT_TRUE(Shown(UILoadLevel::kNetWait));
    // Unlocking is queued in the same way, so the wait stays visible until the next frame handles
    // it.
    std::thread([item] { UILoadLevel::UnLock(*item); }).join();
    EXPECT_TRUE(Shown(UILoadLevel::kNetWait));
    Frames(1);
    EXPECT_FALSE(Shown(UILoadLevel::kNetWait));
    EXPECT_EQ(Overlay()->pendingLocks(), 0u);
    EXPECT_FALSE(widgets::UICamera::inputLocked());
}

TEST_F(UILoadLevelTest, ANewLoadingCancelsAPendingWait) {
    UILoadLevel::Lock(*Item(4, 0, 5000, true));
    UILoadLevel::Load(nullptr, nullptr, Style::CG, 0);
    EXPECT_EQ(Overlay()->pendingLocks(), 0u);
    EXPECT_FALSE(widgets::UICamera::inputLocked(widgets::InputLock::Network));
    // Waits past the moment the dropped wait would have appeared, to show that its timer went with
    // it.
    Seconds(0.3);
    EXPECT_FALSE(Shown(UILoadLevel::kNetWait));
}

// ---- purchase cover and relogin prompt

TEST_F(UILoadLevelTest, ThePurchaseCoverEndsOnceAfterThreeSeconds) {
    UILoadLevel::LockByPurchase();
    // A second call while the cover is up does not add its time: the cover is there at 2.9 s and
    // gone at 3.1 s, not after six.
    UILoadLevel::LockByPurchase();
    EXPECT_TRUE(Shown(UILoadLevel::kPurchaseWait));
    Seconds(2.9);
    EXPECT_TRUE(Overlay()->isLockingBySdk());
    Seconds(0.2);
    EXPECT_FALSE(Overlay()->isLockingBySdk());
    EXPECT_FALSE(Shown(UILoadLevel::kPurchaseWait));
    EXPECT_FALSE(Shown(UILoadLevel::kCamera));
}

TEST_F(UILoadLevelTest, AnEndedCoversTimerLeavesTheNextCoverAlone) {
    UILoadLevel::LockByPurchase();
    Seconds(1);
    UILoadLevel::UnLockByPurchase();
    Seconds(1);
    // The second cover starts at 2 s and so lasts until 5 s. The first one's timer would fire at 3
    // s; the checks at 3.5 s and 5.1 s show that it is ignored and that the second cover keeps its
    // full time.
    UILoadLevel::LockByPurchase();
    Seconds(1.5);  // past the first cover's three seconds
    EXPECT_TRUE(Overlay()->isLockingBySdk());
    Seconds(1.6);
    EXPECT_FALSE(Overlay()->isLockingBySdk());
}

TEST_F(UILoadLevelTest, TheReloginPromptComesFromAnyThreadAndResetsTheOverlay) {
    UILoadLevel::Load(nullptr, nullptr, Style::CG, 0);
    // Leaves both a loading and a pending wait for the prompt to clear. The input hold has to go
    // with them, as the prompt is answered by a click.
    UILoadLevel::Lock(*Item(5, 0, 5000, true));
    std::thread([] { UILoadLevel::Relogin(); }).join();
    EXPECT_FALSE(Overlay()->isRelogining());
    Frames(1);
    EXPECT_TRUE(Overlay()->isRelogining());
    EXPECT_TRUE(Shown(UILoadLevel::kRelogin));
    EXPECT_EQ(Overlay()->pendingLocks(), 0u);
    EXPECT_FALSE(widgets::UICamera::inputLocked());
    ASSERT_TRUE(widgets::SimulatedInput::Click("LoadLevel/Relogin/Confirm"));
    EXPECT_FALSE(Overlay()->isRelogining());
    EXPECT_FALSE(UILoadLevel::IsLoading());
    for (int32_t id :
         {UILoadLevel::kRelogin, UILoadLevel::kNetWait, UILoadLevel::kLayer, UILoadLevel::kCamera})
        EXPECT_FALSE(Shown(id)) << id;
}

// Serves the overlay's template as the game's loader does: the copy made under a parent takes
// the parent's layer.
class ParentLayerLoader final : public IQXL {
  public:
    // Builds the copy and calls onLoaded before returning, so a caller has its result as soon as
    // Load is back. The returned reference is empty; the object is handed over only through the
    // callback.
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType, engine::Vector3,
                                     engine::Quaternion, engine::Transform* parent,
                                     engine::Ref<engine::Object>, OnLoaded onLoaded, int32_t, bool,
                                     bool) override {
        auto go = engine::Template::Parse(uitest::ContentTemplate(id), std::to_string(id))
                      ->Instantiate(parent);
        // Without a parent the copy keeps the layers written in its template.
        if (parent) SceneObjectExtension::SetLayer(go, parent->gameObject().layer(), true);
        InvokeGuarded(onLoaded, engine::Ref<engine::Object>(go), false);
        return {};
    }
};

TEST_F(UILoadLevelTest, LoadedUnderTheScreensRootTheOverlayIsDrawnByItsOwnCamera) {
    // The fixture's overlay has to go first, so that the instance found after loading is the one
    // made under the screen root.
    engine::DestroyImmediate(engine::Ref<engine::Object>(overlayObject));
    ASSERT_FALSE(UILoadLevel::HasInstance());
    // The first scene's screen root lies on the default layer, which no camera of the screens
    // draws.
    auto screens = engine::GameObject::Create("Screens");
    QXLoader::Loader() = std::make_shared<ParentLayerLoader>();
    bool loaded = false;
    LoadingOverlayService::LoadTemplate(&screens->transform(), [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(UILoadLevel::HasInstance());
    auto& overlay = Overlay()->gameObject();
    auto camera = overlay.GetComponentInChildren<engine::Camera>(true);
    ASSERT_TRUE(camera);
    std::vector<std::string> undrawn;
    // A camera draws an object when the mask has the bit of its layer: layer 5 needs bit 1 << 5,
    // or 32. The mask is made unsigned so that layer 31 can be tested as well.
    for (auto& t : overlay.GetComponentsInChildren<engine::Transform>(true))
        if (!(static_cast<uint32_t>(camera->cullingMask) & (1u << t->gameObject().layer())))
            undrawn.push_back(t->gameObject().name());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(undrawn.empty()) << undrawn.size() << " objects off the camera's layer, first "
                                 << undrawn.front();
}

TEST_F(UILoadLevelTest, RegisteringServesTheSeamsOnce) {
    auto& services = QXServices::Instance();
    // Both services are emptied first, so what is found afterwards comes from Register; the second
    // call must keep the overlay already in place.
    services.Regist<IAppLoadingOverlay>(nullptr);
    services.Regist<ISceneLoadingState>(nullptr);
    shell::loading::Register();
    auto overlay = services.GetService<IAppLoadingOverlay>();
    ASSERT_TRUE(overlay);
    shell::loading::Register();
    EXPECT_EQ(services.GetService<IAppLoadingOverlay>(), overlay);
    overlay->Load(nullptr, IAppLoadingOverlay::LoadingStyle::CG, 0.5f);
    // A load started through one service shows in the other, so both report on the same overlay.
    EXPECT_TRUE(services.GetService<ISceneLoadingState>()->IsLoading());
}

}  // namespace
}  // namespace qx::loadingtest
