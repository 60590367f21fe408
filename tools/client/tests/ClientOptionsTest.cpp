// The settings file as the client reads it from disk: good files, and bad ones refused with a
// message that names the file and line and quotes nothing but printable text; the command line's
// addresses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "testing/TempDir.h"
#include "tools/client/ClientOptions.h"

namespace qx::client {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& bytes) {
        const auto path = dir.path() / "client.conf";
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // The message of the refusal, or "taken".
    static std::string Refusal(const std::string& path) {
        try {
            ReadSettingsFile(path, true);
        } catch (const UsageError& e) {
            return e.what();
        }
        return "taken";
    }
    static bool Printable(const std::string& text) {
        for (unsigned char c : text)
            if (c < 0x20 || c == 0x7f) return false;
        return true;
    }
    qx::testing::TempDir dir{"qx-settings"};
};

TEST_F(SettingsFileTest, ReadsAFileWithAByteOrderMarkAndWindowsLineEnds) {
    const auto settings =
        ReadSettingsFile(Write("\xEF\xBB\xBFlogin = 127.0.0.1:41700, [::1]:2\r\n# note\r\nupdate = "
                               "host.example:8\r\n"),
                         true);
    ASSERT_TRUE(settings.login);
    ASSERT_EQ(settings.login->size(), 2u);
    EXPECT_EQ((*settings.login)[0].ToString(), "127.0.0.1:41700");
    EXPECT_EQ((*settings.login)[1].ToString(), "[::1]:2");
    ASSERT_TRUE(settings.update);
    EXPECT_EQ(settings.update->ToString(), "host.example:8");
}

TEST_F(SettingsFileTest, BadFilesAreRefusedWithPrintableMessages) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string said;
    };
    std::string binary =
        "\x7f"
        "ELF\x02\x01\x01";
    binary += std::string(3, '\0') + "= \xff\xfe\x80" + std::string(300, '\x01') + "\n";
    const Case cases[] = {
        {"a binary file", binary, ":1: the line is not text: '\\x7fELF\\x02\\x01\\x01\\x00"},
        {"a NUL in a line", std::string("login = 127.0.0.1:1\0tail\n", 26),
         ":1: the line is not text: 'login = 127.0.0.1:1\\x00tail'"},
        {"Latin-1 bytes", "# caf\xe9\nlogin = a:1\n", ":1: the line is not text: '# caf\\xe9'"},
        {"a list for update", "update = 127.0.0.1:1, 127.0.0.1:2\n",
         ":1: update takes one address, HOST:PORT, not a list: '127.0.0.1:1, 127.0.0.1:2'"},
        {"a long unknown key", std::string(200, 'k') + " = 1\n",
         ":1: unknown setting '" + std::string(80, 'k') + "...' (200 bytes)"},
        {"a byte-order mark that is not at the start", "\n\xEF\xBB\xBFlogin = a:1\n",
         ":2: unknown setting '\xEF\xBB\xBFlogin'"},
        {"an account without its password", "account = captain\n", ": account needs a password"},
        {"a password without its account", "password = s3cret-pw\n", ": password needs an account"},
        {"a password given twice", "account = a\npassword = s3cret-pw\npassword = other-pw\n",
         ":3: password is set twice"},
        {"an empty password", "account = a\npassword =\n", ":2: password needs a value"},
        {"an unknown payment outcome", "payment = maybe\n",
         ":1: payment is paid, cancelled, failed or open, not 'maybe'"},
        {"a payment outcome given twice", "payment = paid\npayment = open\n",
         ":2: payment is set twice"},
        {"a frame-rate switch that is neither on nor off", "frame_rate = yes\n",
         ":1: frame_rate is on or off, not 'yes'"},
        {"a frame-rate switch given twice", "frame_rate = on\nframe_rate = off\n",
         ":2: frame_rate is set twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string said = Refusal(Write(c.bytes));
        EXPECT_NE(said.find("client.conf" + c.said), std::string::npos) << said;
        EXPECT_TRUE(Printable(said)) << said;
        EXPECT_LT(said.size(), 400u) << said;
        EXPECT_EQ(said.find("s3cret-pw"), std::string::npos) << "a password quoted: " << said;
    }
}

