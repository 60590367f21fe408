#include <gtest/gtest.h>

#include <sstream>

#include "TestSupport.h"
#include "testing/LogCapture.h"
#include "utility/QXSerialize.h"
#include "utilitytest/SerialBag.h"
#include "utilitytest/SerialItem.h"

namespace qx::utility {
namespace {

using nlohmann::ordered_json;
using qx::testing::LogCapture;
using test::TempDir;

struct Settings {
    int volume = 0;
    std::string name;
};
void to_json(ordered_json& j, const Settings& s) {
    j = ordered_json{{"volume", s.volume}, {"name", s.name}};
}
void from_json(const ordered_json& j, Settings& s) {
    j.at("volume").get_to(s.volume);
    j.at("name").get_to(s.name);
}

// Fails every read with a chained exception that names the attempt.
struct Chained {
    static inline int attempts = 0;
};
void from_json(const ordered_json&, Chained&) {
    const int attempt = ++Chained::attempts;
    try {
        throw std::runtime_error("inner cause");
    } catch (...) {
        std::throw_with_nested(std::runtime_error("attempt " + std::to_string(attempt)));
    }
}

TEST(SerializeJSON, WritesOneCompactLine) {
    EXPECT_EQ(Serialize::JSON::ToJson(Settings{3, "a b"}), R"({"volume":3,"name":"a b"})");
    // A name cut inside a character still writes (and reads back) the rest of the document.
    const std::string cut = std::string("caf\xC3\xA9").substr(0, 4);
    const auto text = Serialize::JSON::ToJson(Settings{4, cut});
    EXPECT_EQ(text, "{\"volume\":4,\"name\":\"caf\xEF\xBF\xBD\"}");
    const auto back = Serialize::JSON::ToObject<Settings>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->volume, 4);
}

TEST(SerializeJSON, ParseChainStepsAndTheirLogs) {
    struct Case {
        const char* what;
        std::string text;
        bool parses;
        std::vector<std::string> logged;  // in order, each a prefix of one logged line
        std::vector<std::string> notLogged;
    } cases[] = {
        {"strict", R"({"volume":1,"name":"x"})", true, {}, {"Parse Json Error"}},
        {"only the lenient mapper",
         "{\"volume\":1, /* note */ \"name\":\"x\"}",
         true,
         {"Parse Json Error 1"},
         {"Parse Json Error 2"}},
        {"broken comment line",
         "{\"volume\":1,\n\"// broken comment\n\"name\":\"x\"}",
         true,
         {"Parse Json Error 1", "Parse Json Error 2"},
         {"Parse Json Error 3"}},
        {"broken without comment",
         "{\"volume\":1,",
         false,
         {"Parse Json Error 1", "Parse Json Error 2", "Parse Json Error {\"volume\":1,"},
         {"Parse Json Error 3"}},
    };
    for (const auto& c : cases) {
        LogCapture logs;
        const auto s = Serialize::JSON::ToObject<Settings>(c.text);
        EXPECT_EQ(s.has_value(), c.parses) << c.what;
        if (s) {
            EXPECT_EQ(s->volume, 1);
            EXPECT_EQ(s->name, "x");
        }
        const auto texts = logs.Texts();
        size_t at = 0;
        for (const auto& want : c.logged) {
            while (at < texts.size() && texts[at].find(want) == std::string::npos) ++at;
            EXPECT_LT(at, texts.size()) << c.what << ": missing " << want;
        }
        for (const auto& unwanted : c.notLogged)
            EXPECT_FALSE(logs.Contains(unwanted)) << c.what << ": " << unwanted;
    }
}

TEST(SerializeJSON, GivingUpLogsTheFirstStepsExceptionWithItsChain) {
    // No comment line to remove, so the chain gives up after the two readers.
    const std::string text = R"({"volume":1})";
    Chained::attempts = 0;
    LogCapture logs;
    EXPECT_FALSE(Serialize::JSON::ToObject<Chained>(text).has_value());
    const auto messages = logs.Messages();
    size_t at = 0;
    while (at < messages.size() &&
           messages[at].text.find("Parse Json Error " + text) == std::string::npos)
        ++at;
    ASSERT_LT(at + 1, messages.size());
    const auto& logged = messages[at + 1];
    EXPECT_EQ(logged.type, LogLevel::Exception);
    ASSERT_TRUE(logged.exception);
    try {
        std::rethrow_exception(logged.exception);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "attempt 1");
        const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
        ASSERT_NE(nested, nullptr);
        EXPECT_TRUE(nested->nested_ptr());
    }
    EXPECT_NE(logged.text.find("#1: attempt 1"), std::string::npos) << logged.text;
    EXPECT_NE(logged.text.find("#2: inner cause"), std::string::npos) << logged.text;
}

