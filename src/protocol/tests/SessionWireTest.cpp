/*
 * Checks the exact bytes that session records write and how they read bytes that are incomplete,
 * mistyped or unknown. Expected bytes are given as hex text, which Hex and Unhex convert, or
 * produced from a record's member table, which InfoOf looks up by class name. Many cases damage
 * one field of an otherwise full record, read it and then compare the error message, or the flags
 * and the bytes written again. Tables create records by name through their descriptors, so one
 * loop can cover many classes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/ActivationCodesRequest.h"
#include "protocol/BigFunLeftResource.h"
#include "protocol/BigFunRightResource.h"
#include "protocol/ChatRequest.h"
#include "protocol/ClientUpdateResponse.h"
#include "protocol/ExitGameRequest.h"
#include "protocol/FriendResponse.h"
#include "protocol/FunctionStrongResponse.h"
#include "protocol/IconResponse.h"
#include "protocol/OpenPlatform.h"
#include "protocol/OprationNotifyListResponse.h"
#include "protocol/OprationNotifyRequest.h"
#include "protocol/OprationNotifyResponse.h"
#include "protocol/PlayerBagRequest.h"
#include "protocol/ProtocolRegistry.h"
#include "protocol/QX8_OpenPlatformResponse.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerBigFunResponse.h"
#include "protocol/QX8_PlayerCityNewAllResponse.h"
#include "protocol/QX8_PlayerCityTurnplateInfoResponse.h"
#include "protocol/QX8_PlayerPrestigeResponse.h"
#include "protocol/QX8_PlayerResponse.h"
#include "protocol/QX8_QQHallResponse.h"
#include "protocol/QueryPlayerDetailResponse.h"
#include "protocol/QuestNotifyResponse.h"
#include "protocol/QuestResponse.h"
#include "protocol/ServerRole.h"
#include "protocol/ShortMsgListResponse.h"
#include "protocol/ShortMsgResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/tests/RecordFill.h"
#include "thrift/Protocol.h"

// Wire behaviour of the session records where it is not the plain shape: declaration order
// against id order, optional sub-commands, fields skipped for their wire type, null
// references, names that are C++ keywords or other classes.

namespace com::tolvo::messages {
namespace {

using qx::thrift::BinaryProtocol;
using qx::thrift::Deserialize;
using qx::thrift::Serialize;
using qx::thrift::TProtocolException;
namespace tp = apache::thrift::protocol;

// Gives two lower-case digits per byte, so byte strings compare as readable text and a failure
// shows where they differ.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Taken as unsigned char so that bytes from 0x80 up shift to 8..15; as a negative char they
    // would index in front of the digit table.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Reverses Hex. The input must consist of hex digits, since std::stoi throws when a pair does not
// start with one.
std::string Unhex(const std::string& hex) {
    std::string out;
    // Comparing i + 1 with the size keeps the loop from running on an empty text, where size() - 1
    // would wrap around, and leaves out a single digit at the end.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

using qx::protocol_test::ReadFailure;

// Takes the class name without its namespace. It must belong to a registered record, because the
// lookup result is dereferenced at once.
const qx::thrift::RecordInfo& InfoOf(const char* name) {
    return *ProtocolRegistry().Find(std::string("com.tolvo.messages.") + name);
}

// A field starts with one byte for its type and two for its id, and integers have their high byte
// first, so 30 becomes 0000001e. Field 2 is unset and leaves no trace between ids 1 and 3.
TEST(SessionWire, SmallRecordGoldenBytes) {
    ServerRole role;
    role.set_User_id(7);
    role.set_Level(30);
    // i32 #1 = 7, i32 #3 = 30, stop.
    EXPECT_EQ(Hex(Serialize(role)),
              "080001"
              "00000007"
              "080003"
              "0000001e"
              "00");
}

// Player record fields by id with their values 1, 2, "Lu", "hi", 3, 4, 5, "S1", 11, 12, 13, ...
const char* const kPlayerFields[][2] = {
    {"1",
     "080001"
     "00000001"},
    {"2",
     "080002"
     "00000002"},
    {"3",
     "0b0003"
     "00000002"
     "4c75"},
    {"4",
     "0b0004"
     "00000002"
     "6869"},
    {"7",
     "030007"
     "03"},
    {"8",
     "060008"
     "0004"},
    {"9",
     "080009"
     "00000005"},
    {"10",
     "0b000a"
     "00000002"
     "5331"},
    {"11",
     "03000b"
     "0b"},
    {"12",
     "08000c"
     "0000000c"},
    {"13",
     "08000d"
     "0000000d"},
    {"15",
     "08000f"
     "0000000f"},
    {"16",
     "030010"
     "10"},
    {"22",
     "080016"
     "00000016"},
    {"23",
     "080017"
     "00000017"},
    {"24",
     "080018"
     "00000018"},
    {"25",
     "080019"
     "00000019"},
};

// Joins the table's fields, which stand in ascending id order, skips the ids named in leaveOut and
// adds the stop byte. With an empty list it gives the complete record. The ids are compared as
// text, so "1" does not match "11".
std::string PlayerBytes(const std::vector<std::string>& leaveOut) {
    std::string hex;
    for (const auto& field : kPlayerFields) {
        if (std::find(leaveOut.begin(), leaveOut.end(), field[0]) == leaveOut.end())
            hex += field[1];
    }
    return Unhex(hex + "00");
}

TEST(SessionWire, PlayerRecordTakesDeclarationOrderButWritesByIdOrder) {
    // Constructor order: ..., serverName, serverId, sex, account_id, ...
    QX8_PlayerResponse player(1, 2, "Lu", "hi", 3, 4, 5, "S1", 13, 11, 12, 15, 16, 22, 23, 24, 25);
    // The ninth argument is 13 and the tenth 11. If the constructor followed id order, the server
    // id would come back as 11 and these three checks would fail.
    EXPECT_EQ(player.get_ServerId(), 13);
    EXPECT_EQ(player.get_Sex(), 11);
    EXPECT_EQ(player.get_Account_id(), 12);
    EXPECT_EQ(Hex(Serialize(player)), Hex(PlayerBytes({})));

    QX8_PlayerResponse back;
    // Both calls build the same bytes, and the temporary strings live until the end of the
    // statement, so the pointer stays valid during the read.
    Deserialize(back, PlayerBytes({}).data(), PlayerBytes({}).size());
    EXPECT_EQ(back.ToString(), player.ToString());

    // Required fields are checked in declaration order: serverId (13) comes before sex (11).
    EXPECT_EQ(ReadFailure<QX8_PlayerResponse>(PlayerBytes({"11", "13"})),
              "required field ServerId not set");
    // With 11 and 12 missing, declaration order and id order agree on Sex. The pair 11 and 13
    // above is the one that tells the two orders apart.
    EXPECT_EQ(ReadFailure<QX8_PlayerResponse>(PlayerBytes({"11", "12"})),
              "required field Sex not set");
    // User_id is named although Map_id is listed first in the argument: only the record's own
    // order decides.
    EXPECT_EQ(ReadFailure<QX8_PlayerResponse>(PlayerBytes({"25", "1"})),
              "required field User_id not set");
}

TEST(SessionWire, MissingRequiredFieldsNameTheFirstInFieldOrder) {
    struct Case {
        const char* record;
        int16_t drop;
        const char* message;
    };
    // Each row takes a full record without one field, so the message can name just that field.
    // Messages use the property name, such as IsOnLine, and not the spelling on the wire. Several
    // classes have their required field at an id other than 1, for example 8, 6 or 5.
    const Case cases[] = {
        {"FriendResponse", 8, "required field IsOnLine not set"},
        {"QX8_PlayerBagItemUpdateResponse", 1, "required field Index not set"},
        {"QX8_PlayerBagItemUpdateResponse", 2, "required field Nums not set"},
        {"ServiceProblemListResponse", 1, "required field ServiceProblemList not set"},
        {"ChatAllResponse", 1, "required field ChatType not set"},
        {"QX8_PlayerMarchRequest", 1, "required field ReqType not set"},
        {"QX8_PlayerMarchResponse", 1, "required field RespType not set"},
        {"QX8_PlayerBigFunResponse", 1, "required field ReqType not set"},
        {"QX8_QQHall", 1, "required field HallID not set"},
        {"QX8_QQHallbutton", 1, "required field ButtonID not set"},
        {"QueryPlayerDetailResponse", 2, "required field User_id not set"},
        {"IconResponse", 6, "required field Operation_id not set"},
        {"PlayerCityResponse", 1, "required field ConstructResponseList not set"},
        {"ConstructResponse", 5, "required field NeedMoney not set"},
        {"UpdatePLayerAttributeListResponse", 1, "required field AttrList not set"},
    };
    for (const Case& c : cases) {
        const auto& info = InfoOf(c.record);
        const std::string bytes = qx::protocol_test::FilledBytes(info, c.drop);
        auto record = info.create();
        try {
            Deserialize(*record, bytes.data(), bytes.size());
            // Reached only if the read did not throw. ADD_FAILURE notes it and lets the loop go
            // on, where FAIL would end the test at this row.
            ADD_FAILURE() << c.record << " read without field " << c.drop;
        } catch (const TProtocolException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.record;
        }
    }

    // Several missing: the lowest id of FriendResponse (all in id order) is reported.
    const std::string stop(1, '\0');
    // A lone stop byte is a well-formed record without fields, so the error comes from the
    // required-field check and not from input that ends too early.
    EXPECT_EQ(ReadFailure<FriendResponse>(stop), "required field FriendType not set");
    // A nested element without its required field fails the holder.
    EXPECT_EQ(
        ReadFailure<QX8_QQHallResponse>(qx::protocol_test::FilledBytes(
            InfoOf("QX8_QQHallResponse"), {2,
                                           [](tp::TProtocol& p) {
                                               // The button list of the hall record is written by
                                               // hand here. Its one element has a name (field 2)
                                               // but no id (field 1), so the holder itself is
                                               // complete and the error has to come from inside the
                                               // element.
                                               p.writeFieldBegin("hallButtonList", tp::T_LIST, 2);
                                               // The count must match the number of elements
                                               // written below, because the reader takes exactly
                                               // that many.
                                               p.writeListBegin(tp::T_STRUCT, 1);
                                               p.writeStructBegin("QX8_QQHallbutton");
                                               p.writeFieldBegin("buttonName", tp::T_STRING, 2);
                                               p.writeString("tab");
                                               p.writeFieldEnd();
                                               p.writeFieldStop();
                                               p.writeStructEnd();
                                               p.writeListEnd();
                                               p.writeFieldEnd();
                                           }})),
        "required field ButtonID not set");
}

TEST(SessionWire, FieldsOfAnotherWireTypeAreSkippedAndStayUnflagged) {
    struct Case {
        const char* record;
        int16_t id;
        tp::TType wrongType;
    };
    // The fields listed must be optional: a skipped field counts as missing, and a missing
    // required one would make the read throw instead of leaving the flag down.
    const Case cases[] = {
        {"OprationNotifyRequest", 1, tp::T_BYTE},  // reqType is an i32 here
        {"PlayerBagRequest", 4, tp::T_I32},        // 16 bits wide in the older form
        {"PlayerBagRequest", 5, tp::T_I32},
        {"QX8_PlayerBagRequest", 4, tp::T_I16},
        {"QuestNotifyResponse", 3, tp::T_I32},  // questType is a byte here
        {"QuestResponse", 4, tp::T_BYTE},
        {"FunctionStrongResponse", 8, tp::T_I32},
        {"QX8_PlayerCityTurnplateInfoResponse", 4, tp::T_BYTE},
        {"BigFunRightResource", 6, tp::T_LIST},  // single rewards despite the plural names
        {"BigFunRightResource", 14, tp::T_LIST},
        {"BigFunRightResource", 18, tp::T_LIST},
        {"BigFunLeftResource", 6, tp::T_STRUCT},
        {"BigFunLeftResource", 10, tp::T_STRUCT},
    };
    for (const Case& c : cases) {
        const auto& info = InfoOf(c.record);
        const std::string bytes =
            qx::protocol_test::FilledBytes(info, {c.id, [&](tp::TProtocol& p) {
                                                      // The binary protocol does not write field names, so
                                                      // "x" never reaches the reader. It matches by id and
                                                      // then finds a wire type it does not expect.
                                                      p.writeFieldBegin("x", c.wrongType, c.id);
                                                      // The value has to fit the announced type, since the
                                                      // reader skips by that type. A mismatch here would
                                                      // shift the following bytes and break the read for
                                                      // another reason.
                                                      if (c.wrongType == tp::T_LIST) {
                                                          p.writeListBegin(tp::T_STRUCT, 1);
                                                          p.writeStructBegin("x");
                                                          p.writeFieldStop();
                                                          p.writeStructEnd();
                                                          p.writeListEnd();
                                                      } else if (c.wrongType == tp::T_STRUCT) {
                                                          p.writeStructBegin("x");
                                                          // The struct gets a field of its own so that
                                                          // skipping has to walk through nested content and
                                                          // not just over a stop byte.
                                                          p.writeFieldBegin("y", tp::T_I32, 1);
                                                          p.writeI32(5);
                                                          p.writeFieldEnd();
                                                          p.writeFieldStop();
                                                          p.writeStructEnd();
                                                      } else if (c.wrongType == tp::T_BYTE) {
                                                          p.writeByte(9);
                                                      } else if (c.wrongType == tp::T_I16) {
                                                          p.writeI16(9);
                                                      } else {
                                                          p.writeI32(9);
                                                      }
                                                      p.writeFieldEnd();
                                                  }});
        auto record = info.create();
        // Using up the full length shows that the reader skipped exactly the foreign value and
        // found the next field header in its place.
        EXPECT_EQ(Deserialize(*record, bytes.data(), bytes.size()), bytes.size()) << c.record;
        const auto* field = info.FindId(c.id);
        // An ASSERT, as the next line dereferences the descriptor; a wrong id in the table ends
        // the test here instead of crashing it.
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->IsSet(*record)) << c.record << " field " << c.id;
        // Written again, the record must equal one that never had the field, so neither the
        // foreign value nor a default took its place.
        EXPECT_EQ(Serialize(*record), qx::protocol_test::FilledBytes(info, c.id)) << c.record;
    }
}

TEST(SessionWire, UndeclaredIdsAreSkipped) {
    // Ids that the records leave unused, and one past the last field.
    using qx::thrift::Kind;
    // Each row names a record, an id it does not declare and the kind of value sent under that id.
    // Some ids lie in gaps between declared fields. ClientUpdateResponse has no fields, so id 1 is
    // already unknown to it.
    qx::protocol_test::CheckSkippedFields({{"FriendResponse", 9, Kind::String},
                                           {"QueryPlayerDetailResponse", 5, Kind::String},
                                           {"ShortMsgResponse", 7, Kind::String},
                                           {"QX8_PlayerCityNewAllResponse", 2, Kind::String},
                                           {"QX8_PlayerCityNewAllResponse", 8, Kind::String},
                                           {"QX8_PlayerCityNewAllResponse", 23, Kind::String},
                                           {"QX8_PlayerCityTurnplateInfoResponse", 3, Kind::String},
                                           {"ClientUpdateResponse", 1, Kind::String}});
}

TEST(SessionWire, OptionalSubCommandsAreWrittenOnlyWhenFlagged) {
    // The hall answer without its sub-command reads, keeps it 0 and unflagged, and writes no
    // field 1.
    const auto& hallInfo = InfoOf("QX8_QQHallResponse");
    // Filled except for field 1. The record reads without error, which shows that the sub-command
    // is optional here, and equality with these bytes after writing shows that no default was
    // added.
    const std::string hallBytes = qx::protocol_test::FilledBytes(hallInfo, 1);
    QX8_QQHallResponse hall;
    Deserialize(hall, hallBytes.data(), hallBytes.size());
    EXPECT_EQ(hall.get_RespType(), 0);
    EXPECT_FALSE(hall.__isset.respType);
    EXPECT_EQ(Serialize(hall), hallBytes);

    OprationNotifyRequest notice;
    notice.set_ReqType(1);
    // 100307 is 0x187d3, which gives the bytes 000187d3. The type set to 0 on the next line is
    // still written, as its flag is up.
    notice.set_Id(100307);
    notice.set_Type(0);
    // i32 #1, i32 #2, byte #3.
    EXPECT_EQ(Hex(Serialize(notice)),
              "080001"
              "00000001"
              "080002"
              "000187d3"
              "030003"
              "00"
              "00");

    OprationNotifyResponse entry;
    // Type is set before Id, yet Id comes first in the bytes because its field id is lower. 25 is
    // 0x19 in a single byte.
    entry.set_Type(25);
    entry.set_Id(7);
    EXPECT_EQ(Hex(Serialize(entry)),
              "080001"
              "00000007"
              "030002"
              "19"
              "00");
}

TEST(SessionWire, NullReferences) {
    // Flagged but null: not written.
    ExitGameRequest exit;
    // Setting null still raises the flag, so the writer has to check the pointer too. What remains
    // of the record is the stop byte.
    exit.set_AwardList(nullptr);
    EXPECT_TRUE(exit.__isset.awardList);
    EXPECT_EQ(Hex(Serialize(exit)), "00");

    // A null required text fails before its header; what came before stays written.
    ActivationCodesRequest code;
    code.set_ReqType(0);
    // The record is written to a writer held by the test instead of through Serialize, so the
    // bytes produced before the exception can still be looked at.
    auto writer = BinaryProtocol::Writer();
    try {
        code.write(writer.get());
        ADD_FAILURE() << "wrote a null code";
    } catch (const TProtocolException& e) {
        EXPECT_EQ(e.getType(), TProtocolException::INVALID_DATA);
        EXPECT_STREQ(e.what(), "required field ActivationCodes not set");
    }
    // Type 03, id 0001 and the value 0 of the first field. There is no header for field 2 and no
    // stop byte, so the error came before anything of the missing text was written.
    EXPECT_EQ(Hex(writer->Written()),
              "030001"
              "00");

    ChatRequest chat;
    chat.set_Content("hello");
    // The nickname is required and null until set. Setting it to an empty text is enough to make
    // the record writable, because null and empty are different states.
    EXPECT_THROW(Serialize(chat), TProtocolException);
    chat.set_NickName("");
    // The first field was never set but is written as 0, unlike an unset optional one. The empty
    // nickname takes a header and a length of 0; "hello" has length 5.
    EXPECT_EQ(Hex(Serialize(chat)),
              "030001"
              "00"
              "0b0002"
              "00000000"
              "0b0003"
              "00000005"
              "68656c6c6f"
              "00");

    // Only the required pair goes into the required-fields constructor, whatever stands between.
    IconResponse icon(-100, 42);
    // -100 in one byte is 256 - 100 = 156, or 9c, and 42 is 2a. The ids jump from 1 to 6: the
    // optional fields in between stay unset although the constructor takes its two values side by
    // side.
    EXPECT_EQ(Hex(Serialize(icon)),
              "030001"
              "9c"
              "080006"
              "0000002a"
              "00");

    // The bag request built with its sub-command alone writes field 1 only.
    EXPECT_EQ(Hex(Serialize(QX8_PlayerBagRequest(3))),
              "030001"
              "03"
              "00");
}

TEST(SessionWire, RecordsWithNothingSetWriteOnlyTheStopAndReadBackUnflagged) {
    EXPECT_EQ(InfoOf("ClientUpdateResponse").fieldCount, 0u);
    // Records belong here only if they have no required fields. A required number would be written
    // as 0 and a required null reference would throw, so adding a required field to one of these
    // classes breaks this test.
    const char* const names[] = {"ClientUpdateResponse",
                                 "OpenPlatform",
                                 "ChatResponse",
                                 "QX8_playerUpdateNotifyRequest",
                                 "QX8_PlayerCharacterRequest",
                                 "QX8_PlayerCityNewAllResponse",
                                 "QX8_QQHallResponse"};
    for (const char* name : names) {
        const auto& info = InfoOf(name);
        auto empty = info.create();
        const std::string bytes = Serialize(*empty);
        EXPECT_EQ(Hex(bytes), "00") << name;
        auto back = info.create();
        // One byte is used, the stop. Reading it must not raise any flag, which the loop below
        // checks through the member table; for the record without fields that loop has nothing to
        // do.
        EXPECT_EQ(Deserialize(*back, bytes.data(), bytes.size()), 1u) << name;
        for (const auto& f : info.Fields())
            EXPECT_FALSE(f.IsSet(*back)) << name << "." << f.wireName;
    }
}

// In the bytes below, 0d opens a map and is followed by its key type, value type and count. The
// outer map has one entry with key 3. The inner one announces 3 entries: 3c (60) with 10, 3c again
// with 12, and 3d (61) with 20.
TEST(SessionWire, PrestigeMapOfMapsKeepsTheLastValueOfARepeatedKey) {
    // map<i32, map<byte, i32>>: level 3 -> {60: 10, 60: 12, 61: 20}.
    const std::string bytes = Unhex(
        "030001"
        "00"
        "080002"
        "00000003"
        "0d0003"
        "08"
        "0d"
        "00000001"
        "00000003"
        "03"
        "08"
        "00000003"
        "3c"
        "0000000a"
        "3c"
        "0000000c"
        "3d"
        "00000014"
        "00");
    QX8_PlayerPrestigeResponse prestige;
    Deserialize(prestige, bytes.data(), bytes.size());
    ASSERT_TRUE(prestige.__isset.playerPrestigeMap);
    const auto& level = *prestige.get_PlayerPrestigeMap()->at(3);
    // Three entries were announced but two remain: the second 60 replaced the value of the first
    // instead of adding an entry.
    EXPECT_EQ(level.size(), 2u);
    EXPECT_EQ(level.at(60), 12);
    EXPECT_EQ(level.at(61), 20);
    // Written back with the repeated key once, in key order of arrival.
    EXPECT_EQ(Hex(Serialize(prestige)),
              "030001"
              "00"
              "080002"
              "00000003"
              "0d0003"
              "08"
              "0d"
              "00000001"
              "00000003"
              "03"
              "08"
              "00000002"
              "3c"
              "0000000c"
              "3d"
              "00000014"
              "00");
}

TEST(SessionWire, KeywordAndClassNamedProperties) {
    // Wire name "friend" is a C++ keyword; its property is Friend and its flag friend_.
    QueryPlayerDetailResponse detail(5);
    // User_name and id are set by hand because a nested record is written under the same rules as
    // a top-level one, and its required texts must not be null.
    auto mate = std::make_shared<FriendResponse>();
    mate->set_UserName("Zhao");
    mate->set_User_id(9);
    detail.set_Friend(mate);
    EXPECT_TRUE(detail.__isset.friend_);
    const std::string bytes = Serialize(detail);
    QueryPlayerDetailResponse back;
    Deserialize(back, bytes.data(), bytes.size());
    ASSERT_TRUE(back.get_Friend());
    EXPECT_EQ(back.get_Friend()->get_UserName(), "Zhao");
    // The descriptor is found by the property name "Friend", while its wire name keeps the
    // lower-case spelling. Code that looks fields up must use the name that fits the lookup.
    const auto* friendField = QueryPlayerDetailResponse::Info().FindProperty("Friend");
    ASSERT_NE(friendField, nullptr);
    EXPECT_STREQ(friendField->wireName, "friend");

    // Properties that share their name with a record class.
    QX8_OpenPlatformResponse platforms(0);
    auto one = std::make_shared<OpenPlatform>();
    one->set_PlatformId(10);
    platforms.set_OpenPlatform(one);
    QX8_OpenPlatformResponse platformsBack;
    const std::string platformBytes = Serialize(platforms);
    Deserialize(platformsBack, platformBytes.data(), platformBytes.size());
    // An ASSERT, since the next line reads through the pointer.
    ASSERT_TRUE(platformsBack.get_OpenPlatform());
    EXPECT_EQ(platformsBack.get_OpenPlatform()->get_PlatformId(), 10);

    ShortMsgListResponse mail(1);
    auto letter = std::make_shared<ShortMsgResponse>();
    // Bit 40 lies outside 32 bits, so an id narrowed on its way through the nested record would
    // come back as 0.
    letter->set_MsgID(int64_t{1} << 40);
    mail.set_ShortMsgResponse(letter);
    OprationNotifyListResponse notices;
    notices.set_OprationNotifyResponse(std::make_shared<OprationNotifyResponse>());
    struct Case {
        const qx::thrift::RecordInfo& holder;
        const char* property;
        const qx::thrift::RecordInfo& nested;
    };
    const Case cases[] = {
        {QX8_OpenPlatformResponse::Info(), "OpenPlatform", OpenPlatform::Info()},
        {ShortMsgListResponse::Info(), "ShortMsgResponse", ShortMsgResponse::Info()},
        {OprationNotifyListResponse::Info(), "OprationNotifyResponse",
         OprationNotifyResponse::Info()},
    };
    for (const Case& c : cases) {
        const auto* field = c.holder.FindProperty(c.property);
        ASSERT_NE(field, nullptr) << c.property;
        // Compared by address: the field type must lead to the very descriptor that Info()
        // returns, not to an equal copy. This shows that a property named like a class still
        // refers to that class.
        EXPECT_EQ(&field->type->record(), &c.nested) << c.property;
    }
    ShortMsgListResponse mailBack;
    const std::string mailBytes = Serialize(mail);
    Deserialize(mailBack, mailBytes.data(), mailBytes.size());
    EXPECT_EQ(mailBack.get_ShortMsgResponse()->get_MsgID(), int64_t{1} << 40);
}

}  // namespace
}  // namespace com::tolvo::messages
