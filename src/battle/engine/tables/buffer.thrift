// The buffer table: what a lasting state on a role looks like, and the buffer part of an
// action datum.

/** One effect of a buffer, at a mount point of the role (or under the world root). */
struct QXFBufferParticle {
  1: required i32 particleTemplateId;
  2: required i32 positionIndex;
  3: optional bool isWorld;
  4: optional i32 duration;
  5: optional i32 extraValue;
} (qx.role = "element")

struct QXFBuffer {
  1: required i32 id;
  2: optional list<QXFBufferParticle> templates;
  3: optional QXFMotion motion;
  4: optional list<QXFBufferParticle> finishTemplates;
  5: optional QXFMotion finishMotion;
  6: optional bool lockSkill;
  7: optional byte srcType;
  8: optional list<i64> cacheIds;
} (qx.role = "element")

/** Buffers an action datum starts and cancels on the acting role and on its target. */
struct QXFBufferTrigger {
  1: optional i32 activeAttackerBID;
  2: optional i32 activeTargetBID;
  3: optional i32 cancelAttackerBID;
  4: optional i32 cancelTargetBID;
  5: optional bool activeAttackerBIDS;
  6: optional bool activeTargetBIDS;
} (qx.role = "element")

/** The root of the buffer table. */
struct QXFBufferDict {
  1: required map<i32, QXFBuffer> items;
} (qx.role = "element")
