struct QX8_CustomizeGiftRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional i32 shopId;
  4: optional map<i32, CustomizeGiftInfoAward> itemMap;
} (qx.role = "request", qx.type = "224")

struct QX8_CustomizeGiftResponse {
  1: required byte respType;
  2: optional list<CustomizeGiftInfo> customizeGiftInfoList;
  3: optional i32 image;
  4: optional map<i32, list<QX8_ResourceResponse>> itemAllMap;
  5: optional i32 id;
} (qx.role = "response", qx.type = "562")
