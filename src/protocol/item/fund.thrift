struct QX8_FundRequest {
  1: required byte reqType;
  2: optional i32 questId;
  3: optional i32 questType;
  4: optional i32 groupId;
} (qx.role = "request", qx.type = "198")

struct QX8_FundResponse {
  1: required byte respType;
  2: optional map<byte, FundInfo> fundMap;
} (qx.role = "response", qx.type = "567")
