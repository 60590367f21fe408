// The action table: what a role does when it plays one attack, as pieces of timed data; and
// the runtime copy a role plays, which points back at the table's data.

/** One timed datum of a piece; every payload is optional. */
struct QXFActionData {
  1: required i32 delay;
  2: optional QXFMotion motion;
  3: optional QXFCameraAnimation cameraAnim;
  4: optional QXFSkill skill;
  5: optional QXFBufferTrigger buffer;
  6: optional QXFForce force;
  7: optional QXFUIData ui;
  8: optional i32 audioId;
  9: optional i32 timeScale;
} (qx.role = "element")

struct QXFActionPiece {
  1: required list<QXFActionData> items;
  2: optional i32 harmSum;
  3: optional i32 duration;
} (qx.role = "element")

struct QXFAction {
  1: required i32 id;
  2: optional list<QXFActionPiece> items;
  3: optional list<i64> cacheIds;
} (qx.role = "element")

/** The root of the action table. */
struct QXFActionDict {
  1: required map<i32, QXFAction> items;
} (qx.role = "element")

/** One datum of a play; the datum itself is the table's. */
struct QXFRTActionData {
  1: required QXFActionData data;
  2: optional bool processed;
} (qx.role = "element")

struct QXFRTActionPiece {
  1: required list<QXFRTActionData> items;
  2: optional i32 targetInstanceId;
  3: optional i32 harmSum;
  4: optional i32 duration;
  5: optional i32 index;
} (qx.role = "element")

/** One play of an action. */
struct QXFRTAction {
  1: required i32 id;
  2: required list<QXFRTActionPiece> items;
} (qx.role = "element")
