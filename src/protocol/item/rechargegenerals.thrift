struct QX8_RechargeGiveGeneralsRequest {
  1: required byte reqType;
  2: optional i32 id;
} (qx.role = "request", qx.type = "213")

struct QX8_RechargeGiveGeneralsResponse {
  1: required byte respType;
  2: optional string title;
  3: optional i32 countdown;
  4: optional list<QX8_GeneralResponse> generalList;
  5: optional string cmd;
  6: optional byte state;
} (qx.role = "response", qx.type = "377")
