struct QX8_GeneralFetterRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional i32 fetter_id;
} (qx.role = "request", qx.type = "153")

struct QX8_GeneralFetterAllResponse {
  1: required byte type;
  2: optional list<QX8_GeneralFetterResponse> listGeneralFetter;
  3: optional QX8_GeneralFetterResponse generalFetter;
  4: optional i32 general_id;
} (qx.role = "response", qx.type = "314")

struct QX8_GeneralFetterResponse {
  1: optional i32 fetter_id;
  2: optional i32 level;
  3: optional string name;
  4: optional list<i32> general_list;
  5: optional string desc;
  6: optional string total_desc;
  7: optional i32 image;
  8: optional list<QX8_ResourceResponse> listResponse;
  9: optional byte state;
} (qx.role = "element")
