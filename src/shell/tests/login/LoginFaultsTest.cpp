// What the login screens must never get wrong: the announcement's last time in one fixed form
// whatever the locale, the address picker's clearing of only its own account after a
// confirmation, and no password or token on a log line or the screen dump.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/QXLConst.h"
#include "device/CredentialStore.h"
#include "shell/login/LoginHelper.h"
#include "shell/login/LoginTimes.h"
#include "shell/tests/login/LoginFixture.h"
#include "widgets/ScreenDump.h"

namespace qx::shell::login::logintest {
namespace {

using namespace std::chrono_literals;
using Prefs = utility::Prefs;

TEST(LoginTimes, OneFixedFormReadsBackAndNothingElseDoes) {
    const auto at = LoginClock::from_time_t(1798466709);  // 2026-12-28T14:05:09Z
    EXPECT_EQ(FormatLoginTime(at), "2026-12-28T14:05:09Z");
    EXPECT_EQ(ParseLoginTime("2026-12-28T14:05:09Z"), at);
    struct Case {
        const char* name;
        const char* text;
    };
    const Case refused[] = {
        {"a culture's date", "12/28/2026 2:05:09 PM"},
        {"another culture's date", "28.12.2026 14:05:09"},
        {"no zone", "2026-12-28T14:05:09"},
        {"space for T", "2026-12-28 14:05:09Z"},
        {"no such day", "2026-02-31T10:00:00Z"},
        {"no such hour", "2026-12-28T24:00:00Z"},
        {"empty", ""},
        {"letters", "yesterday"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseLoginTime(c.text).has_value());
    }
}

// A remembered platform token logs in by itself for four whole days; one whose time does not
// read is not trusted.
TEST(LoginTimes, ARememberedTokenLastsFourWholeDays) {
    const auto now = LoginClock::from_time_t(1798466709);
    struct Case {
        const char* name;
        std::string stored;
        bool usable;
    };
    const Case cases[] = {
        {"no time stored", "", true},
        {"4 days 23 hours", FormatLoginTime(now - 119h), true},
        {"5 days", FormatLoginTime(now - 120h), false},
        {"an hour, as the SDK callback writes it",
         [&] {
             const std::time_t t = LoginClock::to_time_t(now - 1h);
             std::tm local{};
             localtime_r(&t, &local);
             char text[32];
             std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
             return std::string(text);
         }(),
         true},
        {"unreadable", "soon", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FastGameScript::TokenUsable(c.stored, now), c.usable);
    }
}

class LoginFaultsTest : public LoginFixture {
  protected:
    void SetUp() override {
        LoginFixture::SetUp();
        // An announcement exists, so its button shows.
        QXGameInfo::mAnnouncement() = 1;
    }
    void Throttle(int32_t days, int32_t seconds) {
        auto maps = constants->get_I32DDicts()
                        ? constants->get_I32DDicts()
                        : std::make_shared<
                              OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
        auto inner = std::make_shared<OrderedMap<int32_t, int32_t>>();
        inner->insert_or_assign(1, days);
        inner->insert_or_assign(2, seconds);
        maps->insert_or_assign(LoginCoreUI::kAnnouncementThrottle, inner);
        constants->set_I32DDicts(maps);
    }
};

// The last time is written in the fixed form and the server answer reopens the announcement
// only once the throttle has passed; a text in any other form counts as never.
TEST_F(LoginFaultsTest, TheAnnouncementTimeIsOneFixedFormWhateverTheLocale) {
    OpenLogin();
    const std::string written = Prefs::GetString(LoginCoreUI::PP_Logined_Time);
    ASSERT_TRUE(ParseLoginTime(written).has_value()) << written;

    struct Case {
        const char* name;
        int32_t days;
        int32_t seconds;
        std::string stored;
        bool opens;
    };
    const auto now = LoginClock::now();
    const Case cases[] = {
        {"30 minutes, an hour's throttle", 0, 3600, FormatLoginTime(now - 30min), false},
        {"61 minutes, an hour's throttle", 0, 3600, FormatLoginTime(now - 61min), true},
        {"a day, two days' throttle", 2, 0, FormatLoginTime(now - 24h), false},
        {"three days, two days' throttle", 2, 0, FormatLoginTime(now - 72h), true},
        {"a culture's text of a minute ago", 0, 3600, "12/28/2026 2:05:09 PM", true},
        {"nothing stored", 0, 3600, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Throttle(c.days, c.seconds);
        Prefs::SetString(LoginCoreUI::PP_Logined_Time, c.stored);
        Route(2, *Server(1, "Azure", 1));
        Frames(2);
        const std::string now = Prefs::GetString(LoginCoreUI::PP_Logined_Time);
        EXPECT_EQ(now != c.stored, c.opens) << now;
        if (c.opens) {
            EXPECT_TRUE(ParseLoginTime(now).has_value()) << now;
        }
    }
}

// The picker's clearing asks first, and then forgets only the account kept for the address:
// the downloads and the other preferences stay.
TEST_F(LoginFaultsTest, ClearingTheAddressForgetsOnlyItsAccountAfterAConfirmation) {
    SDKInfo::Instance().SetPublisher(1);
    // An address without a port is kept but not connected to.
    Prefs::SetString(LoginHelper::PP_URLPopList, "127.0.0.1");
    Prefs::SetInt("PP_Music", 1);
    Remember("ann", "pw-ann");
    const auto download = std::filesystem::path(QXLConst::DownloadRootPath()) / "Configure";
    std::filesystem::create_directories(download);
    std::ofstream(download / "kept.bytes") << "data";

    std::vector<QXDialogItem> asked;
    struct Keep final : IDialogMonitor {
        std::vector<QXDialogItem>* into;
        void OnAppendDialog(const QXDialogItem& item) override { into->push_back(item); }
    };
    auto keep = std::make_shared<Keep>();
    keep->into = &asked;
    DialogMgr::Instance().Regist(keep);
    OpenLogin();
    ASSERT_TRUE(testing::StepUntil([] { return static_cast<bool>(SimulatedInput::Find("#30103")); },
                                   20, kFrame));
    EXPECT_EQ(LabelText("#30102"), "127.0.0.1");

    struct Case {
        const char* name;
        bool confirm;
        std::string user;
    };
    const Case cases[] = {{"cancelled", false, "ann"}, {"confirmed", true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        ASSERT_TRUE(ClickAndWait("#30103"));
        ASSERT_EQ(asked.size(), 1u) << "a confirmation first";
        EXPECT_EQ(QXUserInfo::UserName(), "ann") << "nothing goes before the answer";
        InvokeGuarded(asked[0].callback, c.confirm);
        EXPECT_EQ(QXUserInfo::UserName(), c.user);
        EXPECT_EQ(QXUserInfo::Password(), c.confirm ? "" : "pw-ann");
        EXPECT_TRUE(std::filesystem::exists(download / "kept.bytes"));
        EXPECT_EQ(Prefs::GetInt("PP_Music"), 1);
        EXPECT_EQ(Prefs::GetString(LoginHelper::PP_URLPopList), "127.0.0.1");
    }
}

// Neither the typed password nor a remembered platform token reaches a log line or the dump.
TEST_F(LoginFaultsTest, NoSecretReachesALogLineOrTheScreenDump) {
    const std::string password = "s3cret-Pw!";
    const std::string token = "tok-9f8e7d6c";
    SDKInfo::Instance().SetLoginType(SdkConstant::LoginType_Self);
    OpenLogin();
    ASSERT_TRUE(ClickAndWait("#102002"));
    ASSERT_TRUE(WaitComponent(LoginComponents::Account));
    Frames(2);
    ASSERT_TRUE(SimulatedInput::Type("#102301", "ann"));
    ASSERT_TRUE(SimulatedInput::Type("#102302", password));
    const std::string dump = widgets::DumpScreen();
    EXPECT_EQ(dump.find(password), std::string::npos) << dump;
    EXPECT_NE(dump.find("input=\"**********\""), std::string::npos) << dump;
    EXPECT_EQ(LabelText("#102302") == password, false);
    ASSERT_TRUE(ClickAndWait("#102303"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"login 0 ann " + password + " 0"});

    // The QQ publisher's remembered token logs in by itself.
    QXUserInfo::SetSdkLoginValue(QXUserInfo::YSDK_OpenId, "open-77");
    QXUserInfo::SetSdkLoginValue(QXUserInfo::YSDK_Token, token);
    QXUserInfo::SetSdkLoginValue(QXUserInfo::YSDK_TokenTime, FormatLoginTime(LoginClock::now()));
    SDKInfo::Instance().SetPublisher(1005);
    screen->LoadComponent(LoginComponents::QQ);
    ASSERT_TRUE(WaitComponent(LoginComponents::QQ));
    Frames(3);
    EXPECT_EQ(Sent(), std::vector<std::string>{"login 0 open-77 " + token + " "});
    // The account answer carries the password back.
    Route(4, msg::AccountResponse("ann", password));
    Frames(2);
    const std::string all = log->All();
    EXPECT_EQ(all.find(password), std::string::npos) << all;
    EXPECT_EQ(all.find(token), std::string::npos) << all;
    EXPECT_EQ(widgets::DumpScreen().find(token), std::string::npos);
}

}  // namespace
}  // namespace qx::shell::login::logintest
