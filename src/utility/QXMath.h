#pragma once
// Integer and scalar helpers and Bezier curves over 3-component float vectors.
#include <vector>

#include "engine/Math.h"

namespace qx::utility {

class Math {
  public:
    // 32-bit arithmetic throughout, wrapping like the platform's integers for large n.
    static int BinomialCoefficient(int n, int k);
    static float BernsteinBasisPolynomial(float x, int n, int v);
    static float StepTo(float start, float step, float dest);
    static bool IsPowerOfTwo(int num);
    static int NextPowerOfTwo(int v);
};

class BezierCurve {
  public:
    using Vector3 = engine::Vector3;
    using Quaternion = engine::Quaternion;

    // de Casteljau by recursion; its cost doubles with every further control point.
    static Vector3 Interpolate(float amount, const std::vector<Vector3>& controlPoints);
    static Vector3 InterpolateDerivative(float amount, const std::vector<Vector3>& controlPoints);
    static Vector3 CubicInterpolate(float amount, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3);
    static Vector3 CubicInterpolate(float amount, const std::vector<Vector3>& controlPoints);
    static Vector3 CubicInterpolateDerivative(float amount, Vector3 p0, Vector3 p1, Vector3 p2,
                                              Vector3 p3);
    static Vector3 CubicInterpolateDerivative(float amount,
                                              const std::vector<Vector3>& controlPoints);
    static Vector3 BezierCurveInterpolate(float amount, Vector3 start, Vector3 startTangent,
                                          Vector3 end, Vector3 endTangent);
    static Vector3 BezierCurveInterpolate(float amount, Vector3 startPosition,
                                          Quaternion startRotation, float startStrength,
                                          Vector3 endPosition, Quaternion endRotation,
                                          float endStrength);
    static Vector3 BezierCurveInterpolateDerivative(float amount, Vector3 start,
                                                    Vector3 startTangent, Vector3 end,
                                                    Vector3 endTangent);
    // The rotation that looks along the derivative with "up" as its up direction.
    static Quaternion BezierCurveInterpolateDerivative(float amount, Vector3 startPosition,
                                                       Quaternion startRotation,
                                                       float startStrength, Vector3 endPosition,
                                                       Quaternion endRotation, float endStrength);
    static Quaternion LookRotation(Vector3 forward, Vector3 up);
};

}  // namespace qx::utility
