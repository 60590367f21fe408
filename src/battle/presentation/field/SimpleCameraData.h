#pragma once

namespace qx::battle::presentation::field {

// The orbit of the battle camera around its target: radius, angles in degrees and zoom, with
// their smoothing times.
struct SimpleCameraData {
    float postionDuration = 0;
    float lookAtDuration = 0;
    float fovDuration = 0;
    float radius = 0;
    float verticalAngle = 0;
    float horizontalAngle = 0;
    float fov = 0;
};

}  // namespace qx::battle::presentation::field