TEST_F(SettingsFileTest, AnAccountComesWithItsPassword) {
    const auto settings =
        ReadSettingsFile(Write("account = captain\npassword = loopback-6630 # kept here\n"), true);
    EXPECT_EQ(settings.account.value_or(""), "captain");
    EXPECT_EQ(settings.password.value_or(""), "loopback-6630");
    EXPECT_FALSE(settings.login);
}

TEST_F(SettingsFileTest, APaymentOutcomeIsThePayResultCode) {
    const std::pair<const char*, int32_t> cases[] = {
        {"paid", 10}, {"cancelled", 11}, {"failed", 12}, {"open", 0}};
    for (const auto& [name, code] : cases)
        EXPECT_EQ(ReadSettingsFile(Write(std::string("payment = ") + name + "\n"), true).payment,
                  code)
            << name;
    EXPECT_FALSE(ReadSettingsFile(Write("login = a:1\n"), true).payment);
}

TEST_F(SettingsFileTest, TheFrameRateMeterIsOffUnlessAskedFor) {
    EXPECT_FALSE(ReadSettingsFile(Write("login = a:1\n"), true).frameRate);
    EXPECT_EQ(ReadSettingsFile(Write("frame_rate = on\n"), true).frameRate, true);
    EXPECT_EQ(ReadSettingsFile(Write("frame_rate = off # quiet\n"), true).frameRate, false);
}

TEST_F(SettingsFileTest, AFolderIsRefusedAndAMissingFileOnlyWhenGiven) {
    fs::create_directory(dir.path() / "conf.d");
    EXPECT_NE(Refusal((dir.path() / "conf.d").string()).find("is a folder, not a file"),
              std::string::npos);
    EXPECT_NE(Refusal((dir.path() / "none.conf").string()).find("does not exist"),
              std::string::npos);
    const auto settings = ReadSettingsFile((dir.path() / "none.conf").string(), false);
    EXPECT_FALSE(settings.login);
    EXPECT_FALSE(settings.update);
}

// The screen's size: WIDTHxHEIGHT within the sizes a device has, once, and not with a replay.
TEST(CommandLineTest, TheScreenSizeIsReadAndBadOnesAreRefused) {
    auto parse = [](std::vector<const char*> args) {
        args.insert(args.begin(), "qx_client");
        return ParseCommandLine(static_cast<int>(args.size()), args.data());
    };
    EXPECT_FALSE(parse({}).screen);
    EXPECT_EQ(parse({"--screen", "1600x720"}).screen, std::make_pair(1600, 720));
    EXPECT_EQ(parse({"--screen=320x240"}).screen, std::make_pair(320, 240));
    for (const char* bad : {"1600", "x720", "1600x", "1600X720", "-1600x720", "1600x720x1",
                            "319x720", "1600x4321", "99999x720", "16 00x720"})
        EXPECT_THROW(parse({"--screen", bad}), UsageError) << bad;
    EXPECT_THROW(parse({"--screen", "1600x720", "--screen", "1280x720"}), UsageError);
    EXPECT_THROW(parse({"--replay", "f.gz", "--screen", "1600x720"}), UsageError);
}

// Frames run ahead of the real clock for a walk through the prompt; the page's person and a
// replay keep their own pace.
TEST(CommandLineTest, UnpacedFramesAreForTheWalksNotTheViewNorAReplay) {
    auto parse = [](std::vector<const char*> args) {
        args.insert(args.begin(), "qx_client");
        return ParseCommandLine(static_cast<int>(args.size()), args.data());
    };
    EXPECT_FALSE(parse({"--interactive"}).unpaced);
    EXPECT_TRUE(parse({"--interactive", "--unpaced"}).unpaced);
    EXPECT_TRUE(parse({"--unpaced"}).unpaced);
    const std::pair<std::vector<const char*>, std::string> refused[] = {
        {{"--unpaced", "--view"}, "--unpaced does not go with --view"},
        {{"--view", "--interactive", "--unpaced"}, "--unpaced does not go with --view"},
        {{"--replay", "f.gz", "--unpaced"}, "--replay takes only --content and --seed beside it"},
    };
    for (const auto& [args, said] : refused) {
        SCOPED_TRACE(said);
        try {
            parse(args);
            ADD_FAILURE() << "taken";
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), said);
        }
    }
}

