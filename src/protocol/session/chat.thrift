struct ChatRequest {
  1: required byte chatType;
  2: required string nickName;
  3: required string content;
  4: optional i32 msg_id;
} (qx.role = "request", qx.type = "63")

struct ChatResponse {
  1: optional byte chatType;
  2: optional string content;
  3: optional i32 user_id;
  4: optional string user_name;
  5: optional i32 icon;
  6: optional byte linkType;
  7: optional i32 linkId;
  8: optional string linkText;
  9: optional i64 chatTime;
  10: optional i32 to_user_id;
  11: optional byte msg_type;
  12: optional i32 msg_id;
  13: optional i32 msg_check_num;
  14: optional i32 msg_state;
  15: optional i64 id;
  16: optional string gotoCmd;
  17: optional string cabinetName;
  18: optional i32 title_icon1;
  19: optional i32 title_icon2;
  20: optional i32 title_icon3;
  21: optional i32 add_friend_state;
  22: optional map<i32, i32> titleMap;
} (qx.role = "response", qx.type = "130")

struct ChatAllResponse {
  1: required byte chatType;
  2: optional list<ChatResponse> chatResponseList;
} (qx.role = "response", qx.type = "131")
