#pragma once
// Small static tools of the toolkit: Bezier curves of any degree and their cubic forms,
// binomial coefficients, Bernstein polynomials, a clamped step, and the toolkit's constants.
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace qx {

class QX9UtilityConst {
  public:
    static constexpr const char* DIRECTORY_TANK_IMAGE = "TankImage";
    // Added to a general's (or an icon's) id, it names the half-length portrait image.
    static constexpr int32_t TANK_INDEX = 100000;
    static constexpr int32_t HalfImageId(int32_t id) { return id + TANK_INDEX; }
};

class QXMath {
  public:
    // 0 outside 0..n; INT32_MAX for a coefficient beyond 32 bits.
    static int32_t BinomialCoefficient(int32_t n, int32_t k);
    static float BernsteinBasisPolynomial(float x, int32_t n, int32_t v);
    // One step from start towards dest, not past it; start when step points away.
    static float StepTo(float start, float step, float dest);
};

class QXBezierCurve {
  public:
    using Points = std::vector<engine::Vector3>;

    // The curve of the given points at amount (0..1); zero for no points. The work doubles with
    // each point, so keep to a handful.
    static engine::Vector3 Interpolate(float amount, const Points& controlPoints);
    static engine::Vector3 InterpolateDerivative(float amount, const Points& controlPoints);

    static engine::Vector3 CubicInterpolate(float amount, engine::Vector3 p0, engine::Vector3 p1,
                                            engine::Vector3 p2, engine::Vector3 p3);
    // Zero unless there are exactly four points.
    static engine::Vector3 CubicInterpolate(float amount, const Points& controlPoints);
    static engine::Vector3 CubicInterpolateDerivative(float amount, engine::Vector3 p0,
                                                      engine::Vector3 p1, engine::Vector3 p2,
                                                      engine::Vector3 p3);
    static engine::Vector3 CubicInterpolateDerivative(float amount, const Points& controlPoints);

    // The cubic through Start and End with P1 = Start + StartTangent, P2 = End - EndTangent.
    static engine::Vector3 BezierCurveInterpolate(float amount, engine::Vector3 start,
                                                  engine::Vector3 startTangent, engine::Vector3 end,
                                                  engine::Vector3 endTangent);
    // Tangents along each rotation's forward (0, 0, 1), scaled by the strengths.
    static engine::Vector3 BezierCurveInterpolate(float amount, engine::Vector3 startPosition,
                                                  engine::Quaternion startRotation,
                                                  float startStrength, engine::Vector3 endPosition,
                                                  engine::Quaternion endRotation,
                                                  float endStrength);
    static engine::Vector3 BezierCurveInterpolateDerivative(float amount, engine::Vector3 start,
                                                            engine::Vector3 startTangent,
                                                            engine::Vector3 end,
                                                            engine::Vector3 endTangent);
    // The rotation that looks along the derivative, world up being up; identity where the
    // derivative is zero.
    static engine::Quaternion BezierCurveInterpolateDerivative(
        float amount, engine::Vector3 startPosition, engine::Quaternion startRotation,
        float startStrength, engine::Vector3 endPosition, engine::Quaternion endRotation,
        float endStrength);

    // The rotation whose forward is `forward` and whose up lies towards `up`.
    static engine::Quaternion LookRotation(engine::Vector3 forward, engine::Vector3 up = {0, 1, 0});
};

}  // namespace qx
