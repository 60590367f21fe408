struct PayRequest {
  1: required byte reqType;
  2: optional i32 publisher_id;
} (qx.role = "request", qx.type = "141")

struct PayResponse {
  1: required byte respType;
  2: optional byte pay_type;
  3: optional string pay_config (qx.text = "hide");
} (qx.role = "response", qx.type = "293")

struct PayRecordListResponse {
  1: required list<string> payRecordList (qx.text = "hide");
} (qx.role = "response")
