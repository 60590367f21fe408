// The generic screen class as the stack drives it: back buttons, layers and camera depth, focus,
// covering, the tutorial report, music, the dialog threshold, animations, closing and caching,
// pool hosts, help.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "data/GameServices.h"
#include "data/QXLocalizationMgr.h"
#include "engine/Camera.h"
#include "framework/QXPath.h"
#include "testing/TempDir.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx {
namespace {

using namespace scenetest;

// An animation that counts its starts and finishes when told (a looping one never does).
class TestTween : public engine::Behaviour, public IQXScreenTween {
  public:
    // The screen JSON names this type by string, so the name has to be registered before OpenParts
    // builds a screen from it.
    static void Register() { engine::ComponentTypes::Register<TestTween>("TestTween"); }
    int starts = 0;
    std::function<void()> finish;
    void ResetToBegin() override {}
    void SetFinish(std::function<void()> onFinish) override { finish = std::move(onFinish); }
    void OnSafeStart(bool, float) override { ++starts; }
    // Stands in for the end of the tween by running the callback last given to SetFinish. Calling
    // an empty std::function throws, so a tween that was given none does nothing.
    void Finish() {
        if (finish) finish();
    }
};

class TestGuideButton : public engine::Behaviour, public IQXGuideNotify {
  public:
    static void Register() { engine::ComponentTypes::Register<TestGuideButton>("TestGuideButton"); }
    int32_t guid = 0;
    int32_t Guid() const override { return guid; }
    void SetGuid(int32_t g) override { guid = g; }
};

// Writes its name to a log shared with other hosts, so that one vector shows both which hosts were
// pushed and in what order. It keeps a reference, so the log has to outlive it.
class CountingHost final : public IPoolHost {
  public:
    explicit CountingHost(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void PoolPush() override { log_.push_back(name_); }

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

// The $ref ids fill the fields of ProbeScreen. The two tweens share one object with the open one
// first, an order that Anim relies on for its index. Own/Inner gives the layer test a nested node
// to spare.
constexpr const char* kScreenWithParts = R"({"name": "Screen", "layer": 5,
  "components": [{"type": "ProbeScreen", "fields": {
      "openAnim": {"$ref": "open"}, "closeAnim": {"$ref": "close"},
      "rightBackButton": {"$ref": "right"}, "leftBackButton": {"$ref": "left"},
      "windowBackButton": {"$ref": "window"}}}],
  "children": [
    {"name": "Camera", "layer": 5, "components": [{"type": "Camera", "fields": {"orthographic": true}},
                                                {"type": "UICamera"}]},
    {"name": "Anims", "components": [{"type": "TestTween", "id": "open"},
                                     {"type": "TestTween", "id": "close"}]},
    {"name": "Right", "id": "right", "components": [{"type": "TestGuideButton"}]},
    {"name": "Left", "id": "left", "components": [{"type": "TestGuideButton"}]},
    {"name": "Window", "id": "window", "components": [{"type": "TestGuideButton"}]},
    {"name": "Own", "id": "own", "children": [{"name": "Inner"}]}
  ]})";

class QXSceneViewerTest : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        TestTween::Register();
        TestGuideButton::Register();
    }
    // A screen of the full template with the row.
    engine::Ref<ProbeScreen> OpenParts(const RowShape& shape,
                                       std::function<void(msg::SceneTemplateItem&)> edit = {}) {
        // The edit has to come before WriteRows, or the change would be missing from what is
        // written. Rows of earlier calls stay in the list.
        auto row = MakeRow(shape);
        if (edit) edit(*row);
        rows.push_back(row);
        WriteRows();
        loader->Add(shape.id, kScreenWithParts);
        return Open(shape.id);
    }
    static engine::Ref<TestTween> Anim(ProbeScreen& s, int index) {
        auto anims = s.transform().Find("Anims")->gameObject().GetComponents<TestTween>();
        return anims[index];
    }
    static engine::GameObject& Child(ProbeScreen& s, const std::string& name) {
        return s.transform().Find(name)->gameObject();
    }
};

