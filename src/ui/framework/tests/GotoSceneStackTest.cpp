// Goto lists and the dialog queue over the real screen stack, its recording template loader and
// probe screens.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testing/EngineSteps.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"

namespace qx {
namespace {

using namespace scenetest;

class GotoSceneStackTest : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        RegistGotoServices();
        // The host screen gets a row like any other, at level 90; without a row the stack would
        // have nothing to open for a dialog.
        Screens({{.id = 500}, {.id = DialogMgr::HostSceneId, .level = 90}});
    }
    static QXDialogItemPtr Item(int32_t componentId, int32_t priority) {
        auto item = std::make_shared<QXDialogItem>();
        item->componentId = componentId;
        item->priority = priority;
        return item;
    }
};

TEST_F(GotoSceneStackTest, AScreenCommandRunsOnTheOpenedScreenOrEndsWhenItDoesNotCome) {
    int finished = 0;
    EXPECT_TRUE(
        GotoRunner::Goto(R"({"Items":[{"Sid":500}]})", GotoSource::Config, [&] { ++finished; }));
    ASSERT_TRUE(testing::StepUntil([&] { return finished == 1; }, 20, kFrame));
    EXPECT_TRUE(Stack().Contain(500));

    // Screen 501 gets both a row and a template but is marked as failing, so it is the load that
    // goes wrong and not the lookup.
    loader->failing.insert(501);
    rows.push_back(MakeRow({.id = 501}));
    loader->Add(501, ScreenJson());
    WriteRows();
    std::vector<bool> answers;
    SceneMgrGotoStack stack;
    // The caller is told once, with null, instead of being left waiting.
    stack.LoadAsync(501, [&](IGotoScreen* screen) { answers.push_back(screen != nullptr); });
    Frames(5);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// The stack drops the waiters of a template that does not load; the queue must still be told.
TEST_F(GotoSceneStackTest, AHostThatDoesNotLoadReleasesTheQueueForTheNextDialog) {
    loader->failing.insert(DialogMgr::HostSceneId);
    auto& mgr = DialogMgr::Instance();
    mgr.SetPriority(40);
    mgr.Append(Item(11, 70));
    mgr.Append(Item(12, 65));
    // Two loads of the host, one for each item: the first failure must free the queue, or the
    // second dialog would never be tried.
    ASSERT_TRUE(
        testing::StepUntil([&] { return loader->Count(DialogMgr::HostSceneId) == 2; }, 30, kFrame));
    EXPECT_TRUE(log->Contains("dialog dropped (the dialog host did not load)")) << log->All();
    ASSERT_TRUE(testing::StepUntil([&] { return !mgr.IsPoping(); }, 30, kFrame));
    EXPECT_FALSE(mgr.HasNextDialog());
    // The priority is back at the screen's 40, not left at the 70 or 65 of the dropped dialogs.
    EXPECT_EQ(mgr.TopScenePriority(), 40);
}

// Here the screen does load but offers no dialog host, which must end the popping just as a failed
// load does.
TEST_F(GotoSceneStackTest, AHostScreenThatIsNoDialogHostDropsTheItem) {
    auto& mgr = DialogMgr::Instance();
    mgr.Append(Item(11, 70));
    ASSERT_TRUE(testing::StepUntil([&] { return log->Contains("dialog dropped"); }, 30, kFrame));
    EXPECT_FALSE(mgr.IsPoping());
}

}  // namespace
}  // namespace qx
