struct ShortMsgRequest {
  1: required byte reqType;
  2: optional i64 msgID;
  3: optional byte msgType;
  4: optional bool ok_or_cancel;
  5: optional string userName;
  6: optional string content;
  7: optional byte list_type;
  8: optional string title;
  9: optional i32 user_id;
} (qx.role = "request", qx.type = "49")

struct ShortMsgResponse {
  1: optional i64 msgID;
  2: optional byte msgType;
  3: optional string msgContent;
  4: optional string targetID;
  5: optional string title;
  6: optional string user_name;
  8: optional list<QX8_ResourceResponse> resourceList;
  9: optional i32 icon;
  10: optional string user_desc;
  11: optional i64 time;
  12: optional byte state;
  13: optional byte list_type;
  14: optional i32 user_id;
  15: optional i32 itemIcon;
  16: optional string extStr;
} (qx.role = "element")

struct ShortMsgListResponse {
  1: required byte respType;
  2: optional byte list_type;
  3: optional list<ShortMsgResponse> shortMsgResponseList;
  4: optional ShortMsgResponse shortMsgResponse;
} (qx.role = "response", qx.type = "149")