// The window flag decides first, then the left flag, and the right button is what remains when
// neither is set. With both flags on, just the window button is shown.
TEST_F(QXSceneViewerTest, TheDeviceChoosesOneBackButtonWithTheScreensGuideId) {
    struct Case {
        bool window, left;
        const char* shown;
    };
    const Case cases[] = {{true, true, "Window"},
                          {true, false, "Window"},
                          {false, true, "Left"},
                          {false, false, "Right"}};
    int32_t id = 1234567;  // seven digits: the guide id wraps
    // Both values fit id * 10000 + 9999 in 32 bits: 5 gives 59999, while 1234567 gives
    // 12345679999, and taking off 3 * 4294967296 leaves -539221889.
    EXPECT_EQ(sceneviewer::BackButtonGuid(id), -539221889);
    EXPECT_EQ(sceneviewer::BackButtonGuid(5), 59999);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        QXDeviceInfo::SetIsSupportWindowBackButton(c.window);
        QXDeviceInfo::SetIsSupportLeftBackButton(c.left);
        auto screen = OpenParts({.id = id});
        ASSERT_TRUE(screen);
        const int32_t guid = sceneviewer::BackButtonGuid(id);
        for (const char* name : {"Window", "Left", "Right"}) {
            auto& button = Child(*screen, name);
            const bool shown = std::string(name) == c.shown;
            EXPECT_EQ(button.activeSelf(), shown) << name;
            EXPECT_EQ(button.GetComponent<TestGuideButton>()->guid, shown ? guid : 0) << name;
        }
        EXPECT_EQ(screen->FindTriggers().size(), 3u) << "hidden buttons are found too";
        // Clears the stack for the next case, which also takes a new id because OpenParts adds a
        // further row for the id it is given.
        Stack().ClearAll();
        Frames();
        ++id;
    }
}

// The expected depths follow 32 + 4 * level: level 0 gives 32, 2 gives 40 and 7 gives 60. The
// layer does not enter the depth; it decides the culling mask, a single bit such as 1 << 9, and
// the layer of the nodes below the screen.
TEST_F(QXSceneViewerTest, TheLayerSetsTheSubtreeTheCameraDepthAndCullingAndSparesIgnoredNodes) {
    auto screen = OpenParts({.id = 1});
    ASSERT_TRUE(screen);
    std::vector<engine::Ref<engine::Transform>> ignored{
        engine::Ref<engine::Transform>(screen->transform().Find("Own").Get())};
    // Layer 3 differs from the template's 5 and from the layers set below, so a node that was
    // touched would show it. Inner is not in the list itself: it is spared because its parent is.
    Child(*screen, "Own").set_layer(3);
    Child(*screen, "Own/Inner").set_layer(3);
    screen->IgnoreLayerNodes = &ignored;
    auto camera = screen->GetCam();
    ASSERT_TRUE(camera);
    struct Case {
        int layer, level;
        float depth;
    };
    for (const Case& c : {Case{9, 0, 32}, Case{16, 7, 60}, Case{12, 2, 40}}) {
        screen->SetLayer(c.layer, c.level);
        EXPECT_EQ(camera->depth, c.depth);
        EXPECT_EQ(camera->cullingMask, 1 << c.layer);
        EXPECT_EQ(camera->nearClipPlane, -5);
        EXPECT_EQ(screen->gameObject().layer(), c.layer);
        EXPECT_EQ(Child(*screen, "Camera").layer(), c.layer);
        EXPECT_EQ(Child(*screen, "Own").layer(), 3);
        EXPECT_EQ(Child(*screen, "Own/Inner").layer(), 3);
    }
    // The screen holds a bare pointer to the local vector and may outlive it, so the pointer is
    // cleared before the vector goes.
    screen->IgnoreLayerNodes = nullptr;
}

