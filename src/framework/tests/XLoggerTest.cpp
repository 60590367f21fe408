#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/Exception.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "framework/ExceptionExtension.h"
#include "framework/QXPath.h"
#include "framework/QXSingletonHelper.h"
#include "framework/XEngineLogger.h"
#include "framework/XFileRuntimeLogger.h"
#include "framework/XLogger.h"
#include "framework/tests/ConsoleCapture.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

struct Capture : IXLogger {
    std::mutex m;
    std::vector<XLogger::Message> messages;
    bool HandleMessage(XLogger::Message message) override {
        std::lock_guard lock(m);
        messages.push_back(std::move(message));
        return false;
    }
};

using testing::ConsoleCapture;

// The part of a stamped text after the time prefix.
std::string body(const std::string& stamped) {
    auto close = stamped.find(']');
    return close == std::string::npos ? stamped : stamped.substr(close + 1);
}

TEST(XLoggerTest, WithoutSubscribersOnlyExceptionsReachTheConsole) {
    ConsoleCapture console;
    EXPECT_TRUE(XLogger::IsDisable());
    XLogger::Log("quiet");
    XLogger::LogError("quiet");
    EXPECT_EQ(console.Text(), "");
    XLogger::LogException(InvalidOperationException("loud"));
    EXPECT_NE(console.Text().find("loud"), std::string::npos);
}

TEST(XLoggerTest, FormsStampAndDeliverToEverySubscriberInOrder) {
    auto first = std::make_shared<Capture>();
    auto second = std::make_shared<Capture>();
    XLogger::Regist(first);
    XLogger::Regist(second);
    XLogger::Regist(first);  // listed once
    ConsoleCapture console;
    struct Case {
        std::function<void()> log;
        LogLevel level;
        std::string text;
        std::string tag;
    };
    const Case cases[] = {
        {[] { XLogger::LogFormat("a {0}", 5); }, LogLevel::Log, "a 5", ""},
        {[] { XLogger::LogFormat("a {0} {1}", 5); }, LogLevel::Log, "a {0} {1}", ""},
        {[] { XLogger::LogFormat("keep {0}"); }, LogLevel::Log, "keep {0}", ""},
        {[] { XLogger::LogWarningFormatV2("w{0}", "net", nullptr, 1); }, LogLevel::Warning, "w1",
         "net"},
        {[] { XLogger::LogError("bad", "db"); }, LogLevel::Error, "bad", "db"},
        {[] { XLogger::Log(static_cast<const char*>(nullptr)); }, LogLevel::Log, "NULL", ""},
        {[] {
             XLogger::LogWithColor("red", {1.0f, 0.0f, 0.0f});
         },
         LogLevel::Log, "<color=#FF0000>red</color>", ""},
    };
    for (const auto& c : cases) c.log();
    ASSERT_EQ(first->messages.size(), std::size(cases));
    ASSERT_EQ(second->messages.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const auto& m = first->messages[i];
        EXPECT_EQ(m.type, cases[i].level);
        EXPECT_EQ(body(m.text), cases[i].text);
        EXPECT_EQ(m.tag, cases[i].tag);
        EXPECT_EQ(m.text.front(), '[');
        EXPECT_EQ(second->messages[i].text, m.text);
    }
    // The failing format went to the console as an exception, once.
    EXPECT_NE(console.Text().find("[Exception]"), std::string::npos);

    XLogger::Unregist(first);
    XLogger::Unregist(second);
    EXPECT_TRUE(XLogger::IsDisable());
}

TEST(XLoggerTest, TimeStampAndColourFormats) {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    auto at = std::chrono::system_clock::from_time_t(std::mktime(&local)) +
              std::chrono::microseconds(123456);
    EXPECT_EQ(XLogger::FormatWithTime("x", at), "[2024/03/05/14:07:09.1234]x");
    EXPECT_EQ(XLogger::FormatWithColor("t", {0.5f, 2.0f, -1.0f}), "<color=#80FF00>t</color>");
}

TEST(XLoggerTest, DetailMessagePrintsTheChainWithData) {
    InvalidOperationException outer("outer", std::make_exception_ptr(FormatException("inner")));
    outer.Data().insert_or_assign("k", "1");
    EXPECT_EQ(ExceptionExtension::GetDetailMessage(outer),
              "#1: outer\r\n\r\n    Data: \r\n\tk: 1\r\n\r\n#2: inner\r\n");
}

