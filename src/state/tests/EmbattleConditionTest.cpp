// The formation limits in both of their forms: the binary protocol and the screens' JSON text.
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "framework/XLogger.h"
#include "state/embattle/EmbattleCondition.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {
namespace msg = com::tolvo::messages;

// Turns a failed read into its message and a successful one into "", so one comparison covers both
// outcomes.
std::string ReadError(const std::string& bytes, thrift::Record& into) {
    try {
        thrift::Deserialize(into, bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(EmbattleConditionTest, BinaryFormKeepsSetFieldsAndRefusesMissingRequiredOnes) {
    auto item = std::make_shared<msg::EmbattleConditionItem>(3, int16_t{2});
    item->set_Values(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{101, 102}));
    item->set_Desc("Only the listed generals");
    msg::EmbattleConditionItemList list(
        std::make_shared<std::vector<std::shared_ptr<msg::EmbattleConditionItem>>>(
            std::vector{item}));
    // Max is set while Generals, and the item's GotoCmd, are left out, so the read can show that
    // an unset field stays unset instead of arriving as an empty value.
    list.set_Max(4);
    msg::EmbattleConditionItemList back;
    EXPECT_EQ(ReadError(thrift::Serialize(list), back), "");
    ASSERT_TRUE(back.get_Items());
    ASSERT_EQ(back.get_Items()->size(), 1u);
    const auto& read = *back.get_Items()->front();
    EXPECT_EQ(read.get_Key(), 3);
    EXPECT_EQ(read.get_OpType(), 2);
    EXPECT_EQ(*read.get_Values(), (std::vector<int32_t>{101, 102}));
    EXPECT_FALSE(read.__isset.gotoCmd);
    EXPECT_EQ(back.get_Max(), 4);
    EXPECT_FALSE(back.__isset.generals);
    // Lists are printed as their type, not their contents, and the unset GotoCmd is missing
    // altogether.
    EXPECT_EQ(read.ToString(),
              "EmbattleConditionItem(Key: 3, OpType: 2, Values: list<i32>, Desc: Only the "
              "listed generals)");

    // Required fields are checked when writing as well as when reading. If Serialize returns
    // normally, the ADD_FAILURE after it marks the test as failed.
    msg::EmbattleConditionItemList empty;
    try {
        (void)thrift::Serialize(empty);
        ADD_FAILURE() << "wrote a list without items";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "required field Items not set");
    }
}

// Hand-made binary structs: field headers are a type byte and a 2-byte id, then the value.
TEST(EmbattleConditionTest, ReadingSkipsStrangeFieldsAndNeedsTheRequiredOnes) {
    // The lengths are given explicitly because the bytes contain zeros; built from the literal
    // alone, the string would end at the first of them.
    const std::string keyI32{"\x08\x00\x01\x00\x00\x00\x03", 7};
    const std::string opTypeI16{"\x06\x00\x02\x00\x01", 5};
    // Has the field id of OpType with another value type. The reader skips such a field instead of
    // converting it, so OpType counts as missing.
    const std::string opTypeAsI32{"\x08\x00\x02\x00\x00\x00\x01", 7};
    const std::string unknownText{"\x0b\x00\x09\x00\x00\x00\x02hi", 9};
    const std::string stop{"\x00", 1};
    struct Case {
        std::string bytes, error;
    };
    // In the first case an unknown field stands between the two required ones, so OpType is read
    // correctly only if the reader steps over exactly the unknown value.
    for (const auto& c : {Case{keyI32 + unknownText + opTypeI16 + stop, ""},
                          Case{opTypeI16 + stop, "required field Key not set"},
                          Case{keyI32 + stop, "required field OpType not set"},
                          Case{keyI32 + opTypeAsI32 + stop, "required field OpType not set"}}) {
        SCOPED_TRACE(c.error);
        msg::EmbattleConditionItem item;
        EXPECT_EQ(ReadError(c.bytes, item), c.error);
        if (c.error.empty()) {
            EXPECT_EQ(item.get_Key(), 3);
            EXPECT_EQ(item.get_OpType(), 1);
        }
    }
    // A struct holding nothing but the stop byte is well formed, yet it is refused because Items
    // is required.
    msg::EmbattleConditionItemList list;
    EXPECT_EQ(ReadError(stop, list), "required field Items not set");
}

TEST(EmbattleConditionTest, JsonMembersMatchInAnyLetterCase) {
    // Mixes upper, lower and camel case in the member names and adds a member the record does not
    // have, which is ignored without failing the read.
    const auto list = EmbattleCondition::FromJson(
        R"({"ITEMS": [{"key": 5, "OPTYPE": 1, "values": [7, 8], "gotocmd": "open 12"}],
            "max": 3, "Generals": [41], "unknown": true})");
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->get_Items());
    ASSERT_EQ(list->get_Items()->size(), 1u);
    const auto& item = *list->get_Items()->front();
    EXPECT_EQ(item.get_Key(), 5);
    EXPECT_EQ(item.get_OpType(), 1);
    EXPECT_EQ(*item.get_Values(), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(item.get_GotoCmd().value_or(""), "open 12");
    EXPECT_FALSE(item.__isset.desc);
    EXPECT_EQ(list->get_Max(), 3);
    EXPECT_EQ(*list->get_Generals(), (std::vector<int32_t>{41}));

    // The required marks are not enforced on this path.
    const auto partial = EmbattleCondition::FromJson(R"({"Max": 2})");
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->get_Items());
    EXPECT_EQ(partial->get_Max(), 2);
}

TEST(EmbattleConditionTest, TextThatIsNotJsonGivesNothingAndLogs) {
    struct Lines : IXLogger {
        std::vector<std::string> texts;
        bool HandleMessage(XLogger::Message m) override {
            texts.push_back(m.text);
            return true;
        }
    };
    auto lines = std::make_shared<Lines>();
    XLogger::Regist(lines);
    // The text breaks off inside the array. The caller gets null instead of an exception, and the
    // reason goes to the log.
    EXPECT_FALSE(EmbattleCondition::FromJson("{\"Items\": [ "));
    // Comes before the ASSERT, so a failure there cannot leave this test's logger registered for
    // later tests.
    XLogger::Unregist(lines);
    ASSERT_FALSE(lines->texts.empty());
    EXPECT_NE(lines->texts[0].find("Parse Json Error"), std::string::npos);
}

}  // namespace
}  // namespace qx
