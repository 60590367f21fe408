#pragma once
// A battle camera on real engine objects: the controller on its own object, an orthographic
// camera on another, and a target to circle.
#include <gtest/gtest.h>

#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/field/QXFCameraAnimationController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace qx::battle::presentation::cameratest {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using field::QXFCameraAnimationController;
namespace msg = com::tolvo::messages;

struct CameraRig {
    Ref<GameObject> rigObject = GameObject::Create("CameraRig");
    Ref<GameObject> cameraObject = GameObject::Create("Camera");
    Ref<GameObject> targetObject = GameObject::Create("TeamCenter");
    Ref<engine::Camera> camera = cameraObject->AddComponent<engine::Camera>();
    Ref<QXFCameraAnimationController> controller;

    CameraRig() {
        camera->orthographic = true;
        camera->orthographicSize = 10;
        controller = rigObject->AddComponent<QXFCameraAnimationController>();
        controller->mainCam = camera;
    }
    Ref<engine::Transform> target() const {
        return Ref<engine::Transform>(&targetObject->transform());
    }
    Vector3 cameraPosition() const { return cameraObject->transform().position(); }
};

// A record moving to radius, vertical and horizontal angle (units and degrees) over `seconds`.
inline msg::QXFCameraAnimation Orbit(float radius, float vertical, float horizontal,
                                     float seconds) {
    msg::QXFCameraAnimation a;
    a.set_EnablePosition(true);
    a.set_Radius(static_cast<int32_t>(radius * 1000));
    a.set_VerticalAngle(static_cast<int32_t>(vertical * 1000));
    a.set_HorizontalAngle(static_cast<int32_t>(horizontal * 1000));
    a.set_PositionDuration(static_cast<int32_t>(seconds * 1000));
    return a;
}

}  // namespace qx::battle::presentation::cameratest
