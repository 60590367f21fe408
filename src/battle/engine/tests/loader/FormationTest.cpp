// The seven formation shapes: offsets per shape from small worked cases, the refusals and the
// warnings, and the parameters that have no meaning (a Lines formation of no columns).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "battle/engine/loader/formation/Formation.h"
#include "engine/Debug.h"

namespace qx::battle {
namespace {

using engine::Vector2;
using Type = Formation::FormationTypes;
using Dir = Formation::FormationDirect;

// One row of the table: the arguments of CreateFormation in call order, then the exact offsets and
// warnings it must give. An empty warnings list means that none may be logged.
struct Case {
    const char* name;
    Type type;
    int count;
    float distance;
    int parameter;
    Dir direct;
    std::vector<Vector2> offsets;
    std::vector<std::string> warnings;
};

// Sine and cosine of the 30 degree angle that the wedge and rhomb rows use. The unit in row 2 on
// the right stands at (2 * 0.5, -2 * 0.866), that is (1, -1.732).
const float kSin30 = 0.5f, kCos30 = 0.8660254f;
// Radius for one unit at distance 1, from (count + 1) * distance / pi = 2 / pi. The single unit
// stands opposite the origin, at twice this radius.
const float kCircleR = 2.0f / std::numbers::pi_v<float>;

const std::string kShort = "Formation.CreateFormation(): not enough objects to fill formation.";

// The offsets are relative to the origin, which no row lists as a unit's place. In the lines rows
// a line starts (columns - 1) / 2 whole columns to the left: 3 columns at distance 2 give x = -2,
// 0, 2, while 2 columns at distance 1 give 0, 1.
std::vector<Case> Cases() {
    return {
        {"single", Type::Single, 3, 2, 0, Dir::Up, {{0, -2}, {0, -4}, {0, -6}}, {}},
        {"wedge up",
         Type::Wedge,
         4,
         1,
         30,
         Dir::Up,
         {{kSin30, -kCos30},
          {-kSin30, -kCos30},
          {2 * kSin30, -2 * kCos30},
          {-2 * kSin30, -2 * kCos30}},
         {}},
        {"wedge down", Type::Wedge, 2, 1, 30, Dir::Down, {{kSin30, kCos30}, {-kSin30, kCos30}}, {}},
        {"wedge left keeps the axis", Type::Wedge, 1, 1, 30, Dir::Left, {{kSin30, -kCos30}}, {}},
        {"lines", Type::Lines, 5, 1, 2, Dir::Up, {{0, -1}, {1, -1}, {0, -2}, {1, -2}, {0, -3}}, {}},
        {"lines centred", Type::Lines, 3, 2, 3, Dir::Up, {{-2, -2}, {0, -2}, {2, -2}}, {}},
        {"square short",
         Type::Square,
         4,
         1,
         3,
         Dir::Up,
         {{-1, -1}, {0, -1}, {1, -1}, {-1, -2}},
         {kShort, "Formation.CreateFormation(): more objects than allowed in (3x3) square."}},
        {"square full", Type::Square, 7, 1, 2, Dir::Up, {{0, -1}, {1, -1}, {0, -2}, {1, -2}}, {}},
        {"circle of one", Type::Circle, 1, 1, 0, Dir::Up, {{0, -2 * kCircleR}}, {}},
        {"rhomb",
         Type::Rhomb,
         5,
         1,
         30,
         Dir::Up,
         // Out to row 2, then q = 2 * (6 / 4) - i / 2 - 1: 0 for unit 3, -1 for unit 4.
         {{kSin30, -kCos30},
          {-kSin30, -kCos30},
          {2 * kSin30, -2 * kCos30},
          {0, -2 * kCos30},
          {-kSin30, -3 * kCos30}},
         {}},
        {"rhomb even",
         Type::Rhomb,
         2,
         1,
         30,
         Dir::Up,
         {{kSin30, -kCos30}, {-kSin30, -kCos30}},
         {"Formation.CreateFormation(): Rhomb unit count should not be even."}},
        {"snake of one wave",
         Type::Snake,
         4,
         1,
         1,
         Dir::Up,
         {{1, -1}, {0, -2}, {-1, -3}, {0, -4}},
         {}},
        // No columns: one file instead of a division by zero.
        {"lines without columns", Type::Lines, 3, 1, 0, Dir::Up, {{0, -1}, {0, -2}, {0, -3}}, {}},
        {"lines of negative columns", Type::Lines, 2, 1, -4, Dir::Up, {{0, -1}, {0, -2}}, {}},
        {"square of side zero", Type::Square, 3, 1, 0, Dir::Up, {}, {}},
    };
}

void ExpectNear(const std::vector<Vector2>& got, const std::vector<Vector2>& want,
                const std::string& name) {
    // Sizes must match before the loop indexes both lists. A fatal failure leaves only this
    // helper, so the caller still checks the log for the same case.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < got.size(); ++i) {
        // The tolerance absorbs float rounding in the sines, cosines and pi.
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << name << " unit " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << name << " unit " << i;
    }
}

TEST(FormationTest, OffsetsAndWarningsPerShape) {
    for (const auto& c : Cases()) {
        // The log is shared by all cases and compared as a whole, so entries from the case before
        // must go first.
        engine::Debug::ClearEntries();
        auto got = Formation::CreateFormation(c.type, c.count, c.distance, c.parameter, c.direct);
        ASSERT_TRUE(got) << c.name;
        ExpectNear(*got, c.offsets, c.name);
        EXPECT_EQ(engine::Debug::Messages(engine::LogType::Warning), c.warnings) << c.name;
        // Holds for the rows with a zero or negative parameter too: those shapes accept it without
        // an error.
        EXPECT_TRUE(engine::Debug::Messages(engine::LogType::Error).empty()) << c.name;
    }
}

// Two kinds of refusal are told apart: a zero angle gives a null result, an unknown type gives a
// list that exists but is empty. Both log an error.
TEST(FormationTest, AnglesOfZeroAreRefusedAndUnknownTypesGiveNothing) {
    struct Refusal {
        Type type;
        bool null;
        std::string error;
    };
    const Refusal cases[] = {
        {Type::Wedge, true, "Formation.CreateFormation(): Wedge angle cannot be zero."},
        {Type::Rhomb, true, "Formation.CreateFormation(): Rhomb angle cannot be zero."},
        {static_cast<Type>(7), false, "Formation.CreateFormation(): unsupported Formation Type."},
    };
    for (const auto& c : cases) {
        engine::Debug::ClearEntries();
        auto got = Formation::CreateFormation(c.type, 3, 1, 0, Dir::Up);
        // Compares nullness itself, so a list where null is due fails as well as the reverse.
        EXPECT_EQ(!got, c.null) << c.error;
        if (got) {
            EXPECT_TRUE(got->empty());
        }
        // Compares the whole list, so exactly one error with this text is allowed.
        EXPECT_EQ(engine::Debug::Messages(engine::LogType::Error), std::vector{c.error});
    }
}

TEST(FormationTest, NoUnitsGiveAnEmptyListForEveryAcceptedShape) {
    // Values 0 to 6 cover the seven shapes, and the parameter 3 is a non-zero angle, so neither
    // wedge nor rhomb refuses.
    for (int t = 0; t <= 6; ++t) {
        auto got = Formation::CreateFormation(static_cast<Type>(t), 0, 1, 3, Dir::Up);
        ASSERT_TRUE(got) << t;
        EXPECT_TRUE(got->empty()) << t;
    }
    // The angle is refused even when there are no units to place.
    EXPECT_FALSE(Formation::CreateFormation(Type::Wedge, 0, 1, 0, Dir::Up));
}

TEST(FormationTest, CircleUnitsLieOnACircleThroughTheOrigin) {
    const int n = 5;
    const float d = 1.5f;
    auto got = Formation::CreateFormation(Type::Circle, n, d, 0, Dir::Up);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 5u);
    // For 5 units at distance 1.5 this is 6 * 1.5 / pi, about 2.86.
    const float r = (n + 1) * d / std::numbers::pi_v<float>;
    for (const auto& o : *got) {
        // The centre lies at (0, -r), so adding r to y measures the distance from it.
        EXPECT_NEAR(std::hypot(o.x, o.y + r), r, 1e-4);
        // The origin is on the circle too, and no unit may be placed on it.
        EXPECT_GT(std::hypot(o.x, o.y), 0.1f);
    }
}

}  // namespace
}  // namespace qx::battle
