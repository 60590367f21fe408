// recordgen: tostring=leading

struct QX8_AdvPropertyResponse {
  1: required i32 potential;
  2: required i32 power;
  3: required i32 magic;
  4: required i32 skill;
  5: required i32 hp;
  6: required i32 initiative;
  7: required i32 physicsAttack;
  8: required i32 physicsDefense;
  9: required i32 eviteRate;
  10: required i32 criticalHitRate;
  11: required i32 turnBackRate;
  12: required i32 hitRate;
  13: required i32 tenacityRate;
  14: required i32 destroyRate;
  15: required i32 criticalHarmRate;
  16: required i32 criticalTenacityRate;
  17: required i32 attack_speed;
  18: required i32 move_speed;
  19: required i32 attack_range;
} (qx.role = "element")
