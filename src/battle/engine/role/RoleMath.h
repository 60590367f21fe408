#pragma once
// Vector and rotation steps of the battle roles' moves and turns, each defined for zero vectors
// and rounding outside [-1, 1].
#include "engine/Math.h"

namespace qx::battle::rolemath {

float Dot(engine::Vector3 a, engine::Vector3 b);
float SqrMagnitude(engine::Vector3 v);
// (0, 0, 0) for a vector not longer than 0.00001.
engine::Vector3 Normalized(engine::Vector3 v);
engine::Vector3 Forward(engine::Quaternion q);
// Turns a toward b by t (0..1) on the sphere, lengths interpolated; a straight blend when one
// of them is zero.
engine::Vector3 Slerp(engine::Vector3 a, engine::Vector3 b, float t);
// Degrees between two directions; 0 when either is (nearly) zero.
float Angle(engine::Vector3 from, engine::Vector3 to);
float QuaternionDot(engine::Quaternion a, engine::Quaternion b);
// Normalized linear blend along the shorter way, t clamped to 0..1.
engine::Quaternion Nlerp(engine::Quaternion a, engine::Quaternion b, float t);
// The rotation whose forward is dir with world up; nullopt-like: returns `fallback` for a zero
// direction.
engine::Quaternion LookRotation(engine::Vector3 dir, engine::Quaternion fallback);

}  // namespace qx::battle::rolemath
