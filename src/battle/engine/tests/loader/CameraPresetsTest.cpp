// Camera presets from the constant dictionary, the team centre over the role roster, and the
// camera conversions that must stay defined for boxes without roles and rounding past [-1, 1].
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "battle/engine/loader/camera/CameraMath.h"
#include "battle/engine/tests/loader/LoaderFixture.h"

namespace qx::battle::loadertest {
namespace {

// The key is the text id modulo 10, and the first text with a given digit wins. 501 becomes preset
// 1, 503 becomes 3, and 511 would be 1 again and is dropped. 504 and 505 yield no preset, and
// their failure does not affect the others.
TEST_F(LoaderTest, PresetsAreKeyedByTheLastDigitOfTheirTextId) {
    Consts()
        .IntList(QXFightLoader::kCameraPresetTexts, {501, 503, 511, 504, 505})
        .Text(501, R"({"EnablePosition": true, "Radius": 12000})")
        .Text(503, R"({"ZoomValue": 3000})")
        .Text(511, R"({"ZoomValue": 1})")  // same last digit as 501: not taken
        .Text(504, "not json")
        .Use();  // 505 has no text
    loader.SetResponse(Script(0, {1}));
    auto first = loader.GetCameraData(1);
    ASSERT_TRUE(first);
    // The requested id is reduced the same way, 11 to 1, and the same shared object comes back
    // instead of a copy.
    EXPECT_EQ(loader.GetCameraData(11), first);
    EXPECT_TRUE(first->__isset.enablePosition && first->get_EnablePosition());
    EXPECT_EQ(first->get_Radius(), 12000);
    // Keys absent from the text leave their set flags false, so a reader can tell a value that was
    // not given from a zero.
    EXPECT_FALSE(first->__isset.zoomValue || first->__isset.verticalAngle ||
                 first->__isset.shakeDuration);
    ASSERT_TRUE(loader.GetCameraData(3));
    EXPECT_EQ(loader.GetCameraData(3)->get_ZoomValue(), 3000);
    EXPECT_FALSE(loader.GetCameraData(2));
    EXPECT_FALSE(loader.GetCameraData(4)) << "a text that does not parse";
    EXPECT_FALSE(loader.GetCameraData(5)) << "no text";
    // In C++ -1 % 10 is -1, so the lookup misses and does not fall on preset 1.
    EXPECT_FALSE(loader.GetCameraData(-1)) << "negative ids keep their sign";
}

TEST_F(LoaderTest, ChildFightsTakeTheirOwnPresetsAndEachFightBuildsThemAgain) {
    Consts()
        .IntList(QXFightLoader::kCameraPresetTexts, {501})
        .IntList(QXFightLoader::kChildCameraPresetTexts, {601})
        .Text(501, R"({"Radius": 1})")
        .Text(601, R"({"Radius": 2})")
        .Use();
    // The child flag of the held script selects the list, so it must be set before the first
    // preset is read. Both 501 and 601 end in 1; only the radius shows which list was used.
    auto child = Script(0, {1});
    child->set_IsChildFight(true);
    loader.SetResponse(child);
    ASSERT_TRUE(loader.GetCameraData(1));
    EXPECT_EQ(loader.GetCameraData(1)->get_Radius(), 2);
    // Presets are built on first use and then kept. Dropping the fight drops them too, so the next
    // fight reads its own list.
    loader.ClearAll(false);
    loader.SetResponse(Script(0, {1}));
    ASSERT_TRUE(loader.GetCameraData(1));
    EXPECT_EQ(loader.GetCameraData(1)->get_Radius(), 1);
}

TEST_F(LoaderTest, TheTeamCentreBoxesTheLivingGeneralsOfATeam) {
    Consts()
        .IntList(QXFightLoader::kCameraPresetTexts, {})
        .Int(QXFightLoader::kTeamCenterXOffset, 500)
        .Int(QXFightLoader::kTeamCenterZOffset, -1200)
        .Use();
    Attach();
    auto role = [](int team, bool alive, bool reinforcement, bool general, float x, float z) {
        QXFRoleSummary r;
        r.teamId = team, r.alive = alive, r.reinforcement = reinforcement, r.general = general;
        r.position = engine::Vector3(x, 0, z);
        return r;
    };
    // Only the first two roles count for team 1: x from -2 to 4 and z from 1 to 3, so the centre
    // is (1, 2) and the size 6 by 2. The next three each fail one condition, being a
    // reinforcement, not a general or not alive, and stand far out so that counting one would
    // visibly stretch the box.
    roster->roles = {
        role(1, true, false, true, -2, 1),  role(1, true, false, true, 4, 3),
        role(1, true, true, true, 40, 0),   role(1, true, false, false, -40, 0),
        role(1, false, false, true, 80, 0), role(2, true, false, true, 10, 10),
    };
    engine::Vector3 center, size;
    // Offsets are 0 until the presets are built.
    loader.UpdateTeamCenter(center, size, 1);
    EXPECT_FLOAT_EQ(center.x, 1);
    EXPECT_FLOAT_EQ(size.x, 6);
    // Called for its side effect: building the presets also loads the offsets, even with an empty
    // preset list.
    loader.GetCameraData(1);
    loader.UpdateTeamCenter(center, size, 1);
    // Offsets are stored in thousandths: 500 moves x from 1 to 1.5, and -1200 moves z from 2 to
    // 0.8. They shift the centre and leave the size alone.
    EXPECT_FLOAT_EQ(center.x, 1.5f);
    EXPECT_FLOAT_EQ(center.z, 2 - 1.2f);
    EXPECT_FLOAT_EQ(size.z, 2);
    // Teams 0 and 10 both mean every team. The box then reaches from x -2 to the second team's
    // general at 10, a width of 12.
    for (int all : {0, 10}) {
        loader.UpdateTeamCenter(center, size, all);
        EXPECT_FLOAT_EQ(size.x, 12) << all;
    }
    // No such role: the box keeps its reset values.
    loader.UpdateTeamCenter(center, size, 3);
    EXPECT_FLOAT_EQ(center.x, 0.5f);
    EXPECT_FLOAT_EQ(center.z, -1.2f);
    // The size is the largest minus the smallest coordinate, and with no role both keep their
    // infinite start values. Users of the size have to cope with negative infinity, as TeamZoom
    // does below.
    EXPECT_TRUE(std::isinf(size.x) && size.x < 0);
    EXPECT_TRUE(std::isinf(size.y) && size.y < 0);
}

TEST(CameraMathTest, FloatToIntegerIsDefinedForEveryValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in;
        int32_t out;
    };
    // Fractions are cut towards zero, NaN gives 0 and values out of range stop at the nearest
    // limit; a plain cast is undefined for those. 2147483520 is the largest float below 2^31 and
    // must pass unchanged, so the upper check may not cut in too early.
    const Case cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {nan, 0},
        {inf, std::numeric_limits<int32_t>::max()},
        {-inf, std::numeric_limits<int32_t>::min()},
        {3e9f, std::numeric_limits<int32_t>::max()},
        {-3e9f, std::numeric_limits<int32_t>::min()},
        {2147483520.0f, 2147483520},
    };
    for (const auto& c : cases) EXPECT_EQ(camera::ToInt32(c.in), c.out) << c.in;
}

