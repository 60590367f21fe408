/*
 * Checks where the account data is kept, what moves between the stores and what a new process
 * reads back. Names and progress belong in the plain preferences, while passwords and SDK login
 * values belong in the credential storage. ResetAllStatics plays the part of a process restart by
 * dropping the cached values while the stored ones remain. The project nickname is part of each
 * preference key, so it has to be set again after a reset before QXUserInfo is used.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/QXUserInfo.h"
#include "app/tests/AppTestSupport.h"
#include "device/CredentialStore.h"
#include "engine/PlayerPrefs.h"
#include "framework/QXConfigure.h"

namespace qx {
namespace {

using namespace apptest;

class QXUserInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Forms the middle of the preference keys: the user name is stored under PP_, then QX-9,
        // then _PP_UserName.
        QXConfigure::ProjectNickName() = "QX-9";
        // Stored values outlive a reset of the statics, so each test starts by emptying them.
        engine::PlayerPrefs::DeleteAll();
    }
    // Everything a log or the plain preferences hold, to look for secrets in.
    std::string PlainText() { return ReadFile(engine::PlayerPrefs::FilePath()) + log->All(); }

    AppFixture app;
    std::shared_ptr<LogCapture> log = CaptureLog();
};

TEST_F(QXUserInfoTest, ThePasswordLivesInTheCredentialStorageOnly) {
    QXUserInfo::SetUserName("player1");
    QXUserInfo::SetPassword("hunter2-secret");
    // PlainText reads the preferences from their file, so they must be written out before the
    // search for the password means anything.
    engine::PlayerPrefs::Save();
    EXPECT_EQ(device::CredentialStore::Get("PP_Password"), "hunter2-secret");
    EXPECT_EQ(engine::PlayerPrefs::GetString("PP_QX-9_PP_UserName"), "player1");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PP_QX-9_PP_Password"));
    EXPECT_EQ(PlainText().find("hunter2-secret"), std::string::npos);

    // A new process reads both back.
    ResetAllStatics();
    // Without the nickname the keys would differ and the values saved above would not be found.
    QXConfigure::ProjectNickName() = "QX-9";
    EXPECT_EQ(QXUserInfo::UserName(), "player1");
    EXPECT_EQ(QXUserInfo::Password(), "hunter2-secret");
    EXPECT_TRUE(QXUserInfo::HasOldAccount());
    EXPECT_TRUE(QXUserInfo::IsOldAccountThisTime());

    // An empty value caches but stores nothing.
    QXUserInfo::SetPassword("");
    // The stored password outlives the empty one, so a later process would still read it.
    EXPECT_EQ(device::CredentialStore::Get("PP_Password"), "hunter2-secret");
}

TEST_F(QXUserInfoTest, APasswordLeftInThePlainPreferencesMovesOnTheFirstRead) {
    engine::PlayerPrefs::SetString("PP_QX-9_PP_Password", "old-plain-secret");
    // Puts the old password into the file itself, so the search below can tell whether the move
    // also cleaned the disk.
    engine::PlayerPrefs::Save();
    EXPECT_EQ(QXUserInfo::Password(), "old-plain-secret");
    EXPECT_EQ(device::CredentialStore::Get("PP_Password"), "old-plain-secret");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PP_QX-9_PP_Password"));
    // The test does not save after the read, so the move itself must have rewritten the
    // preferences file.
    EXPECT_EQ(PlainText().find("old-plain-secret"), std::string::npos);

    // A protected value wins over an older plain one, which still leaves the preferences.
    ResetAllStatics();
    QXConfigure::ProjectNickName() = "QX-9";
    engine::PlayerPrefs::SetString("PP_QX-9_PP_Password", "older");
    // The credential storage is asked first: its value is returned although the plain key holds
    // another one.
    EXPECT_EQ(QXUserInfo::Password(), "old-plain-secret");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PP_QX-9_PP_Password"));
}

TEST_F(QXUserInfoTest, OldAccountNeedsBothNameAndPasswordUnlessForced) {
    QXUserInfo::SetUserName("player1");
    // A name without a password is not enough here, unlike in the query for this run below.
    EXPECT_FALSE(QXUserInfo::HasOldAccount());
    QXUserInfo::SetHasOldAccount(true);
    EXPECT_TRUE(QXUserInfo::HasOldAccount());
    // Decided at the first query: a name alone counts as an account there.
    EXPECT_TRUE(QXUserInfo::IsOldAccountThisTime());

    ResetAllStatics();
    QXConfigure::ProjectNickName() = "QX-9";
    engine::PlayerPrefs::DeleteAll();
    // This first query finds no name and fixes the answer at false; the account entered afterwards
    // does not change it for this run.
    EXPECT_FALSE(QXUserInfo::IsOldAccountThisTime());
    QXUserInfo::SetUserName("later");
    QXUserInfo::SetPassword("later-secret");
    EXPECT_FALSE(QXUserInfo::IsOldAccountThisTime());
}

TEST_F(QXUserInfoTest, ProgressMarkersOnlyRiseAgainstTheCache) {
    QXUserInfo::SetMaxPlayerLevel(30);
    // Ignored, because the cache already holds 30.
    QXUserInfo::SetMaxPlayerLevel(20);
    EXPECT_EQ(QXUserInfo::MaxPlayerLevel(), 30);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PP_QX-9_PP_User_MaxPlayerLevel"), 30);
    // A new process whose first set is lower still writes it: the cache is 0.
    engine::PlayerPrefs::Save();
    ResetAllStatics();
    QXConfigure::ProjectNickName() = "QX-9";
    QXUserInfo::SetMaxPlayerLevel(20);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PP_QX-9_PP_User_MaxPlayerLevel"), 20);
    // A getter reads the stored value while the cache is 0.
    engine::PlayerPrefs::Save();
    ResetAllStatics();
    QXConfigure::ProjectNickName() = "QX-9";
    // The 20 comes from the preferences, as the reset left the cache at 0.
    EXPECT_EQ(QXUserInfo::MaxPlayerLevel(), 20);
    QXUserInfo::SetMaxGuideId(5);
    QXUserInfo::SetMaxDungeonMapId(9);
    // Pins the key exactly as it is stored; under any other spelling, values saved earlier would
    // no longer be found.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PP_QX-9_PP_User_MaxGuidId"), 5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PP_QX-9_PP_User_MaxDungeonMapId"), 9);
}

TEST_F(QXUserInfoTest, ResetForgetsTheAccountButKeepsTheStoredName) {
    QXUserInfo::SetUserName("player1");
    QXUserInfo::SetPassword("secret-1");
    QXUserInfo::GameServerId() = 12;
    QXUserInfo::AccountId() = 3;
    QXUserInfo::GameUserId() = 4;
    QXUserInfo::Reset();
    // The server id falls back to -1, while the account and user ids fall back to 0.
    EXPECT_EQ(QXUserInfo::GameServerId(), -1);
    EXPECT_EQ(QXUserInfo::AccountId(), 0);
    EXPECT_EQ(QXUserInfo::GameUserId(), 0);
    // The stored copy has to go as well as the cached one, or the next read would bring the
    // password back.
    EXPECT_FALSE(device::CredentialStore::Has("PP_Password"));
    EXPECT_EQ(QXUserInfo::Password(), "");
    EXPECT_EQ(QXUserInfo::UserName(), "player1");
}

TEST_F(QXUserInfoTest, SdkLoginValuesAreProtectedToo) {
    for (const char* key :
         {QXUserInfo::YSDK_OpenId, QXUserInfo::YSDK_Token, QXUserInfo::YSDK_TokenTime}) {
        // Starts each key as a plain value, so the read below has to return it and also remove it
        // from the preferences.
        engine::PlayerPrefs::SetString(std::string("PP_QX-9_") + key, std::string("plain-") + key);
        EXPECT_EQ(QXUserInfo::SdkLoginValue(key), std::string("plain-") + key);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(std::string("PP_QX-9_") + key));
        QXUserInfo::SetSdkLoginValue(key, std::string("new-") + key);
        EXPECT_EQ(device::CredentialStore::Get(key), std::string("new-") + key);
    }
    engine::PlayerPrefs::Save();
    EXPECT_EQ(PlainText().find("plain-YSDK"), std::string::npos);
    EXPECT_EQ(PlainText().find("new-YSDK"), std::string::npos);
    // The user name is not an SDK login key, so the call rejects it instead of reading it.
    EXPECT_THROW(QXUserInfo::SdkLoginValue("PP_UserName"), ArgumentException);
}

TEST(QXDeviceInfoTest, TheIdentifierIsCutTo64Characters) {
    // 70 characters come back as the first 64; the shorter value below comes back unpadded.
    QXDeviceInfo::SetDeviceUniqueIdentifier(std::string(70, 'x'));
    EXPECT_EQ(QXDeviceInfo::DeviceUniqueIdentifier64(), std::string(64, 'x'));
    QXDeviceInfo::SetDeviceUniqueIdentifier("short");
    EXPECT_EQ(QXDeviceInfo::DeviceUniqueIdentifier64(), "short");
    EXPECT_FALSE(QXDeviceInfo::IsLimitMemory());
    EXPECT_FALSE(QXDeviceInfo::IsSupportLeftBackButton());
    QXDeviceInfo::SetIsSupportLeftBackButton(true);
    EXPECT_TRUE(QXDeviceInfo::IsSupportLeftBackButton());
    EXPECT_EQ(QXDeviceInfo::GetAvaiableMaxMemory(), 0);
}

}  // namespace
}  // namespace qx
