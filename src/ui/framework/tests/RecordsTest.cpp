// The window-frame and hint records on the wire: required fields, set flags and what is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "thrift/Protocol.h"
#include "thrift/RecordInfo.h"
#include "uirecords/QXPlayerAttribute.h"
#include "uirecords/QXUIBackgroundData.h"
#include "uirecords/QXUIElement.h"
#include "uirecords/QXUIRect.h"
#include "uirecords/UIHintItem.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// Field headers and values as the binary protocol lays them out.
std::string Byte(int8_t type, int16_t id, int8_t value) {
    // One byte-sized field is a type byte, the id high byte first, then the value, so Byte(3, 1,
    // -1) gives 03 00 01 ff.
    return {static_cast<char>(type), static_cast<char>(id >> 8), static_cast<char>(id & 0xff),
            static_cast<char>(value)};
}
std::string I32(int16_t id, int32_t value) {
    // Type 8 is the binary protocol's tag for a 32-bit integer. I32(2, 50101) gives 08 00 02 00 00
    // c3 b5.
    std::string out{'\x08', static_cast<char>(id >> 8), static_cast<char>(id & 0xff)};
    // Shifting from 24 down to 0 puts the most significant byte first, which is the protocol's
    // byte order.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
    return out;
}
// The count constructor is needed because a plain "\0" literal would build an empty string. A zero
// type byte ends a record.
const std::string kStop(1, '\0');

// Turns the outcome of a read into text, so that success ("read") and each failure message fit one
// table column. An exception of another type is not caught here and fails the test.
std::string ReadError(thrift::Record& record, const std::string& bytes) {
    try {
        thrift::Deserialize(record, bytes.data(), bytes.size());
    } catch (const apache::thrift::protocol::TProtocolException& e) {
        return e.what();
    }
    return "read";
}

TEST(UIRecordsTest, MissingRequiredFieldsFailTheRead) {
    // The element and hint records have two required fields each, so they get one row per missing
    // field. The rectangle accepts a lone stop byte, which shows that it requires nothing.
    const struct {
        // A factory rather than an object, since the rows build different record types and use
        // them through the common base.
        std::function<std::shared_ptr<thrift::Record>()> make;
        std::string bytes;
        std::string error;
    } cases[] = {
        {[] { return std::make_shared<msg::QXUIBackgroundData>(); }, I32(3, 9) + kStop,
         "required field SceneId not set"},
        {[] { return std::make_shared<msg::QXPlayerAttribute>(); }, I32(2, 9) + kStop,
         "required field AttributeId not set"},
        {[] { return std::make_shared<msg::QXUIElement>(); }, I32(2, 9) + kStop,
         "required field TemplateId not set"},
        {[] { return std::make_shared<msg::QXUIElement>(); }, I32(1, 9) + kStop,
         "required field ParentRefId not set"},
        {[] { return std::make_shared<msg::UIHintItem>(); }, I32(2, 9) + kStop,
         "required field ShowType not set"},
        {[] { return std::make_shared<msg::UIHintItem>(); }, Byte(3, 1, -1) + kStop,
         "required field SceneId not set"},
        // A field of the wrong type is skipped, so the required one is still missing.
        {[] { return std::make_shared<msg::UIHintItem>(); }, I32(1, 2) + I32(2, 5) + kStop,
         "required field ShowType not set"},
        {[] { return std::make_shared<msg::QXUIRect>(); }, kStop, "read"},
    };
    for (const auto& c : cases) {
        auto record = c.make();
        EXPECT_EQ(ReadError(*record, c.bytes), c.error) << record->GetInfo().name;
    }
}

TEST(UIRecordsTest, AHintWithOnlyItsRequiredFieldsWritesBackTheSameBytes) {
    // The fields stand in id order, as the writer is expected to emit them; otherwise the byte
    // comparisons below could not hold.
    const std::string bytes = Byte(3, 1, -1) + I32(2, 50101) + kStop;
    msg::UIHintItem read;
    thrift::Deserialize(read, bytes.data(), bytes.size());
    // The byte ff has to come back as a signed value, -1 and not 255.
    EXPECT_EQ(read.get_ShowType(), -1);
    EXPECT_EQ(read.get_SceneId(), 50101);
    EXPECT_FALSE(read.__isset.index || read.__isset.message || read.__isset.icon ||
                 read.__isset.modelId || read.__isset.waitfor || read.__isset.templateId ||
                 read.__isset.extraData);
    EXPECT_EQ(thrift::Serialize(read), bytes);
    // Building the record from its two required values must raise no optional flag, or extra
    // fields would show up in these bytes.
    EXPECT_EQ(thrift::Serialize(msg::UIHintItem(-1, 50101)), bytes);

    // SceneId 0 is a legal value of a required field, so it must survive the round trip and not be
    // dropped as a default.
    msg::UIHintItem full(2, 0);
    full.set_Message("Go");
    full.set_ExtraData(std::nullopt);  // flagged but absent: left out
    full.set_Icon(4);
    msg::UIHintItem back;
    const auto written = thrift::Serialize(full);
    thrift::Deserialize(back, written.data(), written.size());
    // The text lists the fields that arrived. ExtraData is missing from it because the writer
    // skipped the empty value, so the reader had no field to flag.
    EXPECT_EQ(back.ToString(), "UIHintItem(ShowType: 2, SceneId: 0, Message: Go, Icon: 4)");
    EXPECT_FALSE(back.__isset.extraData);
}

TEST(UIRecordsTest, AFrameWritesOnlyWhatIsSetAndPresent) {
    msg::QXUIBackgroundData flagged(50101);
    // Setting an empty optional still raises the flag. The writer therefore has to check both flag
    // and value, and the bytes hold just the scene id and the stop.
    flagged.set_Title(std::nullopt);
    EXPECT_TRUE(flagged.__isset.title);
    EXPECT_EQ(thrift::Serialize(flagged), I32(1, 50101) + kStop);

    msg::QXUIBackgroundData frame(50101);
    auto rect = std::make_shared<msg::QXUIRect>();
    // Y is left unset on purpose: the check on the copy below shows that nested records keep their
    // own flags.
    rect->set_X(1500);
    frame.set_FrameworkInfo(rect);
    frame.set_TemplateId(0);
    auto left = std::make_shared<std::vector<std::shared_ptr<msg::QXPlayerAttribute>>>();
    left->push_back(std::make_shared<msg::QXPlayerAttribute>(3));
    left->back()->set_MaxAttributeId(4);
    frame.set_LeftAttributes(left);
    const auto bytes = thrift::Serialize(frame);
    msg::QXUIBackgroundData back;
    thrift::Deserialize(back, bytes.data(), bytes.size());
    // A template id of 0 that is set stays distinct from an unset one.
    EXPECT_TRUE(back.__isset.templateId);
    EXPECT_EQ(back.get_TemplateId(), 0);
    EXPECT_FALSE(back.__isset.rightAttributes);
    EXPECT_FALSE(back.get_FrameworkInfo()->__isset.y);
    EXPECT_EQ(back.get_LeftAttributes()->at(0)->get_MaxAttributeId(), 4);
    // Writing the copy again compares the nested rectangle and the attribute list byte for byte,
    // including fields not checked one by one above.
    EXPECT_EQ(thrift::Serialize(back), bytes);
}

}  // namespace
}  // namespace qx