// The first argument of _OnBackground tells whether the cover fills the screen. A partial cover
// takes the focus and the input but leaves the screen visible; a full one hides it as well.
TEST_F(QXSceneViewerTest, ACoveredScreenLosesFocusAndHidesOnlyUnderAFullScreen) {
    auto screen = OpenParts({.id = 1});
    ASSERT_TRUE(screen);
    auto ui = screen->GetUICam();
    ASSERT_TRUE(ui);
    screen->_OnForceground(false);
    EXPECT_TRUE(screen->IsTopViewer);
    EXPECT_EQ(ui->eventMask, 1 << ui->gameObject().layer());
    screen->_OnBackground(false, 9);
    EXPECT_FALSE(screen->IsTopViewer);
    EXPECT_TRUE(screen->IsShow());
    EXPECT_EQ(ui->eventMask, 0);
    screen->_OnBackground(true, 9);
    EXPECT_FALSE(screen->IsShow());
}

// The wait starts at _OnForceground and is dropped by _OnBackground. The first 0.3 s on top and
// 0.5 s covered give no report, though 0.8 s have passed since the start.
TEST_F(QXSceneViewerTest, TheTutorialHearsOfAScreenThatStaysOnTopHalfASecond) {
    auto screen = OpenParts({.id = 77});
    ASSERT_TRUE(screen);
    guide->reports.clear();
    screen->_OnForceground(false);
    testing::StepSeconds(0.3, kFrame);
    screen->_OnBackground(false, 1);
    testing::StepSeconds(0.5, kFrame);
    EXPECT_TRUE(guide->reports.empty());
    screen->_OnForceground(false);
    testing::StepSeconds(0.1, kFrame);
    // A repeated call during the wait must not lead to a second report. At the end 0.8 s have
    // passed since the first call and 0.7 s since this one, both beyond half a second, yet one
    // entry is expected.
    screen->_OnForceground(false);
    testing::StepSeconds(0.7, kFrame);
    EXPECT_EQ(guide->reports, (std::vector<std::string>{"6 77 0 0 0 once"}));
}

// The threshold is the priority of the row, 70 here. While guide->waiting is set the dialogs are
// left alone; the value goes out on the next _OnForceground after the flag is cleared.
TEST_F(QXSceneViewerTest, TheTopScreenSetsTheDialogThresholdUnlessATutorialStepWaits) {
    auto screen = OpenParts({.id = 1, .priority = 70});
    ASSERT_TRUE(screen);
    dialogs->calls.clear();
    guide->waiting = true;
    screen->_OnForceground(false);
    EXPECT_TRUE(dialogs->calls.empty());
    guide->waiting = false;
    screen->_OnForceground(false);
    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"threshold 70"}));
}

// A row without AudioIds plays nothing. For the second screen the log is not cleared after
// opening, so its single line covers the opening and both _OnForceground calls together.
TEST_F(QXSceneViewerTest, MusicOfTheRowPlaysLoopedAndIsNotRestarted) {
    auto silent = OpenParts({.id = 1});
    ASSERT_TRUE(silent);
    audio->calls.clear();
    silent->_OnForceground(false);
    EXPECT_TRUE(audio->calls.empty());
    auto scored = OpenParts({.id = 2}, [](msg::SceneTemplateItem& row) {
        row.set_AudioIds(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{31}));
    });
    ASSERT_TRUE(scored);
    scored->_OnForceground(false);
    scored->_OnForceground(false);
    EXPECT_EQ(audio->calls, (std::vector<std::string>{"play 31 Music loop smooth"}));
}

// Show leaves a visible screen alone, so a repeated call does not restart the tween. After Hide
// the count of starts goes from 1 to 2.
TEST_F(QXSceneViewerTest, ShowReplaysTheOpenAnimationOnlyForAHiddenScreen) {
    auto screen = OpenParts({.id = 1});
    ASSERT_TRUE(screen);
    auto open = Anim(*screen, 0);
    const int before = open->starts;
    EXPECT_EQ(before, 1) << "a row without a frame opens during its configuration";
    screen->Show();
    EXPECT_EQ(open->starts, before);
    screen->Hide();
    screen->Show();
    EXPECT_EQ(open->starts, before + 1);
    EXPECT_TRUE(screen->IsShow());
}

