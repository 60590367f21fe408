struct QX8_GeneralVisitRequest {
  1: optional byte reqType;
  2: optional i32 general_id;
  3: optional i32 dungeon_id;
  4: optional bool yijian_visit;
  5: optional i32 visit_num;
} (qx.role = "request", qx.type = "160")

struct QX8_GeneralVisitAllResponse {
  1: optional byte respType;
  2: optional list<QX8_GeneralVisitResponse> visitList;
  3: optional QX8_GeneralVisitResponse visitResponse;
  4: optional string tips;
  5: optional i32 dungeon_id;
  6: optional list<QX8_ResourceResponse> conditionList;
} (qx.role = "response", qx.type = "321")

struct QX8_GeneralVisitResponse {
  1: optional i32 general_id;
  2: optional string name;
  3: optional i32 icon;
  4: optional i32 num;
  5: optional i32 max_num;
  6: optional i32 adam_war_num;
  7: optional i32 adam_war_max_num;
  8: optional byte state;
  10: optional string desc;
  11: optional i32 dungeon_map_id;
  12: optional byte trait;
  13: optional string find;
  14: optional i32 image;
  15: optional i32 opration_id;
  16: optional i32 currentDegree;
  17: optional i32 maxDegree;
  18: optional string officName;
  19: optional byte showType;
  20: optional i32 starNum;
  21: optional i32 awaken_lvl;
  22: optional byte clan;
  23: optional i32 category_id;
} (qx.role = "element")
