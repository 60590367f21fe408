struct QX8_GeneralTargetRequest {
  1: optional byte reqType;
  2: optional i32 opration_notify_id;
} (qx.role = "request", qx.type = "179")

struct QX8_GeneralTargetResponse {
  1: required byte respType;
  2: optional i32 opration_notify_id;
  3: optional list<QX8_ResourceResponse> awardList;
  4: optional list<QX8_GeneralTarget> generalTargetList;
  5: optional i32 award_state;
  6: optional string gotoCmd;
} (qx.role = "response", qx.type = "578")

struct QX8_GeneralTarget {
  1: required i32 quest_id;
  2: optional string quest_name;
  3: optional i32 icon;
  4: optional i32 state;
  5: optional string questDesc;
  6: optional string progressDesc;
  8: optional string questTarget;
} (qx.role = "element")
