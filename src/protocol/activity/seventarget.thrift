struct QX8_SevenTargetRequest {
  1: required byte reqType;
  2: optional i32 questID;
  3: optional i32 opration_notify_id;
} (qx.role = "request", qx.type = "186")

struct QX8_SevenTargetResponse {
  1: optional byte respType;
  2: optional list<QX8_SevenTargetMsgResponse> sevenTargetMsgResponseList;
  3: optional QX8_SevenTargetMsgResponse QX8_SevenTargetMsgResponse;
  4: optional i32 time;
  5: optional i32 day;
  6: optional i32 opration_notify_id;
} (qx.role = "response", qx.type = "350")

struct QX8_SevenTargetMsgResponse {
  1: required i32 questID;
  2: required string questName;
  3: optional i32 questLevel;
  4: optional byte questType;
  5: optional byte questTrait;
  6: optional string questDesc;
  7: optional string questTargetProgressDesc;
  8: optional byte questState;
  9: optional string questTarget;
  10: optional i32 npc_id;
  11: optional i32 quest_icon;
  12: optional list<QX8_ResourceResponse> resourceList;
  13: optional string requiredTime;
  14: optional byte show_type;
  15: optional i32 group_id;
  16: optional string find;
  17: optional i32 opration_type;
} (qx.role = "element")
