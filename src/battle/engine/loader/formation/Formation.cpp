/*
 * Computes unit offsets with one closed formula per shape, from the unit's index, the spacing and
 * the second parameter. Depth grows toward negative y, except that a Wedge or Rhomb facing Down is
 * mirrored. A count of zero or less gives an empty list, unless a zero angle returns none first.
 * Nothing is kept between calls.
 */
#include "battle/engine/loader/formation/Formation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/Debug.h"

namespace qx::battle {

namespace {

using engine::Vector2;

constexpr double kPi = std::numbers::pi;

// Positions are worked out in double and narrowed to float only here.
Vector2 Offset(double x, double y) { return Vector2(static_cast<float>(x), static_cast<float>(y)); }

// Rows of `columns` cells centred on the axis, running away from the origin.
void Rows(std::vector<Vector2>& out, int64_t units, int32_t columns, double d) {
    // Integer halving keeps the cells on whole multiples of the spacing: 5 columns run from -2 to
    // 2, 4 columns from -1 to 2.
    const int64_t half = (static_cast<int64_t>(columns) - 1) / 2;
    for (int64_t i = 0; i < units; ++i) {
        out.push_back(Offset(static_cast<double>(i % columns - half) * d,
                             -static_cast<double>(i / columns + 1) * d));
    }
}

}  // namespace

std::optional<std::vector<Vector2>> Formation::CreateFormation(FormationTypes formationType,
                                                               int32_t count, float gridDistance,
                                                               int32_t secondParameter,
                                                               FormationDirect direct) {
    const int64_t n = count;
    const double d = gridDistance;
    const int32_t p = secondParameter;
    const double a = static_cast<double>(p) * kPi / 180.0;
    const double s = direct == FormationDirect::Down ? -1.0 : 1.0;
    // Units go in pairs: k gives indices 0 and 1 rank 1, indices 2 and 3 rank 2, while e puts even
    // indices on the positive side and odd ones on the negative.
    auto k = [](int64_t i) { return static_cast<double>(i / 2 + 1); };
    auto e = [](int64_t i) { return i % 2 == 0 ? 1.0 : -1.0; };

    std::vector<Vector2> out;
    switch (formationType) {
        case FormationTypes::Single:
            for (int64_t i = 1; i <= n; ++i) out.push_back(Offset(0, -static_cast<double>(i) * d));
            return out;
        case FormationTypes::Wedge:
            if (p == 0) {
                engine::Debug::LogError("Formation.CreateFormation(): Wedge angle cannot be zero.");
                return std::nullopt;
            }
            for (int64_t i = 0; i < n; ++i) {
                // At 45 degrees and spacing 2, facing Up, the first pair stands at x 1.41 and
                // -1.41, both at y -1.41.
                out.push_back(Offset(e(i) * k(i) * d * std::sin(a), -s * k(i) * d * std::cos(a)));
            }
            return out;
        case FormationTypes::Circle: {
            // The circle has n + 1 slots, and the one at the origin stays free. With 3 units and
            // spacing 1 the radius is 1.27 and the units stand at 90, 180 and 270 degrees, the
            // middle one at y -2.55.
            const double r = static_cast<double>(n + 1) * d / kPi;
            for (int64_t i = 0; i < n; ++i) {
                const double t =
                    2.0 * static_cast<double>(i + 1) * kPi / static_cast<double>(n + 1);
                out.push_back(Offset(r * std::sin(t), r * std::cos(t) - r));
            }
            return out;
        }
        case FormationTypes::Square: {
            // The side is widened before multiplying so that a large one cannot overflow. Units
            // beyond the square get no offset: 10 units with side 3 yield 9.
            const int64_t cells = static_cast<int64_t>(p) * p;
            if (cells > n) {
                engine::Debug::LogWarning(
                    "Formation.CreateFormation(): not enough objects to fill formation.");
                engine::Debug::LogWarning(
                    "Formation.CreateFormation(): more objects than allowed in (" +
                    std::to_string(p) + "x" + std::to_string(p) + ") square.");
            }
            // A side of 0 holds no cell, so no row is divided by it.
            if (p != 0) Rows(out, std::min(cells, n), p, d);
            return out;
        }
        case FormationTypes::Lines:
            // No columns means nothing to divide the units by: they stand in one file.
            Rows(out, n, p < 1 ? 1 : p, d);
            return out;
        case FormationTypes::Rhomb: {
            if (p == 0) {
                engine::Debug::LogError("Formation.CreateFormation(): Rhomb angle cannot be zero.");
                return std::nullopt;
            }
            if (n % 2 == 0) {
                engine::Debug::LogWarning(
                    "Formation.CreateFormation(): Rhomb unit count should not be even.");
            }
            for (int64_t i = 0; i < n; ++i) {
                // The width grows over the first half and shrinks over the second, while the depth
                // keeps growing. For 7 units the widths are 1, 1, 2, 2, 1, 1, 0, so the last unit
                // closes the shape on the axis.
                const double q =
                    i <= n / 2 ? k(i) : static_cast<double>(2 * ((n + 1) / 4) - i / 2 - 1);
                out.push_back(Offset(e(i) * q * d * std::sin(a), -s * k(i) * d * std::cos(a)));
            }
            return out;
        }
        case FormationTypes::Snake:
            for (int64_t i = 1; i <= n; ++i) {
                // The spacing scales the phase as well as the swing. With 4 units, spacing 1 and
                // one wave, x runs 1, 0, -1, 0.
                const double along = static_cast<double>(i) * d / static_cast<double>(n);
                out.push_back(
                    Offset(std::sin(along * p * 2.0 * kPi) * d, -static_cast<double>(i) * d));
            }
            return out;
    }
    engine::Debug::LogError("Formation.CreateFormation(): unsupported Formation Type.");
    return out;
}

}  // namespace qx::battle
