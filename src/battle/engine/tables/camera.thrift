/** Where the battle camera stands around its target, how it zooms, turns and shakes; lengths
    and angles in thousandths, durations in milliseconds. */
struct QXFCameraAnimation {
  1: required byte targetType;
  2: optional bool enablePosition;
  3: optional i32 positionIndex;
  4: optional i32 radius;
  5: optional i32 horizontalAngle;
  6: optional i32 verticalAngle;
  7: optional i32 positionDuration;
  8: optional bool enableZoom;
  9: optional i32 zoomValue;
  10: optional i32 zoomDuration;
  11: optional bool enableFollow;
  12: optional bool enableLookAt;
  13: optional i32 lookAtIndex;
  14: optional i32 lookAtDuration;
  15: optional i32 shakeDuration;
} (qx.role = "element")
