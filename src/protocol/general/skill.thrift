struct QX8_GeneralSkillResponse {
  1: optional byte skill_type;
  2: optional i32 skill_id;
  3: optional string skill_name;
  4: optional string desc;
  5: optional i32 skill_icon;
  6: optional i32 skill_level;
  7: optional i32 effect;
  8: optional i32 general_id;
  9: optional list<QX8_ResourceResponse> upgradeResource;
  10: optional string next_skill_name;
  11: optional i32 next_skill_icon;
  12: optional i32 next_skill_level;
  13: optional string next_desc;
  14: optional string details;
  15: optional string next_details;
  16: optional i32 requiredLevel;
  17: optional i32 requiredStar;
  18: optional i32 requiredTrait;
  19: optional bool isActivation;
  20: optional string skillOpenTips;
} (qx.role = "element")

struct QX8_GeneralSkillRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional i32 skill_id;
  4: optional i32 levels;
} (qx.role = "request", qx.type = "150")

struct QX8_GeneralSkillAllResponse {
  1: required byte respType;
  2: optional list<QX8_GeneralSkillResponse> listResponse;
  3: optional QX8_GeneralSkillResponse generalSkill;
} (qx.role = "response", qx.type = "311")
