/*
 * Checks where the update's install and exit hooks lead, calling both once with the game manager
 * alive and once after its destruction. The same hooks are used throughout; only the manager's
 * presence changes the route.
 */
#include <gtest/gtest.h>

#include "app/GameMgr.h"
#include "app/QXMain.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/GameMgrTestSupport.h"
#include "device/SdkPeer.h"
#include "engine/GameObject.h"
#include "network/NetMgr.h"
#include "testing/EngineSteps.h"
#include "update/VersionCtrl.h"

namespace qx {
namespace {

using namespace apptest;
using namespace gametest;

constexpr float kFrame = 1.0f / 30;

class GameMgrUpdateWiringTest : public GameMgrFixture {};

// The update's package and exit reach the game manager while it stands (its question, its exit
// request), and what stood before once it is gone.
TEST_F(GameMgrUpdateWiringTest, TheUpdatesInstallAndExitGoThroughTheGameManagerWhileItStands) {
    auto mgr = Settled();
    ASSERT_TRUE(mgr);
    device::SdkPeer::ClearCalls();
    // Empties the request queue, so the count of 1 below can only come from the exit request.
    while (NetMgr::Instance().encode()) {
    }

    VersionCtrl::InstallNewVerApp()("/downloads/app.apk");
    testing::StepSeconds(0.6, kFrame);
    ASSERT_EQ(dialogs->dialogs.size(), 1u);
    EXPECT_EQ(dialogs->dialogs[0].priority, 200);
    EXPECT_TRUE(device::SdkPeer::CallsTo("installApp").empty());

    VersionCtrl::ExitGame()();
    EXPECT_EQ(NetMgr::Instance().QueuedRequests(), 1u);
    testing::StepSeconds(0.6, kFrame);
    EXPECT_TRUE(device::SdkPeer::ExitGameRequested());
    EXPECT_FALSE(QXMain::ExitGame());

    // Destroyed at once rather than at the end of a frame, so the very next hook call already
    // finds no manager.
    engine::DestroyImmediate(engine::Ref<engine::Object>(&mgr->gameObject()));
    VersionCtrl::InstallNewVerApp()("/downloads/app.apk");
    EXPECT_EQ(device::SdkPeer::CallsTo("installApp").size(), 1u);
    VersionCtrl::ExitGame()();
    EXPECT_TRUE(QXMain::ExitGame());
}

}  // namespace
}  // namespace qx
