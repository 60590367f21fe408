// Fight scripts framed as the server frames them, decoded by the client's response path and routed
// by the dispatch row of response 231 to the fight loader.
#include <gtest/gtest.h>

#include "battle/engine/BattleAreas.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/tests/loader/LoaderFixture.h"
#include "dispatch/tests/StepFixture.h"

namespace qx::battle {
namespace {

using dispatch::kFightSceneId;

class FightRouteTest : public dispatch::steptest::StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        loader::Register();
    }
    QXFightLoader& fights = QXFightLoader::Instance();
};

TEST_F(FightRouteTest, AFightAndItsLaterPartsReachTheLoader) {
    // The battle scene loads (an empty one: the presentation is not part of this test).
    loader->Add(kFightSceneId, R"({"name": "Battle"})");
    auto first = loadertest::Script(0, {1, 2, 3});
    first->set_AttackerName("north");
    dispatch::steptest::Route(231, *first);
    ASSERT_TRUE(fights.Response());
    EXPECT_TRUE(fights.IsFighting);
    EXPECT_EQ(fights.Response()->get_AttackerName(), "north");
    EXPECT_EQ(loadertest::IdsOf(fights.Response()), (std::vector<int32_t>{1, 2, 3}));
    Frames(4);
    EXPECT_EQ(loader->Count(kFightSceneId), 1);

    // Another start while this fight plays is not taken.
    dispatch::steptest::Route(231, *loadertest::Script(0, {9}));
    EXPECT_EQ(fights.Response()->get_AttackerName(), "north");

    dispatch::steptest::Route(231, *loadertest::Script(16, {3, 4, 5}));
    EXPECT_EQ(fights.Response()->get_RespType(), 16);
    EXPECT_EQ(fights.Response()->get_AttackerName(), "north");
    EXPECT_EQ(loadertest::IdsOf(fights.Response()), (std::vector<int32_t>{1, 2, 3, 4, 5}));

    // The result waits for its panel, which is not open.
    dispatch::steptest::Route(231, msg::RpgFightResponse(11));
    ASSERT_TRUE(fights.TempResponse);
    EXPECT_EQ(fights.TempResponse->get_RespType(), 11);
}

}  // namespace
}  // namespace qx::battle
