// Skills of the action table: one or two stages, each an effect (or a player skill's running
// model) launched from hosts toward targets.

/** One stage; times in milliseconds, speeds and scales in thousandths. */
struct QXFSkillData {
  1: required i32 particleTemplateId;
  2: required byte lanuchType;
  3: required i32 lanuchPositionIndex;
  4: required byte targetType;
  5: required i32 targetPositionIndex;
  6: optional i32 duration;
  7: optional i32 flySpeed;
  8: optional byte moveType;
  9: optional i32 destroyDelayTime;
  10: optional bool isValid;
  11: optional i32 audioId;
  12: optional i32 validDelay;
  13: optional bool isWorld;
  14: optional bool isPlayer;
  15: optional i32 scale;
  16: optional i32 did;
} (qx.role = "element")

struct QXFSkill {
  1: required QXFSkillData current;
  2: optional QXFSkillData nextSkill;
} (qx.role = "element")

/** A skill in flight: built in memory from a pool, never stored. */
struct QXFRTSkill {
  1: required QXFSkill data;
  2: optional bool nextTag;
  3: optional bool releaseTag;
  4: optional i32 pieceIndex;
} (qx.role = "element")
