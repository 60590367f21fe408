// The general information and talk tables: the built content read as the client reads it, and
// small tables written per test for the look-up rules and the wire rules of their records.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "network/tests/TableFiles.h"
#include "state/tables/GeneralInfoManager.h"
#include "state/tables/GeneralTalkManager.h"
#include "staterecords/GeneralInfoItem.h"
#include "staterecords/GeneralInfoItemList.h"
#include "staterecords/GeneralTalkItem.h"
#include "staterecords/GeneralTalkItemList.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using Lines = std::vector<std::string>;

// Checks the general information and talk tables at two levels: the look-ups of their managers,
// and the read and write rules of the records themselves. The manager tests first install a source
// of table files, either the built content directory or tables written by the fixture, and then
// ask the managers, which load from it. The record tests go round the managers and build wire
// bytes by hand, so that a required field can be missing or a field can carry the wrong type.
// Their helpers turn a protocol exception into its message, which lets a test compare plain
// strings.
std::shared_ptr<Lines> L(Lines lines) { return std::make_shared<Lines>(std::move(lines)); }

// Builds the map from flag to lines that a talk record holds for one side. A flag given twice
// keeps only its last lines.
std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<Lines>>> Pools(
    std::vector<std::pair<int32_t, Lines>> pools) {
    auto map = std::make_shared<OrderedMap<int32_t, std::shared_ptr<Lines>>>();
    for (auto& [flag, lines] : pools) map->insert_or_assign(flag, L(lines));
    return map;
}

// A struct on the wire with the given fields written by hand, so required ones can be left out.
std::string Struct(const std::function<void(thrift::TProtocol&)>& fields) {
    auto out = thrift::BinaryProtocol::Writer();
    out->writeStructBegin("S");
    fields(*out);
    // The stop field closes the struct even when the callback wrote nothing, so an empty callback
    // still gives a well-formed struct that merely lacks its fields.
    out->writeFieldStop();
    out->writeStructEnd();
    return out->Written();
}

// Gives the message of the protocol exception raised while reading the bytes as an R, or "read"
// when the read succeeds. The exception must also be of the invalid data kind; one of another
// class is not caught here and reaches the test.
template <class R>
std::string ReadError(const std::string& bytes) {
    R record;
    try {
        thrift::Deserialize(record, bytes.data(), bytes.size());
    } catch (const thrift::TProtocolException& e) {
        EXPECT_EQ(e.getType(), thrift::TProtocolException::INVALID_DATA);
        return e.what();
    }
    return "read";
}

// The writing counterpart of ReadError: the exception's message, or "written" on success. Here the
// kind of the exception is not checked.
template <class R>
std::string WriteError(const R& record) {
    try {
        thrift::Serialize(record);
    } catch (const thrift::TProtocolException& e) {
        return e.what();
    }
    return "written";
}

TEST(GeneralInfoContentTest, TheBuiltTablesAnswerFromTheirOwnFiles) {
    auto tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    auto info = GeneralInfoManager::Instance().GetItem(10001);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->get_GeneralId(), 10001);
    EXPECT_FALSE(info->get_GeneralName().value_or("").empty());
    EXPECT_TRUE(info->__isset.image);
    EXPECT_FALSE(info->get_Desc().value_or("").empty());
    // A general the table does not describe shows nothing from it.
    EXPECT_EQ(GeneralInfoManager::Instance().GetItem(424242), nullptr);
    // Rows may leave their optional parts out.
    auto bare = GeneralInfoManager::Instance().GetItem(10008);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->__isset.image);
    EXPECT_FALSE(bare->__isset.desc);

    // The arguments are event, flag and state; state 1 asks for the general's own side.
    auto own = GeneralTalkManager::Instance().GetTalkDicByEventId(2, 7, 1);
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->empty());
    ASSERT_TRUE(GeneralTalkManager::Instance().GetItem(2));
    EXPECT_GT(GeneralTalkManager::Instance().GetItem(2)->get_Duration(), 0);
    // Both managers were asked several times, yet each table appears once: a table is loaded at
    // its first look-up and kept. The order follows which manager was asked first.
    EXPECT_EQ(tables->loads,
              (std::vector<std::string>{"GeneralInfoItemList", "GeneralTalkItemList"}));
}

// Provides a small talk table with two events. Event 2 has lines for both sides, with flag 8 on
// the own side only, and event 3 has no enemy map, so a missing flag and a missing map can be told
// apart.
class GeneralTalkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tables_ = nettest::InstallTableFiles();
        auto items = std::make_shared<OrderedMap<int16_t, std::shared_ptr<msg::GeneralTalkItem>>>();
        auto both = std::make_shared<msg::GeneralTalkItem>(2);
        both->set_GeneralTalkMsg(Pools({{7, {"own a", "own b"}}, {8, {"own c"}}}));
        both->set_GeneralTalkEnemyMsg(Pools({{7, {"enemy a"}}}));
        both->set_Duration(3000);
        items->insert_or_assign(2, both);
        auto ownOnly = std::make_shared<msg::GeneralTalkItem>(3);
        ownOnly->set_GeneralTalkMsg(Pools({{7, {"only own"}}}));
        items->insert_or_assign(3, ownOnly);
        tables_->Write("GeneralTalkItemList", msg::GeneralTalkItemList(items));
    }
    // Kept as a member so that a test can replace the table's bytes after SetUp has written them.
    std::shared_ptr<nettest::TableFiles> tables_;
};

