struct ActivityQuestRequest {
  1: required byte reqType;
  2: optional i32 questID;
  3: optional i32 questType;
} (qx.role = "request", qx.type = "124")

struct ActivityQuestResponse {
  1: optional byte respType;
  2: optional list<ActivityQuestMsgResponse> activityQuestMsgList;
  3: optional i32 questID;
  4: optional QianDaoResponse qianDao;
  5: optional i32 cd_time;
  6: optional string desc;
  7: optional i32 questType;
} (qx.role = "response", qx.type = "440")

struct ActivityQuestMsgResponse {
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
  18: optional string buttonText;
  19: optional string isNew;
  20: optional string rechargeData;
} (qx.role = "element")