TEST(XLoggerTest, SubscribersMayChangeWhileOtherThreadsLog) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> loggers;
    for (int t = 0; t < 4; ++t) {
        loggers.emplace_back([&] {
            while (!stop) XLogger::LogFormat("n {0}", 1);
        });
    }
    std::vector<std::shared_ptr<Capture>> seen;
    for (int i = 0; i < 200; ++i) {
        auto c = std::make_shared<Capture>();
        XLogger::Regist(c);
        seen.push_back(c);
        if (i % 2) XLogger::Unregist(seen[static_cast<std::size_t>(i) / 2]);
    }
    stop = true;
    for (auto& t : loggers) t.join();
    // Exactly the second half is still listed, and each of them gets the next message.
    XLogger::Log("last");
    for (std::size_t i = 0; i < seen.size(); ++i) {
        std::lock_guard lock(seen[i]->m);
        const bool got =
            !seen[i]->messages.empty() && body(seen[i]->messages.back().text) == "last";
        EXPECT_EQ(got, i >= seen.size() / 2) << i;
    }
}

class FileLoggerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("qx_log_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        QXPath::DownloadRootPath() = root_.string();
        XFileRuntimeLogger::Regist();
    }
    void TearDown() override { fs::remove_all(root_); }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::string> lines(const fs::path& p) {
        std::string all = read(p);
        if (all.rfind("\xEF\xBB\xBF", 0) == 0) all.erase(0, 3);
        std::vector<std::string> out;
        std::istringstream in(all);
        for (std::string line; std::getline(in, line);) out.push_back(body(line));
        return out;
    }
    fs::path root_;
};

TEST_F(FileLoggerTest, GroupsBySubjectInArrivalOrder) {
    XLogger::Log("one", "net");
    XLogger::LogWarning("careful");
    XLogger::Log("two", "net");
    XFileRuntimeLogger::Instance().OnUpdate();
    EXPECT_EQ(lines(root_ / "log" / "Log_net.txt"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(lines(root_ / "log" / "Log_Warning.txt"), (std::vector<std::string>{"careful"}));
    EXPECT_EQ(read(root_ / "log" / "Log_net.txt").substr(0, 3), "\xEF\xBB\xBF");
    // A later write appends without a second byte-order mark.
    XLogger::Log("three", "net");
    XFileRuntimeLogger::Instance().OnUpdate();
    EXPECT_EQ(lines(root_ / "log" / "Log_net.txt"),
              (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(read(root_ / "log" / "Log_net.txt").find("\xEF\xBB\xBF", 1), std::string::npos);
}

TEST_F(FileLoggerTest, AFailedWriteKeepsTheMessagesForTheNextWrite) {
    fs::create_directories(root_);
    {
        std::ofstream blocker(root_ / "log");  // a file where the folder should be
    }
    XLogger::Log("kept", "net");
    EXPECT_ANY_THROW(XFileRuntimeLogger::Instance().OnUpdate());
    XLogger::Log("later", "net");
    fs::remove(root_ / "log");
    XFileRuntimeLogger::Instance().OnUpdate();
    EXPECT_EQ(lines(root_ / "log" / "Log_net.txt"), (std::vector<std::string>{"kept", "later"}));
}

TEST_F(FileLoggerTest, AReleasedLoggerWritesWhatItHoldsAndStopsListening) {
    XLogger::Log("before", "net");
    QXSingletonHelper::Release();
    EXPECT_TRUE(XLogger::IsDisable());
    EXPECT_EQ(lines(root_ / "log" / "Log_net.txt"), (std::vector<std::string>{"before"}));
    // A soft restart subscribes the next instance; lines reach the file once each.
    XFileRuntimeLogger::Regist();
    XLogger::Log("after", "net");
    XFileRuntimeLogger::Instance().OnUpdate();
    EXPECT_EQ(lines(root_ / "log" / "Log_net.txt"), (std::vector<std::string>{"before", "after"}));
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST(XEngineLoggerTest, ForwardsLevelTagTextAndContextToTheConsole) {
    XEngineLogger::Regist();
    auto go = engine::GameObject::Create("ctx");
    testing::ConsoleCapture console;
    const auto before = engine::Debug::Entries().size();
    XLogger::LogWarning("careful", "net", go.Get());
    XLogger::LogException(InvalidOperationException("broken"));
    const auto& entries = engine::Debug::Entries();
    ASSERT_EQ(entries.size(), before + 2);
    EXPECT_EQ(entries[before].type, engine::LogType::Warning);
    EXPECT_NE(entries[before].message.find("net: ["), std::string::npos);
    EXPECT_NE(entries[before].message.find("]careful"), std::string::npos);
    EXPECT_EQ(entries[before].contextId, go->GetInstanceID());
    EXPECT_EQ(entries[before + 1].type, engine::LogType::Exception);
    EXPECT_NE(entries[before + 1].message.find("broken"), std::string::npos);
}

}  // namespace
}  // namespace qx
