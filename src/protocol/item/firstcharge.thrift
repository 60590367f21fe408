struct QX8_FirstChargeRequest {
  1: required byte reqType;
  2: optional i32 id;
} (qx.role = "request", qx.type = "199")

struct QX8_FirstChargeResponse {
  1: required byte respType;
  2: optional i32 id;
  3: optional i32 image;
  4: optional list<QX8_ResourceResponse> awards;
  5: optional list<QX8_ResourceResponse> awards2;
  6: optional string cmd;
  7: optional byte state;
} (qx.role = "response", qx.type = "566")
