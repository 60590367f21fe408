struct QX8_GenralMedalRequest {
  1: required byte reqType;
  2: optional i32 general_id;
} (qx.role = "request", qx.type = "219")

struct QX8_GenralMedalResponse {
  1: required byte respType;
  2: optional i32 medalLevel;
  3: optional list<QX8_ResourceResponse> consumeList;
  4: optional list<GenralMedalSkill> genralMedalSkillList;
  5: optional map<byte, i32> attributeMap;
  6: optional map<byte, i32> nextAttributeMap;
  7: optional i32 nextMedalLevel;
} (qx.role = "response", qx.type = "383")

struct GenralMedalSkill {
  1: optional string name;
  2: optional i32 image;
  3: optional byte state;
  4: optional string desc;
  5: optional i32 requiredLevel;
} (qx.role = "element")
