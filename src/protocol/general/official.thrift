struct QX8_GeneralOfficialRequest {
  1: required byte reqType;
  2: optional i32 general_id;
} (qx.role = "request", qx.type = "151")

struct QX8_GeneralOfficialAllResponse {
  1: required byte type;
  2: optional list<QX8_GeneralOfficialResponse> generalOfficialList;
  3: optional QX8_GeneralOfficialResponse generalOfficial;
  4: optional map<byte, i32> total_property;
  5: optional string total_desc;
  6: optional i32 total_add_tupo;
  7: optional list<string> strList;
} (qx.role = "response", qx.type = "312")

struct QX8_GeneralOfficialResponse {
  1: optional i32 general_id;
  2: optional i32 official_level;
  3: optional string name;
  5: optional string desc;
  7: optional i32 image;
  8: optional list<QX8_ResourceResponse> listResponse;
  9: optional map<byte, i32> attributeMap;
  11: optional i32 requiredLevel;
  12: optional QX8_GeneralSkillResponse skill;
  13: optional byte state;
} (qx.role = "element")
