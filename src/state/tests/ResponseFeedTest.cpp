// The feed the state tests stand on: records come back from the real response path as the
// classes the client's type table names.
#include <gtest/gtest.h>

#include "ResponseFeed.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"

namespace qx {
namespace {
namespace msg = com::tolvo::messages;

TEST(ResponseFeedTest, AttributePushesComeBackAsTheirClassesWithTheirSlots) {
    // Has to come first, since decoding depends on the registered response types.
    feed::UseContentResponseTypes();
    msg::UpdatePlayerAttributeResponse one;
    one.set_Attribute_id(8);
    // Only the long slot is filled, so the check of __isset below shows that decoding does not
    // mark the 32-bit slot as set.
    one.set_Attribute_value_long(int64_t{1} << 40);
    msg::UpdatePLayerAttributeListResponse list;
    list.set_AttrList(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
            std::vector{std::make_shared<msg::UpdatePlayerAttributeResponse>(one)}));

    // Both records go into one frame and must come back as two, in the order they were put in.
    const auto decoded = feed::Frame({{37, &one}, {38, &list}}, true);
    ASSERT_EQ(decoded.size(), 2u);
    auto first = decoded[0]->As<msg::UpdatePlayerAttributeResponse>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_Attribute_id(), 8);
    EXPECT_FALSE(first->__isset.attribute_value);
    EXPECT_EQ(first->get_Attribute_value_long(), int64_t{1} << 40);
    auto second = decoded[1]->As<msg::UpdatePLayerAttributeListResponse>();
    ASSERT_TRUE(second && second->get_AttrList());
    EXPECT_EQ(second->get_AttrList()->size(), 1u);
    // Type 37 stands for a single attribute, so a list sent under it gives null instead of a
    // wrongly typed record.
    EXPECT_FALSE(feed::Decode(37, list)) << "a record of another class than the type names";
}

}  // namespace
}  // namespace qx
