struct ActivityRequest {
  1: required byte reqType;
  2: required byte activityId;
} (qx.role = "request", qx.type = "45")

struct ListActivityResponse {
  1: required list<ActivityResponse> listActivity;
} (qx.role = "response", qx.type = "78")

struct ActivityResponse {
  1: required byte type;
  2: required byte activityId;
  3: required string activityName;
  4: required string dateTime;
  5: required i32 icon;
  6: required string details;
  7: required byte state;
  9: optional i32 requiredLevel;
  10: optional string gotoCmd;
} (qx.role = "element")