// Only a regular file within the bound is read: a device, a FIFO, a link to a device or a file
// over the bound is refused at once with the settings error, as a folder is, whether the file was
// named with --settings or is the user data folder's client.conf.
TEST_F(SettingsFileTest, NothingButARegularFileWithinTheBoundIsRead) {
    const auto fifo = dir.path() / "fifo.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto zeroLink = dir.path() / "client.conf";
    fs::create_symlink("/dev/zero", zeroLink);
    const std::string kNotRegular = "is not a regular file (a device, a FIFO or a socket)";
    const auto large = dir.path() / "large.conf";
    std::ofstream(large, std::ios::binary)
        << std::string(kSettingsFileLimit, '#') << "\nlogin = 127.0.0.1:1\n";
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", kNotRegular},
        {"/dev/urandom", kNotRegular},
        {fifo.string(), kNotRegular},
        {zeroLink.string(), kNotRegular},
        {large.string(), "is larger than 1048576 bytes"},
    };
    for (const auto& [path, said] : cases) {
        for (bool mustExist : {true, false}) {
            SCOPED_TRACE(path + (mustExist ? " (--settings)" : " (the default file)"));
            // Run aside, so that a read that blocks fails the test instead of holding it.
            auto refusal = std::async(std::launch::async, [&path = path, mustExist] {
                try {
                    ReadSettingsFile(path, mustExist);
                } catch (const UsageError& e) {
                    return std::string(e.what());
                }
                return std::string("taken");
            });
            // A guard against a hang only: the refusal reads nothing.
            if (refusal.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
                // A reader blocked on the FIFO goes on once a writer opens it.
                std::ofstream(fifo).close();
                FAIL() << "the read did not return: it blocked on the file instead of refusing it";
            }
            const std::string message = refusal.get();
            EXPECT_EQ(message, "settings file '" + path + "' " + said);
        }
    }
    // A link to a good file is read as that file.
    const auto good = dir.path() / "good.conf";
    std::ofstream(good) << "update = host.example:8\n";
    const auto goodLink = dir.path() / "link.conf";
    fs::create_symlink(good, goodLink);
    EXPECT_EQ(ReadSettingsFile(goodLink.string(), true).update->ToString(), "host.example:8");
}

// A list where one address belongs is named as a list, whatever the colons in it look like.
TEST(CommandLineTest, AListForOneAddressIsNamedAsAList) {
    auto refusal = [](std::vector<const char*> args) {
        args.insert(args.begin(), "qx_client");
        try {
            ParseCommandLine(static_cast<int>(args.size()), args.data());
        } catch (const UsageError& e) {
            return std::string(e.what());
        }
        return std::string("taken");
    };
    EXPECT_EQ(refusal({"--update", "127.0.0.1:1,127.0.0.1:2"}),
              "--update takes one address, HOST:PORT, not a list: '127.0.0.1:1,127.0.0.1:2'");
    EXPECT_EQ(refusal({"--update=a:1,b:2"}),
              "--update takes one address, HOST:PORT, not a list: 'a:1,b:2'");
    EXPECT_EQ(refusal({"--login", "127.0.0.1:1,[::1]:2"}),
              "--login takes one address, HOST:PORT, not a list: '127.0.0.1:1,[::1]:2'; give "
              "--login once for each address");
    EXPECT_EQ(refusal({"--update", "A,B"}),
              "--update takes one address, HOST:PORT, not a list: 'A,B'");
    // An IPv6 address without brackets is still told so.
    EXPECT_NE(refusal({"--update", "::1:41702"}).find("goes in brackets"), std::string::npos);
    EXPECT_EQ(refusal({"--update", "127.0.0.1:41702"}), "taken");
    // The payment backend is one address too, given once, and no part of a replay.
    EXPECT_EQ(refusal({"--payment-notices", "127.0.0.1:41705"}), "taken");
    EXPECT_EQ(refusal({"--payment-notices=127.0.0.1:1", "--payment-notices", "127.0.0.1:2"}),
              "--payment-notices is given twice");
    EXPECT_NE(refusal({"--payment-notices", "127.0.0.1"}), "taken");
    EXPECT_EQ(refusal({"--replay", "f", "--payment-notices", "127.0.0.1:1"}),
              "--replay takes only --content and --seed beside it");
    // Any other caller of the endpoint reader hears the same about a list.
    try {
        ParseEndpoint("a:1,b:2");
        ADD_FAILURE() << "a list was taken for one address";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()), "'a:1,b:2' is a list; one address goes here, HOST:PORT");
    }
}

}  // namespace
}  // namespace qx::client
