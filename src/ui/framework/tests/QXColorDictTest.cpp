/*
 * Checks how colour texts from constant dictionaries become engine colours. The fixture fills
 * dictionary 100014 in memory, and GetColor parses a whole dictionary on first use and answers
 * from that parsed table afterwards. Because of this, a test has to change the source before its
 * first lookup for the change to count. The converters at the end use no dictionary and need no
 * fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/LogCapture.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/tests/QXTriggerTestSupport.h"

namespace qx {
namespace {

using engine::Color;

// The tolerance allows expected channels to be written with three decimals: 0x80 is 128 / 255 =
// 0.50196, given as 0.502 in the tests.
void ExpectColor(Color actual, Color expected, const std::string& what = {}) {
    EXPECT_NEAR(actual.r, expected.r, 0.001f) << what;
    EXPECT_NEAR(actual.g, expected.g, 0.001f) << what;
    EXPECT_NEAR(actual.b, expected.b, 0.001f) << what;
    EXPECT_NEAR(actual.a, expected.a, 0.001f) << what;
}

// Constant dictionaries held in memory.
class ColorDictTest : public ::testing::Test {
  protected:
    // The dictionary is shared with the installed constants, so entries added through quality_ are
    // what GetColor will read. The entries cover padding, lower case, eight digits, a text that
    // cannot be parsed and a negative key.
    void SetUp() override {
        quality_ = consts_->Dict(100014);
        quality_->insert_or_assign(1, "FF8000");
        quality_->insert_or_assign(2, " 00ff00\t");
        quality_->insert_or_assign(3, "7F0000FF");  // top byte ignored
        quality_->insert_or_assign(4, "not a colour");
        quality_->insert_or_assign(-1, "808080");
    }
    std::shared_ptr<test::TriggerConsts> consts_ = test::TriggerConsts::Install();
    std::shared_ptr<IConstData::StringDict> quality_;
};

TEST_F(ColorDictTest, DictionaryEntriesByKey) {
    struct Case {
        int32_t key;
        Color expected;
    };
    const Case cases[] = {
        {1, {1, 0.502f, 0, 1}}, {2, {0, 1, 0, 1}},
        {3, {0, 0, 1, 1}},      {-1, {0.502f, 0.502f, 0.502f, 1}},
        {4, Color::white()},   // not hexadecimal: left out of the table
        {99, Color::white()},  // missing key
    };
    for (const auto& c : cases)
        ExpectColor(ColorDict::GetColor(100014, c.key), c.expected, std::to_string(c.key));
}

TEST_F(ColorDictTest, MissingKeyIsOpaqueWhiteWhateverTheAlpha) {
    ExpectColor(ColorDict::GetColor(100014, 99, 0.5f), Color::white());
}

TEST_F(ColorDictTest, ParsesOnceWithTheFirstCallsAlpha) {
    testing::LogCapture log;
    ExpectColor(ColorDict::GetColor(100014, 1, 0.5f), {1, 0.502f, 0, 0.5f});
    // Later changes to the source and later alphas do not reach the parsed table.
    quality_->insert_or_assign(1, "000000");
    ExpectColor(ColorDict::GetColor(100014, 1, 1.0f), {1, 0.502f, 0, 0.5f});
    // Two lookups but one log entry: the bad text is reported while parsing, and the second lookup
    // does not parse again. Four of the five entries remain.
    EXPECT_EQ(log.Count("is not a colour"), 1);
    ASSERT_NE(ColorDict::Parsed(100014), nullptr);
    EXPECT_EQ(ColorDict::Parsed(100014)->size(), 4u);
}

TEST_F(ColorDictTest, AMissingDictionaryIsReadAgainLater) {
    ExpectColor(ColorDict::GetColor(70004, 1), Color::white());
    // A failed lookup leaves no empty table behind. Otherwise the dictionary added below would
    // never be read.
    EXPECT_EQ(ColorDict::Parsed(70004), nullptr);
    auto clans = std::make_shared<OrderedMap<int32_t, std::string>>();
    clans->insert_or_assign(1, "0000FF");
    consts_->stringDicts.insert_or_assign(70004, clans);
    ExpectColor(ColorDict::GetColor(70004, 1), {0, 0, 1, 1});
}

TEST(ColorConverters, HexIntegerAndChannels) {
    ExpectColor(ColorDict::GetColor("FF8000"), {1, 0.502f, 0, 1});
    ExpectColor(ColorDict::GetColor("ff8000", 0.25f), {1, 0.502f, 0, 0.25f});
    ExpectColor(ColorDict::GetColor("12FFFFFF"), {1, 1, 1, 1});
    // 65280 is 0x00FF00, pure green. Integers, like eight-digit texts, lose their top byte, and
    // alpha comes from the separate argument.
    ExpectColor(ColorDict::GetColor(65280, 0.3f), {0, 1, 0, 0.3f});
    ExpectColor(ColorDict::GetColor(0xFF000000u | 0x0000FFu), {0, 0, 1, 1});
    ExpectColor(ColorDict::GetColor(255, 0, 0, 128), {1, 0, 0, 0.502f});
    ExpectColor(ColorDict::GetColor(0, 0, 255), {0, 0, 1, 1});
}

TEST(ColorConverters, HexParsing) {
    struct Case {
        const char* text;
        std::optional<uint32_t> value;
    };
    // Outer blanks are dropped, but inner ones, signs and the 0x prefix are refused, as are more
    // than eight digits. Nullopt keeps a failure apart from a valid "0". All 32 bits are returned
    // here, top byte included.
    const Case cases[] = {
        {"FF8000", 0xFF8000},        {"  0a0B0c ", 0x0A0B0C},
        {"FFFFFFFF", 0xFFFFFFFF},    {"0", 0},
        {"", std::nullopt},          {"   ", std::nullopt},
        {"0x12", std::nullopt},      {"-1", std::nullopt},
        {"G0", std::nullopt},        {"1 2", std::nullopt},
        {"123456789", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorDict::ParseHex(c.text), c.value) << c.text;
}

TEST(GenericTypePairs, HoldKeyAndValue) {
    GenericType::DictToList<int32_t, std::string> pair(3, "three");
    EXPECT_EQ(pair.k(), 3);
    EXPECT_EQ(pair.v(), "three");
}

}  // namespace
}  // namespace qx
