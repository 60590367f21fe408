// The overlay's input-lock release against the real screen stack: a tutorial screen on top keeps
// the lock; once it has gone, the lock is released within the safety time.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "ui/framework/NoticeOverlay.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "widgets/Events.h"

namespace qx {
namespace {

using namespace scenetest;
using engine::GameObject;
using engine::Ref;

// Adds nothing but the guide interface to the ordinary probe, so the type is what the overlay can
// tell the two screens apart by.
class GuideProbe : public ProbeScreen, public INoticeGuideScreen {};

class NoticeGuideLockTest : public SceneFixture {
  protected:
    Ref<GameObject> notice;
    Ref<widgets::UICamera> uiCam;

    // Component types are registered before anything is instantiated from a template that names
    // them, and both rows are in place before WriteRows. Screen 1 is an ordinary probe, screen 2
    // the tutorial one.
    void SetUp() override {
        SceneFixture::SetUp();
        engine::ComponentTypes::Register<GuideProbe>("GuideProbe");
        RegisterNoticeComponents();
        rows.push_back(MakeRow({.id = 1}));
        loader->Add(1, ScreenJson());
        rows.push_back(MakeRow({.id = 2, .level = 20}));
        loader->Add(2, ScreenJson("GuideProbe"));
        WriteRows();
        notice = engine::Template::Parse(R"({"name": "Notice", "children": [
            {"name": "Camera", "components": [
              {"type": "Camera", "id": "camera", "fields": {"cullingMask": 32}},
              {"type": "UICamera", "fields": {"eventMask": 32}}]}],
          "components": [{"type": "NoticeSceneView", "fields": {"_camera": {"$ref": "camera"}}}]})",
                                         "notice")
                     ->Instantiate();
        // The lock shows in this camera's event mask: 32 as the template sets it, 0 while locked.
        uiCam = notice->GetComponentInChildren<widgets::UICamera>();
    }
    // The overlay goes first, with a frame for the destruction to take effect, while the event
    // manager and the screen stack it works with are still in place.
    void TearDown() override {
        engine::Destroy(notice);
        Frames(1);
        GameEventManager::Instance().ClearAll();
        SceneFixture::TearDown();
    }
    static void Lock() {
        GameEventManager::Instance().Dispatch(
            GameEventConst::GUILD_EVENT,
            std::make_shared<InputEventParam>(std::vector<std::any>{true}));
    }
};

TEST_F(NoticeGuideLockTest, ALockHeldOverATutorialScreenIsReleasedSoonAfterItCloses) {
    ASSERT_TRUE(Open(1));
    ASSERT_TRUE(Open(2));
    ASSERT_EQ(Stack().TopSceneId(), 2);
    Lock();
    ASSERT_EQ(uiCam->eventMask, 0);
    // Seven seconds is longer than the safety time, so only the tutorial screen can be what still
    // holds the lock.
    testing::StepSeconds(7, kFrame);
    EXPECT_EQ(uiCam->eventMask, 0) << "kept while the tutorial screen is on top";
    Stack().Remove(2, false, true);
    Frames(2);
    ASSERT_EQ(Stack().TopSceneId(), 1);
    // Only the upper bound is checked: the lock may fall at any moment within the safety time
    // after the screen has gone.
    testing::StepSeconds(NoticeSceneView::MAX_TICK_SAFE_TIME, kFrame);
    EXPECT_EQ(uiCam->eventMask, 32);
}

TEST_F(NoticeGuideLockTest, ALockOverAnOrdinaryScreenIsReleasedAfterTheSafetyTime) {
    ASSERT_TRUE(Open(1));
    Lock();
    // The two steps bracket the limit, the first ending 0.2 s before it and the second 0.1 s after
    // it.
    testing::StepSeconds(NoticeSceneView::MAX_TICK_SAFE_TIME - 0.2, kFrame);
    EXPECT_EQ(uiCam->eventMask, 0);
    testing::StepSeconds(0.3, kFrame);
    EXPECT_EQ(uiCam->eventMask, 32);
}

}  // namespace
}  // namespace qx