// OnBack starts the close tween and waits for its finish callback before the screen leaves the
// stack. TestTween does not end by itself, so the test decides when that happens.
TEST_F(QXSceneViewerTest, BackClosesAfterTheCloseAnimationWhichALoopNeverEnds) {
    auto screen = OpenParts({.id = 1});
    ASSERT_TRUE(screen);
    auto close = Anim(*screen, 1);
    screen->OnBack();
    Frames();
    EXPECT_TRUE(Stack().Contain(1)) << "the close animation is still running";
    EXPECT_EQ(close->starts, 1);
    close->Finish();
    Frames();
    EXPECT_FALSE(Stack().Contain(1));
    EXPECT_FALSE(screen);
}

TEST_F(QXSceneViewerTest, ALoopingTweenGroupAsCloseAnimationNeverLetsTheScreenGo) {
    RegisterUIComponents();
    rows.push_back(MakeRow({.id = 21}));
    WriteRows();
    loader->Add(21, R"({"name": "Screen", "layer": 5,
      "components": [{"type": "ProbeScreen", "fields": {"closeAnim": {"$ref": "close"}}}],
      "children": [{"name": "Close", "components": [
        {"type": "nTweenGroup", "id": "close", "fields": {"mMode": 1}}]}]})");
    auto screen = Open(21);
    ASSERT_TRUE(screen);
    auto group = screen->transform().Find("Close")->gameObject().GetComponent<nTweenGroup>();
    ASSERT_TRUE(group);
    screen->OnBack();
    Frames(10);
    EXPECT_TRUE(Stack().Contain(21)) << "the group holds the close: without one it is at once";
}

TEST_F(QXSceneViewerTest, AScreenWithoutACloseAnimationClosesAtOnce) {
    Screens({{.id = 3}});
    auto screen = Open(3);
    ASSERT_TRUE(screen);
    // No frames are stepped before the check, so the removal has to happen inside OnClose.
    screen->OnClose();
    EXPECT_FALSE(Stack().Contain(3));
}

// With cacheInMemory 0 the close destroys the screen and pushes its hosts in the order of
// registration; with 1 the screen goes to the cache and pushes none.
TEST_F(QXSceneViewerTest, ADestroyedScreenGivesBackItsPoolHostsFirstACachedOneKeepsThem) {
    for (int8_t mode : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const int32_t id = 10 + mode;
        Screens({{.id = id, .cacheInMemory = mode}});
        auto screen = Open(id);
        ASSERT_TRUE(screen);
        std::vector<std::string> pushed;
        CountingHost a(pushed, "a"), b(pushed, "b");
        screen->RegistPoolHost(&a);
        screen->RegistPoolHost(&b);
        // Registering the same host again adds nothing, so the count stays 2 and "a" is pushed
        // once.
        screen->RegistPoolHost(&a);
        EXPECT_EQ(screen->PoolHostCount(), 2u);
        Calls().clear();
        screen->OnBack();
        const std::vector<std::string> wanted =
            mode == 0 ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{};
        EXPECT_EQ(pushed, wanted);
        EXPECT_EQ(Calls().front(), std::to_string(id) + (mode == 0 ? " destroy" : " cache push"));
        Frames();
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(QXSceneViewerTest, PrepareDestroyDestroysOnce) {
    Screens({{.id = 1}});
    auto screen = Open(1);
    ASSERT_TRUE(screen);
    // The second call finds the screen already being destroyed. The object itself goes during the
    // following frames, not inside the call.
    screen->PrepareDestroy();
    screen->PrepareDestroy();
    EXPECT_TRUE(screen->IsDestroying());
    Frames();
    EXPECT_FALSE(screen);
}

// A row without help text opens nothing. With text, the help gets the title 帮助, Chinese for
// "Help", and the row's text.
TEST_F(QXSceneViewerTest, HelpOpensWithTheRowsTextAndTheHelpTitle) {
    auto without = OpenParts({.id = 1});
    ASSERT_TRUE(without);
    without->OnHelp();
    EXPECT_TRUE(help->opened.empty());
    auto with =
        OpenParts({.id = 2}, [](msg::SceneTemplateItem& row) { row.set_Help("How to play"); });
    ASSERT_TRUE(with);
    with->OnHelp();
    EXPECT_EQ(help->opened, (std::vector<std::string>{"帮助: How to play"}));
}

}  // namespace
}  // namespace qx
