struct QX8_ActivityActiveRequest {
  1: required byte reqType;
  2: optional i32 active_id;
  3: optional i32 type_id;
  4: optional list<i32> active_ids;
} (qx.role = "request", qx.type = "235")

struct QX8_ActivityActiveResponse {
  1: required byte respType;
  2: optional list<ActiveList> activeList;
  3: optional list<string> concent;
  4: optional string special_name;
  5: optional i32 special_image;
  6: optional byte special_state;
  7: optional string consumeMap;
  8: optional i32 goodsId;
  9: optional string priceDesc;
  10: optional ActiveInfo activeInfo;
  11: optional i32 amount;
  12: optional i32 shop_id;
  13: optional list<ActiveInfo> activeInfos;
} (qx.role = "response", qx.type = "576")

struct ActiveList {
  1: required byte type;
  2: optional string title;
  3: optional list<ActiveInfo> activeInfoList;
} (qx.role = "element")

struct ActiveInfo {
  1: required i32 active_id;
  2: optional i32 activeDegree;
  3: optional list<QX8_ResourceResponse> refresResource;
  4: required byte state;
} (qx.role = "element")
