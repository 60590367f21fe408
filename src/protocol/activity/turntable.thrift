struct TurntableRequest {
  1: required byte reqType;
} (qx.role = "request", qx.type = "91")

struct TurntableResponse {
  1: required byte respType;
  2: optional map<i32, i32> awardList;
  3: optional i32 resualt;
  4: optional i32 times;
  5: optional i32 maxTimes;
  6: optional string desc;
} (qx.role = "response", qx.type = "577")
