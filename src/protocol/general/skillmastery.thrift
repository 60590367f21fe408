struct QX8_NewGeneralSkillResponse {
  1: optional byte skill_type;
  2: optional i32 skill_id;
  3: optional string skill_name;
  4: optional string desc;
  5: optional i32 skill_icon;
  6: optional i32 skill_level;
  7: optional byte state;
  8: optional byte whole;
  9: optional byte general_skill_type;
  10: optional string category_name;
} (qx.role = "element")

struct GeneralMasterySkill {
  1: required i32 skill_id;
  2: optional i32 skill_icon;
  3: optional string skill_name;
  4: optional string unlockCondition;
  5: optional string desc;
} (qx.role = "element")

struct HexagramInfo {
  1: optional byte index;
  2: optional QX8_ResourceResponse hexagramResource;
  3: optional list<QX8_ResourceResponse> consumeResource;
  4: optional i32 instance_id;
} (qx.role = "element")

struct HexagramAttributesAll {
  1: optional map<byte, i32> attributeMap1;
  2: optional string desc;
} (qx.role = "element")
