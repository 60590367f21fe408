// The motion command, force and UI payloads an action datum or a buffer carries.

/** Which roles play which motion, how fast and at what scale (thousandths). */
struct QXFMotion {
  1: optional byte targetType;
  2: optional i32 id;
  3: optional byte state;
  4: optional i32 speed;
  5: optional bool freeze;
  6: optional bool loop;
  7: optional i32 scale;
} (qx.role = "element")

struct QXFForce {
  1: required byte targetType;
  2: optional i32 force;
  3: optional byte direction;
  4: optional i32 rotationX;
  5: optional i32 rotationY;
  6: optional i32 rotationZ;
} (qx.role = "element")

struct QXFUIData {
  1: optional string skillPartName;
  2: optional byte skillPartType;
  3: optional byte guideOpType;
} (qx.role = "element")
