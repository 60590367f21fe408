/*
 * Drives the notice overlay through events, dialog responses and simulated pointers, steps engine
 * time, and reads the outcome from its widgets. The fixture tests parse a small template written
 * here and answer every load with a simple tip stack; the two tests at the end instantiate
 * templates from the built content bundles. The loader, the dialog manager, the event manager and
 * the services are shared by the whole process. Tests therefore destroy their overlay and step one
 * frame before clearing them, so that it can take itself out while they still work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/sdk/SDKInfo.h"
#include "bundles/AssetBundle.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/WarningResponse.h"
#include "testing/EngineSteps.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/NoticeOverlay.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/framework/TipsCtrl.h"
#include "ui/toolkit/utils/QXRuntimeTracker.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Pointer.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using UIHintItem = com::tolvo::messages::UIHintItem;
namespace msg = com::tolvo::messages;

Ref<GameObject> Child(const Ref<GameObject>& parent, const std::string& name) {
    auto go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    return go;
}

// Takes the same way in as a server response. With type 2 the text ends up in the notice queue of
// DialogMgr, from which the overlay takes it.
void Notice(const std::string& text) {
    auto warning = std::make_shared<msg::WarningResponse>();
    warning->set_Type(2);
    warning->set_WarningContent(text);
    DialogMgr::Instance().Response(warning);
}
// The value becomes parameter 0 of the event. std::any keeps the exact type it is given and
// converts nothing, so a flag has to be passed as a bool, not as 1.
void Fire(int32_t id, std::any value) {
    GameEventManager::Instance().Dispatch(
        id, std::make_shared<InputEventParam>(std::vector<std::any>{std::move(value)}));
}
// Takes seconds, not a number of frames: Frames(0.2) runs about 20 steps of 0.01 s. Short waits
// are therefore exact to about one step, which is why the tests check a little before and after a
// limit.
void Frames(double seconds) { testing::StepSeconds(seconds, 0.01f); }

// Serves the tip-stack template: a stack whose tip template is a plain widget.
class TipStackLoader final : public IQXL {
  public:
    // Every id asked for, in order and with repeats, so a test can check both what was loaded and
    // how often.
    std::vector<int32_t> asked;
    // Answers any id with the same tip stack and does so before returning. The result travels
    // through the callback only; the returned reference is empty.
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType, Vector3,
                             engine::Quaternion, engine::Transform* parent, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t, bool, bool) override {
        asked.push_back(id);
        auto root = GameObject::Create("TipStack");
        // The root stays inactive while it is built, so TipsCtrl wakes only once the table holds
        // both elements it looks up. Adding it to an active root would wake it as soon as it is
        // added.
        root->SetActive(false);
        if (parent) root->transform().SetParent(parent, false);
        auto tip = Child(root, "Tip");
        tip->AddComponent<widgets::Widget>();
        auto column = Child(root, "Column");
        auto table = root->AddComponent<QXRefData>();
        table->AddItem<GameObject>(TipsCtrl::kTipTemplate,
                                   Ref<engine::Transform>(&tip->transform()));
        table->AddItem<GameObject>(TipsCtrl::kTipParent,
                                   Ref<engine::Transform>(&column->transform()));
        root->AddComponent<TipsCtrl>();
        root->SetActive(true);
        // The last argument reports failure. It is false here because the stack has just been
        // built; BuiltBundleLoader passes true when it has no object.
        InvokeGuarded(onLoaded, Ref<engine::Object>(root), false);
        return {};
    }
};

// The overlay in a template of its own: a clipping bar 400 wide with the label under a holder,
// the skip button, the UI camera and one hint anchor of index 1.
constexpr const char* kOverlay = R"({
  "name": "Notice",
  "children": [
    {"name": "Bar", "components": [
      {"type": "Panel", "fields": {"clipping": 1, "clipSize": [400, 40]}}],
      "children": [{"name": "Holder", "id": "holder", "children": [
        {"name": "Msg", "components": [{"type": "Label", "id": "label"}]}]}]},
    {"name": "Skip", "id": "skip"},
    {"name": "Camera", "components": [
      {"type": "Camera", "id": "camera", "fields": {"cullingMask": 32, "orthographic": true,
                                                    "orthographicSize": 360}},
      {"type": "UICamera", "fields": {"eventMask": 32}}]},
    {"name": "Anchor", "id": "anchor", "position": [0, 300, 0]},
    {"name": "Flag", "components": [{"type": "Texture", "id": "flag"}]}
  ],
  "components": [{"type": "NoticeSceneView", "fields": {
    "skipGuideBtn": {"$ref": "skip"}, "labelMsg": {"$ref": "label"},
    "_camera": {"$ref": "camera"}, "texTouchFlag": {"$ref": "flag"},
    "textureNames": ["tap1", "tap2", "tap3"],
    "hintAnchors": [{"index": 1, "anchor": {"$ref": "anchor"}}]}}]
})";

// Each test starts with a fresh overlay that has just woken, with no time stepped yet, so anything
// the overlay does after a delay is still to come.
struct NoticeOverlayTest : ::testing::Test {
    std::shared_ptr<TipStackLoader> loader = std::make_shared<TipStackLoader>();
    Ref<GameObject> root;
    Ref<NoticeSceneView> view;

    void SetUp() override {
        // Registration has to precede the parsing and instantiation of kOverlay, which names its
        // components by type. The loader is set before them as well, since the overlay may ask for
        // templates as soon as it wakes.
        RegisterUIComponents();
        QXLoader::Loader() = loader;
        root = engine::Template::Parse(kOverlay, "overlay")->Instantiate();
        view = root->GetComponent<NoticeSceneView>();
        ASSERT_TRUE(view);
    }
    void TearDown() override {
        // A test that destroys the overlay itself clears root, and then there is nothing left to
        // destroy here. The step after it lets the destruction finish before the loader and the
        // managers are reset.
        if (root) engine::Destroy(root);
        engine::Loop::Step(0.01f);
        QXLoader::Loader() = nullptr;
        DialogMgr::Instance().OnSingletonReset();
        GameEventManager::Instance().ClearAll();
    }
    Ref<widgets::Label> Label() const {
        return root->transform()
            .Find("Bar/Holder/Msg")
            ->gameObject()
            .GetComponent<widgets::Label>();
    }
    // The holder is what scrolls: the label hangs under it, so the holder's x is the offset of the
    // text inside the bar.
    engine::Transform& Holder() const { return *root->transform().Find("Bar/Holder"); }
    // Reads 32, the template's value, while input is open and 0 while the guide lock is on.
    int EventMask() const {
        return root->transform()
            .Find("Camera")
            ->gameObject()
            .GetComponent<widgets::UICamera>()
            ->eventMask;
    }
};

// At 200 wide the label fits the 400 bar, so the holder never moves and only the hold time counts.
// The first notice is still there at 2.9 s and replaced by 3.1 s; the second, shown from about 3
// s, has ended by 6.2 s.
TEST_F(NoticeOverlayTest, AFittingNoticeIsHeldThreeSecondsThenTheNextOneShows) {
    Label()->set_width(200);
    Notice("first");
    Notice("second");
    ASSERT_TRUE(view->IsPlay());
    EXPECT_EQ(Label()->text(), "first");
    // The notice on show has already left the queue, so one of the two remains.
    EXPECT_EQ(DialogMgr::Instance().Notices().size(), 1u);
    Frames(2.9);
    EXPECT_EQ(Label()->text(), "first");
    EXPECT_EQ(Holder().localPosition().x, 0);
    Frames(0.2);
    EXPECT_EQ(Label()->text(), "second");
    EXPECT_TRUE(DialogMgr::Instance().Notices().empty());
    Frames(3.1);
    EXPECT_FALSE(view->IsPlay());
}

TEST_F(NoticeOverlayTest, ALongNoticeScrollsByItsOverhangOverAProportionalTime) {
    // w 500, c 400: d = 500 - 400 + 300 = 400 over 400 / 400 * 3 = 3 s.
    Label()->set_width(500);
    Notice("long");
    auto tw = Holder().gameObject().GetComponent<widgets::TweenPosition>();
    ASSERT_TRUE(tw);
    EXPECT_FLOAT_EQ(tw->to.x - tw->from.x, -400);
    EXPECT_FLOAT_EQ(tw->duration, 3);
    Frames(1.5);
    // Halfway through the 3 s the holder has covered half of 400. It moves about 1.3 units a
    // frame, so the tolerance of 10 allows for a few frames of difference.
    EXPECT_NEAR(Holder().localPosition().x, -200, 10);
    EXPECT_TRUE(view->IsPlay());
    Frames(1.6);
    EXPECT_FALSE(view->IsPlay());
    // The holder is back at its start, so the next notice does not begin shifted by this one's
    // scroll.
    EXPECT_EQ(Holder().localPosition().x, 0);
}

// Five hints go to index 1, which has an anchor in kOverlay, and one to index 2, which has none.
// The first five come out one by one, with 1, 2 and 5 tips seen at about 0.55, 0.71 and 1.21 s.
// The stray one is still pending at the end.
TEST_F(NoticeOverlayTest, HintsForOneAnchorShowOneRoutineApartAndWaitForTheirStack) {
    UIHintItem hint;
    hint.set_Index(1);
    UIHintItem stray;
    stray.set_Index(2);
    for (int i = 0; i < 5; ++i) Fire(GameEventConst::ADD_HINT, hint);
    Fire(GameEventConst::ADD_HINT, stray);
    // The stacks load half a second after wake; until then every hint waits.
    ASSERT_EQ(view->pendingHints().at(1).size(), 5u);
    Frames(0.55);
    // Comparing the whole list shows that one stack was loaded for the one anchor, with nothing
    // asked for on behalf of index 2.
    ASSERT_EQ(loader->asked, std::vector<int32_t>{NoticeSceneView::kTipStackTemplate});
    auto stack = view->hintNodes().at(1);
    ASSERT_TRUE(stack);
    // 300 is the anchor's height in kOverlay, so the stack was placed at the anchor and not at the
    // overlay's origin.
    EXPECT_EQ(stack->transform().position().y, 300);
    EXPECT_EQ(stack->tips().size(), 1u);
    Frames(0.16);
    EXPECT_EQ(stack->tips().size(), 2u);
    Frames(0.5);
    EXPECT_EQ(stack->tips().size(), 5u);
    EXPECT_TRUE(view->pendingHints().at(1).empty());
    EXPECT_EQ(view->pendingHints().at(2).size(), 1u);
}

TEST_F(NoticeOverlayTest, TheGuideLockIsReleasedByItsEventOrAfterThreeSeconds) {
    Fire(GameEventConst::GUILD_EVENT, true);
    EXPECT_EQ(EventMask(), 0);
    Fire(GameEventConst::GUILD_EVENT, false);
    EXPECT_EQ(EventMask(), 32);
    // A second lock gets its full time, counted from its own event: it still holds after 2.9 s and
    // has gone by 3.1 s. The earlier lock and release leave nothing behind that would shorten it.
    Fire(GameEventConst::GUILD_EVENT, true);
    Frames(2.9);
    EXPECT_EQ(EventMask(), 0);
    Frames(0.2);
    EXPECT_EQ(EventMask(), 32);
    EXPECT_FALSE(view->InputLocked());
}

TEST_F(NoticeOverlayTest, TheSkipButtonFollowsItsEventAndPressingItAsksToSkip) {
    EXPECT_FALSE(root->transform().Find("Skip")->gameObject().activeSelf());
    Fire(GameEventConst::SHOW_GUIDE_SKIP_BUTTON, true);
    EXPECT_TRUE(root->transform().Find("Skip")->gameObject().activeSelf());
    int skips = 0;
    // The handler holds owner only weakly, so owner has to stay in scope until the last event that
    // should be counted.
    auto owner = std::make_shared<int>();
    GameEventManager::Instance().Register(
        GameEventConst::GUIDE_SKIP,
        GameEventHandler(std::weak_ptr<const void>(owner), [&](const InputPtr&) -> OutPtr {
            ++skips;
            return nullptr;
        }));
    // Called directly, so this covers what the method sends out; the click through the button
    // itself is tested on the built overlay.
    view->OnSkipGuide();
    EXPECT_EQ(skips, 1);
}

// For each event the count is two, the overlay's handler and the one added here. It must drop to
// one and not to zero: the overlay may take out its own handler only, not clear the event.
TEST_F(NoticeOverlayTest, DestroyingTheOverlayLeavesOtherSubscribersOfItsEvents) {
    auto owner = std::make_shared<int>();
    const int32_t ids[] = {GameEventConst::SHOW_GUIDE_SKIP_BUTTON, GameEventConst::MAINUI_VISIBLE,
                           GameEventConst::GUILD_EVENT, GameEventConst::ADD_HINT};
    auto& events = GameEventManager::Instance();
    for (int32_t id : ids)
        events.Register(id, GameEventHandler(std::weak_ptr<const void>(owner),
                                             [](const InputPtr&) -> OutPtr { return nullptr; }));
    for (int32_t id : ids) ASSERT_EQ(events.Count(id), 2u) << id;
    engine::Destroy(root);
    // Cleared so that TearDown does not destroy the same object again.
    root = {};
    engine::Loop::Step(0.01f);
    for (int32_t id : ids) EXPECT_EQ(events.Count(id), 1u) << id;
    // The overlay also offers itself as a service, and that entry has to go with it, or later
    // callers would be handed a destroyed view.
    EXPECT_FALSE(QXServices::Instance().GetService<IDialogNoticeOverlay>());
}

// What the marker shows after each frame: "-" while hidden, else its texture's name.
std::string Marker(const NoticeSceneView& view) {
    // A missing marker and a fully transparent one both count as hidden. A visible marker without
    // a texture gives "?", which matches no expected frame and so makes the comparison fail.
    auto flag = view.TouchFlag();
    if (!flag || flag->alpha() <= 0) return "-";
    return flag->mainTexture() ? flag->mainTexture()->name() : "?";
}

// The test flips the flag directly; the overlay reads it through the service registry.
class LoadingState final : public ISceneLoadingState {
  public:
    bool loading = false;
    bool IsLoading() override { return loading; }
};

TEST_F(NoticeOverlayTest, AQuickTapRunsTheMarkerWhereItLandedOneFramePerTexture) {
    // The screen is 1280 x 720: the UI point (x, y) is the screen pixel (x + 640, y + 360).
    using widgets::Pointer;
    // The cases run one after another on the same overlay, so each must leave the marker idle for
    // the next.
    struct Case {
        const char* why;
        engine::Vector2 at;  // UI space
        double held;         // seconds between press and release
        bool byTouch;
        std::string frames;  // the marker after each frame from the release on
    };
    // Presses of 0.05 and 0.1 s count as taps and one of 0.3 s does not, so the limit lies between
    // them. The last case is short enough but lands on x 0, the value that stands for an idle
    // marker, so nothing is shown.
    const std::vector<Case> cases = {
        {"a click", {100, 50}, 0.1, false, "tap1 tap2 - -"},
        {"a finger", {-200, -80}, 0.05, true, "tap1 tap2 - -"},
        {"held too long", {100, 50}, 0.3, false, "- - - -"},
        {"world x exactly 0", {0, 120}, 0.1, false, "- - - -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // For example, the UI point (100, 50) becomes the pixel (740, 410), and (-200, -80)
        // becomes (440, 280).
        const engine::Vector2 screen = Pointer::ScreenFromUI(c.at);
        // Both ends of the touch carry the finger id 1, which is what makes them one press and
        // release.
        if (c.byTouch)
            Pointer::AddTouch({1, screen, Pointer::TouchPhase::Began});
        else
            Pointer::Press(screen);
        Frames(c.held);
        if (c.byTouch)
            Pointer::AddTouch({1, screen, Pointer::TouchPhase::Ended});
        else
            Pointer::Release(screen);
        // No frame is stepped between the release and this loop, so the first entry is the frame
        // in which the overlay learns of the release.
        std::string seen;
        for (int i = 0; i < 4; ++i) {
            engine::Loop::Step(0.01f);
            seen += (i ? " " : "") + Marker(*view);
            // The position is checked in the first frame only, while the marker is sure to be up,
            // and only for cases that expect one. Later it falls back to 0, as the check after the
            // loop requires.
            if (i == 0 && c.frames[0] != '-') {
                EXPECT_NEAR(view->TouchFlagPos().x, c.at.x, 1e-3);
                EXPECT_NEAR(view->TouchFlagPos().y, c.at.y, 1e-3);
                const auto placed = view->TouchFlag()->transform().position();
                EXPECT_NEAR(placed.x, c.at.x, 1e-3);
                EXPECT_NEAR(placed.y, c.at.y, 1e-3);
            }
        }
        EXPECT_EQ(seen, c.frames);
        EXPECT_EQ(view->TouchFlagPos().x, 0) << "the marker is idle again";
    }
}

// Loading begins after the first marker frame. The ten frames stepped meanwhile are more than the
// whole run takes, so a counter that kept going would have finished it; instead "tap2" follows
// once loading ends.
TEST_F(NoticeOverlayTest, TheLoadingOverlayHidesTheMarkerAndHoldsItsFrames) {
    using widgets::Pointer;
    auto state = std::make_shared<LoadingState>();
    QXServices::Instance().Regist<ISceneLoadingState>(state);
    const auto screen = Pointer::ScreenFromUI({100, 50});
    Pointer::Press(screen);
    Frames(0.05);
    Pointer::Release(screen);
    engine::Loop::Step(0.01f);
    ASSERT_EQ(Marker(*view), "tap1");
    state->loading = true;
    Frames(0.1);
    EXPECT_EQ(Marker(*view), "-");
    EXPECT_EQ(view->TouchFlagIndex(), 1) << "no frame goes by while loading";
    state->loading = false;
    engine::Loop::Step(0.01f);
    EXPECT_EQ(Marker(*view), "tap2");
    // The registry outlives the test, so the entry is taken out again and later overlays do not
    // ask this state.
    QXServices::Instance().Regist<ISceneLoadingState>(nullptr);
}

TEST_F(NoticeOverlayTest, TheFrameRateMeterLoadsForPublisherOneWhenAskedFor) {
    // Its line lies over whatever a screen has at the top, so a player sees it only on asking.
    struct Case {
        int32_t publisher;
        bool asked;
        long meters;
    };
    // The first and last rows each meet just one of the two conditions, and neither loads the
    // meter; only the middle row, which meets both, does.
    const Case cases[] = {{NoticeSceneView::kMeterPublisher, false, 0},
                          {NoticeSceneView::kMeterPublisher, true, 1},
                          {NoticeSceneView::kMeterPublisher + 1, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "publisher " << c.publisher << " asked " << c.asked);
        // The fixture's overlay woke before the publisher and the flag were set, so each case
        // needs one of its own. The list of requests is emptied first, to count only what the new
        // overlay asks for.
        engine::Destroy(root);
        loader->asked.clear();
        SDKInfo::Instance().SetPublisher(c.publisher);
        QXRuntimeTracker::Asked() = c.asked;
        root = engine::Template::Parse(kOverlay, "overlay")->Instantiate();
        view = root->GetComponent<NoticeSceneView>();
        // No frame is stepped before this check, so the request has to be made while the overlay
        // is being instantiated.
        EXPECT_EQ(
            std::count(loader->asked.begin(), loader->asked.end(), QXRuntimeTracker::TemplateId),
            c.meters);
    }
    // Both settings are shared by the whole process and are put back for the tests that follow.
    QXRuntimeTracker::Asked() = false;
    SDKInfo::Instance().SetPublisher(0);
}

// Serves templates from the built bundles of content, as the bundle loader does.
class BuiltBundleLoader final : public IQXL {
  public:
    // Holds on to each opened bundle for as long as the loader lives, since the templates it hands
    // out come from them.
    std::vector<std::shared_ptr<bundles::AssetBundle>> opened;
    // The file is named after the resource id worked out from the template id and its type, not
    // after the template id itself. If the bundle cannot be opened the result is an empty
    // reference.
    Ref<GameObject> Template(int32_t id, QXLResType type) {
        auto bundle = bundles::AssetBundle::LoadFromFile(
            (std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs" /
             std::to_string(QXLOp::GetResId(id, type)))
                .string() +
            ".bytes");
        if (!bundle) return {};
        opened.push_back(bundle);
        return bundle->LoadAsset<GameObject>("main");
    }
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type, Vector3,
                             engine::Quaternion, engine::Transform* parent, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t, bool, bool) override {
        // A missing template still reaches the callback, with an empty object and the failure flag
        // set, so the caller is not left waiting.
        auto tpl = Template(id, type);
        auto go = tpl ? engine::Instantiate(tpl, parent).As<GameObject>() : Ref<GameObject>();
        InvokeGuarded(onLoaded, Ref<engine::Object>(go), !go);
        return {};
    }
};

// The built overlay (102) loads the built tip stack (100) at its hint anchor; a hint pops in
// there with its text, then rises and fades.
TEST(NoticeTemplateTest, AHintFloatsUpThroughTheBuiltTipStack) {
    RegisterUIComponents();
    auto loader = std::make_shared<BuiltBundleLoader>();
    QXLoader::Loader() = loader;
    auto tpl = loader->Template(102, QXLResType::TemplateScene);
    ASSERT_TRUE(tpl);
    auto go = engine::Instantiate(tpl).As<GameObject>();
    auto view = go ? go->GetComponent<NoticeSceneView>() : Ref<NoticeSceneView>();
    ASSERT_TRUE(view);
    // The hint is raised before any stack exists, so it also passes through the overlay's pending
    // list.
    DialogMgr::Instance().AddHint("The town hall is raised", 1);
    Frames(0.55);  // the stacks load half a second after the overlay wakes
    ASSERT_TRUE(view->hintNodes().count(1));
    auto stack = view->hintNodes().at(1);
    ASSERT_TRUE(stack);
    ASSERT_EQ(stack->tips().size(), 1u);
    auto tip = stack->tips().front();
    auto text = tip->transform().Find("Text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->gameObject().GetComponent<widgets::Label>()->text(), "The town hall is raised");
    EXPECT_TRUE(tip->activeInHierarchy());
    // The height after the pop is the baseline: 0.55 s later the tip must be above it, and 0.3 s
    // after that it must have left the stack.
    const float popped = tip->transform().localPosition().y;
    Frames(0.55);  // popped and held: rising
    EXPECT_GT(tip->transform().localPosition().y, popped);
    Frames(0.3);
    EXPECT_TRUE(stack->tips().empty());
    // There is no fixture here, so the test does the clean-up itself in the same order: the
    // overlay, one frame, then the loader and the managers.
    engine::Destroy(go);
    engine::Loop::Step(0.01f);
    QXLoader::Loader() = nullptr;
    DialogMgr::Instance().OnSingletonReset();
    GameEventManager::Instance().ClearAll();
}

// The overlay as the client builds it: the built start-up bundle of template 102.
TEST(NoticeTemplateTest, TheBuiltOverlayShowsNoticesThroughItsBarAndOffersTheSkipButton) {
    RegisterUIComponents();
    auto bundle = bundles::AssetBundle::LoadFromFile(
        (std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs" /
         std::to_string(QXLOp::GetResId(102, QXLResType::TemplateScene)))
            .string() +
        ".bytes");
    ASSERT_TRUE(bundle);
    auto tpl = bundle->LoadAsset<GameObject>("main");
    ASSERT_TRUE(tpl);
    auto go = engine::Instantiate(tpl).As<GameObject>();
    ASSERT_TRUE(go);
    auto view = go->GetComponent<NoticeSceneView>();
    ASSERT_TRUE(view);
    // The search includes inactive children, so the view is found even if the template keeps it
    // switched off.
    EXPECT_TRUE(go->GetComponentInChildren<IAppNoticeView>(true));
    auto board = go->transform().Find("NoticeBoard")->gameObject().GetComponent<widgets::Widget>();
    auto skip = go->transform().Find("SkipGuide");
    EXPECT_FALSE(skip->gameObject().activeSelf());

    Notice("Server maintenance tonight");
    EXPECT_TRUE(view->IsPlay());
    EXPECT_EQ(go->transform()
                  .Find("NoticeBoard/Clip/Scroll/Text")
                  ->gameObject()
                  .GetComponent<widgets::Label>()
                  ->text(),
              "Server maintenance tonight");
    // The bar has 0.3 s to reach full alpha. By 3.6 s the three-second hold and the way back to
    // zero are both over.
    Frames(0.3);
    EXPECT_FLOAT_EQ(board->alpha(), 1);
    Frames(3.3);
    EXPECT_FALSE(view->IsPlay());
    EXPECT_FLOAT_EQ(board->alpha(), 0);

    int skips = 0;
    auto owner = std::make_shared<int>();
    GameEventManager::Instance().Register(
        GameEventConst::GUIDE_SKIP,
        GameEventHandler(std::weak_ptr<const void>(owner), [&](const InputPtr&) -> OutPtr {
            ++skips;
            return nullptr;
        }));
    Fire(GameEventConst::SHOW_GUIDE_SKIP_BUTTON, true);
    ASSERT_TRUE(skip->gameObject().activeSelf());
    // The click goes through the UI input by object path, so it also proves that the button can be
    // reached and is bound. If something lies over it, blockedBy says what.
    auto touch = widgets::SimulatedInput::Click(go->name() + "/SkipGuide");
    EXPECT_TRUE(touch) << touch.blockedBy;
    EXPECT_EQ(skips, 1);
    // The tutorial's lock takes UI input from the overlay's own camera too.
    Fire(GameEventConst::GUILD_EVENT, true);
    EXPECT_FALSE(widgets::SimulatedInput::Click(go->name() + "/SkipGuide"));
    Fire(GameEventConst::GUILD_EVENT, false);
    EXPECT_TRUE(widgets::SimulatedInput::Click(go->name() + "/SkipGuide"));
    // Two, not three: the click made under the lock was refused and raised no event.
    EXPECT_EQ(skips, 2);

    engine::Destroy(go);
    engine::Loop::Step(0.01f);
    // The bundle is unloaded only after the overlay made from its template has been destroyed and
    // a frame has passed.
    bundle->Unload(true);
    DialogMgr::Instance().OnSingletonReset();
    GameEventManager::Instance().ClearAll();
}

}  // namespace
}  // namespace qx
