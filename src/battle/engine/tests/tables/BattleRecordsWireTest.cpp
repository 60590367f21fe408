// The battle configuration records on the wire: the required fields each record checks after
// reading and before writing, and the built content tables read back, written and read again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "battlerecords/BattleRecordRegistry.h"
#include "battlerecords/QXFActionData.h"
#include "battlerecords/QXFActionDict.h"
#include "battlerecords/QXFActionPiece.h"
#include "battlerecords/QXFBufferDict.h"
#include "battlerecords/QXFFightAssetData.h"
#include "battlerecords/QXFFightAssetDatas.h"
#include "battlerecords/QXFForce.h"
#include "battlerecords/QXFMotion.h"
#include "battlerecords/QXFRTAction.h"
#include "battlerecords/QXFRTActionData.h"
#include "battlerecords/QXFRTSkill.h"
#include "battlerecords/QXFRoleDict.h"
#include "battlerecords/QXFSkill.h"
#include "staterecords/QXFRoleGenerateTemplete.h"
#include "staterecords/StateRecordRegistry.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using thrift::TType;

// A field written by hand: its id and wire type, with a small value of that type.
struct Field {
    int16_t id;
    TType type;
};

// Fields go out in exactly the order given, with no check against any record, which lets a case
// leave fields out, reorder them or give them a wrong type. The names "S" and "f" do not matter,
// since the binary protocol writes only types and ids.
std::string Struct(const std::vector<Field>& fields) {
    auto out = thrift::BinaryProtocol::Writer();
    out->writeStructBegin("S");
    for (const auto& field : fields) {
        out->writeFieldBegin("f", field.type, field.id);
        switch (field.type) {
            case TType::T_BOOL:
                out->writeBool(true);
                break;
            case TType::T_BYTE:
                out->writeByte(1);
                break;
            case TType::T_I32:
                out->writeI32(7);
                break;
            case TType::T_STRING:
                out->writeString(std::string("x"));
                break;
            default:
                // The failure does not end the function, and the field header is already written
                // without a value, so the bytes from here on are malformed. A case that needs
                // another wire type needs a branch for it above.
                ADD_FAILURE() << "no value for that type";
                break;
        }
        out->writeFieldEnd();
    }
    // The stop byte ends the struct; without it a reader would look for another field header past
    // the end of the bytes.
    out->writeFieldStop();
    out->writeStructEnd();
    return out->Written();
}

// The battle registry is asked first and the state registry second, so one helper serves the
// records of both. The result can still be null, which ReadOutcome reports as text and the table
// test asserts against.
std::shared_ptr<thrift::Record> Create(const std::string& name) {
    const std::string full = "com.tolvo.messages." + name;
    if (auto made = msg::BattleRecordRegistry().Create(full)) return made;
    return msg::StateRecordRegistry().Create(full);
}

// "read" when the bytes read, else the failure's text.
std::string ReadOutcome(const std::string& name, const std::string& bytes) {
    auto record = Create(name);
    if (!record) return "no such record";
    try {
        thrift::Deserialize(*record, bytes.data(), bytes.size());
    } catch (const thrift::TProtocolException& e) {
        // The exception's type is checked here once, so the cases need to compare only its text.
        // An exception of another class is not caught and fails the test.
        EXPECT_EQ(e.getType(), thrift::TProtocolException::INVALID_DATA) << name;
        return e.what();
    }
    return "read";
}

// Only the outcome matters here; the serialized bytes are dropped.
std::string WriteOutcome(const thrift::Record& record) {
    try {
        thrift::Serialize(record);
    } catch (const thrift::TProtocolException& e) {
        return e.what();
    }
    return "written";
}

constexpr TType I32 = TType::T_I32;
constexpr TType BYTE = TType::T_BYTE;

