// The dev world's answer to where an item is found: the sources under the id asked for, every one
// with a picture of the content, and a currency's sources as well.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/QX8_FindAllResponse.h"
#include "protocol/QX8_FindRequest.h"
#include "protocol/QX8_FindResponse.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/FindWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/WorldCalls.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using FindRecords = std::vector<std::pair<int16_t, std::string>>;

// Puts one request to the world and returns its replies as pairs of message id and serialized
// body. The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
// value; callers therefore assert the number of replies before reading one.
FindRecords FindSources(FindWorld& world, int8_t kind, int32_t id) {
    msg::QX8_FindRequest request;
    request.set_ReqType(kind);
    request.set_Id(id);
    FindRecords got;
    EXPECT_TRUE(AskWorld(world, LoginRoad::kCaptainRole, FindWorld::kFindRequest, request, got));
    return got;
}

TEST(FindWorld, AnItemsSourcesComeUnderItsIdAndACurrencysToo) {
    FindWorld world;
    for (const int32_t item : {20002, 20901}) {
        SCOPED_TRACE(item);
        auto got = FindSources(world, FindWorld::kFindSources, item);
        ASSERT_EQ(got.size(), 1u);
        // The id is checked before the body is decoded, since the bytes only make sense as the
        // message type they were written from.
        ASSERT_EQ(got[0].first, FindWorld::kFindAnswer);
        msg::QX8_FindAllResponse answer;
        thrift::Deserialize(answer, got[0].second.data(), got[0].second.size());
        EXPECT_EQ(answer.get_Id(), item) << "the id asked for";
        ASSERT_TRUE(answer.get_Finds());
        ASSERT_FALSE(answer.get_Finds()->empty());
        // Gathered over the whole list: each item needs at least one source of either kind, in no
        // particular order. An open source must have a target and a closed one a message; an unset
        // field counts as empty.
        bool open = false, closed = false;
        for (const auto& find : *answer.get_Finds()) {
            ASSERT_TRUE(find);
            EXPECT_TRUE(qx::features::generals::test::ContentHoldsUiImage(find->get_Icon()))
                << "picture " << find->get_Icon();
            (find->get_IsOpen() ? open : closed) = true;
            if (find->get_IsOpen())
                EXPECT_FALSE(find->get_Find().value_or("").empty()) << "an open source leads";
            else
                EXPECT_FALSE(find->get_NotOpenMsg().value_or("").empty()) << "says why not";
        }
        EXPECT_TRUE(open && closed) << "an open source and a closed one";
    }
    // A currency's guide asks with its type and id 0: answered too, not warned.
    for (const int8_t currency : {1, 7, 14}) {
        SCOPED_TRACE(currency);
        // Here the request type itself is the currency and the id stays 0, so the answer is
        // matched by its RespType, not by its Id as for items.
        auto got = FindSources(world, currency, 0);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].first, FindWorld::kFindAnswer);
        msg::QX8_FindAllResponse answer;
        thrift::Deserialize(answer, got[0].second.data(), got[0].second.size());
        EXPECT_EQ(answer.get_RespType(), currency);
        ASSERT_TRUE(answer.get_Finds());
        EXPECT_FALSE(answer.get_Finds()->empty());
    }
}

}  // namespace
}  // namespace qx::devserver
