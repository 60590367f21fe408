struct QuestRequest {
  1: required byte reqType;
  2: optional i32 questType;
  3: optional i32 questID;
} (qx.role = "request", qx.type = "38")

struct QuestResponse {
  1: required i32 questID;
  2: required string questName;
  3: optional i32 questLevel;
  4: optional i32 questType;
  5: optional byte questTrait;
  6: optional string questDesc;
  7: optional string questTargetProgressDesc;
  8: optional byte questState;
  9: optional string questTarget;
  10: optional i32 npc_id;
  11: optional i32 quest_icon;
  12: optional list<QX8_ResourceResponse> resourceList;
} (qx.role = "response", qx.type = "57")

struct QuestListResponse {
  1: required i32 respType;
  2: required list<QuestResponse> questResponseList;
  3: optional i32 refeshGold;
  4: optional i32 neendGold;
  5: optional i32 times;
  6: optional i32 maxTimes;
} (qx.role = "response", qx.type = "59")

struct QuestProgressResponse {
  1: required byte respType;
  2: required i32 questID;
  3: required i32 questType;
  4: optional string questName;
  5: optional string questTargetProgressDesc;
  6: optional i32 times;
  7: optional i32 neendGold;
  8: optional byte questState;
} (qx.role = "response", qx.type = "58")

struct QuestNotifyResponse {
  1: required i32 questID;
  2: required string questName;
  3: optional byte questType;
  4: optional i32 questIcon;
  5: optional byte questState;
  6: optional string questTarget;
  7: optional i32 npc_id;
  8: optional list<QX8_ResourceResponse> resourceList;
} (qx.role = "response")
