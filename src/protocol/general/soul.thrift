struct QX8_GeneralSoulRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional i32 skill_id;
} (qx.role = "request", qx.type = "154")

struct QX8_GeneralSoulAllResponse {
  1: required byte respType;
  2: optional QX8_GeneralSoulResponse generalSoul;
  3: optional QX8_GeneralSoulSkillResponse generalSoulSkill;
  4: optional SoulFullView fullView;
} (qx.role = "response", qx.type = "315")

struct QX8_GeneralSoulResponse {
  1: optional i32 general_id;
  2: required i32 soul_level;
  5: optional i32 image_id;
  6: optional string name;
  9: optional map<byte, i32> attributeMap;
  16: optional list<QX8_ResourceResponse> itemConditionList;
  26: optional i32 requiredLevel;
  27: optional list<QX8_GeneralSoulSkillResponse> skillList;
} (qx.role = "element")

struct QX8_GeneralSoulSkillResponse {
  1: optional i32 skill_id;
  2: required i32 skill_level;
  5: optional i32 image_id;
  6: optional string name;
  7: optional string desc;
  8: optional string next_desc;
  16: optional list<QX8_ResourceResponse> itemConditionList;
  17: optional i32 requiredLevel;
  19: optional byte state;
  20: optional i32 unlockLevel;
  21: optional i32 general_id;
  22: optional byte skillType;
} (qx.role = "element")
