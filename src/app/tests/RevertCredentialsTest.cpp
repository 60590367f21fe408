// The repair when the download root is the application's own data folder, which also holds the
// protected credential storage: what the revert keeps must still be there in the next process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameMgr.h"
#include "app/QXLConst.h"
#include "app/QXMain.h"
#include "app/QXUserInfo.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/GameMgrTestSupport.h"
#include "base/StaticReset.h"
#include "engine/Application.h"

namespace qx {
namespace {

using namespace gametest;

class RevertCredentialsTest : public GameMgrFixture {};

TEST_F(RevertCredentialsTest, TheAccountAndTheSdkLoginValuesSurviveTheRepair) {
    // As on a device without a download root of its own: the data folder is the root.
    const std::string root = app.Root().str();
    engine::Application::SetPersistentDataPath(root);
    QXLConst::SetDownloadRootPath(root);
    QXUserInfo::SetUserName("player-two");
    QXUserInfo::SetPassword("hunter2");
    QXUserInfo::SetMaxGuideId(85);
    QXUserInfo::SetMaxPlayerLevel(21);
    QXUserInfo::SetMaxDungeonMapId(4);
    const char* keys[] = {QXUserInfo::YSDK_OpenId, QXUserInfo::YSDK_Token,
                          QXUserInfo::YSDK_TokenTime};
    for (const char* key : keys) QXUserInfo::SetSdkLoginValue(key, std::string("kept-") + key);

    Mgr()->RevertGame();

    ResetAllStatics();
    engine::Application::SetPersistentDataPath(root);
    engine::Application::SetAssetsPath(ContentDir().string());
    engine::Application::SetStreamingAssetsPath(app.Package().str());
    QXLConst::SetDownloadRootPath(root);
    QXMain::Init();
    EXPECT_EQ(QXUserInfo::UserName(), "player-two");
    EXPECT_EQ(QXUserInfo::Password(), "hunter2");
    EXPECT_EQ(QXUserInfo::MaxGuideId(), 85);
    EXPECT_EQ(QXUserInfo::MaxPlayerLevel(), 21);
    EXPECT_EQ(QXUserInfo::MaxDungeonMapId(), 4);
    for (const char* key : keys)
        EXPECT_EQ(QXUserInfo::SdkLoginValue(key), std::string("kept-") + key) << key;
}

}  // namespace
}  // namespace qx
