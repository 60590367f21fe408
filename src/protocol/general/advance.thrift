struct QX8_GeneralAdvanceRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional byte isUse;
} (qx.role = "request", qx.type = "152")

struct QX8_GeneralAdvanceAllResponse {
  1: required byte respType;
  2: optional QX8_GeneralAdvanceInfoResponse generalAdvance;
  3: optional QX8_GeneralResponse generalResponse;
  4: optional QX8_GeneralAdvanceTupoResponse advanceTupoResponse;
} (qx.role = "response", qx.type = "313")

struct QX8_GeneralAdvanceInfoResponse {
  1: optional i32 general_id;
  2: required i32 advance_level;
  4: optional i32 trait;
  5: optional i32 image_id;
  6: optional string name;
  7: required double addHp;
  8: required double physicsAttack;
  9: required double physicsDefense;
  10: optional i32 fighting;
  14: optional list<QX8_ResourceResponse> itemConditionList;
  15: optional i32 next_trait;
  16: optional double next_addHp;
  17: optional double next_physicsAttack;
  18: optional double next_physicsDefense;
  23: optional string next_name;
  24: optional i32 next_fighting;
  25: optional i32 buff_id;
  26: optional i32 requiredLevel;
  27: optional string special_addStr;
  28: optional string nextSpecial_addStr;
  29: optional i64 fighting_long;
  30: optional i64 next_fighting_long;
} (qx.role = "element")

struct QX8_GeneralAdvanceTupoResponse {
  1: optional i32 general_id;
  2: required i32 advance_level;
  4: optional i32 trait;
  5: optional i32 image_id;
  6: optional string name;
  7: required i32 addHp;
  8: required i32 physicsAttack;
  9: required i32 physicsDefense;
  10: optional i32 add_talent;
  14: optional list<QX8_ResourceResponse> itemConditionList;
  16: optional i32 next_addHp;
  17: optional i32 next_physicsAttack;
  18: optional i32 next_physicsDefense;
  19: optional i32 next_add_talent;
  25: optional i32 requiredTrait;
  26: optional i32 requiredLevel;
  27: optional i32 soldier_image;
  28: optional list<QX8_GeneralAdvanceTupoSpecialResponse> special_add_list;
} (qx.role = "element")

struct QX8_GeneralAdvanceTupoSpecialResponse {
  1: optional i32 image_id;
  2: optional string special_add;
  3: optional byte state;
} (qx.role = "element")
