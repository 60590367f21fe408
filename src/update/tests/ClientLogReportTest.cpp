/*
 * Each test runs a real UpdateServer in the process, points the ClientLogHelper settings at it and
 * sends reports through the client's own code. What comes back is checked at two ends: the "Send
 * Log" line that the client logs, and the list of reports that the server took in. A report ends
 * only while frames run, so a test sends first, waits with Sent, and only then reads either end.
 * The settings and the logger are static state, which is why the fixture sets them up again for
 * each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/ClientLogHelper.h"
#include "engine/Loop.h"
#include "framework/XLogger.h"
#include "testing/EngineSteps.h"
#include "testing/TempDir.h"
#include "testing/Waits.h"
#include "testing/updateserver/ClientLog.h"
#include "testing/updateserver/UpdateServer.h"
#include "utility/HttpClient.h"
#include "utility/QXUtility.h"

namespace qx {
namespace {

using namespace std::chrono_literals;
using updateserver::ClientLogReport;
using updateserver::UpdateServer;
using updateserver::UpdateServerOptions;

// Counts the "Send Log" lines, which tell how each report ended.
struct SendLines : IXLogger {
    // Holds the text from the marker to the end of the message. Anything logged in front of it is
    // cut off, so a test can compare a whole entry with "Send Log [True]".
    std::vector<std::string> lines;
    bool HandleMessage(XLogger::Message m) override {
        const auto at = m.text.find("Send Log [");
        if (at != std::string::npos) lines.push_back(m.text.substr(at));
        if (m.text.find("reports are off") != std::string::npos) ++offNotices;
        return false;
    }
    int offNotices = 0;
};

// The names contain spaces on purpose: the report is expected to drop them, so "Test Phone" has to
// arrive as "TestPhone".
ClientLogContext Phone() {
    ClientLogContext c;
    c.osDescription = "Android OS 13";
    c.deviceModel = "Pixel 7";
    c.deviceName = "Test Phone";
    c.systemLanguage = "English";
    c.clientVersion = "1.0.0.1";
    c.wanIpv4 = "203.0.113.7";
    return c;
}

class ClientLogReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UpdateServerOptions options;
        options.contentRoot = content.path();
        options.keepAlive = std::chrono::seconds(0);
        server = std::make_unique<UpdateServer>(options);
        server->Start();
        // The address is read after Start and joined with the client's own ReportPath, so a path
        // that differs from the server's would make the reports miss their handler.
        ClientLogHelper::Settings().serverUrl = server->BaseUrl() + ClientLogHelper::ReportPath;
        ClientLogHelper::SetContextProvider(Phone);
        XLogger::Regist(sends);
    }
    // The listener goes first, so lines logged during the shutdown are not collected. The client
    // is disposed while the server is still up. Stop may be the second one here, since a test can
    // stop the server itself.
    void TearDown() override {
        XLogger::Unregist(sends);
        utility::HttpClient::Instance().OnSingletonDispose();
        server->Stop();
    }
    // Frames, as the client runs them, until `n` reports have ended.
    bool Sent(std::size_t n) {
        // Counts all lines since the fixture was made, not since the last call: a second wait in
        // one test must ask for the total. The result has to be asserted before the reports are
        // read, as a wait that gives up returns false.
        return qx::testing::FramesUntil([&] { return sends->lines.size() >= n; });
    }
    // For tests that send a single report. ASSERT cannot be used in a function that returns a
    // value, so an empty list records a failure and yields a blank report instead of calling
    // back() on nothing.
    ClientLogReport Only() {
        auto reports = server->Reports();
        EXPECT_EQ(reports.size(), 1u);
        return reports.empty() ? ClientLogReport{} : reports.back();
    }

    qx::testing::TempDir content;
    std::unique_ptr<UpdateServer> server;
    std::shared_ptr<SendLines> sends = std::make_shared<SendLines>();
};

// Client and server each keep their own key, app id and path. This test ties the two sets
// together, so changing one side alone fails here rather than as refused reports elsewhere.
TEST_F(ClientLogReportTest, TheClientsDefaultsAreTheLogServicesDefaults) {
    EXPECT_EQ(ClientLogHelper::Settings().privateKey, updateserver::kDefaultClientLogKey);
    EXPECT_EQ(ClientLogHelper::Settings().appId, updateserver::kClientLogAppId);
    EXPECT_EQ(ClientLogHelper::ReportPath, UpdateServerOptions().clientLogPath);
}

TEST_F(ClientLogReportTest, AReportIsAcceptedWithEveryFieldAsSent) {
    ClientLogHelper::SendLog(51, 3, 1001, "oid-77", std::nullopt);
    ASSERT_TRUE(Sent(1));
    EXPECT_EQ(sends->lines, std::vector<std::string>{"Send Log [True]"});
    const ClientLogReport r = Only();
    EXPECT_TRUE(r.accepted) << r.reason;
    const auto& f = r.fields;
    EXPECT_EQ(f.at("logname"), "clientLog");
    EXPECT_EQ(f.at("version"), "1.0.0");
    EXPECT_EQ(f.at("publisher"), "3");
    EXPECT_EQ(f.at("serverid"), "1001");
    EXPECT_EQ(f.at("optype"), "51");
    EXPECT_EQ(f.at("openid"), "oid-77");
    // Without an extra text this field describes the device: the parts from Phone without their
    // spaces, joined by "-", with the client version in brackets at the end.
    EXPECT_EQ(f.at("opsystem"), "AndroidOS13-Pixel7-TestPhone-English-[1.0.0.1]");
    EXPECT_EQ(f.at("userip"), "203.0.113.7");
    EXPECT_EQ(f.at("mac"), ClientLogHelper::PhysicalAddress());
    EXPECT_EQ(f.at("client_id"), ClientLogSettings::kDefaultClientId);
    // npos means that no character other than a digit was found; the exact time is not compared
    // because it changes with each run.
    EXPECT_EQ(f.at("timestamp")->find_first_not_of("0123456789"), std::string::npos);
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].target.find('?'), std::string::npos) << "a cache-breaking query";
}

// The cache breaker's name is drawn before its value, so a seeded run sends the same address on
// every build.
TEST_F(ClientLogReportTest, TheCacheBreakerDrawsItsNameFirst) {
    // The first seeding is for predicting the two draws, the second rewinds the generator so that
    // SendLog draws the same ones. This holds only while SendLog takes nothing from this generator
    // before the name; an earlier draw would shift both texts.
    QXUtility::SeedRandom(4242);
    const std::string name = QXUtility::GetRandString(3, 5, true);
    const std::string value = QXUtility::GetRandString(5, 8, true);
    QXUtility::SeedRandom(4242);
    ClientLogHelper::SendLog(51, 3, 1001, "oid", std::nullopt);
    ASSERT_TRUE(Sent(1));
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& target = requests[0].target;
    const auto query = target.find('?');
    ASSERT_NE(query, std::string::npos) << target;
    // Compares everything from the question mark on, so a further query parameter would fail the
    // test too.
    EXPECT_EQ(target.substr(query), "?" + name + "=" + value);
}

TEST_F(ClientLogReportTest, ExtraTextsAreSignedAsTheyAre) {
    // Brackets, slashes, plus signs, spaces and backslash pairs are characters that an encoding or
    // unescaping step could change. An extra text replaces the device description in "opsystem",
    // so each one can be compared there unchanged.
    const std::vector<std::string> extras = {"Unzip[3/7]", "Http error [http://h/a+b]",
                                             "odd \\+ and \\* pairs", "ReqType=[0] UserName=[u]"};
    for (const auto& e : extras) ClientLogHelper::SendLog(-61, 3, 1001, "", e);
    ASSERT_TRUE(Sent(extras.size()));
    // Reports travel on their own connections, so they may arrive in any order.
    std::multiset<std::string> received;
    for (const auto& r : server->Reports()) {
        EXPECT_TRUE(r.accepted) << r.fields.at("opsystem").value_or("") << ": " << r.reason;
        EXPECT_EQ(r.fields.at("openid"), "");
        EXPECT_EQ(r.fields.at("optype"), "-61");
        received.insert(r.fields.at("opsystem").value_or(""));
    }
    // A multiset ignores the order of arrival but still counts duplicates, so a report that came
    // twice in place of another would show.
    EXPECT_EQ(received, std::multiset<std::string>(extras.begin(), extras.end()));
}

// Neither call takes a server id or an operation type; both reports are expected to carry -1 and
// 82 by themselves.
TEST_F(ClientLogReportTest, ExceptionReportsGoOutForNoServer) {
    ClientLogHelper::SendExceptionLog(3, "oid", "Login cancel");
    ClientLogHelper::SendExceptionLogV2(3, "oid", std::runtime_error("bundle 7 is broken"));
    ASSERT_TRUE(Sent(2));
    const auto reports = server->Reports();
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& r : reports) {
        EXPECT_TRUE(r.accepted) << r.reason;
        EXPECT_EQ(r.fields.at("serverid"), "-1");
        EXPECT_EQ(r.fields.at("optype"), "82");
    }
    std::vector<std::string> texts;
    texts.reserve(reports.size());
    for (const auto& r : reports) texts.push_back(r.fields.at("opsystem").value_or(""));
    // Sorting gives the two texts fixed places whatever their order of arrival. "Login cancel"
    // comes last only because the V2 text starts with something that sorts before "L"; the bare
    // message starts with a small "b" and would sort after it. Changing how that text begins can
    // swap the two indexes.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts[1], "Login cancel");
    EXPECT_NE(texts[0].find("bundle 7 is broken"), std::string::npos) << texts[0];
}

TEST_F(ClientLogReportTest, TheSdkLoginReportCarriesNoTokenOfTheLogin) {
    const std::string extraData = R"({"token":"tok-5f2e","password":"pw-81"})";
    ClientLogHelper::SendLog(75, 3, -1, "10000001",
                             ClientLogHelper::LoginDataText("10000001", extraData));
    ASSERT_TRUE(Sent(1));
    ASSERT_EQ(sends->lines, std::vector<std::string>{"Send Log [True]"});
    const ClientLogReport r = Only();
    EXPECT_TRUE(r.accepted) << r.reason;
    // Searches every field, not just the one that holds the login text, so a secret that slipped
    // into another field is found as well. A field without a value is read as an empty text.
    for (const auto& [key, value] : r.fields) {
        EXPECT_EQ(value.value_or("").find("tok-5f2e"), std::string::npos) << key;
        EXPECT_EQ(value.value_or("").find("pw-81"), std::string::npos) << key;
    }
    EXPECT_EQ(r.fields.at("opsystem"), "UN=[10000001] Oid=[***]");
}

TEST_F(ClientLogReportTest, BytesThatAreNoUtf8TravelAsReplacementCharacters) {
    // Neither byte can occur in UTF-8. Each is replaced on its own by U+FFFD, which is EF BF BD,
    // so two bytes go in and six come out.
    EXPECT_NO_THROW(ClientLogHelper::SendExceptionLog(3, "oid", "bad \xff\xfe bytes"));
    ASSERT_TRUE(Sent(1));
    EXPECT_EQ(sends->lines, std::vector<std::string>{"Send Log [True]"});
    const ClientLogReport r = Only();
    EXPECT_TRUE(r.accepted) << r.reason;
    EXPECT_EQ(r.fields.at("opsystem"), "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes");
}

TEST_F(ClientLogReportTest, AReportSignedWithAnotherKeyIsRefusedAndOnlyLogged) {
    // The key is changed after SetUp and before the send. The report still reaches the server,
    // which lists it as not accepted, so Only finds one entry here too.
    ClientLogHelper::Settings().privateKey = "00000000000000000000000000000000";
    ClientLogHelper::SendLog(60, 3, 1001, "oid", std::nullopt);
    ASSERT_TRUE(Sent(1));
    EXPECT_EQ(sends->lines, std::vector<std::string>{"Send Log [False]"});
    EXPECT_FALSE(Only().accepted);
}

TEST_F(ClientLogReportTest, AnUnreachableServiceIsOnlyLogged) {
    // The address in the settings stays as it was, but nothing listens there any more. The failed
    // connection has to end as a "False" line, or Sent would never see the report finish.
    server->Stop();
    ClientLogHelper::SendLog(60, 3, 1001, "oid", std::nullopt);
    ASSERT_TRUE(Sent(1));
    EXPECT_EQ(sends->lines, std::vector<std::string>{"Send Log [False]"});
}

TEST_F(ClientLogReportTest, WithoutAServiceAddressNothingIsSent) {
    for (const char* url : {"", "ftp://127.0.0.1/x"}) {
        // Each round starts from fresh statics, so the listener has to be registered again and the
        // address set again. The notice count is cleared by hand because it lives in the fixture.
        ResetAllStatics();
        XLogger::Regist(sends);
        sends->offNotices = 0;
        ClientLogHelper::Settings().serverUrl = url;
        ClientLogHelper::SendLog(50, 3, 1001, "oid", std::nullopt);
        ClientLogHelper::SendExceptionLog(3, "oid", "e");
        // There is no ending to wait for, so a fixed ten frames give a report that was sent by
        // mistake time to show up.
        for (int i = 0; i < 10; ++i) engine::Loop::Step(1.0f / 30);
        // Two sends give one notice, not two: it is logged once after a reset, not for each
        // report.
        EXPECT_EQ(sends->offNotices, 1) << url;
    }
    EXPECT_TRUE(server->Reports().empty());
    EXPECT_TRUE(sends->lines.empty());
}

}  // namespace
}  // namespace qx
