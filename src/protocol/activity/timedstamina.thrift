struct TimingStrengthRequest {
  1: optional byte reqType;
  2: optional i32 id;
} (qx.role = "request", qx.type = "119")

struct TimingStrengthListResponse {
  1: optional list<TimingStrengthResponse> listStrength;
} (qx.role = "response", qx.type = "266")

struct TimingStrengthResponse {
  1: optional i32 id;
  2: optional string name;
  3: optional string msg;
  4: optional byte state;
  5: optional i32 icon;
  6: optional string desc;
  7: optional list<QX8_ResourceResponse> awardList;
} (qx.role = "element")
