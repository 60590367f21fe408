struct QX8_GeneralCategoryRequest {
  1: optional byte reqType;
  2: optional i32 general_id;
  3: optional i32 category_id;
  4: optional i32 category_effect_id;
} (qx.role = "request", qx.type = "156")

struct QX8_GeneralCategoryAllResponse {
  1: optional byte respType;
  2: optional list<QX8_GeneralCategoryResponse> categoryList;
  3: optional list<QX8_GeneralCategoryEffectResponse> categoryEffectList;
  4: optional map<byte, i32> total_property;
  5: optional list<QX8_GeneralSkillResponse> skillList;
  6: optional list<QX8_GeneralCategoryChangeResponse> categoryChangeList;
  7: optional list<QX8_GeneralSkillResponse> allSkillList;
} (qx.role = "response", qx.type = "317")

struct QX8_GeneralCategoryResponse {
  1: optional i32 category_id;
  2: optional string category_name;
  3: optional byte state;
  4: optional list<QX8_GeneralCategoryEffectInfoResponse> categoryEffectInfoList;
} (qx.role = "element")

struct QX8_GeneralCategoryEffectInfoResponse {
  1: optional i32 category_id;
  2: optional i32 category_effect_id;
  3: optional string category_effect_name;
  4: optional i32 level;
  5: optional i32 max_level;
  6: optional i32 icon;
  7: optional string desc;
  8: optional i32 skill_icon;
  9: optional i32 skill_id;
} (qx.role = "element")

struct QX8_GeneralCategoryEffectResponse {
  2: optional i32 category_effect_id;
  3: optional string category_effect_name;
  4: optional i32 category_effect_level;
  6: optional i32 icon;
  7: optional string desc;
  8: optional i32 requiredLevel;
  9: optional QX8_GeneralSkillResponse skill;
  10: optional list<QX8_ResourceResponse> listResponse;
  11: optional map<byte, i32> attributeMap;
  12: optional byte state;
} (qx.role = "element")

struct QX8_GeneralCategoryChangeResponse {
  1: optional i32 category_id;
  2: optional string category_name;
  3: optional i32 icon;
  4: optional string desc;
  5: optional list<QX8_GeneralSkillResponse> skillList;
  6: optional list<QX8_ResourceResponse> itemConditionList;
  7: optional byte state;
} (qx.role = "element")
