/*
 * Checks that the state readers answer 0 when no mirror is in place and the mirrored values while
 * the fakes live, and that the fake player notifies its listeners as they registered. The first
 * test scopes its fakes so that the readers can be asked again after they are destroyed; the
 * second drives one fake directly and compares the recorded calls in order.
 */
#include <gtest/gtest.h>

#include "ui/framework/tests/StateFakes.h"

namespace qx {
namespace {

struct Recorder : IPlayerUpdateListener {
    std::vector<std::pair<int32_t, int64_t>> calls;
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType) override {
        calls.emplace_back(type, AttributeNumber(value));
    }
};

TEST(StateSeams, ReadersAnswerZeroWithoutMirrorsAndTheMirrorsValuesWithThem) {
    EXPECT_EQ(ui::state::PlayerI32(AttributeId(PlayerAttribute::playerLevel)), 0);
    EXPECT_EQ(ui::state::BagCount(7), 0);
    {
        testing::StateFakes fakes;
        // Five billion does not fit in 32 bits, so a reader that narrowed the value would fail
        // below.
        fakes.player->Set(AttributeId(PlayerAttribute::gold), int64_t{5'000'000'000});
        fakes.bag->Set(7, 12);
        EXPECT_EQ(ui::state::PlayerI64(AttributeId(PlayerAttribute::gold)), 5'000'000'000);
        EXPECT_EQ(ui::state::BagCount(7), 12);
    }
    EXPECT_EQ(ui::state::PlayerI64(AttributeId(PlayerAttribute::gold)), 0);
}

TEST(StateSeams, FakePlayerTellsListenersOnceEachAndAtOnceWhenAsked) {
    testing::FakePlayerState player;
    player.Set(3, int32_t{9});
    Recorder r;
    // The flag asks for the current value at once, which gives {3, 9}; the next Set gives {3, 10}.
    player.Regist(&r, 3, true);
    player.Regist(&r, 3, false);  // a duplicate is not kept
    player.Set(3, int32_t{10});
    EXPECT_EQ(r.calls, (std::vector<std::pair<int32_t, int64_t>>{{3, 9}, {3, 10}}));
    player.Unregist(&r, 3);
    player.Set(3, int32_t{11});
    EXPECT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(AttributeNumber(std::string("x")), 0);
}

}  // namespace
}  // namespace qx