TEST(SerializeJSON, MinifyDropsCommentLinesAndJoins) {
    EXPECT_EQ(Serialize::JSON::tryMinify("{\"a\":1}"), std::nullopt);
    EXPECT_EQ(Serialize::JSON::tryMinify("{\r\n\"//c\":\"x\",\n\"a\":1}"), "{\r\"a\":1}");
}

TEST(SerializeJSON, FilesRoundTripAndMissingFilesGiveNothing) {
    TempDir dir;
    Serialize::JSON::WriteJson(dir / "s.json", Settings{5, "file"});
    EXPECT_EQ(test::ReadText(dir / "s.json"), R"({"volume":5,"name":"file"})");
    const auto back = Serialize::JSON::ReadJson<Settings>(dir / "s.json");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->volume, 5);
    EXPECT_FALSE(Serialize::JSON::ReadJson<Settings>(dir / "missing.json"));
    EXPECT_FALSE(Serialize::JSON::ReadJson<Settings>(""));
    test::WriteText(dir / "empty.json", "");
    EXPECT_FALSE(Serialize::JSON::ReadJson<Settings>(dir / "empty.json"));
}

std::shared_ptr<qx::utilitytest::SerialBag> MakeBag() {
    auto bag = std::make_shared<qx::utilitytest::SerialBag>();
    bag->set_Title("bag");
    auto items = std::make_shared<std::vector<std::shared_ptr<qx::utilitytest::SerialItem>>>();
    auto item = std::make_shared<qx::utilitytest::SerialItem>();
    item->set_Id(9);
    item->set_Name("nine");
    items->push_back(item);
    bag->set_Items(items);
    return bag;
}

TEST(SerializeThrift, FilesBytesAndStreams) {
    TempDir dir;
    const std::string path = dir / "bag.bytes";
    test::WriteText(path, std::string(4096, 'x'));  // replaced, not appended to
    Serialize::Thrift::WriteThrift(path, *MakeBag());
    const auto fromFile = Serialize::Thrift::ReadThrift<qx::utilitytest::SerialBag>(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->ToString(), MakeBag()->ToString());

    const std::string bytes = test::ReadText(path);
    EXPECT_EQ(Serialize::Thrift::ToObject<qx::utilitytest::SerialBag>(bytes)->ToString(),
              MakeBag()->ToString());

    std::istringstream stream("head" + bytes + "tail");
    stream.seekg(4);
    const auto fromStream = Serialize::Thrift::ToObject<qx::utilitytest::SerialBag>(stream);
    EXPECT_EQ(fromStream->ToString(), MakeBag()->ToString());
    std::string rest;
    stream >> rest;
    EXPECT_EQ(rest, "tail");  // left open, just after the record

    EXPECT_EQ(Serialize::Thrift::ReadThrift<qx::utilitytest::SerialBag>(dir / "missing"), nullptr);
    EXPECT_ANY_THROW(Serialize::Thrift::ToObject<qx::utilitytest::SerialBag>(bytes.substr(0, 5)));
    Serialize::Thrift::WriteThrift("", *MakeBag());  // no path: nothing happens
}

}  // namespace
}  // namespace qx::utility
