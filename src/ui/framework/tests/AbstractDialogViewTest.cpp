// The dialog host over the real screen stack and its recording template loader: the queue opens
// the host, the host mounts the item's dialog, the dialog closes the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentTypes.h"
#include "testing/EngineSteps.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "widgets/Events.h"

namespace qx {
namespace {

using namespace scenetest;

// Records each initialisation with the item's component id, before the base class runs, so tests
// can check how often and for which item it happened. Id 0 stands for no item.
class TestDialog : public AbstractDialogView {
  public:
    // The list is static and outlives a single test, which is why SetUp clears it.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    void _OnInit() override {
        Calls().push_back("init " + std::to_string(Data() ? Data()->componentId : 0));
        AbstractDialogView::_OnInit();
    }
};

constexpr int32_t kDialog = 600;
// A template with no components: it loads, but holds no dialog view to mount.
constexpr int32_t kPlain = 601;

class DialogHostTest : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        TestDialog::Calls().clear();
        // The component types must be registered by name before a template naming them is built.
        RegisterDialogComponents();
        engine::ComponentTypes::Register<TestDialog>("TestDialog");
        RegistGotoServices();
        rows.push_back(MakeRow({.id = DialogMgr::HostSceneId, .level = 90}));
        loader->Add(DialogMgr::HostSceneId, ScreenJson("DialogManageView"));
        WriteRows();
        loader->Add(kDialog, R"({"name": "Dialog", "components": [{"type": "TestDialog"}]})");
        loader->Add(kPlain, R"({"name": "Plain"})");
    }
    static QXDialogItemPtr Item(int32_t componentId) {
        auto item = std::make_shared<QXDialogItem>();
        item->componentId = componentId;
        // 70 lies above the thresholds the tests work with: 40 set by hand and 50 from screen 500.
        item->priority = 70;
        return item;
    }
    engine::Ref<DialogManageView> Host() {
        return Stack().Get<DialogManageView>(DialogMgr::HostSceneId);
    }
    bool Played(const std::string& call) const {
        return std::count(audio->calls.begin(), audio->calls.end(), call) > 0;
    }
};

TEST_F(DialogHostTest, TheQueuedItemIsMountedInTheHostAndInitialisedOnce) {
    auto item = Item(kDialog);
    DialogMgr::Instance().Append(item);
    ASSERT_TRUE(testing::StepUntil([] { return !TestDialog::Calls().empty(); }, 30, kFrame));
    // The extra frames give a wrong second initialisation time to appear in the list.
    Frames(3);
    EXPECT_EQ(TestDialog::Calls(), std::vector<std::string>{"init 600"});
    auto host = Host();
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->dialogView);
    EXPECT_EQ(host->dialogView->Data(), item);
    EXPECT_EQ(host->dialogView->ParentViewer(), host);
    EXPECT_FALSE(DialogMgr::Instance().IsPoping());
    EXPECT_TRUE(Played("play 400 Sound")) << ::testing::PrintToString(audio->calls);
}

TEST_F(DialogHostTest, ADialogWithoutAnimationsClosesTheHostThenReports) {
    DialogMgr::Instance().Append(Item(kDialog));
    ASSERT_TRUE(testing::StepUntil([] { return !TestDialog::Calls().empty(); }, 30, kFrame));
    auto host = Host();
    ASSERT_TRUE(host && host->dialogView);
    // Starts as true, so the check at the end fails both when the report never came and when it
    // came with the host still open.
    bool hostOpenAtReport = true;
    host->dialogView->OnCloseWith(
        [&] { hostOpenAtReport = Stack().Contain(DialogMgr::HostSceneId); });
    ASSERT_TRUE(
        testing::StepUntil([&] { return !Stack().Contain(DialogMgr::HostSceneId); }, 30, kFrame));
    EXPECT_FALSE(hostOpenAtReport) << "the host's back comes first";
}

// The host closes, the screen below comes to the top with its threshold and the next item shows.
TEST_F(DialogHostTest, TheNextDialogShowsWhenTheScreenBelowComesBack) {
    rows.push_back(MakeRow({.id = 500, .priority = 50}));
    loader->Add(500, ScreenJson());
    WriteRows();
    Open(500);
    auto& mgr = DialogMgr::Instance();
    mgr.Append(Item(kDialog));
    auto second = Item(kDialog);
    // 65 is below the first item's 70 but above the 50 of the screen underneath, so this item
    // waits behind the first and can still show once that screen is back on top.
    second->priority = 65;
    mgr.Append(second);
    ASSERT_TRUE(testing::StepUntil([] { return TestDialog::Calls().size() == 1; }, 30, kFrame));
    // Only the first dialog is closed; nothing here touches the queue, so the second one has to
    // come up through the return of the screen below.
    Host()->dialogView->OnClose();
    ASSERT_TRUE(testing::StepUntil([] { return TestDialog::Calls().size() == 2; }, 60, kFrame))
        << "threshold " << mgr.TopScenePriority();
    EXPECT_EQ(Host()->dialogView->Data(), second);
}