TEST(BattleRecordsWireTest, ReadingChecksTheRequiredFieldsInTheirOrder) {
    struct Case {
        const char* record;
        std::vector<Field> fields;
        const char* outcome;
    };
    // When several required fields are missing, the lowest id is the one named. QXFSkillData with
    // only field 4 lacks 1, 2, 3 and 5 and reports field 1, ParticleTemplateId; with 1, 3 and 5 it
    // lacks 2 and 4 and reports field 2, LanuchType. The order on the wire is free: the same five
    // fields written backwards still read. In the last case field 2 arrives as an I32 instead of a
    // byte, is skipped, and so counts as missing.
    const std::vector<Case> cases = {
        {"QXFRole", {{2, I32}}, "required field Id not set"},
        {"QXFRole", {{1, I32}}, "read"},
        {"QXFRoleMotion", {{2, BYTE}}, "required field Id not set"},
        {"QXFRoleDict", {}, "read"},
        {"QXFRoleAttribute", {}, "read"},
        {"QXFSkillData", {{4, BYTE}}, "required field ParticleTemplateId not set"},
        {"QXFSkillData", {{1, I32}, {2, BYTE}}, "required field LanuchPositionIndex not set"},
        {"QXFSkillData", {{1, I32}, {3, I32}, {5, I32}}, "required field LanuchType not set"},
        {"QXFSkillData",
         {{1, I32}, {2, BYTE}, {3, I32}, {4, BYTE}},
         "required field TargetPositionIndex not set"},
        {"QXFSkillData", {{5, I32}, {4, BYTE}, {3, I32}, {2, BYTE}, {1, I32}}, "read"},
        {"QXFSkill", {}, "required field Current not set"},
        {"QXFRTSkill", {{2, TType::T_BOOL}}, "required field Data not set"},
        {"QXFMotion", {}, "read"},
        {"QXFForce", {{2, I32}}, "required field TargetType not set"},
        {"QXFUIData", {}, "read"},
        {"QXFCameraAnimation", {{15, I32}}, "required field TargetType not set"},
        {"QXFActionDict", {}, "required field Items not set"},
        {"QXFAction", {{3, I32}}, "required field Id not set"},
        {"QXFActionPiece", {{2, I32}, {3, I32}}, "required field Items not set"},
        {"QXFActionData", {{8, I32}}, "required field Delay not set"},
        {"QXFRTAction", {{1, I32}}, "required field Items not set"},
        {"QXFRTActionPiece", {{2, I32}}, "required field Items not set"},
        {"QXFRTActionData", {{2, TType::T_BOOL}}, "required field Data not set"},
        {"QXFBufferDict", {}, "required field Items not set"},
        {"QXFBuffer", {{6, TType::T_BOOL}}, "required field Id not set"},
        {"QXFBufferParticle", {{1, I32}}, "required field PositionIndex not set"},
        {"QXFBufferTrigger", {}, "read"},
        {"QXFFightAssetData", {{1, I32}}, "required field GeneralId not set"},
        {"QXFFightAssetData", {{4, I32}}, "required field SkillId not set"},
        {"QXFFightAssetDatas", {}, "required field SkillAssets not set"},
        {"QXFRoleGenerateTemplete", {}, "required field Items not set"},
        {"QXFModelItem", {{2, I32}}, "required field Id not set"},
        {"QXFModelItem", {{1, I32}}, "read"},
        {"QXRoleTexture", {}, "read"},
        // An id the record does not define and a wrong wire type are passed over.
        {"QXFRole", {{1, I32}, {40, I32}, {2, TType::T_STRING}}, "read"},
        {"QXFSkillData",
         {{1, I32}, {2, I32}, {3, I32}, {4, BYTE}, {5, I32}},
         "required field LanuchType not set"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadOutcome(c.record, Struct(c.fields)), c.outcome) << c.record;
}

TEST(BattleRecordsWireTest, WritingRefusesANullRequiredRecordOrList) {
    // Writing looks at the pointers and not at set flags: a required record or list that is null
    // stops it, whether it was left at its default or passed as null to the constructor, as for
    // QXFRTAction. A required number that was never assigned is still written with its default.
    std::vector<std::pair<std::shared_ptr<thrift::Record>, const char*>> cases = {
        {std::make_shared<msg::QXFActionDict>(), "required field Items not set"},
        {std::make_shared<msg::QXFActionPiece>(), "required field Items not set"},
        {std::make_shared<msg::QXFRTAction>(5, nullptr), "required field Items not set"},
        {std::make_shared<msg::QXFRTActionData>(), "required field Data not set"},
        {std::make_shared<msg::QXFSkill>(), "required field Current not set"},
        {std::make_shared<msg::QXFRTSkill>(), "required field Data not set"},
        {std::make_shared<msg::QXFBufferDict>(), "required field Items not set"},
        {std::make_shared<msg::QXFFightAssetDatas>(), "required field SkillAssets not set"},
        {std::make_shared<msg::QXFRoleGenerateTemplete>(), "required field Items not set"},
        // Scalars always have a value to write.
        {std::make_shared<msg::QXFForce>(), "written"},
        {std::make_shared<msg::QXFActionData>(), "written"},
    };
    for (const auto& [record, outcome] : cases)
        EXPECT_EQ(WriteOutcome(*record), outcome) << record->GetInfo().name;
}

TEST(BattleRecordsWireTest, OptionalFieldsTravelOnlyWhenSetAndPrintByProperty) {
    msg::QXFMotion motion;
    EXPECT_EQ(thrift::Serialize(motion).size(), 1u);  // the stop byte alone
    motion.set_Id(110);
    // False is stored on purpose: the set flag decides whether an optional field travels, so
    // Freeze must arrive as set although its value is the default.
    motion.set_Freeze(false);
    msg::QXFMotion back;
    // The bytes are kept in a named variable because the reader takes a bare pointer and a size,
    // which must both refer to one buffer that is still alive.
    const auto bytes = thrift::Serialize(motion);
    thrift::Deserialize(back, bytes.data(), bytes.size());
    EXPECT_TRUE(back.__isset.id);
    EXPECT_TRUE(back.__isset.freeze);
    // Speed was never assigned, so it was not written and must stay unset on the other side; a
    // default value arriving as set would change how the motion is read.
    EXPECT_FALSE(back.__isset.speed);
    EXPECT_EQ(back.ToString(), "QXFMotion(Id: 110, Freeze: False)");
    // A record whose first field is required prints a separator before every field.
    EXPECT_EQ(msg::QXFForce(12).ToString(), "QXFForce(TargetType: 12)");
    msg::QXFFightAssetData asset(3, 7);
    asset.set_Audios(nullptr);  // set, but a null list is neither written nor printed
    EXPECT_EQ(asset.ToString(), "QXFFightAssetData(SkillId: 3, GeneralId: 7)");
    EXPECT_EQ(WriteOutcome(asset), "written");
}

// A file that cannot be opened gives an empty string and no error, so the caller has to check for
// that. Binary mode keeps the platform from translating line ends inside the records.
std::string ReadBuilt(const std::string& name) {
    std::ifstream in(
        std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift" / (name + ".bytes"),
        std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BattleRecordsWireTest, TheBuiltTablesReadWriteAndCopyToTheSameBytes) {
    for (const char* name : {"QXFRoleDict", "QXFActionDict", "QXFBufferDict", "QXFFightAssetDatas",
                             "QXFRoleGenerateTemplete"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBuilt(name);
        // Stops before the reader is given no bytes at all, so a missing file shows up as such and
        // not as a protocol error. An assertion that fails in this loop also ends the test for the
        // tables after it.
        ASSERT_FALSE(bytes.empty());
        auto root = Create(name);
        ASSERT_TRUE(root);
        thrift::Deserialize(*root, bytes.data(), bytes.size());
        // Equal bytes mean that no field was skipped as unknown or mistyped, that unset optional
        // fields were not added, and that maps kept their entries in the order of the file.
        EXPECT_EQ(thrift::Serialize(*root), bytes);
        // The copy is compared both by bytes and by text, so a field or set flag that copying
        // forgets shows up as a difference from the file.
        auto copy = root->DeepCopyRecord();
        EXPECT_EQ(thrift::Serialize(*copy), bytes);
        EXPECT_EQ(copy->ToString(), root->ToString());
    }
}

}  // namespace
}  // namespace qx
