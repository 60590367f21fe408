struct OprationRequest {
  1: required byte reqType;
  2: optional i32 opration_id;
  3: optional i32 id;
  4: optional i32 general_id;
  5: optional bool isSuccess;
} (qx.role = "request", qx.type = "48")

struct OprationNotifyRequest {
  1: optional i32 reqType;
  2: optional i32 id;
  3: optional byte type;
} (qx.role = "request", qx.type = "195")

struct OprationNotifyResponse {
  1: optional i32 id;
  2: optional byte type;
  3: optional i32 icon;
  4: optional string cmd;
  5: optional i32 guid;
  6: optional string funcName;
  7: optional i32 templateId;
  8: optional i32 parentId;
  9: optional i32 priority;
  10: optional byte iconType;
  11: optional string iconSize;
  12: optional i32 iconBgImage;
  13: optional string iconBgImageSize;
  14: optional i32 textImage;
  15: optional i32 downTime;
  16: optional string itemOffset;
  17: optional string item_childOffset;
  18: optional string funcNameColor;
  19: optional string isNew;
  20: optional byte hintNum;
  21: optional string desc;
  22: optional string webIconUrl;
} (qx.role = "element")

struct OprationNotifyListResponse {
  1: optional byte respType;
  2: optional list<OprationNotifyResponse> oprationNotifyList;
  3: optional OprationNotifyResponse oprationNotifyResponse;
} (qx.role = "response", qx.type = "125")

struct OprationIdListResponse {
  1: required list<i32> oprationIdList;
} (qx.role = "response", qx.type = "258")

/** The server's word that the configuration changed during play; the client reads nothing of it. */
struct VersionConfigNoticeResponse {
} (qx.role = "response", qx.type = "271")
