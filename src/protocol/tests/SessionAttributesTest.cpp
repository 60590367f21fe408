#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/session/PlayerAttributes.h"

namespace qx::session {
namespace {

std::shared_ptr<UpdatePlayerAttributeResponse> Attr(int16_t id) {
    return std::make_shared<UpdatePlayerAttributeResponse>(id);
}

TEST(SessionAttributes, ListenersGetTheFirstFlaggedForm) {
    auto both = Attr(30);
    both->set_Attribute_value_long(int64_t{5} << 32);
    both->set_Attribute_value(7);
    EXPECT_EQ(FirstValueForm(*both), AttributeValueType::Int);
    EXPECT_EQ(AttributeInt(both.get()), 7);
    EXPECT_EQ(AttributeLong(both.get()), int64_t{5} << 32);

    auto text = Attr(156);
    text->set_Attribute_map(nullptr);
    text->set_Attribute_str("Lu");
    EXPECT_EQ(FirstValueForm(*text), AttributeValueType::String);
    EXPECT_EQ(FirstValueForm(*Attr(1)), AttributeValueType::None);

    auto onlyInt = Attr(3);
    onlyInt->set_Attribute_value(-4);
    EXPECT_EQ(AttributeLong(onlyInt.get()), -4);
    EXPECT_EQ(AttributeLong(nullptr), 0);
    EXPECT_EQ(AttributeInt(nullptr), 0);
}

TEST(SessionAttributes, NegativeIdsCarryTheLongValueOfTheirPartner) {
    auto fighting = Attr(30);
    fighting->set_Attribute_value(123);
    auto fightingLong = Attr(-30);
    fightingLong->set_Attribute_value_long(int64_t{9} << 31);
    auto orphan = Attr(-105);
    orphan->set_Attribute_value_long(77);
    auto level = Attr(3);
    level->set_Attribute_value(50);
    std::vector<std::shared_ptr<UpdatePlayerAttributeResponse>> list{
        fightingLong, fighting, nullptr, orphan, level, Attr(INT16_MIN)};
    ApplyLongValueEntries(list);
    EXPECT_EQ(AttributeLong(fighting.get()), int64_t{9} << 31);
    EXPECT_FALSE(fighting->__isset.attribute_value);
    EXPECT_EQ(FirstValueForm(*fighting), AttributeValueType::Long);
    EXPECT_EQ(AttributeLong(level.get()), 50);
    EXPECT_TRUE(level->__isset.attribute_value);
    EXPECT_EQ(list.size(), 6u);
}

}  // namespace
}  // namespace qx::session
