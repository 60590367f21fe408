struct QX8_ActivityQuestRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional string answer;
  4: optional i32 type_id;
} (qx.role = "request", qx.type = "234")

struct QX8_ActivityQuestResponse {
  1: required byte respType;
  2: optional list<QuestInfo> questInfoList;
  3: optional list<TopPlayerResponse> top;
  4: optional string title;
  5: optional i32 back_image;
  6: optional i32 duration;
  7: optional QuestInfo questInfo;
  8: optional string content;
  9: optional i32 type_id;
  10: optional i32 titleImage;
} (qx.role = "response", qx.type = "575")

struct QuestInfo {
  1: required i32 quest_id;
  2: optional string content;
  3: optional list<string> answerList;
  4: required byte state;
} (qx.role = "element")
