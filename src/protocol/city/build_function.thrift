struct QX8_BuildFunctionRequest {
  1: required byte reqType;
  2: optional i32 dungeon_id;
  3: optional i32 build_id;
  4: optional i32 build_type;
} (qx.role = "request", qx.type = "185")

struct QX8_BuildFunctionResponse {
  1: required byte respType;
  2: optional i32 id;
  3: optional i32 dungeon_id;
  4: optional i32 build_id;
  5: optional i32 build_type;
  6: optional i32 peach_exp;
  7: optional i32 not_peach_exp;
  8: optional i32 max_peach_exp;
  9: optional i32 shakeNum;
  10: optional i32 maxShakeNum;
  11: optional i32 level;
  12: optional i32 outPutType;
  13: optional list<i32> images;
  14: optional QX8_AwardResponse awardResponse;
  15: optional i32 goldNum;
  16: optional byte type;
  17: optional QX8_ResourceResponse response;
  18: optional string color;
} (qx.role = "response", qx.type = "349")