TEST(CameraMathTest, ArcSineAndCosineClampTheirArgument) {
    const float pi = std::numbers::pi_v<float>;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in, asin, acos;
    };
    // Rounding in a dot product can give slightly more than 1, for which the library functions
    // return NaN. Such input counts as 1 or -1. NaN is handled apart from the clamp: both
    // functions return 0, whereas the arc cosine of 0 would be pi / 2.
    const Case cases[] = {
        {0.5f, pi / 6, pi / 3},
        {1.0000001f, pi / 2, 0},
        {-1.0000001f, -pi / 2, pi},
        {7, pi / 2, 0},
        {nan, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(camera::SafeAsin(c.in), c.asin, 1e-6) << c.in;
        EXPECT_NEAR(camera::SafeAcos(c.in), c.acos, 1e-6) << c.in;
    }
}

TEST(CameraMathTest, TeamZoomStaysWithinItsBounds) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        engine::Vector3 size;
        int32_t zoomValue, divX, divZ, out;
    };
    // The factor is the larger of size.x / divX and size.z / divZ, multiplied by the zoom value
    // and held between 5000 and 20000. 13 / 10 gives 1.3 and 13000; 30 / 10 gives 30000, cut to
    // 20000. A zero divisor gives infinity and the upper bound, while 0 / 0 is NaN and must end at
    // the lower bound, as a box of negative infinity does.
    const Case cases[] = {
        {"factor 1.3", {13, 0, 2}, 10000, 10, 10, 13000},
        {"clamped high", {30, 0, 2}, 10000, 10, 10, 20000},
        {"clamped low", {1, 0, 1}, 10000, 10, 10, 5000},
        {"the deeper side wins", {1, 0, 12}, 10000, 10, 10, 12000},
        {"a box without roles", {-inf, -inf, -inf}, 10000, 10, 10, 5000},
        {"no divisors", {13, 0, 2}, 10000, 0, 0, 20000},
        {"nothing over nothing", {0, 0, 0}, 10000, 0, 0, 5000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(camera::TeamZoom(c.size, c.zoomValue, c.divX, c.divZ, 5000, 20000), c.out)
            << c.what;
}

}  // namespace
}  // namespace qx::battle::loadertest
