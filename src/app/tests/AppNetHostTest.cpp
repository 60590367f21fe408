#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "app/AppNetHost.h"
#include "app/QXGameInfo.h"
#include "app/tests/ScreenFakes.h"
#include "framework/QXServices.h"
#include "testing/EngineSteps.h"

namespace qx {
namespace {

// The socket worker gives up on a thread of its own: the prompt waits for the main thread.
TEST(AppNetHost, TheWorkersReloginShowsThePromptOnTheMainThread) {
    auto overlay = std::make_shared<apptest::RecordingOverlay>();
    QXServices::Instance().Regist<IAppLoadingOverlay>(overlay);
    AppNetHost::Install();
    auto host = NetHost::Get();
    ASSERT_NE(host, nullptr);

    std::thread worker([&] { host->Relogin(); });
    worker.join();
    EXPECT_EQ(overlay->Count("relogin"), 0);
    EXPECT_TRUE(testing::StepUntil([&] { return overlay->Count("relogin") == 1; }));
}

TEST(AppNetHost, TheTransportReadsTheAccountStatesFlags) {
    AppNetHost host;
    QXGameInfo::IsLogined() = true;
    QXGameInfo::IsEnteringGameServer() = true;
    EXPECT_TRUE(host.IsLogined());
    EXPECT_TRUE(host.IsEnteringGameServer());
    EXPECT_FALSE(host.IsConnectedToGameServer());
}

}  // namespace
}  // namespace qx
