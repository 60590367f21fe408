// The role table: every model a battle field or a 3D screen shows as a role, with its motions,
// the buffers it always carries and how fast it moves.

/** Movement attributes; speeds, ranges and rates in thousandths. */
struct QXFRoleAttribute {
  1: optional i32 runSpeed;
  2: optional i32 walkSpeed;
  3: optional i32 turnSpeed;
  4: optional i32 attackRange;
  5: optional i32 attackSpeed;
  6: optional i32 jumpSpeed;
} (qx.role = "element")

/** One animation state of a role's model; its name is the decimal text of the id. */
struct QXFRoleMotion {
  1: required i32 id;
  2: optional byte state;
  3: optional i32 transitionDuration;
  4: optional i32 timeOffset;
} (qx.role = "element")

struct QXFRole {
  1: required i32 id;
  2: optional i32 modelId;
  3: optional list<QXFRoleMotion> motionList;
  4: optional string roleName;
  5: optional list<i32> buffer;
  6: optional QXFRoleAttribute attribute;
  7: optional i32 skillModelId;
  8: optional list<i32> deadAudioIds;
  9: optional list<i64> cacheIds;
} (qx.role = "element")

/** The root of the role table. */
struct QXFRoleDict {
  1: optional map<i32, QXFRole> items;
  2: optional QXFRoleAttribute defAttribute;
  3: optional map<i32, i32> attackerRushAudioIds;
} (qx.role = "element")