// A dialog that cannot be shown must release the queue and close the host.
TEST_F(DialogHostTest, ATemplateThatDoesNotLoadOrHasNoDialogReleasesTheQueue) {
    // The two ids take the two ways to fail: kDialog does not load at all, kPlain loads without a
    // dialog view.
    loader->failing.insert(kDialog);
    auto& mgr = DialogMgr::Instance();
    for (int32_t id : {kDialog, kPlain}) {
        SCOPED_TRACE(id);
        // No other screen is opened in this test, so the threshold is put back by hand before each
        // item.
        mgr.SetPriority(40);
        mgr.Append(Item(id));
        // Waiting for the load first matters: the queue may also report that it is not popping
        // before it has started on the item.
        ASSERT_TRUE(testing::StepUntil([&] { return loader->Count(id) == 1; }, 30, kFrame));
        ASSERT_TRUE(testing::StepUntil([&] { return !mgr.IsPoping(); }, 30, kFrame));
        ASSERT_TRUE(testing::StepUntil([&] { return !Stack().Contain(DialogMgr::HostSceneId); }, 30,
                                       kFrame));
        // A threshold left at the opening value would mean the queue still counts the failed
        // dialog as on its way.
        EXPECT_NE(mgr.TopScenePriority(), DialogMgr::OpeningPriority);
    }
    EXPECT_TRUE(log->Contains("dialog 600 did not load")) << log->All();
    EXPECT_TRUE(log->Contains("dialog 601 has no dialog view")) << log->All();
    EXPECT_TRUE(TestDialog::Calls().empty());
}

// The host is kept in the cache between dialogs: each answered dialog leaves it, whether it
// closed itself or the host was closed under it, and nothing of it takes a later touch.
TEST_F(DialogHostTest, AnsweredDialogsLeaveTheCachedHostAndTakeNoLaterTouch) {
    rows.clear();
    // Replaces the host's row from SetUp with one that is cached, so all three passes can meet
    // leftovers of the pass before.
    rows.push_back(MakeRow({.id = DialogMgr::HostSceneId, .level = 90, .cacheInMemory = 2}));
    WriteRows();
    // This host has a real mount object bound to root and a UI camera on layer 5, which the
    // simulated touches need to find the dialog.
    loader->Add(DialogMgr::HostSceneId, R"({"name": "Host", "layer": 5, "components": [
        {"type": "DialogManageView", "id": "screen", "fields": {"root": {"$ref": "mount"}}}],
      "children": [
        {"name": "Camera", "layer": 5, "components": [{"type": "Camera"}, {"type": "UICamera"}]},
        {"name": "Mount", "id": "mount", "layer": 5}]})");
    // The 200 by 100 collider gives the dialog a touch area, so a touch at the origin shows
    // whether it is still there.
    loader->Add(kDialog, R"({"name": "Dialog", "layer": 5, "components": [
        {"type": "TestDialog"}, {"type": "Widget", "fields": {"width": 200, "height": 100}},
        {"type": "BoxCollider", "fields": {"size": [200, 100]}}]})");
    auto& mgr = DialogMgr::Instance();
    // The count runs over the whole test, not per pass: the caller waits for 1, then 2, then 3
    // initialisations.
    auto mounted = [&](size_t n) {
        return testing::StepUntil([&] { return TestDialog::Calls().size() == n; }, 60, kFrame);
    };
    auto closed = [&] {
        return testing::StepUntil([&] { return !Stack().Contain(DialogMgr::HostSceneId); }, 60,
                                  kFrame);
    };
    struct Case {
        const char* name;
        bool byHost;  // the host closed (the back key) instead of the dialog's own close
    };
    std::vector<engine::Ref<AbstractDialogView>> answered;
    size_t shown = 0;
    // The pass after the host's back shows that a dialog which never closed itself has left the
    // host as well.
    for (const Case& c : {Case{"its own close", false}, Case{"the host's back", true},
                          Case{"its own close again", false}}) {
        SCOPED_TRACE(c.name);
        // No screen comes back to the top here to set the threshold after the host.
        mgr.SetPriority(40);
        mgr.Append(Item(kDialog));
        ASSERT_TRUE(mounted(++shown)) << log->All();
        auto host = Host();
        // All three are needed below, and stopping here avoids using an empty reference.
        ASSERT_TRUE(host && host->dialogView && host->root);
        // Only the dialog of this item lies under the host.
        EXPECT_EQ(host->root->childCount(), 1);
        // Kept apart from the host's own field so that the dialog can still be asked about after
        // the host has closed.
        auto view = host->dialogView;
        auto hit = widgets::SimulatedInput::At({0, 0});
        // Proves that the touch reaches the dialog while it is open; without this, finding no
        // receiver later would say nothing.
        EXPECT_EQ(hit.receiver, engine::Ref<engine::GameObject>(&view->gameObject()));
        if (c.byHost)
            host->OnBack();
        else
            view->OnClose();
        ASSERT_TRUE(closed());
        // After the host's back, the dialog's end is checked only by the loop at the end of the
        // test.
        if (!c.byHost) {
            // Checked before any further frame: the touch must find nothing as soon as the host is
            // closed, while destruction gets two more frames.
            EXPECT_FALSE(widgets::SimulatedInput::At({0, 0}).receiver);
            Frames(2);
            EXPECT_FALSE(view) << "the answered dialog is destroyed";
        }
        answered.push_back(view);
    }
    Frames(2);
    // A reference tests false once its object is destroyed, so this covers all three dialogs,
    // including the one closed by the host.
    for (const auto& view : answered) EXPECT_FALSE(view);
}

// With no host around it, the view initialises as soon as it gets an item, so two assignments give
// two entries without a frame being stepped.
TEST_F(DialogHostTest, ADialogOutsideTheHostInitialisesOnEveryAssignmentAndStaysOnClose) {
    auto go = engine::GameObject::Create("Embedded");
    auto view = go->AddComponent<TestDialog>();
    view->SetData(Item(1));
    view->SetData(Item(2));
    bool closed = false;
    // The flag is read with no frame in between, so closing has to report within the call itself.
    view->OnCloseWith([&] { closed = true; });
    EXPECT_EQ(TestDialog::Calls(), (std::vector<std::string>{"init 1", "init 2"}));
    EXPECT_TRUE(closed);
    // Closing reports but leaves the object active; what becomes of an embedded dialog is up to
    // its owner.
    EXPECT_TRUE(go->activeSelf());
}

}  // namespace
}  // namespace qx