TEST_F(GeneralTalkTest, LinesComeFromTheSideAndFlagAsked) {
    struct Case {
        int32_t event, flag, state;
        // Left empty where the look-up must give null, as opposed to an empty list of lines.
        std::optional<Lines> lines;
    };
    // In the last row 65538 is 65536 + 2, so its low 16 bits are 2 and the look-up lands on event
    // 2. Event 99 fits in 16 bits and is simply absent.
    const Case cases[] = {
        {2, 7, 1, Lines{"own a", "own b"}},
        {2, 8, 5, Lines{"own c"}},  // any state but 0 is the own side
        {2, 7, 0, Lines{"enemy a"}},
        {2, 8, 0, std::nullopt},  // the enemy map has no flag 8
        {3, 7, 1, Lines{"only own"}},
        {3, 7, 0, std::nullopt},  // no enemy map at all
        {2, 9, 1, std::nullopt},
        {99, 7, 1, std::nullopt},
        {65538, 7, 1, Lines{"own a", "own b"}},  // the event id is taken as 16 bits
    };
    for (const auto& c : cases) {
        auto got = GeneralTalkManager::Instance().GetTalkDicByEventId(c.event, c.flag, c.state);
        SCOPED_TRACE(std::to_string(c.event) + "/" + std::to_string(c.flag) + "/" +
                     std::to_string(c.state));
        if (!c.lines) {
            EXPECT_EQ(got, nullptr);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, *c.lines);
    }
    auto entry = GeneralTalkManager::Instance().GetItem(2);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->get_Duration(), 3000);
}

TEST_F(GeneralTalkTest, AFileWithoutItsRootMapFailsToLoad) {
    // Replaces the fixture's table with a struct holding nothing but its stop field. The bytes are
    // well formed, so the failure must come from the check for the required map and not from
    // damaged input.
    tables_->WriteBytes("GeneralTalkItemList", Struct([](thrift::TProtocol&) {}));
    try {
        GeneralTalkManager::Instance().Load();
        ADD_FAILURE() << "loaded";
    } catch (const thrift::TProtocolException& e) {
        EXPECT_EQ(std::string(e.what()), "required field Items not set");
    }
}

// Leaves out each record's required field in turn. The two item records get one valid optional
// field, which shows that reading something is not enough; the two lists get an empty struct on
// read and a default-made record on write.
TEST(GeneralTableRecordsTest, RequiredFieldsAreCheckedOnReadAndWrite) {
    using namespace apache::thrift::protocol;
    // Each record with only an optional field on the wire.
    EXPECT_EQ(ReadError<msg::GeneralTalkItem>(Struct([](TProtocol& p) {
                  p.writeFieldBegin("rate", T_I16, 3);
                  p.writeI16(5);
                  p.writeFieldEnd();
              })),
              "required field EventId not set");
    EXPECT_EQ(ReadError<msg::GeneralInfoItem>(Struct([](TProtocol& p) {
                  p.writeFieldBegin("image", T_I32, 3);
                  p.writeI32(5);
                  p.writeFieldEnd();
              })),
              "required field GeneralId not set");
    EXPECT_EQ(ReadError<msg::GeneralInfoItemList>(Struct([](TProtocol&) {})),
              "required field Items not set");
    EXPECT_EQ(ReadError<msg::GeneralTalkItemList>(Struct([](TProtocol&) {})),
              "required field Items not set");
    EXPECT_EQ(WriteError(msg::GeneralInfoItemList()), "required field Items not set");
    EXPECT_EQ(WriteError(msg::GeneralTalkItemList()), "required field Items not set");

    // A field whose wire type does not match is skipped, not misread.
    msg::GeneralInfoItem skipped;
    // Only generalId fits the record. Field 3 arrives as a string although image is a 32-bit
    // number, and field 9 is not known at all. The reader must consume the whole value of both, or
    // it would lose its place before the stop field.
    const auto bytes = Struct([](TProtocol& p) {
        p.writeFieldBegin("generalId", T_I32, 1);
        p.writeI32(4);
        p.writeFieldEnd();
        p.writeFieldBegin("image", T_STRING, 3);
        p.writeString("not a number");
        p.writeFieldEnd();
        p.writeFieldBegin("unknown", T_I32, 9);
        p.writeI32(1);
        p.writeFieldEnd();
    });
    thrift::Deserialize(skipped, bytes.data(), bytes.size());
    EXPECT_EQ(skipped.get_GeneralId(), 4);
    EXPECT_FALSE(skipped.__isset.image);
}

TEST(GeneralTableRecordsTest, RecordsTravelAndPrintWithTheirPresentFieldsOnly) {
    msg::GeneralInfoItem info(7);
    info.set_GeneralName(std::string("[ff0000]Red[-]"));
    info.set_Image(31);
    // Desc was not set, so it is missing from the text instead of being printed empty, and the
    // markup inside the name is printed as it stands.
    EXPECT_EQ(info.ToString(),
              "GeneralInfoItem(GeneralId: 7, GeneralName: [ff0000]Red[-], Image: 31)");
    const auto bytes = thrift::Serialize(info);
    msg::GeneralInfoItem back;
    thrift::Deserialize(back, bytes.data(), bytes.size());
    // Comparing the printed forms covers the values and the presence of fields together, since an
    // absent field would drop out of the text.
    EXPECT_EQ(back.ToString(), info.ToString());
    EXPECT_FALSE(back.__isset.desc);

    msg::GeneralTalkItem talk(2);
    talk.set_Duration(1500);
    EXPECT_EQ(talk.ToString(), "GeneralTalkItem(EventId: 2, Duration: 1500)");
    // An unset optional field is not written at all: just the id and the duration.
    EXPECT_EQ(thrift::Serialize(talk).size(), (1 + 2 + 2) * 2 + 1);
}

}  // namespace
}  // namespace qx
